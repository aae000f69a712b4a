#include "phasors/ciclo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kDosPi = 6.283185307179586;
constexpr int kBases = 2 * kCicloArmonicoMax + 1;
// A basis whose part independent of the ones before it is below this share
// of its square norm cannot be told from them (two samples a whole cycle
// apart, samples bunched in part of the cycle): the harmonics from it on are
// left out of the fit.
constexpr double kPivoteMinimo = 1e-2;

// First sample of the cycle that ends at j: times within one period before.
long dPrimeraDelCiclo(std::span<const double> x, long j, double periodo) {
    const double desde = x[j] - periodo * (1.0 - 1e-9);
    return std::upper_bound(x.begin(), x.begin() + j + 1, desde) - x.begin();
}

// The cycle is whole when a sample lies a period or more before j, or when
// the first sample of the trace, counted with its own sample interval, does.
bool bCicloCompleto(std::span<const double> x, long i0, long j, double periodo) {
    if (i0 >= 1) return true;
    if (j < 1) return false;
    return x[j] - x[0] + (x[1] - x[0]) >= periodo * (1.0 - 1e-9);
}

// Basis values at one sample: 1, cos u, sin u, cos 2u, sin 2u, ...
void vBases(double u, int H, std::array<double, kBases>& b) {
    const double c1 = std::cos(u), s1 = std::sin(u);
    b[0] = 1.0;
    double c = 1.0, s = 0.0;
    for (int h = 1; h <= H; ++h) {
        const double cn = c * c1 - s * s1;
        s = s * c1 + c * s1;
        c = cn;
        b[2 * h - 1] = c;
        b[2 * h] = s;
    }
}

struct Ajuste {
    int H = 0;
    std::array<double, kBases> coef{};
};

// Least squares of the samples i0 .. j on the bases of harmonics 0 .. H, the
// phase u taken from the time of j. Gives the highest H (not above the one
// asked) whose bases the samples can tell apart; H 0 when not even the
// fundamental can be fitted.
Ajuste aAjustar(std::span<const double> x, std::span<const double> y, long i0, long j, double frecuencia,
                int H) {
    Ajuste a;
    const int P = 2 * H + 1;
    std::vector<double> G(static_cast<size_t>(P) * P, 0.0);
    std::array<double, kBases> r{}, b{};
    for (long i = i0; i <= j; ++i) {
        vBases(kDosPi * frecuencia * (x[i] - x[j]) * 1e-6, H, b);
        for (int p = 0; p < P; ++p) {
            r[p] += b[p] * y[i];
            for (int q = 0; q <= p; ++q) G[p * P + q] += b[p] * b[q];
        }
    }
    // Cholesky, lower triangle in place; a weak pivot ends the usable bases.
    int usadas = P;
    for (int p = 0; p < P && usadas == P; ++p) {
        const double diagonal = G[p * P + p];
        for (int q = 0; q <= p; ++q) {
            double s = G[p * P + q];
            for (int k = 0; k < q; ++k) s -= G[p * P + k] * G[q * P + k];
            if (q < p) {
                G[p * P + q] = s / G[q * P + q];
            } else if (!(s > kPivoteMinimo * diagonal)) {
                usadas = p;
            } else {
                G[p * P + p] = std::sqrt(s);
            }
        }
    }
    if (usadas < P) return usadas >= 3 ? aAjustar(x, y, i0, j, frecuencia, (usadas - 1) / 2) : a;
    // Forward and back substitution.
    std::array<double, kBases> z{};
    for (int p = 0; p < P; ++p) {
        double s = r[p];
        for (int k = 0; k < p; ++k) s -= G[p * P + k] * z[k];
        z[p] = s / G[p * P + p];
    }
    for (int p = P - 1; p >= 0; --p) {
        double s = z[p];
        for (int k = p + 1; k < P; ++k) s -= G[k * P + p] * a.coef[k];
        a.coef[p] = s / G[p * P + p];
    }
    a.H = H;
    return a;
}

// Mean square of what the fit leaves over, sample by sample.
double fResiduo(std::span<const double> x, std::span<const double> y, long i0, long j, double frecuencia,
                const Ajuste& a) {
    std::array<double, kBases> b{};
    double suma = 0.0;
    for (long i = i0; i <= j; ++i) {
        vBases(kDosPi * frecuencia * (x[i] - x[j]) * 1e-6, a.H, b);
        double v = y[i];
        for (int p = 0; p <= 2 * a.H; ++p) v -= a.coef[p] * b[p];
        suma += v * v;
    }
    return suma / static_cast<double>(j - i0 + 1);
}

// Phase of harmonic h at time 0 from its coefficients at the time t (µs) of
// the window's last sample: c·cos(hu) + s·sin(hu) with u = 2πf(t' - t).
double fFaseEnCero(double c, double s, int h, double frecuencia, double t) {
    const double vueltas = std::fmod(h * frecuencia * t * 1e-6, 1.0);
    const double fase = -std::atan2(s, c) * 180.0 / (kDosPi / 2.0) - 360.0 * vueltas;
    return std::remainder(fase, 360.0);
}

} // namespace

int dCicloMuestra(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                  Ciclo& ciclo) {
    ciclo = Ciclo{};
    const long n = static_cast<long>(std::min(x.size(), y.size()));
    if (j < 0 || j >= n || !(frecuencia > 0.0) || !std::isfinite(frecuencia)) return -1;
    const double periodo = 1e6 / frecuencia;
    const long i0 = dPrimeraDelCiclo(x.first(n), j, periodo);
    if (!bCicloCompleto(x.first(n), i0, j, periodo)) return -1;
    for (long i = i0; i <= j; ++i)
        if (!std::isfinite(y[i])) {
            ciclo.hueco = true;
            return -1;
        }
    const long m = j - i0 + 1;
    const Ajuste a =
        aAjustar(x, y, i0, j, frecuencia, static_cast<int>(std::min<long>(kCicloArmonicoMax, (m - 1) / 2)));
    if (a.H < 1) return -1;
    double cuadrado = a.coef[0] * a.coef[0] + fResiduo(x, y, i0, j, frecuencia, a);
    ciclo.armonicos = a.H;
    for (int h = 1; h <= a.H; ++h) {
        const double c = a.coef[2 * h - 1], s = a.coef[2 * h];
        ciclo.amplitud[h] = std::hypot(c, s);
        ciclo.fase[h] = fFaseEnCero(c, s, h, frecuencia, x[j]);
        cuadrado += ciclo.amplitud[h] * ciclo.amplitud[h] / 2.0;
    }
    if (!std::isfinite(cuadrado)) return -1;
    ciclo.rms = std::sqrt(cuadrado);
    ciclo.valido = true;
    return 0;
}
