// The apparent impedance a distance relay sees: the loops of a three-phase
// line, their trajectory between two cursors, and the distance to a fault by
// the single-ended reactance method.
//
// Plain arithmetic over the traces' arrays. Impedances are complex ohms
// (R + jX) in the values the traces carry, once each trace is brought to
// volts or amperes by its unit's prefix.
#pragma once

#include "records/record.h"

#include <complex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Complejo = std::complex<double>;

// The six measuring loops: phase to ground, then phase to phase.
enum class Lazo : int { kAG = 0, kBG, kCG, kAB, kBC, kCA };
inline constexpr int kLazos = 6;

bool bLazoFaseTierra(Lazo lazo);

// The phasors of one instant: voltages and currents of phases A, B and C and
// the residual current (the sum of the phases where no channel carries it).
struct FasoresLazo {
    Complejo v[3];
    Complejo i[3];
    Complejo residual;
};

// The loop's impedance: Z = Vp / (Ip + k0·IN) phase to ground, Z = (Vp − Vq)
// / (Ip − Iq) phase to phase. False (z NaN) when the loop's current is 0.
bool bImpedanciaLazo(Lazo lazo, const FasoresLazo& f, Complejo k0, Complejo& z);

// The residual compensation factor from magnitude and angle (degrees).
Complejo cFactorK0(double magnitud, double anguloGrados);

// Multiplier from a unit's prefix to its base unit: "kV" 1e3, "MV" 1e6, "mA"
// 1e-3; 1 for any other unit.
double fFactorPrefijo(std::string_view unidad);

// One trace of a loop: its arrays and what brings its values to volts or
// amperes. Empty when the loop does not use it.
struct TrazaLazo {
    std::span<const double> x, y;
    double factor = 1.0;
    bool bUsada() const { return !x.empty() && !y.empty(); }
};

// The traces of the loops: voltages and currents of A, B and C and, when
// given, a residual current channel (else IN = IA + IB + IC).
struct TrazasLazo {
    TrazaLazo v[3], i[3];
    TrazaLazo residual;
};

// Whether the traces a loop needs are all given: its voltages and currents,
// and for a phase-to-ground loop with k0 other than 0 the residual channel or
// all three currents.
bool bTrazasCompletas(Lazo lazo, const TrazasLazo& trazas, Complejo k0);

// One point of a trajectory: the time and the impedance over the cycle
// ending at the sample nearest to it; valido false where a trace has no
// whole cycle or the loop no current.
struct PuntoImpedancia {
    double t = 0.0;
    Complejo z{};
    bool valido = false;
};

// The loop's impedance at time t (µs) of a record of line frequency
// `head.lineFrequency`.
PuntoImpedancia tImpedanciaEn(Lazo lazo, const TrazasLazo& trazas, Complejo k0, const GeneralHead& head,
                              double t);

// The most points a trajectory takes; a longer stretch is stepped through.
inline constexpr int kPuntosTrayectoriaMax = 600;

// The trajectory between t1 and t2 (either order) at the sample times of the
// loop's first voltage, from the sample nearest to the one to the sample
// nearest to the other (where tImpedanciaEn reads them), every k-th sample
// so that at most kPuntosTrayectoriaMax points are computed; both ends are
// always included.
std::vector<PuntoImpedancia> vTrayectoriaImpedancia(Lazo lazo, const TrazasLazo& trazas, Complejo k0,
                                                    const GeneralHead& head, double t1, double t2);

// A line for the reactance method: its positive-sequence impedance per km
// and its length.
struct Linea {
    double r1 = 0.0, x1 = 0.0; // ohm/km
    double largo = 0.0;        // km
};

// Distance to the fault from the apparent reactance: d = X / X1, in km and
// in % of the line. valida false when the line has no positive reactance or
// length, or z is not a number.
struct Localizacion {
    bool valida = false;
    double km = 0.0;
    double porcentaje = 0.0;
};
Localizacion tLocalizarFalla(Complejo z, const Linea& linea);

// A channel as a window lists it, for the choice of a loop's traces.
struct CanalLazo {
    std::string fase, nombre, unidad;
};

// The channels a loop window starts with (indices into the list, -1 none):
// the first voltage (unit in V) and current (unit in A) of each phase, and a
// current of phase N as the residual. A channel's phase is its phase field
// (A, B, C, N, or L1, L2, L3), or else the last letter of its name ("VA",
// "Ic", "IN").
struct EleccionLazo {
    int v[3] = {-1, -1, -1};
    int i[3] = {-1, -1, -1};
    int residual = -1;
};
EleccionLazo tPreseleccionLazo(const std::vector<CanalLazo>& canales);
