// The selection and the clipboard: copy, cut and paste between windows of
// different records, removing traces, the Edit menu and its enabling, and a
// paste whose record file has gone or changed.
#include "tree/entorno_arbol.h"

#include <algorithm>
#include <filesystem>

namespace {

class Seleccion : public EntornoArbol {
protected:
    void SetUp() override {
        EntornoArbol::SetUp();
        pathA_ = sRegistroA();
        pathB_ = sRegistroB();
        wa_ = dAbrir(pathA_, 2, 1);
        wb_ = dAbrir(pathB_, 1, 1);
        uiSetCtrlInt(wa_, kOsciloSalvado, 1);
        uiSetCtrlInt(wb_, kOsciloSalvado, 1);
    }
    static void vMenu(int item) { ASSERT_EQ(uiSimulateMenuItem(dBarra(), item), 0); }
    static void vActivar(int w) { vClic(sKeyOscilo(w)); }
    std::string pathA_, pathB_;
    int wa_ = -1, wb_ = -1;
};

TEST_F(Seleccion, CopyAndPasteBetweenWindowsOfTwoRecords) {
    const std::vector<Traza> a = vTrazas(wa_);
    vClic(sClave(wa_, a[0]));
    vClic(sClave(wa_, a[2]), UI_MOD_CTRL);
    vMenu(kItemCopy);
    // The selection went to the clipboard and is cleared.
    EXPECT_EQ(dFilasSeleccion(), 0);
    EXPECT_EQ(dFilasClipboard(), 2);
    EXPECT_EQ(uiGetPlotThickness(a[0].graph, kGrfGraph, a[0].plot), 1);
    EXPECT_FALSE(uiTreeIsBold(P(), C(), sClave(wa_, a[0])));
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemCopy));
    EXPECT_FALSE(uiIsMenuDimmed(dBarra(), kItemPaste));

    vActivar(wb_);
    vMenu(kItemPaste);
    std::vector<std::string> etiquetas = vEtiquetas(wb_);
    std::sort(etiquetas.begin(), etiquetas.end());
    EXPECT_EQ(etiquetas, (std::vector<std::string>{"CLOSE", "IA -> (A)", "TRIP", "VA -> (V)"}));
    // Each pasted trace has its channel row (from record A), its colour and
    // its node under its graph.
    for (const Traza& t : vTrazas(wb_)) {
        const FilaCanal c = tFilaCanal(t.graph, dFilaCanal(t.graph, t.plot));
        EXPECT_TRUE(bNodo(sClave(wb_, t))) << c.etiqueta;
        if (c.etiqueta == "IA -> (A)" || c.etiqueta == "TRIP") {
            EXPECT_EQ(c.path, pathA_);
            const FilaCanal origen = tFilaCanal(a[c.etiqueta == "TRIP" ? 2 : 0].graph, 1);
            EXPECT_EQ(c.color, origen.color);
            EXPECT_EQ(uiGetPlotColor(t.graph, kGrfGraph, t.plot), origen.color);
        }
    }
    UiArray x, y;
    Traza ia{};
    for (const Traza& t : vTrazas(wb_))
        if (tFilaCanal(t.graph, dFilaCanal(t.graph, t.plot)).etiqueta == "IA -> (A)") ia = t;
    ASSERT_EQ(uiGetPlotData(ia.graph, kGrfGraph, ia.plot, x, y), 0);
    EXPECT_EQ(*y, (std::vector<double>{1, -2, 3}));
    EXPECT_EQ(uiGetCtrlInt(wb_, kOsciloSalvado), 0);
    EXPECT_EQ(uiGetCtrlInt(wa_, kOsciloSalvado), 1);
    // The clipboard stays: a second paste adds the channels again.
    EXPECT_FALSE(uiIsMenuDimmed(dBarra(), kItemPaste));
    vMenu(kItemPaste);
    EXPECT_EQ(vTrazas(wb_).size(), 6u);
    EXPECT_EQ(vTrazas(wa_).size(), 3u);
}

TEST_F(Seleccion, CutRemovesTheTracesAndAnEmptiedGraph) {
    const std::vector<Traza> b = vTrazas(wb_);
    ASSERT_EQ(b.size(), 2u);
    vActivar(wb_);
    vMenu(kItemSelectAll);
    EXPECT_EQ(dFilasSeleccion(), 2);
    vMenu(kItemCut);
    EXPECT_EQ(dFilasSeleccion(), 0);
    EXPECT_EQ(dFilasClipboard(), 2);
    for (const Traza& t : b) {
        EXPECT_FALSE(bNodo(sClave(wb_, t)));
        EXPECT_FALSE(bNodo(sKeyGrafico(wb_, t.graph)));
    }
    // The window stays, with one empty graph, changed, and takes a paste.
    ASSERT_EQ(dGetNumOscilos(), 2);
    const std::vector<int> g = vGraficos(wb_);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(dNumCanalesGrafico(g[0]), 0);
    EXPECT_TRUE(bNodo(sKeyGrafico(wb_, g[0])));
    EXPECT_EQ(uiGetCtrlInt(wb_, kOsciloSalvado), 0);
    vActivar(wb_);
    vMenu(kItemPaste);
    EXPECT_EQ(vEtiquetas(wb_), (std::vector<std::string>{"VA -> (V)", "CLOSE"}));

    // Cutting some traces of a graph leaves it.
    vActivar(wa_);
    const std::vector<Traza> a = vTrazas(wa_);
    vClic(sClave(wa_, a[0]));
    vMenu(kItemCut);
    EXPECT_FALSE(bNodo(sKeyGrafico(wa_, a[0].graph))); // its only trace
    EXPECT_TRUE(bNodo(sKeyGrafico(wa_, a[1].graph)));
    EXPECT_EQ(vEtiquetas(wa_), (std::vector<std::string>{"IB -> (A)", "TRIP"}));
}

