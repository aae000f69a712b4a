// One-cycle phasors and effective values of a trace: exactly one period of
// the line frequency at any sampling rate (whole or not, or from stamps), the
// angle as of time 0 at every cursor, and the cycles that have no value.
#include "phasors/fasores.h"

#include "records/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Traza {
    GeneralHead head;
    std::vector<double> x, y;
};

// What a test sinusoid holds besides its fundamental.
enum class Extra { ninguno, quinto, continua };

// peak·cos(2πf·t + phase°) at the time t (µs), with a 5th harmonic of a tenth
// of the fundamental or a DC offset of half its peak.
double senal(double t, double f, double peak, double phaseDeg, Extra extra) {
    const double w = 2.0 * kPi * f * t * 1e-6;
    double v = peak * std::cos(w + phaseDeg * kPi / 180.0);
    if (extra == Extra::quinto) v += 0.1 * peak * std::cos(5.0 * w + 0.7);
    if (extra == Extra::continua) v += 0.5 * peak;
    return v;
}

// The true one-cycle effective value of senal().
double rmsVerdadero(double peak, Extra extra) {
    // Mean squares of parts at different frequencies add up over a whole cycle. For a peak of 100
    // the fundamental gives 5000; a fifth harmonic of a tenth adds 0.1² = 1 % of that, and an
    // offset of 50 adds 2500, for an rms of √7500 = 86.6.
    const double fund = peak * peak / 2.0;
    if (extra == Extra::quinto) return std::sqrt(fund * 1.01);
    if (extra == Extra::continua) return std::sqrt(fund + 0.25 * peak * peak);
    return std::sqrt(fund);
}

// n samples at `rate` per second, the first at time 0.
Traza senoide(double rate, double f, double peak, double phaseDeg, int n = 400,
              Extra extra = Extra::ninguno) {
    Traza t;
    t.head.lineFrequency = f;
    t.head.rates = {{rate, 0, n}};
    t.head.rateCount = 1;
    for (int i = 0; i < n; ++i) {
        // Each time comes from its index and not from adding steps, so a rate such as 7678.48
        // builds up no rounding error along the trace.
        t.x.push_back(i * 1e6 / rate);
        t.y.push_back(senal(t.x.back(), f, peak, phaseDeg, extra));
    }
    return t;
}

Fasor fasorEn(const Traza& t, double cursor) {
    Fasor f;
    vFasorCursor(t.x, t.y, t.head, cursor, f);
    return f;
}

double distanciaAngular(double a, double b) {
    // 359.9 and 0.1 differ by 359.8, which folds to 0.2; whole turns drop out first, so the angles
    // need no wrapping beforehand.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Fasores, WholeCyclesMatchThePlainDftOfTheCycleEndingAtTheCursor) {
    // 20 samples a cycle: the cycle is samples k - 19 .. k, and its phasor
    // (2/N)·Σ y·e^(-jωt) and its mean square are what the cursor reads.
    Traza t = senoide(1000, 50, 100.0, 0.0);
    // On a pure sinusoid every whole cycle reads alike and a window one sample off would pass; the
    // added part makes the result depend on which samples are taken.
    for (size_t i = 0; i < t.y.size(); ++i) t.y[i] += 30.0 * std::sin(0.37 * i * i); // not periodic at all
    for (int k : {19, 57, 200, 399}) {
        double re = 0, im = 0, sq = 0;
        for (int i = k - 19; i <= k; ++i) {
            // 2/N is 1/10 for 20 samples, while the mean square divides by 20. The times count
            // from 0 and not from the start of the cycle, which makes the angle the phase at time
            // 0.
            re += t.y[i] * std::cos(2 * kPi * 50 * t.x[i] * 1e-6) / 10.0;
            im -= t.y[i] * std::sin(2 * kPi * 50 * t.x[i] * 1e-6) / 10.0;
            sq += t.y[i] * t.y[i] / 20.0;
        }
        const Fasor f = fasorEn(t, t.x[k]);
        ASSERT_TRUE(f.computed) << k;
        // hypot gives a peak value; the phasor's magnitude is an effective one, hence the √2.
        EXPECT_NEAR(f.magnitude, std::hypot(re, im) / std::sqrt(2.0), 1e-9) << k;
        EXPECT_NEAR(f.exactAngle, std::atan2(im, re) * 180.0 / kPi, 1e-9) << k;
        EXPECT_NEAR(f.rms, std::sqrt(sq), 1e-9) << k;
    }
}

