/*
 * Computes the impedance of a measuring loop from the phasors of its traces, at one time or along
 * a stretch between two cursors, and turns a reactance into a distance along a line. tImpedanciaEn
 * checks that the needed traces are there, reads their phasors at the given time, adds up a
 * residual current if no channel carries it, and leaves the division to bImpedanciaLazo.
 * vTrayectoriaImpedancia repeats this at stepped sample times. Separately, tPreseleccionLazo
 * proposes channels for the loops from their units, phase fields and names.
 */
#include "phasors/impedancia.h"

#include "phasors/analisis.h"
#include "phasors/fasores.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view sRecortado(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

char cMayuscula(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// 'V' for volts, 'A' for amperes, with or without a prefix k, M or m; '\0'
// for any other unit.
char cMagnitudUnidad(std::string_view unidad) {
    unidad = sRecortado(unidad);
    if (unidad.empty() || unidad.size() > 2 || (unidad.back() != 'V' && unidad.back() != 'A')) return '\0';
    if (unidad.size() == 2 && unidad[0] != 'k' && unidad[0] != 'M' && unidad[0] != 'm') return '\0';
    return unidad.back();
}

// The phases a loop is measured between: p to ground, or p to q.
struct Fases {
    // A negative q marks a loop to ground; bLazoFaseTierra and the loops over {p, q} rely on it.
    int p = 0, q = -1;
};

Fases tFases(Lazo lazo) {
    switch (lazo) {
    case Lazo::kAG: return {0};
    case Lazo::kBG: return {1};
    case Lazo::kCG: return {2};
    case Lazo::kAB: return {0, 1};
    case Lazo::kBC: return {1, 2};
    case Lazo::kCA: return {2, 0};
    }
    return {};
}

// A phase-to-ground loop needs the residual current only when k0 weighs it.
bool bUsaResidual(Lazo lazo, Complejo k0) {
    return bLazoFaseTierra(lazo) && k0 != Complejo{};
}

// The phasor of one trace at t, in volts or amperes; false without a whole
// cycle there.
bool bFasorTraza(const TrazaLazo& traza, const GeneralHead& head, double t, Complejo& c) {
    Fasor f;
    vFasorCursor(traza.x, traza.y, head, t, f);
    // c is written even when the phasor was not computed, so the return value must be checked
    // before c is used.
    c = cComplejo(f) * traza.factor;
    return f.computed;
}

} // namespace

bool bLazoFaseTierra(Lazo lazo) {
    return tFases(lazo).q < 0;
}

