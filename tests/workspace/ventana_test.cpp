// One window: its graphs and their layout, the choice of a graph with room,
// the unsaved-changes check, the superposition rebuild, the primary and
// secondary switch and the information dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/language.h"
#include "graph/cursores.h"
#include "graph/zoom.h"
#include "tree/datos.h"
#include "tree/seleccion.h"
#include "ui/ui_testing.h"
#include "workspace/entorno_oscilos.h"
#include "workspace/ventana.h"

namespace {

// Uses the configured language, the one in which the program writes its titles, so the comparisons
// hold for whichever language is set.
std::string sTexto(const char* file, const char* key) {
    std::string t;
    vGetLanguageString(file, key, configAct.dIdioma, t);
    return t;
}

// Returns a copy of a trace's values as drawn, so a later change to the plot does not alter a list
// already taken. A failed reading or missing data gives an empty list, and the callers' size or
// equality checks then fail.
std::vector<double> vValores(int graph, int plot) {
    UiArray x, y;
    if (uiGetPlotData(graph, kGrfGraph, plot, x, y) != 0 || !y) return {};
    return *y;
}

} // namespace

class Ventana : public EntornoOscilos {};

// A graph's number is its position at the moment it is created, and later removals do not renumber
// it. After the second of three graphs is erased, the next one created is again third and takes
// the title "3" that g3 still has.
TEST_F(Ventana, GraphsAreNamedByTheirPositionAtCreation) {
    const int w = dVentana();
    const std::string base = sTexto(kLangUi, "GRAFICO");
    // A new window already holds one graph, so the two added below are the second and third.
    const int g1 = vGraficos(w)[0];
    const int g2 = dAddGrafico(0);
    const int g3 = dAddGrafico(0);
    EXPECT_EQ(uiGetPanelTitle(g1), base + " 1");
    EXPECT_EQ(uiGetPanelTitle(g2), base + " 2");
    EXPECT_EQ(uiGetPanelTitle(g3), base + " 3");
    EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyGrafico(w, g3)), base + " 3");
    // The new graph is the active one, alone in carrying the flag.
    EXPECT_EQ(dGetGraficoActivo(), g3);
    EXPECT_EQ(dGetGraficoActivoOscilo(), g3);

    vEraseGrafico(g2);
    const int g4 = dAddGrafico(0);
    EXPECT_EQ(vGraficos(w), (std::vector<int>{g1, g3, g4}));
    EXPECT_EQ(uiGetPanelTitle(g4), base + " 3");
    EXPECT_FALSE(bNodo(sKeyGrafico(w, g2)));
    EXPECT_FALSE(uiPanelExists(g2));
}

// Up to seven graphs share the window's height less 20; beyond seven each has a fixed height, 120
// superposed or 55 plain, and the window scrolls.
TEST_F(Ventana, GraphsAreStackedByTheirCountAndTheSpacerFollowsTheLast) {
    struct Caso {
        // The expected top of the second graph is -1 where there is just one, and is then not
        // checked.
        int superpuesto, graficos, alto, top2;
        int spacer; // below the last graph, so the window scrolls to it and no further
    };
    // Worked from the table: three graphs in 320 are (320 - 20) / 3 = 100 high, with tops at 5,
    // 105 and 205 and the spacer at 305. Ten plain ones end at 9 * 55 + 5 + 55 = 555 and ten
    // superposed ones at 1205; the spacer then lies 16 lower, at 571 and 1221.
    const std::vector<Caso> casos = {
        {0, 1, 320, -1, 305},
        {0, 3, 320, 105, 305},
        {0, 10, 320, 60, 571},
        {1, 10, 320, 125, 1221},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.graficos) + (c.superpuesto ? " superposed" : " plain"));
        vCerrarVentanas();
        const int w = dVentana(c.superpuesto);
        uiSetPanelSize(w, c.alto, 600);
        // The spacer is moved away first, so that its final place must come from the layout.
        uiSetCtrlPos(w, kOsciloSpacer, 0, 0);
        for (int i = 1; i < c.graficos; ++i) dAddGrafico(c.superpuesto);
        vSetPnlOscilos(w);
        vRepositionAllGraficos();
        const std::vector<int> g = vGraficos(w);
        ASSERT_EQ(static_cast<int>(g.size()), c.graficos);
        const int h = c.graficos <= 7 ? (c.alto - 20) / c.graficos : (c.superpuesto ? 120 : 55);
        for (int i = 0; i < c.graficos; ++i) {
            // The position is kept twice, in the window's table of graphs and in the panel itself,
            // and both must agree. Table rows count from 1, the list g from 0.
            EXPECT_EQ(tFilaGrafico(w, i + 1).top, i * h + 5);
            EXPECT_EQ(tRect(g[i]).top, i * h + 5);
            EXPECT_EQ(tRect(g[i]).height, h);
        }
        if (c.graficos > 1) {
            EXPECT_EQ(tRect(g[1]).top, c.top2);
        }
        EXPECT_EQ(uiGetCtrlRect(w, kOsciloSpacer).top, c.spacer);
        // The graph active before the layout stays active.
        EXPECT_EQ(dGetGraficoActivo(), g.back());
    }
}

