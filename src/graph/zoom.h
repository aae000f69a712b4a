// Zoom of graphs: the zoom table's history, the zoom tool, the numeric zoom.
//
// Zoom table of a graph panel (control 3): column 1 the current-view flag,
// columns 2..5 lowest X, highest X, lowest Y, highest Y. Row 1 is the full
// view, row 2 the automatic view, rows 3 on the history.
#pragma once

// Zoom modes (configAct's zoom mode).
inline constexpr int kZoomTiempo = 1;   // time axis by a rectangle
inline constexpr int kZoomValor = 2;    // value axis by a rectangle
inline constexpr int kZoomAmbos = 3;    // both axes by a rectangle
inline constexpr int kZoomNumerico = 4; // time axis by the factor, on a click

// Current row (from 1) of the active graph's zoom table; 0 without an active
// graph or without a flagged row.
int dGetCurrentZoom();

// Zooms the active graph (every graph of a synchronised window) to the
// rectangle (corners in any order) and records the view after the current.
void vZoomGrafico(double x0, double y0, double x1, double y1);
// The same in a given zoom mode; a typed time range zooms the time axis
// (keeping the value axis) whatever the configured mode.
void vZoomModo(double x0, double y0, double x1, double y1, int modo);
void vZoomTiempo(double x0, double x1);

// Zooms by the factor (percent) of the tool panel's zoom field.
void vZoomNumerico();

// Drops the active graph's history and shows its full view.
void vResetOsciloZoom(int propagate);

// Shows the active graph's automatic view; `current` is the row to unflag.
void vAutoOsciloZoom(int propagate, int current);

// Fits the active analogue graph's value axis to the values its own visible
// traces take in the time shown (a small margin each side), and records the
// view after the current one. The shared class range stays the full view.
void vAjustarValoresVisibles();

// Switches the zoom tool on (1) or off (0) for every graph of every window.
void vActivarZoom(int on);

// The zoom tool on a graph, driven by the graph control's handler; positions
// are data coordinates of the active graph.
void vZoomPulsar(double x, double y); // left click inside the plotting area
// The band's far corner follows the mouse at (x, y), held inside the view;
// the release takes its own position as the last one.
void vZoomMover(double x, double y);  // mouse move
void vZoomSoltar(double x, double y); // left release in zoom mode
// Every left release ends a drag: removes a rectangle still drawn and
// clears the drag state, without zooming.
void vZoomCancelar();

// 1 while a zoom drag is in progress.
int dZoomArrastrando();

// Callbacks: the six history buttons (controls 9..14 of the tool panel), the
// zoom field (15), the zoom toggle (25), and the Zoom menu's items 28..31.
int pnlPanel_icoZoomTool(int panel, int control, int event, void* data, int data1, int data2);
int pnlPanel_icoZoomString(int panel, int control, int event, void* data, int data1, int data2);
int pnlPanel_icoZoomOnOff(int panel, int control, int event, void* data, int data1, int data2);
void pnlM_Menus_Zoom(int menuBar, int menuItem, void* data, int panel);
