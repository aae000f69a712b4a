/*
 * Builds the tool panel, lays its tools out in rows and answers its controls. dCreatePanelIconos
 * sets pnlIconos, the shared handle that the layout and the field updates work on. The callbacks
 * act on the current window or graph through the workspace and graph functions, or raise an aviso
 * for others to act on. The time fields show values in the chosen unit and as the graph's time
 * axis counts, so a typed time goes through fPosicionEje first, and a change of unit converts the
 * fields and asks for a new layout.
 */
#include "workspace/iconos.h"

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

// The bound comes from a header: a new row needs kNumTooltipsIconos raised with it, and a bound
// above the number of rows would leave entries with a null key.
const TooltipIconos kTooltipsIconos[kNumTooltipsIconos] = {
    {kIconosDatos, "DISPLAY_TOOLTIP"},
    {kIconosDelGrafico, "DEL_GRAFICO_TOOLTIP"},
    {kIconosAddGrafico, "ADD_GRAFICO_TOOLTIP"},
    {kIconosDelOscilo, "DEL_OSCILO_TOOLTIP"},
    {kIconosAddOscilo, "ADD_OSCILO_TOOLTIP"},
    {kIconosExplorer, "EXPLORER_TOOLTIP"},
    {kIconosZoom, "ZOOM_TOOLTIP"},
    {kIconosZoomFirst, "ZOOM_FIRST_TOOLTIP"},
    {kIconosZoomPrevious, "ZOOM_PREVIOUS_TOOLTIP"},
    {kIconosZoomNext, "ZOOM_NEXT_TOOLTIP"},
    {kIconosZoomLast, "ZOOM_LAST_TOOLTIP"},
    {kIconosZoomReset, "ZOOM_RESET_TOOLTIP"},
    {kIconosZoomAuto, "ZOOM_AUTO_TOOLTIP"},
    {kIconosZoomString, "ZOOM_STRING_TOOLTIP"},
    {kIconosSincronize, "SINCRONIZE_TOOLTIP"},
    {kIconosSuperponer, "SUPERPTO_TOOLTIP"},
    {kIconosDiferencia, "DIFERENCIA_TOOLTIP"},
    {kIconosXmin, "XMIN_TOOLTIP"},
    {kIconosXmax, "XMAX_TOOLTIP"},
    {kIconosUnits, "UNIT_TOOLTIP"},
    {kIconosPrimary, "PRIMARY_TOOLTIP"},
};

namespace {

// Grey of the zoom toggle.
constexpr int kColorZoom = 0x737373;

// Replaces the labels of a ring's items, language keys in the resource, by
// their texts; the values stay.
void vTraducirAnillo(int panel, int control) {
    // Good for one run per loaded panel: afterwards the labels are texts and no longer keys to
    // look up.
    for (int i = 0, n = uiListCount(panel, control); i < n; ++i)
        uiListReplace(panel, control, i, sTextoIdiomaActual(kLangUi, uiListLabel(panel, control, i)),
                      uiListValue(panel, control, i));
}

// The tools in the order they stand, each with the gap before it and its
// narrowest width. A gap of 3 or more starts a group: rows break between
// groups.
constexpr struct {
    int control;
    int hueco;
    int ancho;
} kOrdenIconos[] = {
    {kIconosExplorer, 2, 46},   {kIconosDatos, 2, 46},      {kIconosAddOscilo, 4, 26},
    {kIconosDelOscilo, 2, 26},  {kIconosAddGrafico, 2, 26}, {kIconosDelGrafico, 2, 26},
    {kIconosSuperponer, 4, 38}, {kIconosSincronize, 2, 38}, {kIconosPrimary, 4, 80},
    {kIconosZoom, 4, 40},       {kIconosZoomFirst, 2, 20},  {kIconosZoomPrevious, 1, 20},
    {kIconosZoomNext, 1, 20},   {kIconosZoomLast, 1, 20},   {kIconosZoomAuto, 1, 20},
    {kIconosZoomReset, 1, 20},  {kIconosZoomString, 3, 66}, {kIconosUnits, 3, 46},
    {kIconosCursor1, 3, 72},    {kIconosCursor2, 2, 72},    {kIconosDiferencia, 2, 68},
    {kIconosXmin, 2, 72},       {kIconosXmax, 2, 72},
};
// The row step of 27 is the icon height of 24 plus 3 between rows.
constexpr int kMargenIconos = 5, kAltoIcono = 24, kPasoFilaIconos = 27;
// The longest time the fields are sized for: some hours, beyond any record.
constexpr double kTiempoMasLargo = 1e10; // microseconds

// Rests on the numbering of the controls: the time fields have to stay together between these two
// ids, with no other control among them.
bool bCampoTiempo(int control) {
    return control >= kIconosCursor1 && control <= kIconosXmax;
}

// The text a tool must show whole: the longest of its items, the longest
// time in the shown unit, or its label.
int dAnchoNecesario(int control) {
    int ancho = 0;
    if (bCampoTiempo(control)) {
        // The unit counts microseconds, and the floor of 1 avoids a division by zero when the ring
        // gives 0. With a unit of 1000 the sample text is -10000000 plus its decimals; the value
        // is negative so that the sign gets room too.
        const int unidad = std::max(1, uiGetCtrlInt(pnlIconos, kIconosUnits));
        char texto[48];
        std::snprintf(texto, sizeof texto, "%.*f", dDecimalesUnidad(unidad), -kTiempoMasLargo / unidad);
        return uiCtrlWidthFor(pnlIconos, control, texto);
    }
    const int items = uiListCount(pnlIconos, control);
    for (int i = 0; i < items; ++i)
        ancho = std::max(ancho, uiCtrlWidthFor(pnlIconos, control, uiListLabel(pnlIconos, control, i)));
    // A control without list items, whose count is zero or less, is measured by its label instead.
    if (items <= 0) ancho = uiCtrlWidthFor(pnlIconos, control, uiGetCtrlLabel(pnlIconos, control));
    return ancho;
}

} // namespace