// Opens the same record twice, once plainly and once inside a LoteGraficos, and compares the two
// windows by layout, active graph and background colours.
TEST_F(Ventana, ABatchOfChannelsEndsLaidOutAsChannelByChannelAndOnlyItsActiveGraphShowsActive) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2, 3}}, {"VA", "kV", {4, 5, 6}}};
    for (int i = 1; i <= 40; ++i) r.digitales.push_back({"D" + std::to_string(i), {0, 1, i % 2}});
    const std::string path = sEscribirRegistro(dir_, "LOTE", r);
    // What is compared between the windows. It holds positions and indexes but no panel handles,
    // which differ from one window to the other.
    struct Vista {
        std::vector<int> tops, altos, filas;
        int activo = -1, spacer = -1;
        std::vector<int> fondos;
    };
    auto vista = [this](int w) {
        Vista v;
        const std::vector<int> g = vGraficos(w);
        for (size_t i = 0; i < g.size(); ++i) {
            v.tops.push_back(tRect(g[i]).top);
            v.altos.push_back(tRect(g[i]).height);
            v.filas.push_back(tFilaGrafico(w, int(i) + 1).top);
            v.fondos.push_back(uiGetPlotAreaColor(g[i], kGrfGraph));
        }
        // The active graph is kept as an index into g. If it were not in the list, the index would
        // equal the list's size and no graph would be expected to have the active colour.
        v.activo = int(std::find(g.begin(), g.end(), dGetGraficoActivo()) - g.begin());
        v.spacer = uiGetCtrlRect(w, kOsciloSpacer).top;
        return v;
    };
    // The panel is sized before the record is opened, here and in the batch below, so both layouts
    // start from the same height.
    uiSetPanelSize(dVentana(), 320, 600);
    vAbrir(path, 2, 40);
    const Vista uno = vista(dGetPnlOscilos());

    vCerrarVentanas();
    const int w = dVentana();
    uiSetPanelSize(w, 320, 600);
    {
        // The batch lasts as long as this object. The final layout is looked at after the closing
        // brace, once the object has been destroyed.
        const LoteGraficos lote;
        vAbrir(path, 2, 40);
        // Meanwhile each new graph lies below the one before it, drawn over none.
        const std::vector<int> g = vGraficos(w);
        for (size_t i = 1; i < g.size(); ++i)
            EXPECT_GE(tRect(g[i]).top, tRect(g[i - 1]).top + tRect(g[i - 1]).height);
    }
    const Vista lote = vista(w);

    // 2 analogue graphs and 3 digital ones (16 + 16 + 8 channels).
    ASSERT_EQ(uno.tops.size(), 5u);
    EXPECT_EQ(lote.tops, uno.tops);
    EXPECT_EQ(lote.altos, uno.altos);
    EXPECT_EQ(lote.filas, uno.filas);
    EXPECT_EQ(lote.spacer, uno.spacer);
    EXPECT_EQ(lote.activo, uno.activo);
    // Both windows are checked, so that being equally wrong does not pass: the active graph alone
    // must have the active background.
    for (const Vista* v : {&uno, &lote})
        for (size_t i = 0; i < v->fondos.size(); ++i)
            EXPECT_EQ(v->fondos[i], int(i) == v->activo ? kColorFondoActivo : kColorFondoInactivo)
                << "graph " << i;
    EXPECT_EQ(dGraficoActivoVentana(w), vGraficos(w)[size_t(lote.activo)]);
}

// With ten plain graphs the contents are higher than the window, and a click on a graph's tree
// node has to scroll the graph into view and make it active.
TEST_F(Ventana, AWindowOfManyGraphsScrollsAndATreeClickBringsAGraphIntoView) {
    const int w = dVentana();
    uiSetPanelSize(w, 320, 600);
    for (int i = 1; i < 10; ++i) dAddGrafico(0);
    vSetPnlOscilos(w);
    vRepositionAllGraficos();
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 10u);
    EXPECT_EQ(uiPanelScrollTop(w), 0);
    // Every graph is reachable: a click on the last one's node scrolls it in.
    ASSERT_EQ(uiSimulateTreeEvent(dPanelTreeDatos(), dControlTreeDatos(), UI_EVENT_LEFT_CLICK,
                                  sKeyGrafico(w, g.back())),
              0);
    const int arriba = uiPanelScrollTop(w);
    // The two limits say that the whole graph is visible. The last one runs from 500 to 555 in a
    // window 320 high, so the scroll must lie between 235 and 500.
    EXPECT_GE(arriba, tRect(g.back()).top + tRect(g.back()).height - 320);
    EXPECT_LE(arriba, tRect(g.back()).top);
    EXPECT_EQ(dGetGraficoActivo(), g.back());
    EXPECT_EQ(dGetPnlOscilos(), w);
    // And back to the first.
    uiSimulateTreeEvent(dPanelTreeDatos(), dControlTreeDatos(), UI_EVENT_LEFT_CLICK,
                        sKeyGrafico(w, g.front()));
    EXPECT_LE(uiPanelScrollTop(w), tRect(g.front()).top);
    EXPECT_EQ(dGetGraficoActivo(), g.front());
}

TEST_F(Ventana, RemovingTheOnlyGraphClosesTheWindowWithoutAQuestion) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana();
    vAbrir(path, 1, 0);
    uiSetCtrlInt(w, kOsciloSalvado, 0);
    // Makes sure that a question about unsaved changes would have been due; otherwise its absence
    // below would prove nothing.
    ASSERT_EQ(dOsciloSalvar(), 1);
    vEraseGrafico(vGraficos(w)[0]);
    EXPECT_FALSE(uiPanelExists(w));
    EXPECT_EQ(dGetNumOscilos(), 0);
    for (const UiPopupRecord& p : uiPopupLog()) EXPECT_NE(p.kind, "choice");
}

