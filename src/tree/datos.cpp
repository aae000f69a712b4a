/*
 * Keeps the data tree in step with the open windows, their graphs and channels, and the cursor
 * readouts below each channel. Changes arrive as notices in vAvisoTreeDatos, which picks the
 * matching tree operation; the user's clicks and expansions come in through TreeDatosCB and are
 * stored in panels and channel rows. Nodes are found by text keys made of their handles, so a
 * channel whose plot handle changes needs new keys. The tree primitives test bArbol first and do
 * nothing without a live panel, which vInitiateTreeDatos has to set.
 */
#include "tree/datos.h"

#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "tree/filtro_datos.h"
#include "tree/menu_datos.h"
#include "ui/ui.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A reference into the shared workspace state, not a copy: setting it here changes the handle for
// all users of that structure.
int& mdPanelTree = estadoWorkspace.paneles.pnlTreeDatos;
constexpr int kControlTree = kExplorerTreeDatos;

// Node text colours, 0xBBGGRR.
constexpr int kColorNodoOscilo = 0x800000;
constexpr int kColorNodoGrafico = 0x909000;
// Read as 0xBBGGRR this is pure blue; vAnadirNodo swaps it, so the tree control receives 0x0000FF.
constexpr int kColorNodoY1 = 0xFF0000;
constexpr int kColorNodoY2 = 0x0000FF;
constexpr int kColorNodoMaxMin = 0x000000;

// Both tests count: the handle is -1 after vFinalizeTreeDatos, and a positive one may belong to a
// panel that has since closed.
bool bArbol() {
    return mdPanelTree > 0 && uiPanelExists(mdPanelTree);
}

std::string sMaxMin(double maximum, double minimum) {
    return "MAX: " + sTextoValor(maximum, false) + ", min: " + sTextoValor(minimum, false);
}

// Keys of every node, or only those equal to `key`.
std::vector<std::string> vNodos(const std::string& key) {
    // A given key is returned as it is, without checking that the tree has such a node.
    if (!key.empty()) return {key};
    return uiTreeKeys(mdPanelTree, kControlTree);
}

} // namespace

// ---- Tree primitives ------------------------------------------------------

namespace {

void vAnadirNodo(const std::string& relativeKey, UiTreeRelation relacion, const std::string& key,
                 const std::string& text, int colour, int image) {
    // A result other than 0 means the node was not added, so its state and colour are not set.
    // Image 0 stands for no image and is passed on as -1.
    if (uiTreeAdd(mdPanelTree, kControlTree, relativeKey, relacion, key, text, image != 0 ? image : -1) != 0)
        return;
    // Windows and graphs start open; channels and value lines start closed. vMoveDatosGrafico has
    // to correct this for nodes it puts back.
    uiTreeSetExpanded(mdPanelTree, kControlTree, key, image == kImgOscilo || image == kImgGrafico);
    uiTreeSetColor(mdPanelTree, kControlTree, key, dSwapRB(colour));
}

// A graph or channel node goes where its registry row is: after the node of
// the row before it (`anterior`), or first under its parent when it has
// none. Rows are added at the end, except when an undo puts one back.
void vInsertarEnSuFila(const std::string& padre, const std::string& anterior, const std::string& key,
                       const std::string& text, int colour, int image) {
    if (!bArbol()) return;
    // The preceding row may have no node in the tree; the new one then goes first under its parent
    // rather than being lost.
    if (!anterior.empty() && uiTreeExists(mdPanelTree, kControlTree, anterior))
        vAnadirNodo(anterior, UI_TREE_NEXT_SIBLING, key, text, colour, image);
    else
        vAnadirNodo(padre, UI_TREE_FIRST_CHILD, key, text, colour, image);
}

} // namespace

void vInsertTreeItem(const std::string& relativeKey, const std::string& key, const std::string& text,
                     int asChild, int colour, int image) {
    if (!bArbol()) return;
    // With no relative node, the new one goes last at the top level. Otherwise asChild chooses
    // between last child of the relative node and the place right after it.
    vAnadirNodo(relativeKey, relativeKey.empty() || asChild != 0 ? UI_TREE_LAST_CHILD : UI_TREE_NEXT_SIBLING,
                key, text, colour, image);
}

