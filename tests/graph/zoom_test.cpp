// Zoom of graphs: the history of views and its six buttons, the numeric zoom
// in each mode, the rubber band of the zoom tool, the zoom menu.
#include "graph/entorno_grafico.h"
#include "graph/raton_grafico.h"

#include "config/language.h"
#include "document/paneles.h"
#include "graph/cursores.h"
#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "ui/ui_testing.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class Zoom : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        uiSetPointer(UI_POINTER_DEFAULT);
        configAct.dModoZoom = kZoomTiempo;
    }
    void TearDown() override {
        vActivarZoom(0);
        configAct.dModoZoom = kZoomTiempo;
        EntornoGrafico::TearDown();
    }
    // A window of one analogue graph whose channel spans 0 .. 100000 us
    // with values -50 .. 50.
    int dGrafico(const std::string& nombre) {
        RegistroPrueba r;
        std::vector<int> v;
        for (int k = 0; k <= 100; ++k) v.push_back(k - 50);
        r.analogicos = {{"IA", "A", v}};
        r.tasa = 0.0; // timed by its stamps: sample k at k * 1000 us
        const std::string path = sEscribirRegistro(dir_, nombre, r);
        const int w = dVentana();
        EXPECT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), 0);
        const int g = vGraficos(w).front();
        vSetGrafico(g);
        vResetOsciloZoom(0);
        return g;
    }
    static double mArrastreY1() { return estadoWorkspace.zoom.y1; }
    static std::vector<int> vMarcas(int g) {
        std::vector<int> m;
        for (int r = 1; r <= dFilasZoom(g); ++r) m.push_back(tFilaZoom(g, r).flag);
        return m;
    }
    static void vX(int g, double& lo, double& hi) { uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, lo, hi); }
    static void vY(int g, double& lo, double& hi) { uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, lo, hi); }
    static void vBoton(int control) { uiSimulateEvent(pnlIconos, control, UI_EVENT_COMMIT); }
    static double fFilaXMax(int g, int r) { return tFilaZoom(g, r).xmax; }
    // Only rows 1 and 2 are left, the full view flagged and shown.
    static void vEsVistaCompleta(int g) {
        EXPECT_EQ(vMarcas(g), (std::vector<int>{1, 0}));
        double lo, hi;
        vX(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, 0.0);
        EXPECT_DOUBLE_EQ(hi, 100000.0);
    }
};

// ---- History -------------------------------------------------------------------------

TEST_F(Zoom, FirstZoomFollowsTheAutomaticViewAndTheButtonsWalkBackAndForth) {
    const int g = dGrafico("historia");
    ASSERT_EQ(dFilasZoom(g), 2);
    vZoomGrafico(60000.0, 0.0, 20000.0, 0.0); // corners in any order
    EXPECT_EQ(vMarcas(g), (std::vector<int>{0, 0, 1}));
    double lo, hi;
    vX(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 20000.0);
    EXPECT_DOUBLE_EQ(hi, 60000.0);
    EXPECT_DOUBLE_EQ(fFilaXMax(g, 3), 60000.0);

    vBoton(kIconosZoomPrevious); // from row 3 the automatic view is skipped
    EXPECT_EQ(dGetCurrentZoom(), 1);
    vX(g, lo, hi);
    EXPECT_DOUBLE_EQ(hi, 100000.0);
    vBoton(kIconosZoomNext);
    EXPECT_EQ(dGetCurrentZoom(), 3);
    vX(g, lo, hi);
    EXPECT_DOUBLE_EQ(hi, 60000.0);
    vBoton(kIconosZoomAuto);
    EXPECT_EQ(vMarcas(g), (std::vector<int>{0, 1, 0}));
    vBoton(kIconosZoomFirst);
    EXPECT_EQ(vMarcas(g), (std::vector<int>{1, 0, 0}));
}

