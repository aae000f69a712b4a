// The bar and the scroll panel of a window: their places, minimising,
// maximising and restoring with the parking slots, the scroll bar following
// the zoom and panning the time axis; and the time panel.
#include <string>
#include <vector>

#include "config/config.h"
#include "config/language.h"
#include "graph/tiempo.h"
#include "ui/ui_testing.h"
#include "workspace/entorno_oscilos.h"
#include "workspace/iconos.h"

namespace {

// Matching on a part of the image name keeps the check independent of the folder and extension. It
// can tell the button states apart because none of MINIMIZAR, MAXIMIZAR and RESTABLECER contains
// another.
bool bImagen(int bar, int control, const char* nombre) {
    return uiGetCtrlImage(bar, control).find(nombre) != std::string::npos;
}

// Both limits come back through the references, in microseconds, the unit of the time axis in
// these tests.
void vRangoX(int graph, double& x0, double& x1) {
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, x0, x1);
}

} // namespace

// A window stores the handles of its bar and of its scroll panel as the values of two of its own
// controls, so the helpers need only the window. They read the handle again at each call and so
// work only while the window is open.
class Barras : public EntornoOscilos {
protected:
    static int dBarra(int w) { return uiGetCtrlInt(w, kOsciloMaxMin); }
    static int dScroll(int w) { return uiGetCtrlInt(w, kOsciloScroll); }
    static void vPulsar(int w, int control) { uiSimulateEvent(dBarra(w), control, UI_EVENT_COMMIT); }
    // The full view against which the scroll bar measures: 0 .. 1 s.
    static void vVistaCompleta(int graph) {
        // The row is read, changed and written back, so that only its time limits change and its
        // other fields stay as they were.
        FilaZoom completa = tFilaZoom(graph, 1);
        completa.xmin = 0.0;
        completa.xmax = 1000000.0;
        vEscribirFilaZoom(graph, 1, completa);
    }
};

TEST_F(Barras, BarAndScrollPanelSitOnTheWindowEdges) {
    const int w = dVentana();
    const int barra = dBarra(w), scroll = dScroll(w);
    ASSERT_GT(barra, 0);
    ASSERT_GT(scroll, 0);
    // The link goes both ways: the window holds the handles of its two panels, and each panel
    // holds the handle of its window.
    EXPECT_EQ(uiGetCtrlInt(barra, kMaxMinOscilo), w);
    EXPECT_EQ(uiGetCtrlInt(scroll, kScrollOscilo), w);
    EXPECT_FALSE(uiPanelHasTitleBar(barra));
    EXPECT_FALSE(uiPanelHasTitleBar(scroll));
    // The bar keeps the size the window was created with as its normal size.
    EXPECT_EQ(uiGetCtrlInt(barra, kMaxMinAlto), area_.height - 40);
    EXPECT_EQ(uiGetCtrlInt(barra, kMaxMinAncho), area_.width - 20);
    EXPECT_TRUE(bImagen(barra, kMaxMinMinimizar, "MINIMIZAR"));
    EXPECT_TRUE(bImagen(barra, kMaxMinMaximizar, "MAXIMIZAR"));
    // 10000 is the page of a view that shows the whole record: the thumb fills the bar.
    EXPECT_EQ(uiGetScrollPageSize(scroll, kScrollBarra), 10000);

    // Positions are given as top, left and sizes as height, width, and vEsperaRect takes its four
    // numbers in that order. For this window the bar's top is 100 - 16 = 84 and its left is 50 +
    // 600 - 55 = 595, flush with the right edge. The scroll panel's top is 100 + 400 - 16 = 484,
    // its left 50 + 2 = 52 and its width 600 - 20 = 580.
    uiSetPanelPos(w, 100, 50);
    uiSetPanelSize(w, 400, 600);
    // vDisplayPnlOscilos takes no window, so the moved one is made current before the panels are
    // placed again.
    vSetPnlOscilos(w);
    vDisplayPnlOscilos();
    vEsperaRect(barra, {84, 595, 15, 55});
    vEsperaRect(scroll, {484, 52, 16, 580});
    EXPECT_EQ(uiGetCtrlRect(scroll, kScrollBarra).width, 580);
    EXPECT_TRUE(uiIsPanelVisible(scroll));
}

