// The tool panel: buttons, toggles and number fields at the top of the main
// window that drive the graph view.
#pragma once

#include <string>

#include "document/estado.h" // pnlIconos, the tool panel's handle

// Controls of the tool panel.
enum : int {
    kIconosExplorer = 2,
    kIconosDatos = 3,
    kIconosNada = 4,
    kIconosDelOscilo = 5,
    kIconosAddGrafico = 6,
    kIconosDelGrafico = 7,
    kIconosZoomFirst = 9,
    kIconosZoomPrevious = 10,
    kIconosZoomNext = 11,
    kIconosZoomLast = 12,
    kIconosZoomAuto = 13,
    kIconosZoomReset = 14,
    kIconosZoomString = 15,
    kIconosSuperponer = 16,
    kIconosCursor1 = 17,
    kIconosCursor2 = 18,
    kIconosDiferencia = 19,
    kIconosXmin = 20,
    kIconosXmax = 21,
    kIconosSincronize = 23,
    kIconosAddOscilo = 24,
    kIconosZoom = 25,
    kIconosPrimary = 26,
    kIconosUnits = 27,
};

// Creates the tool panel inside `parent`; its handle, also kept in
// pnlIconos, or -1 when the panel cannot be loaded.
int dCreatePanelIconos(int parent);

// Converts the five time fields (controls 17..21) from oldUnit to newUnit
// microseconds per shown unit, with decimals and steps to match.
void vSetUnitIconos(int oldUnit, int newUnit);

// Shows or hides the file explorer, with View item 18 and control 2.
void vViewExplorer(int show);

// Shows or hides the data tree, giving or taking the oscillogram area's width.
void vViewData(int show);

// Tooltips of the tool panel, searched in this order.
struct TooltipIconos {
    int control;
    const char* key; // in LangTooltip.ini
};
inline constexpr int kNumTooltipsIconos = 21;
extern const TooltipIconos kTooltipsIconos[kNumTooltipsIconos];

// Key of the tooltip of a control of the tool panel; nullptr when the
// control has none.
const char* sTooltipIconos(int control);

// Callbacks of the tool panel.
int pnlM_Menus_icoMarbel(int panel, int control, int event, void* data, int data1, int data2);
int pnlIconos_icoSuperponer(int panel, int control, int event, void* data, int data1, int data2);
int pnlIconos_icoSincronize(int panel, int control, int event, void* data, int data1, int data2);
int pnlIconos_icoCoordX(int panel, int control, int event, void* data, int data1, int data2);
int pnlM_Menus_icoUnits(int panel, int control, int event, void* data, int data1, int data2);
int pnlM_Menus_icoPrimary(int panel, int control, int event, void* data, int data1, int data2);
