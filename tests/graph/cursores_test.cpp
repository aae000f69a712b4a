// Cursors of a graph: the mouse mapping, values under a cursor, arming and
// dragging with the mouse, placing and showing cursors, the readouts that
// follow a move and their spreading through a synchronised window.
#include "graph/entorno_grafico.h"
#include "graph/raton_grafico.h"

#include "graph/cursores.h"
#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "ui/ui_testing.h"
#include "workspace/barras.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class Cursores : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        uiSetPointer(UI_POINTER_DEFAULT); // cursor mode
        configAct.dModoZoom = kZoomTiempo;
    }
    // A new window holding one analogue channel with samples `v`; the graph.
    // By default the record is timed by its time stamps, sample k at k * 1000
    // us; with a rate, its samples are evenly spaced by it.
    int dGrafico(const std::vector<int>& v, const std::string& nombre, double tasa = 0.0) {
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", v}};
        r.tasa = tasa;
        const std::string path = sEscribirRegistro(dir_, nombre, r);
        const int w = dVentana();
        EXPECT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), 0);
        return vGraficos(w).front();
    }
    // A window of two analogue graphs (channels of 11 samples: 0..10000 us).
    std::vector<int> vDosGraficos(const std::string& nombre, int superpuesto = 0) {
        RegistroPrueba r;
        r.tasa = 0.0;
        r.analogicos = {{"IA", "A", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                        {"IB", "A", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}}};
        const std::string path = sEscribirRegistro(dir_, nombre, r);
        const int w = dVentana(superpuesto);
        vAbrir(path, 2, 0);
        return vGraficos(w);
    }
    static void vValor(int g, double x, double& xs, double& ys, double& rms) {
        const FilaCanal c = tFilaCanal(g, 1);
        vGetValorXY(g, c.path, c.plot, c.offset, x, xs, ys, rms);
    }
    // Marks the channel of row `row` expanded in its graph's table, as the
    // data tree leaves it when the user opens its node.
    static void vExpandirCanal(int g, int row) {
        FilaCanal c = tFilaCanal(g, row);
        c.expandido = 1;
        vEscribirFilaCanal(g, row, c);
    }
    // Time of sample j of the graph's first trace.
    static double fT(int g, int j) {
        UiArray x, y;
        uiGetPlotData(g, kGrfGraph, tFilaCanal(g, 1).plot, x, y);
        return x && j < static_cast<int>(x->size()) ? (*x)[j] : -1.0;
    }
    static double fX(int g, int cursor) {
        double x = 0, y = 0;
        uiGetCursorPos(g, kGrfGraph, cursor, x, y);
        return x;
    }
    static bool bVisible(int g, int cursor) {
        return uiGetCursorColor(g, kGrfGraph, cursor) != UI_TRANSPARENT;
    }
    static void vRangoX(int g, double x0, double x1) {
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, x0, x1);
    }
    // Shows a cursor at x, stored as the graph keeps it.
    static void vMostrar(int g, int cursor, double x) {
        uiSetCursorColor(g, kGrfGraph, cursor, cursor == kCursor1 ? kColorCursor1 : kColorCursor2);
        uiSetCursorPos(g, kGrfGraph, cursor, x, 0.0);
        uiSetCtrlDouble(g, cursor == kCursor1 ? kGrfPosCursor1 : kGrfPosCursor2, x);
        uiSetCtrlInt(g, kGrfCursoresPuestos,
                     uiGetCtrlInt(g, kGrfCursoresPuestos) | (cursor == kCursor1 ? 1 : 2));
    }
};

// ---- Values under a cursor --------------------------------------------------------

TEST_F(Cursores, NearestSampleTakesTheLaterOneOnEqualDistances) {
    const int g = dGrafico({10, 20, 30}, "cerca");
    const struct {
        double x, xs, ys;
    } casos[] = {
        {400.0, 0.0, 10.0},     {500.0, 1000.0, 20.0},  // equal distances: the later sample
        {1999.0, 2000.0, 30.0}, {2000.0, 2000.0, 30.0}, // exactly the last sample
        {2500.0, 2500.0, 0.0},                          // beyond the last: the position itself
        {-300.0, 0.0, 10.0},                            // before the first: the first
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.x);
        double xs = -1, ys = -1, rms = -1;
        vValor(g, c.x, xs, ys, rms);
        EXPECT_DOUBLE_EQ(xs, c.xs);
        EXPECT_DOUBLE_EQ(ys, c.ys);
        EXPECT_DOUBLE_EQ(rms, 0.0); // no full cycle before any of them
    }
}