TEST_F(Barras, MinimiseMaximiseRestoreGivesBackTheSizeBeforeMinimising) {
    // The area is given a fixed size because the parked and maximised rectangles below are worked
    // out from it.
    uiSetPanelSize(pnlM_Oscilos, 500, 800);
    const int w = dVentana();
    uiSetPanelSize(w, 300, 450);
    const int barra = dBarra(w), scroll = dScroll(w);

    vPulsar(w, kMaxMinMinimizar);
    // The parked window is a strip 2 high and 140 wide, with its top 25 above the lower end of the
    // area (500 - 25). The bar stays usable, since it sits 16 above the strip just as it does
    // above a window of normal size.
    vEsperaRect(w, {475, 3, 2, 140});
    EXPECT_TRUE(bImagen(barra, kMaxMinMinimizar, "RESTABLECER"));
    EXPECT_TRUE(bImagen(barra, kMaxMinMaximizar, "MAXIMIZAR"));
    EXPECT_FALSE(uiIsPanelVisible(scroll));
    EXPECT_EQ(tRect(barra).top, 475 - 16);

    // Maximising straight from the parked state must not record the 2 by 140 strip as the normal
    // size. The restore further down shows this, as it gives back 300 by 450.
    vPulsar(w, kMaxMinMaximizar);
    vEsperaRect(w, {20, 3, 500 - 46, 800 - 26});
    EXPECT_TRUE(bImagen(barra, kMaxMinMinimizar, "MINIMIZAR"));
    EXPECT_TRUE(bImagen(barra, kMaxMinMaximizar, "RESTABLECER"));
    EXPECT_TRUE(uiIsPanelVisible(scroll));

    vPulsar(w, kMaxMinMaximizar); // now the restore button
    vEsperaRect(w, {20, 3, 300, 450});
    EXPECT_TRUE(bImagen(barra, kMaxMinMinimizar, "MINIMIZAR"));
    EXPECT_TRUE(bImagen(barra, kMaxMinMaximizar, "MAXIMIZAR"));

    // Maximised and restored from the normal state, and minimised and
    // restored with its own button.
    uiSetPanelSize(w, 280, 420);
    // The window goes from maximised to minimised without passing through its normal state. The
    // second press on the minimise button, which restores by then, has to give 280 by 420 and not
    // the maximised 454 by 774.
    vPulsar(w, kMaxMinMaximizar);
    vPulsar(w, kMaxMinMinimizar);
    EXPECT_EQ(tRect(w).height, 2);
    vPulsar(w, kMaxMinMinimizar);
    EXPECT_EQ(tRect(w).height, 280);
    EXPECT_EQ(tRect(w).width, 420);
}

TEST_F(Barras, MinimisedWindowsTakeTheFirstFreeParkingSlot) {
    uiSetPanelSize(pnlM_Oscilos, 500, 800);
    std::vector<int> w;
    // One window more than there are places in the list below; the sixth is kept back to claim a
    // place that is freed later.
    for (int i = 0; i < 6; ++i) w.push_back(dVentana());
    // Places are pairs of top and left. Those in a row are 150 apart, the 140 of a strip and a gap
    // of 10, and the fifth place starts a second row 28 higher, back at left 3.
    const std::vector<std::pair<int, int>> plazas = {{475, 3}, {475, 153}, {475, 303}, {475, 453}, {447, 3}};
    for (size_t i = 0; i < plazas.size(); ++i) {
        vPulsar(w[i], kMaxMinMinimizar);
        EXPECT_EQ(tRect(w[i]).top, plazas[i].first) << i;
        EXPECT_EQ(tRect(w[i]).left, plazas[i].second) << i;
    }
    // A slot freed by a restored window is taken again.
    vPulsar(w[1], kMaxMinMinimizar);
    // Pressing minimise on a parked window restores it, and its top goes back to 20.
    EXPECT_EQ(tRect(w[1]).top, 20);
    // The search starts from the first place, so the sixth window lands in the gap at left 153 and
    // does not go on after the fifth place.
    vPulsar(w[5], kMaxMinMinimizar);
    EXPECT_EQ(tRect(w[5]).top, 475);
    EXPECT_EQ(tRect(w[5]).left, 153);

    // With every slot taken the last one is given.
    int top = 0, left = 0;
    vGetPosMinimizedOscilo(500, 140, top, left);
    EXPECT_EQ(top, 447);
    EXPECT_EQ(left, 153);
}

