// Measurements between two cursors and the changes of digital channels.
#include "phasors/medidas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

GeneralHead cabecera(double rate, double linea, int n) {
    GeneralHead h;
    h.lineFrequency = linea;
    h.rates = {{rate, 0, n}};
    h.rateCount = 1;
    return h;
}

TEST(Medidas, CursorReadsTheNearestSampleTheLaterWhenHalfWay) {
    const std::vector<double> x = {0.0, 1000.0, 2000.0};
    const struct {
        double t;
        long muestra;
    } casos[] = {
        {-50.0, 0},  {0.0, 0},    {400.0, 0},   {500.0, 1},   {1499.0, 1},
        {1999.0, 2}, {2000.0, 2}, {2000.5, -1}, {2500.0, -1},
    };
    for (const auto& c : casos) EXPECT_EQ(dMuestraCursor(x, c.t), c.muestra) << "t = " << c.t;
    EXPECT_EQ(dMuestraCursor({}, 0.0), -1);
    EXPECT_EQ(dMuestraCursor(x, kNaN), -1);
}

TEST(Medidas, RmsTakesTheCycleEndingAtTheSampleAndNeedsAllOfIt) {
    // 1000/s at 50 Hz: 20 samples per cycle.
    const GeneralHead h = cabecera(1000.0, 50.0, 40);
    std::vector<double> x(40), y(40);
    for (int i = 0; i < 40; ++i) {
        x[i] = i * 1000.0;
        y[i] = i % 2 ? -3.0 : 3.0 + i; // every window differs
    }
    double suma = 0.0;
    for (int i = 0; i < 20; ++i) suma += y[i] * y[i];
    EXPECT_NEAR(fValorEficazCiclo(x, y, h, 19), std::sqrt(suma / 20.0), 1e-9);
    suma = 0.0;
    for (int i = 20; i < 40; ++i) suma += y[i] * y[i];
    EXPECT_NEAR(fValorEficazCiclo(x, y, h, 39), std::sqrt(suma / 20.0), 1e-9);
    // A record timed by its stamps takes the cycle from them.
    EXPECT_NEAR(fValorEficazCiclo(x, y, cabecera(0.0, 50.0, 40), 39), std::sqrt(suma / 20.0), 1e-9);
    EXPECT_TRUE(std::isnan(fValorEficazCiclo(x, y, h, 18))); // one sample short of a cycle
    EXPECT_TRUE(std::isnan(fValorEficazCiclo(x, y, h, 40)));
    EXPECT_TRUE(std::isnan(fValorEficazCiclo(x, y, h, -1)));
    EXPECT_TRUE(std::isnan(fValorEficazCiclo(x, y, cabecera(1000.0, 0.0, 40), 39))); // no line frequency
    y[30] = kNaN;
    EXPECT_TRUE(std::isnan(fValorEficazCiclo(x, y, h, 39))); // a gap in the cycle
    EXPECT_FALSE(std::isnan(fValorEficazCiclo(x, y, h, 29)));
}

TEST(Medidas, TableRowBetweenCursorsInEitherOrderSkipsGaps) {
    const GeneralHead h = cabecera(1000.0, 50.0, 8);
    const std::vector<double> x = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    const std::vector<double> y = {9.0, 2.0, -7.0, kNaN, 5.0, -1.0, 4.0, 100.0};
    for (const auto& [t1, t2] : {std::pair{1200.0, 6000.0}, std::pair{6000.0, 1200.0}}) {
        Medida m;
        vMedirTraza(x, y, h, t1, t2, m);
        SCOPED_TRACE(t1);
        EXPECT_EQ(m.valor1, t1 < t2 ? 2.0 : 4.0);
        EXPECT_EQ(m.delta, t1 < t2 ? 2.0 : -2.0);
        // The range covers the samples from 2000 to 6000 µs: 1000 µs lies
        // before it although the first cursor reads that sample.
        EXPECT_EQ(m.minimo, -7.0);
        EXPECT_EQ(m.maximo, 5.0);
        EXPECT_EQ(m.pico, 7.0);
        EXPECT_TRUE(std::isnan(m.rms1)); // no cycle of 20 in 8 samples
    }
    Medida m;
    vMedirTraza(x, y, h, 3000.0, 3000.0, m); // on the gap alone
    EXPECT_TRUE(std::isnan(m.valor1));
    EXPECT_TRUE(std::isnan(m.minimo) && std::isnan(m.maximo) && std::isnan(m.pico));
    vMedirTraza(x, y, h, 500.0, 9000.0, m); // the second beyond the record
    EXPECT_EQ(m.valor1, 2.0);
    EXPECT_TRUE(std::isnan(m.valor2) && std::isnan(m.delta));
    EXPECT_EQ(m.maximo, 100.0);
}