TEST_F(Zoom, NewViewIsInsertedAfterTheCurrentRow) {
    const int g = dGrafico("insertar");
    vZoomGrafico(10000.0, 0, 90000.0, 0); // row 3
    vZoomGrafico(20000.0, 0, 80000.0, 0); // row 4
    vBoton(kIconosZoomPrevious);          // back to row 3
    ASSERT_EQ(dGetCurrentZoom(), 3);
    vZoomGrafico(30000.0, 0, 70000.0, 0); // the new row 4; the former row 4 becomes 5
    ASSERT_EQ(dFilasZoom(g), 5);
    EXPECT_EQ(dGetCurrentZoom(), 4);
    EXPECT_DOUBLE_EQ(fFilaXMax(g, 4), 70000.0);
    EXPECT_DOUBLE_EQ(fFilaXMax(g, 5), 80000.0);
    vBoton(kIconosZoomNext);
    EXPECT_EQ(dGetCurrentZoom(), 5);
    double lo, hi;
    vX(g, lo, hi);
    EXPECT_DOUBLE_EQ(hi, 80000.0);
    vBoton(kIconosZoomNext); // at the end it stays
    EXPECT_EQ(dGetCurrentZoom(), 5);
    vBoton(kIconosZoomFirst);
    vBoton(kIconosZoomLast);
    EXPECT_EQ(dGetCurrentZoom(), 5);
}

TEST_F(Zoom, WithTwoRowsEveryWayLeadsToTheFullView) {
    const int g = dGrafico("dos");
    const struct {
        int desde, boton;
    } casos[] = {{1, kIconosZoomNext}, {1, kIconosZoomLast},     {2, kIconosZoomNext},
                 {2, kIconosZoomLast}, {2, kIconosZoomPrevious}, {1, kIconosZoomPrevious}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.desde << " " << c.boton);
        if (c.desde == 2) vAutoOsciloZoom(0, dGetCurrentZoom());
        ASSERT_EQ(dGetCurrentZoom(), c.desde);
        vBoton(c.boton);
        vEsVistaCompleta(g);
    }
}

TEST_F(Zoom, ResetDropsTheHistoryAndShowsTheFullView) {
    const int g = dGrafico("reinicio");
    for (double a : {10000.0, 20000.0, 30000.0}) vZoomGrafico(a, 0, a + 5000.0, 0);
    ASSERT_EQ(dFilasZoom(g), 5);
    vBoton(kIconosZoomReset);
    vEsVistaCompleta(g);
}

// ---- Numeric zoom ----------------------------------------------------------------------

TEST_F(Zoom, NumericZoomInEachMode) {
    const int g = dGrafico("numerico");
    const struct {
        int modo;
        const char* campo;
        double ratonX;
        double x0, x1, y0, y1; // the view afterwards, from 0..40000 x -40..40
    } casos[] = {
        {kZoomTiempo, "50 %", 0, 0.0, 80000.0, -40.0, 40.0}, // doubles the span, keeps the left edge
        {kZoomTiempo, "200%", 0, 0.0, 20000.0, -40.0, 40.0},
        {kZoomValor, "200", 0, 0.0, 40000.0, -40.0, 0.0},
        {kZoomAmbos, "400", 0, 0.0, 10000.0, -40.0, -20.0},
        {kZoomNumerico, "200", 30000.0, 20000.0, 40000.0, -40.0, 40.0}, // centred on the mouse
        {kZoomNumerico, "50", 30000.0, -10000.0, 70000.0, -40.0, 40.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modo << " " << c.campo);
        configAct.dModoZoom = c.modo;
        vSetEscalaX(0.0, 40000.0, 0);
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, -40.0, 40.0);
        const int filas = dFilasZoom(g);
        uiSetCtrlText(pnlIconos, kIconosZoomString, c.campo);
        if (c.modo == kZoomNumerico) {
            int px, py;
            vPixelGrafico(g, c.ratonX, px, py);
            uiScriptMouse(g, kGrfGraph, px, py);
        }
        vBoton(kIconosZoomString);
        uiScriptMouseOff();
        const double tol = c.modo == kZoomNumerico ? fPasoPixel(g) : 1e-9;
        double lo, hi;
        vX(g, lo, hi);
        EXPECT_NEAR(lo, c.x0, tol);
        EXPECT_NEAR(hi, c.x1, tol);
        vY(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.y0);
        EXPECT_DOUBLE_EQ(hi, c.y1);
        EXPECT_EQ(dFilasZoom(g), filas + 1);
        EXPECT_TRUE(uiPopupLog().empty());
    }
}

