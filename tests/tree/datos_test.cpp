// Nodes of the data tree that windows, graphs and channels create and remove,
// the selection rows that go with them, and the scaling of a trace.
#include "graph/entorno_grafico.h"

#include "tree/seleccion.h"
#include "ui/ui_testing.h"

#include <string>
#include <vector>

namespace {

// Fixture for the nodes of the data tree, shared by the tests below and extended by DatosMover.
// The tests change windows, graphs, channels or selection rows and then read the tree back by key,
// with the panel and control handles asked for on each call. Keys come from handles, so a node can
// be checked for as long as the test knows the handles it was built from.
class Datos : public EntornoGrafico {
protected:
    static int P() { return dPanelTreeDatos(); }
    static int C() { return dControlTreeDatos(); }
    static bool bExiste(const std::string& k) { return uiTreeExists(P(), C(), k); }
    static std::string sTexto(const std::string& k) { return uiTreeText(P(), C(), k); }
    static std::vector<std::string> vHijos(const std::string& k) { return uiTreeChildren(P(), C(), k); }

    // Appends a selection row for a trace as the selection does.
    static void vSeleccionar(int osc, int graph, int plot, int tipo) {
        // The row starts with the type, unlike the parameters here, which end with it.
        FilaSeleccion fila{tipo, osc, graph, plot};
        fila.path = "x.cfg";
        vAnadirFilaSeleccion(fila);
    }
};

TEST_F(Datos, WindowsGraphsAndChannelsBuildTheirNodes) {
    // Without the tree panel none of the checks below would mean anything, so the test stops here.
    ASSERT_GT(P(), 0);
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {-3, 5}}};
    r.digitales = {{"TRIP", {0, 1}}};
    const std::string path = sEscribirRegistro(dir_, "arbol", r);
    const int w = dVentana();
    const std::string ko = sKeyOscilo(w);
    // The window's node exists as soon as the window does, before any record is opened.
    ASSERT_TRUE(bExiste(ko));
    EXPECT_TRUE(uiTreeIsExpanded(P(), C(), ko));
    EXPECT_EQ(uiTreeImage(P(), C(), ko), kImgOscilo);
    EXPECT_EQ(uiTreeColor(P(), C(), ko), 0x000080); // 0x800000 in the tree's order

    vAbrir(path, 1, 1);
    const std::vector<int> g = vGraficos(w);
    // A new window already has one graph, yet opening two channels leaves two and not three, so
    // the first graph does not stay behind empty.
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(vHijos(ko), (std::vector<std::string>{sKeyGrafico(w, g[0]), sKeyGrafico(w, g[1])}));
    EXPECT_EQ(sTexto(ko), "arbol.cfg");
    EXPECT_EQ(uiTreeImage(P(), C(), sKeyGrafico(w, g[0])), kImgGrafico);

    // Rows count from 1. The plot handle is taken from the row because it is part of the channel's
    // key.
    const int pa = tFilaCanal(g[0], 1).plot;
    const std::string ka = sKeyCanal(w, g[0], pa);
    EXPECT_EQ(vHijos(sKeyGrafico(w, g[0])), std::vector<std::string>{ka});
    EXPECT_EQ(sTexto(ka), "IA -> (A)");
    EXPECT_EQ(uiTreeImage(P(), C(), ka), kImgAnalogico);
    EXPECT_FALSE(uiTreeIsExpanded(P(), C(), ka));
    // The node shows the trace's own colour.
    EXPECT_EQ(uiTreeColor(P(), C(), ka), uiGetPlotColor(g[0], kGrfGraph, pa));
    // The value nodes are the channel's key plus a suffix, in this fixed order.
    EXPECT_EQ(vHijos(ka), (std::vector<std::string>{ka + "Y1", ka + "Y2", ka + "MAXMIN"}));
    EXPECT_EQ(sTexto(ka + "Y1"), "Y1:");
    // Taken from the samples -3 and 5 given to the record above.
    EXPECT_EQ(sTexto(ka + "MAXMIN"), "MAX: 5.000, min: -3.000");
    EXPECT_EQ(uiTreeColor(P(), C(), ka + "Y1"), kColorCursor1);
    EXPECT_EQ(uiTreeColor(P(), C(), ka + "Y2"), kColorCursor2);

    // A digital channel has no maximum/minimum node.
    const std::string kd = sKeyCanal(w, g[1], tFilaCanal(g[1], 1).plot);
    EXPECT_EQ(uiTreeImage(P(), C(), kd), kImgDigital);
    // The whole list is compared, so an extra MAXMIN node would fail here.
    EXPECT_EQ(vHijos(kd), (std::vector<std::string>{kd + "Y1", kd + "Y2"}));
}

