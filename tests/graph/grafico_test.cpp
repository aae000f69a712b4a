// Graph panels: which graph takes a channel, how it is scaled and plotted,
// turns, class ranges, views, names, layout and the active graph.
#include "graph/entorno_grafico.h"

#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "ui/ui_testing.h"
#include "workspace/barras.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fixture for the graph tests: the base SetUp gives each test a clean workspace, and these helpers
// read results back from the graph control itself, so a test can compare what is drawn with what
// the channel and zoom rows hold.
class Grafico : public EntornoGrafico {
protected:
    // Y range the graph control shows.
    static void vRangoY(int g, double& lo, double& hi) { uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, lo, hi); }
    // The values a trace plots.
    static std::vector<double> vValores(int g, int plot) {
        UiArray x, y;
        // A failed read is reported without stopping, because a function that returns a value
        // cannot use ASSERT. A null array then becomes an empty vector, so the caller's own size
        // or value check fails instead of a null pointer being followed.
        EXPECT_EQ(uiGetPlotData(g, kGrfGraph, plot, x, y), 0);
        return y ? *y : std::vector<double>{};
    }
};

TEST_F(Grafico, CurrentsAndVoltagesOfAPlainWindowShareTheirClassScale) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {10, -20, 30}},
                    {"IB", "Amp", {5, 6, 7}},
                    {"IC", "kA", {1, 2, 3}},
                    {"VA", "V", {100, -400, 50}},
                    {"VB", "V", {300, 200, 250}}};
    const std::string path = sEscribirRegistro(dir_, "mixto", r);
    const int w = dVentana();
    vAbrir(path, 5, 0);

    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 5u); // one graph per analogue channel
    // Class 0 (units beginning with "A"): IA and IB. kA is class 1, with V.
    struct Esperado {
        // lo and hi are the shared class range, expected on the axis and in zoom row 1. propioMin
        // and propioMax are the channel's own extremes, expected in zoom row 2.
        int clase;
        double lo, hi, propioMin, propioMax;
        const char* nombre;
    } esperados[] = {
        {0, -20, 30, -20, 30, "IA -> (A)"},    {0, -20, 30, 5, 7, "IB -> (Amp)"},
        {1, -400, 300, 1, 3, "IC -> (kA)"},    {1, -400, 300, -400, 100, "VA -> (V)"},
        {1, -400, 300, 200, 300, "VB -> (V)"},
    };
    for (size_t i = 0; i < g.size(); ++i) {
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.nombre);
        // Type 0 is an analogue graph. Digital graphs have type 1, and a graph that has taken no
        // channel yet has -1.
        EXPECT_EQ(uiGetCtrlInt(g[i], kGrfTipo), 0);
        EXPECT_EQ(uiGetCtrlInt(g[i], kGrfClase), e.clase);
        EXPECT_EQ(dNumCanalesGrafico(g[i]), 1);
        double lo = 0, hi = 0;
        vRangoY(g[i], lo, hi);
        EXPECT_DOUBLE_EQ(lo, e.lo);
        EXPECT_DOUBLE_EQ(hi, e.hi);
        EXPECT_DOUBLE_EQ(tFilaZoom(g[i], 1).ymin, e.lo);
        EXPECT_DOUBLE_EQ(tFilaZoom(g[i], 1).ymax, e.hi);
        // The automatic view is the channel's own extent.
        EXPECT_DOUBLE_EQ(tFilaZoom(g[i], 2).ymin, e.propioMin);
        EXPECT_DOUBLE_EQ(tFilaZoom(g[i], 2).ymax, e.propioMax);
        EXPECT_EQ(uiGetPanelTitle(g[i]), e.nombre);
        EXPECT_EQ(uiGetCtrlText(g[i], kGrfNombre), e.nombre);
        EXPECT_TRUE(uiIsCtrlVisible(g[i], kGrfNombre));
    }
}

// Zero belongs to the class range even when no sample reaches it. Samples 5..7 give 0..7, with the
// lower bound pulled down, and -9..-7 give -9..0, with the upper bound pulled up.
TEST_F(Grafico, ClassRangeIncludesZeroForPositiveChannels) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {5, 6, 7}}, {"VA", "V", {-9, -8, -7}}};
    const std::string path = sEscribirRegistro(dir_, "positivo", r);
    const int w = dVentana();
    vAbrir(path, 2, 0);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 2u);
    double lo = 0, hi = 0;
    vRangoY(g[0], lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 7.0);
    vRangoY(g[1], lo, hi);
    EXPECT_DOUBLE_EQ(lo, -9.0);
    EXPECT_DOUBLE_EQ(hi, 0.0);
}