// Deleting a window's graphs one by one from the tree ends as deleting its
// channels does: the window stays with one empty graph, ready for a paste.
TEST_F(Seleccion, DeletingTheLastGraphLeavesTheWindowWithAnEmptyGraph) {
    const std::vector<int> antes = vGraficos(wb_);
    ASSERT_EQ(antes.size(), 2u);
    for (int g : antes) {
        uiTreeSelect(P(), C(), sKeyGrafico(wb_, g));
        vTreeDatosDelete();
    }
    ASSERT_TRUE(uiPanelExists(wb_));
    const std::vector<int> g = vGraficos(wb_);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(std::count(antes.begin(), antes.end(), g[0]), 0);
    EXPECT_EQ(dNumCanalesGrafico(g[0]), 0);
    EXPECT_TRUE(bNodo(sKeyGrafico(wb_, g[0])));
    for (const UiPopupRecord& p : uiPopupLog()) EXPECT_NE(p.kind, "choice");
}

TEST_F(Seleccion, DeleteRemovesTheSelectedTracesAndKeepsTheClipboard) {
    const std::vector<Traza> a = vTrazas(wa_);
    vClic(sClave(wa_, a[2]));
    vMenu(kItemCopy);
    ASSERT_TRUE(uiIsMenuDimmed(dBarra(), kItemDelete));
    vClic(sClave(wa_, a[0]));
    vClic(sClave(wa_, a[1]), UI_MOD_CTRL);
    ASSERT_FALSE(uiIsMenuDimmed(dBarra(), kItemDelete));
    vMenu(kItemDelete);
    EXPECT_EQ(vEtiquetas(wa_), (std::vector<std::string>{"TRIP"}));
    EXPECT_FALSE(bNodo(sClave(wa_, a[0])));
    EXPECT_EQ(dFilasSeleccion(), 0);
    EXPECT_EQ(dFilasClipboard(), 1); // what was copied before stays
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemDelete));
    EXPECT_EQ(uiGetCtrlInt(wa_, kOsciloSalvado), 0);
    EXPECT_EQ(vEtiquetas(wb_).size(), 2u);
}

TEST_F(Seleccion, EditMenuFollowsTheSelectionAndTheClipboard) {
    const int barra = dBarra();
    vSetMenuSeleccion();
    for (int item : {kItemCopy, kItemCut, kItemPaste, kItemPhasors}) EXPECT_TRUE(uiIsMenuDimmed(barra, item));
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemSelectAll));
    const std::vector<Traza> a = vTrazas(wa_);
    vClic(sClave(wa_, a[2])); // digital only
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemCopy));
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemCut));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPaste));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPhasors));
    vClic(sClave(wa_, a[0]), UI_MOD_CTRL);
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemPhasors));
    vMenu(kItemCopy);
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemCopy));
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPhasors));
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemPaste));
}

TEST_F(Seleccion, SelectAllAddsTheRestAndNoChannelTwice) {
    const std::vector<Traza> a = vTrazas(wa_);
    vClic(sClave(wa_, a[1]));
    vActivar(wa_);
    vMenu(kItemSelectAll);
    EXPECT_EQ(vPlotsSeleccion(), (std::vector<int>{a[1].plot, a[0].plot, a[2].plot}));
    // The same channel of the same record shown by another window is not added again.
    const int wc = dAbrir(pathA_, 2, 1);
    const std::vector<Traza> c = vTrazas(wc);
    vAddCanalSeleccion(c[0].graph, c[0].plot, 0);
    EXPECT_EQ(dFilasSeleccion(), 3);
    EXPECT_EQ(uiGetPlotThickness(c[0].graph, kGrfGraph, c[0].plot), 1);
    // Select all without any window.
    vCerrarVentanas();
    uiClearPopupLog();
    vMenu(kItemSelectAll);
    EXPECT_EQ(uiLastMessage(), sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
}

TEST_F(Seleccion, APasteSkipsChannelsWhoseFileHasGoneOrChanged) {
    const std::vector<Traza> a = vTrazas(wa_);
    const std::vector<Traza> b = vTrazas(wb_);
    vClic(sClave(wa_, a[0]));
    vClic(sClave(wa_, a[1]), UI_MOD_CTRL);
    vClic(sClave(wb_, b[0]), UI_MOD_CTRL);
    vMenu(kItemCopy);
    // Record A loses its second channel; record B goes.
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {7, 8, 9}}};
    sEscribirRegistro(dir_, "regA", r);
    std::filesystem::remove(pathB_);
    const int w = dVentana();
    uiClearPopupLog();
    vMenu(kItemPaste);
    EXPECT_EQ(dMensajes("Error"), 2);
    EXPECT_EQ(uiLastMessage(), sTextoIdiomaActual(kLangMensajes, "ERROR_READING_FILE"));
    // Only the channel still there, read again from its changed file.
    EXPECT_EQ(vEtiquetas(w), std::vector<std::string>{"IA -> (A)"});
    const Traza t = vTrazas(w)[0];
    UiArray x, y;
    ASSERT_EQ(uiGetPlotData(t.graph, kGrfGraph, t.plot, x, y), 0);
    EXPECT_EQ(*y, (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 0);

    // Nothing readable: nothing added, the window unchanged.
    std::filesystem::remove(pathA_);
    const int vacia = dVentana();
    uiSetCtrlInt(vacia, kOsciloSalvado, 1);
    vMenu(kItemPaste);
    EXPECT_TRUE(vTrazas(vacia).empty());
    EXPECT_EQ(uiGetCtrlInt(vacia, kOsciloSalvado), 1);
}

} // namespace