// The largest factor, again and again: the view stops at one sample period
// (1000 us here), where the time mode keeps its left edge and the numeric
// mode its middle; a band narrower than that is widened about its middle.
TEST_F(Zoom, ADeepZoomStopsAtOneSamplePeriod) {
    const int g = dGrafico("hondo");
    const struct {
        int modo;
        double x0, x1;
    } casos[] = {
        {kZoomTiempo, 50000.0, 51000.0}, {kZoomAmbos, 50000.0, 51000.0}, {kZoomNumerico, 54500.0, 55500.0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        configAct.dModoZoom = c.modo;
        vSetEscalaX(50000.0, 60000.0, 0);
        uiSetCtrlText(pnlIconos, kIconosZoomString, "999999");
        int px = 0, py = 0;
        vPixelGrafico(g, 55000.0, px, py);
        uiScriptMouse(g, kGrfGraph, px, py);
        for (int vez = 0; vez < 5; ++vez) vBoton(kIconosZoomString);
        uiScriptMouseOff();
        double lo, hi;
        vX(g, lo, hi);
        const double tol = c.modo == kZoomNumerico ? fPasoPixel(g) : 1e-6;
        EXPECT_NEAR(lo, c.x0, tol);
        EXPECT_NEAR(hi - lo, 1000.0, 1e-6);
        EXPECT_TRUE(uiPopupLog().empty());
    }
    configAct.dModoZoom = kZoomTiempo;
    vZoomTiempo(70000.0, 70000.5);
    double lo, hi;
    vX(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 69500.25);
    EXPECT_DOUBLE_EQ(hi, 70500.25);
}

TEST_F(Zoom, FactorOutsideTheOpenIntervalIsRefusedWithItsLimits) {
    const int g = dGrafico("malo");
    std::string formato, esperado;
    vGetLanguageString(kLangMensajes, "ERROR_ZOOM_NUMERIC", configAct.dIdioma, formato);
    // The field is in percent, and so are the limits in the message.
    vFormatearTexto(formato, std::vector<double>{0.0, 1000000.0}, esperado);
    ASSERT_NE(esperado.find("1000000"), std::string::npos);
    for (const char* campo : {"abc", "", "0", "0.0", "1000000", "99999999", "-0"}) {
        SCOPED_TRACE(campo);
        uiClearPopupLog();
        const int filas = dFilasZoom(g);
        uiSetCtrlText(pnlIconos, kIconosZoomString, campo);
        vZoomNumerico();
        ASSERT_EQ(uiPopupLog().size(), 1u);
        EXPECT_EQ(uiPopupLog().back().title, "Error");
        EXPECT_EQ(uiPopupLog().back().text, esperado);
        EXPECT_EQ(dFilasZoom(g), filas);
    }
    // In the numeric mode a mouse outside the plot zooms nothing, silently.
    configAct.dModoZoom = kZoomNumerico;
    uiClearPopupLog();
    uiSetCtrlText(pnlIconos, kIconosZoomString, "200");
    uiScriptMouse(g, kGrfGraph, -50, -50);
    vZoomNumerico();
    uiScriptMouseOff();
    EXPECT_EQ(dFilasZoom(g), 2);
    EXPECT_TRUE(uiPopupLog().empty());
}

// ---- Zoom tool -----------------------------------------------------------------------------

TEST_F(Zoom, ToolArmsTheZoomCursorOfEveryGraphAndSetsThePointer) {
    const int g = dGrafico("herramienta");
    const int otra = vGraficos(dVentana()).front();
    uiSetCursorMovable(g, kGrfGraph, kCursor1, true);
    uiSimulateEvent(pnlIconos, kIconosZoom, UI_EVENT_VALUE_CHANGED); // toggle still off
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
    uiSetCtrlInt(pnlIconos, kIconosZoom, 1);
    uiSimulateEvent(pnlIconos, kIconosZoom, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(uiGetPointer(), UI_POINTER_ZOOM);
    for (int x : {g, otra}) {
        EXPECT_TRUE(uiIsCursorMovable(x, kGrfGraph, kCursorZoom));
        EXPECT_FALSE(uiIsCursorMovable(x, kGrfGraph, kCursor1));
    }
    uiSetCtrlInt(pnlIconos, kIconosZoom, 0);
    uiSimulateEvent(pnlIconos, kIconosZoom, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
    EXPECT_FALSE(uiIsCursorMovable(otra, kGrfGraph, kCursorZoom));
}

TEST_F(Zoom, RubberBandZoomsTheDraggedTimeSpan) {
    const int g = dGrafico("banda");
    vActivarZoom(1);
    const size_t trazas = uiGetPlots(g, kGrfGraph).size();
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 20000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 25000.0);
    EXPECT_EQ(uiGetPlots(g, kGrfGraph).size(), trazas + 1); // the rectangle
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 40000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 60000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 60000.0);
    EXPECT_EQ(uiGetPlots(g, kGrfGraph).size(), trazas);
    const double paso = 100000.0 / uiGetPlotArea(g, kGrfGraph).width;
    double lo, hi;
    vX(g, lo, hi);
    // The band starts where the button went down, not at the first move.
    EXPECT_NEAR(lo, 20000.0, paso);
    EXPECT_NEAR(hi, 60000.0, paso);
    EXPECT_EQ(vMarcas(g), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(dZoomArrastrando(), 0);

    // A click without a drag does not zoom (not even to the previous
    // drag's rectangle), nor does a release without a click of its own.
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 30000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 30000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 50000.0);
    EXPECT_EQ(dFilasZoom(g), 3);
    EXPECT_EQ(uiGetPlots(g, kGrfGraph).size(), trazas);
    // One move is a drag.
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 30000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 40000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 40000.0);
    EXPECT_EQ(dFilasZoom(g), 4);
    vX(g, lo, hi);
    const double paso2 = fPasoPixel(g);
    EXPECT_NEAR(lo, 30000.0, 2 * paso + paso2);
    EXPECT_NEAR(hi, 40000.0, 2 * paso + paso2);

    // With the zoom toggle on, a drag zooms even before the main window's
    // timer has given the pointer its zoom shape back.
    uiSetCtrlInt(pnlIconos, kIconosZoom, 1);
    uiSetPointer(UI_POINTER_DEFAULT);
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 32000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 32000.0);
    vRatonGrafico(g, UI_EVENT_MOUSE_MOVE, 38000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 38000.0);
    uiSetCtrlInt(pnlIconos, kIconosZoom, 0);
    EXPECT_EQ(dFilasZoom(g), 5);
}

