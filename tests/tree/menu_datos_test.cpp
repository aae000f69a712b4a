// Clicks on the data tree's nodes: windows and graphs brought forward, the
// selection built, the right-click menu with its texts and enabled items, and
// a graph moved with two Shift-clicks.
#include "tree/entorno_arbol.h"

#include "config/language.h"
#include "tree/menu_datos.h"

#include <algorithm>

namespace {

class MenuDatos : public EntornoArbol {
protected:
    static std::string sTextoUi(const char* key) { return sTextoIdiomaActual(kLangUi, key); }
    static std::string sItem(int item) { return uiGetMenuName(dRightMenuBar, item); }
    static bool bDim(int item) { return uiIsMenuDimmed(dRightMenuBar, item); }
};

TEST_F(MenuDatos, RightClickMenuTextsAndItemsByNodeKind) {
    const int w = dAbrir(sRegistroA(), 2, 1);
    const std::vector<Traza> t = vTrazas(w);
    ASSERT_EQ(t.size(), 3u);
    const int ga = t[0].graph;
    const struct {
        std::string key;
        const char *select, *info, *name, *del, *view; // view: "" when not a channel
        bool nameOn, deleteOn, channelOn, scaleOn;
    } casos[] = {
        {sKeyOscilo(w), "RMENU_SELECT_OSCILO", "RMENU_INFO_OSCILO", "RMENU_NAME_OSCILO", "RMENU_DELETE", "",
         true, false, false, false},
        {sKeyGrafico(w, ga), "RMENU_SELECT_GRAFICO", "RMENU_INFO_GRAFICO", "RMENU_NAME_GRAFICO",
         "RMENU_DELETE_GRAFICO", "", true, true, false, false},
        {sClave(w, t[0]), "RMENU_SELECT", "RMENU_INFO", "RMENU_NAME", "RMENU_DELETE", "RMENU_NOVIEW", true,
         true, true, true},
        {sClave(w, t[2]), "RMENU_SELECT", "RMENU_INFO", "RMENU_NAME", "RMENU_DELETE", "RMENU_NOVIEW", true,
         true, true, false},
    };
    for (const auto& c : casos) {
        uiClearPopupLog();
        uiScriptPush("0");
        uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, c.key, 2);
        EXPECT_EQ(dMenus(), 1) << c.key;
        EXPECT_EQ(sItem(kNodoSeleccionar), sTextoUi(c.select)) << c.key;
        EXPECT_EQ(sItem(kNodoInfo), sTextoUi(c.info)) << c.key;
        EXPECT_EQ(sItem(kNodoNombre), sTextoUi(c.name)) << c.key;
        EXPECT_EQ(sItem(kNodoBorrar), sTextoUi(c.del)) << c.key;
        if (*c.view) {
            EXPECT_EQ(sItem(kNodoVer), sTextoUi(c.view)) << c.key;
        }
        EXPECT_EQ(bDim(kNodoNombre), !c.nameOn) << c.key;
        EXPECT_EQ(bDim(kNodoBorrar), !c.deleteOn) << c.key;
        // Every node renames and tells about itself.
        EXPECT_FALSE(bDim(kNodoInfo)) << c.key;
        for (int item : {kNodoVer, kNodoColor}) EXPECT_EQ(bDim(item), !c.channelOn) << c.key << item;
        EXPECT_EQ(bDim(kNodoEscala), !c.scaleOn) << c.key;
        // Nothing selected, nothing copied.
        for (int item : {kNodoCopiar, kNodoCortar, kNodoPegar}) EXPECT_TRUE(bDim(item)) << c.key << item;
    }

    // A hidden trace offers to be shown; a selection and a clipboard undim
    // their items.
    uiSetPlotVisible(t[0].graph, kGrfGraph, t[0].plot, false);
    vAddCanalSeleccion(t[1].graph, t[1].plot, 0);
    uiScriptPush("0");
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sClave(w, t[0]), 2);
    EXPECT_EQ(sItem(kNodoVer), sTextoUi("RMENU_VIEW"));
    EXPECT_FALSE(bDim(kNodoCopiar));
    EXPECT_FALSE(bDim(kNodoCortar));
    EXPECT_TRUE(bDim(kNodoPegar));
    vCopySeleccion();
    uiScriptPush("0");
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sClave(w, t[0]), 2);
    EXPECT_TRUE(bDim(kNodoCopiar));
    EXPECT_FALSE(bDim(kNodoPegar));

    // A value node opens no menu.
    uiClearPopupLog();
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sClave(w, t[0]) + "Y1", 2);
    EXPECT_EQ(dMenus(), 0);
}

