// Windows aligned in time: the offset from the records' starts or triggers,
// the axis and tool panel counting on the followed window's axis, the cursor
// shared by windows whose records overlap, and the groups kept when windows
// close or are rebuilt.
#include "graph/entorno_grafico.h"

#include "document/paneles.h"
#include "graph/alineacion.h"
#include "graph/tiempo.h"
#include "workspace/ventana.h"

#include <numeric>
#include <string>
#include <vector>

namespace {

// A record of one analogue channel whose sample k (from 0) is worth k.
struct Lado {
    const char* inicio;
    const char* disparo;
    double tasa;
    int muestras;
};

// One end of a line, the other end 60 ms later by its clock, at twice the
// rate; both across midnight of the year's end.
constexpr Lado kTerminalA{"31/12/2026,23:59:59.950000", "01/01/2027,00:00:00.000000", 1000.0, 200};
constexpr Lado kTerminalB{"01/01/2027,00:00:00.010000", "01/01/2027,00:00:00.030000", 2000.0, 400};
// A record of the next day: it shares no instant with the others.
constexpr Lado kOtroDia{"02/01/2027,00:00:00.000000", "02/01/2027,00:00:00.050000", 1000.0, 200};

class Alinear : public EntornoGrafico {
protected:
    // A window holding the record (IA, and IB as a second graph when asked
    // for); its first graph.
    int dAbrir(const Lado& l, const std::string& nombre, int canales = 1) {
        RegistroPrueba r;
        r.inicio = l.inicio;
        r.disparo = l.disparo;
        r.tasa = l.tasa;
        std::vector<int> v(l.muestras);
        std::iota(v.begin(), v.end(), 0);
        r.analogicos = {{"IA", "A", v}, {"IB", "A", v}};
        r.analogicos.resize(canales);
        const int w = dVentana();
        vAbrir(sEscribirRegistro(dir_, nombre, r), canales, 0);
        return vGraficos(w).front();
    }
    static int dVentanaDe(int g) { return uiPanelParent(g); }
    static double fPos(int g, int cursor) { return uiGetCtrlDouble(g, dControlPosicion(cursor)); }
    static double fX(int g, int cursor) {
        double x = 0, y = 0;
        uiGetCursorPos(g, kGrfGraph, cursor, x, y);
        return x;
    }
    static double fRangoMin(int g) {
        double x0 = 0, x1 = 0;
        uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, x0, x1);
        return x0;
    }
    // Types a time into a tool panel box, as the user does.
    static void vTeclear(int control, double tiempo) {
        uiSetCtrlDouble(pnlIconos, control, tiempo);
        uiSimulateEvent(pnlIconos, control, UI_EVENT_VALUE_CHANGED);
    }
};

TEST_F(Alinear, TheOffsetComesFromTheStartsOrTheTriggersAndTheAxisCountsOnTheOtherWindows) {
    const struct {
        int modo;
        bool desdeDisparo; // View > Time from the trigger
        double desfase;    // B's times + desfase = A's
    } casos[] = {
        {kAlineacionHora, false, 60000.0},    // 00:00:00.010 is 60 ms after 23:59:59.950
        {kAlineacionHora, true, 60000.0},     //
        {kAlineacionDisparo, false, 30000.0}, // triggers 50 ms and 20 ms after their starts
        {kAlineacionDisparo, true, 30000.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo * 10 + c.desdeDisparo);
        vCerrarVentanas();
        configAct.dTiempoDisparo = c.desdeDisparo;
        const int ga = dAbrir(kTerminalA, "a"), gb = dAbrir(kTerminalB, "b", 2);
        const int a = dVentanaDe(ga), b = dVentanaDe(gb);
        uiSetAxisRange(ga, kGrfGraph, UI_AXIS_X, false, 40000.0, 140000.0);
        vSetGrafico(gb);

        ASSERT_EQ(dAlinearVentana(b, a, c.modo), kAlineada);
        const Alineacion al = tAlineacion(b);
        EXPECT_EQ(al.referencia, a);
        EXPECT_EQ(al.modo, c.modo);
        EXPECT_EQ(al.desfase, c.desfase);
        EXPECT_EQ(fTiempoEnVentana(1000.0, b, a), 1000.0 + c.desfase);
        EXPECT_EQ(fTiempoEnVentana(1000.0, a, b), 1000.0 - c.desfase);
        // Every time B shows is A's time of the same instant, and B shows what A does.
        const double origenA = c.desdeDisparo ? 50000.0 : 0.0;
        EXPECT_DOUBLE_EQ(fOrigenTiempo(gb), origenA - c.desfase);
        for (double x : {0.0, 12345.0, 150000.0})
            EXPECT_DOUBLE_EQ(fTiempoEje(gb, x), fTiempoEje(ga, x + c.desfase));
        for (int g : vGraficos(b)) {
            EXPECT_DOUBLE_EQ(fRangoMin(g), 40000.0 - c.desfase);
            EXPECT_EQ(uiGetTimeLabels(g, kGrfGraph), uiGetTimeLabels(ga, kGrfGraph));
        }
        // The window followed keeps its own axis.
        EXPECT_DOUBLE_EQ(fOrigenTiempo(ga), origenA);

        // The other way round, the offset changes sign.
        ASSERT_EQ(dAlinearVentana(a, b, c.modo), kAlineada);
        EXPECT_EQ(tAlineacion(a).referencia, b);
        EXPECT_EQ(tAlineacion(a).desfase, -c.desfase);
        EXPECT_EQ(tAlineacion(b).referencia, 0);
    }
}