// Four selection rows are set up: two for the first graph, one for the second and one for another
// window. Erasing the graph must leave two of them, and erasing the window one.
TEST_F(Datos, RemovingAGraphOrAWindowRemovesItsNodesAndSelectionRows) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}, {"IB", "A", {1, 2}}};
    const std::string path = sEscribirRegistro(dir_, "quitar", r);
    const int w1 = dVentana();
    vAbrir(path, 2, 0);
    // The second window opens the same record, so only the handles tell its nodes and rows from
    // those of the first.
    const int w2 = dVentana();
    vAbrir(path, 2, 0);
    const std::vector<int> g = vGraficos(w1);
    ASSERT_EQ(g.size(), 2u);
    const int p0 = tFilaCanal(g[0], 1).plot;
    // Consecutive rows of the same graph all go.
    vSeleccionar(w1, g[0], p0, 0);
    // No trace has this handle. It just gives the graph a second row next to the first, and the
    // two must go together because rows are removed by graph, not by plot.
    vSeleccionar(w1, g[0], p0 + 100, 0);
    vSeleccionar(w1, g[1], tFilaCanal(g[1], 1).plot, 0);
    vSeleccionar(w2, vGraficos(w2)[0], 1, 0);

    // The other window was opened last, so w1 is set before the erase, which receives a graph
    // handle and no window.
    vSetPnlOscilos(w1);
    vEraseGrafico(g[0]);
    EXPECT_FALSE(bExiste(sKeyGrafico(w1, g[0])));
    EXPECT_FALSE(bExiste(sKeyCanal(w1, g[0], p0)));
    // Removal has to reach every level: the graph, its channel and the channel's value nodes.
    EXPECT_FALSE(bExiste(sKeyCanal(w1, g[0], p0) + "Y1"));
    EXPECT_TRUE(bExiste(sKeyGrafico(w1, g[1])));
    ASSERT_EQ(dFilasSeleccion(), 2);
    // The rows close up after a removal: what was row 3 is now row 1.
    EXPECT_EQ(tFilaSeleccion(1).grafico, g[1]);

    vErasePnlOscilos(w1, 0);
    EXPECT_FALSE(bExiste(sKeyOscilo(w1)));
    EXPECT_FALSE(bExiste(sKeyGrafico(w1, g[1])));
    EXPECT_TRUE(bExiste(sKeyOscilo(w2)));
    ASSERT_EQ(dFilasSeleccion(), 1);
    EXPECT_EQ(tFilaSeleccion(1).oscilo, w2);
}

TEST_F(Datos, ChannelRowAndNodeRemovedOneByOne) {
    const int w = dVentana();
    const int g = vGraficos(w).front();
    // Plots 7 and 8 are invented handles: the node and the selection row can be made without a
    // trace behind them. The argument after the label is the kind, 0 for analogue and 1 for
    // digital.
    vAddCanalDatos(w, g, 7, "L7", 0, 0.0, 1.0);
    vAddCanalDatos(w, g, 8, "L8", 1, 0.0, 1.0);
    vSeleccionar(w, g, 7, 0);
    vSeleccionar(w, g, 8, 1);
    // The selection row and the tree node are removed by separate calls, and both are needed to
    // take a channel away completely.
    vEraseCanalSeleccion(w, g, 7);
    vEraseCanalDatos(w, g, 7);
    EXPECT_FALSE(bExiste(sKeyCanal(w, g, 7)));
    EXPECT_FALSE(bExiste(sKeyCanal(w, g, 7) + "MAXMIN"));
    EXPECT_TRUE(bExiste(sKeyCanal(w, g, 8)));
    ASSERT_EQ(dFilasSeleccion(), 1);
    EXPECT_EQ(tFilaSeleccion(1).plot, 8);
}