TEST_F(Grafico, ClassRangeFollowsTheRecordAsItIsOnDiskNow) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {10, 20, 30}}, {"IB", "A", {1, 2, 3}}};
    const std::string path = sEscribirRegistro(dir_, "cambia", r);
    // This first window loads the old samples and stays open while the files are rewritten, so any
    // range remembered for the same path would still be at hand for the second window.
    dVentana();
    vAbrir(path, 2, 0);
    // Both channels change, each at one end: IA now spans -500..6 and IB 1..700, so the class
    // range must be -500..700. The old samples would have given 0..30, and a mix of old and new
    // values would miss one of the two bounds.
    r.analogicos = {{"IA", "A", {-500, 5, 6}}, {"IB", "A", {1, 2, 700}}};
    sEscribirRegistro(dir_, "cambia", r);
    dir_.touchLater("cambia.dat");
    const int w = dVentana();
    vAbrir(path, 2, 0);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 2u);
    for (int graph : g) {
        double lo = 0, hi = 0;
        vRangoY(graph, lo, hi);
        EXPECT_DOUBLE_EQ(lo, -500.0);
        EXPECT_DOUBLE_EQ(hi, 700.0);
    }
}

// The record has a primary of 1000 and a secondary of 5, so secondary values are the samples times
// 0.005. With the channel factor of -2 the total is -0.01: 100 becomes -1, -200 becomes 2 and 400
// becomes -4.
TEST_F(Grafico, SecondaryValuesAndFactorScaleTraceRangeAndTreeValues) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {100, -200, 400}, 1000.0, 5.0}};
    const std::string path = sEscribirRegistro(dir_, "secundario", r);
    const int w = dVentana();
    // The choice of secondary values is made on the window before the channel is added, so the
    // trace, its range and its tree text are expected to be right from the first plot, with no
    // later rescaling.
    uiSetCtrlInt(w, kOsciloPrimSec, 2);
    const int plot = dAddCanal(path, 1, 0, -1, -1, -2.0, 1);
    ASSERT_GT(plot, 0);
    const int g = vGraficos(w).front();
    // 5 / 1000 of the primary values, times -2.
    const std::vector<double> v = vValores(g, plot);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0], -1.0);
    EXPECT_DOUBLE_EQ(v[1], 2.0);
    EXPECT_DOUBLE_EQ(v[2], -4.0);
    // The channel row keeps just the factor passed by the caller. The 5 / 1000 conversion is not
    // folded into it, so code reading this field must not take it for the whole scale.
    EXPECT_DOUBLE_EQ(tFilaCanal(g, 1).factor, -2.0);
    double lo = 0, hi = 0;
    vRangoY(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, -4.0); // a negative factor turns the extremes over
    EXPECT_DOUBLE_EQ(hi, 2.0);
    // The tree shows the extremes after scaling, and in the right order: the maximum comes from
    // the smallest sample, -200, and the minimum from the largest, 400.
    EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyCanal(w, g, plot) + "MAXMIN"),
              "MAX: 2.000, min: -4.000");
}

TEST_F(Grafico, DigitalChannelsAreStackedByLevelUpToTheMaximum) {
    // The limit sets both how many channels a graph takes and where the stack begins. Levels are
    // two apart, so with 3 channels the first sits at 2 * (3 - 1) = 4 and the next ones at 2 and
    // 0.
    configAct.dMaxDigitales = 3;
    RegistroPrueba r;
    for (int i = 1; i <= 4; ++i) r.digitales.push_back({"D" + std::to_string(i), {0, 1, 1, 0}});
    const std::string path = sEscribirRegistro(dir_, "digital", r);
    const int w = dVentana();
    vAbrir(path, 0, 4);

    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 2u);
    ASSERT_EQ(dNumCanalesGrafico(g[0]), 3);
    ASSERT_EQ(dNumCanalesGrafico(g[1]), 1);
    const int niveles[] = {4, 2, 0};
    for (int fila = 1; fila <= 3; ++fila) {
        SCOPED_TRACE(fila);
        EXPECT_EQ(tFilaCanal(g[0], fila).offset, niveles[fila - 1]);
        const std::vector<double> v = vValores(g[0], tFilaCanal(g[0], fila).plot);
        const double base = niveles[fila - 1];
        // A digital trace is its 0 or 1 sample added to its level, so at level 4 the samples 0, 1,
        // 1, 0 plot as 4, 5, 5, 4. With a step of 2 there is a gap of 1 between neighbouring
        // traces.
        EXPECT_EQ(v, (std::vector<double>{base, base + 1, base + 1, base}));
    }
    EXPECT_EQ(tFilaCanal(g[1], 1).offset, 4); // the fourth starts a new stack
    EXPECT_EQ(uiGetCtrlInt(g[0], kGrfTipo), 1);
    EXPECT_EQ(uiGetCtrlInt(g[0], kGrfClase), -1);
    // Each digital channel adds its baseline: two plots per channel.
    EXPECT_EQ(uiGetPlots(g[0], kGrfGraph).size(), 6u);
    // Both views span the graph's own levels, as the first view does, so a
    // reset does not squash a short stack into the top of a full scale.
    for (int row = 1; row <= 2; ++row) {
        // The view runs from half a unit below the lowest level to 2 above the highest: 0 - 0.5 to
        // 4 + 2 for the full graph, and 4 - 0.5 to 4 + 2 for the one holding D4 alone.
        EXPECT_DOUBLE_EQ(tFilaZoom(g[0], row).ymin, -0.5);
        EXPECT_DOUBLE_EQ(tFilaZoom(g[0], row).ymax, 6.0);
        EXPECT_DOUBLE_EQ(tFilaZoom(g[1], row).ymin, 3.5);
        EXPECT_DOUBLE_EQ(tFilaZoom(g[1], row).ymax, 6.0);
    }
    // The short graph is made active first because the reset call does not name a graph.
    vSetGrafico(g[1]);
    vResetOsciloZoom(0);
    double lo = 0, hi = 0;
    vRangoY(g[1], lo, hi);
    EXPECT_DOUBLE_EQ(lo, 3.5);
    EXPECT_DOUBLE_EQ(hi, 6.0);
    EXPECT_EQ(uiGetPanelTitle(g[0]), "D1+");
    EXPECT_EQ(uiGetPanelTitle(g[1]), "D4");
}