TEST_F(MenuDatos, AChosenItemActsOnTheClickedNode) {
    const int w = dAbrir(sRegistroA(), 2, 1);
    const std::vector<Traza> t = vTrazas(w);
    vAddCanalSeleccion(t[0].graph, t[0].plot, 0);
    // Select: the clicked channel alone.
    uiScriptPush(std::to_string(kNodoSeleccionar));
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sClave(w, t[2]), 2);
    EXPECT_EQ(vPlotsSeleccion(), std::vector<int>{t[2].plot});
    // Select on the window: all its traces.
    uiScriptPush(std::to_string(kNodoSeleccionar));
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sKeyOscilo(w), 2);
    EXPECT_EQ(dFilasSeleccion(), 3);
    // Delete a channel: its trace, row and node go; the window is changed.
    uiSetCtrlInt(w, kOsciloSalvado, 1);
    uiScriptPush(std::to_string(kNodoBorrar));
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sClave(w, t[1]), 2);
    EXPECT_FALSE(bNodo(sClave(w, t[1])));
    // Its graph, left without traces, leaves the window (kept aside for Undo).
    const std::vector<int> quedan = vGraficos(w);
    EXPECT_EQ(std::count(quedan.begin(), quedan.end(), t[1].graph), 0);
    EXPECT_EQ(vEtiquetas(w), (std::vector<std::string>{"IA -> (A)", "TRIP"}));
    EXPECT_EQ(dFilasSeleccion(), 2);
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 0);
    // Delete a graph.
    uiScriptPush(std::to_string(kNodoBorrar));
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sKeyGrafico(w, t[2].graph), 2);
    EXPECT_FALSE(bNodo(sKeyGrafico(w, t[2].graph)));
    EXPECT_EQ(vEtiquetas(w), std::vector<std::string>{"IA -> (A)"});
    // Deleting is refused on a window node (the item is dimmed).
    uiScriptPush(std::to_string(kNodoBorrar));
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sKeyOscilo(w), 2);
    EXPECT_EQ(dGetNumOscilos(), 1);
}

TEST_F(MenuDatos, NodeClicksBringWindowsAndGraphsForward) {
    const int w1 = dAbrir(sRegistroA(), 2, 0);
    const int w2 = dAbrir(sRegistroB(), 1, 0);
    ASSERT_EQ(dGetPnlOscilosActivo(), w2);
    vClic(sKeyOscilo(w1));
    EXPECT_EQ(dGetPnlOscilosActivo(), w1);
    EXPECT_EQ(dGetPnlOscilos(), w1);
    const std::vector<int> g1 = vGraficos(w1);
    vClic(sKeyGrafico(w1, g1[1]));
    EXPECT_EQ(dGetGraficoActivo(), g1[1]);
    const Traza b = vTrazas(w2)[0];
    vClic(sClave(w2, b));
    EXPECT_EQ(dGetPnlOscilosActivo(), w2);
    EXPECT_EQ(dGetGraficoActivo(), b.graph);
    // A value node changes nothing.
    const int filas = dFilasSeleccion();
    vClic(sKeyCanal(w1, g1[0], vTrazas(w1)[0].plot) + "Y2");
    EXPECT_EQ(dGetPnlOscilosActivo(), w2);
    EXPECT_EQ(dFilasSeleccion(), filas);
}

TEST_F(MenuDatos, ChannelClicksBuildTheSelection) {
    const int w = dAbrir(sRegistroA(), 2, 1);
    const std::vector<Traza> t = vTrazas(w);
    vClic(sClave(w, t[0]));
    vClic(sClave(w, t[1]));
    EXPECT_EQ(vPlotsSeleccion(), std::vector<int>{t[1].plot}); // a plain click starts again
    EXPECT_EQ(uiGetPlotThickness(t[0].graph, kGrfGraph, t[0].plot), 1);
    EXPECT_FALSE(uiTreeIsBold(P(), C(), sClave(w, t[0])));
    vClic(sClave(w, t[2]), UI_MOD_CTRL);
    EXPECT_EQ(vPlotsSeleccion(), (std::vector<int>{t[1].plot, t[2].plot}));
    EXPECT_EQ(uiGetPlotThickness(t[2].graph, kGrfGraph, t[2].plot), 2);
    EXPECT_TRUE(uiTreeIsBold(P(), C(), sClave(w, t[2])));
    vClic(sClave(w, t[1]), UI_MOD_CTRL); // Ctrl on a selected channel takes it out
    EXPECT_EQ(vPlotsSeleccion(), std::vector<int>{t[2].plot});
    EXPECT_EQ(uiGetPlotThickness(t[1].graph, kGrfGraph, t[1].plot), 1);
    // The Edit menu and the phasors follow: a digital channel alone has no phasors.
    EXPECT_FALSE(uiIsMenuDimmed(dBarra(), kItemCopy));
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemPhasors));
}