TEST_F(Cursores, EffectiveValueCoversTheCycleEndingAtTheSample) {
    // 50 Hz at 1000 samples per second: 20 samples per cycle.
    std::vector<int> seno;
    for (int k = 0; k < 45; ++k)
        seno.push_back(static_cast<int>(std::lround(1000.0 * std::sin(2 * M_PI * k / 20.0 + 0.3))));
    const int g = dGrafico(seno, "eficaz", 1000.0);
    auto eficaz = [&](int desde, int hasta) {
        double s = 0;
        for (int i = desde; i <= hasta; ++i) s += double(seno[i]) * seno[i];
        return std::sqrt(s / (hasta - desde + 1));
    };
    const struct {
        int indice;
        double rms;
    } casos[] = {{10, 0.0}, {18, 0.0}, {19, eficaz(0, 19)}, {33, eficaz(14, 33)}, {44, eficaz(25, 44)}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.indice);
        double xs = 0, ys = 0, rms = -1;
        vValor(g, fT(g, c.indice) - 300.0, xs, ys, rms);
        EXPECT_DOUBLE_EQ(ys, seno[c.indice]);
        EXPECT_NEAR(rms, c.rms, 1e-9);
        if (c.rms > 0) EXPECT_NEAR(rms, 1000.0 / std::sqrt(2.0), 2.0); // a whole cycle of a sine
    }
    // A record timed by its time stamps (1 ms apart) takes its cycle from them.
    const int h = dGrafico(seno, "sellos");
    double xs = 0, ys = 0, rms = -1;
    vValor(h, fT(h, 30), xs, ys, rms);
    EXPECT_DOUBLE_EQ(ys, seno[30]);
    EXPECT_NEAR(rms, eficaz(11, 30), 1e-9);
}

TEST_F(Cursores, AValueThatIsNotANumberReadsAsADash) {
    EXPECT_EQ(sTextoValor(std::nan(""), false), "-");
    EXPECT_EQ(sTextoValor(12.5, false), "12.50");
}

// A gap under the cursor (the ASCII missing code 99999) has no value: the
// value box and the data tree show "-"; the samples beside it read as ever.
TEST_F(Cursores, AGapUnderTheCursorReadsAsADash) {
    const int h = dGrafico({10, 99999, 30}, "hueco");
    double xs = 0, ys = 0, rms = 0;
    vValor(h, 1100.0, xs, ys, rms);
    EXPECT_DOUBLE_EQ(xs, 1000.0);
    EXPECT_TRUE(std::isnan(ys));
    EXPECT_EQ(sTextoValor(ys, false), "-");
    vValor(h, 1900.0, xs, ys, rms);
    EXPECT_DOUBLE_EQ(ys, 30.0);
    const int v = uiPanelParent(h);
    uiSetCtrlInt(v, kOsciloExpandido, 1);
    uiSetCtrlInt(h, kGrfExpandido, 1);
    vExpandirCanal(h, 1);
    vSetGrafico(h);
    vMostrarCursor(kCursor1, 0, 1000.0, 0);
    EXPECT_EQ(uiGetCtrlText(h, kGrfValor), "-");
    const int plot = tFilaCanal(h, 1).plot;
    const std::string nodo = uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyCanal(v, h, plot) + "Y1");
    EXPECT_EQ(nodo.substr(0, 2), "- ") << nodo;
    vMostrarCursor(kCursor1, 0, 2000.0, 0);
    EXPECT_EQ(uiGetCtrlText(h, kGrfValor), "30.00");
}