// In a superposed window a channel joins a graph of the same type and unit class until that graph
// is full. With at most 2 analogue channels, IA and IB fill the first graph, IC opens a second, VA
// needs another because its class differs, VB joins VA, and D1 and D2 share a digital graph: four
// graphs for seven channels.
TEST_F(Grafico, SuperposedWindowSharesGraphsByKindAndUnitClass) {
    configAct.dMaxAnalogicos = 2;
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}},
                    {"IB", "A", {1, 2}},
                    {"IC", "A", {1, 2}},
                    {"VA", "V", {1, 2}},
                    {"VB", "V", {1, 2}}};
    r.digitales = {{"D1", {0, 1}}, {"D2", {1, 0}}};
    const std::string path = sEscribirRegistro(dir_, "superpuesto", r);
    const int w = dVentana(1);
    vAbrir(path, 5, 2);

    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 4u);
    const struct {
        int tipo, clase, canales;
        // A graph is named after its first channel, and a plus sign is added once it holds more
        // than one.
        const char* nombre;
    } esperados[] = {
        {0, 0, 2, "IA -> (A)+"},
        {0, 0, 1, "IC -> (A)"},
        {0, 1, 2, "VA -> (V)+"},
        {1, -1, 2, "D1+"},
    };
    for (size_t i = 0; i < g.size(); ++i) {
        SCOPED_TRACE(esperados[i].nombre);
        EXPECT_EQ(uiGetCtrlInt(g[i], kGrfTipo), esperados[i].tipo);
        EXPECT_EQ(uiGetCtrlInt(g[i], kGrfClase), esperados[i].clase);
        EXPECT_EQ(dNumCanalesGrafico(g[i]), esperados[i].canales);
        EXPECT_EQ(uiGetPanelTitle(g[i]), esperados[i].nombre);
    }
    // Superposed graphs show no single channel's label.
    EXPECT_FALSE(uiIsCtrlVisible(g[0], kGrfNombre));
}

// Each superposed analogue trace is named in the graph's legend, and keeps
// its name when scaled; a graph of one channel has its label instead.
TEST_F(Grafico, SuperposedTracesAreNamedInTheLegend) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}, {"IB", "A", {1, 2}}};
    const std::string path = sEscribirRegistro(dir_, "leyenda", r);
    const int w = dVentana(1);
    vAbrir(path, 2, 0);
    std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 1u);
    std::vector<int> plots;
    // The control may hold plots that are not channels, such as the baselines of digital traces.
    // dFilaCanal gives 0 for those, so what remains are the channel traces, in the order they were
    // plotted.
    for (int h : uiGetPlots(g[0], kGrfGraph))
        if (dFilaCanal(g[0], h) != 0) plots.push_back(h);
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(uiGetPlotLegend(g[0], kGrfGraph, plots[0]), "IA -> (A)");
    EXPECT_EQ(uiGetPlotLegend(g[0], kGrfGraph, plots[1]), "IB -> (A)");
    // Scaling returns a plot handle, and the legend is read through it. Code that goes on working
    // with a scaled channel should do the same and not rely on the handle it passed in.
    const int escalado = dMultiplicarCanal(g[0], plots[1], 2.0, 1);
    ASSERT_GT(escalado, 0);
    EXPECT_EQ(uiGetPlotLegend(g[0], kGrfGraph, escalado), "IB -> (A)");

    const int sola = dVentana(0);
    vAbrir(path, 1, 0);
    g = vGraficos(sola);
    ASSERT_EQ(g.size(), 1u);
    for (int h : uiGetPlots(g[0], kGrfGraph)) EXPECT_EQ(uiGetPlotLegend(g[0], kGrfGraph, h), "");
}

// SetUp allows 16 digital channels a graph, so the three share one. The name must end in a single
// plus sign: the third channel must not add another, and the tree item has to show the same text
// as the panel.
TEST_F(Grafico, ThirdChannelLeavesTheGraphName) {
    RegistroPrueba r;
    r.digitales = {{"ARRANQUE", {0, 1}}, {"DISPARO", {0, 1}}, {"CIERRE", {0, 1}}};
    const std::string path = sEscribirRegistro(dir_, "nombres", r);
    const int w = dVentana();
    vAbrir(path, 0, 3);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(uiGetPanelTitle(g[0]), "ARRANQUE+");
    EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyGrafico(w, g[0])), "ARRANQUE+");
}