// A window cannot be moved above 20 or left of 5, and each direction is corrected on its own: (3,
// -40) becomes (20, 5), while (100, 4) keeps its top and becomes (100, 5).
TEST_F(Ventana, AMovedWindowStaysBelowAndRightOfTheAreaEdges) {
    struct Caso {
        int top, left, topFinal, leftFinal;
    };
    const int w = dVentana();
    for (const Caso& c :
         std::vector<Caso>{{3, -40, 20, 5}, {100, 4, 100, 5}, {19, 300, 20, 300}, {150, 60, 150, 60}}) {
        uiSetPanelPos(w, c.top, c.left);
        uiSimulateEvent(w, 0, UI_EVENT_PANEL_MOVE);
        EXPECT_EQ(tRect(w).top, c.topFinal) << c.top << "," << c.left;
        EXPECT_EQ(tRect(w).left, c.leftFinal) << c.top << "," << c.left;
        // The bar follows the window.
        EXPECT_EQ(tRect(uiGetCtrlInt(w, kOsciloMaxMin)).top, c.topFinal - 16);
    }
}

// A graph has room if it holds the right kind of channel, or none yet, and fewer channels than the
// limit. The search by units also asks for the right class, 0 for currents and 1 for voltages.
TEST_F(Ventana, AGraphWithRoomIsChosenByKindClassAndLimit) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana(1);
    vAbrir(path, 6, 2);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 3u); // currents, voltages, digital signals
    vSetPnlOscilos(w);
    struct Caso {
        int maxAnalogicos, maxDigitales;
        // In this window g[0] has three currents, g[1] three voltages and g[2] two digital
        // signals. A limit of 3 therefore fills both analogue graphs, and a limit of 2 fills the
        // digital one.
        int tipo0, tipo1, unidades00, unidades01, unidades1; // indexes into g, -1 none
    };
    for (const Caso& c : std::vector<Caso>{{8, 16, 0, 2, 0, 1, 2},
                                           {3, 16, -1, 2, -1, -1, 2},
                                           {3, 2, -1, -1, -1, -1, -1},
                                           // A limit below 1 counts as 1.
                                           {0, 0, -1, -1, -1, -1, -1}}) {
        configAct.dMaxAnalogicos = c.maxAnalogicos;
        configAct.dMaxDigitales = c.maxDigitales;
        // Turns an index from the table into the panel handle that the functions return, and
        // leaves -1 for none.
        auto indice = [&](int h) { return h < 0 ? -1 : g[h]; };
        EXPECT_EQ(dGetPnlGraficoTipo(0), indice(c.tipo0)) << c.maxAnalogicos;
        EXPECT_EQ(dGetPnlGraficoTipo(1), indice(c.tipo1)) << c.maxDigitales;
        EXPECT_EQ(dGetPnlGraficoUnidades(0, 0), indice(c.unidades00)) << c.maxAnalogicos;
        EXPECT_EQ(dGetPnlGraficoUnidades(0, 1), indice(c.unidades01)) << c.maxAnalogicos;
        EXPECT_EQ(dGetPnlGraficoUnidades(1, -1), indice(c.unidades1)) << c.maxDigitales;
    }
    // An empty graph takes any kind.
    configAct.dMaxAnalogicos = 3;
    configAct.dMaxDigitales = 2;
    // The limits set above leave the other graphs full, so the empty one is the sole candidate in
    // the three searches.
    const int vacio = dAddGrafico(1);
    vSetPnlOscilos(w);
    EXPECT_EQ(dGetPnlGraficoTipo(0), vacio);
    EXPECT_EQ(dGetPnlGraficoTipo(1), vacio);
    EXPECT_EQ(dGetPnlGraficoUnidades(0, 1), vacio);
}

// Follows one window through removals, additions and moves of graphs, checking after them that the
// search for room and the active flag still agree with the table of graphs.
TEST_F(Ventana, AGraphGivenRoomAgainIsChosenAndOnlyTheActiveGraphIsFlagged) {
    RegistroPrueba r;
    for (int i = 1; i <= 48; ++i) r.digitales.push_back({"D" + std::to_string(i), {0, 1, i % 2}});
    const std::string path = sEscribirRegistro(dir_, "LLENOS", r);
    // 48 digital signals at 16 to a graph fill exactly three, so at first no graph has room.
    configAct.dMaxDigitales = 16;
    const int w = dVentana();
    vAbrir(path, 0, 48);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 3u);
    vSetPnlOscilos(w);
    // Gathers all the flagged graphs and not just the first, so that a flag left behind on an
    // earlier graph shows up as an extra entry.
    auto marcados = [w] {
        std::vector<int> m;
        for (int fila = 1; fila <= dNumGraficosVentana(w); ++fila)
            if (tFilaGrafico(w, fila).activo != 0) m.push_back(tFilaGrafico(w, fila).panel);
        return m;
    };
    EXPECT_EQ(dGetPnlGraficoTipo(1), -1);

    // A channel taken out of the first graph makes room there: the next
    // channel goes back into it rather than into a new graph.
    vEraseCanal(w, g[0], tFilaCanal(g[0], 1).plot);
    EXPECT_EQ(dGetPnlGraficoTipo(1), g[0]);
    // The last graph is made active first, so the channel's return to the first one comes from the
    // room there and not from that graph being active.
    vSetGrafico(g[2]);
    ASSERT_GT(dAddCanal(path, 1, 1, -1, -1, 1.0, 1), 0);
    EXPECT_EQ(vGraficos(w), g);
    EXPECT_EQ(dNumCanalesGrafico(g[0]), 16);
    EXPECT_EQ(dGetPnlGraficoTipo(1), -1);

    // A new graph is flagged alone, whatever was flagged before it.
    const int nuevo = dAddGrafico(0);
    EXPECT_EQ(marcados(), std::vector<int>{nuevo});
    EXPECT_EQ(dGraficoActivoVentana(w), nuevo);
    EXPECT_EQ(dGetPnlGraficoTipo(1), nuevo);
    vSetGrafico(g[1]);
    EXPECT_EQ(marcados(), std::vector<int>{g[1]});
    EXPECT_EQ(dGraficoActivoVentana(w), g[1]);

    // Moved ahead of the full graphs, the empty graph is still the one chosen.
    vMoverGraficoVentana(w, nuevo, g[0]);
    // The moved graph is placed right after the one given as the last argument, and the others
    // keep their order.
    ASSERT_EQ(vGraficos(w), (std::vector<int>{g[0], nuevo, g[1], g[2]}));
    EXPECT_EQ(dGetPnlGraficoTipo(1), nuevo);
    EXPECT_EQ(dGetPnlGraficoTipo(0), nuevo);
    // The flag was on g[1] before the move and is now on the moved graph alone.
    EXPECT_EQ(marcados(), std::vector<int>{nuevo});
    vSetGrafico(g[2]);
    EXPECT_EQ(marcados(), std::vector<int>{g[2]});

    vEraseGrafico(nuevo);
    EXPECT_EQ(dGetPnlGraficoTipo(1), -1);
    vSetGrafico(g[0]);
    EXPECT_EQ(marcados(), std::vector<int>{g[0]});
    EXPECT_EQ(dGraficoActivoVentana(w), g[0]);
}

