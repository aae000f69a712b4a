// The apparent impedance of the measuring loops on synthetic faults of known
// impedance, the trajectory between two cursors, the distance to the fault
// by the reactance method, and the geometry of the impedance plane.
#include "phasors/fasores.h"
#include "phasors/impedancia.h"
#include "phasors/plano.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kFrecuencia = 50.0;

Complejo polar(double magnitud, double grados) {
    return std::polar(magnitud, grados * kPi / 180.0);
}

GeneralHead cabecera(double tasa, long n) {
    GeneralHead h;
    h.lineFrequency = kFrecuencia;
    h.rates = {{tasa, 0, static_cast<int>(n)}};
    h.rateCount = 1;
    return h;
}

// The samples of an RMS phasor (plus a third harmonic of `tercera` of its
// magnitude and a decaying offset) at `tasa` samples per second.
struct Senal {
    std::vector<double> x, y;
};
Senal sSenal(Complejo fasor, double tasa, long n, double tercera = 0.0, double continua = 0.0) {
    Senal s;
    for (long k = 0; k < n; ++k) {
        const double t = k / tasa, w = 2.0 * kPi * kFrecuencia * t;
        const double pico = std::abs(fasor) * std::sqrt(2.0), fase = std::arg(fasor);
        s.x.push_back(k * 1e6 / tasa);
        s.y.push_back(pico * std::cos(w + fase) + tercera * pico * std::cos(3.0 * w + 0.4) +
                      continua * std::exp(-t / 0.04));
    }
    return s;
}

// A three-phase set of signals whose `lazo` sees exactly `z`: the currents
// and the other voltages as given, the loop's voltage made to fit.
struct Falla {
    Senal v[3], i[3], residual;
    TrazasLazo trazas(bool conResidual, double factorV = 1.0, double factorI = 1.0) const {
        TrazasLazo t;
        for (int f = 0; f < 3; ++f) {
            t.v[f] = {v[f].x, v[f].y, factorV};
            t.i[f] = {i[f].x, i[f].y, factorI};
        }
        if (conResidual) t.residual = {residual.x, residual.y, factorI};
        return t;
    }
};

constexpr double kTasa = 960.0; // 19.2 samples a cycle
constexpr long kMuestras = 300;

// Values in units that factorV and factorI bring to volts and amperes.
Falla fFalla(Lazo lazo, Complejo z, Complejo k0, double factorV = 1.0, double factorI = 1.0) {
    Complejo i[3] = {polar(1800, -72), polar(260, -150), polar(240, 95)};
    Complejo v[3] = {polar(60000, 0), polar(61000, -121), polar(60500, 119)};
    const Complejo residual = i[0] + i[1] + i[2];
    switch (lazo) {
    case Lazo::kAG: v[0] = z * (i[0] + k0 * residual); break;
    case Lazo::kBG: v[1] = z * (i[1] + k0 * residual); break;
    case Lazo::kCG: v[2] = z * (i[2] + k0 * residual); break;
    case Lazo::kAB: v[0] = v[1] + z * (i[0] - i[1]); break;
    case Lazo::kBC: v[1] = v[2] + z * (i[1] - i[2]); break;
    case Lazo::kCA: v[2] = v[0] + z * (i[2] - i[0]); break;
    }
    Falla f;
    for (int k = 0; k < 3; ++k) {
        // The currents carry an offset and a third harmonic the cycle must reject.
        f.i[k] = sSenal(i[k] / factorI, kTasa, kMuestras, 0.1, 400.0 / factorI);
        f.v[k] = sSenal(v[k] / factorV, kTasa, kMuestras, 0.03);
    }
    f.residual = sSenal(residual / factorI, kTasa, kMuestras, 0.1, 1200.0 / factorI);
    return f;
}

// A line of 0.05 + j0.4 ohm/km, zero sequence 0.2 + j1.2 ohm/km.
const Complejo kZ1{0.05, 0.4}, kZ0{0.2, 1.2};
const Complejo kK0 = (kZ0 - kZ1) / (3.0 * kZ1);

void vCerca(Complejo medido, Complejo esperado, const std::string& caso) {
    EXPECT_NEAR(medido.real(), esperado.real(), 0.01 * std::abs(esperado.real())) << caso;
    EXPECT_NEAR(medido.imag(), esperado.imag(), 0.01 * std::abs(esperado.imag())) << caso;
}