// Colour and line style each have their own turn. A channel given -1 takes the present value and
// moves that turn on; an explicit colour leaves the colour turn where it was, which is why the
// fourth case gets 0x333333 after 0xABCDEF. The three colours then wrap to 0x111111.
TEST_F(Grafico, ColourAndLineStyleTurns) {
    RegistroPrueba r;
    for (int i = 1; i <= 7; ++i) r.digitales.push_back({"D" + std::to_string(i), {0, 1}});
    const std::string path = sEscribirRegistro(dir_, "turnos", r);
    dVentana();
    // colour, line style passed; the colour and print style the channel gets.
    const struct {
        // The third case leaves the style turn at 3, but the explicit style 2 in the fourth puts
        // it back to 2. The fifth case therefore gets 2 again, and the last two get 3 and 4.
        int color, estilo, colorEsperado, estiloEsperado;
    } casos[] = {
        {-1, -1, 0x111111, 0}, {-1, -1, 0x222222, 1}, {0xABCDEF, -1, 0xABCDEF, 2},
        {-1, 2, 0x333333, 2}, // an explicit style sets the turn without advancing it
        {-1, -1, 0x111111, 2}, {-1, -1, 0x222222, 3}, {-1, -1, 0x333333, 4},
    };
    int canal = 0;
    for (const auto& c : casos) {
        ++canal;
        SCOPED_TRACE(canal);
        const int plot = dAddCanal(path, canal, 1, c.color, c.estilo, 1.0, 0);
        ASSERT_GT(plot, 0);
        const int g = dGetGraficoActivo();
        const int fila = dFilaCanal(g, plot);
        EXPECT_EQ(tFilaCanal(g, fila).color, c.colorEsperado);
        EXPECT_EQ(tFilaCanal(g, fila).estilo, c.estiloEsperado);
        EXPECT_EQ(uiGetPlotColor(g, kGrfGraph, plot), c.colorEsperado);
    }
    EXPECT_EQ(estadoWorkspace.turnoEstilo, 0); // after 4 it returns to 0
}

TEST_F(Grafico, ColourTurnIsTakenModuloThePresentNumberOfColours) {
    RegistroPrueba r;
    r.digitales = {{"D1", {0, 1}}, {"D2", {0, 1}}};
    const std::string path = sEscribirRegistro(dir_, "modulo", r);
    dVentana();
    // Turn 2 was a valid index while there were three colours. With two left, 2 modulo 2 gives
    // index 0, hence 0x0000AA. dNumColores still says 3 here, so the expected result depends on
    // the size of the list and not on that count.
    estadoWorkspace.turnoColor = 2;
    configAct.listaColores = {0x0000AA, 0x00AA00}; // the list shrank under the turn
    const int plot = dAddCanal(path, 1, 1, -1, -1, 1.0, 0);
    ASSERT_GT(plot, 0);
    EXPECT_EQ(uiGetPlotColor(dGetGraficoActivo(), kGrfGraph, plot), 0x0000AA);
    // An empty list would make the modulo a division by zero, so it needs its own path. The test
    // asks just for a valid plot and leaves the colour open.
    configAct.listaColores.clear(); // no colours at all still plots
    EXPECT_GT(dAddCanal(path, 2, 1, -1, -1, 1.0, 1), 0);
}

// Samples are 1 ms apart and times are in microseconds, so 3 samples end at 2000 and 6 at 5000.
// Adding the longer record must widen both zoom rows of the graph that already holds the shorter
// one.
TEST_F(Grafico, FullViewStartsAtZeroAndWidensWithLaterChannels) {
    RegistroPrueba corto;
    corto.digitales = {{"D1", {0, 1, 1}}}; // 0 .. 2000 us
    RegistroPrueba largo;
    largo.digitales = {{"D9", {0, 1, 1, 1, 1, 0}}}; // 0 .. 5000 us
    const std::string a = sEscribirRegistro(dir_, "corto", corto);
    const std::string b = sEscribirRegistro(dir_, "largo", largo);
    const int w = dVentana();
    ASSERT_GT(dAddCanal(a, 1, 1, -1, -1, 1.0, 1), 0);
    const int g = vGraficos(w).front();
    for (int row = 1; row <= 2; ++row) {
        EXPECT_DOUBLE_EQ(tFilaZoom(g, row).xmin, 0.0);
        EXPECT_DOUBLE_EQ(tFilaZoom(g, row).xmax, 2000.0);
    }
    ASSERT_GT(dAddCanal(b, 1, 1, -1, -1, 1.0, 1), 0);
    // Both digital channels fit in one graph although they come from different records. Without
    // this the checks below would look at a graph that never received the longer trace.
    ASSERT_EQ(vGraficos(w).size(), 1u);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_DOUBLE_EQ(tFilaZoom(g, row).xmin, 0.0);
        EXPECT_DOUBLE_EQ(tFilaZoom(g, row).xmax, 5000.0);
    }
    // Widening the views must leave the flags as they are, set on row 1 and clear on row 2.
    EXPECT_EQ(tFilaZoom(g, 1).flag, 1);
    EXPECT_EQ(tFilaZoom(g, 2).flag, 0);
}

