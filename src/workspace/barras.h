// The companions of an oscillogram window inside pnlM_Oscilos: the
// minimise/maximise bar on its title bar, the scroll panel along its bottom
// edge; and the time panel of the menu panel.
#pragma once

#include "document/avisos.h"

#include "document/paneles.h"
#include "graph/ventana_actual.h"

// Bars.
int dCreatePnlMaxMin(int window);
void vMovePnlMaxMin();

// Minimise, restore, maximise the window of the current bar.
void vMinimizarPanel();
void vRestablecerPanel();
void vMaximizarPanel();

// Scroll panels.
int dCreatePnlScroll(int window);
void vMovePnlScroll();
int dGetValorScroll(); // the current scroll panel's value last applied, 0..10000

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