// The state control decides at 0, unsaved, and at 1, saved. At -1 nothing is settled and the
// window's channels are compared with those of its record.
TEST_F(Ventana, UnsavedChangesComeFromTheStateOrFromComparingWithTheRecord) {
    const std::string path = sRegistroCompleto("REG");
    const std::string otro = sRegistroCompleto("OTRO");
    const int w = dVentana();
    vAbrir(path, 6, 2);
    EXPECT_EQ(dOsciloContieneCanal(path, 6, 0), 1);
    EXPECT_EQ(dOsciloContieneCanal(path, 2, 1), 1);
    EXPECT_EQ(dOsciloContieneCanal(path, 7, 0), 0);
    // The same number and kind is asked of two records; just the open one may answer 1, so the
    // path counts in the match.
    EXPECT_EQ(dOsciloContieneCanal(path, 2, 0) + dOsciloContieneCanal(otro, 2, 0), 1);

    struct Caso {
        int estado;
        int esperado;
    };
    // The window shows its whole record untouched, so the comparison behind state -1 finds no
    // difference. The value 5 is none of the three states and gives 0 here too.
    for (const Caso& c : std::vector<Caso>{{-1, 0}, {1, 0}, {0, 1}, {5, 0}}) {
        uiSetCtrlInt(w, kOsciloSalvado, c.estado);
        EXPECT_EQ(dOsciloSalvar(), c.esperado) << "state " << c.estado;
    }
    // A channel of another record makes the window differ from its record.
    uiSetCtrlInt(w, kOsciloSalvado, -1);
    dAddCanal(otro, 1, 0, -1, -1, 1.0, 1);
    EXPECT_EQ(dOsciloSalvar(), 1);

    // A window missing one channel of its record differs from it too.
    vCerrarVentanas();
    dVentana();
    // The record has two digital signals and one is opened.
    vAbrir(path, 6, 1);
    EXPECT_EQ(dOsciloSalvar(), 1);
    // An empty window has nothing to save.
    vCerrarVentanas();
    dVentana();
    EXPECT_EQ(dOsciloSalvar(), 0);
}

