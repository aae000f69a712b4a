/*
 * Lets the user inspect, recolour, rescale, hide or rename what the data tree's current node
 * stands for. Each menu command takes that node from tNodoActual; for a dialog, a dCrear function
 * checks the subject, loads the panel and stores the subject's handles in hidden controls. The
 * button callbacks read those handles back instead of asking the tree again, and most changes
 * leave through vAccion functions. vCambiarColorCanal, vRenombrarCanal and vRenombrarGrafico do
 * the writing itself, keeping plot, channel row and tree node in agreement.
 */
#include "tree/canal_dialogos.h"

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "tree/datos.h"
#include "tree/deshacer.h"
#include "tree/filtro_datos.h"
#include "ui/ui.h"
#include "workspace/info_canal.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Hidden controls naming what a dialog acts on.
constexpr int kColorGrafico = 7, kColorPlot = 6;
// Control numbers belong to one dialog each: 6 is the plot in the colour dialog but the graph in
// this one, so a constant must only be used with its own panel.
constexpr int kEscalaGrafico = 6, kEscalaPlot = 5;
// The rename dialog: the window, graph or channel it renames.
constexpr int kNombreOscilo = 6, kNombreGrafico = 7, kNombrePlot = 8;

// Colours offered besides the configured ones.
constexpr int kPaleta[] = {0x000000, 0x808080, 0xFF0000, 0x800000, 0xFFFF00, 0x808000, 0x00FF00, 0x008000,
                           0x00FFFF, 0x008080, 0x0000FF, 0x000080, 0xFF00FF, 0x800080, 0xFF8000, 0x804000};

// The channel row of a trace; false when the trace is not in its graph.
bool bFilaCanal(int graph, int plot, FilaCanal& canal) {
    // The row is looked up only when the graph's panel exists. Row 0 means not found, since rows
    // count from 1, and canal is left untouched in that case.
    const int fila = uiPanelExists(graph) ? dFilaCanal(graph, plot) : 0;
    if (fila == 0) return false;
    canal = tFilaCanal(graph, fila);
    return true;
}

// The mask keeps the number to six hex digits, so 0x0000FF reads "#0000FF" and the text fits the
// buffer.
std::string sEtiquetaColor(int colour) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%06X", colour & 0xFFFFFF);
    return uiColorLabel(colour, "\u25A0\u25A0\u25A0 " + std::string(hex));
}

} // namespace

// ---- Information -------------------------------------------------------------

void vShowInfoCanalSelec(int /*osc*/, int graph, int plot) {
    FilaCanal canal;
    if (bFilaCanal(graph, plot, canal))
        vShowInfoCanalPanel(canal.path, canal.numero, uiGetCtrlInt(graph, kGrfTipo));
}

// At most one of the three branches runs, because a node has a single type; a value line under a
// channel matches none.
void vTreeDatosInformacion() {
    const NodoDatos n = tNodoActual();
    if (n.tipo == kTipoCanal) vShowInfoCanalSelec(n.osc, n.graph, n.plot);
    // A graph tells of its first channel's record and channel.
    if (n.tipo == kTipoGrafico && uiPanelExists(n.graph) && dNumCanalesGrafico(n.graph) > 0)
        vShowInfoCanalSelec(n.osc, n.graph, tFilaCanal(n.graph, 1).plot);
    // vShowInfoOsciloPanel takes no window, so the node's window has to be set first.
    if (n.tipo == kTipoOscilo && uiPanelExists(n.osc)) {
        vSetPnlOscilos(n.osc);
        vShowInfoOsciloPanel();
    }
}

// ---- Trace colour ------------------------------------------------------------------

