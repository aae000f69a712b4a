// The tool panel: buttons, toggles and number fields at the top of the main
// window that drive the graph view.
#pragma once

#include <string>

// Handle of the tool panel, -1 until created.
extern int pnlIconos;

// Controls of the tool panel.
enum : int {
    ICONOS_EXPLORER = 2,
    ICONOS_DATOS = 3,
    ICONOS_NADA = 4,
    ICONOS_DEL_OSCILO = 5,
    ICONOS_ADD_GRAFICO = 6,
    ICONOS_DEL_GRAFICO = 7,
    ICONOS_ZOOM_FIRST = 9,
    ICONOS_ZOOM_PREVIOUS = 10,
    ICONOS_ZOOM_NEXT = 11,
    ICONOS_ZOOM_LAST = 12,
    ICONOS_ZOOM_AUTO = 13,
    ICONOS_ZOOM_RESET = 14,
    ICONOS_ZOOM_STRING = 15,
    ICONOS_SUPERPONER = 16,
    ICONOS_CURSOR1 = 17,
    ICONOS_CURSOR2 = 18,
    ICONOS_DIFERENCIA = 19,
    ICONOS_XMIN = 20,
    ICONOS_XMAX = 21,
    ICONOS_SINCRONIZE = 23,
    ICONOS_ADD_OSCILO = 24,
    ICONOS_ZOOM = 25,
    ICONOS_PRIMARY = 26,
    ICONOS_UNITS = 27,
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