TEST_F(Alinear, AWindowWithoutStartOrChannelsIsNotAlignedByAbsoluteTime) {
    const int ga = dAbrir(kTerminalA, "a");
    Lado sinHora = kTerminalB;
    sinHora.inicio = "";
    const int gb = dAbrir(sinHora, "b");
    const int vacia = dVentana();
    const int a = dVentanaDe(ga), b = dVentanaDe(gb);
    EXPECT_EQ(dAlinearVentana(b, a, kAlineacionHora), kSinAlinear);
    EXPECT_EQ(tAlineacion(b).referencia, 0);
    EXPECT_EQ(dAlinearVentana(vacia, a, kAlineacionDisparo), kSinAlinear);
    EXPECT_EQ(dAlinearVentana(a, vacia, kAlineacionHora), kSinAlinear);
    EXPECT_EQ(dAlinearVentana(a, a, kAlineacionDisparo), kSinAlinear);
    EXPECT_TRUE(vVentanasAlineadas(a).empty());
    // Its trigger still aligns it.
    EXPECT_EQ(dAlinearVentana(b, a, kAlineacionDisparo), kAlineada);
}

TEST_F(Alinear, ACursorMovesToTheSameInstantInTheWindowsWhoseRecordsOverlap) {
    const int ga = dAbrir(kTerminalA, "a"), gb = dAbrir(kTerminalB, "b", 2), gc = dAbrir(kOtroDia, "c");
    const int a = dVentanaDe(ga), b = dVentanaDe(gb), c = dVentanaDe(gc);
    const int gb2 = vGraficos(b).back(); // B is not synchronised
    vSetGrafico(gb);
    ASSERT_EQ(dAlinearVentana(b, a, kAlineacionHora), kAlineada);
    vSetGrafico(gc);
    EXPECT_EQ(dAlinearVentana(c, a, kAlineacionHora), kAlineadaSinSolape);
    EXPECT_TRUE(bSolapanVentanas(a, b));
    EXPECT_FALSE(bSolapanVentanas(a, c));
    EXPECT_EQ(vVentanasAlineadas(c), (std::vector<int>{a, b, c}));
    vMover(gc, kCursor1, 7000.0);
    vMover(gc, kCursor2, 9000.0);

    // A's 120 ms is B's 60 ms: sample 120 at B's rate of two a millisecond.
    vMover(ga, kCursor1, 120000.0);
    EXPECT_DOUBLE_EQ(fPos(gb, kCursor1), 60000.0);
    EXPECT_DOUBLE_EQ(fX(gb, kCursor1), 60000.0);
    EXPECT_EQ(uiGetCursorColor(gb, kGrfGraph, kCursor1), kColorCursor1);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(gb, kGrfValor), 120.0);
    // Every graph of the other window follows, synchronised or not.
    EXPECT_DOUBLE_EQ(fX(gb2, kCursor1), 60000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(gb2, kGrfValor), 120.0);
    EXPECT_DOUBLE_EQ(fPos(gc, kCursor1), 7000.0);
    // The tool panel goes on showing the window moved.
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), 120.0);

    // Moved in B, A follows; C keeps its own.
    vMover(gb, kCursor2, 100000.0);
    EXPECT_DOUBLE_EQ(fPos(ga, kCursor2), 160000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(ga, kGrfValor), 160.0);
    EXPECT_DOUBLE_EQ(fPos(gc, kCursor2), 9000.0);
    EXPECT_DOUBLE_EQ(fPos(gb, kCursor1), 60000.0);

    // Out of B's view it keeps the instant, hidden, and shows again with it.
    uiSetAxisRange(gb, kGrfGraph, UI_AXIS_X, false, 0.0, 50000.0);
    vMover(ga, kCursor1, 130000.0);
    EXPECT_DOUBLE_EQ(fPos(gb, kCursor1), 70000.0);
    EXPECT_EQ(uiGetCursorColor(gb, kGrfGraph, kCursor1), UI_TRANSPARENT);
    vSetGrafico(gb);
    vSetEscalaX(0.0, 100000.0, 0);
    EXPECT_EQ(uiGetCursorColor(gb, kGrfGraph, kCursor1), kColorCursor1);
    EXPECT_DOUBLE_EQ(fX(gb, kCursor1), 70000.0);

    // Not aligned any more, each window has its cursors and its axis again.
    vSepararVentana(b);
    vMover(ga, kCursor1, 20000.0);
    EXPECT_DOUBLE_EQ(fPos(gb, kCursor1), 70000.0);
    EXPECT_EQ(fOrigenTiempo(gb), 0.0);
    EXPECT_EQ(vVentanasAlineadas(b), std::vector<int>{});
    EXPECT_EQ(vVentanasAlineadas(a), (std::vector<int>{a, c}));
}