int dCrearColorPanel(int graph, int plot) {
    FilaCanal canal;
    // Checked before the dialog is loaded, so a missing trace leaves no hidden panel behind.
    if (!bFilaCanal(graph, plot, canal)) return -1;
    const int panel = dCargarDialogoPaneles("pnlChColor");
    if (panel < 1) return -1;
    // pnlChColor_button gets its subject only from these two controls.
    uiSetCtrlInt(panel, kColorGrafico, graph);
    uiSetCtrlInt(panel, kColorPlot, plot);
    // The trace's colour first, then the configured ones and the palette, each once.
    std::vector<int> colores{canal.color};
    // A copy, so that adding the palette does not lengthen the configured list.
    std::vector<int> candidatos = configAct.listaColores;
    candidatos.insert(candidatos.end(), std::begin(kPaleta), std::end(kPaleta));
    // The search keeps the order of first appearance: for a trace coloured 0xFF0000, that colour
    // heads the list and is skipped when the palette reaches it.
    for (int c : candidatos)
        if (std::find(colores.begin(), colores.end(), c) == colores.end()) colores.push_back(c);
    for (int c : colores) uiListInsert(panel, kColorValor, -1, sEtiquetaColor(c), c);
    // This value is sure to be in the list, as the trace's colour was its first entry.
    uiSetCtrlInt(panel, kColorValor, canal.color);
    return panel;
}

void vTreeDatosShowChgColorPanel() {
    const NodoDatos n = tNodoActual();
    if (n.tipo == kTipoCanal) vMostrarDialogoModal(dCrearColorPanel(n.graph, n.plot));
}

// Does nothing when the graph is gone or no longer holds the plot, so a stale handle is harmless
// to the rows and the tree.
void vCambiarColorCanal(int graph, int plot, int colour) {
    const int fila = uiPanelExists(graph) ? dFilaCanal(graph, plot) : 0;
    if (fila == 0) return;
    const int osc = uiPanelParent(graph);
    uiSetPlotColor(graph, kGrfGraph, plot, colour);
    // The row is a local copy: the new colour counts only once it is written back.
    FilaCanal canal = tFilaCanal(graph, fila);
    canal.color = colour;
    vEscribirFilaCanal(graph, fila, canal);
    // vSetColorTreeItem swaps red and blue itself, so the colour is swapped beforehand and the two
    // cancel out: 0xFF0000 goes in as 0x0000FF and reaches the tree control as 0xFF0000.
    vSetColorTreeItem(sKeyCanal(osc, graph, plot), dSwapRB(colour));
    // There is no early exit, so every selection row of this trace takes the colour. Window, graph
    // and plot must all match.
    for (int r = 1, filas = dFilasSeleccion(); r <= filas; ++r) {
        FilaSeleccion f = tFilaSeleccion(r);
        if (f.oscilo != osc || f.grafico != graph || f.plot != plot) continue;
        f.color = colour;
        vEscribirFilaSeleccion(r, f);
    }
    // Sent last, when the plot and the rows already hold the new colour for whoever reads them on
    // this notice.
    vAvisar(kAvisoColorCanal, {.ventana = osc, .grafico = graph, .plot = plot});
}

int pnlChColor_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // Accept and Apply share this step; Apply then leaves the dialog open for another try. The
    // values must be read before the panel is discarded below.
    if (control == kColorAceptar || control == kColorAplicar)
        vAccionColorCanal(uiGetCtrlInt(panel, kColorGrafico), uiGetCtrlInt(panel, kColorPlot),
                          uiGetCtrlInt(panel, kColorValor));
    if (control == kColorAceptar || control == kColorCancelar) uiDiscardPanel(panel);
    return 0;
}

// ---- Scale factor --------------------------------------------------------------------

int dCrearEscalaPanel(int graph, int plot) {
    FilaCanal canal;
    // Only a graph of type 0, the analogue kind, can be scaled; for a digital one the result is -1
    // and no dialog is loaded.
    if (!bFilaCanal(graph, plot, canal) || uiGetCtrlInt(graph, kGrfTipo) != 0) return -1;
    const int panel = dCargarDialogoPaneles("pnlEscala");
    if (panel < 1) return -1;
    uiSetCtrlInt(panel, kEscalaGrafico, graph);
    uiSetCtrlInt(panel, kEscalaPlot, plot);
    return panel;
}

void vTreeDatosShowMultiplyPanel() {
    const NodoDatos n = tNodoActual();
    if (n.tipo == kTipoCanal) vMostrarDialogoModal(dCrearEscalaPanel(n.graph, n.plot));
}