TEST_F(Barras, TheBarsCloseButtonClosesItsWindow) {
    const int a = dVentana();
    const int b = dVentana();
    // The bar's handle is read before closing, because it is stored in the window and could not be
    // looked up afterwards.
    const int barra = dBarra(a);
    vPulsar(a, kMaxMinCerrar);
    EXPECT_FALSE(uiPanelExists(a));
    EXPECT_FALSE(uiPanelExists(barra));
    EXPECT_EQ(vVentanas(), std::vector<int>{b});
    // The window left is current, and so is its bar.
    EXPECT_EQ(dGetPnlMaxMin(), dBarra(b));
}

TEST_F(Barras, ScrollBarFollowsTheZoomOfItsGraph) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana();
    vAbrir(path, 1, 0);
    const int g = vGraficos(w)[0];
    const int scroll = dScroll(w);
    // vChangeScrollBar takes no graph, so the rest of the test holds only if the scroll code is
    // already working on this one.
    ASSERT_EQ(dGetGraficoScroll(), g);
    vVistaCompleta(g);
    struct Caso {
        double c0, c1;
        int pagina, valor; // valor -1: left as it was
    };
    // The page is the visible share of the full view in ten-thousandths: 250000 of 1000000 gives
    // 2500, and it never falls below 1. The value is the start of the view as a share of the room
    // left to move: 250000 / (1000000 - 250000) gives 3333, and a start of 750000 gives 10000.
    // When the view is the full one that room is zero, so no value can be worked out and the thumb
    // stays put.
    const std::vector<Caso> casos = {
        {250000, 500000, 2500, 3333},
        {0, 1000000, 10000, -1},
        {750000, 1000000, 2500, 10000},
        {0, 500000, 5000, 0},
        // A view far narrower than a page step still shows a thumb.
        {0, 1, 1, 0},
        {400000, 400000.5, 1, 4000},
    };
    for (const Caso& c : casos) {
        // Read before the range changes, as the full view case expects the thumb to keep the value
        // left by the case before it.
        const int antes = uiGetCtrlInt(scroll, kScrollBarra);
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, c.c0, c.c1);
        vChangeScrollBar();
        EXPECT_EQ(uiGetScrollPageSize(scroll, kScrollBarra), c.pagina) << c.c0 << ".." << c.c1;
        EXPECT_EQ(uiGetCtrlInt(scroll, kScrollBarra), c.valor < 0 ? antes : c.valor) << c.c0 << ".." << c.c1;
        // The remembered value has to agree with the thumb, since later moves are judged against
        // it.
        if (c.valor >= 0) {
            EXPECT_EQ(dGetValorScroll(), c.valor);
        }
        // The boxes of the icon panel show milliseconds while the axis is in microseconds: 250000
        // reads as 250. They are checked only when that panel is there.
        if (pnlIconos > 0) {
            EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosXmin), c.c0 / 1000.0);
            EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosXmax), c.c1 / 1000.0);
        }
    }
}

