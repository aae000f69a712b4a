/*
 * Reads the fundamental of a trace at a cursor: the nearest sample is found, the cycle ending
 * there is fitted, and its first harmonic becomes an RMS magnitude and an angle. vFasorCursor
 * chains dCicloCursor and vFasorCiclo; a failure travels between them in ciclo.valido and comes
 * out as computed false.
 */
#include "phasors/fasores.h"

#include <algorithm>
#include <cmath>

int dAnguloEntero(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    // The half is added before the wrap, so 359.6 becomes 360.1 and then 0, and -0.6 becomes -1
    // and then 359. Wrapping before the cast keeps large angles within int.
    const double r = degrees >= 0 ? std::fmod(degrees + 0.5, 360.0) : std::fmod(degrees - 0.5, 360.0);
    const int a = static_cast<int>(r);
    return a < 0 ? a + 360 : a;
}

int dAnguloRelativo(int angle, int reference) {
    // The remainder keeps the sign of the difference: 10 from 350 is -340, hence 20.
    const int d = (angle - reference) % 360;
    return d < 0 ? d + 360 : d;
}

long dMuestraCercana(std::span<const double> x, double t) {
    if (x.empty()) return -1;
    const auto despues = std::lower_bound(x.begin(), x.end(), t); // first time >= t
    if (despues == x.begin()) return 0;
    const auto antes = despues - 1;
    if (despues != x.end() && *despues - t < t - *antes) return despues - x.begin();
    // Half-way goes to the earlier sample; equal times to the first of them.
    return std::lower_bound(x.begin(), antes, *antes) - x.begin();
}

int dCicloCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                 Ciclo& ciclo) {
    ciclo = Ciclo{};
    const auto n = std::min(x.size(), y.size());
    const long k = dMuestraCercana(x.first(n), t);
    if (k < 0) return -1;
    return dCicloMuestra(x.first(n), y.first(n), head.lineFrequency, k, ciclo);
}

void vFasorCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                  Fasor& fasor) {
    Ciclo ciclo;
    // The result code can be ignored because the cycle is reset first and stays not valid on
    // failure.
    dCicloCursor(x, y, head, t, ciclo);
    vFasorCiclo(ciclo, fasor);
}

void vFasorCiclo(const Ciclo& ciclo, Fasor& fasor) {
    fasor = Fasor{};
    if (!ciclo.valido) return;
    // Peak to effective value: an amplitude of 141.42 gives 100.
    fasor.magnitude = ciclo.amplitud[1] / std::sqrt(2.0);
    // An all-zero cycle has magnitude 0 and angle 0.
    fasor.exactAngle = fasor.magnitude > 0.0 ? ciclo.fase[1] : 0.0;
    fasor.angle = dAnguloEntero(fasor.exactAngle);
    fasor.rms = ciclo.rms;
    fasor.computed = true;
}

void vCalcularFasoresCanal(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                           double t1, Fasor& fasor1, double t2, Fasor& fasor2) {
    vFasorCursor(x, y, head, t1, fasor1);
    vFasorCursor(x, y, head, t2, fasor2);
}