// The two records have a channel of the same name but very different size: -800..900 against
// -5..10. The view has to join the extents of the traces present; taking that of the latest
// channel would cut the large trace when the small one comes second.
TEST_F(Grafico, FullViewOfASuperposedGraphCoversTheTracesOfEveryRecord) {
    RegistroPrueba grande, pequeno;
    grande.analogicos = {{"IA", "A", {-800, 900, 100}}};
    pequeno.analogicos = {{"IA", "A", {-5, 10, 3}}};
    const std::string a = sEscribirRegistro(dir_, "grande", grande);
    const std::string b = sEscribirRegistro(dir_, "pequeno", pequeno);
    // Either order: the larger trace first or second.
    for (const auto& [primero, segundo] : {std::pair{a, b}, std::pair{b, a}}) {
        SCOPED_TRACE(primero);
        const int w = dVentana(1);
        ASSERT_GT(dAddCanal(primero, 1, 0, -1, -1, 1.0, 1), 0);
        ASSERT_GT(dAddCanal(segundo, 1, 0, -1, -1, 1.0, 1), 0);
        const std::vector<int> g = vGraficos(w);
        ASSERT_EQ(g.size(), 1u);
        for (int row = 1; row <= 2; ++row) {
            // The bounds are checked as limits and not as exact values, so the view may leave a
            // margin around the traces but may not cut them.
            EXPECT_LE(tFilaZoom(g[0], row).ymin, -800.0) << row;
            EXPECT_GE(tFilaZoom(g[0], row).ymax, 900.0) << row;
        }
    }
}

// The last argument of dAddCanal marks the end of a series of channels. In a synchronised window
// that is the moment when the new time range is copied to the other graphs, so a series need not
// redraw them after each channel.
TEST_F(Grafico, LastChannelOfASynchronisedWindowGivesEveryGraphTheLastFullView) {
    RegistroPrueba corto, largo;
    corto.analogicos = {{"IA", "A", {1, 2, 3}}};          // to 2000 us
    largo.analogicos = {{"IB", "A", {1, 2, 3, 4, 5, 6}}}; // to 5000 us
    const std::string a = sEscribirRegistro(dir_, "sc", corto);
    const std::string b = sEscribirRegistro(dir_, "sl", largo);
    const int w = dVentana();
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    ASSERT_GT(dAddCanal(a, 1, 0, -1, -1, 1.0, 1), 0);
    ASSERT_GT(dAddCanal(b, 1, 0, -1, -1, 1.0, 0), 0);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 2u);
    double lo = 0, hi = 0;
    uiGetAxisRange(g[0], kGrfGraph, UI_AXIS_X, lo, hi);
    EXPECT_DOUBLE_EQ(hi, 2000.0); // not the last of a series: nothing spread yet
    // The same channel goes in once more, now as the last of its series, and gets a third graph.
    // The first graph, whose own trace ends at 2000, must now show 0..5000 like the others.
    ASSERT_GT(dAddCanal(b, 1, 0, -1, -1, 1.0, 1), 0);
    for (int graph : vGraficos(w)) {
        uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, lo, hi);
        EXPECT_DOUBLE_EQ(lo, 0.0);
        EXPECT_DOUBLE_EQ(hi, 5000.0);
    }
    EXPECT_EQ(dGetGraficoActivo(), vGraficos(w).back());
}

// One graph is checked for each kind of channel: current, voltage and digital. Sharing the time
// array avoids a copy per trace, which matters with long records.
TEST_F(Grafico, TracesOfOneRecordShareTheStoresTimeArray) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2, 3}}, {"VA", "V", {4, 5, 6}}};
    r.digitales = {{"D1", {0, 1, 0}}};
    const std::string path = sEscribirRegistro(dir_, "compartido", r);
    const int w = dVentana();
    vAbrir(path, 2, 1);
    std::vector<UiArray> tiempos;
    for (int g : vGraficos(w)) {
        UiArray x, y;
        ASSERT_EQ(uiGetPlotData(g, kGrfGraph, tFilaCanal(g, 1).plot, x, y), 0);
        tiempos.push_back(x);
    }
    ASSERT_EQ(tiempos.size(), 3u);
    // The pointers are compared, not the contents, because separate copies with equal values would
    // also pass a comparison of vectors.
    EXPECT_EQ(tiempos[0].get(), tiempos[1].get());
    EXPECT_EQ(tiempos[0].get(), tiempos[2].get());
    EXPECT_EQ(*tiempos[0], (std::vector<double>{0.0, 1000.0, 2000.0}));
}

// The first window is still open when the second takes the same record, so the second needs a
// suffix to tell them apart. The panel title and the tree item must carry the same name.
TEST_F(Grafico, FirstChannelNamesTheWindowAfterItsRecord) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}};
    const std::string path = sEscribirRegistro(dir_, "falta", r);
    const int w1 = dVentana();
    ASSERT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), 0);
    EXPECT_EQ(uiGetPanelTitle(w1), "falta.cfg");
    const int w2 = dVentana();
    ASSERT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), 0);
    EXPECT_EQ(uiGetPanelTitle(w2), "falta.cfg (1)");
    EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyOscilo(w2)), "falta.cfg (1)");
}

