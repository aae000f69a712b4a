// What is read next to the phasors: the symmetrical components of three
// phases and the harmonic content of one trace.
#pragma once

#include "phasors/fasores.h"

#include <complex>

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

// Harmonics 1 .. kArmonicoMax of a trace at a cursor, over the cursor's
// cycle, as percentages of the fundamental. A harmonic the cycle's samples
// cannot tell from a lower one (at or above half the samples per cycle) is
// not given (valido false) and not counted in the distortion.
struct Armonicos {
    bool computed = false;                    // false: no window at the cursor, or no fundamental
    double fundamental = 0.0;                 // RMS of harmonic 1
    double porcentaje[kArmonicoMax + 1] = {}; // [h], % of the fundamental
    bool valido[kArmonicoMax + 1] = {};
    double thd = 0.0; // total harmonic distortion, % of the fundamental
};
void vArmonicosCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                      Armonicos& armonicos);
