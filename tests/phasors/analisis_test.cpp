// Symmetrical components of three phases and the harmonics of one trace.
#include "phasors/analisis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Checks the phasor code on waves whose answers are known in advance. The helpers build cosine
// records, with times in microseconds and a header that states the sampling rate, and the tests
// place a cursor at a sample and compare what comes back. Sequence tests pass three phasors
// through the component split; harmonic tests read percentages of the fundamental, from the fixed
// set of orders up to kArmonicoMax and from the resolved set that grows with the rate.
GeneralHead cabecera(double rate, double f, int n) {
    GeneralHead h;
    h.lineFrequency = f;
    h.rates = {{rate, 0, n}};
    h.rateCount = 1;
    return h;
}

// Phasor at sample 300 of peak·cos(θm + phase°) at 1000 samples/s, 50 Hz.
Fasor fase(double peak, double phaseDeg) {
    const int n = 400;
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        x.push_back(i * 1000.0);
        // At 1000 samples/s a 50 Hz cycle is 20 samples, hence the divisor; the cursor at 300000
        // µs is fifteen cycles in.
        y.push_back(peak * std::cos(2.0 * kPi * i / 20.0 + phaseDeg * kPi / 180.0));
    }
    Fasor f;
    vFasorCursor(x, y, cabecera(1000, 50, n), 300000.0, f);
    return f;
}

// With b at -120° and c at +120° the sequence rotations bring all three phases onto a, so the
// positive component equals a and the other two sums cancel.
TEST(Secuencias, BalancedSetIsAllPositiveSequence) {
    const Fasor a = fase(100, 0), b = fase(100, -120), c = fase(100, 120);
    ASSERT_TRUE(a.computed && b.computed && c.computed);
    Secuencias s;
    vComponentesSecuencia(a, b, c, s);
    EXPECT_TRUE(s.positiva.computed);
    EXPECT_NEAR(s.positiva.magnitude, a.magnitude, 1e-9);
    EXPECT_EQ(s.positiva.angle, a.angle);
    EXPECT_NEAR(s.negativa.magnitude, 0.0, 1e-9);
    EXPECT_NEAR(s.cero.magnitude, 0.0, 1e-9);

    // The same phases in the other order are all negative sequence.
    vComponentesSecuencia(a, c, b, s);
    EXPECT_NEAR(s.negativa.magnitude, a.magnitude, 1e-9);
    EXPECT_EQ(s.negativa.angle, a.angle);
    EXPECT_NEAR(s.positiva.magnitude, 0.0, 1e-9);
}

// With b and c at zero the rotations have nothing to turn, so each component is a/3 and keeps the
// angle of a. The flat phases must still count as computed, since one phase without a value
// withholds all components.
TEST(Secuencias, SinglePhaseFaultSplitsIntoThreeEqualThirds) {
    const Fasor a = fase(300, 40), b = fase(0, 0), c = fase(0, 0);
    Secuencias s;
    vComponentesSecuencia(a, b, c, s);
    for (const Fasor& f : {s.cero, s.positiva, s.negativa}) {
        EXPECT_TRUE(f.computed);
        EXPECT_NEAR(f.magnitude, a.magnitude / 3.0, 1e-9);
        EXPECT_EQ(f.angle, a.angle);
        EXPECT_EQ(dAnguloRelativo(f.angle, a.angle), 0);
    }
}

// A default Fasor is not computed, and that one phase must suppress all three components although
// a and c are valid.
TEST(Secuencias, NotComputedWhenAPhaseHasNoValue) {
    Secuencias s;
    vComponentesSecuencia(fase(100, 0), Fasor{}, fase(100, 120), s);
    EXPECT_FALSE(s.cero.computed);
    EXPECT_FALSE(s.positiva.computed);
    EXPECT_FALSE(s.negativa.computed);
}

struct Senal {
    GeneralHead head;
    std::vector<double> x, y;
};