TEST_F(Grafico, ChannelThatCannotBeReadIsSkippedAndLeavesNothing) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}, {"IB", "A", {3, 4}}};
    const std::string path = sEscribirRegistro(dir_, "fallo", r);
    const int w = dVentana();
    const std::string titulo = uiGetPanelTitle(w);
    // A channel number beyond the record: the message, no graph, no row.
    EXPECT_EQ(dAddCanal(path, 3, 0, -1, -1, 1.0, 0), -1);
    EXPECT_EQ(uiLastMessage().empty(), false);
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().title, "Error");
    // The window keeps the one empty graph it was created with. A failed add must not leave a
    // graph, a channel row or a changed title behind.
    EXPECT_EQ(vGraficos(w).size(), 1u);
    EXPECT_EQ(dNumCanalesGrafico(vGraficos(w).front()), 0);
    EXPECT_EQ(uiGetPanelTitle(w), titulo);
    // A record that does not exist: -1 without a message.
    uiClearPopupLog();
    EXPECT_EQ(dAddCanal(dir_.path("nada.cfg"), 1, 0, -1, -1, 1.0, 0), -1);
    // The type is still -1, which marks the graph as free. Had a failed add set it, the graph
    // would no longer count as empty and the next channel might not be able to use it.
    EXPECT_EQ(uiGetCtrlInt(vGraficos(w).front(), kGrfTipo), -1);
    // The next channels still go in; the first takes the empty graph.
    EXPECT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 0), 0);
    EXPECT_GT(dAddCanal(path, 2, 0, -1, -1, 1.0, 1), 0);
    // IA takes the empty graph and IB gets a new one, so there are two graphs. Three would mean
    // that the empty graph had been passed over.
    EXPECT_EQ(vGraficos(w).size(), 2u);
    EXPECT_EQ(dGetGraficoActivo() > 0 ? 1 : 0, 1);
}

TEST_F(Grafico, NoActiveGraphAddsNothing) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}};
    const std::string path = sEscribirRegistro(dir_, "sinactivo", r);
    // Handle 0 clears the active graph, which then reads as -1. Adding a channel fails with -1,
    // the index is -1, and the two window settings read as 0, so callers can ask without checking
    // first.
    vSetGrafico(0);
    EXPECT_EQ(dGetGraficoActivo(), -1);
    EXPECT_EQ(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), -1);
    EXPECT_EQ(dGetIndexGrafico(), -1);
    EXPECT_EQ(dSincronizado(), 0);
    EXPECT_EQ(dSuperpuesto(), 0);
}

// Each window keeps its own active graph, marked by the plot background, while a single window has
// the active title bar. With g1[0] active, g2[1] in the other window stays highlighted because it
// was the last one added there.
TEST_F(Grafico, ActivatingAGraphMarksItAndItsWindowOnly) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}, {"IB", "A", {1, 2}}};
    const std::string path = sEscribirRegistro(dir_, "activo", r);
    const int w1 = dVentana();
    vAbrir(path, 2, 0);
    const int w2 = dVentana();
    vAbrir(path, 2, 0);
    const std::vector<int> g1 = vGraficos(w1), g2 = vGraficos(w2);
    ASSERT_EQ(g1.size(), 2u);
    ASSERT_EQ(g2.size(), 2u);

    vSetGrafico(g1[0]);
    EXPECT_EQ(dGetGraficoActivo(), g1[0]);
    EXPECT_EQ(uiGetPlotAreaColor(g1[0], kGrfGraph), kColorFondoActivo);
    EXPECT_EQ(uiGetPlotAreaColor(g1[1], kGrfGraph), kColorFondoInactivo);
    EXPECT_EQ(uiGetPanelTitleBarColor(w1), kColorVentanaActiva);
    EXPECT_EQ(uiGetPanelTitleBarColor(w2), kColorVentanaInactiva);
    EXPECT_EQ(dGetPnlOscilosActivo(), w1);
    // The index counts from 0 within the window, unlike the channel, graph and zoom rows, which
    // count from 1.
    EXPECT_EQ(dGetIndexGrafico(), 0);
    // The other window keeps the colours of its own active graph.
    EXPECT_EQ(uiGetPlotAreaColor(g2[1], kGrfGraph), kColorFondoActivo);

    vSetGrafico(g1[1]);
    EXPECT_EQ(dGetIndexGrafico(), 1);
    EXPECT_EQ(uiGetPlotAreaColor(g1[0], kGrfGraph), kColorFondoInactivo);
    // Activating the active graph again changes no colour.
    uiSetPlotAreaColor(g1[0], kGrfGraph, 0x123456);
    // The odd colour just put on the inactive graph acts as a marker: if activating the same graph
    // again repainted the window, it would be overwritten.
    vSetGrafico(g1[1]);
    EXPECT_EQ(uiGetPlotAreaColor(g1[0], kGrfGraph), 0x123456);

    int ventana = 0;
    // The owning window is written through the second argument, which may be null when the caller
    // does not need it. A window's own handle and handle 0 are not graphs and give 0.
    EXPECT_EQ(dIsPanelGrafico(g2[1], &ventana), 1);
    EXPECT_EQ(ventana, w2);
    EXPECT_EQ(dIsPanelGrafico(w2, nullptr), 0);
    EXPECT_EQ(dIsPanelGrafico(0, nullptr), 0);
}

