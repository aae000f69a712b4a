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
void vBases(double u, int H, std::span<double> b) {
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

// The normal equations of the samples i0 .. j on the bases of harmonics
// 0 .. H, the phase u taken from the time of j: G (lower triangle) and, when
// y is given, the right-hand side r.
void vNormales(std::span<const double> x, const double* y, long i0, long j, double frecuencia, int H,
               std::vector<double>& G, std::span<double> r) {
    const int P = 2 * H + 1;
    G.assign(static_cast<size_t>(P) * P, 0.0);
    std::fill(r.begin(), r.end(), 0.0);
    std::vector<double> b(static_cast<size_t>(P));
    for (long i = i0; i <= j; ++i) {
        vBases(kDosPi * frecuencia * (x[i] - x[j]) * 1e-6, H, b);
        for (int p = 0; p < P; ++p) {
            if (y) r[p] += b[p] * y[i];
            for (int q = 0; q <= p; ++q) G[p * P + q] += b[p] * b[q];
        }
    }
}

// Cholesky of G in place, lower triangle. Gives the number of bases before
// the first weak pivot (P when all of them can be told apart).
int dCholesky(std::vector<double>& G, int P) {
    for (int p = 0; p < P; ++p) {
        const double diagonal = G[p * P + p];
        for (int q = 0; q <= p; ++q) {
            double s = G[p * P + q];
            for (int k = 0; k < q; ++k) s -= G[p * P + k] * G[q * P + k];
            if (q < p) {
                G[p * P + q] = s / G[q * P + q];
            } else if (!(s > kPivoteMinimo * diagonal)) {
                return p;
            } else {
                G[p * P + p] = std::sqrt(s);
            }
        }
    }
    return P;
}

// Forward and back substitution through the factor of G.
void vSustituir(const std::vector<double>& G, int P, std::span<const double> r, std::span<double> coef) {
    std::vector<double> z(static_cast<size_t>(P));
    for (int p = 0; p < P; ++p) {
        double s = r[p];
        for (int k = 0; k < p; ++k) s -= G[p * P + k] * z[k];
        z[p] = s / G[p * P + p];
    }
    for (int p = P - 1; p >= 0; --p) {
        double s = z[p];
        for (int k = p + 1; k < P; ++k) s -= G[k * P + p] * coef[k];
        coef[p] = s / G[p * P + p];
    }
}

// The factor of the window's normal equations at the highest H (not above
// the one asked) whose bases its samples can tell apart; H 0 when not even
// the fundamental can be fitted.
int dFactorizar(std::span<const double> x, const double* y, long i0, long j, double frecuencia, int H,
                std::vector<double>& G, std::span<double> r) {
    for (;;) {
        vNormales(x, y, i0, j, frecuencia, H, G, r);
        const int usadas = dCholesky(G, 2 * H + 1);
        if (usadas == 2 * H + 1) return H;
        if (usadas < 3) return 0;
        H = (usadas - 1) / 2;
    }
}

// Least squares of the samples i0 .. j at their own times.
Ajuste aAjustar(std::span<const double> x, std::span<const double> y, long i0, long j, double frecuencia,
                int H) {
    Ajuste a;
    std::vector<double> G;
    std::array<double, kBases> r{};
    a.H = dFactorizar(x, y.data(), i0, j, frecuencia, H, G, r);
    if (a.H >= 1) vSustituir(G, 2 * a.H + 1, r, a.coef);
    return a;
}

// Mean square of what the fit leaves over, sample by sample.
double fResiduo(std::span<const double> x, std::span<const double> y, long i0, long j, double frecuencia,
                int H, std::span<const double> coef) {
    std::vector<double> b(static_cast<size_t>(2 * H + 1));
    double suma = 0.0;
    for (long i = i0; i <= j; ++i) {
        vBases(kDosPi * frecuencia * (x[i] - x[j]) * 1e-6, H, b);
        double v = y[i];
        for (int p = 0; p <= 2 * H; ++p) v -= coef[p] * b[p];
        suma += v * v;
    }
    return suma / static_cast<double>(j - i0 + 1);
}

// At a constant rate the window's times relative to its last sample are the
// same wherever it lies, so the fit is a fixed linear map of the samples:
// each coefficient is one dot product with a row of `pesos`, and what the fit
// leaves over is the samples less `bases` times the coefficients.
struct Pesos {
    long m = 0;        // samples in the window
    double paso = 0.0; // µs between them
    double frecuencia = 0.0;
    int pedido = 0;            // H asked
    int H = 0;                 // H the window's times can carry
    std::vector<double> pesos; // (2H + 1) x m
    std::vector<double> bases; // m x (2H + 1)
};

// Times may stray from the even grid by this share of the step (the rounding
// of times far from the start) and still take the fixed weights.
constexpr double kDesvioPaso = 1e-7;

Pesos pCalcularPesos(long m, double paso, double frecuencia, int H) {
    Pesos w;
    w.m = m;
    w.paso = paso;
    w.frecuencia = frecuencia;
    w.pedido = H;
    std::vector<double> rejilla(static_cast<size_t>(m));
    for (long k = 0; k < m; ++k) rejilla[k] = static_cast<double>(k - (m - 1)) * paso;
    std::vector<double> G;
    std::array<double, kBases> r{};
    w.H = dFactorizar(rejilla, nullptr, 0, m - 1, frecuencia, H, G, r);
    if (w.H < 1) return w;
    const int P = 2 * w.H + 1;
    w.pesos.assign(static_cast<size_t>(P) * m, 0.0);
    w.bases.assign(static_cast<size_t>(m) * P, 0.0);
    std::array<double, kBases> b{}, columna{};
    for (long k = 0; k < m; ++k) {
        vBases(kDosPi * frecuencia * rejilla[k] * 1e-6, w.H, b);
        vSustituir(G, P, b, columna);
        for (int p = 0; p < P; ++p) {
            w.pesos[p * m + k] = columna[p];
            w.bases[k * P + p] = b[p];
        }
    }
    return w;
}

// The weights of the window i0 .. j when its times are evenly spaced, kept
// for the last few window shapes; nullptr when they are not.
const Pesos* pPesosVentana(std::span<const double> x, long i0, long j, double frecuencia, int H) {
    const long m = j - i0 + 1;
    if (m < 3) return nullptr;
    const double paso = (x[j] - x[i0]) / static_cast<double>(m - 1);
    if (!(paso > 0.0)) return nullptr;
    const double tolerancia = kDesvioPaso * paso;
    for (long i = i0; i < j; ++i)
        if (std::abs(x[i] - x[j] + static_cast<double>(j - i) * paso) > tolerancia) return nullptr;
    thread_local std::vector<Pesos> recientes;
    for (const Pesos& w : recientes)
        if (w.m == m && w.frecuencia == frecuencia && w.pedido == H &&
            std::abs(w.paso - paso) <= tolerancia / static_cast<double>(m))
            return &w;
    constexpr std::size_t kRecientes = 8;
    if (recientes.size() == kRecientes) recientes.erase(recientes.begin());
    recientes.push_back(pCalcularPesos(m, paso, frecuencia, H));
    return &recientes.back();
}

// The fit and its mean square left over, from the fixed weights.
Ajuste aAjustarConPesos(const Pesos& w, std::span<const double> y, long i0, double& residuo) {
    Ajuste a;
    a.H = w.H;
    const int P = 2 * w.H + 1;
    const double* v = y.data() + i0;
    for (int p = 0; p < P; ++p) {
        const double* fila = w.pesos.data() + static_cast<size_t>(p) * w.m;
        double s = 0.0;
        for (long k = 0; k < w.m; ++k) s += fila[k] * v[k];
        a.coef[p] = s;
    }
    double suma = 0.0;
    for (long k = 0; k < w.m; ++k) {
        const double* b = w.bases.data() + static_cast<size_t>(k) * P;
        double d = v[k];
        for (int p = 0; p < P; ++p) d -= a.coef[p] * b[p];
        suma += d * d;
    }
    residuo = suma / static_cast<double>(w.m);
    return a;
}

// Phase of harmonic h at time 0 from its coefficients at the time t (µs) of
// the window's last sample: c·cos(hu) + s·sin(hu) with u = 2πf(t' - t).
double fFaseEnCero(double c, double s, int h, double frecuencia, double t) {
    const double vueltas = std::fmod(h * frecuencia * t * 1e-6, 1.0);
    const double fase = -std::atan2(s, c) * 180.0 / (kDosPi / 2.0) - 360.0 * vueltas;
    return std::remainder(fase, 360.0);
}

} // namespace

