/*
 * Builds the tool panel and turns its buttons, rings and number fields into operations on the
 * active oscillogram window and graph. dCreatePanelIconos registers the handlers, loads the panel
 * and keeps its handle in pnlIconos, which the other functions test before using it. The
 * superposed and synchronised states live in controls of the window itself, so a handler compares
 * its toggle with the window and works only on a difference. Time fields show the window's unit,
 * while cursors and zooms are given microseconds, so values are multiplied by the unit on the way
 * out and rescaled when it changes.
 */
#include "graph/iconos.h"

#include "app/paneles.h"
#include "app/principal.h"
#include "config/config.h"
#include "config/language.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <string>
#include <vector>

// Stays -1 until dCreatePanelIconos has loaded the panel; a failed load leaves it as it was.
int pnlIconos = -1;

// Pairs a control with the language key of its tooltip, for sTooltipIconos to search. The array
// size is fixed by kNumTooltipsIconos, so adding a row beyond it does not compile until the count
// grows too.
const TooltipIconos kTooltipsIconos[kNumTooltipsIconos] = {
    {ICONOS_DATOS, "DISPLAY_TOOLTIP"},
    {ICONOS_DEL_GRAFICO, "DEL_GRAFICO_TOOLTIP"},
    {ICONOS_ADD_GRAFICO, "ADD_GRAFICO_TOOLTIP"},
    {ICONOS_DEL_OSCILO, "DEL_OSCILO_TOOLTIP"},
    {ICONOS_ADD_OSCILO, "ADD_OSCILO_TOOLTIP"},
    {ICONOS_EXPLORER, "EXPLORER_TOOLTIP"},
    {ICONOS_ZOOM, "ZOOM_TOOLTIP"},
    {ICONOS_ZOOM_FIRST, "ZOOM_FIRST_TOOLTIP"},
    {ICONOS_ZOOM_PREVIOUS, "ZOOM_PREVIOUS_TOOLTIP"},
    {ICONOS_ZOOM_NEXT, "ZOOM_NEXT_TOOLTIP"},
    {ICONOS_ZOOM_LAST, "ZOOM_LAST_TOOLTIP"},
    {ICONOS_ZOOM_RESET, "ZOOM_RESET_TOOLTIP"},
    {ICONOS_ZOOM_AUTO, "ZOOM_AUTO_TOOLTIP"},
    {ICONOS_ZOOM_STRING, "ZOOM_STRING_TOOLTIP"},
    {ICONOS_SINCRONIZE, "SINCRONIZE_TOOLTIP"},
    {ICONOS_SUPERPONER, "SUPERPTO_TOOLTIP"},
    {ICONOS_DIFERENCIA, "DIFERENCIA_TOOLTIP"},
    {ICONOS_XMIN, "XMIN_TOOLTIP"},
    {ICONOS_XMAX, "XMAX_TOOLTIP"},
    {ICONOS_UNITS, "UNIT_TOOLTIP"},
    {ICONOS_PRIMARY, "PRIMARY_TOOLTIP"},
};

namespace {

// Grey of the zoom toggle.
constexpr int kColorZoom = 0x737373;

// Takes the language set at the moment of the call; a text already put in a control does not
// follow a later change.
std::string sTextoUi(const std::string& key) {
    std::string texto;
    vGetLanguageString(kLangUi, key, configAct.dIdioma, texto);
    return texto;
}

// Replaces the labels of a ring's items, language keys in the resource, by
// their texts; the values stay.
void vTraducirAnillo(int panel, int control) {
    // The label is read as the key and then overwritten, so this fits only freshly loaded items: a
    // second pass would look up the translated text as a key. The value is handed back unchanged
    // because handlers such as pnlM_Menus_icoUnits work with it, not with the label.
    for (int i = 0, n = uiListCount(panel, control); i < n; ++i)
        uiListReplace(panel, control, i, sTextoUi(uiListLabel(panel, control, i)),
                      uiListValue(panel, control, i));
}

// Gives 0 while there is no main panel, which callers take as "no menu to update".
int dMenuPrincipal() {
    return pnlM_Menus > 0 ? uiPanelMenuBar(pnlM_Menus) : 0;
}

// The active graph of a window: the flagged row of its graph registry.
int dGraficoActivoVentana(int window) {
    // Registry rows count from 1, and the first flagged row wins.
    for (int r = 1, n = uiTableRows(window, OSCILO_GRAFICOS); r <= n; ++r)
        if (uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_ACTIVO, r) != 0)
            return uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, r);
    return -1;
}

} // namespace

