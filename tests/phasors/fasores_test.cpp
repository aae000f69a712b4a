// One-cycle DFT phasors of a trace at a cursor: the window, the angle
// correction and rounding, and the cursors that have no phasor.
#include "phasors/fasores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Traza {
    GeneralHead head;
    std::vector<double> x, y;
};

// n samples at `rate` per second of peak·cos(2π·f·t + phase°), times in µs.
Traza senoide(double rate, double f, double peak, double phaseDeg, int n = 400) {
    Traza t;
    t.head.lineFrequency = f;
    t.head.rates = {{rate, 0, n}};
    t.head.rateCount = 1;
    for (int i = 0; i < n; ++i) {
        t.x.push_back(i * 1e6 / rate);
        t.y.push_back(peak * std::cos(2.0 * kPi * f * i / rate + phaseDeg * kPi / 180.0));
    }
    return t;
}

Fasor fasorEn(const Traza& t, double cursor) {
    Fasor f;
    vFasorCursor(t.x, t.y, t.head, cursor, f);
    return f;
}

TEST(Fasores, SteadySinusoidGivesRmsAndPhaseLessOneSample) {
    // The angle is the phase at sample 0 less one sample (360/N), wherever
    // the cursor is, so channels of one record keep their true differences.
    const struct {
        double rate, f, phase;
        int angle;
    } casos[] = {
        {1000, 50, 0, 342},                        // N = 20: 0 - 18, wrapped
        {1000, 50, 30, 12},                        // 30° apart from the one above
        {1000, 50, -120, 222}, {1200, 60, 0, 342}, // N = 20 at 60 Hz
        {2000, 50, 90, 81},                        // N = 40
    };
    for (const auto& c : casos) {
        const Traza t = senoide(c.rate, c.f, 100.0, c.phase);
        const double paso = 1e6 / c.rate;
        for (double cursor : {60.0 * paso, 61.0 * paso, 137.3 * paso, 399.0 * paso}) {
            const Fasor f = fasorEn(t, cursor);
            SCOPED_TRACE(testing::Message() << c.rate << "/s " << c.phase << "° at " << cursor);
            EXPECT_TRUE(f.computed);
            EXPECT_NEAR(f.magnitude, 70.7107, 1e-4);
            EXPECT_EQ(f.angle, c.angle);
        }
    }
}

TEST(Fasores, WindowEndsTwoSamplesBeforeTheCursorSample) {
    Traza t = senoide(1000, 50, 100.0, 0.0);
    const int k = 100, N = 20;
    // Samples outside k - N - 1 .. k - 2 do not count.
    for (int i : {k - N - 2, k - 1, k, k + 1}) t.y[i] = 1e6;
    Fasor f = fasorEn(t, k * 1000.0);
    EXPECT_NEAR(f.magnitude, 70.7107, 1e-4);
    EXPECT_EQ(f.angle, 342);
    // Both ends of the window do.
    for (int i : {k - N - 1, k - 2}) {
        Traza u = senoide(1000, 50, 100.0, 0.0);
        u.y[i] = 1e6;
        EXPECT_GT(fasorEn(u, k * 1000.0).magnitude, 1e4) << i;
    }
}

TEST(Fasores, NearestSampleTakesTheEarlierOnAHalfWay) {
    const std::vector<double> x = {0, 1000, 2000, 2000, 3000};
    const struct {
        double t;
        long k;
    } casos[] = {{-50, 0},  {0, 0},    {400, 0},  {500, 0},  {501, 1},  {1499, 1}, {1500, 1},
                 {1600, 2}, {2000, 2}, {2400, 2}, {2500, 2}, {2600, 4}, {9999, 4}, {std::nan(""), 0}};
    for (const auto& c : casos) EXPECT_EQ(dMuestraCercana(x, c.t), c.k) << c.t;
    EXPECT_EQ(dMuestraCercana({}, 5.0), -1);
}

TEST(Fasores, AnglesRoundHalfAwayFromZeroAndWrap) {
    const struct {
        double a;
        int angle;
    } casos[] = {{-0.4, 0},    {359.6, 0},   {359.4, 359}, {0.5, 1},    {-0.5, 359},
                 {-18.0, 342}, {179.5, 180}, {720.4, 0},   {-719.6, 0}, {-180.5, 179}};
    for (const auto& c : casos) EXPECT_EQ(dAnguloEntero(c.a), c.angle) << c.a;
    EXPECT_EQ(dAnguloEntero(std::nan("")), 0);
    EXPECT_EQ(dAnguloEntero(std::numeric_limits<double>::infinity()), 0);

    EXPECT_EQ(dAnguloRelativo(0, 342), 18);
    EXPECT_EQ(dAnguloRelativo(342, 342), 0);
    EXPECT_EQ(dAnguloRelativo(100, 0), 100);
}