TEST_F(Alinear, TypedCursorTimesCountFromTheTriggerAndLandOnTheirSample) {
    configAct.dTiempoDisparo = 1;
    const int ga = dAbrir(kTerminalA, "a"); // trigger at 50 ms
    vSetGrafico(ga);
    vTeclear(kIconosCursor1, -20.0);
    EXPECT_DOUBLE_EQ(fX(ga, kCursor1), 30000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(ga, kGrfValor), 30.0);
    EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeCursor1), "23:59:59.980000");
    vMover(ga, kCursor2, 130000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor2), 80.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosDiferencia), 100.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), -20.0);
    // The range boxes count the same way.
    uiSetCtrlDouble(pnlIconos, kIconosXmin, -10.0);
    vTeclear(kIconosXmax, 10.0);
    EXPECT_DOUBLE_EQ(fRangoMin(ga), 40000.0);

    // In a window aligned by trigger a typed time is the same instant of the
    // other record: B's trigger lies 20 ms after its start.
    const int gb = dAbrir(kTerminalB, "b");
    vSetGrafico(gb);
    ASSERT_EQ(dAlinearVentana(dVentanaDe(gb), dVentanaDe(ga), kAlineacionDisparo), kAlineada);
    vSetGrafico(gb);
    vTeclear(kIconosCursor1, -10.0);
    EXPECT_DOUBLE_EQ(fX(gb, kCursor1), 10000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(gb, kGrfValor), 20.0); // sample 20 at 2000 per second
    EXPECT_DOUBLE_EQ(fPos(ga, kCursor1), 40000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), -10.0);
}

TEST_F(Alinear, TheGroupOutlivesTheClosingOfItsHeadAndTheRebuildingOfAWindow) {
    const int ga = dAbrir(kTerminalA, "a"), gb = dAbrir(kTerminalB, "b"), gc = dAbrir(kTerminalA, "c");
    const int a = dVentanaDe(ga), b = dVentanaDe(gb), c = dVentanaDe(gc);
    ASSERT_EQ(dAlinearVentana(b, a, kAlineacionHora), kAlineada);
    // C is triggered 30 ms later in its record than B: 30 ms earlier on A's axis than B is.
    ASSERT_EQ(dAlinearVentana(c, b, kAlineacionDisparo), kAlineada); // joins A's group
    EXPECT_EQ(tAlineacion(c).referencia, a);
    EXPECT_EQ(tAlineacion(c).desfase, -30000.0 + 60000.0);

    // Rebuilt, B is the same follower; rebuilt, the head keeps its followers.
    vSetPnlOscilos(b);
    vSuperponerOscilo(1);
    const int b2 = dGetPnlOscilos();
    ASSERT_NE(b2, b);
    EXPECT_EQ(tAlineacion(b2).referencia, a);
    EXPECT_EQ(tAlineacion(b2).desfase, 60000.0);
    vSetPnlOscilos(a);
    vSuperponerOscilo(1);
    const int a2 = dGetPnlOscilos();
    EXPECT_EQ(vVentanasAlineadas(a2), (std::vector<int>{a2, c, b2}));
    EXPECT_EQ(tAlineacion(c).desfase, 30000.0);
    EXPECT_EQ(tAlineacion(b2).desfase, 60000.0);

    // The head closes: its first follower heads the others, offsets carried over.
    vErasePnlOscilos(a2, 0);
    EXPECT_EQ(tAlineacion(c).referencia, 0);
    EXPECT_EQ(tAlineacion(b2).referencia, c);
    EXPECT_EQ(tAlineacion(b2).desfase, 30000.0);
    vMover(vGraficos(b2).front(), kCursor1, 50000.0);
    EXPECT_DOUBLE_EQ(fPos(gc, kCursor1), 80000.0);
}

} // namespace