// A drag in each mode zooms to the band between the press and the release,
// whatever moves the graph reported in between, and a move outside the
// plotting area holds the band at its edge.
TEST_F(Zoom, BandRunsFromThePressToTheReleaseInEveryMode) {
    const int g = dGrafico("modos");
    vActivarZoom(1);
    const UiRect a = uiGetPlotArea(g, kGrfGraph);
    // Pixel of data (x, y) in the view 0..100000 x -50..50.
    auto raton = [&](int event, double x, double y) {
        const int px = a.left + static_cast<int>(std::lround(x / 100000.0 * a.width));
        const int py = a.top + static_cast<int>(std::lround((50.0 - y) / 100.0 * a.height));
        uiSimulateGraphMouse(g, kGrfGraph, event, px, py);
    };
    const struct {
        int modo;
        double x0, x1, y0, y1; // the view afterwards
    } casos[] = {
        {kZoomTiempo, 20000.0, 70000.0, -50.0, 50.0},
        {kZoomValor, 0.0, 100000.0, -30.0, 20.0},
        {kZoomAmbos, 20000.0, 70000.0, -30.0, 20.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        configAct.dModoZoom = c.modo;
        vResetOsciloZoom(0);
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, -50.0, 50.0);
        // A first move outside the plotting area, then one inside, then the
        // release further on without a move of its own.
        raton(UI_EVENT_LEFT_CLICK, 20000.0, 20.0);
        raton(UI_EVENT_MOUSE_MOVE, 30000.0, 80.0);
        EXPECT_LE(mArrastreY1(), 50.0);
        raton(UI_EVENT_MOUSE_MOVE, 50000.0, 0.0);
        raton(UI_EVENT_LEFT_BUTTON_UP, 70000.0, -30.0);
        const double px = 100000.0 / a.width, py = 100.0 / a.height;
        double lo, hi;
        vX(g, lo, hi);
        EXPECT_NEAR(lo, c.x0, px);
        EXPECT_NEAR(hi, c.x1, px);
        vY(g, lo, hi);
        EXPECT_NEAR(lo, c.y0, py);
        EXPECT_NEAR(hi, c.y1, py);
    }
}

