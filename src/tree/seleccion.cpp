/*
 * Keeps the rows of the selection and the clipboard in step with the traces on screen and with the
 * menus. Adding or removing a channel changes its row, the thickness of its trace and its tree
 * node together, then recomputes which Edit items are enabled. Copy moves the rows to the
 * clipboard, and paste reads each of them again from its file into the active window. Traces that
 * disappear are not tracked by the code that removes them: a notice goes out, and vAvisoSeleccion
 * drops the rows that pointed at them.
 */
#include "tree/seleccion.h"

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "tree/datos.h"
#include "tree/deshacer.h"
#include "ui/ui.h"
#include "workspace/iconos.h"
#include "workspace/imagen.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <string>
#include <vector>

namespace {

// Deletes, from the last row up so that consecutive matches are all seen,
// every selection row for which `coincide(row)` holds.
template <typename F>
void vBorrarFilas(F coincide) {
    // The rows live in tables of this panel, so there is nothing to delete once it has gone.
    if (!uiPanelExists(pnlM_Oscilos)) return;
    for (int r = dFilasSeleccion(); r >= 1; --r)
        if (coincide(tFilaSeleccion(r))) vBorrarFilaSeleccion(r);
    vSetMenuSeleccion();
}

// Row of the selection that holds the same channel (file, number, kind); 0 none.
int dFilaMismoCanal(const FilaSeleccion& canal) {
    // Rows count from 1, which leaves 0 free to mean that none matches. Graph and trace are not
    // compared, so the same channel shown in two graphs counts as one.
    for (int r = 1, n = dFilasSeleccion(); r <= n; ++r) {
        const FilaSeleccion f = tFilaSeleccion(r);
        if (f.path == canal.path && f.numero == canal.numero && f.tipo == canal.tipo) return r;
    }
    return 0;
}

void vResaltar(int osc, int graph, int plot, bool selected) {
    uiSetPlotThickness(graph, kGrfGraph, plot, selected ? 2 : 1);
    vSelectCanalDatos(osc, graph, plot, selected ? 1 : 0);
}

// The traces of a graph in the order of its channel table.
std::vector<int> vPlotsGrafico(int graph) {
    // A list of its own, taken before the caller starts to change the selection.
    std::vector<int> plots;
    for (const FilaCanal& c : vCanalesGrafico(graph)) plots.push_back(c.plot);
    return plots;
}

} // namespace

// ---- Building the selection ----------------------------------------------

void vAddCanalSeleccion(int graph, int plot, int toggle) {
    if (!uiPanelExists(graph) || !uiPanelExists(pnlM_Oscilos)) return;
    // Row 0 means that the trace is not in the graph's channel table, and such a trace cannot be
    // selected.
    const int fila = dFilaCanal(graph, plot);
    if (fila == 0) return;
    const FilaCanal canal = tFilaCanal(graph, fila);
    const int osc = uiPanelParent(graph);
    const FilaSeleccion nueva{uiGetCtrlInt(graph, kGrfTipo),
                              osc,
                              graph,
                              plot,
                              canal.path,
                              canal.numero,
                              canal.color,
                              canal.estilo,
                              canal.factor};
    const int existente = dFilaMismoCanal(nueva);
    if (existente > 0) {
        // With toggle off, a channel already there is left alone, so adding a whole graph or
        // window does not unselect what was picked before.
        if (toggle == 0) return;
        vBorrarFilaSeleccion(existente);
        vResaltar(osc, graph, plot, false);
    } else {
        vAnadirFilaSeleccion(nueva);
        vResaltar(osc, graph, plot, true);
    }
    vSetMenuSeleccion();
}

void vAddGraficoSeleccion(int graph) {
    for (int plot : vPlotsGrafico(graph)) vAddCanalSeleccion(graph, plot, 0);
}

void vAddOsciloSeleccion(int osc) {
    for (int graph : vGraficosVentana(osc)) vAddGraficoSeleccion(graph);
}

void vEditSelectAll() {
    const int osc = dGetPnlOscilosActivo();
    if (osc < 1) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
        return;
    }
    vAddOsciloSeleccion(osc);
}