TEST(Fasores, OneCycleAtAnyRateKeepsMagnitudeRmsAndAngle) {
    // Magnitude and RMS within 0.1 % (0.5 % / 0.2 % with a 5th harmonic or a
    // DC offset), the angle the true phase at every cursor along the record.
    const struct {
        // Samples a cycle here are 12.8, 19.2, 20, 96, 127.97, 16 and 10.67, so for four of the
        // seven no whole number of samples makes a cycle.
        double rate, f;
    } rates[] = {{640, 50}, {960, 50}, {1000, 50}, {4800, 50}, {7678.48, 60}, {960, 60}, {640, 60}};
    const struct {
        Extra extra;
        double magTol, rmsTol;
    } formas[] = {{Extra::ninguno, 1e-3, 1e-3}, {Extra::quinto, 5e-3, 2e-3}, {Extra::continua, 5e-3, 2e-3}};
    for (const auto& r : rates)
        for (const auto& forma : formas)
            for (double phase : {0.0, 37.0, -120.0}) {
                const int n = static_cast<int>(r.rate / r.f * 10);
                const Traza t = senoide(r.rate, r.f, 100.0, phase, n, forma.extra);
                SCOPED_TRACE(std::to_string(r.rate) + "/s " + std::to_string(r.f) + " Hz, extra " +
                             std::to_string(static_cast<int>(forma.extra)) + ", phase " +
                             std::to_string(phase));
                for (int i = 1; i <= 8; ++i) {
                    // The added period keeps a whole cycle before the first cursor; at 1000/s the
                    // cursors run from 42111 to 196889 µs, short of the last sample at 199000.
                    const double cursor = t.x.back() * i / 9.0 + 1e6 / r.f;
                    const Fasor f = fasorEn(t, cursor);
                    ASSERT_TRUE(f.computed) << cursor;
                    EXPECT_NEAR(f.magnitude, 100.0 / std::sqrt(2.0), forma.magTol * 70.71) << cursor;
                    const double rms = rmsVerdadero(100.0, forma.extra);
                    EXPECT_NEAR(f.rms, rms, forma.rmsTol * rms) << cursor;
                    EXPECT_LT(distanciaAngular(f.exactAngle, phase), 0.1) << cursor;
                }
            }
}

TEST(Fasores, TwoChannelsDifferByTheirTruePhaseDifference) {
    const Traza a = senoide(960, 50, 100.0, 10.0, 600), b = senoide(960, 50, 50.0, 40.0, 600);
    for (double cursor : {30000.0, 251000.0, 600000.0}) {
        const Fasor fa = fasorEn(a, cursor), fb = fasorEn(b, cursor);
        ASSERT_TRUE(fa.computed && fb.computed);
        // The angles are whole degrees, yet 30 must come out exactly: 40 and 10 each round right
        // while the error stays under half a degree. The unequal peaks must not matter.
        EXPECT_EQ(dAnguloRelativo(fb.angle, fa.angle), 30) << cursor;
    }
}

TEST(Fasores, NearestSampleTakesTheEarlierOnAHalfWay) {
    const std::vector<double> x = {0, 1000, 2000, 3000};
    const struct {
        double t;
        long k;
    } casos[] = {{400, 0}, {500, 0}, {501, 1}, {1500, 1}, {2999, 3}, {9000, 3}, {-50, 0}};
    // 500 lies midway between samples 0 and 1 and takes 0, 501 takes 1; times outside the trace
    // take its first or last sample.
    for (const auto& c : casos) EXPECT_EQ(dMuestraCercana(x, c.t), c.k) << c.t;
    EXPECT_EQ(dMuestraCercana({}, 0.0), -1);
    // Equal times: the first of them.
    EXPECT_EQ(dMuestraCercana(std::vector<double>{0, 1000, 1000, 2000}, 1100.0), 1);
}