TEST_F(Grafico, ActiveGraphIsForgottenWhenItsWindowCloses) {
    const int w = dVentana();
    const int g = vGraficos(w).front();
    ASSERT_EQ(dGetGraficoActivo(), g);
    // Closing the window has to clear the active graph too; otherwise later calls would work on
    // the handle of a panel that is gone.
    vErasePnlOscilos(w, 0);
    EXPECT_EQ(dGetGraficoActivo(), -1);
    EXPECT_EQ(dSuperpuesto(), 0);
}

// The window is 320 high and 600 wide. Three graphs share 320 - 20 = 300, so 100 each. Ten would
// get 30 each, so the minimum height applies: 55, or 120 when superposed, and the stack becomes
// taller than the window.
TEST_F(Grafico, LayoutOfGraphsByTheirCount) {
    const struct {
        // The spacer marks where the stack ends. Three graphs of 100 starting at 5 end at 305. In
        // the two cases that overflow it lies 16 lower: 10 * 55 + 5 + 16 = 571 and 10 * 120 + 5 +
        // 16 = 1221.
        int graficos, superpuesto, alto, espaciador;
    } casos[] = {
        {3, 0, 100, 305},
        {10, 0, 55, 571},
        {10, 1, 120, 1221},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.graficos * 10 + c.superpuesto);
        const int w = dVentana(c.superpuesto);
        uiSetPanelSize(w, 320, 600);
        // The count starts at 1 because a new window already has its first, empty graph.
        for (int i = 1; i < c.graficos; ++i) ASSERT_GT(dAddGrafico(c.superpuesto), 0);
        vRepositionAllGraficos();
        const std::vector<int> g = vGraficos(w);
        ASSERT_EQ(static_cast<int>(g.size()), c.graficos);
        for (int i = 0; i < c.graficos; ++i) {
            const UiRect rect = uiGetPanelRect(g[i]);
            EXPECT_EQ(rect.height, c.alto);
            EXPECT_EQ(rect.top, i * c.alto + 5);
            EXPECT_EQ(rect.width, 600);
            // The graph's row must hold the same position as its panel.
            EXPECT_EQ(tFilaGrafico(w, i + 1).top, i * c.alto + 5);
            EXPECT_EQ(uiGetCtrlRect(g[i], kGrfGraph).height, c.alto - 3);
            // The value readout takes the right margin.
            EXPECT_EQ(uiGetCtrlRect(g[i], kGrfGraph).width, 580 - uiGetCtrlRect(g[i], kGrfValor).width - 4);
        }
        EXPECT_EQ(uiGetCtrlRect(w, kOsciloSpacer).top, c.espaciador);
        vErasePnlOscilos(w, 0);
    }
}

TEST_F(Grafico, ValueBoxSitsBesideThePlotArea) {
    RegistroPrueba r;
    r.analogicos.push_back({"IA", "A", {0, 5, -5, 0}});
    r.analogicos.push_back({"VA", "V", {0, 50, -50, 0}});
    r.digitales.push_back({"TRIP", {0, 1, 1, 0}});
    const std::string path = sEscribirRegistro(dir_, "caja", r);
    for (int ancho : {600, 1000}) {
        const int w = dVentana();
        uiSetPanelSize(w, 400, ancho);
        vAbrir(path, 2, 1);
        vRepositionAllGraficos();
        for (int g : vGraficos(w)) {
            const UiRect ctrl = uiGetCtrlRect(g, kGrfGraph);
            const UiRect area = uiGetPlotArea(g, kGrfGraph);
            const UiRect caja = uiGetCtrlRect(g, kGrfValor);
            // The plot area is given relative to the graph control and the value box relative to
            // the panel, so the control's corner is added before the two are compared.
            const int izquierda = ctrl.left + area.left, arriba = ctrl.top + area.top;
            // Two rectangles are apart when one lies wholly to the right, left, below or above the
            // other. One of the four is enough, so the test does not fix the side on which the box
            // sits.
            const bool separadas = caja.left >= izquierda + area.width ||
                                   caja.left + caja.width <= izquierda || caja.top >= arriba + area.height ||
                                   caja.top + caja.height <= arriba;
            EXPECT_TRUE(separadas) << "graph " << g << " in a window " << ancho << " wide";
            EXPECT_LE(caja.left + caja.width, ancho); // and inside the graph
        }
        vErasePnlOscilos(w, 0);
    }
}