// ---- Removing rows ---------------------------------------------------------

void vEraseOsciloSeleccion(int osc) {
    vBorrarFilas([osc](const FilaSeleccion& f) { return f.oscilo == osc; });
}

void vEraseGraficoSeleccion(int graph) {
    vBorrarFilas([graph](const FilaSeleccion& f) { return f.grafico == graph; });
}

void vEraseCanalSeleccion(int osc, int graph, int plot) {
    vBorrarFilas(
        [=](const FilaSeleccion& f) { return f.oscilo == osc && f.grafico == graph && f.plot == plot; });
}

void vClearSeleccion() {
    // Thickness goes back first, because the rows about to be emptied are what tells which traces
    // were highlighted. A row whose graph has gone is passed over.
    for (int r = 1, n = dFilasSeleccion(); r <= n; ++r) {
        const FilaSeleccion f = tFilaSeleccion(r);
        if (uiPanelExists(f.grafico)) uiSetPlotThickness(f.grafico, kGrfGraph, f.plot, 1);
    }
    vVaciarSeleccion();
    vSelectAllCanalDatos(0);
    vSetMenuSeleccion();
}

// ---- Removing a trace --------------------------------------------------------

void vEraseCanal(int osc, int graph, int plot) {
    if (!uiPanelExists(osc) || !uiPanelExists(graph)) return;
    const int fila = dFilaCanal(graph, plot);
    if (fila == 0) return;
    // Counted before the row is deleted: 1 here means that this was the graph's last trace.
    const int filas = dNumCanalesGrafico(graph);
    uiDeletePlot(graph, kGrfGraph, plot);
    vBorrarFilaCanal(graph, fila);
    // The selection, the tree and the saved state (changed) follow the notice.
    vAvisar(kAvisoCanalBorrado, {.ventana = osc, .grafico = graph, .plot = plot});
    // With two or more traces before the deletion, at least one is left and the graph stays. With
    // one, the graph goes too, after the notice has let its followers drop the trace.
    if (filas >= 2) return;
    // Its window is made the current one before the graph is taken out.
    vSetPnlOscilos(osc);
    vQuitarGrafico(graph);
}

// ---- Clipboard ----------------------------------------------------------------

void vCopySeleccion() {
    // The old clipboard is dropped even when nothing is selected. The rows are copied before
    // vClearSeleccion empties them, and its menu update then finds the new clipboard and enables
    // Paste.
    vVaciarClipboard();
    for (int r = 1, n = dFilasSeleccion(); r <= n; ++r) vAnadirFilaClipboard(tFilaSeleccion(r));
    vClearSeleccion();
}

void vPasteSeleccion() {
    const int osc = dGetPnlOscilosActivo();
    const int n = dFilasClipboard();
    if (osc < 1 || n < 1) return;
    // The target window and its active graph become current before any channel is added, since
    // dAddCanalFichero is given neither.
    vSetPnlOscilos(osc);
    vSetGrafico(dGraficoActivoVentana(osc));
    vVisualizarOscilo(osc, 0);
    const std::string texto = sTextoIdiomaActual(kLangMensajes, "GENERATING_GRAPHS");
    const int progreso = uiProgressOpen(texto, texto, false);
    bool pegado = false;
    {
        // Lives for the loop alone: the inner block ends it before the progress box closes and the
        // window is shown again.
        const LoteGraficos lote;
        // The last argument of dAddCanalFichero is true for the final row alone. The call stands
        // in a |= expression, which does not short-circuit, so later rows are still read after one
        // has succeeded.
        for (int i = 0; i < n; ++i) {
            const FilaSeleccion f = tFilaClipboard(i + 1);
            // A channel whose file has gone or changed is told and skipped.
            pegado |= dAddCanalFichero(f.path, f.numero, f.tipo, f.color, f.estilo, f.factor, i == n - 1) > 0;
            // Progress counts the rows before this one: with four rows it reads 0, 25, 50 and 75.
            uiProgressUpdate(progreso, static_cast<int>(100.0 * i / n), true);
        }
    }
    uiProgressClose(progreso);
    // The window is marked unsaved if at least one channel came in and it still exists after the
    // loop.
    if (pegado && uiPanelExists(osc)) uiSetCtrlInt(osc, kOsciloSalvado, 0);
    vSetMenuSeleccion();
    vVisualizarOscilo(osc, 1);
}