int pnlEscala_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    if (control == kEscalaAceptar) {
        // NaN does not compare equal to 0.0, so the finite test is needed as well; it also stops
        // infinities. A refused factor returns early and the dialog stays open.
        const double factor = uiGetCtrlDouble(panel, kEscalaFactor);
        // A factor of 0 would lose the values for good (a reset divides by it).
        if (factor == 0.0 || !std::isfinite(factor)) {
            vMostrarError("ERROR_FACTOR");
            return 0;
        }
        vAccionEscalaCanal(uiGetCtrlInt(panel, kEscalaGrafico), uiGetCtrlInt(panel, kEscalaPlot), factor);
    }
    if (control == kEscalaAceptar || control == kEscalaCancelar) uiDiscardPanel(panel);
    return 0;
}

void vTreeDatosResetEscalaCanal() {
    const NodoDatos n = tNodoActual();
    FilaCanal canal;
    if (n.tipo != kTipoCanal || !bFilaCanal(n.graph, n.plot, canal)) return;
    // A factor of 4 is undone by multiplying by 0.25. Zero has no inverse, and that of an infinite
    // factor would be 0, which would wipe the values, so such a channel is left as it is.
    if (canal.factor != 0.0 && std::isfinite(canal.factor))
        vAccionEscalaCanal(n.graph, n.plot, 1.0 / canal.factor);
}

// ---- Showing and hiding --------------------------------------------------------------

void vTreeDatosReverseCanal() {
    const NodoDatos n = tNodoActual();
    if (n.tipo != kTipoCanal || !uiPanelExists(n.graph) || dFilaCanal(n.graph, n.plot) == 0) return;
    // The new state is the opposite of what the plot shows now, and the node's icon is derived
    // from it, so the two agree after each call. No channel row is written and no notice is sent.
    const bool visible = !uiIsPlotVisible(n.graph, kGrfGraph, n.plot);
    uiSetPlotVisible(n.graph, kGrfGraph, n.plot, visible);
    const bool digital = uiGetCtrlInt(n.graph, kGrfTipo) != 0;
    const int imagen = digital ? (visible ? kImgDigital : kImgDigitalOculto)
                               : (visible ? kImgAnalogico : kImgAnalogicoOculto);
    uiTreeSetImage(dPanelTreeDatos(), dControlTreeDatos(), sKeyCanal(n.osc, n.graph, n.plot), imagen);
}

// ---- Names of windows, graphs and channels ---------------------------------------------

int dCrearNombrePanel(int osc, int graph, int plot) {
    // The window must be both a live panel and a row of the window registry. All the checks come
    // before the load, so a refusal leaves no panel behind.
    if (!uiPanelExists(osc) || dFilaOscilo(osc) == 0) return -1;
    FilaCanal canal;
    if (plot > 0 && !bFilaCanal(graph, plot, canal)) return -1;
    if (graph > 0 && !uiPanelExists(graph)) return -1;
    const int panel = dCargarDialogoPaneles("pnlChName");
    if (panel < 1) return -1;
    uiSetCtrlInt(panel, kNombreOscilo, osc);
    // Zero means "not at this level" to bAceptarNombre, so negative handles are brought up to 0
    // here.
    uiSetCtrlInt(panel, kNombreGrafico, std::max(graph, 0));
    uiSetCtrlInt(panel, kNombrePlot, std::max(plot, 0));
    // The deepest level given wins: the channel's label, else the graph's title, else the
    // window's.
    const std::string actual = plot > 0 ? canal.etiqueta : uiGetPanelTitle(graph > 0 ? graph : osc);
    uiSetCtrlText(panel, kNombreActual, actual);
    uiSetCtrlText(panel, kNombreNuevo, actual);
    return panel;
}

void vTreeDatosShowChgNamePanel() {
    const NodoDatos n = tNodoActual();
    // The levels below the node are passed as 0, which is how dCrearNombrePanel tells a window
    // from a graph and a graph from a channel.
    switch (n.tipo) {
    case kTipoOscilo: vMostrarDialogoModal(dCrearNombrePanel(n.osc, 0, 0)); break;
    case kTipoGrafico: vMostrarDialogoModal(dCrearNombrePanel(n.osc, n.graph, 0)); break;
    case kTipoCanal: vMostrarDialogoModal(dCrearNombrePanel(n.osc, n.graph, n.plot)); break;
    default: break;
    }
}