TEST_F(Cursores, DigitalTraceReadsItsBitWithoutTheOffset) {
    RegistroPrueba r;
    r.tasa = 0.0;
    r.digitales = {{"D1", {0, 1, 1, 0}}, {"D2", {1, 1, 0, 0}}};
    const std::string path = sEscribirRegistro(dir_, "digital", r);
    const int w = dVentana();
    vAbrir(path, 0, 2);
    const int g = vGraficos(w).front();
    ASSERT_EQ(dNumCanalesGrafico(g), 2);
    for (int fila : {1, 2}) {
        const int plot = tFilaCanal(g, fila).plot;
        const int offset = tFilaCanal(g, fila).offset;
        ASSERT_GT(offset, 0);
        double xs = 0, ys = -1, rms = -1;
        vGetValorXY(g, path, plot, offset, 1000.0, xs, ys, rms);
        EXPECT_DOUBLE_EQ(ys, 1.0);
        vGetValorXY(g, path, plot, offset, 3000.0, xs, ys, rms);
        EXPECT_DOUBLE_EQ(ys, 0.0);
        EXPECT_DOUBLE_EQ(rms, 0.0);
    }
}

TEST_F(Cursores, MousePositionMapsOntoThePlottingArea) {
    const int g = dGrafico({0, 1, 2}, "raton");
    vRangoX(g, 1000.0, 5000.0);
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, -10.0, 30.0);
    const UiRect a = uiGetPlotArea(g, kGrfGraph);
    ASSERT_GT(a.width, 10);
    ASSERT_GT(a.height, 10);
    const struct {
        int h, v;
        int dentro;
        double x, y;
    } casos[] = {
        {a.left, a.top, 1, 1000.0, 30.0}, // the top edge is the highest Y
        {a.left + a.width, a.top + a.height, 1, 5000.0, -10.0},
        {a.left + a.width / 2, a.top + a.height / 4, 1, 1000.0 + 4000.0 * (a.width / 2) / a.width,
         30.0 - 40.0 * (a.height / 4) / a.height},
        {a.left - 1, a.top, 0, 1000.0 - 4000.0 / a.width, 30.0},
        {a.left, a.top + a.height + 1, 0, 1000.0, -10.0 - 40.0 / a.height},
    };
    vSetGrafico(g);
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        double x = 0, y = 0;
        EXPECT_EQ(dGetCursorXY(g, c.h, c.v, x, y), c.dentro);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        EXPECT_EQ(dCoordenadasEnPlotGrafico(c.v, c.h), c.dentro);
    }
}

// ---- Arming and dragging ---------------------------------------------------------------

TEST_F(Cursores, ArmingTakesTheNearerShownCursorWithinAFiftiethOfTheRange) {
    const int g = dGrafico(std::vector<int>(101, 5), "armar");
    const struct {
        double c1, c2;
        bool oculto1;
        double clic;
        int armado;
    } casos[] = {
        {10000, 50000, false, 11500, kCursor1}, // 1500 from the first: within 2000
        {10000, 50000, false, 48400, kCursor2},
        {10000, 15000, false, 12500, kCursorNinguno}, // 2500 from both
        {10000, 10000, false, 10500, kCursor2},       // equal distances: the second
        {10000, 11000, false, 10400, kCursor1},
        {10000, 11000, true, 10400, kCursor2}, // a hidden cursor is never armed
        {10000, 80000, true, 10400, kCursorNinguno},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clic);
        vRangoX(g, 0.0, 100000.0);
        vMostrar(g, kCursor1, c.c1);
        vMostrar(g, kCursor2, c.c2);
        if (c.oculto1) uiSetCursorColor(g, kGrfGraph, kCursor1, UI_TRANSPARENT);
        vHabilitarCursores(g, c.clic, 0.0);
        EXPECT_EQ(uiGetCtrlInt(g, kGrfCursorMovil), c.armado);
        EXPECT_EQ(uiIsCursorMovable(g, kGrfGraph, kCursor1), c.armado == kCursor1);
        EXPECT_EQ(uiIsCursorMovable(g, kGrfGraph, kCursor2), c.armado == kCursor2);
        uiSetCursorMovable(g, kGrfGraph, kCursor1, false);
        uiSetCursorMovable(g, kGrfGraph, kCursor2, false);
    }
}

