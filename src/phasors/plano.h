// Geometry of the impedance plane and of the harmonic bars, without a
// window: equal scale for R and X, grid steps of 1, 2 or 5 times a power of
// ten.
#pragma once

#include <complex>
#include <span>
#include <vector>

// The smallest of 1, 2 and 5 times a power of ten that is not below `minimo`
// (> 0); 1 for anything else.
double fPasoRejilla(double minimo);

// The multiples of `paso` within [desde, hasta].
std::vector<double> vLineasRejilla(double desde, double hasta, double paso);

// The R-X plane on a canvas of ancho × alto pixels, y downwards: one scale
// for both axes, the points and the origin inside a margin.
struct Plano {
    double escala = 1.0;  // pixels per ohm, both axes
    double rCentro = 0.0; // ohms at the canvas's centre
    double xCentro = 0.0;
    double ancho = 0.0, alto = 0.0; // pixels
    double rMin() const { return rCentro - ancho / 2.0 / escala; }
    double rMax() const { return rCentro + ancho / 2.0 / escala; }
    double xMin() const { return xCentro - alto / 2.0 / escala; }
    double xMax() const { return xCentro + alto / 2.0 / escala; }
};

// The plane that holds the origin and every finite point, a margin of
// `margen` pixels on each side.
Plano tPlano(std::span<const std::complex<double>> puntos, int ancho, int alto, int margen);

// Pixel of an impedance on the plane.
void vPixelPlano(const Plano& plano, std::complex<double> z, int& px, int& py);
