// The tool panel: buttons, toggles and number fields at the top of the main
// window that drive the graph view.
#pragma once

#include <string>

#include "document/paneles.h" // pnlIconos and the tool panel's controls

// Creates the tool panel inside `parent`; its handle, also kept in
// pnlIconos, or -1 when the panel cannot be loaded.
int dCreatePanelIconos(int parent);

// Lays the tools out in rows no wider than `ancho` pixels, each as wide as
// its longest text (items, label, the longest time in the shown unit);
// returns the tool panel's height.
int dDisponerIconos(int ancho);

// Converts the five time fields (controls 17..21) from oldUnit to newUnit
// microseconds per shown unit, with decimals and steps to match.
void vSetUnitIconos(int oldUnit, int newUnit);

// After the last window has closed: the cursor, difference and time-range
// fields read 0 and the synchronisation switch is off, as at start-up, and
// the time panel is cleared.
void vVaciarIconos();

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