TEST_F(Cursores, DraggingTheFirstCursorWithTheMouseUpdatesEveryReadout) {
    std::vector<int> v;
    for (int k = 0; k <= 100; ++k) v.push_back(k * 3);
    const int g = dGrafico(v, "arrastre");
    const int w = uiPanelParent(g);
    ASSERT_EQ(uiGetCtrlInt(w, kOsciloUnidad), 1000);
    vRangoX(g, 0.0, 100000.0);
    vMostrar(g, kCursor1, 20000.0);
    vMostrar(g, kCursor2, 60000.0);

    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 20500.0);
    EXPECT_TRUE(uiIsCursorMovable(g, kGrfGraph, kCursor1));
    EXPECT_EQ(uiGetCtrlInt(g, kGrfCursorMovil), kCursor1);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 35000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 45000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 45000.0);

    const double x = fX(g, kCursor1);
    EXPECT_NEAR(x, 45000.0, fPasoPixel(g));
    EXPECT_FALSE(uiIsCursorMovable(g, kGrfGraph, kCursor1));
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosCursor1), x);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), x / 1000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosDiferencia), 60.0 - x / 1000.0);
    EXPECT_EQ(uiGetCursorColor(g, kGrfGraph, kCursor1), kColorCursor1);
    // The value readout: the first channel's nearest sample, in blue.
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfValor), 3.0 * std::lround(x / 1000.0));
    EXPECT_EQ(uiGetCtrlTextColor(g, kGrfValor), kColorCursor1);
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 60000.0); // the other cursor stays
}

TEST_F(Cursores, AHiddenMarkerNeverWritesTheValueReadout) {
    std::vector<int> v;
    for (int k = 0; k <= 100; ++k) v.push_back(k * 3);
    const int g = dGrafico(v, "oculto");
    vSetGrafico(g);
    vRangoX(g, 0.0, 100000.0);
    vMostrar(g, kCursor1, 20000.0);
    vMostrar(g, kCursor2, 95000.0); // outside the range below: hidden
    uiSetCtrlInt(g, kGrfCursorMovil, kCursor1);
    vCursorChanged(0);
    ASSERT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfValor), 60.0);
    // The trigger marker hidden, its position inside the range: re-placing
    // it (a zoom, "A", the history buttons) leaves the box as it was.
    uiSetCursorColor(g, kGrfGraph, kCursorTrigger, UI_TRANSPARENT);
    uiSetCtrlDouble(g, kGrfPosTrigger, 50000.0);
    vSetEscalaX(0.0, 90000.0, 1);
    EXPECT_FALSE(bVisible(g, kCursorTrigger));
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfValor), 60.0);
    EXPECT_EQ(uiGetCtrlTextColor(g, kGrfValor), kColorCursor1);
}

TEST_F(Cursores, ClickFarFromBothCursorsMovesNothing) {
    const int g = dGrafico(std::vector<int>(101, 1), "lejos");
    vRangoX(g, 0.0, 100000.0);
    vMostrar(g, kCursor1, 20000.0);
    vMostrar(g, kCursor2, 60000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 40000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 41000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 41000.0);
    EXPECT_DOUBLE_EQ(fX(g, kCursor1), 20000.0);
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 60000.0);
    EXPECT_EQ(uiGetCtrlInt(g, kGrfCursorMovil), kCursorNinguno);
}

TEST_F(Cursores, FirstCursorTimeIsShownInTheWindowsUnit) {
    const int g = dGrafico(std::vector<int>(30, 1), "unidad");
    vSetGrafico(g);
    uiSetCursorPos(g, kGrfGraph, kCursor1, 12345.0, 0.0);
    uiSetCtrlInt(g, kGrfCursorMovil, kCursor1);
    vCursorChanged(0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), 12.345);
    EXPECT_EQ(uiGetCtrlText(pnlIconos, kIconosCursor1), "12.345");
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosCursor1), 12345.0);
}

// ---- Synchronised windows -----------------------------------------------------------------

