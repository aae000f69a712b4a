// The measurement table on small records: which channels it lists, the
// values at the cursors moved last, live moves, secondary values and the
// copy to the clipboard.
#include "analisis/medicion.h"
#include "document/avisos.h"
#include "graph/alineacion.h"
#include "graph/entorno_grafico.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Medicion : public EntornoGrafico {
protected:
    void TearDown() override {
        if (pnlMedidas > 0) pnlMedidas_pnlMedidas(pnlMedidas, 0, UI_EVENT_CLOSE, nullptr, 0, 0);
        EntornoGrafico::TearDown();
    }

    // 60 samples at 1000/s (20 per cycle at 50 Hz): IA a ramp, VA a square
    // wave of ±7, and one digital channel.
    std::string sRegistro(const std::string& nombre = "medidas",
                          const std::string& inicio = "01/01/2000,10:00:00.000000") {
        RegistroPrueba r;
        r.inicio = inicio;
        CanalPrueba ia{"IA", "A", {}, 600.0, 5.0};
        CanalPrueba va{"VA", "kV", {}, 132.0, 0.11};
        for (int k = 0; k < 60; ++k) {
            ia.muestras.push_back(10 * k - 200);
            va.muestras.push_back(k % 2 ? -7 : 7);
        }
        r.analogicos = {ia, va};
        r.digitales = {{"TRIP", std::vector<int>(60, 0)}};
        return sEscribirRegistro(dir_, nombre, r);
    }

    // The times of the samples of the first trace of the window.
    static std::vector<double> vTiempos(int w) {
        UiArray x, y;
        const int g = vGraficos(w).front();
        EXPECT_EQ(uiGetPlotData(g, kGrfGraph, vCanalesGrafico(g).front().plot, x, y), 0);
        return *x;
    }
};

TEST_F(Medicion, EveryAnalogueChannelAtTheCursorsMovedLast) {
    const std::string path = sRegistro();
    const int w = dVentana();
    vAbrir(path, 2, 1);
    const std::vector<double> t = vTiempos(w);
    ASSERT_EQ(t.size(), 60u);
    const int g = vGraficos(w).front();
    vMover(g, kCursor1, t[30]);
    vMover(g, kCursor2, (t[40] + t[41]) / 2); // half-way: the later sample
    vShowMedidasPanel(1);

    const auto& filas = vFilasMedidas();
    ASSERT_EQ(filas.size(), 2u); // the digital channel is not measured
    EXPECT_EQ(filas[0].unidad, "A");
    EXPECT_EQ(filas[1].unidad, "kV");
    const Medida& ia = filas[0].medida;
    EXPECT_DOUBLE_EQ(ia.valor1, 100.0);
    EXPECT_DOUBLE_EQ(ia.valor2, 210.0);
    EXPECT_DOUBLE_EQ(ia.delta, 110.0);
    EXPECT_DOUBLE_EQ(ia.minimo, 100.0); // samples 30 .. 40 lie between the cursors
    EXPECT_DOUBLE_EQ(ia.maximo, 200.0);
    EXPECT_DOUBLE_EQ(ia.pico, 200.0);
    double s = 0.0;
    for (int k = 11; k <= 30; ++k) s += (10.0 * k - 200) * (10.0 * k - 200);
    EXPECT_NEAR(ia.rms1, std::sqrt(s / 20.0), 1e-9);
    const Medida& va = filas[1].medida;
    EXPECT_DOUBLE_EQ(va.rms2, 7.0);
    EXPECT_DOUBLE_EQ(va.pico, 7.0);
    EXPECT_EQ(uiListCount(pnlMedidas, kMedLista), 2);

    // A cursor within the first cycle has no RMS; the list shows a dash.
    vMover(g, kCursor1, t[5]);
    EXPECT_TRUE(std::isnan(vFilasMedidas()[0].medida.rms1));
    EXPECT_NE(uiListLabel(pnlMedidas, kMedLista, 0).find("\u2014"), std::string::npos);
}