namespace {

// First sample of the whole cycle of samples ending at j, -1 when there is
// none or it holds a gap (hueco set).
long dVentanaCiclo(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                   bool& hueco) {
    const long n = static_cast<long>(std::min(x.size(), y.size()));
    if (j < 0 || j >= n || !(frecuencia > 0.0) || !std::isfinite(frecuencia)) return -1;
    const double periodo = 1e6 / frecuencia;
    const long i0 = dPrimeraDelCiclo(x.first(n), j, periodo);
    if (!bCicloCompleto(x.first(n), i0, j, periodo)) return -1;
    for (long i = i0; i <= j; ++i)
        if (!std::isfinite(y[i])) {
            hueco = true;
            return -1;
        }
    return i0;
}

int dCiclo(std::span<const double> x, std::span<const double> y, double frecuencia, long j, Ciclo& ciclo,
           bool pesosFijos) {
    ciclo = Ciclo{};
    const long i0 = dVentanaCiclo(x, y, frecuencia, j, ciclo.hueco);
    if (i0 < 0) return -1;
    const int H = static_cast<int>(std::min<long>(kCicloArmonicoMax, (j - i0) / 2));
    const Pesos* w = pesosFijos ? pPesosVentana(x, i0, j, frecuencia, H) : nullptr;
    double residuo = 0.0;
    const Ajuste a = w ? aAjustarConPesos(*w, y, i0, residuo) : aAjustar(x, y, i0, j, frecuencia, H);
    if (a.H < 1) return -1;
    if (!w) residuo = fResiduo(x, y, i0, j, frecuencia, a.H, a.coef);
    double cuadrado = a.coef[0] * a.coef[0] + residuo;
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

} // namespace

int dCicloMuestra(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                  Ciclo& ciclo) {
    return dCiclo(x, y, frecuencia, j, ciclo, true);
}

int dCicloAjusteCompleto(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                         Ciclo& ciclo) {
    return dCiclo(x, y, frecuencia, j, ciclo, false);
}

int dCicloOrdenes(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                  int armonicos, std::vector<double>& amplitud) {
    amplitud.clear();
    bool hueco = false;
    const long i0 = dVentanaCiclo(x, y, frecuencia, j, hueco);
    if (i0 < 0 || armonicos < 1) return -1;
    const int pedido = static_cast<int>(std::min<long>(armonicos, (j - i0) / 2));
    std::vector<double> G, r(static_cast<size_t>(2 * pedido + 1)), coef(r.size());
    const int H = dFactorizar(x, y.data(), i0, j, frecuencia, pedido, G, r);
    if (H < 1) return -1;
    vSustituir(G, 2 * H + 1, r, coef);
    amplitud.assign(static_cast<size_t>(H + 1), 0.0);
    amplitud[0] = coef[0];
    for (int h = 1; h <= H; ++h) amplitud[h] = std::hypot(coef[2 * h - 1], coef[2 * h]);
    return H;
}
