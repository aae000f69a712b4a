// The one-cycle fit at an even rate uses fixed weights per window shape; it
// must give what the full least-squares fit at the window's own times gives,
// and leave uneven times to the full fit.
#include "phasors/ciclo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Traza {
    std::string nombre;
    double frecuencia;
    std::vector<double> x, y;
};

// n samples at `rate` from time t0 (µs), each time moved by desvio(i) µs: a
// fundamental with harmonics 2, 3, 5, 7 and 13, a DC offset and a part that
// repeats at no period at all.
Traza traza(std::string nombre, double rate, double f, int n, double t0 = 0.0,
            double (*desvio)(int) = nullptr) {
    Traza t{std::move(nombre), f, {}, {}};
    for (int i = 0; i < n; ++i) {
        const double x = t0 + i * 1e6 / rate + (desvio ? desvio(i) : 0.0);
        const double w = 2.0 * kPi * f * x * 1e-6;
        t.x.push_back(x);
        t.y.push_back(100.0 * std::cos(w + 0.3) + 12.0 * std::cos(2 * w - 1.1) +
                      20.0 * std::cos(3 * w + 2.0) + 9.0 * std::cos(5 * w + 0.7) +
                      4.0 * std::cos(7 * w - 0.2) + 1.5 * std::cos(13 * w) + 7.0 +
                      3.0 * std::sin(0.37 * i * i));
    }
    return t;
}

double fDistanciaAngular(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

void vComparar(const Traza& t, long j) {
    Ciclo rapido, completo;
    const int dr = dCicloMuestra(t.x, t.y, t.frecuencia, j, rapido);
    const int dc = dCicloAjusteCompleto(t.x, t.y, t.frecuencia, j, completo);
    ASSERT_EQ(dr, dc) << t.nombre << " at " << j;
    ASSERT_EQ(rapido.valido, completo.valido) << t.nombre << " at " << j;
    ASSERT_EQ(rapido.armonicos, completo.armonicos) << t.nombre << " at " << j;
    EXPECT_NEAR(rapido.rms, completo.rms, 1e-9 * completo.rms) << t.nombre << " at " << j;
    for (int h = 1; h <= completo.armonicos; ++h) {
        EXPECT_NEAR(rapido.amplitud[h], completo.amplitud[h], 1e-8 * completo.amplitud[1])
            << t.nombre << " at " << j << " harmonic " << h;
        if (completo.amplitud[h] > 1e-6 * completo.amplitud[1])
            EXPECT_LT(fDistanciaAngular(rapido.fase[h], completo.fase[h]),
                      1e-6 * completo.amplitud[1] / completo.amplitud[h])
                << t.nombre << " at " << j << " harmonic " << h;
    }
}

TEST(Ciclo, FixedWeightsGiveWhatTheFullFitGivesAtEveryShapeOfWindow) {
    // Whole and fractional samples a cycle (19.2, 16.67, 127.97, 3.5), few
    // enough that fewer harmonics fit, times far from the start, and
    // traces of the same window length but another step or frequency read
    // in turn, so that one's weights cannot serve the other.
    const std::vector<Traza> trazas = {
        traza("4800/s 50 Hz", 4800, 50, 2000), traza("960/s 50 Hz", 960, 50, 400),
        traza("1152/s 60 Hz", 1152, 60, 400),  traza("1000/s 60 Hz", 1000, 60, 400),
        traza("1000/s 52 Hz", 1000, 52, 400),  traza("7678.48/s 60 Hz", 7678.48, 60, 1500),
        traza("175/s 50 Hz", 175, 50, 60),     traza("1000/s 50 Hz from 3 h", 1000, 50, 400, 3.0 * 3600e6),
    };
    for (long j = 0; j < 2000; j += 7)
        for (const Traza& t : trazas)
            if (j < static_cast<long>(t.x.size())) vComparar(t, j);
    Ciclo c;
    ASSERT_EQ(dCicloMuestra(trazas[1].x, trazas[1].y, 50, 300, c), 0);
    EXPECT_EQ(c.armonicos, 9); // 19 samples carry harmonics up to 9
    ASSERT_EQ(dCicloMuestra(trazas[6].x, trazas[6].y, 50, 50, c), 0);
    EXPECT_EQ(c.armonicos, 1);
}

TEST(Ciclo, UnevenTimesAreFittedAtTheirOwnTimes) {
    // Stamps off the even grid by a hundredth of a step, or one sample late
    // by a tenth: the even weights would misplace them.
    const std::vector<Traza> trazas = {
        traza("jitter", 960, 50, 400, 0.0, [](int i) { return 10.0 * std::sin(1.3 * i); }),
        traza("one late", 4800, 50, 400, 0.0, [](int i) { return i == 150 ? 20.8 : 0.0; }),
    };
    for (const Traza& t : trazas)
        for (long j = 0; j < static_cast<long>(t.x.size()); j += 3) vComparar(t, j);
}

} // namespace
