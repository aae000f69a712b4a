// Calculated channels: a new trace from a formula over the traces of a
// record, by their names.
//
// The point-wise part (+ - * / ^, abs, sqrt, sin, cos, the constants _pi and
// _e, ...) is the expression library's; on top of it come functions over the
// one cycle of the line frequency that ends at each sample (phasors/ciclo.h):
//   rms(x)             effective value of the cycle
//   mag(x), ang(x)     RMS magnitude and angle (degrees, the phase at time 0)
//                      of the fundamental
//   h(x, n)            RMS magnitude of harmonic n (n a constant, 1 .. 15)
//   seq0/seq1/seq2(a, b, c)   magnitudes of the symmetrical components
//   p(v, i), q(v, i), s(v, i) active, reactive and apparent power of the
//                      fundamentals (V·I*, RMS phasors)
//   r(v, i), x(v, i)   resistance and reactance of V/I
// Their arguments are formulas too. A sample without a whole cycle before it,
// or whose cycle holds a gap, has no value (NaN); so has a point where the
// arithmetic has none.
//
// A channel whose name is not a plain word (letters, digits, _ and .) is
// written in brackets: [V A-N].
#pragma once

#include <span>
#include <string>
#include <vector>

// A trace a formula may name. Its values share the times of the record.
struct CanalFormula {
    std::string nombre;
    std::span<const double> valores;
};

enum class FalloFormula {
    kNinguno,
    kSinNombre,        // "NAME=EXPR" without a name or without the =
    kSintaxis,         // the text cannot be read at the place
    kCanalDesconocido, // a name that is neither a channel nor a constant
    kArgumentos,       // a function with the wrong number of arguments
    kOrden,            // h(x, n) with n not a whole constant in 1 .. 15
};

// Why a formula was refused, and where: `posicion` counts characters
// (bytes) from the start of the text given, `texto` is what stands there.
struct ErrorFormula {
    FalloFormula fallo = FalloFormula::kNinguno;
    int posicion = 0;
    std::string texto;
};

// The values of `expresion` at every time of `tiempos` (µs), the record's
// line frequency being `frecuencia`. 0, or -1 with `error` set.
int dCalcularFormula(const std::string& expresion, std::span<const double> tiempos,
                     const std::vector<CanalFormula>& canales, double frecuencia,
                     std::vector<double>& valores, ErrorFormula& error);

// "NAME=EXPR" split at its first =, both sides trimmed. 0, or -1 (kSinNombre)
// when there is no = or nothing before it.
int dPartirDefinicion(const std::string& definicion, std::string& nombre, std::string& expresion,
                      ErrorFormula& error);

// A definition "NAME=EXPR" worked out: dPartirDefinicion, then
// dCalcularFormula, the error's place counted in the whole definition.
int dCalcularDefinicion(const std::string& definicion, std::span<const double> tiempos,
                        const std::vector<CanalFormula>& canales, double frecuencia, std::string& nombre,
                        std::vector<double>& valores, ErrorFormula& error);

// The reason in English, with the place counted from 1: what osctool says.
std::string sErrorFormula(const ErrorFormula& error);