// Handlers are tied to names given as strings, so the compiler does not notice a misspelt one.
void vRegistrarCallbacksGraficos() {
    uiRegisterCallback("pnlGrafico_ctrlGraph", pnlGrafico_ctrlGraph);
    uiRegisterCallback("pnlGrafico_pnlGrafico", pnlGrafico_pnlGrafico);
    uiRegisterCallback("pnlGrafico_ValorY", pnlGrafico_ValorY);
    uiRegisterCallback("pnlPanel_icoZoomTool", pnlPanel_icoZoomTool);
    uiRegisterCallback("pnlPanel_icoZoomString", pnlPanel_icoZoomString);
    uiRegisterCallback("pnlPanel_icoZoomOnOff", pnlPanel_icoZoomOnOff);
    uiRegisterCallback("pnlM_Menus_icoMarbel", pnlM_Menus_icoMarbel);
    uiRegisterCallback("pnlIconos_icoSuperponer", pnlIconos_icoSuperponer);
    uiRegisterCallback("pnlIconos_icoSincronize", pnlIconos_icoSincronize);
    uiRegisterCallback("pnlIconos_icoCoordX", pnlIconos_icoCoordX);
    uiRegisterCallback("pnlM_Menus_icoUnits", pnlM_Menus_icoUnits);
    uiRegisterCallback("pnlM_Menus_icoPrimary", pnlM_Menus_icoPrimary);
    uiRegisterMenuCallback("pnlM_Menus_Zoom", pnlM_Menus_Zoom);
}

int dCreatePanelIconos(int parent) {
    vRegistrarCallbacksGraficos();
    const int p = uiLoadPanelByName(parent, kFileMarbel, "pnlIconos");
    if (p < 0) return -1;
    pnlIconos = p;
    vSetPanelLabels(p, configAct.dIdioma);
    uiSetCtrlBackColor(p, ICONOS_ZOOM, kColorZoom);
    uiSetPanelPos(p, 20, 0);
    uiSetPanelTitleBar(p, false);

    // The list is emptied first so that the four translated entries replace whatever the resource
    // held.
    uiListDelete(p, ICONOS_ZOOM_STRING, 0, -1);
    for (const char* key : {"MENU_ZOOM_25", "MENU_ZOOM_50", "MENU_ZOOM_75", "MENU_ZOOM_200"})
        uiListInsert(p, ICONOS_ZOOM_STRING, -1, sTextoUi(key));
    uiSetCtrlText(p, ICONOS_ZOOM_STRING, sTextoUi("MENU_ZOOM_50"));

    vTraducirAnillo(p, ICONOS_UNITS);
    vTraducirAnillo(p, ICONOS_PRIMARY);
    uiDisplayPanel(p);
    return p;
}

// Rescales the time fields so that they keep showing the same instants. Units are microseconds per
// step: going from 1000 to 1, r is 0.001 and a field showing 40 becomes 40000. Without the casts
// the integer division would give 0 here. Units below 1 are refused, which also keeps r from being
// zero or undefined.
void vSetUnitIconos(int oldUnit, int newUnit) {
    if (pnlIconos < 1 || oldUnit < 1 || newUnit < 1) return;
    const double r = static_cast<double>(newUnit) / static_cast<double>(oldUnit);
    const int decimales = dDecimalesUnidad(newUnit);
    for (int c : {ICONOS_CURSOR1, ICONOS_CURSOR2, ICONOS_DIFERENCIA, ICONOS_XMIN, ICONOS_XMAX}) {
        uiSetCtrlDouble(pnlIconos, c, uiGetCtrlDouble(pnlIconos, c) / r);
        uiSetCtrlPrecision(pnlIconos, c, decimales);
    }
    // The arrows of the cursor fields move a cursor by one millisecond.
    for (int c : {ICONOS_CURSOR1, ICONOS_CURSOR2}) uiSetCtrlIncrement(pnlIconos, c, 1000.0 / newUnit);
}