// Changing the superposition does not rearrange the window but replaces it by a new one. The test
// lists what must pass to the new window: name, state, channels in order and their settings.
TEST_F(Ventana, SuperpositionRebuildsTheWindowWithItsChannelsAndState) {
    const std::string path = sRegistroCompleto("REG");
    configAct.dMaxAnalogicos = 3;
    configAct.dMaxDigitales = 5;
    const int viejo = dVentana(1);
    // Two analogue graphs of three channels, one digital graph of two.
    vAbrir(path, 6, 2);
    vSetPnlOscilos(viejo);
    vChangeNamePnlOscilo("MI FALTA");
    // A second window shows what happens to the order: the rebuilt window is added at the end, so
    // it moves from row 1 to row 2, behind this one.
    const int otra = dAddPnlOscilos(0, "OTRA");
    // The rebuild acts on the current window, so the old one is chosen again after the other has
    // been added.
    vSetPnlOscilos(viejo);
    // A colour, line style and factor given by the user survive.
    const int g0 = vGraficos(viejo)[0];
    FilaCanal dada = tFilaCanal(g0, 2);
    dada.color = 0xABCDEF;
    dada.estilo = 4;
    dada.factor = 2.0;
    // tFilaCanal was copied into dada, so the changes count for the graph once the row is written
    // back.
    vEscribirFilaCanal(g0, 2, dada);
    uiSetCtrlInt(viejo, kOsciloSalvado, 0);

    struct Fila {
        std::string path;
        int numero, tipo, color, estilo;
        double factor;
    };
    // Lists the channels graph by graph, in order. The kind is read from the graph, which holds a
    // single kind, and not from the channel row.
    auto filas = [](int w) {
        std::vector<Fila> v;
        for (int g : vGraficosVentana(w))
            for (const FilaCanal& c : vCanalesGrafico(g))
                v.push_back({c.path, c.numero, uiGetCtrlInt(g, kGrfTipo), c.color, c.estilo, c.factor});
        return v;
    };
    const std::vector<Fila> antes = filas(viejo);
    ASSERT_EQ(antes.size(), 8u);
    ASSERT_EQ(vGraficos(viejo).size(), 3u);

    // Cleared so that the progress window looked for at the end is the one of this rebuild and not
    // of the opening above.
    uiClearPopupLog();
    uiSetCtrlInt(viejo, kOsciloSuperpuesto, 0);
    vSuperponerOscilo(0);

    EXPECT_FALSE(uiPanelExists(viejo));
    EXPECT_FALSE(bNodo(sKeyOscilo(viejo)));
    ASSERT_EQ(dGetNumOscilos(), 2);
    EXPECT_EQ(dGetPnlOscilosFila(1), otra);
    const int nuevo = dGetPnlOscilosFila(2);
    EXPECT_EQ(sNombreFila(2), "MI FALTA");
    EXPECT_EQ(uiGetPanelTitle(nuevo), "MI FALTA");
    EXPECT_EQ(vItemsVentana(), (std::vector<std::string>{"OTRA", "MI FALTA"}));
    EXPECT_TRUE(bNodo(sKeyOscilo(nuevo)));
    EXPECT_TRUE(uiIsPanelVisible(nuevo));
    EXPECT_EQ(uiGetCtrlInt(nuevo, kOsciloSuperpuesto), 0);
    EXPECT_EQ(uiGetCtrlInt(nuevo, kOsciloSalvado), 0);
    EXPECT_EQ(dOsciloSalvar(), 1);

    // Not superposed: one graph per analogue channel, the digital ones together.
    EXPECT_EQ(vGraficos(nuevo).size(), 7u);
    const std::vector<Fila> despues = filas(nuevo);
    ASSERT_EQ(despues.size(), antes.size());
    // Comparing position by position checks the order as well as the contents, although the
    // channels are now spread over seven graphs instead of three.
    for (size_t i = 0; i < antes.size(); ++i) {
        EXPECT_EQ(despues[i].path, antes[i].path) << i;
        EXPECT_EQ(despues[i].numero, antes[i].numero) << i;
        EXPECT_EQ(despues[i].tipo, antes[i].tipo) << i;
        EXPECT_EQ(despues[i].color, antes[i].color) << i;
        EXPECT_EQ(despues[i].estilo, antes[i].estilo) << i;
        EXPECT_EQ(despues[i].factor, antes[i].factor) << i;
    }
    bool progreso = false;
    for (const UiPopupRecord& p : uiPopupLog())
        if (p.kind == "progress") {
            progreso = true;
            EXPECT_EQ(p.title, sTexto(kLangMensajes, "GENERATING_GRAPHS"));
        }
    EXPECT_TRUE(progreso);

    // And back: superposed again, a saved window stays saved.
    vSetPnlOscilos(nuevo);
    uiSetCtrlInt(nuevo, kOsciloSalvado, 1);
    vSuperponerOscilo(1);
    const int tercero = dGetPnlOscilosFila(2);
    // The limits have not changed, so the channels fall into the same three graphs as at the
    // start.
    EXPECT_EQ(vGraficos(tercero).size(), 3u);
    EXPECT_EQ(uiGetCtrlInt(tercero, kOsciloSalvado), 1);
    EXPECT_EQ(filas(tercero).size(), antes.size());
}

// Going to secondary divides the values by the channel's ratio, 1000 here. A channel whose record
// gives no usable ratio keeps its values in both directions.
TEST_F(Ventana, PrimarySecondarySwitchScalesOnlyRecordsThatCarryRatios) {
    // A 1999 record with ratio 1000:1, one whose ratio has a zero factor and
    // a 1991 record (no ratios).
    RegistroPrueba r;
    r.analogicos.push_back({"IA", "A", {10, -20, 30}, 1000.0, 1.0});
    const std::string con = sEscribirRegistro(dir_, "CON", r);
    r.analogicos[0].secundario = 0.0;
    const std::string cero = sEscribirRegistro(dir_, "CERO", r);
    dir_.write("VIEJO.dat", "1,0,10\r\n2,1000,-20\r\n3,2000,30\r\n");
    // The first line has no revision year and the channel line ends after its limits, with no
    // primary and secondary factors, as in the 1991 form.
    const std::string viejo = dir_.write(
        "VIEJO.cfg", "ESTACION,RELE\r\n1,1A,0D\r\n1,IA,,,A,1.0,0.0,0.0,-99999,99999\r\n50\r\n1\r\n"
                     "1000,3\r\n01/01/00,10:00:00.000000\r\n01/01/00,10:00:00.001000\r\nASCII\r\n");

    const int w = dVentana();
    dAddCanal(con, 1, 0, -1, -1, 1.0, 1);
    dAddCanal(cero, 1, 0, -1, -1, 1.0, 1);
    dAddCanal(viejo, 1, 0, -1, -1, 1.0, 1);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 3u);
    auto valores = [&](int i) { return vValores(g[i], tFilaCanal(g[i], 1).plot); };
    const std::vector<double> original = {10.0, -20.0, 30.0};
    // The three records show the same values at first, so any later difference comes from the
    // switch.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(valores(i), original) << i;

    vSetPnlOscilos(w);
    // Compares with a small tolerance, since dividing and multiplying by the ratio need not give
    // back the exact number. The ASSERT leaves this lambda alone, not the test, when the sizes
    // differ.
    auto cerca = [](const std::vector<double>& v, const std::vector<double>& e) {
        ASSERT_EQ(v.size(), e.size());
        for (size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(v[i], e[i], 1e-12) << i;
    };
    const std::vector<double> secundario = {0.01, -0.02, 0.03};
    vChangeOsciloPrimarySecondary(2);
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloPrimSec), 2);
    cerca(valores(0), secundario);
    EXPECT_EQ(valores(1), original);
    EXPECT_EQ(valores(2), original);
    // The same selection again changes nothing.
    vChangeOsciloPrimarySecondary(2);
    cerca(valores(0), secundario);

    vChangeOsciloPrimarySecondary(1);
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloPrimSec), 1);
    cerca(valores(0), original);
    EXPECT_EQ(valores(2), original);
}

