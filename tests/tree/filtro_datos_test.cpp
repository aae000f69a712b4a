// The data tree's filter bar: channels by name, digital channels that never
// change, the parents kept, and the tree given back when it is cleared.
#include "tree/entorno_arbol.h"

#include "tree/datos.h"
#include "tree/deshacer.h"

#include <string>
#include <vector>

namespace {

class FiltroDatos : public EntornoArbol {
protected:
    void SetUp() override {
        EntornoArbol::SetUp();
        vFiltrar("", false);
    }
    void TearDown() override {
        vFiltrar("", false);
        EntornoArbol::TearDown();
    }
    static void vFiltrar(const std::string& texto, bool soloCambian) {
        ASSERT_EQ(uiSimulateTreeFilter(P(), C(), texto, soloCambian), 0);
    }
    static bool bOculto(const std::string& k) { return uiTreeIsHidden(P(), C(), k); }
    // Texts of the channel nodes in sight, in tree order.
    static std::vector<std::string> vCanalesVisibles() {
        std::vector<std::string> v;
        for (const std::string& o : vHijos(""))
            for (const std::string& g : vHijos(o))
                for (const std::string& c : vHijos(g))
                    if (!bOculto(o) && !bOculto(g) && !bOculto(c)) v.push_back(uiTreeText(P(), C(), c));
        return v;
    }
    // Analogue "IA", "Ib", "Tensión", "VN" (one graph each); digital "TRIP"
    // (changes), "FIJO" (always 0), "ALARMA" (always 1) and "52a" (changes),
    // stacked in one graph.
    std::string sRegistro(const std::string& nombre) {
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", {1, -2, 3}},
                        {"Ib", "A", {4, 5, -6}},
                        {"Tensión", "V", {7, 8, 9}},
                        {"VN", "V", {0, 0, 0}}};
        r.digitales = {{"TRIP", {0, 1, 1}}, {"FIJO", {0, 0, 0}}, {"ALARMA", {1, 1, 1}}, {"52a", {1, 0, 1}}};
        return sEscribirRegistro(dir_, nombre, r);
    }
};

const std::vector<std::string> kTodos = {"IA -> (A)", "Ib -> (A)", "Tensión -> (V)", "VN -> (V)",
                                         "TRIP",      "FIJO",      "ALARMA",         "52a"};

TEST_F(FiltroDatos, TextAndCheckShowOnlyTheChannelsThatPass) {
    dAbrir(sRegistro("filtro"), 4, 4);
    ASSERT_EQ(vCanalesVisibles(), kTodos);
    const struct {
        const char* texto;
        bool soloCambian;
        std::vector<std::string> visibles;
    } casos[] = {
        {"i", false, {"IA -> (A)", "Ib -> (A)", "Tensión -> (V)", "TRIP", "FIJO"}},
        {"IB", false, {"Ib -> (A)"}},
        // Letter case aside, accents as typed.
        {"TENSIÓN", false, {"Tensión -> (V)"}},
        {"tension", false, {}},
        {"(v)", false, {"Tensión -> (V)", "VN -> (V)"}},
        {"zzz", false, {}},
        // The check hides digital channels that never change, never analogue ones.
        {"", true, {"IA -> (A)", "Ib -> (A)", "Tensión -> (V)", "VN -> (V)", "TRIP", "52a"}},
        {"a", true, {"IA -> (A)", "Ib -> (A)", "52a"}},
        {"a", false, {"IA -> (A)", "Ib -> (A)", "ALARMA", "52a"}},
        {"", false, kTodos},
    };
    for (const auto& c : casos) {
        vFiltrar(c.texto, c.soloCambian);
        EXPECT_EQ(vCanalesVisibles(), c.visibles) << "'" << c.texto << "' " << c.soloCambian;
    }
}