TEST(Fasores, ObtenerFasorTakesTheHalfPlaneFromTheRealPart) {
    const struct {
        double re, im;
        int k, N;
        double magnitude;
        int angle;
    } casos[] = {
        {100, 0, 20, 20, 70.7107, 0}, // k a whole cycle: no correction left
        {-100, 0, 20, 20, 70.7107, 180}, {0, 100, 20, 20, 70.7107, 90},
        {0, -100, 20, 20, 70.7107, 270}, {-1, -1, 21, 20, 1.0, 207}, // 225 - 18
        {0, 0, 21, 20, 0.0, 0},                                      // no signal: no angle
    };
    for (const auto& c : casos) {
        double m = -1;
        int a = -1;
        vObtenerFasor(c.re, c.im, c.k, c.N, m, a);
        EXPECT_NEAR(m, c.magnitude, 1e-4) << c.re << "," << c.im;
        EXPECT_EQ(a, c.angle) << c.re << "," << c.im;
    }
}

TEST(Fasores, SlidingTransformFillsEveryWindowEndFromN) {
    const Traza t = senoide(1000, 50, 100.0, 30.0, 60);
    const int n = 60, N = 20;
    std::vector<double> re(n, -7.0), im(n, -7.0);
    vTransFourier(t.y.data(), n, N, 1, re.data(), im.data());
    for (int j = 0; j < N; ++j) EXPECT_EQ(re[j], -7.0) << j;
    for (int j = N; j < n; ++j) {
        // Peak amplitude rotated by the window end.
        const double a = (30.0 + 360.0 * j / N) * kPi / 180.0;
        EXPECT_NEAR(re[j], 100.0 * std::cos(a), 1e-9) << j;
        EXPECT_NEAR(im[j], 100.0 * std::sin(a), 1e-9) << j;
        double r = 0, i = 0;
        vTransFourierVentana(t.y.data(), j, N, 1, r, i);
        EXPECT_EQ(r, re[j]);
        EXPECT_EQ(i, im[j]);
    }
}

TEST(Fasores, CursorsWithoutAWholeCycleOrRateGiveNoValue) {
    const Traza base = senoide(1000, 50, 100.0, 0.0, 100);
    struct Caso {
        const char* what;
        double cursor;
        void (*change)(Traza&);
    };
    const Caso casos[] = {
        {"first sample", 0.0, [](Traza&) {}},
        {"before the first sample", -5000.0, [](Traza&) {}},
        {"cursor sample N", 20000.0, [](Traza&) {}},
        {"timed by stamps", 50000.0, [](Traza& t) { t.head.rates[0].rate = 0.0; }},
        {"no line frequency", 50000.0, [](Traza& t) { t.head.lineFrequency = 0.0; }},
        {"outside every rate entry", 50000.0, [](Traza& t) { t.head.rates[0].endSample = 40; }},
        {"no rate table", 50000.0, [](Traza& t) { t.head.rates.clear(); }},
        {"a cycle longer than the trace", 99000.0, [](Traza& t) { t.head.lineFrequency = 5.0; }},
        {"no samples", 50000.0, [](Traza& t) { t.x.clear(), t.y.clear(); }},
        {"a sample not a number", 50000.0, [](Traza& t) { t.y[40] = std::nan(""); }},
    };
    for (const auto& c : casos) {
        Traza t = base;
        c.change(t);
        Fasor f1, f2;
        f1.magnitude = f2.magnitude = 9.0;
        f1.angle = f2.angle = 9;
        vCalcularFasoresCanal(t.x, t.y, t.head, c.cursor, f1, c.cursor, f2);
        for (const Fasor& f : {f1, f2}) {
            EXPECT_FALSE(f.computed) << c.what;
            EXPECT_EQ(f.magnitude, 0.0) << c.what;
            EXPECT_EQ(f.angle, 0) << c.what;
        }
    }
    // One sample later than N the first window fits.
    Fasor f;
    vFasorCursor(base.x, base.y, base.head, 21000.0, f);
    EXPECT_TRUE(f.computed);
    EXPECT_NEAR(f.magnitude, 70.7107, 1e-4);
}

TEST(Fasores, EachCursorHasItsOwnPhasor) {
    // A magnitude step between the cursors.
    Traza t = senoide(1000, 50, 100.0, 0.0);
    for (int i = 200; i < 400; ++i) t.y[i] *= 0.5;
    Fasor f1, f2;
    vCalcularFasoresCanal(t.x, t.y, t.head, 150000.0, f1, 300000.0, f2);
    EXPECT_NEAR(f1.magnitude, 70.7107, 1e-4);
    EXPECT_NEAR(f2.magnitude, 35.3553, 1e-4);
    EXPECT_EQ(f1.angle, 342);
    EXPECT_EQ(f2.angle, 342);
}

} // namespace
