/*
 * Runs the dialog that aligns one window with another in time or by trigger, or separates it
 * again. The menu and the notice handler both build the panel through dCrearAlinearPanel, which
 * stores the window's handle in the kAlinOscilo control and fills a ring with the other windows
 * that have channels. The panel callback reads both handles back from those controls, so the
 * dialog keeps no state outside its panel.
 */
#include "workspace/alinear.h"

#include "config/config.h"
#include "config/language.h"
#include "document/registros.h"
#include "graph/alineacion.h"
#include "graph/ventana_actual.h"
#include "ui/ui.h"
#include "workspace/info_canal.h"

#include <string>

namespace {

std::string sNombreVentana(int window) {
    return tFilaOscilo(dFilaOscilo(window)).nombre;
}

// What the window follows now.
std::string sEstado(int window) {
    const Alineacion a = tAlineacion(window);
    // Following another window takes precedence; only a window with no reference is reported as
    // followed by others or as unaligned.
    if (a.referencia > 0)
        return sTextoIdiomaActual(kLangUi,
                                  a.modo == kAlineacionHora ? "ALIN_ESTADO_HORA" : "ALIN_ESTADO_DISPARO") +
               sNombreVentana(a.referencia);
    return sTextoIdiomaActual(kLangUi,
                              vVentanasAlineadas(window).empty() ? "ALIN_ESTADO_NO" : "ALIN_ESTADO_SEGUIDA");
}

// Aligns the dialog's window with the one its ring names; false (the dialog
// stays) when it cannot be.
bool bAlinear(int panel, int modo) {
    const int window = uiGetCtrlInt(panel, kAlinOscilo);
    const int resultado = dAlinearVentana(window, uiGetCtrlInt(panel, kAlinVentana), modo);
    if (resultado == kSinAlinear) {
        uiMessage("Error", sTextoIdiomaActual(kLangMensajes, "ALIN_SIN_HORA"));
        return false;
    }
    // Lack of overlap is only a notice: the alignment stands and the dialog closes.
    if (resultado == kAlineadaSinSolape) uiMessage("", sTextoIdiomaActual(kLangMensajes, "ALIN_SIN_SOLAPE"));
    return true;
}

} // namespace

int dCrearAlinearPanel(int window) {
    // Row 0 means the window is not registered.
    if (window < 1 || !uiPanelExists(window) || dFilaOscilo(window) == 0) return -1;
    std::vector<int> otras;
    for (int w : vOscilosRegistrados())
        if (w != window && bVentanaConCanales(w)) otras.push_back(w);
    // Both sides need channels, so this is settled before any panel is loaded.
    if (!bVentanaConCanales(window) || otras.empty()) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "ALIN_SIN_OTRA"));
        return -1;
    }
    const int panel = dCargarDialogoPaneles("pnlAlinear");
    if (panel < 1) return -1;
    uiSetCtrlInt(panel, kAlinOscilo, window);
    for (int w : otras) uiListInsert(panel, kAlinVentana, -1, sNombreVentana(w), w);
    // The window it follows comes first in view.
    const int referencia = tAlineacion(window).referencia;
    // Ring values are window handles, not positions, so the handle itself selects the entry.
    uiSetCtrlInt(panel, kAlinVentana, referencia > 0 ? referencia : otras.front());
    uiSetCtrlText(panel, kAlinEstado, sEstado(window));
    return panel;
}

void vShowAlinearPanel() {
    // The menu item is dimmed while fewer than two windows are open.
    vMostrarDialogoModal(dCrearAlinearPanel(dGetPnlOscilos()));
}

int dServirAlinear(const Aviso& aviso) {
    vMostrarDialogoModal(dCrearAlinearPanel(aviso.ventana));
    return 0;
}

int pnlAlinear_ctrl(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    switch (control) {
    case kAlinHora:
        if (bAlinear(panel, kAlineacionHora)) uiDiscardPanel(panel);
        break;
    case kAlinDisparo:
        if (bAlinear(panel, kAlineacionDisparo)) uiDiscardPanel(panel);
        break;
    case kAlinSeparar:
        // The handle must be read before the discard, which destroys the control holding it.
        vSepararVentana(uiGetCtrlInt(panel, kAlinOscilo));
        uiDiscardPanel(panel);
        break;
    case kAlinCancelar: uiDiscardPanel(panel); break;
    default: break;
    }
    return 0;
}
