// The impedance window on a record of a phase-to-ground fault of known
// impedance: the channels it offers and preselects, the point at each cursor
// and the distance to the fault, live cursor moves, the loop and channel
// choices, secondary ohms, and the image it writes.
#include "analisis/ventana_impedancia.h"
#include "document/avisos.h"
#include "graph/entorno_grafico.h"
#include "phasors/fasores.h"
#include "ui/ui_testing.h"
#include "workspace/ventana.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

Complejo polar(double magnitud, double grados) {
    return std::polar(magnitud, grados * kPi / 180.0);
}

// A line of 0.05 + j0.4 ohm/km, zero sequence 0.2 + j1.2 ohm/km, 80 km long.
const Complejo kZ1{0.05, 0.4}, kZ0{0.2, 1.2};
const Complejo kK0 = (kZ0 - kZ1) / (3.0 * kZ1);
constexpr double kKmTierra = 25.0, kKmFases = 40.0;
constexpr int kInicioFalla = 80, kMuestras = 200;

class VentanaImpedancia : public EntornoGrafico {
protected:
    void TearDown() override {
        if (pnlImpedancia > 0) pnlImpedancia_pnlImpedancia(pnlImpedancia, 0, UI_EVENT_CLOSE, nullptr, 0, 0);
        EntornoGrafico::TearDown();
    }

    // 200 samples at 1000/s (20 a cycle at 50 Hz) of VA, VB, VC (V), IA, IB,
    // IC and IN (A): a balanced load, then from sample 80 a fault that loop
    // AG sees as 25 km of line (with k0) and loop AB as 40 km.
    std::string sRegistro() {
        const Complejo carga[3] = {polar(200, -20), polar(200, -140), polar(200, 100)};
        const Complejo sano[3] = {polar(60000, 0), polar(60000, -120), polar(60000, 120)};
        Complejo i[3] = {polar(2000, -75), polar(200, -140), polar(200, 100)};
        const Complejo in = i[0] + i[1] + i[2];
        const Complejo va = kKmTierra * kZ1 * (i[0] + kK0 * in);
        const Complejo v[3] = {va, va - kKmFases * kZ1 * (i[0] - i[1]), polar(61000, 120)};
        RegistroPrueba r;
        const char* nombres[] = {"VA", "VB", "VC", "IA", "IB", "IC", "IN"};
        for (int c = 0; c < 7; ++c)
            r.analogicos.push_back(
                {nombres[c], c < 3 ? "V" : "A", {}, c < 3 ? 60000.0 : 1000.0, c < 3 ? 100.0 : 1.0});
        for (int k = 0; k < kMuestras; ++k) {
            const bool falla = k >= kInicioFalla;
            const double w = 2.0 * kPi * 50.0 * k / 1000.0;
            auto muestra = [w](Complejo f) {
                return static_cast<int>(
                    std::lround(std::sqrt(2.0) * std::abs(f) * std::cos(w + std::arg(f))));
            };
            for (int c = 0; c < 3; ++c) {
                r.analogicos[c].muestras.push_back(muestra(falla ? v[c] : sano[c]));
                r.analogicos[3 + c].muestras.push_back(muestra(falla ? i[c] : carga[c]));
            }
            r.analogicos[6].muestras.push_back(muestra(falla ? in : carga[0] + carga[1] + carga[2]));
        }
        return sEscribirRegistro(dir_, "falla", r);
    }

    // A window of the record with its graphs' cursors at samples k1 and k2.
    int dAbrir(int k1, int k2) {
        const int w = dVentana();
        vAbrir(sRegistro(), 7, 0);
        for (int g : vGraficos(w)) {
            vMover(g, kCursor1, k1 * 1000.0);
            vMover(g, kCursor2, k2 * 1000.0);
        }
        vSetGrafico(vGraficos(w).front());
        return w;
    }

    // Sets a control of the window as the user would.
    static void vPoner(int control, double valor) {
        uiSetCtrlDouble(pnlImpedancia, control, valor);
        uiSimulateEvent(pnlImpedancia, control, UI_EVENT_VALUE_CHANGED);
    }

    static void vLinea() {
        vPoner(kImpK0Magnitud, std::abs(kK0));
        vPoner(kImpK0Angulo, std::arg(kK0) * 180.0 / kPi);
        vPoner(kImpR1, kZ1.real());
        vPoner(kImpX1, kZ1.imag());
        vPoner(kImpLargo, 80.0);
    }

    static void vCerca(Complejo medido, Complejo esperado) {
        EXPECT_NEAR(medido.real(), esperado.real(), 0.01 * std::abs(esperado.real()));
        EXPECT_NEAR(medido.imag(), esperado.imag(), 0.01 * std::abs(esperado.imag()));
    }
};

