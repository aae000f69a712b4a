// What is read next to the phasors: the symmetrical components of three
// phases and the harmonic content of one trace.
#pragma once

#include "phasors/fasores.h"

#include <complex>
#include <vector>

// A phasor as a complex number (its exact angle).
std::complex<double> cComplejo(const Fasor& f);

// Zero, positive and negative sequence of the phases A, B, C, with
// a = 1∠120°: I0 = (A + B + C)/3, I1 = (A + aB + a²C)/3,
// I2 = (A + a²B + aC)/3. Angles in the frame of the phases' own angles.
// Computed only when all three phases are.
struct Secuencias {
    Fasor cero;
    Fasor positiva;
    Fasor negativa;
};
void vComponentesSecuencia(const Fasor& a, const Fasor& b, const Fasor& c, Secuencias& secuencias);

constexpr int kArmonicoMax = kCicloArmonicoMax;
// The highest order read in full (128 samples a cycle resolve up to 63).
constexpr int kArmonicoResueltoMax = 63;

// Harmonics 1 .. ordenes of a trace at a cursor, over the cursor's cycle, as
// percentages of the fundamental. A harmonic the cycle's samples cannot tell
// from a lower one (at or above half the samples per cycle) is not given
// (valido false) and not counted in the distortion.
struct Armonicos {
    bool computed = false;      // false: no window at the cursor, or no fundamental
    double fundamental = 0.0;   // RMS of harmonic 1
    int ordenes = kArmonicoMax; // porcentaje and valido hold [0 .. ordenes]
    std::vector<double> porcentaje = std::vector<double>(kArmonicoMax + 1); // [h], % of the fundamental
    std::vector<bool> valido = std::vector<bool>(kArmonicoMax + 1);
    double thd = 0.0; // total harmonic distortion, % of the fundamental
};

// Orders 1 .. kArmonicoMax, from the shared cycle.
void vArmonicosCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                      Armonicos& armonicos);

// Every order the cycle resolves, up to kArmonicoResueltoMax, from a fit of
// its own; orders 1 .. kArmonicoMax at least are given (valido or not).
void vArmonicosResueltos(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                         double t, Armonicos& armonicos);