int dCreatePanelIconos(int parent) {
    const int p = uiLoadPanelByName(parent, kFileMarbel, "pnlIconos");
    if (p < 0) return -1;
    // Set only after a successful load, so a failed one leaves the former handle in place.
    pnlIconos = p;
    vSetPanelLabels(p, configAct.dIdioma);
    uiSetCtrlBackColor(p, kIconosZoom, kColorZoom);
    uiSetPanelPos(p, 20, 0);
    uiSetPanelTitleBar(p, false);

    // The list from the resource gives way to entries in the current language, and the field
    // starts on the text of MENU_ZOOM_50.
    uiListDelete(p, kIconosZoomString, 0, -1);
    for (const char* key : {"MENU_ZOOM_25", "MENU_ZOOM_50", "MENU_ZOOM_75", "MENU_ZOOM_200"})
        uiListInsert(p, kIconosZoomString, -1, sTextoIdiomaActual(kLangUi, key));
    uiSetCtrlText(p, kIconosZoomString, sTextoIdiomaActual(kLangUi, "MENU_ZOOM_50"));

    vTraducirAnillo(p, kIconosUnits);
    vTraducirAnillo(p, kIconosPrimary);
    uiDisplayPanel(p);
    return p;
}

void vSetUnitIconos(int oldUnit, int newUnit) {
    // Units below 1 are turned away before they can act as divisors.
    if (pnlIconos < 1 || oldUnit < 1 || newUnit < 1) return;
    const double r = static_cast<double>(newUnit) / static_cast<double>(oldUnit);
    const int decimales = dDecimalesUnidad(newUnit);
    for (int c : {kIconosCursor1, kIconosCursor2, kIconosDiferencia, kIconosXmin, kIconosXmax}) {
        // Converts the value on show, so it must run just once per change of unit; a second run
        // would scale again. From unit 1 to unit 1000, r is 1000 and 2500 becomes 2.5.
        uiSetCtrlDouble(pnlIconos, c, uiGetCtrlDouble(pnlIconos, c) / r);
        uiSetCtrlPrecision(pnlIconos, c, decimales);
    }
    // The arrows of the cursor fields move a cursor by one millisecond.
    for (int c : {kIconosCursor1, kIconosCursor2}) uiSetCtrlIncrement(pnlIconos, c, 1000.0 / newUnit);
    // The fields take the width of the new unit's longest time.
    vAvisar(kAvisoDisposicionCambiada, {});
}