TEST_F(FiltroDatos, ParentsOfWhatIsShownStayAndTheRestGoesOutOfSight) {
    const int w1 = dAbrir(sRegistro("uno"), 4, 4);
    const int w2 = dAbrir(sRegistroB(), 1, 1);
    const std::vector<int> g1 = vGraficos(w1);
    ASSERT_EQ(g1.size(), 5u);
    vFiltrar("ib", false);
    EXPECT_FALSE(bOculto(sKeyOscilo(w1)));
    EXPECT_FALSE(bOculto(sKeyGrafico(w1, g1[1])));
    for (int i : {0, 2, 3, 4}) EXPECT_TRUE(bOculto(sKeyGrafico(w1, g1[size_t(i)]))) << i;
    // A window with nothing that passes goes out of sight as a whole.
    EXPECT_TRUE(bOculto(sKeyOscilo(w2)));
    vFiltrar("close", false);
    EXPECT_TRUE(bOculto(sKeyOscilo(w1)));
    EXPECT_FALSE(bOculto(sKeyOscilo(w2)));
    EXPECT_EQ(vCanalesVisibles(), std::vector<std::string>{"CLOSE"});
    vFiltrar("", false);
    for (const std::string& k : uiTreeKeys(P(), C())) EXPECT_FALSE(bOculto(k)) << k;
}

TEST_F(FiltroDatos, ClearingGivesBackTheExpansionAndTheSelection) {
    const int w = dAbrir(sRegistro("vuelta"), 4, 4);
    const std::vector<int> g = vGraficos(w);
    const std::string kg = sKeyGrafico(w, g[1]);
    const std::string ka = sClave(w, {g[0], tFilaCanal(g[0], 1).plot});
    // The user closed the graph of Ib, selected IA and made it the current node.
    uiSimulateTreeEvent(P(), C(), UI_EVENT_COLLAPSE, kg);
    ASSERT_EQ(uiGetCtrlInt(g[1], kGrfExpandido), 0);
    vClic(ka);
    ASSERT_EQ(vPlotsSeleccion(), std::vector<int>{tFilaCanal(g[0], 1).plot});

    // What is found is shown: its closed graph is opened, its readouts live.
    vFiltrar("Ib", false);
    EXPECT_TRUE(uiTreeIsExpanded(P(), C(), kg));
    EXPECT_EQ(uiGetCtrlInt(g[1], kGrfExpandido), 1);
    vFiltrar("", false);
    EXPECT_FALSE(uiTreeIsExpanded(P(), C(), kg));
    EXPECT_EQ(uiGetCtrlInt(g[1], kGrfExpandido), 0);
    EXPECT_TRUE(uiTreeIsExpanded(P(), C(), sKeyGrafico(w, g[0])));
    EXPECT_EQ(uiTreeSelected(P(), C()), ka);
    EXPECT_TRUE(uiTreeIsBold(P(), C(), ka));
    EXPECT_EQ(vPlotsSeleccion(), std::vector<int>{tFilaCanal(g[0], 1).plot});
}

TEST_F(FiltroDatos, ARecordOpenedWhileTheFilterHoldsIsFiltered) {
    vFiltrar("vn", true);
    const int w = dAbrir(sRegistro("despues"), 4, 4);
    EXPECT_EQ(vCanalesVisibles(), std::vector<std::string>{"VN -> (V)"});
    const std::vector<int> g = vGraficos(w);
    EXPECT_TRUE(bOculto(sKeyGrafico(w, g[4])));
    vFiltrar("", true);
    EXPECT_EQ(vCanalesVisibles(), (std::vector<std::string>{"IA -> (A)", "Ib -> (A)", "Tensión -> (V)",
                                                            "VN -> (V)", "TRIP", "52a"}));
    vFiltrar("", false);
    EXPECT_EQ(vCanalesVisibles(), kTodos);
}

TEST_F(FiltroDatos, ARenamedChannelIsFilteredAgain) {
    const int w = dAbrir(sRegistro("nombre"), 4, 4);
    const std::vector<int> g = vGraficos(w);
    vFiltrar("ib", false);
    ASSERT_EQ(vCanalesVisibles(), std::vector<std::string>{"Ib -> (A)"});
    vAccionNombreCanal(g[1], vCanalesGrafico(g[1])[0].plot, "Fase B");
    EXPECT_EQ(vCanalesVisibles(), std::vector<std::string>{});
    EXPECT_TRUE(bOculto(sKeyGrafico(w, g[1])));
    vDeshacer();
    EXPECT_EQ(vCanalesVisibles(), std::vector<std::string>{"Ib -> (A)"});
}

} // namespace