TEST(Fasores, AnglesRoundHalfAwayFromZeroAndWrap) {
    const struct {
        double deg;
        int a;
    } casos[] = {{-0.4, 0},    {359.6, 0}, {0.5, 1},    {-0.5, 359},  {-18.0, 342},
                 {179.5, 180}, {720.4, 0}, {-719.6, 0}, {-180.5, 179}};
    // Rounding comes before wrapping: 359.6 becomes 360 and then 0, where wrapping first would
    // leave 360. -0.5 becomes -1 and reads 359; -180.5 becomes -181 and reads 179.
    for (const auto& c : casos) EXPECT_EQ(dAnguloEntero(c.deg), c.a) << c.deg;
    // NaN has no integer value and converting it is undefined, so it has to be caught and read as
    // 0.
    EXPECT_EQ(dAnguloEntero(std::nan("")), 0);
    EXPECT_EQ(dAnguloRelativo(0, 342), 18);
    EXPECT_EQ(dAnguloRelativo(342, 342), 0);
}

TEST(Fasores, CyclesWithoutAllTheirSamplesGiveNoValue) {
    const Traza base = senoide(1000, 50, 100.0, 0.0, 100);
    struct Caso {
        const char* what;
        double cursor;
        std::function<void(Traza&)> change;
        // True when the cycle has its samples but one of them is not finite, false when there is
        // no whole cycle to begin with.
        bool hueco;
    };
    // At 1000/s and 50 Hz a cycle needs 20 samples: the cursor at 18000 has 19, and the one at
    // 50000 uses samples 31 to 50, so the infinite value at 31 is at its far edge. At 5 Hz a cycle
    // takes 200 ms, more than the trace's 99.
    const Caso casos[] = {
        {"first sample", 0.0, [](Traza&) {}, false},
        {"before the first sample", -5000.0, [](Traza&) {}, false},
        {"one sample short of a cycle", 18000.0, [](Traza&) {}, false},
        {"no line frequency", 50000.0, [](Traza& t) { t.head.lineFrequency = 0.0; }, false},
        {"a cycle longer than the trace", 99000.0, [](Traza& t) { t.head.lineFrequency = 5.0; }, false},
        {"no samples", 50000.0, [](Traza& t) { t.x.clear(), t.y.clear(); }, false},
        {"all samples at one time", 50000.0, [](Traza& t) { t.x.assign(t.x.size(), 0.0); }, false},
        {"a gap in the cycle", 50000.0, [](Traza& t) { t.y[40] = std::nan(""); }, true},
        {"a gap at the cursor", 50000.0, [](Traza& t) { t.y[50] = std::nan(""); }, true},
        {"an infinite sample", 50000.0, [](Traza& t) { t.y[31] = INFINITY; }, true},
    };
    for (const auto& c : casos) {
        Traza t = base;
        c.change(t);
        Fasor f1, f2;
        // A value left from before must not survive a failed reading, so both start at 9 and have
        // to come back as 0.
        f1.magnitude = f2.magnitude = 9.0;
        vCalcularFasoresCanal(t.x, t.y, t.head, c.cursor, f1, c.cursor, f2);
        for (const Fasor& f : {f1, f2}) {
            EXPECT_FALSE(f.computed) << c.what;
            EXPECT_EQ(f.magnitude, 0.0) << c.what;
            EXPECT_EQ(f.angle, 0) << c.what;
        }
        Ciclo ciclo;
        // -1 is returned for both kinds of failure; hueco tells them apart.
        EXPECT_EQ(dCicloCursor(t.x, t.y, t.head, c.cursor, ciclo), -1) << c.what;
        EXPECT_EQ(ciclo.hueco, c.hueco) << c.what;
    }
    // Samples 0 .. 19 are one whole cycle; a gap just before it is outside it.
    Traza t = base;
    for (int i = 20; i < 100; ++i) t.y[i] = std::nan("");
    const Fasor f = fasorEn(t, 19000.0);
    EXPECT_TRUE(f.computed);
    EXPECT_NEAR(f.magnitude, 70.7107, 1e-4);
    t = base;
    t.y[30] = std::nan("");
    EXPECT_TRUE(fasorEn(t, 50000.0).computed);
}