// Menu item and toggle are set before the tree panel is tested, so both follow the request even
// when that panel does not exist.
void vViewExplorer(int show) {
    const int barra = dMenuPrincipal();
    if (barra > 0) uiSetMenuChecked(barra, kItemViewExplorer, show != 0);
    if (pnlIconos > 0) uiSetCtrlInt(pnlIconos, ICONOS_EXPLORER, show != 0 ? 1 : 0);
    if (pnlM_TreeView < 1) return;
    if (show != 0)
        uiDisplayPanel(pnlM_TreeView);
    else
        uiHidePanel(pnlM_TreeView);
}

void vViewData(int show) {
    if (pnlM_Explorer < 1 || pnlM_Oscilos < 1) return;
    const bool visible = uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos);
    // Leaving early when nothing changes matters because the widths below are relative: hiding
    // twice would add the tree's width twice.
    if (visible == (show != 0)) return;
    uiSetCtrlVisible(pnlM_Explorer, kExplorerTreeDatos, show != 0);
    // Showing takes a quarter of the area's width, hiding gives back the tree's own width. An area
    // of 800 shrinks to 600; with a tree 200 wide, hiding it returns to 800.
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    const int ancho =
        show != 0 ? 3 * area.width / 4 : area.width + uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width;
    uiSetPanelSize(pnlM_Oscilos, area.height, ancho);
    // A size set by the program raises no size event, so lay the panels out
    // here as the oscillogram area's size event would.
    vRedimensionarPaneles();
}

const char* sTooltipIconos(int control) {
    for (const TooltipIconos& t : kTooltipsIconos)
        if (t.control == control) return t.key;
    // A control without a row in the table gives null, which the caller must expect.
    return nullptr;
}

// ---- Callbacks ------------------------------------------------------------------

int pnlM_Menus_icoMarbel(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // New graphs and windows are created superposed or not according to the toggle's present
    // state.
    const int superpuesto = pnlIconos > 0 ? uiGetCtrlInt(pnlIconos, ICONOS_SUPERPONER) : 0;
    switch (control) {
    case ICONOS_EXPLORER:
    case ICONOS_DATOS: {
        // The View menu's item follows the toggle.
        const bool explorador = control == ICONOS_EXPLORER;
        const int valor = uiGetCtrlInt(panel, control);
        if (const int barra = dMenuPrincipal(); barra > 0)
            uiSetMenuChecked(barra, explorador ? kItemViewExplorer : kItemViewData, valor != 0);
        explorador ? vViewExplorer(valor) : vViewData(valor);
        break;
    }
    case ICONOS_DEL_OSCILO:
        vErasePnlOscilos(dGetPnlOscilosActivo(), 1);
        vActualizarHoraCursores();
        break;
    case ICONOS_ADD_GRAFICO:
        if (dGetNumOscilos() > 0) dAddGrafico(superpuesto);
        break;
    case ICONOS_DEL_GRAFICO:
        if (dGetNumOscilos() > 0) vEraseGrafico(dGetGraficoActivoOscilo());
        break;
    // Needs no window count test, unlike the graph buttons, since this can create the first
    // window.
    case ICONOS_ADD_OSCILO: dAddPnlOscilos(superpuesto, ""); break;
    default: break;
    }
    return 0;
}

int pnlIconos_icoSuperponer(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    const int valor = uiGetCtrlInt(panel, control) != 0 ? 1 : 0;
    const int ventana = dGetPnlOscilosActivo();
    if (ventana < 1) return 0;
    // Both sides are reduced to 0 or 1, so the rebuild runs only on a real change.
    if (valor == (uiGetCtrlInt(ventana, OSCILO_SUPERPUESTO) != 0 ? 1 : 0)) return 0;
    uiSetWaitCursor(true);
    // The rebuild works on the current window.
    if (dGetPnlOscilos() != ventana) vSetPnlOscilos(ventana);
    uiSetCtrlInt(ventana, OSCILO_SUPERPUESTO, valor);
    vSuperponerOscilo(valor);
    uiSetWaitCursor(false);
    return 0;
}