// The window is superposed while showing secondary values. The new window must open with the same
// three choices and the same values, and neither the switch nor the rebuild may count as a change
// to save.
TEST_F(Ventana, SuperpositionKeepsTheUsersChoicesAndChangesNothingToSave) {
    // A 1999 record with ratio 1000:1.
    const std::string path = sRegistroCompleto("RATIO", 1000.0, 1.0);
    const int w = dVentana();
    vAbrir(path, 6, 2);
    ASSERT_EQ(dOsciloSalvar(), 0);
    // Another view of the same values is no change.
    vChangeOsciloPrimarySecondary(2);
    vChangeOsciloPrimarySecondary(1);
    EXPECT_EQ(dOsciloSalvar(), 0);

    vChangeOsciloPrimarySecondary(2);
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    // Set to a value other than the 1000 that a new window has, so that a choice lost in the
    // rebuild would be noticed.
    uiSetCtrlInt(w, kOsciloUnidad, 1);
    const int g0 = vGraficos(w)[0];
    // Taken before the rebuild, because the old window and its graphs are gone afterwards. The
    // first channel of the first graph is the same one in both windows.
    const std::vector<double> secundario = vValores(g0, tFilaCanal(g0, 1).plot);
    uiSetCtrlInt(w, kOsciloSuperpuesto, 1);
    vSuperponerOscilo(1);

    // The rebuilt window becomes the current one, which is how the test gets its handle.
    const int nueva = dGetPnlOscilos();
    ASSERT_NE(nueva, w);
    EXPECT_EQ(uiGetCtrlInt(nueva, kOsciloPrimSec), 2);
    EXPECT_EQ(uiGetCtrlInt(nueva, kOsciloSincronizado), 1);
    EXPECT_EQ(uiGetCtrlInt(nueva, kOsciloUnidad), 1);
    const int g = vGraficos(nueva)[0];
    const std::vector<double> valores = vValores(g, tFilaCanal(g, 1).plot);
    ASSERT_EQ(valores.size(), secundario.size());
    for (size_t i = 0; i < valores.size(); ++i) EXPECT_NEAR(valores[i], secundario[i], 1e-12) << i;
    EXPECT_EQ(dOsciloSalvar(), 0);
}

// A graph keeps a list of views to zoom back to. Their vertical limits are in the units shown, so
// the switch must divide them by the ratio along with the trace.
TEST_F(Ventana, PrimarySecondarySwitchRescalesTheStoredViews) {
    const std::string path = sRegistroCompleto("VISTAS", 1000.0, 1.0);
    const int w = dVentana();
    vAbrir(path, 1, 0);
    const int g = vGraficos(w)[0];
    vSetGrafico(g);
    std::vector<FilaZoom> antes;
    for (int r = 1; r <= dFilasZoom(g); ++r) antes.push_back(tFilaZoom(g, r));
    // Without a real vertical range the comparisons below would hold for zeros and show nothing.
    ASSERT_GT(antes[0].ymax, antes[0].ymin);
    vSetPnlOscilos(w);
    vChangeOsciloPrimarySecondary(2);
    for (int r = 1; r <= dFilasZoom(g); ++r) {
        EXPECT_NEAR(tFilaZoom(g, r).ymin, antes[r - 1].ymin / 1000.0, 1e-9) << r;
        EXPECT_NEAR(tFilaZoom(g, r).ymax, antes[r - 1].ymax / 1000.0, 1e-9) << r;
    }
    // The full view now fits the secondary trace instead of flattening it.
    vResetOsciloZoom(0);
    double y0 = 0, y1 = 0;
    // Read from the axis itself, to see that the rescaled first row of the list is what the reset
    // applies.
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, y0, y1);
    EXPECT_NEAR(y0, antes[0].ymin / 1000.0, 1e-9);
    EXPECT_NEAR(y1, antes[0].ymax / 1000.0, 1e-9);
}

// The switch redraws the traces. The cursors are points in time, so their positions, their
// difference and their visibility must come through unchanged.
TEST_F(Ventana, PrimarySecondarySwitchKeepsTheCursors) {
    const std::string path = sRegistroCompleto("CURSORES", 1000.0, 1.0);
    const int w = dVentana();
    vAbrir(path, 2, 0);
    const std::vector<int> g = vGraficos(w);
    vSetGrafico(g[0]);
    vMostrarCursor(kCursor1, 0, 300000.0, 0);
    vMostrarCursor(kCursor2, 0, 600000.0, 0);
    const double c1 = uiGetCtrlDouble(pnlIconos, kIconosCursor1);
    const double c2 = uiGetCtrlDouble(pnlIconos, kIconosCursor2);
    ASSERT_GT(c2, c1);
    // As the tool bar's switch does it.
    uiSetCtrlInt(pnlIconos, kIconosPrimary, 2);
    // The event is sent to the tool bar's control and not to the window, so the whole path from
    // the switch to the cursors is tested.
    uiSimulateEvent(pnlIconos, kIconosPrimary, UI_EVENT_VALUE_CHANGED);
    ASSERT_EQ(uiGetCtrlInt(w, kOsciloPrimSec), 2);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), c1);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor2), c2);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosDiferencia), c2 - c1);
    EXPECT_EQ(dGetGraficoActivo(), g[0]);
    double cx = 0, cy = 0;
    uiGetCursorPos(g[0], kGrfGraph, kCursor2, cx, cy);
    EXPECT_DOUBLE_EQ(cx, 600000.0);
    // A transparent colour is how a hidden cursor would show itself; its position alone would not
    // tell.
    EXPECT_NE(uiGetCursorColor(g[0], kGrfGraph, kCursor2), UI_TRANSPARENT);
}

