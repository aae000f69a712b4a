// The time axis of graphs: trigger position and texts, the X range with the
// cursors put back, the time panel.
#include "graph/entorno_grafico.h"

#include "graph/tiempo.h"
#include "workspace/barras.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Tiempo : public EntornoGrafico {
protected:
    // A window holding one analogue channel of a record 1000 .. 10000 us.
    int dGraficoCon(const RegistroPrueba& base, const std::string& nombre) {
        RegistroPrueba r = base;
        if (r.analogicos.empty()) r.analogicos = {{"IA", "A", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
        const std::string path = sEscribirRegistro(dir_, nombre, r);
        const int w = dVentana();
        EXPECT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), 0);
        return vGraficos(w).front();
    }
    static int dColor(int g, int cursor) { return uiGetCursorColor(g, kGrfGraph, cursor); }
    static double fX(int g, int cursor) {
        double x = 0, y = 0;
        uiGetCursorPos(g, kGrfGraph, cursor, x, y);
        return x;
    }
};

TEST_F(Tiempo, TriggerPositionAndTextsOfTheRecord) {
    const struct {
        const char* inicio;
        const char* disparo;
        int idioma;
        const char* equipo;
        double posicion;
        const char* textoDisparo;
    } casos[] = {
        {"12/03/2003,10:00:00.000000", "12/03/2003,10:00:00.100000", 0, "RELE", 100000.0,
         "12/03/2003,10:00:00.100000"},
        // English shows day and month exchanged, except for that one device.
        {"12/03/2003,10:00:00.000000", "12/03/2003,10:00:00.100000", 1, "RELE", 100000.0,
         "03/12/2003,10:00:00.100000"},
        {"12/03/2003,10:00:00.000000", "12/03/2003,10:00:00.100000", 1, "KVR 1991", 100000.0,
         "12/03/2003,10:00:00.100000"},
        // A trigger after midnight lies 24 hours on, not before the start.
        {"31/12/2003,23:59:59.900000", "01/01/2004,00:00:00.100000", 0, "RELE", 200000.0,
         "01/01/2004,00:00:00.100000"},
    };
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(++i);
        configAct.dIdioma = c.idioma;
        RegistroPrueba r;
        r.inicio = c.inicio;
        r.disparo = c.disparo;
        r.equipo = c.equipo;
        const int g = dGraficoCon(r, "disparo" + std::to_string(i));
        const int w = uiPanelParent(g);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosTrigger), c.posicion);
        EXPECT_DOUBLE_EQ(fX(g, kCursorTrigger), c.posicion);
        EXPECT_EQ(uiGetCtrlText(g, kGrfTextoTrigger), c.textoDisparo);
        EXPECT_EQ(uiGetCtrlText(w, kOsciloFechaTrigger), c.textoDisparo);
        EXPECT_FALSE(uiIsCtrlVisible(g, kGrfTextoTrigger));
        // The cursors of a new graph stay hidden.
        EXPECT_EQ(dColor(g, kCursor1), UI_TRANSPARENT);
        EXPECT_EQ(dColor(g, kCursorTrigger), UI_TRANSPARENT);
    }
}

TEST_F(Tiempo, XRangeHidesAndShowsTheCursorsAtTheirStoredPositions) {
    const int g = dGraficoCon({}, "escala");
    uiSetCtrlDouble(g, kGrfPosCursor1, 2000.0);
    uiSetCtrlDouble(g, kGrfPosCursor2, 7000.0);
    uiSetCtrlDouble(g, kGrfPosTrigger, 5000.0);
    uiSetCtrlInt(g, kGrfCursoresPuestos, 3); // both cursors placed
    uiSetCursorColor(g, kGrfGraph, kCursorTrigger, UI_TRANSPARENT);

    vSetEscalaX(3000.0, 9000.0, 0);
    double lo = 0, hi = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 3000.0);
    EXPECT_DOUBLE_EQ(hi, 9000.0);
    EXPECT_EQ(dColor(g, kCursor1), UI_TRANSPARENT); // 2000 is outside
    EXPECT_EQ(dColor(g, kCursor2), kColorCursor2);
    EXPECT_DOUBLE_EQ(fX(g, kCursor2), 7000.0);
    EXPECT_EQ(dColor(g, kCursorTrigger), UI_TRANSPARENT); // a hidden marker stays hidden
    EXPECT_DOUBLE_EQ(fX(g, kCursorTrigger), 5000.0);
    EXPECT_EQ(uiGetCtrlInt(g, kGrfCursorMovil), kCursorNinguno);

    vSetEscalaX(0.0, 2500.0, 0);
    EXPECT_EQ(dColor(g, kCursor1), kColorCursor1); // back, in blue
    EXPECT_DOUBLE_EQ(fX(g, kCursor1), 2000.0);
    EXPECT_EQ(dColor(g, kCursor2), UI_TRANSPARENT);
    // The stored positions survive the changes of range.
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosCursor1), 2000.0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g, kGrfPosCursor2), 7000.0);
}