TEST_F(Barras, MovingTheScrollBarPansTheTimeAxis) {
    const std::string path = sRegistroCompleto("REG");
    for (int sincronizado : {0, 1}) {
        SCOPED_TRACE(sincronizado ? "synchronised" : "plain");
        // Each pass starts from new windows, so the zoom and the scroll value of the plain pass
        // can't leak into the synchronised one.
        vCerrarVentanas();
        const int w = dVentana();
        vAbrir(path, 2, 0);
        const std::vector<int> g = vGraficos(w);
        ASSERT_EQ(g.size(), 2u);
        uiSetCtrlInt(w, kOsciloSincronizado, sincronizado);
        const int scroll = dScroll(w);
        vVistaCompleta(g[0]);
        // The second graph gets a known range of its own, which the plain pass expects to find
        // untouched after each move.
        uiSetAxisRange(g[1], kGrfGraph, UI_AXIS_X, false, 0, 1000000);

        // Nothing zoomed: every move is undone.
        vSetGrafico(g[0]);
        uiSetAxisRange(g[0], kGrfGraph, UI_AXIS_X, false, 0, 1000000);
        vChangeScrollBar();
        const int valor = dGetValorScroll();
        // 4321 is just a position the thumb can't keep: with the whole record in view there is no
        // room to pan, so the handler has to put the earlier value back.
        uiSetCtrlInt(scroll, kScrollBarra, 4321);
        uiSimulateEvent(scroll, kScrollBarra, UI_EVENT_VALUE_CHANGED);
        EXPECT_EQ(uiGetCtrlInt(scroll, kScrollBarra), valor);

        uiSetAxisRange(g[0], kGrfGraph, UI_AXIS_X, false, 250000, 500000);
        vChangeScrollBar();
        // This is the scroll formula run backwards: start = value / 10000 * (1000000 - 250000), so
        // 5000 gives 375000. The width of the view must stay 250000 throughout.
        for (const auto& [v, x0] :
             std::vector<std::pair<int, double>>{{0, 0}, {10000, 750000}, {5000, 375000}}) {
            uiSetCtrlInt(scroll, kScrollBarra, v);
            uiSimulateEvent(scroll, kScrollBarra, UI_EVENT_VALUE_CHANGED);
            double a = 0, b = 0;
            vRangoX(g[0], a, b);
            EXPECT_DOUBLE_EQ(a, x0) << v;
            EXPECT_DOUBLE_EQ(b, x0 + 250000) << v;
            EXPECT_EQ(dGetValorScroll(), v);
            vRangoX(g[1], a, b);
            if (sincronizado) {
                EXPECT_DOUBLE_EQ(a, x0) << v;
                EXPECT_DOUBLE_EQ(b, x0 + 250000) << v;
            } else {
                EXPECT_DOUBLE_EQ(a, 0) << v;
                EXPECT_DOUBLE_EQ(b, 1000000) << v;
            }
            // The scroll panel's graph stays the active one.
            EXPECT_EQ(dGetGraficoActivo(), g[0]);
        }
    }
}

// An arrow of the scroll bar pans by about a twentieth of the view, whatever
// the view's width, and stops at the ends.
TEST_F(Barras, ScrollArrowsStepATwentiethOfTheView) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana();
    vAbrir(path, 1, 0);
    const int g = vGraficos(w)[0];
    const int scroll = dScroll(w);
    vVistaCompleta(g);
    for (const auto& [c0, ancho] :
         std::vector<std::pair<double, double>>{{250000, 250000}, {400000, 10000}}) {
        SCOPED_TRACE(ancho);
        vSetGrafico(g);
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, c0, c0 + ancho);
        vChangeScrollBar();
        // One step forward and then two back, so both directions are tried and the second move
        // starts from a view that has already been panned.
        for (int pasos : {1, -2}) {
            double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
            vRangoX(g, a0, b0);
            ASSERT_EQ(uiSimulateScrollArrow(scroll, kScrollBarra, pasos), 0);
            vRangoX(g, a1, b1);
            // The tolerance is a tenth of a step, because the thumb holds whole units. For the
            // view of 10000 a unit is (1000000 - 10000) / 10000 = 99 microseconds, so a step of
            // 500 can only be met to within a part of a unit.
            EXPECT_NEAR(a1 - a0, pasos * ancho / 20.0, ancho / 200.0) << pasos;
            EXPECT_NEAR(b1 - a1, ancho, 1e-6);
        }
    }
    // Far more steps than the bar has units, so the move must stop at the start of the record and
    // not run into negative times.
    uiSimulateScrollArrow(scroll, kScrollBarra, -100000);
    double a = 0, b = 0;
    vRangoX(g, a, b);
    EXPECT_DOUBLE_EQ(a, 0.0);
}