int pnlIconos_icoSincronize(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    vEliminarHoraInicio();
    const int valor = uiGetCtrlInt(panel, control) != 0 ? 1 : 0;
    const int ventana = dGetPnlOscilosActivo();
    if (ventana < 1) return 0;
    const UiPointer antes = uiGetPointer();
    uiSetPointer(UI_POINTER_SYNC);
    if (valor != (uiGetCtrlInt(ventana, OSCILO_SINCRONIZADO) != 0 ? 1 : 0)) {
        uiSetCtrlInt(ventana, OSCILO_SINCRONIZADO, valor);
        // Taken before the loop, which calls vSetGrafico on each graph and so moves the active
        // mark; the same graph is made active again at the end.
        const int activo = dGraficoActivoVentana(ventana);
        if (valor == 1 && activo > 0) {
            // The active graph's cursor and trigger positions become those of every graph in the
            // window. Only switching on does this; switching off just stores the flag.
            double p1 = 0, p2 = 0, pt = 0, y = 0;
            uiGetCursorPos(activo, kGrfGraph, kCursor1, p1, y);
            uiGetCursorPos(activo, kGrfGraph, kCursor2, p2, y);
            uiGetCursorPos(activo, kGrfGraph, kCursorTrigger, pt, y);
            for (int g : vGraficosVentana(ventana)) {
                vSetGrafico(g);
                uiSetCtrlDouble(g, kGrfPosCursor1, p1);
                uiSetCtrlDouble(g, kGrfPosCursor2, p2);
                uiSetCtrlDouble(g, kGrfPosTrigger, pt);
                vResetOsciloZoom(0);
            }
            vSetGrafico(activo);
        }
    }
    // Back to what the pointer said before (the zoom tool may be on).
    uiSetPointer(antes);
    return 0;
}

int pnlIconos_icoCoordX(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_VALUE_CHANGED) return 0;
    // Microseconds per displayed unit: 12.5 in a field with unit 1000 is passed on as 12500. The
    // floor of 1 keeps the factor usable when no valid unit is returned.
    const int u = std::max(1, dGetOsciloUnitActiva());
    switch (control) {
    case ICONOS_CURSOR1: vMostrarCursor(kCursor1, 0, uiGetCtrlDouble(panel, control) * u, 0); break;
    case ICONOS_CURSOR2: vMostrarCursor(kCursor2, 0, uiGetCtrlDouble(panel, control) * u, 0); break;
    case ICONOS_XMIN:
    case ICONOS_XMAX: {
        // Editing either limit applies both, and the present Y range is passed back so that only
        // the time range changes.
        const double inicio = uiGetCtrlDouble(panel, ICONOS_XMIN) * u;
        const double fin = uiGetCtrlDouble(panel, ICONOS_XMAX) * u;
        const int g = dGetGraficoActivoOscilo();
        if (g < 1) break;
        vSetGrafico(g);
        double y0 = 0.0, y1 = 0.0;
        uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, y0, y1);
        vZoomGrafico(inicio, y0, fin, y1);
        break;
    }
    default: break;
    }
    return 0;
}

int pnlM_Menus_icoUnits(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // Read before the new unit is stored, because vSetUnitIconos needs both to rescale the fields.
    const int anterior = dGetOsciloUnitActiva();
    if (anterior < 1) return 0;
    const int nueva = uiGetCtrlInt(panel, control);
    if (nueva < 1 || nueva == anterior) return 0;
    dSetOsciloUnitActiva(nueva);
    vSetUnitIconos(anterior, nueva);
    return 0;
}

int pnlM_Menus_icoPrimary(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_VALUE_CHANGED) return 0;
    uiSetWaitCursor(true);
    vChangeOsciloPrimarySecondary(uiGetCtrlInt(panel, control));
    uiSetWaitCursor(false);
    return 0;
}
