#include "phasors/analisis.h"

#include <cmath>
#include <complex>

namespace {

std::complex<double> cComplejo(const Fasor& f) {
    return std::polar(f.magnitude, f.exactAngle * kPi / 180.0);
}

Fasor fasorDe(std::complex<double> c) {
    Fasor f;
    f.magnitude = std::abs(c);
    f.exactAngle = std::arg(c) * 180.0 / kPi;
    f.angle = dAnguloEntero(f.exactAngle);
    f.computed = true;
    return f;
}

// RMS magnitude of harmonic h over the window that ends at j.
double fMagnitudArmonico(const double* y, int j, int N, int h) {
    double re = 0.0, im = 0.0;
    vTransFourierVentana(y, j, N, h, re, im);
    return std::sqrt(re * re + im * im) / std::sqrt(2.0);
}

} // namespace

void vComponentesSecuencia(const Fasor& a, const Fasor& b, const Fasor& c, Secuencias& secuencias) {
    secuencias = Secuencias{};
    if (!a.computed || !b.computed || !c.computed) return;
    const std::complex<double> op = std::polar(1.0, 120.0 * kPi / 180.0);
    const std::complex<double> A = cComplejo(a), B = cComplejo(b), C = cComplejo(c);
    secuencias.cero = fasorDe((A + B + C) / 3.0);
    secuencias.positiva = fasorDe((A + op * B + op * op * C) / 3.0);
    secuencias.negativa = fasorDe((A + op * op * B + op * C) / 3.0);
}

void vArmonicosCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                      Armonicos& armonicos) {
    armonicos = Armonicos{};
    int k = 0, N = 0;
    if (dVentanaCursor(x, y, head, t, k, N) != 0) return;
    const double fundamental = fMagnitudArmonico(y.data(), k - 1, N, 1);
    if (!(fundamental > 0.0) || !std::isfinite(fundamental)) return;
    armonicos.computed = true;
    armonicos.fundamental = fundamental;
    armonicos.porcentaje[1] = 100.0;
    armonicos.valido[1] = true;
    double suma = 0.0;
    for (int h = 2; h <= kArmonicoMax && 2 * h < N; ++h) {
        const double p = 100.0 * fMagnitudArmonico(y.data(), k - 1, N, h) / fundamental;
        armonicos.porcentaje[h] = p;
        armonicos.valido[h] = true;
        suma += p * p;
    }
    armonicos.thd = std::sqrt(suma);
}