TEST_F(Zoom, AValueModeClickLeavesEveryGraphsValueAxis) {
    const int g = dGrafico("valor");
    configAct.dModoZoom = kZoomValor;
    vActivarZoom(1);
    double y0, y1;
    vY(g, y0, y1);
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 20000.0);
    vRatonGrafico(g, UI_EVENT_LEFT_BUTTON_UP, 20000.0);
    EXPECT_EQ(dFilasZoom(g), 2);
    double lo, hi;
    vY(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, y0);
    EXPECT_DOUBLE_EQ(hi, y1);
}

TEST_F(Zoom, ATypedTimeRangeSetsTheTimeAxisInEveryMode) {
    const int g = dGrafico("tecleado");
    for (int modo : {kZoomTiempo, kZoomValor, kZoomAmbos, kZoomNumerico}) {
        SCOPED_TRACE(modo);
        configAct.dModoZoom = modo;
        vResetOsciloZoom(0);
        double y0, y1;
        vY(g, y0, y1);
        const int u = std::max(1, dGetOsciloUnitActiva());
        uiSetCtrlDouble(pnlIconos, kIconosXmin, 10000.0 / u);
        uiSetCtrlDouble(pnlIconos, kIconosXmax, 30000.0 / u);
        uiSimulateEvent(pnlIconos, kIconosXmax, UI_EVENT_VALUE_CHANGED);
        double lo, hi;
        vX(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, 10000.0);
        EXPECT_DOUBLE_EQ(hi, 30000.0);
        vY(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, y0);
        EXPECT_DOUBLE_EQ(hi, y1);
        EXPECT_EQ(dFilasZoom(g), 3);
    }
}