TEST(Fasores, ACycleAcrossARateChangeTakesItsSamplesByTime) {
    // 1000/s then 4000/s from 100 ms on: one cycle is 20 ms whatever the count.
    Traza t;
    t.head.lineFrequency = 50;
    for (double us = 0; us < 100000; us += 1000) t.x.push_back(us);
    for (double us = 100000; us < 200000; us += 250) t.x.push_back(us);
    for (double us : t.x) t.y.push_back(senal(us, 50, 100.0, 25.0, Extra::ninguno));
    // The 20 ms up to 105000 hold 14 samples at the slow rate and 21 at the fast one, so neither
    // 20 nor 80 samples would be one cycle there.
    for (double cursor : {95000.0, 105000.0, 112000.0, 150000.0}) {
        const Fasor f = fasorEn(t, cursor);
        ASSERT_TRUE(f.computed) << cursor;
        EXPECT_NEAR(f.magnitude, 70.7107, 1e-3) << cursor;
        EXPECT_NEAR(f.rms, 70.7107, 1e-3) << cursor;
        EXPECT_LT(distanciaAngular(f.exactAngle, 25.0), 0.01) << cursor;
    }
}

TEST(Fasores, EachCursorHasItsOwnPhasor) {
    // A magnitude step between the cursors.
    Traza t = senoide(1000, 50, 100.0, 0.0);
    // The halving starts at 200 ms, clear of both cycles: samples 131 to 150 for the first cursor,
    // 281 to 300 for the second. It scales the magnitude from 70.7107 to 35.3553 and leaves the
    // angle at 0.
    for (int i = 200; i < 400; ++i) t.y[i] *= 0.5;
    Fasor f1, f2;
    vCalcularFasoresCanal(t.x, t.y, t.head, 150000.0, f1, 300000.0, f2);
    EXPECT_NEAR(f1.magnitude, 70.7107, 1e-4);
    EXPECT_NEAR(f2.magnitude, 35.3553, 1e-4);
    EXPECT_EQ(f1.angle, 0);
    EXPECT_EQ(f2.angle, 0);
}

// ---- Records written here and read back through the reader ------------------

