/*
 * Turns phasors into symmetrical components, and one cycle of a trace into harmonic percentages.
 * The components are summed as complex numbers and turned back into phasors. Both harmonic
 * functions end in one helper that scales peak amplitudes by the fundamental; they differ in
 * whether the amplitudes come from the shared cycle or from a longer fit. Outputs are cleared
 * first, so a failure leaves the uncomputed state and not an earlier result.
 */
#include "phasors/analisis.h"

#include <algorithm>
#include <cmath>
#include <complex>

std::complex<double> cComplejo(const Fasor& f) {
    return std::polar(f.magnitude, f.exactAngle * kPi / 180.0);
}

namespace {

Fasor fasorDe(std::complex<double> c) {
    Fasor f;
    f.magnitude = std::abs(c);
    f.exactAngle = std::arg(c) * 180.0 / kPi;
    f.angle = dAnguloEntero(f.exactAngle);
    f.computed = true;
    return f;
}

} // namespace

void vComponentesSecuencia(const Fasor& a, const Fasor& b, const Fasor& c, Secuencias& secuencias) {
    secuencias = Secuencias{};
    if (!a.computed || !b.computed || !c.computed) return;
    // Turns a phasor by 120°. For a balanced set 1∠0°, 1∠-120°, 1∠120°, op * B and op * op * C
    // both land on 0°, so positiva is 1 while cero and negativa cancel to 0.
    const std::complex<double> op = std::polar(1.0, 120.0 * kPi / 180.0);
    const std::complex<double> A = cComplejo(a), B = cComplejo(b), C = cComplejo(c);
    secuencias.cero = fasorDe((A + B + C) / 3.0);
    secuencias.positiva = fasorDe((A + op * B + op * op * C) / 3.0);
    secuencias.negativa = fasorDe((A + op * op * B + op * C) / 3.0);
}

namespace {

// The percentages of the peak amplitudes [1 .. resueltos] and their
// distortion, in orders 1 .. max(resueltos, kArmonicoMax).
void vPorcentajes(std::span<const double> amplitud, int resueltos, Armonicos& armonicos) {
    armonicos = Armonicos{};
    const double fundamental = amplitud[1];
    // Written as a negation so that a NaN is refused along with zero.
    if (!(fundamental > 0.0)) return;
    armonicos.computed = true;
    armonicos.fundamental = fundamental / std::sqrt(2.0);
    armonicos.ordenes = std::max(kArmonicoMax, resueltos);
    armonicos.porcentaje.assign(armonicos.ordenes + 1, 0.0);
    armonicos.valido.assign(armonicos.ordenes + 1, false);
    double suma = 0.0;
    for (int h = 1; h <= resueltos; ++h) {
        const double p = 100.0 * amplitud[h] / fundamental;
        armonicos.porcentaje[h] = p;
        armonicos.valido[h] = true;
        // Peaks are divided by a peak, so no RMS factor is needed: amplitudes 100, 3 and 4 give 3
        // % and 4 %, and a thd of 5 %.
        if (h > 1) suma += p * p;
    }
    armonicos.thd = std::sqrt(suma);
}

} // namespace

void vArmonicosCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                      Armonicos& armonicos) {
    armonicos = Armonicos{};
    Ciclo ciclo;
    if (dCicloCursor(x, y, head, t, ciclo) != 0) return;
    vPorcentajes(ciclo.amplitud, std::min(kArmonicoMax, ciclo.armonicos), armonicos);
}

void vArmonicosResueltos(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                         double t, Armonicos& armonicos) {
    armonicos = Armonicos{};
    const auto n = std::min(x.size(), y.size());
    std::vector<double> amplitud;
    const int H = dCicloOrdenes(x.first(n), y.first(n), head.lineFrequency, dMuestraCercana(x.first(n), t),
                                kArmonicoResueltoMax, amplitud);
    if (H >= 1) vPorcentajes(amplitud, H, armonicos);
}