TEST_F(Barras, ScrollingAWindowThatIsNotCurrentPansItsOwnGraph) {
    const std::string path = sRegistroCompleto("REG");
    const int a = dVentana();
    vAbrir(path, 1, 0);
    const int ga = vGraficos(a)[0];
    vVistaCompleta(ga);
    uiSetAxisRange(ga, kGrfGraph, UI_AXIS_X, false, 0, 500000);
    vChangeScrollBar();
    const int b = dVentana();
    vAbrir(path, 1, 0);
    const int gb = vGraficos(b)[0];
    uiSetAxisRange(gb, kGrfGraph, UI_AXIS_X, false, 0, 1000000);
    ASSERT_EQ(dGetPnlOscilos(), b);

    // The event goes to the first window's scroll panel while the second window is current. The
    // handler must find the graph from the panel that raised the event: 10000 moves a view of
    // 500000 to its far end, 500000 to 1000000.
    uiSetCtrlInt(dScroll(a), kScrollBarra, 10000);
    uiSimulateEvent(dScroll(a), kScrollBarra, UI_EVENT_VALUE_CHANGED);
    double x0 = 0, x1 = 0;
    vRangoX(ga, x0, x1);
    EXPECT_DOUBLE_EQ(x0, 500000);
    EXPECT_DOUBLE_EQ(x1, 1000000);
    vRangoX(gb, x0, x1);
    EXPECT_DOUBLE_EQ(x0, 0);
    EXPECT_DOUBLE_EQ(x1, 1000000);
    // Scrolling a window also makes it the current one.
    EXPECT_EQ(dGetPnlOscilos(), a);
}

TEST_F(Barras, EachWindowKeepsItsOwnScrollValue) {
    const std::string path = sRegistroCompleto("REG");
    std::vector<int> ventanas, graficos;
    for (int i = 0; i < 2; ++i) {
        const int w = dVentana();
        vAbrir(path, 1, 0);
        const int g = vGraficos(w)[0];
        vVistaCompleta(g);
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, 0, 500000);
        vChangeScrollBar();
        ventanas.push_back(w);
        graficos.push_back(g);
    }
    // Sets the thumb and then raises the event, as dragging it would; the handler reads the value
    // from the control.
    auto mover = [&](int i, int v) {
        uiSetCtrlInt(dScroll(ventanas[i]), kScrollBarra, v);
        uiSimulateEvent(dScroll(ventanas[i]), kScrollBarra, UI_EVENT_VALUE_CHANGED);
    };
    // Scrolling the first window leaves the second one's thumb where it was.
    mover(0, 6000);
    // The thumb is still at 0, the value for a view that starts at 0.
    EXPECT_EQ(uiGetCtrlInt(dScroll(ventanas[1]), kScrollBarra), 0);
    EXPECT_EQ(uiGetCtrlInt(dScroll(ventanas[0]), kScrollBarra), 6000);
    // A move of the second to the first one's last value is applied.
    mover(1, 6000);
    double x0 = 0, x1 = 0;
    vRangoX(graficos[1], x0, x1);
    // 6000 / 10000 * (1000000 - 500000) = 300000. If one last value were shared by both windows,
    // this move to 6000 would look like no change and the graph would stay at 0.
    EXPECT_DOUBLE_EQ(x0, 300000);
    EXPECT_DOUBLE_EQ(x1, 800000);
    EXPECT_EQ(dGetValorScroll(), 6000);
    // And the first still answers a move back to 0.
    mover(0, 0);
    vRangoX(graficos[0], x0, x1);
    EXPECT_DOUBLE_EQ(x0, 0);
    EXPECT_DOUBLE_EQ(x1, 500000);
}