// The tool bar and the time panel show the data of the current window, and when the last one
// closes their fields must go back to zero or empty.
TEST_F(Ventana, ClosingTheLastWindowClearsTheToolBar) {
    const std::string path = sRegistroCompleto("ULTIMA");
    const int w = dVentana();
    vAbrir(path, 1, 0);
    vSetGrafico(vGraficos(w)[0]);
    vMostrarCursor(kCursor1, 0, 300000.0, 0);
    vZoomTiempo(100000.0, 500000.0);
    // The fields are given values first, since fields that were already clear would pass without
    // any clearing.
    uiSetCtrlInt(pnlIconos, kIconosSincronize, 1);
    ASSERT_NE(uiGetCtrlDouble(pnlIconos, kIconosCursor1), 0.0);
    ASSERT_NE(uiGetCtrlText(pnlTime, kTimeCursor1), "");
    vErasePnlOscilos(w, 0);
    for (int campo : {kIconosCursor1, kIconosCursor2, kIconosDiferencia, kIconosXmin, kIconosXmax})
        EXPECT_EQ(uiGetCtrlDouble(pnlIconos, campo), 0.0) << campo;
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosSincronize), 0);
    EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeCursor1), "");
    EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeInicio), "");
}

// Superposing and back gives the channels in the order of their records.
TEST_F(Ventana, UnsuperposingRestoresTheRecordsChannelOrder) {
    RegistroPrueba r;
    // Currents and voltages alternate on purpose, so that grouping them by unit gives a different
    // order from the record's.
    r.analogicos = {
        {"IA", "A", {1, 2, 3}}, {"VA", "V", {1, 2, 3}}, {"IB", "A", {1, 2, 3}}, {"VB", "V", {1, 2, 3}}};
    r.digitales = {{"TRIP", {0, 1, 1}}};
    const std::string path = sEscribirRegistro(dir_, "ORDEN", r);
    dVentana();
    vAbrir(path, 4, 1);
    // Reads the current window again at each call, because every superposition replaces it. The
    // label is cut at its first space, so "IA -> (A)" gives "IA", while "TRIP" has none and stays
    // whole.
    auto etiquetas = [] {
        std::vector<std::string> e;
        for (int g : vGraficosVentana(dGetPnlOscilos()))
            for (const FilaCanal& f : vCanalesGrafico(g))
                e.push_back(f.etiqueta.substr(0, f.etiqueta.find(' ')));
        return e;
    };
    const std::vector<std::string> antes = etiquetas();
    ASSERT_EQ(antes, (std::vector<std::string>{"IA", "VA", "IB", "VB", "TRIP"}));
    vSuperponerOscilo(1);
    // Superposed, the channels are grouped by unit: both currents, then both voltages, then the
    // digital signal.
    EXPECT_EQ(etiquetas(), (std::vector<std::string>{"IA", "IB", "VA", "VB", "TRIP"}));
    vSuperponerOscilo(0);
    // The order has to come from the record, since the superposed window no longer holds it.
    EXPECT_EQ(etiquetas(), antes);
}

TEST_F(Ventana, InformationDialogListsEveryChannelUnderItsGraph) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana();
    vAbrir(path, 2, 2);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 3u);
    vSetPnlOscilos(w);
    const int info = dCrearInfoOsciloPanel();
    ASSERT_GT(info, 0);
    constexpr int T = 3;
    ASSERT_EQ(uiTableRows(info, T), 4);
    EXPECT_EQ(uiTableGetColumnLabel(info, T, 1), sTexto(kLangUi, "INFOO_GRAFICO"));
    EXPECT_EQ(uiTableGetColumnLabel(info, T, 2), sTexto(kLangUi, "INFOO_CANAL"));
    EXPECT_EQ(uiTableGetColumnLabel(info, T, 3), sTexto(kLangUi, "INFOO_FILE"));
    // Columns are graph, channel and file. The graph's title stands in the first row of its group,
    // so the fourth row, the second signal of the digital graph, leaves it empty. The letter A or
    // D tells analogue from digital, as each kind is numbered from 1.
    const std::vector<std::vector<std::string>> esperado = {
        {uiGetPanelTitle(g[0]), "1 A IA -> (A)", path},
        {uiGetPanelTitle(g[1]), "2 A IB -> (A)", path},
        {uiGetPanelTitle(g[2]), "1 D TRIP", path},
        {"", "2 D PICKUP", path},
    };
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(uiTableGetText(info, T, c, r), esperado[r - 1][c - 1]) << r << "," << c;
    uiDiscardPanel(info);

    // Shown as a pop-up, its button discards it.
    const size_t paneles = uiChildPanels(0).size();
    uiScriptPush("2");
    vShowInfoOsciloPanel();
    EXPECT_EQ(uiScriptPending(), 0);
    EXPECT_EQ(uiChildPanels(0).size(), paneles);
}