// 100·cos(θm) + 20·cos(3θm + 0.3) + 10·cos(5θm - 1) with N samples a cycle.
Senal conArmonicos(int N) {
    Senal s;
    const int n = 5 * N;
    // A rate of 50·N makes one cycle exactly N samples: N = 40 gives 2000 samples/s, 200 samples
    // 500 µs apart.
    s.head = cabecera(50.0 * N, 50, n);
    for (int i = 0; i < n; ++i) {
        const double th = 2.0 * kPi * i / N;
        s.x.push_back(i * 1e6 / (50.0 * N));
        s.y.push_back(100 * std::cos(th) + 20 * std::cos(3 * th + 0.3) + 10 * std::cos(5 * th - 1));
    }
    return s;
}

TEST(Armonicos, KnownThirdAndFifth) {
    const Senal s = conArmonicos(40);
    Armonicos r;
    vArmonicosCursor(s.x, s.y, s.head, s.x[150], r);
    ASSERT_TRUE(r.computed);
    EXPECT_NEAR(r.fundamental, 100 / std::sqrt(2.0), 1e-9);
    for (int h = 1; h <= kArmonicoMax; ++h) {
        EXPECT_TRUE(r.valido[h]) << h;
        // The fundamental has a peak of 100, so a harmonic's peak is also its percentage.
        const double esperado = h == 1 ? 100 : h == 3 ? 20 : h == 5 ? 10 : 0;
        EXPECT_NEAR(r.porcentaje[h], esperado, 1e-9) << h;
    }
    // The orders combine as a root of squares: sqrt(400 + 100) = 22.36 percent.
    EXPECT_NEAR(r.thd, std::sqrt(20.0 * 20 + 10 * 10), 1e-9);
}

TEST(Armonicos, OnlyBelowHalfTheSamplesPerCycle) {
    // With 20 samples a cycle the 15th looks exactly like the 5th.
    const Senal s = conArmonicos(20);
    Armonicos r;
    vArmonicosCursor(s.x, s.y, s.head, s.x[60], r);
    ASSERT_TRUE(r.computed);
    // Half of 20 is 10 and the limit is strict, so orders 1 to 9 are valid and 10 to 15 are not.
    for (int h = 1; h <= kArmonicoMax; ++h) EXPECT_EQ(r.valido[h], h < 10) << h;
    EXPECT_NEAR(r.porcentaje[5], 10, 1e-9);
    // The false 15th reads zero and stays out of the THD, which would otherwise count the 5th's 10
    // percent twice.
    EXPECT_EQ(r.porcentaje[15], 0.0);
    EXPECT_NEAR(r.thd, std::sqrt(20.0 * 20 + 10 * 10), 1e-9);
}

// 100·cos(θm) + the given orders' peaks (phase 0.4 rad each) at `tasa`
// samples a second and `f` Hz, five cycles.
Senal conOrdenes(double tasa, double f, std::vector<std::pair<int, double>> ordenes) {
    Senal s;
    const int n = static_cast<int>(5 * tasa / f);
    s.head = cabecera(tasa, f, n);
    for (int i = 0; i < n; ++i) {
        // The angle comes from time, not from a whole number of samples per cycle, so 960
        // samples/s at 50 Hz, 19.2 a cycle, works too.
        const double th = 2.0 * kPi * f * i / tasa;
        double v = 100 * std::cos(th);
        for (const auto& [h, pico] : ordenes) v += pico * std::cos(h * th + 0.4);
        s.x.push_back(i * 1e6 / tasa);
        s.y.push_back(v);
    }
    return s;
}