TEST_F(Cursores, SynchronisedMoveReachesGraphsWhoseRangeHoldsIt) {
    const std::vector<int> g = vDosGraficos("sincro");
    ASSERT_EQ(g.size(), 2u);
    const int w = uiPanelParent(g[0]);
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    vRangoX(g[0], 0.0, 10000.0);
    vRangoX(g[1], 0.0, 5000.0);
    vSetGrafico(g[0]);

    const struct {
        double x;
        bool enOtro;
    } casos[] = {{3000.0, true}, {8000.0, false}, {4000.0, true}};
    double valorOtro = 0.0; // a hidden cursor leaves the readout as it was
    for (const auto& c : casos) {
        SCOPED_TRACE(c.x);
        uiSetCursorColor(g[0], kGrfGraph, kCursor1, kColorCursor1);
        uiSetCursorPos(g[0], kGrfGraph, kCursor1, c.x, 0.0);
        uiSetCtrlInt(g[0], kGrfCursorMovil, kCursor1);
        uiSimulateEvent(g[0], kGrfGraph, UI_EVENT_VALUE_CHANGED);
        EXPECT_EQ(dGetGraficoActivo(), g[0]);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[1], kGrfPosCursor1), c.x); // stored everywhere
        EXPECT_EQ(bVisible(g[1], kCursor1), c.enOtro);
        if (c.enOtro) {
            EXPECT_DOUBLE_EQ(fX(g[1], kCursor1), c.x);
            valorOtro = c.x / 100.0;
        }
        // Each graph reads its own first channel.
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[0], kGrfValor), c.x / 1000.0);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[1], kGrfValor), valorOtro);
    }
    // Not synchronised: the other graph is left alone.
    uiSetCtrlInt(w, kOsciloSincronizado, 0);
    uiSetCursorPos(g[0], kGrfGraph, kCursor1, 1000.0, 0.0);
    vCursorChanged(1);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[1], kGrfPosCursor1), 4000.0);
}

// Placing a cursor reaches every graph of a synchronised window with each
// graph's own readout, and leaves the active graph and the graphs' colours
// as they were; the time panel shows the cursor's time.
TEST_F(Cursores, PlacingACursorInASynchronisedWindowKeepsTheActiveGraph) {
    const std::vector<int> g = vDosGraficos("colocar");
    ASSERT_EQ(g.size(), 2u);
    const int w = uiPanelParent(g[0]);
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    uiSetCtrlInt(w, kOsciloUnidad, 1);
    for (int grafico : g) vRangoX(grafico, 0.0, 10000.0);
    vSetGrafico(g[1]);
    for (double x : {3000.0, 7000.0}) {
        SCOPED_TRACE(x);
        vMostrarCursor(kCursor1, 0, x, 0);
        EXPECT_EQ(dGetGraficoActivo(), g[1]);
        EXPECT_EQ(uiGetPlotAreaColor(g[1], kGrfGraph), kColorFondoActivo);
        EXPECT_EQ(uiGetPlotAreaColor(g[0], kGrfGraph), kColorFondoInactivo);
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(fX(g[i], kCursor1), x) << i;
            EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[i], kGrfPosCursor1), x) << i;
        }
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[0], kGrfValor), x / 1000.0);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[1], kGrfValor), x / 100.0);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), x);
        char hora[20] = {};
        ASSERT_TRUE(bTimeAFecha(x, "01/01/2000,10:00:00.000000", hora));
        EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeCursor1), hora);
    }
}