// Places the tools from left to right in rows of at most `ancho` where the groups allow it, and
// returns the height the panel takes, or 0 while there is no panel.
int dDisponerIconos(int ancho) {
    if (pnlIconos < 1) return 0;
    int left = 0, top = kMargenIconos, derecha = 0;
    for (size_t i = 0; i < std::size(kOrdenIconos); ++i) {
        const auto& t = kOrdenIconos[i];
        // The group that starts here, as wide as its tools need.
        int grupo = 0;
        // Adds up tools until the next gap of 3 or more. The tool at i is counted whatever its
        // gap, since its own gap is what opens the group.
        for (size_t j = i; j < std::size(kOrdenIconos) && (j == i || kOrdenIconos[j].hueco < 3); ++j)
            grupo += kOrdenIconos[j].hueco +
                     std::max(kOrdenIconos[j].ancho, dAnchoNecesario(kOrdenIconos[j].control));
        // The test of left keeps the first row from being left empty, and a group wider than
        // `ancho` gets a row to itself and sticks out. At their narrowest widths the first group
        // ends at 96 and the second needs 114, so with an `ancho` of 200 the second starts a new
        // row at top 5 + 27 = 32.
        if (t.hueco >= 3 && left > 0 && left + grupo > ancho) {
            left = 0;
            top += kPasoFilaIconos;
        }
        const int w = std::max(t.ancho, dAnchoNecesario(t.control));
        left += t.hueco;
        uiSetCtrlPos(pnlIconos, t.control, top, left);
        uiSetCtrlSize(pnlIconos, t.control, kAltoIcono, w);
        left += w;
        derecha = std::max(derecha, left);
    }
    // One row gives 5 + 24 + 5 + 6 = 40 and two give 67. The width set below follows the widest
    // row, not `ancho`.
    const int alto = top + kAltoIcono + kMargenIconos + 6;
    uiSetPanelSize(pnlIconos, alto, derecha + 2);
    return alto;
}

const char* sTooltipIconos(int control) {
    for (const TooltipIconos& t : kTooltipsIconos)
        if (t.control == control) return t.key;
    // Controls without a row in the table, such as the two cursor fields, get null, so callers
    // must allow for it.
    return nullptr;
}

// ---- Callbacks ------------------------------------------------------------------

int pnlM_Menus_icoMarbel(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // New graphs and windows take the state of this button; without a tool panel it counts as off.
    const int superpuesto = pnlIconos > 0 ? uiGetCtrlInt(pnlIconos, kIconosSuperponer) : 0;
    switch (control) {
    case kIconosExplorer:
    case kIconosDatos:
        // The main window shows or hides the panel, and its View menu follows.
        vAvisar(control == kIconosExplorer ? kAvisoVerExplorador : kAvisoVerDatos,
                {.tipo = uiGetCtrlInt(panel, control) != 0 ? 1 : 0});
        break;
    case kIconosDelOscilo:
        vErasePnlOscilos(dGetPnlOscilosActivo(), 1);
        vActualizarHoraCursores();
        break;
    case kIconosAddGrafico:
        if (dGetNumOscilos() > 0) dAddGrafico(superpuesto);
        break;
    // A negative answer to the request means it was not carried out, and the graph is then removed
    // directly.
    case kIconosDelGrafico:
        // The history keeps the graph so that Undo can bring it back.
        if (dGetNumOscilos() > 0 &&
            dPedir(kPeticionBorrarGrafico, {.grafico = dGetGraficoActivoOscilo()}) < 0)
            vQuitarGrafico(dGetGraficoActivoOscilo());
        break;
    case kIconosAddOscilo: dAddPnlOscilos(superpuesto, ""); break;
    default: break;
    }
    return 0;
}

int pnlIconos_icoSuperponer(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    const int valor = uiGetCtrlInt(panel, control) != 0 ? 1 : 0;
    const int ventana = dGetPnlOscilosActivo();
    if (ventana < 1) return 0;
    // Both sides are brought to 0 or 1 before comparing, so the costly rebuild is skipped when the
    // window already has the asked state.
    if (valor == (uiGetCtrlInt(ventana, kOsciloSuperpuesto) != 0 ? 1 : 0)) return 0;
    uiSetWaitCursor(true);
    // The rebuild works on the current window.
    if (dGetPnlOscilos() != ventana) vSetPnlOscilos(ventana);
    uiSetCtrlInt(ventana, kOsciloSuperpuesto, valor);
    vSuperponerOscilo(valor);
    uiSetWaitCursor(false);
    return 0;
}