TEST_F(MenuDatos, ExpandedChannelsFollowTheCursors) {
    const int w = dAbrir(sRegistroA(), 1, 0);
    const Traza t = vTrazas(w)[0];
    const std::string k = sClave(w, t);
    EXPECT_EQ(uiTreeText(P(), C(), k + "MAXMIN"), "MAX: 3.000, min: -2.000");
    uiSimulateTreeEvent(P(), C(), UI_EVENT_EXPAND, k);
    vSetGrafico(t.graph);
    vMostrarCursor(kCursor1, 0, 1000.0, 0); // the second sample: -2
    EXPECT_EQ(uiTreeText(P(), C(), k + "Y1").rfind("-2.000", 0), 0u) << uiTreeText(P(), C(), k + "Y1");
    vMostrarCursor(kCursor2, 0, 2000.0, 0);
    EXPECT_EQ(uiTreeText(P(), C(), k + "Y2").rfind("3.000", 0), 0u) << uiTreeText(P(), C(), k + "Y2");
    // Collapsed, the node keeps what it showed.
    uiSimulateTreeEvent(P(), C(), UI_EVENT_COLLAPSE, k);
    const std::string antes = uiTreeText(P(), C(), k + "Y1");
    vMostrarCursor(kCursor1, 0, 3000.0, 0);
    EXPECT_EQ(uiTreeText(P(), C(), k + "Y1"), antes);
}

class MoverGrafico : public EntornoArbol {
protected:
    void SetUp() override {
        EntornoArbol::SetUp();
        RegistroPrueba r;
        r.analogicos = {{"A", "A", {1, 2}}, {"B", "A", {1, 2}}, {"C", "A", {1, 2}}};
        path_ = sEscribirRegistro(dir_, "mover", r);
        w_ = dAbrir(path_, 3, 0);
        g_ = vGraficos(w_);
        ASSERT_EQ(g_.size(), 3u);
    }
    std::string K(int i) const { return sKeyGrafico(w_, g_[i]); }
    std::string path_;
    int w_ = -1;
    std::vector<int> g_;
};

TEST_F(MoverGrafico, TwoShiftClicksMoveTheFirstGraphAfterTheSecond) {
    vClic(K(0), UI_MOD_SHIFT);
    EXPECT_EQ(uiGetCtrlPointer(P(), C()), UI_POINTER_CUSTOM);
    vClic(K(2), UI_MOD_SHIFT);
    EXPECT_EQ(vGraficos(w_), (std::vector<int>{g_[1], g_[2], g_[0]}));
    EXPECT_EQ(vHijos(sKeyOscilo(w_)), (std::vector<std::string>{K(1), K(2), K(0)}));
    EXPECT_EQ(uiGetCtrlPointer(P(), C()), UI_POINTER_DEFAULT);
    // The pick is gone: one more Shift-click only picks.
    vClic(K(1), UI_MOD_SHIFT);
    EXPECT_EQ(vGraficos(w_), (std::vector<int>{g_[1], g_[2], g_[0]}));
}

TEST_F(MoverGrafico, ClicksThatDropThePick) {
    const int otra = dAbrir(path_, 3, 0);
    const std::string otroGrafico = sKeyGrafico(otra, vGraficos(otra)[0]);
    const std::string canal = sKeyCanal(w_, g_[1], vCanalesGrafico(g_[1])[0].plot);
    const struct {
        const char* caso;
        std::vector<std::pair<std::string, int>> clics;
    } casos[] = {
        {"same graph twice", {{K(0), UI_MOD_SHIFT}, {K(0), UI_MOD_SHIFT}, {K(2), UI_MOD_SHIFT}}},
        {"graph of another window",
         {{K(0), UI_MOD_SHIFT}, {otroGrafico, UI_MOD_SHIFT}, {K(2), UI_MOD_SHIFT}}},
        {"plain click between", {{K(0), UI_MOD_SHIFT}, {K(1), 0}, {K(2), UI_MOD_SHIFT}}},
    };
    for (const auto& c : casos) {
        for (const auto& [key, mods] : c.clics) vClic(key, mods);
        // The last Shift-click only picked: nothing moved.
        EXPECT_EQ(vGraficos(w_), g_) << c.caso;
        vClic(K(1)); // drops the pick before the next case
    }
    // A Shift-click on a channel keeps the pick.
    vClic(K(0), UI_MOD_SHIFT);
    vClic(canal, UI_MOD_SHIFT);
    vClic(K(1), UI_MOD_SHIFT);
    EXPECT_EQ(vGraficos(w_), (std::vector<int>{g_[1], g_[0], g_[2]}));
}

} // namespace