TEST_F(Datos, MenusFollowTheSelectionAndTheClipboard) {
    const int barra = uiPanelMenuBar(pnlM_Menus);
    ASSERT_GT(barra, 0);
    // With nothing selected or copied, all four commands start dimmed.
    vSetMenuSeleccion();
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemCopy));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemCut));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPaste));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPhasors));
    const int w = dVentana();
    const int g = vGraficos(w).front();
    vSeleccionar(w, g, 1, 1); // digital only: no phasors
    vSetMenuSeleccion();
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemCopy));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPhasors));
    // One analogue row, type 0, is enough to allow phasors, even with the digital row still
    // selected.
    vSeleccionar(w, g, 2, 0);
    vSetMenuSeleccion();
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemPhasors));
    vEraseGraficoSeleccion(g); // removing rows recomputes the menus
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemCopy));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPhasors));
}

TEST_F(Datos, RenamingWindowAndGraphChangesTheirNodes) {
    const int w = dVentana();
    const int g = vGraficos(w).front();
    vChangeOsciloDatos(w, "NUEVO");
    vChangeGraficoDatos(w, g, "G");
    EXPECT_EQ(sTexto(sKeyOscilo(w)), "NUEVO");
    EXPECT_EQ(sTexto(sKeyGrafico(w, g)), "G");
    // 1 makes the nodes bold and 0 takes it off again. The window's node is checked for the first
    // and the graph's for the second.
    vSelectAllCanalDatos(1);
    EXPECT_TRUE(uiTreeIsBold(P(), C(), sKeyOscilo(w)));
    vSelectAllCanalDatos(0);
    EXPECT_FALSE(uiTreeIsBold(P(), C(), sKeyGrafico(w, g)));
}

// Multiplying replaces the plot, so the handle and the key change, while the row, label and colour
// must carry over to the new one.
TEST_F(Datos, MultiplyingATraceKeepsItsNodeUnderTheNewHandle) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {-1, 2, 4}}};
    const std::string path = sEscribirRegistro(dir_, "escala", r);
    const int w = dVentana();
    // An explicit colour is given so that it can be recognised on the new plot.
    const int plot = dAddCanal(path, 1, 0, 0x00AA00, -1, 1.0, 1);
    ASSERT_GT(plot, 0);
    const int g = vGraficos(w).front();
    vSeleccionar(w, g, plot, 0);
    // Thickened to 2 so that the thickness of 1 found afterwards must come from the
    // multiplication.
    uiSetPlotThickness(g, kGrfGraph, plot, 2);

    vTreeDatosMultiplyCanal(g, plot, 2.0, 1);
    // The row keeps its place and holds the new handle, so it is the way to find the trace again.
    const int nuevo = tFilaCanal(g, 1).plot;
    EXPECT_NE(nuevo, plot);
    EXPECT_EQ(dFilasSeleccion(), 0); // the selection is cleared
    EXPECT_EQ(uiGetPlotThickness(g, kGrfGraph, nuevo), 1);
    EXPECT_EQ(uiGetPlotColor(g, kGrfGraph, nuevo), 0x00AA00);
    UiArray x, y;
    ASSERT_EQ(uiGetPlotData(g, kGrfGraph, nuevo, x, y), 0);
    EXPECT_EQ(*y, (std::vector<double>{-2.0, 4.0, 8.0}));
    const std::string k = sKeyCanal(w, g, nuevo);
    // The node under the old plot must not stay behind next to the new one.
    EXPECT_FALSE(bExiste(sKeyCanal(w, g, plot)));
    EXPECT_EQ(sTexto(k), "IA -> (A)");
    EXPECT_TRUE(bExiste(k + "Y1"));
    EXPECT_EQ(sTexto(k + "MAXMIN"), "MAX: 8.000, min: -2.000");
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 0);

    // The row's factor is the running product: 2 * 3 = 6, and multiplying by 1/6 brings it back to
    // 1. The comparison allows for the rounding of 1/6.
    vTreeDatosMultiplyCanal(g, nuevo, 3.0, 1);
    EXPECT_DOUBLE_EQ(tFilaCanal(g, 1).factor, 6.0);
    vTreeDatosMultiplyCanal(g, tFilaCanal(g, 1).plot, 1.0 / 6.0, 1);
    EXPECT_DOUBLE_EQ(tFilaCanal(g, 1).factor, 1.0);
    // keepFactor 0 (the primary/secondary switch) leaves the factor alone.
    vTreeDatosMultiplyCanal(g, tFilaCanal(g, 1).plot, 5.0, 0);
    EXPECT_DOUBLE_EQ(tFilaCanal(g, 1).factor, 1.0);
}

} // namespace

