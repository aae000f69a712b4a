/*
 * Works out the numbers behind a drawn plane: grid steps, grid lines, and the mapping from ohms to
 * pixels. tPlano fits scale and centre to the points, and vPixelPlano then applies that result to
 * one impedance at a time. Nothing is kept between calls.
 */
#include "phasors/plano.h"

#include <algorithm>
#include <cmath>

double fPasoRejilla(double minimo) {
    if (!(minimo > 0.0) || !std::isfinite(minimo)) return 1.0;
    const double potencia = std::pow(10.0, std::floor(std::log10(minimo)));
    // For a minimum of 30 the power is 10, and 5 * 10 = 50 is the first candidate to reach it.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        // A hair of slack: 0.3 / 0.1 is 2.9999999999999996.
        if (m * potencia >= minimo * (1.0 - 1e-12)) return m * potencia;
    return 10.0 * potencia;
}

std::vector<double> vLineasRejilla(double desde, double hasta, double paso) {
    std::vector<double> lineas;
    // Written as negated comparisons so that NaN also gives no lines; the last test limits a tiny
    // step over a wide range.
    if (!(paso > 0.0) || !(hasta >= desde) || (hasta - desde) / paso > 1e4) return lineas;
    // Each line is k * paso, not a running sum, so rounding errors do not pile up.
    for (double k = std::ceil(desde / paso); k * paso <= hasta; k += 1.0) lineas.push_back(k * paso);
    return lineas;
}

Plano tPlano(std::span<const std::complex<double>> puntos, int ancho, int alto, int margen) {
    // Starting every limit at 0 keeps the origin inside the plane.
    double r0 = 0.0, r1 = 0.0, x0 = 0.0, x1 = 0.0;
    for (const std::complex<double>& z : puntos) {
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) continue;
        r0 = std::min(r0, z.real());
        r1 = std::max(r1, z.real());
        x0 = std::min(x0, z.imag());
        x1 = std::max(x1, z.imag());
    }
    Plano p;
    p.ancho = std::max(1, ancho);
    p.alto = std::max(1, alto);
    const double utilAncho = std::max(1, ancho - 2 * margen), utilAlto = std::max(1, alto - 2 * margen);
    const double spanR = r1 - r0, spanX = x1 - x0;
    // An axis without span sets no limit, so the other one decides the scale.
    const double inf = HUGE_VAL;
    // A plane of the origin alone spans an ohm.
    p.escala = spanR > 0.0 || spanX > 0.0
                   ? std::min(spanR > 0.0 ? utilAncho / spanR : inf, spanX > 0.0 ? utilAlto / spanX : inf)
                   : std::min(utilAncho, utilAlto);
    p.rCentro = (r0 + r1) / 2.0;
    p.xCentro = (x0 + x1) / 2.0;
    return p;
}

void vPixelPlano(const Plano& plano, std::complex<double> z, int& px, int& py) {
    const double x = plano.ancho / 2.0 + (z.real() - plano.rCentro) * plano.escala;
    const double y = plano.alto / 2.0 - (z.imag() - plano.xCentro) * plano.escala;
    // Far points stay drawable: a line to them leaves the canvas.
    px = static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6)));
    py = static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6)));
}