void vRenombrarCanal(int graph, int plot, const std::string& nuevo) {
    const int fila = uiPanelExists(graph) ? dFilaCanal(graph, plot) : 0;
    if (fila == 0) return;
    const int osc = uiPanelParent(graph);
    FilaCanal canal = tFilaCanal(graph, fila);
    // Kept before the row is overwritten, because the graph's label and title are compared with
    // the old name further down.
    const std::string antes = canal.etiqueta;
    canal.etiqueta = nuevo;
    vEscribirFilaCanal(graph, fila, canal);
    vSetTextTreeItem(sKeyCanal(osc, graph, plot), nuevo);
    vRefiltrarDatos();
    // A plot without a legend stays without one; only an existing text is replaced.
    if (!uiGetPlotLegend(graph, kGrfGraph, plot).empty()) uiSetPlotLegend(graph, kGrfGraph, plot, nuevo);
    // Only the channel in row 1 lends its name to the graph. A label that differs from the old
    // name was not taken from it and is kept.
    if (fila == 1) {
        if (uiGetCtrlText(graph, kGrfNombre) == antes) uiSetCtrlText(graph, kGrfNombre, nuevo);
        // A graph named after its first channel follows it.
        const std::string titulo = uiGetPanelTitle(graph);
        // With "IA" renamed to "IB", the title "IA" becomes "IB" and "IA+" becomes "IB+", while
        // any other title stays.
        if (titulo == antes || titulo == antes + "+") {
            // vSetNameGrafico takes only a name and works on the active graph, so this graph is
            // made active for the call and the former one is put back.
            const int activo = dGetGraficoActivo();
            vSetGrafico(graph);
            vSetNameGrafico(titulo == antes ? nuevo : nuevo + "+");
            vSetGrafico(activo);
        }
    }
    // The new name is written with the record.
    uiSetCtrlInt(osc, kOsciloSalvado, 0);
}

void vRenombrarGrafico(int graph, const std::string& nuevo) {
    if (!uiPanelExists(graph)) return;
    // The same borrowing of the active graph as in vRenombrarCanal; without the restore, a rename
    // would change which graph is active.
    const int activo = dGetGraficoActivo();
    vSetGrafico(graph);
    vSetNameGrafico(nuevo);
    vSetGrafico(activo);
}

namespace {

// Renames what the dialog names; false (the dialog stays) when the name is refused.
bool bAceptarNombre(int panel) {
    const std::string nuevo = uiGetCtrlText(panel, kNombreNuevo);
    const int osc = uiGetCtrlInt(panel, kNombreOscilo);
    const int graph = uiGetCtrlInt(panel, kNombreGrafico);
    const int plot = uiGetCtrlInt(panel, kNombrePlot);
    if (nuevo.empty()) {
        vMostrarError(graph > 0 ? "ERROR_NAME_BLANK" : "ERROR_NAME_OSCILO_BLANK");
        return false;
    }
    // Channel and graph names may repeat; only window names are checked for duplicates, further
    // down.
    if (graph > 0) {
        if (plot > 0)
            vAccionNombreCanal(graph, plot, nuevo);
        else
            vAccionNombreGrafico(graph, nuevo);
        return true;
    }
    // Its own name counts too: renaming a window to what it is called is refused.
    for (int r = 1, n = dFilasOscilos(); r <= n; ++r)
        if (tFilaOscilo(r).nombre == nuevo) {
            vMostrarError("ERROR_NAME_OSCILO_DUPLICATED");
            return false;
        }
    // If the window has closed meanwhile there is nothing to rename, and the dialog still closes.
    if (uiPanelExists(osc)) {
        vSetPnlOscilos(osc);
        vChangeNamePnlOscilo(nuevo);
    }
    return true;
}

} // namespace

int pnlChName_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    if (control == kNombreCancelar) {
        uiDiscardPanel(panel);
        return 0;
    }
    // Enter in the name field accepts, as the button does.
    if (control != kNombreAceptar && control != kNombreNuevo) return 0;
    // A refused name keeps the panel open with the typed text, so the user can correct it.
    if (bAceptarNombre(panel)) uiDiscardPanel(panel);
    return 0;
}