void vEraseTreeItem(const std::string& key) {
    if (bArbol()) uiTreeRemove(mdPanelTree, kControlTree, key);
}

void vSetTextTreeItem(const std::string& key, const std::string& text) {
    if (bArbol()) uiTreeSetText(mdPanelTree, kControlTree, key, text);
}

// Renames this one node's key only. Child keys repeat the parent's text, so the caller has to
// rename them one by one, as vCambiarPlotDatos does.
void vSetKeyTreeItem(const std::string& key, const std::string& newKey) {
    if (bArbol()) uiTreeSetKey(mdPanelTree, kControlTree, key, newKey);
}

void vSelectTreeItem(const std::string& key, int bold) {
    if (!bArbol()) return;
    for (const std::string& k : vNodos(key)) uiTreeSetBold(mdPanelTree, kControlTree, k, bold != 0);
}

// Takes a colour as 0xBBGGRR, like the node constants above, and swaps it for the control.
void vSetColorTreeItem(const std::string& key, int colour) {
    if (!bArbol()) return;
    for (const std::string& k : vNodos(key)) uiTreeSetColor(mdPanelTree, kControlTree, k, dSwapRB(colour));
}

// A selection that is no window, graph or channel comes back as kTipoValor with handles of -1, so
// commands that test the type pass over it.
NodoDatos tNodoActual() {
    NodoDatos n;
    vGetTipoString(bArbol() ? uiTreeSelected(mdPanelTree, kControlTree) : "", &n.osc, &n.graph, &n.plot,
                   &n.tipo);
    return n;
}

// ---- Life cycle -----------------------------------------------------------

int TreeDatosCB(int /*panel*/, int /*control*/, int event, void* /*data*/, int button, int modifiers) {
    // This is the node the event happened on, which need not be the selected one. A value change
    // does not use it and applies the filter again instead.
    const std::string key = uiTreeEventKey(mdPanelTree, kControlTree);
    if (event == UI_EVENT_EXPAND || event == UI_EVENT_COLLAPSE)
        vTreeDatosExpandir(key, event == UI_EVENT_EXPAND);
    else if (event == UI_EVENT_LEFT_CLICK || event == UI_EVENT_RIGHT_CLICK)
        vTreeDatosNodeClick(key, button, modifiers);
    else if (event == UI_EVENT_VALUE_CHANGED)
        vAplicarFiltroDatos();
    return 0;
}

void vInitiateTreeDatos() {
    // Must come before the bArbol test, which looks at this handle.
    mdPanelTree = pnlM_Explorer;
    if (!bArbol()) return;
    uiTreeClear(mdPanelTree, kControlTree);
    // The callback is registered by name, so the string has to match the function's name.
    uiSetCtrlCallback(mdPanelTree, kControlTree, "TreeDatosCB");
    vRotularFiltroDatos();
}

void vFinalizeTreeDatos() {
    // Only forgets the handle and discards no panel; from here on the primitives do nothing, so
    // late notices are ignored.
    mdPanelTree = -1;
}

int dPanelTreeDatos() {
    return bArbol() ? mdPanelTree : -1;
}
int dControlTreeDatos() {
    return bArbol() ? kControlTree : -1;
}

// ---- Operations for the registries ---------------------------------------

void vAddOsciloDatos(int osc, const std::string& name) {
    vInsertTreeItem("", sKeyOscilo(osc), name, 1, kColorNodoOscilo, kImgOscilo);
}

void vChangeOsciloDatos(int osc, const std::string& name) {
    vSetTextTreeItem(sKeyOscilo(osc), name);
}

void vEraseOsciloDatos(int osc) {
    vEraseTreeItem(sKeyOscilo(osc));
}