TEST_F(Medicion, FollowsEveryMoveOnlyWhileShownAndListsTheSelection) {
    const std::string path = sRegistro();
    const int w = dVentana();
    vAbrir(path, 2, 1);
    const std::vector<double> t = vTiempos(w);
    const std::vector<int> graficos = vGraficos(w);
    vMover(graficos[0], kCursor2, t[50]);
    vShowMedidasPanel(1);
    // Moves in another graph of the window reach the table too.
    for (int k : {20, 33, 47}) {
        vMover(graficos[1], kCursor1, t[k]);
        EXPECT_DOUBLE_EQ(vFilasMedidas()[0].medida.valor1, 10.0 * k - 200) << k;
        EXPECT_EQ(vFilasMedidas()[0].t1, t[k]);
    }
    uiHidePanel(pnlMedidas);
    vMover(graficos[0], kCursor1, t[10]);
    EXPECT_DOUBLE_EQ(vFilasMedidas()[0].medida.valor1, 270.0); // not refreshed while hidden

    // With a channel selected, that channel alone.
    FilaSeleccion sel;
    sel.tipo = 0;
    sel.oscilo = w;
    sel.grafico = graficos[1];
    sel.plot = vCanalesGrafico(graficos[1]).front().plot;
    sel.path = path;
    sel.numero = 2;
    vAnadirFilaSeleccion(sel);
    vShowMedidasPanel(1);
    ASSERT_EQ(vFilasMedidas().size(), 1u);
    EXPECT_EQ(vFilasMedidas()[0].unidad, "kV");
}

TEST_F(Medicion, RowsOfAlignedWindowsReadTheSameInstant) {
    // The far end's record starts 10 ms later by its clock.
    const std::string cerca = sRegistro("cerca"), lejos = sRegistro("lejos", "01/01/2000,10:00:00.010000");
    const int a = dVentana();
    vAbrir(cerca, 2, 1);
    const int b = dVentana();
    vAbrir(lejos, 2, 1);
    for (int w : {a, b}) {
        FilaSeleccion sel;
        sel.oscilo = w;
        sel.grafico = vGraficos(w).front();
        sel.plot = vCanalesGrafico(sel.grafico).front().plot;
        sel.path = w == a ? cerca : lejos;
        sel.numero = 1;
        vAnadirFilaSeleccion(sel);
    }
    ASSERT_EQ(dAlinearVentana(b, a, kAlineacionHora), kAlineada);
    vShowMedidasPanel(1);
    const struct {
        int ventana;
        double x;        // microseconds of that window's record
        double ia1, ia2; // IA of each row at C1: 10 k - 200 at sample k
    } movimientos[] = {{a, 30000.0, 100.0, 0.0}, {b, 25000.0, 150.0, 50.0}};
    for (const auto& m : movimientos) {
        SCOPED_TRACE(m.x);
        vMover(vGraficos(m.ventana).front(), kCursor1, m.x);
        const auto& filas = vFilasMedidas();
        ASSERT_EQ(filas.size(), 2u);
        EXPECT_DOUBLE_EQ(filas[0].medida.valor1, m.ia1);
        EXPECT_DOUBLE_EQ(filas[1].medida.valor1, m.ia2);
        EXPECT_DOUBLE_EQ(filas[0].t1 - filas[1].t1, 10000.0);
        // The line above counts on the first row's axis: A's.
        EXPECT_EQ(
            uiGetCtrlText(pnlMedidas, kMedCursores).rfind(m.ventana == a ? "C1 30.000" : "C1 35.000", 0), 0u)
            << uiGetCtrlText(pnlMedidas, kMedCursores);
    }
}

