// Measurements of traces between two cursors, and the changes of state of
// digital channels: what the measurement table, the event list, the printed
// report and osctool all show, worked out in one place.
//
// Plain arithmetic over a trace's arrays (times in microseconds, values as
// shown); a value that cannot be given is NaN, and every reader shows NaN as
// an empty field.
#pragma once

#include "records/record.h"

#include <span>
#include <vector>

// The sample a cursor at time t reads: the nearest one, of two equally near
// the later (a sample exactly at t is that sample, the last one included).
// Before the first sample, the first; beyond the last, none (-1).
long dMuestraCursor(std::span<const double> x, double t);

// The effective value of the cycle of the line frequency that ends at sample
// j (phasors/ciclo.h). NaN when there is no whole cycle up to j, or a gap (a
// sample that is not a number) inside it.
double fValorEficazCiclo(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                         long j);

// One trace between the cursors t1 and t2.
struct Medida {
    double valor1 = 0.0, valor2 = 0.0; // at each cursor
    double delta = 0.0;                // valor2 - valor1
    double rms1 = 0.0, rms2 = 0.0;     // one-cycle effective value at each cursor
    double minimo = 0.0, maximo = 0.0; // over min(t1,t2) <= t <= max(t1,t2), gaps left out
    double pico = 0.0;                 // the larger magnitude of minimo and maximo
};

// The least and greatest value of each block of kMuestrasBloque samples of a
// trace, gaps left out (NaN for a block of gaps only). Built once per trace,
// it lets the least and greatest value between two cursors read whole blocks
// and scan only the parts of a block at either end.
constexpr long kMuestrasBloque = 256;
struct Envolvente {
    std::vector<double> minimo, maximo;
};
void vConstruirEnvolvente(std::span<const double> y, Envolvente& envolvente);

// Measures the trace between t1 and t2; with the trace's envelope the least
// and greatest value cost blocks, not samples (the same values either way).
void vMedirTraza(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t1,
                 double t2, Medida& medida, const Envolvente* envolvente = nullptr);

// One change of state of a digital channel between two consecutive samples:
// the sample (0-based) and time of the first sample in the new state.
struct CambioDigital {
    double tiempo = 0.0; // microseconds from the start of the record
    long muestra = 0;
    int canal = 0; // the channel's number, or whatever key the caller orders by
    int de = 0, a = 0;
};

// Appends the changes of one digital trace (times x, values y, the state being
// y - base rounded to 0 or 1) to `cambios`, in time order. Samples that are
// not a number are passed over: the change is seen at the next sample.
void vCambiosDigitales(std::span<const double> x, std::span<const double> y, double base, int canal,
                       std::vector<CambioDigital>& cambios);
// The same for a piece of a longer trace that starts at its sample `inicio`:
// `anterior` carries the state the pieces before it ended in (-1 before the
// first piece).
void vCambiosDigitalesDesde(std::span<const double> x, std::span<const double> y, double base, int canal,
                            long inicio, int& anterior, std::vector<CambioDigital>& cambios);

// Puts the changes of several channels in time order, ties by channel.
void vOrdenarCambios(std::vector<CambioDigital>& cambios);