TEST(ImpedanciaLazo, EveryLoopSeesTheFaultImpedance) {
    const Complejo z = 37.0 * kZ1;
    const struct {
        Lazo lazo;
        bool conResidual;
        double factorV, factorI;
    } casos[] = {
        {Lazo::kAG, false, 1.0, 1.0}, {Lazo::kBG, true, 1.0, 1.0},  {Lazo::kCG, false, 1e3, 1e3},
        {Lazo::kAG, true, 1e3, 1.0},  {Lazo::kAB, false, 1e3, 1.0}, {Lazo::kBC, false, 1.0, 1.0},
        {Lazo::kCA, false, 1.0, 1e3},
    };
    for (const auto& c : casos) {
        const std::string caso = "loop " + std::to_string(static_cast<int>(c.lazo)) +
                                 (c.conResidual ? " with residual channel" : " with IA+IB+IC") + " factors " +
                                 std::to_string(c.factorV) + "/" + std::to_string(c.factorI);
        const Falla f = fFalla(c.lazo, z, kK0, c.factorV, c.factorI);
        const PuntoImpedancia p = tImpedanciaEn(c.lazo, f.trazas(c.conResidual, c.factorV, c.factorI), kK0,
                                                cabecera(kTasa, kMuestras), f.v[0].x[250]);
        ASSERT_TRUE(p.valido) << caso;
        vCerca(p.z, z, caso);
    }
}

TEST(ImpedanciaLazo, WithoutCompensationTheGroundLoopIsWrongByTheResidual) {
    // The same fault read with k0 = 0 sees V / IA: a relay without the
    // residual term over-reaches or under-reaches, and the value must show it.
    const Complejo z = 20.0 * kZ1;
    const Falla f = fFalla(Lazo::kAG, z, kK0);
    const GeneralHead h = cabecera(kTasa, kMuestras);
    const double t = f.v[0].x[200];
    const PuntoImpedancia compensada = tImpedanciaEn(Lazo::kAG, f.trazas(false), kK0, h, t);
    const PuntoImpedancia sin = tImpedanciaEn(Lazo::kAG, f.trazas(false), Complejo{}, h, t);
    ASSERT_TRUE(compensada.valido && sin.valido);
    vCerca(compensada.z, z, "k0");
    EXPECT_GT(std::abs(sin.z - z), 0.2 * std::abs(z));

    // k0 from magnitude and angle is the same factor.
    const Complejo k0 = cFactorK0(std::abs(kK0), std::arg(kK0) * 180.0 / kPi);
    EXPECT_NEAR(std::abs(k0 - kK0), 0.0, 1e-12);
    vCerca(tImpedanciaEn(Lazo::kAG, f.trazas(false), k0, h, t).z, z, "k0 polar");
}

TEST(ImpedanciaLazo, MissingTracesAndNoCurrentGiveNoValue) {
    const Falla f = fFalla(Lazo::kAG, 10.0 * kZ1, kK0);
    const GeneralHead h = cabecera(kTasa, kMuestras);
    TrazasLazo t = f.trazas(false);
    t.i[2] = {};
    // IN cannot be summed without IC, but k0 = 0 needs no IN.
    EXPECT_FALSE(bTrazasCompletas(Lazo::kAG, t, kK0));
    EXPECT_TRUE(bTrazasCompletas(Lazo::kAG, t, Complejo{}));
    EXPECT_FALSE(tImpedanciaEn(Lazo::kAG, t, kK0, h, f.v[0].x[200]).valido);
    EXPECT_FALSE(bTrazasCompletas(Lazo::kCA, t, kK0));
    EXPECT_TRUE(bTrazasCompletas(Lazo::kAB, t, kK0));
    // Before the first whole cycle there is no phasor.
    EXPECT_FALSE(tImpedanciaEn(Lazo::kAB, t, kK0, h, f.v[0].x[10]).valido);

    FasoresLazo cero;
    cero.v[0] = 100.0;
    Complejo z;
    EXPECT_FALSE(bImpedanciaLazo(Lazo::kAG, cero, kK0, z));
    EXPECT_TRUE(std::isnan(z.real()));
    EXPECT_FALSE(bImpedanciaLazo(Lazo::kAB, cero, kK0, z));
}