namespace {

// Adds a window with several graphs for the tests that move one of them.
class DatosMover : public Datos {
protected:
    // A window with three analogue graphs A, B, C.
    int dTresGraficos() {
        // The three channels have the same samples, so the graphs are told apart by their handles.
        RegistroPrueba r;
        r.analogicos = {{"A", "A", {1, 2}}, {"B", "A", {1, 2}}, {"C", "A", {1, 2}}};
        const std::string path = sEscribirRegistro(dir_, "mover", r);
        const int w = dVentana();
        vAbrir(path, 3, 0);
        return w;
    }
};

TEST_F(DatosMover, GraphMovesAfterTheTargetWithItsNodes) {
    const int w = dTresGraficos();
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 3u);
    // Moving a graph changes its order but no handle, so keys built before the move are still
    // valid after it.
    const std::string ka = sKeyGrafico(w, g[0]);
    const std::string canal = sKeyCanal(w, g[0], tFilaCanal(g[0], 1).plot);
    // A channel's node starts collapsed. Opening it beforehand gives the move a state that it has
    // to preserve.
    uiTreeSetExpanded(P(), C(), canal, true);

    // The graph lands after the target, not before it: A, B, C with A moved onto C becomes B, C,
    // A.
    vMoveGrafico(ka, sKeyGrafico(w, g[2]));
    EXPECT_EQ(vGraficos(w), (std::vector<int>{g[1], g[2], g[0]}));
    EXPECT_EQ(vHijos(sKeyOscilo(w)),
              (std::vector<std::string>{sKeyGrafico(w, g[1]), sKeyGrafico(w, g[2]), ka}));
    EXPECT_EQ(vHijos(ka), std::vector<std::string>{canal});
    EXPECT_EQ(vHijos(canal), (std::vector<std::string>{canal + "Y1", canal + "Y2", canal + "MAXMIN"}));
    EXPECT_EQ(sTexto(canal + "MAXMIN"), "MAX: 2.000, min: 1.000");
    EXPECT_TRUE(uiTreeIsExpanded(P(), C(), canal));
    EXPECT_EQ(uiTreeColor(P(), C(), canal), uiGetPlotColor(g[0], kGrfGraph, tFilaCanal(g[0], 1).plot));
    // Laid out in the new order, the moved graph the only active one.
    EXPECT_LT(uiGetPanelRect(g[1]).top, uiGetPanelRect(g[0]).top);
    // The moved graph is now the third row, so it is row 3 that must be active.
    EXPECT_EQ(tFilaGrafico(w, 3).activo, 1);
    EXPECT_EQ(tFilaGrafico(w, 1).activo, 0);
}