void vAddGraficoDatos(int osc, int graph, const std::string& name) {
    // A graph added last (every graph but one an undo puts back) is looked up no further.
    if (dUltimoGraficoVentana(osc) == graph) {
        vInsertTreeItem(sKeyOscilo(osc), sKeyGrafico(osc, graph), name, 1, kColorNodoGrafico, kImgGrafico);
        return;
    }
    // With graphs 3, 5 and 8 in the window and 5 being put back, the node goes right after that of
    // 3. The registry must already hold the graph, otherwise no node is made.
    const std::vector<int> graficos = vGraficosVentana(osc);
    const auto it = std::find(graficos.begin(), graficos.end(), graph);
    if (it == graficos.end()) return;
    const std::string anterior = it == graficos.begin() ? "" : sKeyGrafico(osc, *(it - 1));
    vInsertarEnSuFila(sKeyOscilo(osc), anterior, sKeyGrafico(osc, graph), name, kColorNodoGrafico,
                      kImgGrafico);
}

void vChangeGraficoDatos(int osc, int graph, const std::string& name) {
    vSetTextTreeItem(sKeyGrafico(osc, graph), name);
}

void vEraseGraficoDatos(int osc, int graph) {
    vEraseTreeItem(sKeyGrafico(osc, graph));
}

void vAddCanalDatos(int osc, int graph, int plot, const std::string& label, int type, double minimum,
                    double maximum) {
    const std::string canal = sKeyCanal(osc, graph, plot);
    // The plot's colour is swapped here and again in vAnadirNodo, so the node's text ends up in
    // the trace's own colour.
    const int color = dSwapRB(uiGetPlotColor(graph, kGrfGraph, plot));
    const int imagen = type == 0 ? kImgAnalogico : kImgDigital;
    const int filas = dNumCanalesGrafico(graph);
    // The last row is tried first, which spares a search when channels are simply being added.
    const int fila = filas > 0 && tFilaCanal(graph, filas).plot == plot ? filas : dFilaCanal(graph, plot);
    // A channel without a row is appended too, like one in the last row. Any other goes after the
    // node of the row before it.
    if (fila == 0 || fila == filas)
        vInsertTreeItem(sKeyGrafico(osc, graph), canal, label, 1, color, imagen);
    else
        vInsertarEnSuFila(sKeyGrafico(osc, graph),
                          fila == 1 ? "" : sKeyCanal(osc, graph, tFilaCanal(graph, fila - 1).plot), canal,
                          label, color, imagen);
    // The value lines extend the channel's key, which lets vTextoValorCanal reach them from the
    // handles alone.
    vInsertTreeItem(canal, canal + "Y1", "Y1:", 1, kColorNodoY1, 0);
    vInsertTreeItem(canal, canal + "Y2", "Y2:", 1, kColorNodoY2, 0);
    // Digital channels get no extremes line, so code that updates it has to check that it exists.
    if (type == 0)
        vInsertTreeItem(canal, canal + "MAXMIN", sMaxMin(maximum, minimum), 1, kColorNodoMaxMin, 0);
}

namespace {

// The Y1 or Y2 line of a channel node.
void vTextoValorCanal(int osc, int graph, int plot, int cursor, double y, double rms) {
    // A digital channel shows its value alone; an analogue one adds the rms value in the form
    // "(E=...)".
    const bool digital = uiGetCtrlInt(graph, kGrfTipo) != 0;
    const std::string texto =
        digital ? sTextoValor(y, true) : sTextoValor(y, false) + " (E=" + sTextoValor(rms, false) + ")";
    vSetTextTreeItem(sKeyCanal(osc, graph, plot) + (cursor == kCursor1 ? "Y1" : "Y2"), texto);
}

} // namespace

void vChangeCanalDatos(int osc, int graph, int plot, const std::string& /*label*/, int cursor, double x,
                       double y, double rms) {
    // Any other cursor number is ignored, because everything below treats "not cursor 1" as cursor
    // 2.
    if (cursor != kCursor1 && cursor != kCursor2) return;
    // The tool bar shows the converted time t, while the graph's own fields and cursor keep the
    // axis position x.
    const double t = fTiempoEje(graph, x);
    double diferencia = 0.0;
    if (pnlIconos > 0) {
        if (cursor == kCursor1) {
            uiSetCtrlDouble(pnlIconos, kIconosCursor1, t);
            // Both branches give cursor 2 minus cursor 1: with the cursors at 0.02 and 0.05 the
            // result is 0.03 whichever one moved, and it is negative when they are crossed. The
            // other cursor's time is read from the tool bar, not from the graph.
            diferencia = uiGetCtrlDouble(pnlIconos, kIconosCursor2) - t;
        } else {
            uiSetCtrlDouble(pnlIconos, kIconosCursor2, t);
            diferencia = t - uiGetCtrlDouble(pnlIconos, kIconosCursor1);
        }
    }
    uiSetCtrlDouble(graph, cursor == kCursor1 ? kGrfPosCursor1 : kGrfPosCursor2, x);
    uiSetCursorPos(graph, kGrfGraph, cursor, x, 0.0);
    if (pnlIconos > 0) uiSetCtrlDouble(pnlIconos, kIconosDiferencia, diferencia);
    vTextoValorCanal(osc, graph, plot, cursor, y, rms);
}