TEST_F(VentanaImpedancia, SeesTheFaultAndItsDistanceAtTheCursor) {
    dAbrir(150, 40);
    vShowImpedanciaPanel(1);
    ASSERT_GT(pnlImpedancia, 0);
    const std::vector<std::string> canales = vCanalesImpedancia();
    ASSERT_EQ(canales.size(), 7u);
    EXPECT_EQ(canales[0].rfind("VA", 0), 0u) << canales[0];
    EXPECT_EQ(canales[6].rfind("IN", 0), 0u) << canales[6];
    // Preselected by the names' phase letters: IN as the residual.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(uiGetCtrlInt(pnlImpedancia, kImpVA + k), k + 1) << k;
    vLinea();

    const ResultadoImpedancia& r = tResultadoImpedancia();
    EXPECT_EQ(r.lazo, Lazo::kAG);
    ASSERT_TRUE(r.punto1.valido);
    vCerca(r.punto1.z, kKmTierra * kZ1);
    ASSERT_TRUE(r.localizacion.valida);
    EXPECT_NEAR(r.localizacion.km, kKmTierra, 0.01 * kKmTierra);
    EXPECT_NEAR(r.localizacion.porcentaje, 100.0 * kKmTierra / 80.0, 0.01 * 100.0 * kKmTierra / 80.0);
    // The second cursor lies in the load, far out on the plane.
    ASSERT_TRUE(r.punto2.valido);
    EXPECT_GT(std::abs(r.punto2.z), 100.0);
    // The trajectory runs over samples 40 .. 150.
    ASSERT_EQ(r.trayectoria.size(), 111u);
    EXPECT_DOUBLE_EQ(r.trayectoria.front().t, 40000.0);
    EXPECT_DOUBLE_EQ(r.trayectoria.back().t, 150000.0);
    // The readouts name both cursors and the distance.
    ASSERT_EQ(uiListCount(pnlImpedancia, kImpLecturas), 3);
    EXPECT_NE(uiListLabel(pnlImpedancia, kImpLecturas, 2).find("25.0"), std::string::npos)
        << uiListLabel(pnlImpedancia, kImpLecturas, 2);
    // Each readout whole, the load's far point (|Z| in the hundreds) too.
    EXPECT_FALSE(uiIsCtrlTextCut(pnlImpedancia, kImpLecturas)) << uiListLabel(pnlImpedancia, kImpLecturas, 1);
}

TEST_F(VentanaImpedancia, FollowsTheCursorsTheLoopAndTheChannels) {
    const int w = dAbrir(40, 60);
    vShowImpedanciaPanel(1);
    vLinea();
    const ResultadoImpedancia& r = tResultadoImpedancia();
    EXPECT_FALSE(r.localizacion.valida && std::abs(r.localizacion.km - kKmTierra) < 1.0);

    // The second cursor dragged into the fault: the distance is read there.
    vMover(vGraficos(w).back(), kCursor2, 170000.0);
    EXPECT_EQ(r.cursor, 2);
    EXPECT_DOUBLE_EQ(r.t2, 170000.0);
    vCerca(r.punto2.z, kKmTierra * kZ1);
    EXPECT_NEAR(r.localizacion.km, kKmTierra, 0.01 * kKmTierra);

    // Loop AB: (VA - VB) / (IA - IB).
    vPoner(kImpLazo, static_cast<int>(Lazo::kAB));
    vCerca(r.punto2.z, kKmFases * kZ1);
    EXPECT_NEAR(r.localizacion.km, kKmFases, 0.01 * kKmFases);

    // Back to AG with IN summed from the phases: the same point.
    vPoner(kImpLazo, static_cast<int>(Lazo::kAG));
    vPoner(kImpIN, 0);
    vCerca(r.punto2.z, kKmTierra * kZ1);

    // Without its voltage the loop has no value, and says so.
    vPoner(kImpVA, 0);
    EXPECT_FALSE(r.punto2.valido);
    EXPECT_FALSE(r.localizacion.valida);
    EXPECT_TRUE(r.trayectoria.empty());
    EXPECT_NE(uiListLabel(pnlImpedancia, kImpLecturas, 2).find("\u2014"), std::string::npos);
}

TEST_F(VentanaImpedancia, SecondaryOhmsWhenTheWindowShowsSecondaryValues) {
    dAbrir(150, 170);
    vChangeOsciloPrimarySecondary(2);
    vShowImpedanciaPanel(1);
    vLinea();
    const ResultadoImpedancia& r = tResultadoImpedancia();
    EXPECT_TRUE(r.secundario);
    // Secondary ohms: primary times the CT ratio over the VT ratio.
    vCerca(r.punto1.z, kKmTierra * kZ1 * (1000.0 / 1.0) / (60000.0 / 100.0));
}

TEST_F(VentanaImpedancia, WritesItsDrawingAsAnImage) {
    dAbrir(150, 40);
    vShowImpedanciaPanel(1);
    vLinea();
    const std::string sin = dir_.path("plano");
    uiScriptPush(sin);
    uiSimulateEvent(pnlImpedancia, kImpExportar, UI_EVENT_COMMIT);
    // The name without an extension gets ".png".
    std::ifstream f(sin + ".png", std::ios::binary);
    ASSERT_TRUE(f.good());
    char firma[8] = {};
    f.read(firma, 8);
    EXPECT_EQ(std::string(firma + 1, 3), "PNG");

    // An SVG drawing holds the plane's strokes and texts as vectors, alone
    // or within a drawing of the whole window.
    const auto sLeer = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string svg = dir_.path("plano.svg");
    uiScriptPush(svg);
    uiSimulateEvent(pnlImpedancia, kImpExportar, UI_EVENT_COMMIT);
    for (const std::string& path : {svg, dir_.path("ventana.svg")}) {
        if (path != svg) ASSERT_EQ(uiSavePanelSvg(pnlImpedancia, path), 0);
        const std::string texto = sLeer(path);
        EXPECT_NE(texto.find("<svg"), std::string::npos) << path;
        EXPECT_NE(texto.find(">C1<"), std::string::npos) << path;
        EXPECT_NE(texto.find("<polyline"), std::string::npos) << path;
    }
    // The plane alone has no picture in it; the window's controls may.
    EXPECT_EQ(sLeer(svg).find("<image"), std::string::npos);

    // A folder that does not exist: a message and no file.
    const std::string mala = dir_.path("no/hay/plano.png");
    uiScriptPush(mala);
    uiSimulateEvent(pnlImpedancia, kImpExportar, UI_EVENT_COMMIT);
    EXPECT_NE(uiLastMessage().find(mala), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(mala));
}

} // namespace
