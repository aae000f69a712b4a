// Phasor of the fundamental of a trace at a cursor, over the one cycle of the
// line frequency that ends at the cursor's sample (phasors/ciclo.h).
//
// Plain arithmetic over the trace's arrays: the window reads the arrays back
// from its graphs, osctool from the record.
#pragma once

#include "phasors/ciclo.h"
#include "records/record.h"

#include <span>

// π as the phasor arithmetic takes it.
inline constexpr double kPi = 3.141592653589793;

// One phasor. A cursor that has no full cycle of samples before it, or whose
// cycle holds a gap, gives no value: magnitude 0, angle 0 and computed
// false, so that a reader can say why.
struct Fasor {
    double magnitude = 0.0;  // RMS of the fundamental, in the units of the trace's values
    int angle = 0;           // whole degrees, 0 to 359, the phase at time 0
    double exactAngle = 0.0; // the same angle before rounding, in degrees
    double rms = 0.0;        // effective value of the whole cycle (every harmonic)
    bool computed = false;
};

// Degrees rounded half away from zero into 0 .. 359. Not a number gives 0.
int dAnguloEntero(double degrees);

// angle - reference, into 0 .. 359.
int dAnguloRelativo(int angle, int reference);

// Index of the sample whose time is nearest to t; of equally near samples
// the first. -1 when there is none. Times never decrease, as the readers
// deliver them.
long dMuestraCercana(std::span<const double> x, double t);

// The cycle of a trace (times x, values y) at the cursor t: the one that
// ends at the sample nearest to t, at the record's line frequency. 0, or -1
// when there is none (see dCicloMuestra).
int dCicloCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                 Ciclo& ciclo);

// The phasor of the fundamental of a cycle (not computed when the cycle is
// not valid).
void vFasorCiclo(const Ciclo& ciclo, Fasor& fasor);

// The phasor of a trace at the cursor t, over the cycle of dCicloCursor.
void vFasorCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                  Fasor& fasor);

// The phasors of a trace at the first (t1) and the second (t2) cursor.
void vCalcularFasoresCanal(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                           double t1, Fasor& fasor1, double t2, Fasor& fasor2);