// Synchronising gives every graph the active graph's cursors: the placed ones
// at their places, the others still hidden, so that a double click shows
// them as before.
TEST_F(Cursores, SynchronisingKeepsUnplacedCursorsHiddenAndADoubleClickShowsThem) {
    const std::vector<int> g = vDosGraficos("sincronizar");
    ASSERT_EQ(g.size(), 2u);
    vSetGrafico(g[0]);
    vMostrarCursor(kCursor2, 0, 6000.0, 0);
    uiSetCtrlInt(pnlIconos, kIconosSincronize, 1);
    uiSimulateEvent(pnlIconos, kIconosSincronize, UI_EVENT_COMMIT);
    ASSERT_EQ(uiGetCtrlInt(uiPanelParent(g[0]), kOsciloSincronizado), 1);
    for (int grafico : g) {
        EXPECT_FALSE(bVisible(grafico, kCursor1)) << grafico;
        EXPECT_TRUE(bVisible(grafico, kCursor2)) << grafico;
        EXPECT_DOUBLE_EQ(fX(grafico, kCursor2), 6000.0) << grafico;
    }
    // Zooming out and back keeps the unplaced cursor out of sight.
    vSetGrafico(g[1]);
    vSetEscalaX(1000.0, 9000.0, 1);
    vSetEscalaX(0.0, 10000.0, 1);
    EXPECT_FALSE(bVisible(g[0], kCursor1));
    vRatonGrafico(g[1], UI_EVENT_LEFT_DOUBLE_CLICK, 5000.0);
    for (int grafico : g) {
        EXPECT_TRUE(bVisible(grafico, kCursor1)) << grafico;
        EXPECT_DOUBLE_EQ(fX(grafico, kCursor1), 2500.0) << grafico;
        EXPECT_DOUBLE_EQ(fX(grafico, kCursor2), 6000.0) << grafico;
    }
    // A placed cursor that a zoom left out comes back with the full view.
    vSetEscalaX(7000.0, 9000.0, 1);
    EXPECT_FALSE(bVisible(g[1], kCursor2));
    vSetEscalaX(0.0, 10000.0, 1);
    EXPECT_TRUE(bVisible(g[1], kCursor2));
}

TEST_F(Cursores, ValueBoxAppearsWithTheFirstCursorAndNeverInASuperposedWindow) {
    const int g = dGrafico(std::vector<int>(11, 2), "caja");
    EXPECT_FALSE(uiIsCtrlVisible(g, kGrfValor));
    vSetGrafico(g);
    vMostrarCursor(kCursor1, 0, 3000.0, 0);
    EXPECT_TRUE(uiIsCtrlVisible(g, kGrfValor));
    const std::vector<int> s = vDosGraficos("caja_super", 1);
    ASSERT_EQ(s.size(), 1u);
    vSetGrafico(s[0]);
    vMostrarCursor(kCursor1, 0, 3000.0, 0);
    EXPECT_FALSE(uiIsCtrlVisible(s[0], kGrfValor));
}

TEST_F(Cursores, SuperposedWindowShowsNoValueReadout) {
    const std::vector<int> g = vDosGraficos("super", 1);
    ASSERT_EQ(g.size(), 1u); // both currents share one graph
    vSetGrafico(g[0]);
    uiSetCtrlDouble(g[0], kGrfValor, -7.0);
    uiSetCursorPos(g[0], kGrfGraph, kCursor2, 6000.0, 0.0);
    uiSetCtrlInt(g[0], kGrfCursorMovil, kCursor2);
    vCursorChanged(1);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[0], kGrfValor), -7.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor2), 6.0);
}

// ---- Showing and placing ---------------------------------------------------------------------

TEST_F(Cursores, DoubleClickShowsOnlyTheHiddenCursors) {
    const int g = dGrafico(std::vector<int>(11, 2), "doble");
    vRangoX(g, 0.0, 8000.0);
    vMostrar(g, kCursor1, 1000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_DOUBLE_CLICK, 5000.0);
    EXPECT_DOUBLE_EQ(fX(g, kCursor1), 1000.0);
    EXPECT_TRUE(bVisible(g, kCursor2));
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 6000.0);
    EXPECT_EQ(uiGetCursorColor(g, kGrfGraph, kCursor2), kColorCursor2);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosCursor2), 6000.0);
    EXPECT_EQ(uiGetCtrlInt(g, kGrfCursorMovil), kCursorNinguno);
}

TEST_F(Cursores, CursorMenuPlacesTheChosenCursorUnderTheMouse) {
    const int g = dGrafico(std::vector<int>(11, 2), "menu");
    vRangoX(g, 0.0, 10000.0);
    int px, py;
    vPixelGrafico(g, 7000.0, px, py);
    uiScriptMouse(g, kGrfGraph, px, py);
    uiScriptPush("4");
    uiSimulateGraphMouse(g, kGrfGraph, UI_EVENT_RIGHT_CLICK, px, py);
    uiScriptMouseOff();
    EXPECT_TRUE(bVisible(g, kCursor2));
    EXPECT_NEAR(fX(g, kCursor2), 7000.0, fPasoPixel(g));
    EXPECT_FALSE(bVisible(g, kCursor1));
    EXPECT_NEAR(uiGetCtrlDouble(pnlIconos, kIconosCursor2), 7.0, fPasoPixel(g) / 1000.0);
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().kind, "menu");
}