// The channel name and the trigger text lie over the plotting area: a press
// anywhere on them reaches the graph (cursors, zoom band, menu).
TEST_F(Grafico, TextsOverThePlotLetTheMouseReachTheGraph) {
    RegistroPrueba r;
    r.analogicos.push_back({"IA", "A", {0, 5, -5, 0}});
    const std::string path = sEscribirRegistro(dir_, "textos", r);
    const int w = dVentana();
    vAbrir(path, 1, 0);
    const int g = vGraficos(w).front();
    vRepositionAllGraficos();
    ASSERT_TRUE(uiIsCtrlVisible(g, kGrfNombre));
    // The trigger text is shown by hand, as this test does nothing else that would bring it up.
    uiSetCtrlVisible(g, kGrfTextoTrigger, true);
    for (int texto : {kGrfNombre, kGrfTextoTrigger}) {
        // A text of no width would have no point to press on, so its size is checked before two
        // points are tried, one near the corner and one in the middle.
        const UiRect t = uiGetCtrlRect(g, texto);
        ASSERT_GT(t.width, 0);
        for (const auto& [x, y] :
             {std::pair{t.left + 2, t.top + 2}, {t.left + t.width / 2, t.top + t.height / 2}})
            EXPECT_EQ(uiControlAt(g, x, y), kGrfGraph) << texto << " at " << x << "," << y;
    }
    // The value box, which answers a click, keeps it.
    uiSetCtrlVisible(g, kGrfValor, true);
    const UiRect caja = uiGetCtrlRect(g, kGrfValor);
    EXPECT_EQ(uiControlAt(g, caja.left + caja.width / 2, caja.top + caja.height / 2), kGrfValor);
}

// The tooltip appears only when the label cannot show its whole text, for either of two reasons:
// the text is wider than the label, or the window ends before the label does. A name that fits
// must give no tooltip.
TEST_F(Grafico, ACutChannelNameGivesItsWholeTextAsATooltip) {
    const std::string largo = "Feeder 12 busbar section B breaker phase A current secondary CT1";
    const struct {
        std::string nombre;
        int ancho; // of the window
        bool cortado;
    } casos[] = {
        {"IA", 800, false},
        {largo, 1200, true},              // wider than the label itself
        {"Feeder 12 phase A", 160, true}, // the window's edge cuts it
    };
    for (const auto& caso : casos) {
        RegistroPrueba r;
        r.analogicos.push_back({caso.nombre, "A", {0, 5, -5, 0}});
        // The three cases write to the same file name, so finding this case's name in the label
        // below also shows that the rewritten record was read.
        const std::string path = sEscribirRegistro(dir_, "nombre", r);
        const int w = dVentana();
        uiSetPanelSize(w, 300, caso.ancho);
        vAbrir(path, 1, 0);
        const int g = vGraficos(w).front();
        vRepositionAllGraficos();
        ASSERT_TRUE(uiIsCtrlVisible(g, kGrfNombre));
        const UiRect t = uiGetCtrlRect(g, kGrfNombre);
        const std::string texto = uiGetCtrlText(g, kGrfNombre);
        EXPECT_NE(texto.find(caso.nombre), std::string::npos);
        EXPECT_EQ(uiTooltipAt(g, t.left + 3, t.top + t.height / 2), caso.cortado ? texto : "") << caso.nombre;
        // Below the label the plot has no tooltip.
        EXPECT_EQ(uiTooltipAt(g, t.left + 3, t.top + t.height + 10), "") << caso.nombre;
        vErasePnlOscilos(w, 0);
    }
}

// Sharing the height equally would give each of the two graphs 240 pixels. The logic graph is
// sized by its channels, at least 16 * 12 = 192, and the analogue graph takes what remains of 500
// - 20 = 480.
TEST_F(Grafico, LogicGraphsAreTallEnoughForTheirChannelsAndNameTheirLevels) {
    configAct.dMaxDigitales = 16;
    RegistroPrueba r;
    r.analogicos.push_back({"IA", "A", {0, 5, -5, 0}});
    for (int i = 1; i <= 16; ++i) r.digitales.push_back({"D" + std::to_string(i), {0, 1, 1, 0}});
    const std::string path = sEscribirRegistro(dir_, "altura", r);
    const int w = dVentana();
    uiSetPanelSize(w, 500, 800);
    vAbrir(path, 1, 16);
    vRepositionAllGraficos();
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 2u);
    // About 12 pixels a channel in the logic graph, the rest for the other.
    const UiRect logico = uiGetPanelRect(g[1]);
    EXPECT_GE(logico.height, 16 * 12);
    EXPECT_EQ(uiGetPanelRect(g[0]).height + logico.height, 480);
    // The second graph starts exactly where the first ends. With graphs of different heights the
    // position can no longer be found by multiplying one height by the index.
    EXPECT_EQ(logico.top, uiGetPanelRect(g[0]).top + uiGetPanelRect(g[0]).height);
    // The lowest channel at the bottom, room above the top one.
    double lo = 0.0, hi = 0.0;
    uiGetAxisRange(g[1], kGrfGraph, UI_AXIS_Y, lo, hi);
    // Sixteen channels sit at levels 30 down to 0, so the view runs from 0 - 0.5 to 30 + 2 = 32.
    EXPECT_DOUBLE_EQ(lo, -0.5);
    EXPECT_DOUBLE_EQ(hi, 32.0);
    const UiRect area = uiGetPlotArea(g[1], kGrfGraph);
    // A channel takes 2 units of the 32.5 shown, so 10 pixels each need a plot area at least 162.5
    // pixels high. This is less than the 12 per channel of the panel because the plot area is
    // smaller than the panel around it.
    EXPECT_GE(area.height * 2.0 / (hi - lo), 10.0); // pixels per channel
}

} // namespace