TEST_F(Zoom, ValueZoomOfADigitalGraphRecordsAViewButKeepsItsScale) {
    RegistroPrueba r;
    r.digitales = {{"D1", {0, 1, 0, 1, 1, 0, 0, 1}}};
    r.tasa = 0.0;
    const std::string path = sEscribirRegistro(dir_, "digital", r);
    const int w = dVentana();
    vAbrir(path, 0, 1);
    const int g = vGraficos(w).front();
    vSetGrafico(g);
    vResetOsciloZoom(0);
    double y0, y1;
    vY(g, y0, y1);
    configAct.dModoZoom = kZoomValor;
    vActivarZoom(1);
    vRatonGrafico(g, UI_EVENT_LEFT_CLICK, 2000.0);
    const UiRect a = uiGetPlotArea(g, kGrfGraph);
    int px, ignorado;
    vPixelGrafico(g, 3000.0, px, ignorado);
    for (int py : {a.top + 5, a.top + a.height / 2, a.top + a.height / 3})
        uiSimulateGraphMouse(g, kGrfGraph, UI_EVENT_MOUSE_MOVE, px, py);
    uiSimulateGraphMouse(g, kGrfGraph, UI_EVENT_LEFT_BUTTON_UP, px, a.top + a.height / 3);
    EXPECT_EQ(dFilasZoom(g), 3);
    double lo, hi;
    vY(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, y0);
    EXPECT_DOUBLE_EQ(hi, y1);
}

// ---- Values fitted to the graph's own traces -------------------------------------------

TEST_F(Zoom, FittingTheValuesTakesTheVisibleSamplesOfTheGraphsOwnTraces) {
    const int g = dGrafico("ajuste"); // sample k at k ms, value k - 50
    const FilaZoom completa = tFilaZoom(g, 1);
    const struct {
        double x0, x1; // time shown
        double lo, hi; // values of the samples in it
    } casos[] = {
        {10000.0, 20000.0, -40.0, -30.0},
        {59500.0, 90200.0, 10.0, 40.0}, // samples 60 .. 90
        {0.0, 100000.0, -50.0, 50.0},
    };
    for (const auto& c : casos) {
        vBoton(kIconosZoomReset);
        vZoomTiempo(c.x0, c.x1);
        const int filas = dFilasZoom(g);
        // From the graph's right-click menu.
        uiScriptPush("8");
        vShowMenuCursor();
        const double margen = (c.hi - c.lo) * 0.05;
        double lo, hi;
        vY(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.lo - margen) << c.x0;
        EXPECT_DOUBLE_EQ(hi, c.hi + margen) << c.x0;
        vX(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.x0);
        EXPECT_DOUBLE_EQ(hi, c.x1);
        EXPECT_EQ(dFilasZoom(g), filas + 1);
        // The view before the fit is one step back.
        vBoton(kIconosZoomPrevious);
        vX(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.x0);
        vY(g, lo, hi);
        EXPECT_DOUBLE_EQ(lo, completa.ymin);
        vBoton(kIconosZoomNext);
    }
    // The full view keeps the shared class range.
    EXPECT_DOUBLE_EQ(tFilaZoom(g, 1).ymin, completa.ymin);
    EXPECT_DOUBLE_EQ(tFilaZoom(g, 1).ymax, completa.ymax);
    vBoton(kIconosZoomReset);
    double lo, hi;
    vY(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, completa.ymin);
    EXPECT_DOUBLE_EQ(hi, completa.ymax);
}

TEST_F(Zoom, FittingLeavesGraphsWithoutVisibleValuesAndLogicGraphsAsTheyAre) {
    // A flat trace gets a band around its value.
    RegistroPrueba plano;
    plano.analogicos = {{"IA", "A", {7, 7, 7, 7}}};
    plano.tasa = 0.0;
    const int w = dVentana();
    ASSERT_GT(dAddCanal(sEscribirRegistro(dir_, "plano", plano), 1, 0, -1, -1, 1.0, 1), 0);
    const int g = vGraficos(w).front();
    vSetGrafico(g);
    vResetOsciloZoom(0);
    vAjustarValoresVisibles();
    double lo, hi;
    vY(g, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 6.0);
    EXPECT_DOUBLE_EQ(hi, 8.0);

    // With its only trace hidden there is nothing to fit.
    const int a = dGrafico("oculto");
    double y0, y1;
    vY(a, y0, y1);
    const int filas = dFilasZoom(a);
    uiSetPlotVisible(a, kGrfGraph, tFilaCanal(a, 1).plot, false);
    vAjustarValoresVisibles();
    vY(a, lo, hi);
    EXPECT_DOUBLE_EQ(lo, y0);
    EXPECT_DOUBLE_EQ(hi, y1);
    EXPECT_EQ(dFilasZoom(a), filas);

    RegistroPrueba r;
    r.digitales = {{"D1", {0, 1, 0, 1}}};
    r.tasa = 0.0;
    const int wd = dVentana();
    vAbrir(sEscribirRegistro(dir_, "logico", r), 0, 1);
    const int d = vGraficos(wd).front();
    vSetGrafico(d);
    vResetOsciloZoom(0);
    vY(d, y0, y1);
    vAjustarValoresVisibles();
    vY(d, lo, hi);
    EXPECT_DOUBLE_EQ(lo, y0);
    EXPECT_DOUBLE_EQ(hi, y1);
    EXPECT_EQ(dFilasZoom(d), 2);
}