TEST_F(Cursores, ExpandedChannelsShowTheirValuesInTheDataTree) {
    const std::vector<int> g = vDosGraficos("arbol");
    const int w = uiPanelParent(g[0]);
    const int plot = tFilaCanal(g[1], 1).plot;
    uiSetCtrlInt(w, kOsciloExpandido, 1);
    uiSetCtrlInt(g[1], kGrfExpandido, 1);
    vExpandirCanal(g[1], 1);
    const std::string nodo = sKeyCanal(w, g[1], plot) + "Y2";
    const std::string antes = uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), nodo);
    vSetGrafico(g[1]);
    vMostrarCursor(kCursor2, 0, 3000.0, 0);
    const std::string despues = uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), nodo);
    EXPECT_NE(despues, antes);
    EXPECT_NE(despues.find("30.00"), std::string::npos) << despues;
    // A collapsed graph is not read.
    uiSetCtrlInt(g[1], kGrfExpandido, 0);
    vMostrarCursor(kCursor2, 0, 5000.0, 0);
    EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), nodo), despues);
}

TEST_F(Cursores, ClickOnTheValueReadoutNamesTheGraphUntilItLosesTheFocus) {
    const int g = dGrafico({1, 2, 3}, "nombre");
    uiSetPanelTitle(g, "IA -> (A)+");
    uiSetCtrlVisible(g, kGrfNombre, false);
    uiSimulateEvent(g, kGrfValor, UI_EVENT_LEFT_CLICK);
    EXPECT_TRUE(uiIsCtrlVisible(g, kGrfNombre));
    EXPECT_EQ(uiGetCtrlText(g, kGrfNombre), "IA -> (A)+");
    uiSimulateEvent(g, kGrfValor, UI_EVENT_LOST_FOCUS);
    EXPECT_FALSE(uiIsCtrlVisible(g, kGrfNombre));
    EXPECT_EQ(uiGetCtrlText(g, kGrfNombre), " ");
}

TEST_F(Cursores, ArrowKeysMoveTheLastMovedCursorBySamples) {
    // Samples every 1000 us (0..40000); the cursors start off the sample grid.
    const int g = dGrafico(std::vector<int>(41, 1), "flechas");
    vRangoX(g, 0.0, 30000.0);
    vSetGrafico(g);
    vMostrarCursor(kCursor2, 0, 20400.0, 0);
    vMostrarCursor(kCursor1, 0, 5600.0, 0);
    auto tecla = [g](int key, int modifiers = 0) {
        uiSimulateEvent(g, kGrfGraph, UI_EVENT_KEYPRESS, key, modifiers);
    };
    const struct {
        int key, modifiers;
        double first; // where the first cursor is afterwards
    } pasos[] = {
        {UI_KEY_RIGHT, 0, 6000.0},             // to the next sample, however near
        {UI_KEY_RIGHT, 0, 7000.0},             // one sample
        {UI_KEY_RIGHT, UI_MOD_SHIFT, 17000.0}, // Shift: ten
        {UI_KEY_LEFT, 0, 16000.0},             //
        {UI_KEY_LEFT, UI_MOD_SHIFT, 6000.0},   //
        {UI_KEY_LEFT, UI_MOD_SHIFT, 0.0},      // stops at the first sample
        {UI_KEY_LEFT, 0, 0.0},                 //
        {'a', 0, 0.0},                         // other keys move nothing
    };
    for (const auto& p : pasos) {
        tecla(p.key, p.modifiers);
        EXPECT_DOUBLE_EQ(fX(g, kCursor1), p.first) << p.key << " " << p.modifiers;
    }
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), 0.0);
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 20400.0);

    // Once the second cursor has been moved, the keys move it; never past
    // the shown range.
    vMostrarCursor(kCursor2, 0, 28500.0, 0);
    tecla(UI_KEY_RIGHT, UI_MOD_SHIFT);
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 28500.0);
    tecla(UI_KEY_RIGHT);
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 29000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosCursor2), 29000.0);
    EXPECT_DOUBLE_EQ(fX(g, kCursor1), 0.0);
}