TEST_F(Barras, TimePanelShowsTheRecordDatesInTheLanguagesDayMonthOrder) {
    ASSERT_GT(pnlTime, 0);
    EXPECT_EQ(tRect(pnlTime).top, 57);
    EXPECT_EQ(tRect(pnlTime).left, 0);
    EXPECT_FALSE(uiPanelHasTitleBar(pnlTime));
    EXPECT_EQ(uiPanelParent(pnlTime), pnlM_Menus);

    struct Caso {
        int idioma;
        const char* equipo;
        bool cambiado;
    };
    // Day and month change places when exactly one of two things holds: the language is 1, or the
    // device is KVR 1991. With both, the two swaps cancel out and the date reads as written.
    for (const Caso& c : std::vector<Caso>{
             {0, "RELE", false}, {0, "KVR 1991", true}, {1, "RELE", true}, {1, "KVR 1991", false}}) {
        SCOPED_TRACE(std::to_string(c.idioma) + " " + c.equipo);
        vCerrarVentanas();
        // The language is a global setting that outlives the windows, so it is set back to 0 at
        // the end of the test.
        configAct.dIdioma = c.idioma;
        RegistroPrueba r;
        r.analogicos.push_back({"IA", "A", {1, 2, 3}});
        r.equipo = c.equipo;
        r.inicio = "13/02/2003,10:00:00.000000";
        r.disparo = "13/02/2003,10:00:00.001000";
        const std::string path = sEscribirRegistro(dir_, std::string("T") + c.equipo, r);
        dVentana();
        dAddCanal(path, 1, 0, -1, -1, 1.0, 1);
        vActualizarHoraCursores();
        std::string inicio, disparo;
        // The label is taken from the language files in the same language, so the test checks the
        // date and not the wording.
        vGetLanguageString(kLangMensajes, "FECHAINICIO", c.idioma, inicio);
        vGetLanguageString(kLangMensajes, "FECHATRIGGER", c.idioma, disparo);
        const std::string fecha = c.cambiado ? "02/13/2003" : "13/02/2003";
        EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeInicio), inicio + fecha + ",10:00:00.000000");
        EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeTrigger), disparo + fecha + ",10:00:00.001000");
    }
    // A 1991 record writes the month first: 02/12/11 is 12 February.
    dir_.write("V91.dat", "1,0,10\r\n2,1000,-20\r\n");
    // The first line has no revision year after the device, which marks a COMTRADE file of the
    // 1991 layout.
    const std::string v91 =
        dir_.write("V91.cfg", "ESTACION,RELE\r\n1,1A,0D\r\n1,IA,,,A,1.0,0.0,0.0,-99999,99999\r\n50\r\n1\r\n"
                              "1000,2\r\n02/12/11,05:55:30.075011\r\n02/12/11,05:55:30.175011\r\nASCII\r\n");
    // Language 0 puts the day first and so swaps the two numbers; language 1 shows them as the
    // file has them.
    for (const auto& [idioma, fecha] :
         std::vector<std::pair<int, std::string>>{{0, "12/02/11"}, {1, "02/12/11"}}) {
        SCOPED_TRACE(idioma);
        vCerrarVentanas();
        configAct.dIdioma = idioma;
        dVentana();
        dAddCanal(v91, 1, 0, -1, -1, 1.0, 1);
        vActualizarHoraCursores();
        std::string inicio;
        vGetLanguageString(kLangMensajes, "FECHAINICIO", idioma, inicio);
        // Microseconds are kept.
        EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeInicio), inicio + fecha + ",05:55:30.075011");
        // Cursor time 0 is the start of the record, so the clock time shown is that of the first
        // date line and not that of the trigger 100 ms later.
        uiSetCtrlDouble(pnlIconos, kIconosCursor1, 0.0);
        vActualizarHoraCursores();
        EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeCursor1), "05:55:30.075011");
    }
    configAct.dIdioma = 0;
}
