// The companions of an oscillogram window inside pnlM_Oscilos: the
// minimise/maximise bar on its title bar, the scroll panel along its bottom
// edge; and the time panel of the menu panel.
#pragma once

#include "document/avisos.h"

// Controls of a bar (copy of pnlPlantillaMaxMin).
inline constexpr int kMaxMinOscilo = 2;    // handle of its window
inline constexpr int kMaxMinCerrar = 3;    // close button
inline constexpr int kMaxMinMinimizar = 4; // minimise / restore
inline constexpr int kMaxMinMaximizar = 5; // maximise / restore
inline constexpr int kMaxMinAncho = 6;     // the window's normal width
inline constexpr int kMaxMinAlto = 7;      // the window's normal height

// Controls of a scroll panel (copy of pnlPlantillaScroll).
inline constexpr int kScrollOscilo = 2; // handle of its window
inline constexpr int kScrollBarra = 3;  // horizontal scroll bar 0..10000
inline constexpr int kScrollValor = 4;  // the bar's value as last applied (each window keeps its own)
inline constexpr int kAltoScroll = 16;  // height of the bar, laid over its window's lower edge

// Text controls of the time panel.
inline constexpr int kTimeCursor2 = 3; // time of day of the second cursor
inline constexpr int kTimeCursor1 = 4; // time of day of the first cursor
inline constexpr int kTimeTrigger = 5; // trigger of the record
inline constexpr int kTimeInicio = 6;  // start of the record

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
int dGetValorScroll();   // the current scroll panel's value last applied, 0..10000

// Brings the current scroll bar in line with its graph's zoom.
void vChangeScrollBar();
// The same, as the subscriber of kAvisoZoomCambiado.
void vAvisoBarraScroll(TipoAviso tipo, const Aviso& aviso);
// Applies a move of the current scroll bar to the time axis.
void vDoScroll();

// Loads the time panel into parent (pnlM_Menus); -1 if it cannot be loaded.
int dCreatePanelTiempos(int parent);

// Callbacks of the bars and scroll panels.
int pnlMaxMin_icoMaxMin(int panel, int control, int event, void* data, int data1, int data2);
int pnlScroll_scrollBar(int panel, int control, int event, void* data, int data1, int data2);