TEST_F(DatosMover, MovesThatAreNotBetweenTwoGraphsOfOneWindowDoNothing) {
    const int w = dTresGraficos();
    const int otra = dTresGraficos();
    const std::vector<int> g = vGraficos(w);
    // The order is kept both as graph handles and as tree nodes, since a refused move must leave
    // the two unchanged.
    const std::vector<std::string> antes = vHijos(sKeyOscilo(w));
    const std::string ka = sKeyGrafico(w, g[0]);
    const std::string casos[] = {
        ka,                                           // onto itself
        sKeyGrafico(otra, vGraficos(otra)[1]),        // a graph of another window
        sKeyOscilo(w),                                // not a graph
        sKeyCanal(w, g[1], tFilaCanal(g[1], 1).plot), // not a graph
    };
    for (const std::string& destino : casos) {
        // All cases run on the same window without rebuilding it, which works because none of them
        // may change anything.
        vMoveGrafico(ka, destino);
        EXPECT_EQ(vGraficos(w), g) << destino;
        EXPECT_EQ(vHijos(sKeyOscilo(w)), antes) << destino;
    }
}

TEST_F(Datos, ExpandingAndCollapsingNodesKeepTheFlags) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}};
    const std::string path = sEscribirRegistro(dir_, "expandir", r);
    const int w = dVentana();
    const int plot = dAddCanal(path, 1, 0, -1, -1, 1.0, 1);
    ASSERT_GT(plot, 0);
    const int g = vGraficos(w).front();
    const std::string kc = sKeyCanal(w, g, plot);
    // Each step names the event, the place where its flag is kept and the value expected there.
    // Every node gets both events, so a flag stuck at 0 or 1 would fail one of its two steps.
    const struct {
        std::string clave;
        int evento;
        int panel, control; // where the flag lives (control 0: the channel's row of the graph)
        int valor;
    } pasos[] = {
        {kc, UI_EVENT_EXPAND, g, 0, 1},
        {kc, UI_EVENT_COLLAPSE, g, 0, 0},
        {sKeyGrafico(w, g), UI_EVENT_COLLAPSE, g, kGrfExpandido, 0},
        {sKeyGrafico(w, g), UI_EVENT_EXPAND, g, kGrfExpandido, 1},
        {sKeyOscilo(w), UI_EVENT_COLLAPSE, w, kOsciloExpandido, 0},
        {sKeyOscilo(w), UI_EVENT_EXPAND, w, kOsciloExpandido, 1},
    };
    for (const auto& p : pasos) {
        ASSERT_EQ(uiSimulateTreeEvent(P(), C(), p.evento, p.clave), 0);
        // Windows and graphs keep the flag in a control of their own panel. Control 0 marks a
        // channel, whose flag is a field of its row in the graph.
        const int valor = p.control ? uiGetCtrlInt(p.panel, p.control) : tFilaCanal(p.panel, 1).expandido;
        EXPECT_EQ(valor, p.valor) << p.clave << " " << p.evento;
    }
    // Expanding a channel refreshes its readouts at the cursors shown; a
    // hidden one has nothing to read.
    uiSetCursorPos(g, kGrfGraph, kCursor1, 1000.0, 0.0);
    // Giving cursor 1 its colour makes it count as shown. Cursor 2 is left alone and stays hidden.
    uiSetCursorColor(g, kGrfGraph, kCursor1, kColorCursor1);
    // Kept from before the event, to show afterwards that the hidden cursor's readout was not
    // touched.
    const std::string y2 = sTexto(kc + "Y2");
    ASSERT_EQ(uiSimulateTreeEvent(P(), C(), UI_EVENT_EXPAND, kc), 0);
    // Searching backwards from position 0 tests whether the text starts with 2.00, the second
    // sample, and leaves the rest of the readout unchecked.
    EXPECT_EQ(sTexto(kc + "Y1").rfind("2.00", 0), 0u) << sTexto(kc + "Y1");
    EXPECT_EQ(sTexto(kc + "Y2"), y2);
}

} // namespace
