// Symmetrical components of three phases and the harmonics of one trace.
#include "phasors/analisis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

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
        y.push_back(peak * std::cos(2.0 * kPi * i / 20.0 + phaseDeg * kPi / 180.0));
    }
    Fasor f;
    vFasorCursor(x, y, cabecera(1000, 50, n), 300000.0, f);
    return f;
}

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
        const double esperado = h == 1 ? 100 : h == 3 ? 20 : h == 5 ? 10 : 0;
        EXPECT_NEAR(r.porcentaje[h], esperado, 1e-9) << h;
    }
    EXPECT_NEAR(r.thd, std::sqrt(20.0 * 20 + 10 * 10), 1e-9);
}

TEST(Armonicos, OnlyBelowHalfTheSamplesPerCycle) {
    // With 20 samples a cycle the 15th looks exactly like the 5th.
    const Senal s = conArmonicos(20);
    Armonicos r;
    vArmonicosCursor(s.x, s.y, s.head, s.x[60], r);
    ASSERT_TRUE(r.computed);
    for (int h = 1; h <= kArmonicoMax; ++h) EXPECT_EQ(r.valido[h], h < 10) << h;
    EXPECT_NEAR(r.porcentaje[5], 10, 1e-9);
    EXPECT_EQ(r.porcentaje[15], 0.0);
    EXPECT_NEAR(r.thd, std::sqrt(20.0 * 20 + 10 * 10), 1e-9);
}

TEST(Armonicos, NoValueWithoutAWindowOrAFundamental) {
    Senal s = conArmonicos(20);
    Armonicos r;
    vArmonicosCursor(s.x, s.y, s.head, s.x[10], r); // within the first cycle
    EXPECT_FALSE(r.computed);
    for (double& v : s.y) v = 0.0;
    vArmonicosCursor(s.x, s.y, s.head, s.x[60], r);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.thd, 0.0);
}

} // namespace