TEST_F(Medicion, SecondaryValuesAndTheCopyAsTabSeparatedText) {
    const std::string path = sRegistro();
    const int w = dVentana();
    vAbrir(path, 2, 1);
    const std::vector<double> t = vTiempos(w);
    const int g = vGraficos(w).front();
    vMover(g, kCursor1, t[30]);
    vMover(g, kCursor2, t[40]);
    vShowMedidasPanel(1);
    EXPECT_EQ(uiGetCtrlInt(pnlMedidas, kMedEscala), 1); // as the window shows them
    uiSetCtrlInt(pnlMedidas, kMedEscala, 2);
    pnlMedidas_ctrl(pnlMedidas, kMedEscala, UI_EVENT_VALUE_CHANGED, nullptr, 0, 0);
    EXPECT_DOUBLE_EQ(vFilasMedidas()[0].medida.valor1, 100.0 * 5.0 / 600.0);
    EXPECT_DOUBLE_EQ(vFilasMedidas()[1].medida.maximo, 7.0 * 0.11 / 132.0);

    // A window that shows secondary values is measured in primary ones when asked.
    vChangeOsciloPrimarySecondary(2);
    uiSetCtrlInt(pnlMedidas, kMedEscala, 1);
    pnlMedidas_ctrl(pnlMedidas, kMedEscala, UI_EVENT_VALUE_CHANGED, nullptr, 0, 0);
    EXPECT_NEAR(vFilasMedidas()[0].medida.valor1, 100.0, 1e-9);

    pnlMedidas_ctrl(pnlMedidas, kMedCopiar, UI_EVENT_COMMIT, nullptr, 0, 0);
    const std::string texto = uiClipboardText();
    EXPECT_EQ(texto, sTablaMedidas());
    std::istringstream in(texto);
    std::string linea;
    std::vector<std::vector<std::string>> filas;
    while (std::getline(in, linea)) {
        std::vector<std::string> campos;
        std::istringstream l(linea);
        std::string c;
        while (std::getline(l, c, '\t')) campos.push_back(c);
        filas.push_back(campos);
    }
    ASSERT_EQ(filas.size(), 3u);
    ASSERT_EQ(filas[1].size(), 10u);
    EXPECT_EQ(filas[1][1], "A");
    EXPECT_NEAR(std::stod(filas[1][2]), 100.0, 1e-6);
    EXPECT_NEAR(std::stod(filas[1][3]), 200.0, 1e-6);
}

} // namespace

// The Channel column is as wide as the longest name (a graph's label,
// "NAME -> (UNIT)"), so that names show whole: never narrower than 14
// characters, and at most the 24 a row of the window has room for (a
// longer name is cut there). The unit column and the header's titles move
// with it.
TEST_F(Medicion, TheChannelColumnIsAsWideAsTheLongestName) {
    const std::string largo12 = "LINEA 1 CORR", largo40 = "BARRA 2 TENSION FASE B MEDIDA EN EL TRAFO";
    struct Caso {
        std::vector<std::string> nombres;
        size_t ancho;
    };
    for (const Caso& caso :
         std::vector<Caso>{{{"IA", "VA"}, 14}, {{"IA", largo12}, 19}, {{largo40, "IA"}, 24}}) {
        RegistroPrueba r;
        for (const std::string& nombre : caso.nombres) {
            CanalPrueba c{nombre, "A", {}, 600.0, 5.0};
            for (int k = 0; k < 60; ++k) c.muestras.push_back(k);
            r.analogicos.push_back(c);
        }
        const int w = dVentana();
        vAbrir(sEscribirRegistro(dir_, "nombres", r), static_cast<int>(caso.nombres.size()), 0);
        vShowMedidasPanel(1);
        ASSERT_EQ(uiListCount(pnlMedidas, kMedLista), static_cast<int>(caso.nombres.size()));
        for (int i = 0; i < uiListCount(pnlMedidas, kMedLista); ++i) {
            const std::string fila = uiListLabel(pnlMedidas, kMedLista, i);
            // After the colour escape and the row's name, the unit column.
            const std::string texto = fila.substr(fila.find(vFilasMedidas()[i].nombre.substr(0, 2)));
            const std::string nombre = vFilasMedidas()[i].nombre;
            EXPECT_EQ(texto.substr(0, std::min(nombre.size(), caso.ancho)), nombre.substr(0, caso.ancho))
                << i;
            EXPECT_EQ(texto.substr(caso.ancho, 3), " A ") << "row " << i << ": " << texto;
        }
        const std::string cabecera = uiGetCtrlText(pnlMedidas, kMedCabecera);
        EXPECT_EQ(cabecera[caso.ancho], ' ') << cabecera;
        EXPECT_NE(cabecera[caso.ancho + 1], ' ') << "the unit's title follows the column: " << cabecera;
        pnlMedidas_pnlMedidas(pnlMedidas, 0, UI_EVENT_CLOSE, nullptr, 0, 0);
        uiDiscardPanel(w);
    }
}