bool bImpedanciaLazo(Lazo lazo, const FasoresLazo& f, Complejo k0, Complejo& z) {
    const Fases fases = tFases(lazo);
    Complejo v, i;
    if (fases.q < 0) {
        v = f.v[fases.p];
        // With k0 = 0 the residual drops out, which is why bUsaResidual lets it go unread. For V =
        // 60, I = 2, k0 = 0.5 and a residual of 2 the current is 3 and Z is 20.
        i = f.i[fases.p] + k0 * f.residual;
    } else {
        v = f.v[fases.p] - f.v[fases.q];
        i = f.i[fases.p] - f.i[fases.q];
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Set before the checks, so that a refused loop leaves NaN and not an old value.
    z = Complejo{nan, nan};
    // A current lost in the rounding of its voltage gives no impedance.
    if (!(std::abs(i) > 0.0) || !std::isfinite(std::abs(v))) return false;
    z = v / i;
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

Complejo cFactorK0(double magnitud, double anguloGrados) {
    return std::polar(magnitud, anguloGrados * kPi / 180.0);
}

double fFactorPrefijo(std::string_view unidad) {
    unidad = sRecortado(unidad);
    // The unit must pass as volts or amperes first, so "mm" gives 1. After that a two-letter unit
    // starts with k, M or m, which leaves m for the default.
    if (cMagnitudUnidad(unidad) == '\0' || unidad.size() != 2) return 1.0;
    switch (unidad[0]) {
    case 'k': return 1e3;
    case 'M': return 1e6;
    default: return 1e-3;
    }
}

bool bTrazasCompletas(Lazo lazo, const TrazasLazo& trazas, Complejo k0) {
    const Fases fases = tFases(lazo);
    for (int fase : {fases.p, fases.q})
        if (fase >= 0 && (!trazas.v[fase].bUsada() || !trazas.i[fase].bUsada())) return false;
    if (!bUsaResidual(lazo, k0) || trazas.residual.bUsada()) return true;
    // Without a residual channel the sum needs all three currents, not just that of the loop's own
    // phase.
    return std::all_of(std::begin(trazas.i), std::end(trazas.i),
                       [](const TrazaLazo& t) { return t.bUsada(); });
}

PuntoImpedancia tImpedanciaEn(Lazo lazo, const TrazasLazo& trazas, Complejo k0, const GeneralHead& head,
                              double t) {
    // valido starts false, so each early return below hands back the time with no impedance.
    PuntoImpedancia punto{t};
    if (!bTrazasCompletas(lazo, trazas, k0)) return punto;
    const Fases fases = tFases(lazo);
    FasoresLazo f;
    for (int fase : {fases.p, fases.q})
        if (fase >= 0 && (!bFasorTraza(trazas.v[fase], head, t, f.v[fase]) ||
                          !bFasorTraza(trazas.i[fase], head, t, f.i[fase])))
            return punto;
    if (bUsaResidual(lazo, k0)) {
        if (trazas.residual.bUsada()) {
            if (!bFasorTraza(trazas.residual, head, t, f.residual)) return punto;
        } else {
            for (int fase = 0; fase < 3; ++fase) {
                // The current of the loop's own phase was read above; the other two are read here
                // just for the sum.
                if (fase != fases.p && !bFasorTraza(trazas.i[fase], head, t, f.i[fase])) return punto;
                f.residual += f.i[fase];
            }
        }
    }
    punto.valido = bImpedanciaLazo(lazo, f, k0, punto.z);
    return punto;
}

std::vector<PuntoImpedancia> vTrayectoriaImpedancia(Lazo lazo, const TrazasLazo& trazas, Complejo k0,
                                                    const GeneralHead& head, double t1, double t2) {
    std::vector<PuntoImpedancia> puntos;
    if (!bTrazasCompletas(lazo, trazas, k0)) return puntos;
    const std::span<const double> x = trazas.v[tFases(lazo).p].x;
    // From the sample each cursor's point is read at, so that the ends meet
    // the cursors' marks.
    const long i0 = dMuestraCercana(x, std::min(t1, t2));
    // One past the last sample, so that i1 - i0 counts both ends.
    const long i1 = dMuestraCercana(x, std::max(t1, t2)) + 1;
    if (i0 < 0 || i0 >= i1) return puntos;
    const long n = i1 - i0;
    // Rounded up: up to 600 samples give a step of 1, and 1301 samples give (1301 + 599) / 600 =
    // 3.
    const long paso = (n + kPuntosTrayectoriaMax - 1) / kPuntosTrayectoriaMax;
    puntos.reserve(static_cast<size_t>(n / paso + 2));
    // The time is passed on, not the index, because each trace looks up its own nearest sample.
    for (long i = i0; i < i1; i += paso) puntos.push_back(tImpedanciaEn(lazo, trazas, k0, head, x[i]));
    // The step may miss the last sample: with 1301 samples and a step of 3 the loop stops at
    // offset 1299, and offset 1300 is added here.
    if ((n - 1) % paso != 0) puntos.push_back(tImpedanciaEn(lazo, trazas, k0, head, x[i1 - 1]));
    return puntos;
}

Localizacion tLocalizarFalla(Complejo z, const Linea& linea) {
    Localizacion l;
    if (!(linea.x1 > 0.0) || !(linea.largo > 0.0) || !std::isfinite(z.imag())) return l;
    l.valida = true;
    // Only the reactance counts: 4 ohm at 0.4 ohm/km is 10 km, or 20 % of a 50 km line. A negative
    // reactance gives a negative distance that is still marked valid.
    l.km = z.imag() / linea.x1;
    l.porcentaje = 100.0 * l.km / linea.largo;
    return l;
}

namespace {

// 0, 1, 2 for phases A, B, C, 3 for N; -1 when the channel names none.
int dFaseCanal(const CanalLazo& c) {
    const std::string_view fase = sRecortado(c.fase);
    if (fase.size() == 2 && cMayuscula(fase[0]) == 'L' && fase[1] >= '1' && fase[1] <= '3')
        return fase[1] - '1';
    char letra = fase.size() == 1 ? cMayuscula(fase[0]) : '\0';
    const std::string_view nombre = sRecortado(c.nombre);
    // The name is consulted only when the phase field is blank; a field with other text, such as
    // "AB", gives -1 whatever the name ends in.
    if (letra == '\0' && fase.empty() && !nombre.empty()) letra = cMayuscula(nombre.back());
    switch (letra) {
    case 'A': return 0;
    case 'B': return 1;
    case 'C': return 2;
    case 'N': return 3;
    default: return -1;
    }
}

} // namespace

EleccionLazo tPreseleccionLazo(const std::vector<CanalLazo>& canales) {
    EleccionLazo e;
    for (int k = 0; k < static_cast<int>(canales.size()); ++k) {
        const char magnitud = cMagnitudUnidad(canales[k].unidad);
        const int fase = dFaseCanal(canales[k]);
        if (fase < 0 || magnitud == '\0') continue;
        // A voltage of phase N has no place in the choice, hence the null pointer.
        int* hueco = fase == 3 ? (magnitud == 'A' ? &e.residual : nullptr)
                               : (magnitud == 'V' ? &e.v[fase] : &e.i[fase]);
        // The first matching channel keeps the place; later ones are passed over.
        if (hueco && *hueco < 0) *hueco = k;
    }
    return e;
}
