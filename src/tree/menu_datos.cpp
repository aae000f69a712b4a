/*
 * Turns a click on the data tree into actions on the workspace. The key is first resolved into
 * window, graph, trace and kind; the window or graph behind it comes forward, and then the button
 * decides between selecting a channel and popping the context menu. The menu is relabelled and
 * dimmed afresh on each opening, from the node's kind, the selection and the clipboard, and its
 * callback hands the chosen item to the tree, selection or history code. One piece of state
 * outlives a click: the graph picked by a first Shift-click, which a second one consumes.
 */
#include "tree/menu_datos.h"

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "tree/calculado.h"
#include "tree/canal_dialogos.h"
#include "tree/datos.h"
#include "tree/deshacer.h"
#include "tree/estado_arbol.h"
#include "tree/seleccion.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <string>

namespace {

std::string& msGraficoElegido = estadoArbol.datos.graficoElegido;

// Texts of the items that name the node's kind: window, graph, channel.
const struct {
    int item;
    // Indexed by the node's kind less one: window 1, graph 2, channel 3.
    const char* claves[3];
} kTextosPorTipo[] = {
    {kNodoSeleccionar, {"RMENU_SELECT_OSCILO", "RMENU_SELECT_GRAFICO", "RMENU_SELECT"}},
    {kNodoInfo, {"RMENU_INFO_OSCILO", "RMENU_INFO_GRAFICO", "RMENU_INFO"}},
    {kNodoNombre, {"RMENU_NAME_OSCILO", "RMENU_NAME_GRAFICO", "RMENU_NAME"}},
    {kNodoBorrar, {"RMENU_DELETE", "RMENU_DELETE_GRAFICO", "RMENU_DELETE"}},
};

void vTexto(int barra, int item, const char* key) {
    uiSetMenuName(barra, item, sTextoIdiomaActual(kLangUi, key));
}

// Two Shift-clicks on graph nodes of one window move the first graph after
// the second; any other click (a Shift-click on another kind of node aside)
// drops the pick.
void vElegirGrafico(const std::string& key, int tipo, int modifiers) {
    const int panel = dPanelTreeDatos();
    if (modifiers != UI_MOD_SHIFT) {
        msGraficoElegido.clear();
        return;
    }
    if (tipo != kTipoGrafico) return;
    if (msGraficoElegido.empty()) {
        msGraficoElegido = key;
        uiSetCtrlPointer(panel, dControlTreeDatos(), UI_POINTER_CUSTOM);
        return;
    }
    // Equal first seven characters of the keys stand for one window. A graph of another window, or
    // the same graph again, ends the pick without a move.
    if (msGraficoElegido != key && msGraficoElegido.compare(0, 7, key, 0, 7) == 0)
        vMoveGrafico(msGraficoElegido, key);
    msGraficoElegido.clear();
}

} // namespace

void vTreeDatosNodeClick(const std::string& key, int button, int modifiers) {
    const int panel = dPanelTreeDatos();
    if (panel < 1) return;
    // Takes away the pointer of a pending pick. vElegirGrafico has to run after this, since it
    // sets the custom pointer when this click starts a pick.
    uiSetCtrlPointer(panel, dControlTreeDatos(), UI_POINTER_DEFAULT);
    int osc = -1, graph = -1, plot = -1, tipo = kTipoValor;
    vGetTipoTreeItem(key, &osc, &graph, &plot, &tipo);
    if (tipo == kTipoOscilo && uiPanelExists(osc)) {
        vSetPnlOscilos(osc);
        vDisplayPnlOscilos();
    } else if ((tipo == kTipoGrafico || tipo == kTipoCanal) && uiPanelExists(graph)) {
        vMostrarGrafico(graph);
    }
    if (button == 1 && tipo == kTipoCanal) {
        // Without Ctrl the selection is emptied first, so the toggle below can but add. With Ctrl
        // the others stay, and a channel already selected is taken out.
        if (modifiers != UI_MOD_CTRL) vClearSeleccion();
        vAddCanalSeleccion(graph, plot, 1);
    } else if (button == 2 && tipo != kTipoValor) {
        vShowRightMenu(tipo, graph, plot);
    }
    vElegirGrafico(key, tipo, modifiers);
}

void vShowRightMenu(int kind, int graph, int plot) {
    const int barra = dRightMenuBar;
    // The range check also guards the index kind - 1 into the table of texts.
    if (kind < kTipoOscilo || kind > kTipoCanal || barra < 1) return;
    for (const auto& t : kTextosPorTipo) vTexto(barra, t.item, t.claves[kind - 1]);
    const bool canal = kind == kTipoCanal;
    const bool grafico = graph > 0 && uiPanelExists(graph);
    if (canal && grafico)
        vTexto(barra, kNodoVer, uiIsPlotVisible(graph, kGrfGraph, plot) ? "RMENU_NOVIEW" : "RMENU_VIEW");
    uiSetMenuDimmed(barra, kNodoNombre, false);
    uiSetMenuDimmed(barra, kNodoBorrar, kind == kTipoOscilo);
    uiSetMenuDimmed(barra, kNodoInfo, false);
    for (int item : {kNodoVer, kNodoColor}) uiSetMenuDimmed(barra, item, !canal);
    // Scaling is offered for a channel of an existing graph whose kGrfTipo is 0, the analogue
    // kind.
    const bool analogico = canal && grafico && uiGetCtrlInt(graph, kGrfTipo) == 0;
    for (int item : {kNodoEscala, kNodoEscalaReset, kNodoEscalaFactor})
        uiSetMenuDimmed(barra, item, !analogico);
    uiSetMenuDimmed(barra, kNodoCopiar, dFilasSeleccion() == 0);
    uiSetMenuDimmed(barra, kNodoCortar, dFilasSeleccion() == 0);
    uiSetMenuDimmed(barra, kNodoPegar, dFilasClipboard() == 0);
    uiPopupMenu(barra, kMenuNodo, pnlM_Explorer);
}

namespace {

// A calculated channel of the node's window.
void vTreeDatosCalculado() {
    const NodoDatos n = tNodoActual();
    if (!uiPanelExists(n.osc)) return;
    // The node's window becomes the current one before the panel opens.
    vSetPnlOscilos(n.osc);
    vShowCalculadoPanel();
}

} // namespace

// The callback is told the item but not the node: the calculated channel, select and delete
// actions read it from tNodoActual when they run.
void pnlRMenu_menu(int, int item, void*, int) {
    switch (item) {
    case kNodoInfo: vTreeDatosInformacion(); break;
    case kNodoNombre: vTreeDatosShowChgNamePanel(); break;
    case kNodoVer: vTreeDatosReverseCanal(); break;
    case kNodoEscalaReset: vTreeDatosResetEscalaCanal(); break;
    case kNodoEscalaFactor: vTreeDatosShowMultiplyPanel(); break;
    case kNodoColor: vTreeDatosShowChgColorPanel(); break;
    case kNodoSeleccionar: vTreeDatosSeleccion(); break;
    case kNodoBorrar: vTreeDatosDelete(); break;
    case kNodoCopiar: vCopySeleccion(); break;
    case kNodoCortar: vAccionCortarSeleccion(); break;
    case kNodoCalculado: vTreeDatosCalculado(); break;
    case kNodoPegar:
        uiSetWaitCursor(true);
        vAccionPegarSeleccion();
        uiSetWaitCursor(false);
        break;
    default: break;
    }
}
