// Calculated channels: point-wise formulas against the same arithmetic done
// here, the one-cycle functions against analytic values of synthetic
// waves, and the place every refusal points at.
#include "phasors/calculo.h"

#include "phasors/fasores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Synthetic channels at `rate` samples/s over `n` samples, 50 Hz line.
struct Registro {
    // Sample times in microseconds; each channel in y holds one value per time, and y and nombres
    // run in parallel so that canales() can pair them by index.
    std::vector<double> x;
    std::vector<std::vector<double>> y;
    std::vector<std::string> nombres;

    Registro(double rate, int n) {
        for (int i = 0; i < n; ++i) x.push_back(i * 1e6 / rate);
    }
    // peak·cos(2π·50·t + phase°) plus harmonic h of `share` of the peak.
    void onda(const std::string& nombre, double peak, double phaseDeg, int h = 0, double share = 0.0,
              double dc = 0.0) {
        std::vector<double> v;
        for (double t : x) {
            const double u = 2 * kPi * 50.0 * t * 1e-6;
            // With the default share of 0 the harmonic term vanishes whatever h is. phaseDeg turns
            // the fundamental only; the harmonic starts at phase zero.
            v.push_back(dc + peak * std::cos(u + phaseDeg * kPi / 180.0) + share * peak * std::cos(h * u));
        }
        canal(nombre, std::move(v));
    }
    void canal(const std::string& nombre, std::vector<double> v) {
        nombres.push_back(nombre);
        y.push_back(std::move(v));
    }
    std::vector<CanalFormula> canales() const {
        std::vector<CanalFormula> c;
        for (size_t k = 0; k < y.size(); ++k) c.push_back({nombres[k], y[k]});
        return c;
    }
    // Rebuilds the channel list on each call, so channels added or edited between calls are seen.
    // A refusal is recorded as a test failure and v is still returned, because gtest's fatal
    // ASSERT macros cannot be used in a function that returns a value.
    std::vector<double> calcular(const std::string& formula) const {
        std::vector<double> v;
        ErrorFormula e;
        EXPECT_EQ(dCalcularFormula(formula, x, canales(), 50.0, v, e), 0)
            << formula << ": " << sErrorFormula(e);
        EXPECT_EQ(v.size(), x.size());
        return v;
    }
};

// The samples include zero, negatives and fractions. The name V A-N holds a space and a minus
// sign, so formulas must put it in brackets.
Registro puntos() {
    Registro r(1000, 7);
    r.canal("A", {1, -2, 3.5, 0, -0.25, 8, 2});
    r.canal("B", {4, 4, -1, 2, 16, 0.5, 9});
    r.canal("V A-N", {10, 20, 30, 40, 50, 60, 70});
    return r;
}

TEST(FormulaPuntual, EachSampleIsTheArithmeticOfThatSample) {
    const Registro r = puntos();
    const auto& A = r.y[0];
    const auto& B = r.y[1];
    const auto& V = r.y[2];
    struct Caso {
        const char* formula;
        std::function<double(size_t)> valor;
    };
    // The lambdas follow C++ precedence: A - 2*B / 4 at the first sample is 1 - 8 / 4 = -1. The
    // abs inside sqrt keeps B's -1 from giving NaN, which EXPECT_NEAR would reject.
    const Caso casos[] = {
        {"A+B", [&](size_t k) { return A[k] + B[k]; }},
        {"A - 2*B / 4", [&](size_t k) { return A[k] - 2 * B[k] / 4; }},
        {"abs(A)", [&](size_t k) { return std::fabs(A[k]); }},
        {"sqrt(abs(B))", [&](size_t k) { return std::sqrt(std::fabs(B[k])); }},
        {"A^2 + B^3", [&](size_t k) { return A[k] * A[k] + B[k] * B[k] * B[k]; }},
        {"sin(A)*cos(B)", [&](size_t k) { return std::sin(A[k]) * std::cos(B[k]); }},
        {"2*_pi*A + 1.5e1", [&](size_t k) { return 2 * kPi * A[k] + 15; }},
        {"[V A-N]/10 - A", [&](size_t k) { return V[k] / 10 - A[k]; }},
        {"-(A)", [&](size_t k) { return -A[k]; }},
    };
    for (const auto& c : casos) {
        const std::vector<double> v = r.calcular(c.formula);
        for (size_t k = 0; k < v.size(); ++k)
            EXPECT_NEAR(v[k], c.valor(k), 1e-10 * (1 + std::fabs(v[k]))) << c.formula << " at " << k;
    }
}

// NaN marks a missing sample and passes through the arithmetic at its own index only: 1·2+1 = 3,
// then NaN, then 3·2+1 = 7.
TEST(FormulaPuntual, MissingSampleStaysMissing) {
    Registro r(1000, 3);
    r.canal("A", {1, std::nan(""), 3});
    const std::vector<double> v = r.calcular("A*2+1");
    EXPECT_EQ(v[0], 3);
    EXPECT_TRUE(std::isnan(v[1]));
    EXPECT_EQ(v[2], 7);
}