// ---- Menus ----------------------------------------------------------------------

void vSetMenuSeleccion() {
    if (!uiPanelExists(pnlM_Oscilos) || pnlM_Menus < 1) return;
    const int barra = uiPanelMenuBar(pnlM_Menus);
    if (barra < 1) return;
    const int filas = dFilasSeleccion();
    bool analogico = false;
    // Stops at the first analogue channel (kind 0), since one is enough to enable the phasors.
    for (int r = 1; r <= filas && !analogico; ++r) analogico = tFilaSeleccion(r).tipo == 0;
    uiSetMenuDimmed(barra, kItemPhasors, !analogico);
    uiSetMenuDimmed(barra, kItemCopy, filas == 0);
    uiSetMenuDimmed(barra, kItemCut, filas == 0);
    uiSetMenuDimmed(barra, kItemDelete, filas == 0);
    uiSetMenuDimmed(barra, kItemPaste, dFilasClipboard() == 0);
}

void pnlM_Menus_Edit(int, int item, void*, int) {
    // The wait cursor spans the whole switch, so a new case must break rather than return, or the
    // cursor would stay.
    uiSetWaitCursor(true);
    switch (item) {
    case kItemCopy: vCopySeleccion(); break;
    case kItemCut: vAccionCortarSeleccion(); break;
    case kItemPaste: vAccionPegarSeleccion(); break;
    case kItemSelectAll: vEditSelectAll(); break;
    case kItemDelete: vAccionBorrarSeleccion(); break;
    case kItemUndo: vDeshacer(); break;
    case kItemRedo: vRehacer(); break;
    case kItemCopiarVentana: vCopiarImagen(ParteImagen::kVentana); break;
    case kItemCopiarGrafico: vCopiarImagen(ParteImagen::kGrafico); break;
    default: break;
    }
    uiSetWaitCursor(false);
}

// ---- The data tree's context menu ----------------------------------------------

void vTreeDatosSeleccion() {
    const NodoDatos n = tNodoActual();
    switch (n.tipo) {
    case kTipoOscilo:
        vClearSeleccion();
        vAddOsciloSeleccion(n.osc);
        break;
    case kTipoGrafico:
        vClearSeleccion();
        vAddGraficoSeleccion(n.graph);
        break;
    case kTipoCanal:
        vClearSeleccion();
        // The selection was just emptied, so the toggle finds no row and adds the channel.
        vAddCanalSeleccion(n.graph, n.plot, 1);
        break;
    default: break;
    }
}

void vTreeDatosDelete() {
    // Undo brings back what is deleted, so nothing is asked first.
    const NodoDatos n = tNodoActual();
    // A window node matches neither branch and nothing is deleted, in line with the context menu,
    // which dims Delete for windows.
    if (n.tipo == kTipoGrafico && uiPanelExists(n.osc))
        vAccionBorrarGrafico(n.graph);
    else if (n.tipo == kTipoCanal)
        vAccionBorrarCanal(n.graph, n.plot);
}

// Rows are matched by the handles in the notice, not by looking the trace up, so this works after
// the trace or graph has been deleted.
void vAvisoSeleccion(TipoAviso tipo, const Aviso& a) {
    switch (tipo) {
    case kAvisoOsciloCerrado: vEraseOsciloSeleccion(a.ventana); break;
    case kAvisoGraficoBorrado: vEraseGraficoSeleccion(a.grafico); break;
    case kAvisoCanalBorrado: vEraseCanalSeleccion(a.ventana, a.grafico, a.plot); break;
    case kAvisoCanalCambiado: vClearSeleccion(); break;
    default: break;
    }
}