// The tool panel is shared by the windows, so on a change of focus it must take over the settings
// stored in the window's controls and in its active graph.
TEST_F(Ventana, AWindowThatGetsTheFocusShowsItsStateInTheToolPanel) {
    ASSERT_GT(pnlIconos, 0);
    const std::string path = sRegistroCompleto("REG");
    const int a = dVentana();
    vAbrir(path, 1, 0);
    const int b = dVentana();
    vAbrir(path, 2, 0);
    const int g = vGraficos(b)[1];
    // The settings are written straight into the window's controls, with no event, so the tool
    // panel has to pick them up when the window gets the focus.
    uiSetCtrlInt(b, kOsciloSincronizado, 1);
    uiSetCtrlInt(b, kOsciloSuperpuesto, 1);
    uiSetCtrlInt(b, kOsciloPrimSec, 2);
    uiSetCtrlInt(b, kOsciloUnidad, 1000000);
    // Cursor positions are stored in the graph's own time units and shown divided by the window's
    // unit: 250000 / 1000000 = 0.25.
    uiSetCtrlDouble(g, kGrfPosCursor1, 250000.0);
    uiSetCtrlDouble(g, kGrfPosCursor2, 750000.0);

    vSetPnlOscilos(a);
    vDisplayPnlOscilos();
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosSincronize), 0);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosUnits), 1000);

    uiSimulateEvent(b, 0, UI_EVENT_GOT_FOCUS);
    EXPECT_EQ(dGetPnlOscilos(), b);
    EXPECT_EQ(dGetPnlOscilosActivo(), b);
    EXPECT_EQ(uiGetPanelTitleBarColor(b), kColorVentanaActiva);
    EXPECT_EQ(uiGetPanelTitleBarColor(a), kColorVentanaInactiva);
    // The bar above the window is a panel of its own and has to take the same colour as the title
    // bar.
    EXPECT_EQ(uiGetPanelColor(uiGetCtrlInt(b, kOsciloMaxMin)), kColorVentanaActiva);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosSincronize), 1);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosSuperponer), 1);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosPrimary), 2);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosUnits), 1000000);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), 0.25);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor2), 0.75);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosDiferencia), 0.5);
    // Back to the first window: its unit comes back too.
    uiSimulateEvent(a, 0, UI_EVENT_GOT_FOCUS);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosUnits), 1000);
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosSincronize), 0);
}

// The event goes to the window that is not current, which must become current before its graphs
// are laid out again.
TEST_F(Ventana, AWindowResizedByTheUserLaysItsGraphsOutAgain) {
    const int a = dVentana();
    dAddGrafico(0);
    const int b = dVentana();
    ASSERT_EQ(dGetPnlOscilos(), b);
    uiSetPanelSize(a, 220, 500);
    uiSimulateEvent(a, 0, UI_EVENT_PANEL_SIZE);
    EXPECT_EQ(dGetPnlOscilos(), a);
    for (int g : vGraficos(a)) {
        // Two graphs share the height less 20: (220 - 20) / 2 = 100.
        EXPECT_EQ(tRect(g).height, 100);
        EXPECT_EQ(tRect(g).width, 500);
    }
    const UiRect r = tRect(a), barra = tRect(uiGetCtrlInt(a, kOsciloMaxMin));
    // The bar with the buttons keeps to the right edge, starting 55 before it, and the scroll
    // strip starts 16 above the bottom edge. Both are separate panels and have to follow the new
    // size.
    EXPECT_EQ(barra.left, r.left + 500 - 55);
    EXPECT_EQ(tRect(uiGetCtrlInt(a, kOsciloScroll)).top, r.top + 220 - 16);
}

TEST_F(Ventana, ShowingAWindowByNameRestoresAndActivatesIt) {
    const int a = dAddPnlOscilos(0, "UNO");
    const int b = dAddPnlOscilos(0, "DOS");
    // The minimise button is on the bar's panel, so the event goes there. A minimised window is
    // left 2 high.
    uiSimulateEvent(uiGetCtrlInt(a, kOsciloMaxMin), kMaxMinMinimizar, UI_EVENT_COMMIT);
    ASSERT_EQ(tRect(a).height, 2);
    // The other window is made current, so that showing "UNO" has a change of active window to
    // make.
    vSetPnlOscilos(b);
    vShowOscilo("UNO");
    EXPECT_EQ(dGetPnlOscilosActivo(), a);
    EXPECT_EQ(tRect(a).top, 20);
    EXPECT_EQ(tRect(a).left, 3);
    // Restored, the window leaves 40 of the area's height free, 20 of them above it.
    EXPECT_EQ(tRect(a).height, area_.height - 40);
    EXPECT_TRUE(uiIsPanelVisible(uiGetCtrlInt(a, kOsciloScroll)));
    // An unknown name changes nothing.
    vShowOscilo("TRES");
    EXPECT_EQ(dGetPnlOscilosActivo(), a);
}

// A window's normal size may date from a larger main window: shown again, it
// stays inside the area, with its buttons and scroll bar within reach.
TEST_F(Ventana, AWindowShownAgainFitsTheAreaItIsShownIn) {
    const int a = dAddPnlOscilos(0, "UNO");
    const UiRect normal = tRect(a);
    // The area is made smaller than the window's normal size in both directions, so the window
    // cannot keep that size.
    uiSetPanelSize(pnlM_Oscilos, normal.height - 100, normal.width - 150);
    vShowOscilo("UNO");
    const UiRect area = tRect(pnlM_Oscilos), r = tRect(a);
    // The bottom 20 and the right 17 of the area stay free.
    EXPECT_LE(r.top + r.height, area.height - 20);
    EXPECT_LE(r.left + r.width, area.width - 17);
    const UiRect scroll = tRect(uiGetCtrlInt(a, kOsciloScroll));
    EXPECT_EQ(scroll.top + scroll.height, r.top + r.height);

    uiSetPanelSize(pnlM_Oscilos, area_.height, area_.width); // room again: the size it had
    vShowOscilo("UNO");
    // The reduced size must not replace the remembered normal one, or the window would stay small
    // after the area has grown again.
    EXPECT_EQ(tRect(a).height, normal.height);
    EXPECT_EQ(tRect(a).width, normal.width);
}