TEST_F(Tiempo, XRangeReachesEveryGraphOnlyWhenSynchronisedAndAsked) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {0, 1, 2, 3, 4, 5}}, {"IB", "A", {0, 1, 2, 3, 4, 5}}};
    const std::string path = sEscribirRegistro(dir_, "sincro", r);
    const int w = dVentana();
    vAbrir(path, 2, 0);
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 2u);
    vSetGrafico(g[0]);
    double lo = 0, hi = 0;
    vSetEscalaX(1000.0, 2000.0, 1); // not synchronised: the active graph only
    uiGetAxisRange(g[1], kGrfGraph, UI_AXIS_X, lo, hi);
    EXPECT_NE(hi, 2000.0);
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    vSetEscalaX(1000.0, 3000.0, 0); // synchronised but not propagated
    uiGetAxisRange(g[1], kGrfGraph, UI_AXIS_X, lo, hi);
    EXPECT_NE(hi, 3000.0);
    vSetEscalaX(1000.0, 4000.0, 1);
    uiGetAxisRange(g[1], kGrfGraph, UI_AXIS_X, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 1000.0);
    EXPECT_DOUBLE_EQ(hi, 4000.0);
}

TEST_F(Tiempo, TimePanelShowsTheRecordAndTheCursorsTimesOfDay) {
    ASSERT_GT(pnlTime, 0);
    ASSERT_GT(pnlIconos, 0);
    RegistroPrueba r;
    r.inicio = "05/06/2007,23:59:59.500000";
    r.disparo = "05/06/2007,23:59:59.600000";
    const int g = dGraficoCon(r, "panel");
    const int w = uiPanelParent(g);
    uiSetCtrlInt(w, kOsciloUnidad, 1000); // cursor times in milliseconds
    uiSetCtrlDouble(pnlIconos, kIconosCursor1, 1.5);
    uiSetCtrlDouble(pnlIconos, kIconosCursor2, 600.25);
    vSetGrafico(g);
    vActualizarHoraCursores();
    const std::string inicio = uiGetCtrlText(pnlTime, kTimeInicio);
    EXPECT_NE(inicio.find("05/06/2007,23:59:59.500000"), std::string::npos) << inicio;
    EXPECT_NE(uiGetCtrlText(pnlTime, kTimeTrigger).find("23:59:59.600000"), std::string::npos);
    EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeCursor1), "23:59:59.501500");
    EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeCursor2), "00:00:00.100250");

    // Without an active graph the four texts are emptied.
    vSetGrafico(0);
    vActualizarHoraCursores();
    for (int c : {kTimeInicio, kTimeTrigger, kTimeCursor1, kTimeCursor2})
        EXPECT_EQ(uiGetCtrlText(pnlTime, c), "") << c;
}