// Each item of the cursor menu does its own thing: the cursor it names goes
// under the mouse, the start time shows the trigger mark; choosing nothing
// changes nothing.
TEST_F(Cursores, EachItemOfTheCursorMenuDoesWhatItSays) {
    const struct {
        int item;
        bool cursor1, cursor2, marca;
    } casos[] = {
        {kItemCursor1, true, false, false},
        {kItemCursor2, false, true, false},
        {kItemHoraInicio, false, false, true},
        {0, false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        const int g = vDosGraficos("menu" + std::to_string(c.item)).front();
        vSetGrafico(g);
        vSetEscalaX(0.0, 200000.0, 0); // the trigger, at 100 ms, in view
        for (int cursor : {kCursor1, kCursor2}) uiSetCursorColor(g, kGrfGraph, cursor, UI_TRANSPARENT);
        ASSERT_FALSE(uiIsCtrlVisible(g, kGrfTextoTrigger));
        uiScriptMouse(g, kGrfGraph, 150, 20);
        uiScriptPush(std::to_string(c.item));
        vShowMenuCursor();
        uiScriptMouseOff();
        EXPECT_EQ(uiScriptPending(), 0);
        EXPECT_EQ(bVisible(g, kCursor1), c.cursor1);
        EXPECT_EQ(bVisible(g, kCursor2), c.cursor2);
        EXPECT_EQ(uiIsCtrlVisible(g, kGrfTextoTrigger), c.marca);
        vEliminarHoraInicio();
        vErasePnlOscilos(uiPanelParent(g), 0);
    }
}

TEST_F(Cursores, GraphWithoutChannelsTakesEveryCursorOperation) {
    const int w = dVentana();
    const int g = vGraficos(w).front();
    vSetGrafico(g);
    uiSetCursorColor(g, kGrfGraph, kCursor1, kColorCursor1);
    vHabilitarCursores(g, 10.0, 0.0);
    EXPECT_FALSE(bVisible(g, kCursor1));
    uiSetCtrlInt(g, kGrfCursorMovil, kCursor1);
    vCursorChanged(1);
    vShowCtrlValorY(10.0, kCursor1);
    vShowValues(-1);
    vMostrarCursores();
    vMostrarCursor(kCursor1, 1, 0.0, 5);
    vShowMenuCursor();
    for (int event : {UI_EVENT_LEFT_CLICK, UI_EVENT_MOUSE_MOVE, UI_EVENT_LEFT_BUTTON_UP,
                      UI_EVENT_LEFT_DOUBLE_CLICK, UI_EVENT_RIGHT_CLICK})
        uiSimulateGraphMouse(g, kGrfGraph, event, 60, 30);
    double xs = 1, ys = 1, rms = 1;
    vGetValorXY(g, "", 12345, 0, 10.0, xs, ys, rms); // no such trace
    EXPECT_DOUBLE_EQ(xs, 10.0);
    EXPECT_DOUBLE_EQ(ys, 0.0);
    EXPECT_FALSE(bVisible(g, kCursor2));
    EXPECT_EQ(uiPopupLog().size(), 0u);
}

} // namespace

TEST(TextoValor, ReadoutsKeepFourSignificantDigitsAndLogicValuesAreWhole) {
    struct Caso {
        double valor;
        bool digital;
        const char* texto;
    };
    const Caso casos[] = {{72.7, false, "72.70"},
                          {0.0727, false, "0.07270"},
                          {0.004, false, "0.004000"},
                          {-0.0012346, false, "-0.001235"},
                          {100.0, false, "100.00"},
                          {317.456, false, "317.46"},
                          {-20000.0, false, "-20000.00"},
                          {5.5, false, "5.500"},
                          {99.99, false, "99.99"},
                          {0.0, false, "0.00"},
                          {1.0, true, "1"},
                          {0.0, true, "0"}};
    for (const Caso& c : casos) EXPECT_EQ(sTextoValor(c.valor, c.digital), c.texto) << c.valor;
}