// Clears what the panel shows, without touching the windows: the synchronise button goes to 0, but
// a window's own kOsciloSincronizado stays as it is.
void vVaciarIconos() {
    if (pnlIconos < 1) return;
    for (int campo : {kIconosCursor1, kIconosCursor2, kIconosDiferencia, kIconosXmin, kIconosXmax})
        uiSetCtrlDouble(pnlIconos, campo, 0.0);
    uiSetCtrlInt(pnlIconos, kIconosSincronize, 0);
    vActualizarHoraCursores();
}

int pnlIconos_icoSincronize(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // Runs on each commit, even when there is no window or its state turns out not to change.
    vEliminarHoraInicio();
    const int valor = uiGetCtrlInt(panel, control) != 0 ? 1 : 0;
    const int ventana = dGetPnlOscilosActivo();
    if (ventana < 1) return 0;
    // Saved after the last early return, so each path that sets the synchronising pointer also
    // reaches the line that puts the old one back.
    const UiPointer antes = uiGetPointer();
    uiSetPointer(UI_POINTER_SYNC);
    // Switching off only stores the flag: the graphs keep the cursors and zoom they have.
    if (valor != (uiGetCtrlInt(ventana, kOsciloSincronizado) != 0 ? 1 : 0)) {
        uiSetCtrlInt(ventana, kOsciloSincronizado, valor);
        const int activo = dGraficoActivoVentana(ventana);
        if (valor == 1 && activo > 0) {
            // Read before the loop, which also goes through the active graph itself. y only
            // receives the ordinates and is not used.
            double p1 = 0, p2 = 0, pt = 0, y = 0;
            uiGetCursorPos(activo, kGrfGraph, kCursor1, p1, y);
            uiGetCursorPos(activo, kGrfGraph, kCursor2, p2, y);
            uiGetCursorPos(activo, kGrfGraph, kCursorTrigger, pt, y);
            for (int g : vGraficosVentana(ventana)) {
                // vResetOsciloZoom is given no graph, so each one is made current first; the
                // active graph becomes current again after the loop.
                vSetGrafico(g);
                uiSetCtrlDouble(g, kGrfPosCursor1, p1);
                uiSetCtrlDouble(g, kGrfPosCursor2, p2);
                uiSetCtrlDouble(g, kGrfPosTrigger, pt);
                vCopiarCursoresPuestos(activo, g);
                // A graph without cursors has no value to show.
                if (!bCursorPuesto(g, kCursor1) && !bCursorPuesto(g, kCursor2))
                    uiSetCtrlVisible(g, kGrfValor, false);
                vResetOsciloZoom(0);
            }
            vSetGrafico(activo);
            // Every graph has the active graph's cursors now: the windows that
            // read the cursors of each graph (phasors, measurements) read again.
            vAvisar(kAvisoCursoresColocados, {.grafico = activo});
        }
    }
    // Back to what the pointer said before (the zoom tool may be on).
    uiSetPointer(antes);
    return 0;
}

int pnlIconos_icoCoordX(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_VALUE_CHANGED) return 0;
    // Typed times count as the active graph's time axis does.
    const int activo = dGetGraficoActivo();
    switch (control) {
    case kIconosCursor1:
        vMostrarCursor(kCursor1, 0, fPosicionEje(activo, uiGetCtrlDouble(panel, control)), 0);
        break;
    case kIconosCursor2:
        vMostrarCursor(kCursor2, 0, fPosicionEje(activo, uiGetCtrlDouble(panel, control)), 0);
        break;
    case kIconosXmin:
    // Whichever edge was typed, both are read, because the zoom needs a complete range.
    case kIconosXmax: {
        const int g = dGetGraficoActivoOscilo();
        if (g < 1) break;
        const double inicio = fPosicionEje(g, uiGetCtrlDouble(panel, kIconosXmin));
        const double fin = fPosicionEje(g, uiGetCtrlDouble(panel, kIconosXmax));
        vSetGrafico(g);
        vZoomTiempo(inicio, fin);
        break;
    }
    default: break;
    }
    return 0;
}

int pnlM_Menus_icoUnits(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // Read before the new unit is stored, since vSetUnitIconos needs both to convert the fields. A
    // unit below 1 leaves nothing to convert from.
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
    // Passes the value of the chosen item, which vTraducirAnillo keeps when it replaces the
    // labels, so the language has no effect here.
    vChangeOsciloPrimarySecondary(uiGetCtrlInt(panel, control));
    uiSetWaitCursor(false);
    return 0;
}