void vSetCanalExpandido(int osc, int graph, int plot, int expanded) {
    const int fila = dFilaCanal(graph, plot);
    if (fila == 0) return;
    FilaCanal canal = tFilaCanal(graph, fila);
    // The state lives in the channel's row. Opening a node also refreshes its readouts, while
    // closing it only records the flag.
    canal.expandido = expanded != 0 ? 1 : 0;
    vEscribirFilaCanal(graph, fila, canal);
    if (expanded != 0) vUpdateCanalExpandido(osc, graph, plot);
}

void vUpdateCanalExpandido(int osc, int graph, int plot) {
    const int fila = dFilaCanal(graph, plot);
    if (fila == 0) return;
    const FilaCanal canal = tFilaCanal(graph, fila);
    // The text colour of the graph's value field tells which cursor that field follows; anything
    // but cursor 2's colour counts as cursor 1.
    const int sigue = uiGetCtrlTextColor(graph, kGrfValor) == kColorCursor2 ? kCursor2 : kCursor1;
    // The graph is active only while its values are read. No return may be placed between here and
    // the restore at the end, or the wrong graph would stay active.
    const int anterior = dGetGraficoActivo();
    vSetGrafico(graph);
    // Only the node's lines: the cursors themselves and the tool bar's
    // fields stay where they are (this graph need not be the active one).
    for (int cursor : {kCursor1, kCursor2}) {
        // A transparent cursor is a hidden one: its line keeps the text it had.
        if (uiGetCursorColor(graph, kGrfGraph, cursor) == UI_TRANSPARENT) continue;
        double x = 0.0, y = 0.0, xs = 0.0, ys = 0.0, rms = 0.0;
        uiGetCursorPos(graph, kGrfGraph, cursor, x, y);
        vGetValorXY(graph, canal.path, plot, canal.offset, x, xs, ys, rms);
        vTextoValorCanal(osc, graph, plot, cursor, ys, rms);
        // The graph has one value field, so only the cursor it follows may write there.
        if (cursor == sigue) vEscribirValorGrafico(graph, ys);
    }
    vSetGrafico(anterior);
}

void vSetOsciloExpandido(int osc, int expanded) {
    if (osc < 1 || !uiPanelExists(osc)) return;
    // Set after the early return, so each path that turns the wait cursor on also turns it off.
    uiSetWaitCursor(true);
    uiSetCtrlInt(osc, kOsciloExpandido, expanded != 0 ? 1 : 0);
    if (expanded != 0 && bArbol()) {
        // Opening a window passes down to its open graphs and from them to their open channels,
        // whose readouts are refreshed. Closed branches are skipped, as they are refreshed when
        // opened.
        for (const std::string& kg : uiTreeChildren(mdPanelTree, kControlTree, sKeyOscilo(osc))) {
            if (!uiTreeIsExpanded(mdPanelTree, kControlTree, kg)) continue;
            int o = -1, g = -1, tipo = 0;
            vGetTipoString(kg, &o, &g, nullptr, &tipo);
            if (tipo == kTipoGrafico) vSetGraficoExpandido(osc, g, 1);
        }
    }
    uiSetWaitCursor(false);
}