TEST(ImpedanciaLazo, UnitPrefixes) {
    const struct {
        const char* unidad;
        double factor;
    } casos[] = {{"kV", 1e3}, {" kA ", 1e3}, {"MV", 1e6}, {"mA", 1e-3}, {"V", 1.0},
                 {"A", 1.0},  {"kW", 1.0},   {"", 1.0},   {"kVA", 1.0}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(fFactorPrefijo(c.unidad), c.factor) << c.unidad;
}

TEST(ImpedanciaLazo, ChannelsChosenByPhaseAndUnit) {
    // Phase fields first, else the name's last letter; the first of a kind
    // wins; a power in kVA or a frequency is neither voltage nor current.
    const std::vector<CanalLazo> canales = {
        {"", "P", "kVA"},   {"", "FREQ", "Hz"}, {"A", "U1", "kV"},   {"", "Ub", "kV"},
        {"L3", "Uc", "kV"}, {"", "IA", "A"},    {"", "IB", "kA"},    {"", "IC", "mA"},
        {"", "IN", "A"},    {"", "VA", "V"},    {"N", "3I0", " A "},
    };
    const EleccionLazo e = tPreseleccionLazo(canales);
    EXPECT_EQ(e.v[0], 2);
    EXPECT_EQ(e.v[1], 3);
    EXPECT_EQ(e.v[2], 4);
    EXPECT_EQ(e.i[0], 5);
    EXPECT_EQ(e.i[1], 6);
    EXPECT_EQ(e.i[2], 7);
    EXPECT_EQ(e.residual, 8);
    // Nothing recognisable: nothing chosen.
    const EleccionLazo vacia = tPreseleccionLazo({{"", "X1", "V"}, {"Q", "S", "A"}});
    for (int k = 0; k < 3; ++k) EXPECT_EQ(vacia.v[k] + vacia.i[k], -2);
    EXPECT_EQ(vacia.residual, -1);
}

TEST(TrayectoriaImpedancia, StepsBetweenTheCursorsAndKeepsBothEnds) {
    const Falla f = fFalla(Lazo::kBC, 12.0 * kZ1, kK0);
    const GeneralHead h = cabecera(kTasa, kMuestras);
    const TrazasLazo t = f.trazas(false);
    const std::vector<double>& x = f.v[0].x;
    // Cursors in either order; the stretch starts before the first cycle.
    const std::vector<PuntoImpedancia> puntos = vTrayectoriaImpedancia(Lazo::kBC, t, kK0, h, x[250], x[5]);
    ASSERT_EQ(puntos.size(), 246u);
    EXPECT_DOUBLE_EQ(puntos.front().t, x[5]);
    EXPECT_DOUBLE_EQ(puntos.back().t, x[250]);
    EXPECT_FALSE(puntos.front().valido);
    EXPECT_TRUE(puntos.back().valido);
    for (size_t k = 1; k < puntos.size(); ++k) EXPECT_GT(puntos[k].t, puntos[k - 1].t);

    // A long stretch is stepped through, its last sample kept.
    const Senal largo = sSenal(polar(100, 0), 10000.0, 5003);
    TrazasLazo tl;
    for (int k = 0; k < 3; ++k) tl.v[k] = tl.i[k] = {largo.x, largo.y, 1.0};
    const std::vector<PuntoImpedancia> pasos =
        vTrayectoriaImpedancia(Lazo::kAG, tl, Complejo{}, cabecera(10000.0, 5003), 0.0, largo.x.back());
    EXPECT_LE(pasos.size(), static_cast<size_t>(kPuntosTrayectoriaMax) + 1);
    EXPECT_GE(pasos.size(), static_cast<size_t>(kPuntosTrayectoriaMax) / 2);
    EXPECT_DOUBLE_EQ(pasos.back().t, largo.x.back());
    // Cursors between samples: from the sample nearest to one to the sample
    // nearest to the other, as the cursors' own points are read.
    const std::vector<PuntoImpedancia> cerca =
        vTrayectoriaImpedancia(Lazo::kBC, t, kK0, h, x[100] - 1.0, x[120] + 1.0);
    ASSERT_EQ(cerca.size(), 21u);
    EXPECT_DOUBLE_EQ(cerca.front().t, x[100]);
    EXPECT_DOUBLE_EQ(cerca.back().t, x[120]);
    EXPECT_EQ(cerca.back().z, tImpedanciaEn(Lazo::kBC, t, kK0, h, x[120] + 1.0).z);
    // No samples at all: no trajectory.
    EXPECT_TRUE(vTrayectoriaImpedancia(Lazo::kBC, TrazasLazo{}, kK0, h, 0.0, 1e6).empty());
}

TEST(LocalizarFalla, ReactanceMethodOnFaultsAtKnownDistances) {
    const Linea linea{0.05, 0.4, 80.0};
    const GeneralHead h = cabecera(kTasa, kMuestras);
    const struct {
        Lazo lazo;
        double km;
        double rFalla; // ohms of arc or tower footing, seen as resistance only
    } casos[] = {
        {Lazo::kAG, 37.0, 0.0}, {Lazo::kCG, 12.5, 6.0}, {Lazo::kBC, 64.0, 2.0}, {Lazo::kAB, 3.0, 0.0}};
    for (const auto& c : casos) {
        const Falla f = fFalla(c.lazo, c.km * kZ1 + c.rFalla, kK0);
        const PuntoImpedancia p = tImpedanciaEn(c.lazo, f.trazas(false), kK0, h, f.v[0].x[280]);
        ASSERT_TRUE(p.valido);
        const Localizacion l = tLocalizarFalla(p.z, linea);
        ASSERT_TRUE(l.valida);
        EXPECT_NEAR(l.km, c.km, 0.01 * c.km) << c.km;
        EXPECT_NEAR(l.porcentaje, 100.0 * c.km / 80.0, 0.01 * 100.0 * c.km / 80.0) << c.km;
    }
    // Beyond the line and behind the relay the figures say so.
    EXPECT_NEAR(tLocalizarFalla({5.0, 40.0}, linea).porcentaje, 125.0, 1e-9);
    EXPECT_NEAR(tLocalizarFalla({-1.0, -4.0}, linea).km, -10.0, 1e-9);
    // No line, or no impedance: no distance.
    EXPECT_FALSE(tLocalizarFalla({1.0, 4.0}, Linea{0.05, 0.0, 80.0}).valida);
    EXPECT_FALSE(tLocalizarFalla({1.0, 4.0}, Linea{0.05, 0.4, 0.0}).valida);
    EXPECT_FALSE(tLocalizarFalla({NAN, NAN}, linea).valida);
}

TEST(PlanoImpedancia, GridSteps) {
    const struct {
        double minimo, paso;
    } casos[] = {{0.3, 0.5},   {1.0, 1.0},     {1.2, 2.0}, {3.0, 5.0},  {7.0, 10.0},
                 {0.03, 0.05}, {250.0, 500.0}, {0.0, 1.0}, {-2.0, 1.0}, {NAN, 1.0}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(fPasoRejilla(c.minimo), c.paso) << c.minimo;
    EXPECT_EQ(vLineasRejilla(-1.2, 3.1, 1.0), (std::vector<double>{-1.0, 0.0, 1.0, 2.0, 3.0}));
    EXPECT_TRUE(vLineasRejilla(0.0, 1.0, 0.0).empty());
}

TEST(PlanoImpedancia, EqualScaleHoldsTheOriginAndEveryPoint) {
    const std::vector<Complejo> puntos = {{2.0, 8.0}, {4.0, 30.0}, {NAN, 1.0}, {-1.0, 12.0}};
    const Plano p = tPlano(puntos, 400, 300, 20);
    // The taller span decides: 30 ohms of X in 260 pixels.
    EXPECT_NEAR(p.escala, 260.0 / 30.0, 1e-9);
    int x0, y0, x1, y1;
    vPixelPlano(p, {0.0, 0.0}, x0, y0);
    vPixelPlano(p, {1.0, 1.0}, x1, y1);
    EXPECT_NEAR(x1 - x0, y0 - y1, 1); // one ohm is as long across as up
    EXPECT_GT(x1, x0);
    for (Complejo z : {puntos[0], puntos[1], puntos[3], Complejo{}}) {
        int px, py;
        vPixelPlano(p, z, px, py);
        EXPECT_GE(px, 20) << z;
        EXPECT_LE(px, 380) << z;
        EXPECT_GE(py, 20) << z;
        EXPECT_LE(py, 280) << z;
    }
    EXPECT_LE(p.xMin(), 0.0);
    EXPECT_GE(p.xMax(), 30.0);
    // The origin alone spans an ohm.
    EXPECT_NEAR(tPlano({}, 200, 100, 10).escala, 80.0, 1e-9);
}

} // namespace
