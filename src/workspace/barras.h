// The companions of an oscillogram window inside pnlM_Oscilos: the
// minimise/maximise bar on its title bar, the scroll panel along its bottom
// edge; and the time panel of the menu panel.
#pragma once

// Controls of a bar (copy of pnlPlantillaMaxMin).
inline constexpr int MAXMIN_OSCILO = 2;    // handle of its window
inline constexpr int MAXMIN_CERRAR = 3;    // close button
inline constexpr int MAXMIN_MINIMIZAR = 4; // minimise / restore
inline constexpr int MAXMIN_MAXIMIZAR = 5; // maximise / restore
inline constexpr int MAXMIN_ANCHO = 6;     // the window's normal width
inline constexpr int MAXMIN_ALTO = 7;      // the window's normal height

// Controls of a scroll panel (copy of pnlPlantillaScroll).
inline constexpr int SCROLL_OSCILO = 2; // handle of its window
inline constexpr int SCROLL_BARRA = 3;  // horizontal scroll bar 0..10000

// Text controls of the time panel.
inline constexpr int TIME_CURSOR2 = 3; // time of day of the second cursor
inline constexpr int TIME_CURSOR1 = 4; // time of day of the first cursor
inline constexpr int TIME_TRIGGER = 5; // trigger of the record
inline constexpr int TIME_INICIO = 6;  // start of the record

// Bars.
int dCreatePnlMaxMin(int window);
void vMovePnlMaxMin();
void vSetPnlMaxMin(int bar);
int dGetPnlMaxMin(); // the current bar, -1 none

// Minimise, restore, maximise the window of the current bar.
void vMinimizarPanel();
void vRestablecerPanel();
void vMaximizarPanel();

void vGetPanelCoordinates(int panel, int& top, int& left, int& height, int& width);

// Scroll panels.
int dCreatePnlScroll(int window);
void vMovePnlScroll();
void vSetPnlScroll(int scroll);
int dGetPnlScroll();     // the current scroll panel, -1 none
int dGetGraficoScroll(); // the graph it pans, -1 none
int dGetValorScroll();   // scroll value last applied, 0..10000

// Brings the current scroll bar in line with its graph's zoom.
void vChangeScrollBar();
// Applies a move of the current scroll bar to the time axis.
void vDoScroll();

// Loads the time panel into parent (pnlM_Menus); -1 if it cannot be loaded.
int dCreatePanelTiempos(int parent);

// Forgets the current bar, scroll panel or scrolled graph when `panel` is
// one of them or the window they belong to (the panel is being discarded).
void vOlvidarPanelBarras(int panel);

// Callbacks of the bars and scroll panels.
int pnlMaxMin_icoMaxMin(int panel, int control, int event, void* data, int data1, int data2);
int pnlScroll_scrollBar(int panel, int control, int event, void* data, int data1, int data2);
void vRegistrarCallbacksBarras();