void vSetGraficoExpandido(int osc, int graph, int expanded) {
    if (graph < 1 || !uiPanelExists(graph)) return;
    // The flag is stored even when there is no tree; only the refresh of the channels needs one.
    uiSetCtrlInt(graph, kGrfExpandido, expanded != 0 ? 1 : 0);
    if (expanded == 0 || !bArbol()) return;
    // Open channels are refreshed without rewriting their rows, since their own expanded state has
    // not changed.
    for (const std::string& kc : uiTreeChildren(mdPanelTree, kControlTree, sKeyGrafico(osc, graph))) {
        if (!uiTreeIsExpanded(mdPanelTree, kControlTree, kc)) continue;
        int o = -1, g = -1, plot = -1, tipo = 0;
        vGetTipoString(kc, &o, &g, &plot, &tipo);
        if (tipo == kTipoCanal) vUpdateCanalExpandido(osc, graph, plot);
    }
}

void vTreeDatosExpandir(const std::string& key, int expanded) {
    int osc = -1, graph = -1, plot = -1, tipo = kTipoValor;
    // Value lines have no expanded state to keep and fall through to the default.
    vGetTipoString(key, &osc, &graph, &plot, &tipo);
    switch (tipo) {
    case kTipoOscilo: vSetOsciloExpandido(osc, expanded); break;
    case kTipoGrafico: vSetGraficoExpandido(osc, graph, expanded); break;
    case kTipoCanal: vSetCanalExpandido(osc, graph, plot, expanded); break;
    default: break;
    }
}

void vEraseCanalDatos(int osc, int graph, int plot) {
    vEraseTreeItem(sKeyCanal(osc, graph, plot));
}

void vSelectCanalDatos(int osc, int graph, int plot, int bold) {
    vSelectTreeItem(sKeyCanal(osc, graph, plot), bold);
}

void vSelectAllCanalDatos(int bold) {
    vSelectTreeItem("", bold);
}

// ---- Channel scale ---------------------------------------------------------

void vTreeDatosMultiplyCanal(int graph, int plot, double factor, int keepFactor) {
    dMultiplicarCanal(graph, plot, factor, keepFactor);
}

namespace {

// The channel's nodes carry its plot handle in their keys: they take the new
// one, its readouts are refreshed and its MAXMIN node shows the new extremes.
void vCambiarPlotDatos(const Aviso& a) {
    const std::string viejo = sKeyCanal(a.ventana, a.grafico, a.plotAnterior);
    const std::string clave = sKeyCanal(a.ventana, a.grafico, a.plot);
    // Each node is renamed by its full old key, since the value lines carry the channel's key as a
    // prefix of their own.
    vSetKeyTreeItem(viejo, clave);
    vSetKeyTreeItem(viejo + "Y1", clave + "Y1");
    vSetKeyTreeItem(viejo + "Y2", clave + "Y2");
    // Has to follow the Y1 and Y2 renames: the refresh looks these lines up under the new plot
    // handle and would miss them under the old keys.
    vUpdateCanalExpandido(a.ventana, a.grafico, a.plot);
    vSetKeyTreeItem(viejo + "MAXMIN", clave + "MAXMIN");
    // A digital channel has no such line, hence the check.
    if (bArbol() && uiTreeExists(mdPanelTree, kControlTree, clave + "MAXMIN"))
        vSetTextTreeItem(clave + "MAXMIN", sMaxMin(a.maximo, a.minimo));
}

} // namespace

void vAvisoTreeDatos(TipoAviso tipo, const Aviso& a) {
    switch (tipo) {
    case kAvisoOsciloCreado: vAddOsciloDatos(a.ventana, a.nombre); break;
    case kAvisoOsciloRenombrado: vChangeOsciloDatos(a.ventana, a.nombre); break;
    case kAvisoOsciloCerrado: vEraseOsciloDatos(a.ventana); break;
    case kAvisoGraficoCreado: vAddGraficoDatos(a.ventana, a.grafico, a.nombre); break;
    case kAvisoGraficoRenombrado: vChangeGraficoDatos(a.ventana, a.grafico, a.nombre); break;
    case kAvisoGraficoBorrado: vEraseGraficoDatos(a.ventana, a.grafico); break;
    case kAvisoGraficoMovido:
        // The first key is the graph that moves, the second the one it is placed after; both are
        // in the same window.
        vMoveDatosGrafico(sKeyGrafico(a.ventana, a.grafico), sKeyGrafico(a.ventana, a.destino));
        break;
    case kAvisoCanalAnadido:
        vAddCanalDatos(a.ventana, a.grafico, a.plot, a.nombre, a.tipo, a.minimo, a.maximo);
        break;
    case kAvisoCanalCambiado: vCambiarPlotDatos(a); break;
    case kAvisoCanalBorrado: vEraseCanalDatos(a.ventana, a.grafico, a.plot); break;
    case kAvisoCursorMovido:
        vChangeCanalDatos(a.ventana, a.grafico, a.plot, a.nombre, a.cursor, a.x, a.y, a.rms);
        break;
    // Other notices change nothing here. A colour change, for one, needs no case because
    // vCambiarColorCanal has already coloured the node.
    default: break;
    }
}