// The panel keeps a record's header from one cursor move to the next: what
// it shows follows the active graph's record, the record's file rewritten
// on disk, a zoom and a switch to secondary values.
TEST_F(Tiempo, TimePanelFollowsTheRecordOfTheActiveGraph) {
    ASSERT_GT(pnlTime, 0);
    RegistroPrueba a, b;
    a.analogicos = {{"IA", "A", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    a.inicio = "05/06/2007,10:00:00.000000";
    b.inicio = "05/06/2007,20:30:00.000000";
    const int ga = dGraficoCon(a, "horaA");
    const int gb = dGraficoCon(b, "horaB");
    ASSERT_NE(uiPanelParent(ga), uiPanelParent(gb));
    for (int g : {ga, gb}) uiSetCtrlInt(uiPanelParent(g), kOsciloUnidad, 1);
    const auto hora = [](int g, double x) {
        vSetGrafico(g);
        vMostrarCursor(kCursor1, 0, x, 0);
        return uiGetCtrlText(pnlTime, kTimeCursor1);
    };
    EXPECT_EQ(hora(ga, 5000.0), "10:00:00.005000");
    EXPECT_EQ(hora(gb, 7000.0), "20:30:00.007000");
    EXPECT_EQ(hora(ga, 6000.0), "10:00:00.006000");

    // The record's file written again, with another start.
    a.inicio = "05/06/2007,11:00:00.000000";
    const std::string path = sEscribirRegistro(dir_, "horaA", a);
    const auto antes = std::filesystem::last_write_time(path);
    std::filesystem::last_write_time(path, antes + std::chrono::seconds(2));
    EXPECT_EQ(hora(ga, 6000.0), "11:00:00.006000");
    EXPECT_NE(uiGetCtrlText(pnlTime, kTimeInicio).find("11:00:00.000000"), std::string::npos);

    vSetEscalaX(2000.0, 9000.0, 1);
    EXPECT_EQ(hora(ga, 8000.0), "11:00:00.008000");
    vChangeOsciloPrimarySecondary(1);
    EXPECT_EQ(hora(ga, 4000.0), "11:00:00.004000");
    EXPECT_EQ(hora(gb, 3000.0), "20:30:00.003000");
}

TEST_F(Tiempo, TriggerMarkerShownAndHiddenWithItsText) {
    const int g = dGraficoCon({}, "marcador"); // trigger at 100000 us, record to 10000 us
    vSetEscalaX(0.0, 200000.0, 0);
    vMostrarHoraInicio(g);
    EXPECT_TRUE(uiIsCtrlVisible(g, kGrfTextoTrigger));
    EXPECT_EQ(dColor(g, kCursorTrigger), kColorTrigger);
    EXPECT_DOUBLE_EQ(fX(g, kCursorTrigger), 100000.0);
    vMostrarHoraInicio(g);
    EXPECT_FALSE(uiIsCtrlVisible(g, kGrfTextoTrigger));
    EXPECT_EQ(dColor(g, kCursorTrigger), UI_TRANSPARENT);
    // Outside the X range the marker stays hidden.
    vSetEscalaX(0.0, 9000.0, 0);
    vMostrarHoraInicio(g);
    EXPECT_EQ(dColor(g, kCursorTrigger), UI_TRANSPARENT);
    vEliminarHoraInicio();
    EXPECT_FALSE(uiIsCtrlVisible(g, kGrfTextoTrigger));
}

} // namespace

namespace {

// The numbers of a graph's time labels as drawn now.
std::vector<double> vEtiquetasTiempo(int g) {
    std::vector<double> v;
    for (const std::string& t : uiGetTimeLabels(g, kGrfGraph)) v.push_back(std::stod(t));
    return v;
}

} // namespace

TEST_F(Tiempo, TimeAxesCountFromEachRecordsTriggerWhenChosen) {
    // Two records, 41 ms long, triggered 20 ms and 30 ms after their start.
    const struct {
        const char* disparo;
        double origen; // ms
    } registros[] = {{"01/01/2000,10:00:00.020000", 20.0}, {"01/01/2000,10:00:00.030000", 30.0}};
    std::vector<int> graficos;
    for (const auto& r : registros) {
        RegistroPrueba p;
        p.disparo = r.disparo;
        p.analogicos = {{"IA", "A", std::vector<int>(41, 1)}};
        const int w = dVentana();
        vAbrir(sEscribirRegistro(dir_, std::string("r") + r.disparo[18], p), 1, 0);
        uiSetCtrlInt(w, kOsciloUnidad, 1000);
        graficos.push_back(vGraficos(w).front());
        uiSetAxisRange(graficos.back(), kGrfGraph, UI_AXIS_X, false, 0.0, 40000.0);
        vUnidadEjeTiempo(graficos.back(), 1000);
    }
    std::vector<std::vector<double>> desdeInicio;
    for (int g : graficos) desdeInicio.push_back(vEtiquetasTiempo(g));
    vTiempoDesdeDisparo(true);
    EXPECT_EQ(configAct.dTiempoDisparo, 1);
    for (size_t i = 0; i < graficos.size(); ++i) {
        SCOPED_TRACE(registros[i].disparo);
        const std::vector<double> desdeDisparo = vEtiquetasTiempo(graficos[i]);
        ASSERT_FALSE(desdeDisparo.empty());
        EXPECT_LT(desdeDisparo.front(), 0.0); // before the trigger
        EXPECT_NE(std::find(desdeDisparo.begin(), desdeDisparo.end(), 0.0), desdeDisparo.end()); // at it
        // The same ticks, counted from the trigger.
        std::vector<double> movidas;
        for (double v : desdeInicio[i]) movidas.push_back(v - registros[i].origen);
        EXPECT_EQ(desdeDisparo, movidas);
        EXPECT_DOUBLE_EQ(fOrigenTiempo(graficos[i]), registros[i].origen * 1000.0);
    }
    vTiempoDesdeDisparo(false);
    for (size_t i = 0; i < graficos.size(); ++i) {
        EXPECT_EQ(vEtiquetasTiempo(graficos[i]), desdeInicio[i]);
        EXPECT_EQ(fOrigenTiempo(graficos[i]), 0.0);
    }
}
