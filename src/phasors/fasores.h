// Phasor of the fundamental of a trace at a cursor, by a one-cycle DFT over
// the samples just before it.
//
// Plain arithmetic over the trace's arrays: the window reads the arrays back
// from its graphs, osctool from the record.
#pragma once

#include "records/record.h"

#include <span>

// π as the phasor arithmetic takes it.
inline constexpr double kPi = 3.141592653589793;

// One phasor. A cursor that has no full cycle of samples before it, or a
// trace whose samples per cycle cannot be known there, gives no value:
// magnitude 0, angle 0 and computed false, so that a reader can say why.
struct Fasor {
    double magnitude = 0.0;  // RMS, in the units of the trace's values
    int angle = 0;           // whole degrees, 0 to 359
    double exactAngle = 0.0; // the same angle before rounding, in degrees
    bool computed = false;
};

// Sliding transform of harmonic h over windows of N samples: for every
// window end j from N to n - 1, outCos[j] and outSin[j] get the pair of the
// samples j - N .. j - 1 (peak amplitude, rotated by j). Entries below N are
// not written; outCos and outSin hold at least n doubles.
void vTransFourier(const double* x, int n, int N, int h, double* outCos, double* outSin);

// The pair of the one window that ends at j (samples j - N .. j - 1), as
// vTransFourier writes it at j. A cursor needs only this one.
void vTransFourierVentana(const double* x, int j, int N, int h, double& re, double& im);

// Magnitude (RMS) and whole-degree angle of a transform pair taken at the
// window of cursor sample k, the angle corrected by k samples of 360/N.
void vObtenerFasor(double re, double im, int k, int N, double& magnitude, int& angle);

// The angle of vObtenerFasor before it is rounded.
double fAnguloFasor(double re, double im, int k, int N);

// Degrees rounded half away from zero into 0 .. 359. Not a number gives 0.
int dAnguloEntero(double degrees);

// angle - reference, into 0 .. 359.
int dAnguloRelativo(int angle, int reference);

// Index of the sample whose time is nearest to t; of equally near samples
// the first. -1 when there is none. Times never decrease, as the readers
// deliver them.
long dMuestraCercana(std::span<const double> x, double t);

// The window of a trace (times x, values y) at the cursor t: the nearest
// sample k and the samples per cycle N there, from the record's rate table.
// The window is the N samples k - N - 1 .. k - 2, ending two samples before
// the cursor sample. -1 when that window does not lie within the trace.
int dVentanaCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                   int& k, int& N);

// The phasor of a trace at the cursor t, over the window of dVentanaCursor.
void vFasorCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                  Fasor& fasor);

// The phasors of a trace at the first (t1) and the second (t2) cursor.
void vCalcularFasoresCanal(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                           double t1, Fasor& fasor1, double t2, Fasor& fasor2);
