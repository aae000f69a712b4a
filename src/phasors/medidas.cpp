/*
 * Measures a trace at and between two cursors, and lists the state changes of digital channels.
 * vMedirTraza turns cursor times into sample indices, reads values and one-cycle effective values
 * there, and searches the stretch between for its extremes. An envelope built beforehand by
 * vConstruirEnvolvente from the same values shortens that search, as it holds the extremes of
 * whole blocks. NaN stands for a missing value throughout.
 */
#include "phasors/medidas.h"

#include "phasors/ciclo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNada = std::numeric_limits<double>::quiet_NaN();

double fValorEn(std::span<const double> y, long j) {
    return j >= 0 && j < static_cast<long>(y.size()) ? y[j] : kNada;
}

// Widens [lo, hi] by the values y[a..b), gaps left out; NaN bounds are empty.
void vAmpliar(std::span<const double> y, long a, long b, double& lo, double& hi) {
    for (long i = a; i < b; ++i) {
        const double v = y[i];
        if (std::isnan(v)) continue;
        if (!(v >= lo)) lo = v; // the first value replaces NaN
        if (!(v <= hi)) hi = v;
    }
}

// The least and greatest value of y[a..b), whole blocks from the envelope.
void vExtremos(std::span<const double> y, long a, long b, const Envolvente* e, double& lo, double& hi) {
    lo = hi = kNada;
    const long bloques = e ? static_cast<long>(std::min(e->minimo.size(), e->maximo.size())) : 0;
    // The start is rounded up and the end down to whole blocks. If blocks held 100 samples, a =
    // 150 and b = 420 would take blocks 2 and 3 from the envelope and scan 150 to 199 and 400 to
    // 419.
    const long primero = (a + kMuestrasBloque - 1) / kMuestrasBloque, ultimo = b / kMuestrasBloque;
    // Without an envelope bloques is 0, so this branch is taken and e is never dereferenced below.
    // An envelope too short for the stretch is not used at all.
    if (primero >= ultimo || ultimo > bloques) {
        vAmpliar(y, a, b, lo, hi);
        return;
    }
    vAmpliar(y, a, primero * kMuestrasBloque, lo, hi);
    for (long k = primero; k < ultimo; ++k) {
        if (std::isnan(e->minimo[k])) continue; // a block of gaps only
        if (!(e->minimo[k] >= lo)) lo = e->minimo[k];
        if (!(e->maximo[k] <= hi)) hi = e->maximo[k];
    }
    vAmpliar(y, ultimo * kMuestrasBloque, b, lo, hi);
}

} // namespace

void vConstruirEnvolvente(std::span<const double> y, Envolvente& envolvente) {
    // Samples after the last whole block get no entry; vExtremos scans them directly.
    const long n = static_cast<long>(y.size()), bloques = n / kMuestrasBloque;
    envolvente.minimo.assign(bloques, kNada);
    envolvente.maximo.assign(bloques, kNada);
    for (long k = 0; k < bloques; ++k)
        vAmpliar(y, k * kMuestrasBloque, (k + 1) * kMuestrasBloque, envolvente.minimo[k],
                 envolvente.maximo[k]);
}

long dMuestraCursor(std::span<const double> x, double t) {
    const long n = static_cast<long>(x.size());
    if (n == 0 || std::isnan(t)) return -1;
    // A cursor exactly on the last time still has a sample; beyond it there is none, while one
    // before the first time gets sample 0.
    if (t == x[n - 1]) return n - 1;
    const long k = std::upper_bound(x.begin(), x.end(), t) - x.begin(); // first time above t
    if (k == 0) return 0;
    if (k == n) return -1;
    // Half-way goes to the later sample: times 0 and 10 with t = 5 give index 1.
    return x[k] - t <= t - x[k - 1] ? k : k - 1;
}

double fValorEficazCiclo(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                         long j) {
    Ciclo ciclo;
    return dCicloMuestra(x, y, head.lineFrequency, j, ciclo) == 0 ? ciclo.rms : kNada;
}

void vMedirTraza(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t1,
                 double t2, Medida& medida, const Envolvente* envolvente) {
    // Cut to the shorter array, so that indices found in the times are also good for y.
    const std::span<const double> xs = x.first(std::min(x.size(), y.size()));
    const long j1 = dMuestraCursor(xs, t1), j2 = dMuestraCursor(xs, t2);
    medida.valor1 = fValorEn(y, j1);
    medida.valor2 = fValorEn(y, j2);
    medida.delta = medida.valor2 - medida.valor1;
    medida.rms1 = fValorEficazCiclo(xs, y, head, j1);
    medida.rms2 = fValorEficazCiclo(xs, y, head, j2);
    const double desde = std::min(t1, t2), hasta = std::max(t1, t2);
    const long a = std::lower_bound(xs.begin(), xs.end(), desde) - xs.begin();
    // One past the last time not after hasta, so samples on either cursor count. With no sample in
    // between a equals b and the extremes stay NaN.
    const long b = std::upper_bound(xs.begin(), xs.end(), hasta) - xs.begin();
    double lo = kNada, hi = kNada;
    vExtremos(y, a, b, envolvente, lo, hi);
    medida.minimo = lo;
    medida.maximo = hi;
    // The largest distance from zero: extremes of -5 and 3 give 5.
    medida.pico = std::isnan(lo) ? kNada : std::max(std::fabs(lo), std::fabs(hi));
}

void vCambiosDigitales(std::span<const double> x, std::span<const double> y, double base, int canal,
                       std::vector<CambioDigital>& cambios) {
    // -1 means no state seen yet, so the first sample sets the state without counting as a change.
    int anterior = -1;
    vCambiosDigitalesDesde(x, y, base, canal, 0, anterior, cambios);
}

void vCambiosDigitalesDesde(std::span<const double> x, std::span<const double> y, double base, int canal,
                            long inicio, int& anterior, std::vector<CambioDigital>& cambios) {
    const size_t n = std::min(x.size(), y.size());
    for (size_t k = 0; k < n; ++k) {
        // A gap keeps the earlier state; a change across it is reported at the first number after
        // it.
        if (std::isnan(y[k])) continue;
        // With a base of 2, a value of 2.5 is state 1 and 2.4 is state 0.
        const int estado = y[k] - base >= 0.5 ? 1 : 0;
        if (anterior >= 0 && estado != anterior)
            cambios.push_back({x[k], inicio + static_cast<long>(k), canal, anterior, estado});
        // Handed back through the reference, so a trace can be fed in pieces, in order, with
        // inicio as the index of each piece's first sample.
        anterior = estado;
    }
}

void vOrdenarCambios(std::vector<CambioDigital>& cambios) {
    // Stable, so changes of one channel at the same time stay in the order they were found.
    std::stable_sort(cambios.begin(), cambios.end(), [](const CambioDigital& p, const CambioDigital& q) {
        return p.tiempo != q.tiempo ? p.tiempo < q.tiempo : p.canal < q.canal;
    });
}
