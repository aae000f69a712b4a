// The harmonic bars on small records: the orders in % of the fundamental
// and the distortion at the cursor moved last, the orders a low sampling
// rate cannot resolve, the channel choice, live moves and the image.
#include "analisis/ventana_armonicos.h"
#include "document/avisos.h"
#include "graph/entorno_grafico.h"
#include "phasors/fasores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class VentanaArmonicos : public EntornoGrafico {
protected:
    void TearDown() override {
        if (pnlArmonicos > 0) pnlArmonicos_pnlArmonicos(pnlArmonicos, 0, UI_EVENT_CLOSE, nullptr, 0, 0);
        EntornoGrafico::TearDown();
    }

    // IA: a fundamental of 10000 with a 5th harmonic of 10 % (a 3rd of 4 %
    // from sample 100 on); VA: a pure fundamental. `tasa` samples a second.
    std::string sRegistro(double tasa, const std::string& nombre) {
        RegistroPrueba r;
        r.tasa = tasa;
        CanalPrueba ia{"IA", "A", {}, 1000.0, 1.0}, va{"VA", "V", {}, 1000.0, 1.0};
        for (int k = 0; k < 200; ++k) {
            const double w = 2.0 * kPi * 50.0 * k / tasa;
            const double tercera = k >= 100 ? 400.0 * std::cos(3.0 * w + 0.3) : 0.0;
            ia.muestras.push_back(static_cast<int>(
                std::lround(10000.0 * std::cos(w) + 1000.0 * std::cos(5.0 * w + 1.0) + tercera)));
            va.muestras.push_back(static_cast<int>(std::lround(8000.0 * std::sin(w))));
        }
        r.analogicos = {ia, va};
        return sEscribirRegistro(dir_, nombre, r);
    }

    int dAbrir(double tasa, double t) {
        const int w = dVentana();
        vAbrir(sRegistro(tasa, "armonicos"), 2, 0);
        vMover(vGraficos(w).front(), kCursor1, t);
        return w;
    }
};

TEST_F(VentanaArmonicos, TenPercentFifthIsTenPercentDistortion) {
    // 1000/s: 20 samples a cycle, orders up to 9 resolved.
    dAbrir(1000.0, 60000.0);
    vShowArmonicosPanel(1);
    ASSERT_GT(pnlArmonicos, 0);
    const ResultadoArmonicos& r = tResultadoArmonicos();
    EXPECT_EQ(r.canal.rfind("IA", 0), 0u) << r.canal;
    ASSERT_TRUE(r.armonicos.computed);
    EXPECT_NEAR(r.armonicos.porcentaje[1], 100.0, 1e-6);
    EXPECT_NEAR(r.armonicos.porcentaje[5], 10.0, 0.05);
    EXPECT_NEAR(r.armonicos.porcentaje[3], 0.0, 0.05);
    EXPECT_NEAR(r.armonicos.thd, 10.0, 0.05);
    EXPECT_NEAR(r.armonicos.fundamental, 10000.0 / std::sqrt(2.0), 1.0);
    // The axis reaches past the largest harmonic, not to the fundamental.
    EXPECT_DOUBLE_EQ(r.escala, 20.0);
    EXPECT_NE(uiGetCtrlText(pnlArmonicos, kArmResumen).find("THD 10.0"), std::string::npos)
        << uiGetCtrlText(pnlArmonicos, kArmResumen);
}