class Carpeta {
public:
    Carpeta() {
        std::string plantilla = (std::filesystem::temp_directory_path() / "osc_ciclo_XXXXXX").string();
        // mkdtemp replaces the six X in the string itself and creates the folder, so it needs a
        // writable buffer and each object gets a folder of its own.
        dir_ = ::mkdtemp(plantilla.data());
    }
    ~Carpeta() {
        std::error_code ec;
        // The overload with an error code reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// A 1999 ASCII record of two sinusoids 30° apart (IA at `phase`), at `rate`
// samples per second, or timed by its stamps (rate 0) with samples about
// 1100 µs apart, never evenly.
std::string escribirRegistro(const Carpeta& c, const std::string& name, double rate, double f, Extra extra,
                             double phase) {
    std::vector<double> t;
    const int n = 600;
    // The stamped times step by 1100 µs give or take about 363 (300 · 2·sin(0.65)), so they are
    // uneven and still always rise.
    for (int i = 0; i < n; ++i)
        t.push_back(rate > 0 ? i * 1e6 / rate : std::round(i * 1100.0 + 300.0 * std::sin(i * 1.3)));
    std::ofstream cfg(c.path(name + ".cfg"), std::ios::binary);
    cfg << "Prueba,1,1999\r\n2,2A,0D\r\n";
    cfg << "1,IA,,,A,0.01,0,0,-99999,99999,1,1,P\r\n";
    cfg << "2,IB,,,A,0.01,0,0,-99999,99999,1,1,P\r\n";
    cfg << f << "\r\n1\r\n";
    char linea[64];
    std::snprintf(linea, sizeof linea, "%.2f,%d\r\n", rate, n);
    cfg << linea << "01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.100000\r\nASCII\r\n1\r\n";
    std::ofstream dat(c.path(name + ".dat"), std::ios::binary);
    for (int i = 0; i < n; ++i) {
        // Values are stored as whole numbers a hundred times as large, which the factor 0.01 in
        // the .cfg undoes: a peak of 80 is written as 8000, and rounding costs at most 0.005.
        const long a = std::lround(100 * senal(t[i], f, 80.0, phase, extra));
        const long b = std::lround(100 * senal(t[i], f, 80.0, phase - 30.0, extra));
        dat << i + 1 << "," << std::lround(t[i]) << "," << a << "," << b << "\r\n";
    }
    return c.path(name + ".cfg");
}

TEST(FasoresRegistro, RecordsAtAnyRateAndTimedByStampsReadOneCycle) {
    const Carpeta c;
    const struct {
        double rate, f;
    } casos[] = {{640, 50}, {960, 50}, {1000, 50}, {4800, 50}, {7678.48, 60}, {0, 50}};
    for (const auto& caso : casos)
        for (Extra extra : {Extra::ninguno, Extra::quinto, Extra::continua}) {
            SCOPED_TRACE(std::to_string(caso.rate) + "/s, extra " + std::to_string(static_cast<int>(extra)));
            const std::string cfg = escribirRegistro(c,
                                                     "r" + std::to_string(static_cast<int>(caso.rate)) + "_" +
                                                         std::to_string(static_cast<int>(extra)),
                                                     caso.rate, caso.f, extra, 50.0);
            GeneralHead h;
            // dReadHead takes no path: dSetFiles has to choose the record first, and the channels
            // are then read with the head it fills.
            ASSERT_EQ(dSetFiles(cfg), 0);
            ASSERT_EQ(dReadHead(h), 0);
            std::shared_ptr<const std::vector<double>> ya, ta, yb, tb;
            ASSERT_EQ(dShareChannel(h, 0, 1, ya, ta), 0);
            ASSERT_EQ(dShareChannel(h, 0, 2, yb, tb), 0);
            const bool conExtra = extra != Extra::ninguno;
            const double rms = rmsVerdadero(80.0, extra);
            const double fin = ta->back();
            // The phase at the reader's time 0, wherever it puts the first sample.
            const double fase = 50.0 - 360.0 * caso.f * ta->front() * 1e-6;
            for (int i = 1; i <= 6; ++i) {
                // The cursors start a sixth of the way from the first period to the end, and at i
                // = 6 the cursor is the last sample itself.
                const double cursor = 1e6 / caso.f + (fin - 1e6 / caso.f) * i / 6.0;
                Fasor fa, fb;
                vFasorCursor(*ta, *ya, h, cursor, fa);
                vFasorCursor(*tb, *yb, h, cursor, fb);
                ASSERT_TRUE(fa.computed && fb.computed) << cursor;
                EXPECT_NEAR(fa.magnitude, 80.0 / std::sqrt(2.0), (conExtra ? 5e-3 : 1e-3) * 56.57) << cursor;
                EXPECT_NEAR(fa.rms, rms, (conExtra ? 2e-3 : 1e-3) * rms) << cursor;
                // The same angle at every cursor, 30° between the channels.
                EXPECT_LT(distanciaAngular(fa.exactAngle, fase), 0.2) << cursor;
                EXPECT_LT(distanciaAngular(fa.exactAngle - fb.exactAngle, 30.0), 0.2) << cursor;
            }
        }
}

} // namespace