TEST_F(Zoom, SynchronisedDragGivesEveryGraphTheSameSpanAndOneRowEach) {
    RegistroPrueba r;
    std::vector<int> v(101, 3);
    r.analogicos = {{"IA", "A", v}, {"VA", "V", v}, {"IB", "A", v}};
    r.tasa = 0.0;
    const std::string path = sEscribirRegistro(dir_, "sincro", r);
    const int w = dVentana();
    vAbrir(path, 3, 0);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 3u);
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    for (int x : g) {
        vSetGrafico(x);
        vResetOsciloZoom(0);
    }
    vActivarZoom(1);
    vRatonGrafico(g[1], UI_EVENT_LEFT_CLICK, 10000.0);
    vRatonGrafico(g[1], UI_EVENT_MOUSE_MOVE, 10000.0);
    vRatonGrafico(g[1], UI_EVENT_MOUSE_MOVE, 30000.0);
    vRatonGrafico(g[1], UI_EVENT_LEFT_BUTTON_UP, 30000.0);
    double lo1, hi1;
    vX(g[1], lo1, hi1);
    EXPECT_GT(hi1 - lo1, 10000.0);
    for (int x : g) {
        double lo, hi;
        vX(x, lo, hi);
        EXPECT_DOUBLE_EQ(lo, lo1);
        EXPECT_DOUBLE_EQ(hi, hi1);
        EXPECT_EQ(dFilasZoom(x), 3);
    }
    EXPECT_EQ(dGetGraficoActivo(), g[1]);
    // The history buttons move them all together.
    vBoton(kIconosZoomFirst);
    for (int x : g) EXPECT_EQ(vMarcas(x), (std::vector<int>{1, 0, 0}));
}

// ---- Zoom menu ------------------------------------------------------------------------

TEST_F(Zoom, MenuItemMarksItselfAloneAndSetsTheMode) {
    const int barra = uiPanelMenuBar(pnlM_Menus);
    ASSERT_GT(barra, 0);
    uiSimulateMenuItem(barra, kItemZoomBoth);
    EXPECT_EQ(configAct.dModoZoom, kZoomAmbos);
    for (int item = kItemZoomTime; item <= kItemZoomFactor; ++item)
        EXPECT_EQ(uiIsMenuChecked(barra, item), item == kItemZoomBoth) << item;
    configAct.dModoZoom = kZoomTiempo;
    uiSimulateMenuItem(barra, kItemZoomBoth); // already marked: nothing changes
    EXPECT_EQ(configAct.dModoZoom, kZoomTiempo);
    uiSimulateMenuItem(barra, kItemZoomTime);
    EXPECT_EQ(configAct.dModoZoom, kZoomTiempo);
    EXPECT_TRUE(uiIsMenuChecked(barra, kItemZoomTime));
    EXPECT_FALSE(uiIsMenuChecked(barra, kItemZoomBoth));
}

} // namespace