// Positions count from zero in the formula text: in A+IZ the unknown name starts at 2. An early
// end is placed just past the last character, 2 for A+, while an unclosed bracket is placed at the
// bracket, 3 for rms(A. A wrong argument count points at the function name, a bad order at the
// argument.
TEST(FormulaRechazada, PointsAtThePlace) {
    const Registro r = puntos();
    struct Caso {
        const char* formula;
        FalloFormula fallo;
        int posicion;
        const char* texto;
    };
    const Caso casos[] = {
        {"A+IZ", FalloFormula::kCanalDesconocido, 2, "IZ"},
        {"sqrt(rms(A) + Q1)", FalloFormula::kCanalDesconocido, 14, "Q1"},
        {"rms(A + [V B])", FalloFormula::kCanalDesconocido, 8, "V B"},
        {"A +* B", FalloFormula::kSintaxis, 3, ""},
        {"A+", FalloFormula::kSintaxis, 2, ""},
        {"rms(A", FalloFormula::kSintaxis, 3, "("},
        {"[V A-N", FalloFormula::kSintaxis, 0, "["},
        {"   ", FalloFormula::kSintaxis, 3, ""},
        {"p(A)", FalloFormula::kArgumentos, 0, "p"},
        {"B + seq1(A, B)", FalloFormula::kArgumentos, 4, "seq1"},
        {"h(A, 0)", FalloFormula::kOrden, 5, "0"},
        {"h(A, 2.5)", FalloFormula::kOrden, 5, "2.5"},
        {"h(A, B)", FalloFormula::kOrden, 5, "B"},
        {"h(A, 16)", FalloFormula::kOrden, 5, "16"},
    };
    for (const auto& c : casos) {
        std::vector<double> v;
        ErrorFormula e;
        EXPECT_EQ(dCalcularFormula(c.formula, r.x, r.canales(), 50.0, v, e), -1) << c.formula;
        EXPECT_EQ(e.fallo, c.fallo) << c.formula;
        EXPECT_EQ(e.posicion, c.posicion) << c.formula;
        if (c.fallo != FalloFormula::kSintaxis) {
            EXPECT_EQ(e.texto, c.texto) << c.formula;
        }
        // The message counts characters from one, so position 2 reads as character 3.
        EXPECT_NE(sErrorFormula(e).find("character " + std::to_string(c.posicion + 1)), std::string::npos)
            << sErrorFormula(e);
    }
}

TEST(Definicion, NameAndPlaceInTheWholeText) {
    const Registro r = puntos();
    std::string nombre;
    std::vector<double> v;
    ErrorFormula e;
    ASSERT_EQ(dCalcularDefinicion(" SUM = A+B", r.x, r.canales(), 50.0, nombre, v, e), 0);
    EXPECT_EQ(nombre, "SUM");
    EXPECT_EQ(v[2], 2.5);
    EXPECT_EQ(dCalcularDefinicion("S=A+IZ", r.x, r.canales(), 50.0, nombre, v, e), -1);
    // The place counts from the start of the definition: IZ is at 2 in the formula but at 4 after
    // S=.
    EXPECT_EQ(e.posicion, 4);
    // No equals sign, nothing before it, and only blanks before it all count as a missing name.
    for (const char* falta : {"A+B", "=A+B", "  =A"}) {
        EXPECT_EQ(dCalcularDefinicion(falta, r.x, r.canales(), 50.0, nombre, v, e), -1) << falta;
        EXPECT_EQ(e.fallo, FalloFormula::kSinNombre) << falta;
    }
}

// 960 samples/s at 50 Hz: 19.2 samples a cycle, no whole number.
constexpr double kRate = 960.0;
constexpr int kMuestras = 200;

// A cycle is 19.2 samples, so the window at 17 is not yet full and at 20 it is; samples 18 and 19,
// at the edge, are left unasserted.
TEST(FormulaCiclo, NoValueBeforeTheFirstWholeCycle) {
    Registro r(kRate, kMuestras);
    r.onda("A", 100, 30);
    const std::vector<double> v = r.calcular("rms(A)");
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_TRUE(std::isnan(v[17]));
    for (size_t k = 20; k < v.size(); ++k) ASSERT_NEAR(v[k], 100 / std::sqrt(2.0), 1e-9) << k;
}