TEST(ArmonicosResueltos, EveryOrderBelowHalfTheSamplesPerCycle) {
    const struct {
        double tasa, f;
        std::vector<std::pair<int, double>> ordenes;
        int resueltos; // the highest order shown resolved
        // Orders reported, at least 15 in these cases: at 20 samples a cycle 9 are resolved and 10
        // to 15 are listed as not valid.
        int ordenesVistas;
        double thd;
    } casos[] = {
        {4800, 60, {{23, 10}}, 39, 39, 10},                            // 80 a cycle: the 23rd is read
        {4800, 60, {{3, 4}, {39, 3}}, 39, 39, 5},                      // the last order below 40
        {1000, 50, {{5, 10}, {9, 2}}, 9, 15, std::hypot(10.0, 2.0)},   // 10 .. 15 unavailable
        {960, 50, {{7, 5}}, 9, 15, 5},                                 // 19.2 a cycle
        {3000, 50, {{29, 6}}, 29, 29, 6},                              // 60 a cycle
        {12800, 50, {{63, 1}, {41, 2}}, 63, 63, std::hypot(1.0, 2.0)}, // 256 a cycle: the highest read
    };
    for (const auto& c : casos) {
        const Senal s = conOrdenes(c.tasa, c.f, c.ordenes);
        Armonicos r;
        vArmonicosResueltos(s.x, s.y, s.head, s.x[s.x.size() - 3], r);
        ASSERT_TRUE(r.computed) << c.tasa;
        ASSERT_EQ(r.ordenes, c.ordenesVistas) << c.tasa;
        ASSERT_EQ(r.porcentaje.size(), static_cast<size_t>(c.ordenesVistas + 1));
        for (int h = 1; h <= r.ordenes; ++h) {
            EXPECT_EQ(r.valido[h], h <= c.resueltos) << c.tasa << " order " << h;
            double esperado = h == 1 ? 100 : 0;
            for (const auto& [o, pico] : c.ordenes)
                if (o == h) esperado = pico;
            if (r.valido[h]) EXPECT_NEAR(r.porcentaje[h], esperado, 1e-6) << c.tasa << " order " << h;
        }
        EXPECT_NEAR(r.thd, c.thd, 1e-6) << c.tasa;
        EXPECT_NEAR(r.fundamental, 100 / std::sqrt(2.0), 1e-6) << c.tasa;
    }
}

TEST(ArmonicosResueltos, OrdersUpToFifteenAreTheSharedCyclesOnes) {
    // Even rates (the shared fixed weights), a fractional count and a record
    // timed by uneven stamps: the same orders 1 .. 15.
    Senal jitter = conOrdenes(2000, 50, {{2, 9}, {13, 4}});
    // Each third stamp moves 37 µs, well within the 500 µs spacing so that time still rises, and
    // its sample is computed again at the new time so that the wave itself stays undistorted.
    for (size_t i = 1; i < jitter.x.size(); i += 3) {
        jitter.x[i] += 37.0;
        const double th = 2.0 * kPi * 50.0 * jitter.x[i] * 1e-6;
        jitter.y[i] = 100 * std::cos(th) + 9 * std::cos(2 * th + 0.4) + 4 * std::cos(13 * th + 0.4);
    }
    jitter.head.rates[0].rate = 0.0;
    const Senal senales[] = {conArmonicos(40), conOrdenes(960, 50, {{3, 7}, {5, 2}, {8, 1}}),
                             conOrdenes(4800, 60, {{3, 5}, {11, 3}, {15, 1}}), jitter};
    for (const Senal& s : senales) {
        for (size_t k : {s.x.size() / 2, s.x.size() - 1}) {
            Armonicos quince, todos;
            vArmonicosCursor(s.x, s.y, s.head, s.x[k], quince);
            vArmonicosResueltos(s.x, s.y, s.head, s.x[k], todos);
            ASSERT_TRUE(quince.computed && todos.computed);
            EXPECT_NEAR(todos.fundamental, quince.fundamental, 1e-6);
            for (int h = 1; h <= kArmonicoMax; ++h) {
                EXPECT_EQ(todos.valido[h], quince.valido[h]) << h;
                EXPECT_NEAR(todos.porcentaje[h], quince.porcentaje[h], 1e-6) << h;
            }
        }
    }
}

TEST(Armonicos, NoValueWithoutAWindowOrAFundamental) {
    for (auto armonicos : {vArmonicosCursor, vArmonicosResueltos}) {
        Senal s = conArmonicos(20);
        Armonicos r;
        armonicos(s.x, s.y, s.head, s.x[10], r); // within the first cycle
        EXPECT_FALSE(r.computed);
        s.y[55] = std::nan(""); // a gap in the cycle
        armonicos(s.x, s.y, s.head, s.x[60], r);
        EXPECT_FALSE(r.computed);
        // This also overwrites the gap at 55, so the last refusal comes from the zero fundamental
        // alone, which the percentages would be divided by.
        for (double& v : s.y) v = 0.0;
        armonicos(s.x, s.y, s.head, s.x[60], r);
        EXPECT_FALSE(r.computed);
        EXPECT_EQ(r.thd, 0.0);
    }
}

} // namespace