// ---- Moving a graph within its window ------------------------------------

void vMoveGrafico(const std::string& sourceKey, const std::string& targetKey) {
    int osc = -1, origen = -1, destino = -1, t1 = 0, t2 = 0;
    vGetTipoString(sourceKey, &osc, &origen, nullptr, &t1);
    vGetTipoString(targetKey, nullptr, &destino, nullptr, &t2);
    // Both keys must be graphs, and different ones. Once the types are known each key has 14
    // characters, so comparing the first seven, such as "O000012", checks that they share a
    // window.
    if (t1 != kTipoGrafico || t2 != kTipoGrafico || origen == destino ||
        sourceKey.compare(0, 7, targetKey, 0, 7) != 0 || !uiPanelExists(osc))
        return;
    // The window lays the graphs out again and tells the tree (vAvisoTreeDatos).
    vMoverGraficoVentana(osc, origen, destino);
}

void vMoveDatosGrafico(const std::string& sourceKey, const std::string& targetKey) {
    // Both nodes must be present before anything is erased, or the graph's branch would be removed
    // with nowhere to go back.
    if (!bArbol() || !uiTreeExists(mdPanelTree, kControlTree, sourceKey) ||
        !uiTreeExists(mdPanelTree, kControlTree, targetKey))
        return;
    // What is needed to rebuild a node. The branch is moved by saving it, erasing it and inserting
    // it again after the target.
    struct Nodo {
        std::string key, text;
        int image, depth, colour;
        bool expanded, bold;
    };
    std::vector<Nodo> nodos;
    auto guardar = [&](const std::string& k, int depth) {
        const int image = uiTreeImage(mdPanelTree, kControlTree, k);
        // The tree's colour is swapped on saving because vAnadirNodo swaps it again on insertion.
        // Image values below 1 become 0, which means no image there.
        nodos.push_back({k, uiTreeText(mdPanelTree, kControlTree, k), image > 0 ? image : 0, depth,
                         dSwapRB(uiTreeColor(mdPanelTree, kControlTree, k)),
                         uiTreeIsExpanded(mdPanelTree, kControlTree, k),
                         uiTreeIsBold(mdPanelTree, kControlTree, k)});
    };
    // Parents are saved before their children, so each parent already exists when its children are
    // inserted.
    guardar(sourceKey, 0);
    for (const std::string& kc : uiTreeChildren(mdPanelTree, kControlTree, sourceKey)) {
        guardar(kc, 1);
        for (const std::string& kv : uiTreeChildren(mdPanelTree, kControlTree, kc)) guardar(kv, 2);
    }
    // The copies reuse the same keys, so the old branch has to go first.
    vEraseTreeItem(sourceKey);
    std::string canal;
    for (const Nodo& n : nodos) {
        // The graph goes in as the target's next sibling, channels as children of the graph, and
        // value lines as children of the channel inserted last.
        if (n.depth == 0)
            vInsertTreeItem(targetKey, n.key, n.text, 0, n.colour, n.image);
        else if (n.depth == 1)
            vInsertTreeItem(sourceKey, n.key, n.text, 1, n.colour, n.image);
        else
            vInsertTreeItem(canal, n.key, n.text, 1, n.colour, n.image);
        // Remembered for the value lines that follow; it relies on each channel being saved
        // directly before its own lines.
        if (n.depth == 1) canal = n.key;
        // Expanded flags are not changed by a move, so neither are the nodes.
        uiTreeSetExpanded(mdPanelTree, kControlTree, n.key, n.expanded);
        uiTreeSetBold(mdPanelTree, kControlTree, n.key, n.bold);
    }
}
