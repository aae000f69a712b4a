// One cycle of the power system at a sample of a trace: the one-cycle
// effective value of the cursor readouts and the Fourier coefficients of the
// phasors and harmonics, from the same window.
//
// The window is one period of the line frequency in time, ending at the
// sample: the samples whose times lie in (t - 1/f, t]. Its sample count need
// not be whole (960/s at 50 Hz is 19.2 samples a cycle) and a record timed by
// its stamps needs no rate at all, so the coefficients are fitted by least
// squares at the exact line frequency (a constant and harmonics 1 .. H).
// Over a whole number of evenly spaced samples this is exactly the one-cycle
// DFT.
//
// At a constant rate the fit is a fixed linear map of the window's samples,
// worked out once per window shape (sample count, step, frequency) and kept,
// so that a cycle costs a few dot products.
//
// Angles are the phase of each harmonic at time 0 of the trace (the record's
// start): a·cos(2πf·t + φ) has angle φ, at every cursor. Every angle the
// program shows is taken from here.
#pragma once

#include <span>
#include <vector>

inline constexpr int kCicloArmonicoMax = 15;

struct Ciclo {
    bool valido = false; // a whole cycle of samples before the sample, no gap in it
    bool hueco = false;  // the cycle holds a sample that is missing (not a number)
    double rms = 0.0;    // effective value of the samples over the cycle
    int armonicos = 0;   // highest harmonic fitted (at most kCicloArmonicoMax)
    // Harmonic h (1 .. armonicos) as a·cos(2πhf·t + fase): a the peak amplitude,
    // fase in degrees, t in seconds from time 0.
    double amplitud[kCicloArmonicoMax + 1] = {};
    double fase[kCicloArmonicoMax + 1] = {};
};

// The cycle of line frequency `frecuencia` (Hz) ending at sample j of a trace
// (times x in µs, never decreasing; values y). 0 when it is valid, -1 when
// there is no whole cycle of samples before j, j is not a sample, the
// frequency is not positive, the cycle holds a gap (ciclo.hueco set), or its
// samples cannot carry a fundamental (fewer than three distinct times).
int dCicloMuestra(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                  Ciclo& ciclo);

// The same cycle fitted at the window's own times, whatever their spacing:
// what the fixed weights of an even rate must give.
int dCicloAjusteCompleto(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                         Ciclo& ciclo);

// The same cycle's harmonics 1 .. armonicos, or as many of them as its
// samples resolve (below half the samples per cycle), fitted at the window's
// own times: amplitud[h] the peak amplitude of harmonic h, amplitud[0] the
// constant. Gives the highest harmonic fitted, -1 when the cycle gives none
// (as dCicloMuestra). One fit worked out in full, for a single reading.
int dCicloOrdenes(std::span<const double> x, std::span<const double> y, double frecuencia, long j,
                  int armonicos, std::vector<double>& amplitud);