TEST(Medidas, BlockEnvelopeGivesTheLeastAndGreatestOfAPlainScan) {
    // Ten blocks and a part: the extremes sit next to block edges, block 3 is
    // all gaps, and gaps are spread over the rest.
    const long n = 10 * kMuestrasBloque + 37;
    std::vector<double> x(n), y(n);
    for (long i = 0; i < n; ++i) {
        x[i] = i * 100.0;
        y[i] = std::sin(i * 0.37) * (1 + i % 7);
    }
    y[2 * kMuestrasBloque - 1] = 50.0;
    y[5 * kMuestrasBloque] = -60.0;
    y[n - 1] = 70.0;
    for (long i = 3 * kMuestrasBloque; i < 4 * kMuestrasBloque; ++i) y[i] = kNaN;
    for (long i = 11; i < n; i += 97) y[i] = kNaN;
    Envolvente e;
    vConstruirEnvolvente(y, e);
    ASSERT_EQ(e.minimo.size(), 10u);
    EXPECT_TRUE(std::isnan(e.minimo[3]) && std::isnan(e.maximo[3]));
    const GeneralHead h = cabecera(10000.0, 50.0, static_cast<int>(n));
    const long B = kMuestrasBloque;
    const struct {
        long a, b; // samples at the cursors
    } casos[] = {
        {0, n - 1},           {10, 20},           {B - 1, B},         {B, 2 * B},
        {2 * B - 1, 5 * B},   {2 * B, 5 * B - 1}, {3 * B, 4 * B - 1}, {3 * B + 5, 4 * B + 1},
        {B + 3, 9 * B + 200}, {5 * B, 5 * B},     {7 * B + 1, n - 1}, {n - 1, 0},
    };
    for (const auto& c : casos) {
        Medida plano, rapido;
        vMedirTraza(x, y, h, x[c.a], x[c.b], plano);
        vMedirTraza(x, y, h, x[c.a], x[c.b], rapido, &e);
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        // A scan by hand, the oracle of both.
        double lo = kNaN, hi = kNaN;
        for (long i = std::min(c.a, c.b); i <= std::max(c.a, c.b); ++i)
            if (!std::isnan(y[i])) {
                lo = std::isnan(lo) ? y[i] : std::min(lo, y[i]);
                hi = std::isnan(hi) ? y[i] : std::max(hi, y[i]);
            }
        for (const Medida* m : {&plano, &rapido}) {
            EXPECT_EQ(std::isnan(m->minimo), std::isnan(lo));
            if (!std::isnan(lo)) {
                EXPECT_EQ(m->minimo, lo);
                EXPECT_EQ(m->maximo, hi);
            }
        }
    }
    // An envelope of another, shorter trace is not read beyond its blocks.
    Envolvente corta;
    vConstruirEnvolvente(std::span<const double>(y).first(2 * B), corta);
    Medida m;
    vMedirTraza(x, y, h, 0.0, x[n - 1], m, &corta);
    EXPECT_EQ(m.maximo, 70.0);
    EXPECT_EQ(m.minimo, -60.0);
}

TEST(Medidas, DigitalChangesAreAtTheFirstSampleInTheNewStateInTimeOrder) {
    const std::vector<double> x = {0, 10, 20, 30, 40, 50};
    // Channel 7 at offset 28 (as a digital graph draws it), channel 2 plain,
    // with a gap that hides nothing.
    const std::vector<double> a = {28, 29, 29, 28, 28, 29};
    const std::vector<double> b = {1, 1, kNaN, 0, 0, 0};
    std::vector<CambioDigital> cambios;
    vCambiosDigitales(x, a, 28.0, 7, cambios);
    vCambiosDigitales(x, b, 0.0, 2, cambios);
    vOrdenarCambios(cambios);
    const struct {
        double t;
        long muestra;
        int canal, de, a;
    } esperados[] = {{10, 1, 7, 0, 1}, {30, 3, 2, 1, 0}, {30, 3, 7, 1, 0}, {50, 5, 7, 0, 1}};
    ASSERT_EQ(cambios.size(), std::size(esperados));
    for (size_t i = 0; i < cambios.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cambios[i].tiempo, esperados[i].t);
        EXPECT_EQ(cambios[i].muestra, esperados[i].muestra);
        EXPECT_EQ(cambios[i].canal, esperados[i].canal);
        EXPECT_EQ(cambios[i].de, esperados[i].de);
        EXPECT_EQ(cambios[i].a, esperados[i].a);
    }
}

} // namespace