TEST_F(VentanaArmonicos, AFastRateShowsEveryOrderItResolves) {
    // 4800/s at 60 Hz: 80 samples a cycle, orders 1 .. 39; a 23rd of 10 %.
    RegistroPrueba registro;
    registro.tasa = 4800.0;
    registro.frecuencia = 60.0;
    CanalPrueba ia{"IA", "A", {}, 1000.0, 1.0};
    for (int k = 0; k < 240; ++k) {
        const double w = 2.0 * kPi * 60.0 * k / registro.tasa;
        ia.muestras.push_back(
            static_cast<int>(std::lround(10000.0 * std::cos(w) + 1000.0 * std::cos(23 * w))));
    }
    registro.analogicos = {ia};
    const int w = dVentana();
    vAbrir(sEscribirRegistro(dir_, "rapido", registro), 1, 0);
    vMover(vGraficos(w).front(), kCursor1, 200 / registro.tasa * 1e6);
    vShowArmonicosPanel(1);
    const Armonicos& a = tResultadoArmonicos().armonicos;
    ASSERT_TRUE(a.computed);
    ASSERT_EQ(a.ordenes, 39);
    for (int h = 1; h <= 39; ++h) {
        EXPECT_TRUE(a.valido[h]) << h;
        EXPECT_NEAR(a.porcentaje[h], h == 1 ? 100.0 : h == 23 ? 10.0 : 0.0, 0.05) << h;
    }
    EXPECT_NEAR(a.thd, 10.0, 0.05);
    EXPECT_DOUBLE_EQ(tResultadoArmonicos().escala, 20.0);
    EXPECT_NE(uiGetCtrlText(pnlArmonicos, kArmResumen).find("THD 10.0"), std::string::npos)
        << uiGetCtrlText(pnlArmonicos, kArmResumen);
    // Every order is resolved: nothing hatched, no key of the hatching.
    const std::string svg = dir_.path("rapido.svg");
    uiScriptPush(svg);
    uiSimulateEvent(pnlArmonicos, kArmExportar, UI_EVENT_COMMIT);
    std::ifstream in(svg, std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(texto.find(">38<"), std::string::npos); // every second order numbered
    EXPECT_EQ(texto.find(">n/d<"), std::string::npos);
}

TEST_F(VentanaArmonicos, OrdersALowRateCannotResolveAreUnavailable) {
    const struct {
        double tasa;
        int resueltos; // highest order: below half the samples a cycle
    } casos[] = {{1000.0, 9}, {600.0, 5}, {400.0, 3}, {2000.0, 19}};
    for (const auto& c : casos) {
        const int w = dAbrir(c.tasa, 150.0 / c.tasa * 1e6);
        vShowArmonicosPanel(1);
        const Armonicos& a = tResultadoArmonicos().armonicos;
        ASSERT_TRUE(a.computed) << c.tasa;
        // Orders 1 .. 15 at least, more where the rate resolves them.
        ASSERT_EQ(a.ordenes, std::max(kArmonicoMax, c.resueltos)) << c.tasa;
        for (int h = 1; h <= a.ordenes; ++h)
            EXPECT_EQ(a.valido[h], h <= c.resueltos) << c.tasa << " order " << h;
        // The distortion counts the resolved orders only.
        double suma = 0.0;
        for (int h = 2; h <= c.resueltos; ++h) suma += a.porcentaje[h] * a.porcentaje[h];
        EXPECT_NEAR(a.thd, std::sqrt(suma), 1e-9) << c.tasa;
        pnlArmonicos_pnlArmonicos(pnlArmonicos, 0, UI_EVENT_CLOSE, nullptr, 0, 0);
        vErasePnlOscilos(w, 0);
    }
}

TEST_F(VentanaArmonicos, FollowsTheCursorAndTheChannel) {
    const int w = dAbrir(1000.0, 60000.0);
    vShowArmonicosPanel(1);
    const ResultadoArmonicos& r = tResultadoArmonicos();
    EXPECT_NEAR(r.armonicos.porcentaje[3], 0.0, 0.05);
    // The second cursor moved into the stretch with a 3rd: read there.
    vMover(vGraficos(w).front(), kCursor2, 170000.0);
    EXPECT_EQ(r.cursor, 2);
    EXPECT_NEAR(r.armonicos.porcentaje[3], 4.0, 0.05);
    EXPECT_NEAR(r.armonicos.thd, std::hypot(10.0, 4.0), 0.05);
    // Before the first whole cycle there are no bars.
    vMover(vGraficos(w).front(), kCursor1, 5000.0);
    EXPECT_FALSE(r.armonicos.computed);
    EXPECT_NE(uiGetCtrlText(pnlArmonicos, kArmResumen).find("\u2014"), std::string::npos);
    // The voltage has no harmonics: the axis stays at its least.
    vMover(vGraficos(w).front(), kCursor1, 60000.0);
    uiSetCtrlInt(pnlArmonicos, kArmCanal, 1);
    uiSimulateEvent(pnlArmonicos, kArmCanal, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(r.canal.rfind("VA", 0), 0u) << r.canal;
    EXPECT_NEAR(r.armonicos.thd, 0.0, 0.05);
    EXPECT_DOUBLE_EQ(r.escala, 1.0);
}

TEST_F(VentanaArmonicos, ScaleAndImage) {
    Armonicos a;
    a.computed = true;
    for (int h = 1; h <= kArmonicoMax; ++h) a.valido[h] = h < 8;
    a.porcentaje[1] = 100.0;
    a.porcentaje[3] = 48.0;
    a.porcentaje[9] = 400.0; // not resolved: not on the axis
    EXPECT_DOUBLE_EQ(fEscalaArmonicos(a), 100.0);
    a.porcentaje[3] = 95.0;
    EXPECT_DOUBLE_EQ(fEscalaArmonicos(a), 200.0);

    dAbrir(1000.0, 60000.0);
    vShowArmonicosPanel(1);
    const std::string path = dir_.path("barras.png");
    uiScriptPush(path);
    uiSimulateEvent(pnlArmonicos, kArmExportar, UI_EVENT_COMMIT);
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    // At 20 samples a cycle orders 10 to 15 are marked, and the hatching is
    // drawn as lines (a pattern mask shows black in many SVG viewers).
    const std::string svg = dir_.path("barras.svg");
    uiScriptPush(svg);
    uiSimulateEvent(pnlArmonicos, kArmExportar, UI_EVENT_COMMIT);
    std::ifstream in(svg, std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(texto.find(">n/d<"), std::string::npos); // the tests read Spanish texts
    EXPECT_EQ(texto.find("<mask"), std::string::npos);
}

} // namespace