TEST(FormulaCiclo, MagnitudeAngleAndHarmonics) {
    Registro r(4000, 400); // 80 samples a cycle: harmonics up to 15
    r.onda("A", 100, 30, 5, 0.10, 7.0);
    const std::vector<double> mag = r.calcular("mag(A)"), ang = r.calcular("ang(A)"),
                              thd = r.calcular("100*h(A, 5)/h(A, 1)"), h3 = r.calcular("h(A,3)");
    // Steps of 37 land at different points of the 80-sample cycle, so the angle must stay at 30°
    // wherever the window starts; the offset of 7 and the 5th harmonic must not leak into the
    // fundamental.
    for (size_t k = 100; k < mag.size(); k += 37) {
        EXPECT_NEAR(mag[k], 100 / std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(ang[k], 30.0, 1e-9);
        EXPECT_NEAR(thd[k], 10.0, 1e-9);
        EXPECT_NEAR(h3[k], 0.0, 1e-9);
    }
}

TEST(FormulaCiclo, SequenceOfABalancedSet) {
    Registro r(kRate, kMuestras);
    // Each phase lags the one before by 120°, which is positive sequence; giving VC before VB
    // reverses the order and moves everything to seq2.
    r.onda("VA", 100, 10);
    r.onda("VB", 100, -110);
    r.onda("VC", 100, 130);
    const std::vector<double> s0 = r.calcular("seq0(VA,VB,VC)"), s1 = r.calcular("seq1(VA, VB, VC)"),
                              s2 = r.calcular("seq2(VA,VB,VC)"), inversa = r.calcular("seq2(VA,VC,VB)");
    for (size_t k = 40; k < s1.size(); k += 13) {
        EXPECT_NEAR(s1[k], 100 / std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(s2[k], 0.0, 1e-9);
        EXPECT_NEAR(s0[k], 0.0, 1e-9);
        EXPECT_NEAR(inversa[k], 100 / std::sqrt(2.0), 1e-9);
    }
}

TEST(FormulaCiclo, PowerOfAKnownPair) {
    Registro r(kRate, kMuestras);
    const double V = 100, I = 10, fv = 30, fi = -20; // RMS values
    // onda takes peaks, hence the factor √2. The current lags by 50°, so q is positive: p =
    // 1000·cos 50° = 643, q = 766, s = 1000.
    r.onda("V", V * std::sqrt(2.0), fv);
    r.onda("I", I * std::sqrt(2.0), fi);
    const double phi = (fv - fi) * kPi / 180.0;
    const std::vector<double> p = r.calcular("p(V,I)"), q = r.calcular("q(V,I)"), s = r.calcular("s(V,I)");
    for (size_t k = 40; k < p.size(); k += 11) {
        EXPECT_NEAR(p[k], V * I * std::cos(phi), 0.002 * V * I * std::cos(phi));
        EXPECT_NEAR(q[k], V * I * std::sin(phi), 0.002 * V * I * std::sin(phi));
        EXPECT_NEAR(s[k], V * I, 0.002 * V * I);
    }
}

TEST(FormulaCiclo, ImpedanceOfASyntheticFault) {
    // V = Z·I at the fundamental with Z = 2 + j9 Ω; the current carries a
    // steady offset and a third harmonic the voltage does not.
    Registro r(kRate * 2, kMuestras * 2);
    const double R = 2.0, X = 9.0, modulo = std::hypot(R, X), argumento = std::atan2(X, R) * 180 / kPi;
    r.onda("I", 1000, -75, 3, 0.2, 300.0);
    // Multiplying by Z scales the current's peak by |Z| = 9.22 and advances it by 77.5°, so the
    // voltage sits at about 2.5°.
    r.onda("V", 1000 * modulo, -75 + argumento);
    const std::vector<double> rr = r.calcular("r(V, I)"), xx = r.calcular("x(V, I)");
    for (size_t k = 60; k < rr.size(); k += 17) {
        EXPECT_NEAR(rr[k], R, 0.01 * R) << k;
        EXPECT_NEAR(xx[k], X, 0.01 * X) << k;
    }
    // No current: no impedance.
    r.canal("CERO", std::vector<double>(r.x.size(), 0.0));
    const std::vector<double> sin = r.calcular("r(V, CERO)");
    EXPECT_TRUE(std::isnan(sin[100]));
}

TEST(FormulaCiclo, ArgumentsAreFormulasToo) {
    Registro r(kRate, kMuestras);
    r.onda("A", 100, 0);
    r.onda("B", 100, 180);
    // The sum is taken sample by sample before the cycle is measured: opposite waves cancel to 0,
    // where adding two RMS values would give 141. The difference doubles the wave, hence the ratio
    // 2.
    const std::vector<double> suma = r.calcular("rms(A+B)"), doble = r.calcular("mag(A-B) / mag(A)");
    EXPECT_NEAR(suma[100], 0.0, 1e-9);
    EXPECT_NEAR(doble[100], 2.0, 1e-9);
}

TEST(FormulaCiclo, AGapEmptiesTheCyclesThatHoldIt) {
    Registro r(kRate, kMuestras);
    r.onda("A", 100, 0);
    // A window reaches back from its own sample, so 99 is unaffected. At 115 the cycle goes back
    // to about 96 and still holds sample 100; at 125 it starts near 106 and is whole again.
    r.y[0][100] = std::nan("");
    const std::vector<double> v = r.calcular("rms(A)");
    EXPECT_FALSE(std::isnan(v[99]));
    EXPECT_TRUE(std::isnan(v[100]));
    EXPECT_TRUE(std::isnan(v[115]));
    EXPECT_FALSE(std::isnan(v[125]));
}

} // namespace
