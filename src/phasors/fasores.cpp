#include "phasors/fasores.h"

#include "phasors/frecuencia.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// C[i] = cos(2πih/N) and S[i] = sin(2πih/N) for i = 0 .. size - 1.
void vTablas(int size, int N, int h, std::vector<double>& C, std::vector<double>& S) {
    C.resize(size);
    S.resize(size);
    for (int i = 0; i < size; ++i) {
        C[i] = std::cos(kPi * 2.0 * i * h / N);
        S[i] = std::sin(kPi * 2.0 * i * h / N);
    }
}

struct Tablas {
    std::vector<double> C, S;
};

// The tables of one window length and harmonic, worked out once: every
// channel and cursor of a refresh asks for the same few.
const Tablas& tTablas(int N, int h) {
    thread_local std::map<std::pair<int, int>, Tablas> hechas;
    if (hechas.size() > 64) hechas.clear();
    const auto [it, nueva] = hechas.try_emplace({N, h});
    if (nueva) vTablas(N + 1, N, h, it->second.C, it->second.S); // indices 1 .. N are read
    return it->second;
}

// The window ending at j: the newest sample x[j - 1] takes table index 1,
// the oldest x[j - N] index N.
void vSumaVentana(const double* x, int j, int N, const std::vector<double>& C, const std::vector<double>& S,
                  double& re, double& im) {
    double sc = 0.0, ss = 0.0;
    for (int m = j - N; m <= j - 1; ++m) {
        sc += x[m] * C[j - m];
        ss += x[m] * S[j - m];
    }
    re = 2.0 * sc / N;
    im = 2.0 * ss / N;
}

} // namespace

void vTransFourier(const double* x, int n, int N, int h, double* outCos, double* outSin) {
    if (N < 1 || n <= N) return;
    const Tablas& t = tTablas(N, h);
    for (int j = N; j < n; ++j) vSumaVentana(x, j, N, t.C, t.S, outCos[j], outSin[j]);
}

void vTransFourierVentana(const double* x, int j, int N, int h, double& re, double& im) {
    re = 0.0;
    im = 0.0;
    if (N < 1 || j < N) return;
    const Tablas& t = tTablas(N, h);
    vSumaVentana(x, j, N, t.C, t.S, re, im);
}

double fAnguloFasor(double re, double im, int k, int N) {
    // The one-argument arctangent, put in the right half-plane by the sign of re.
    double a = std::atan(im / re) * 180.0 / kPi - k * (360.0 / N);
    if (re < 0) a += 180.0;
    return a;
}

int dAnguloEntero(double degrees) {
    // No angle when both sums are zero (0/0) or the samples are not numbers.
    if (!std::isfinite(degrees)) return 0;
    const double r = degrees >= 0 ? std::fmod(degrees + 0.5, 360.0) : std::fmod(degrees - 0.5, 360.0);
    const int a = static_cast<int>(r);
    return a < 0 ? a + 360 : a;
}

int dAnguloRelativo(int angle, int reference) {
    const int d = (angle - reference) % 360;
    return d < 0 ? d + 360 : d;
}

void vObtenerFasor(double re, double im, int k, int N, double& magnitude, int& angle) {
    magnitude = std::sqrt(re * re + im * im) / std::sqrt(2.0);
    angle = dAnguloEntero(fAnguloFasor(re, im, k, N));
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

int dVentanaCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                   int& k, int& N) {
    k = 0;
    N = 0;
    const long cercana = dMuestraCercana(x.first(std::min(x.size(), y.size())), t);
    if (cercana < 1 || cercana > std::numeric_limits<int>::max()) return -1;
    k = static_cast<int>(cercana);
    N = dObtenerFrecuenciaFasor(head, k);
    // The window k - N - 1 .. k - 2 needs a whole cycle before the cursor.
    return N >= 1 && k > N ? 0 : -1;
}

void vFasorCursor(std::span<const double> x, std::span<const double> y, const GeneralHead& head, double t,
                  Fasor& fasor) {
    fasor = Fasor{};
    int k = 0, N = 0;
    if (dVentanaCursor(x, y, head, t, k, N) != 0) return;
    double re = 0.0, im = 0.0;
    vTransFourierVentana(y.data(), k - 1, N, 1, re, im);
    vObtenerFasor(re, im, k, N, fasor.magnitude, fasor.angle);
    // A window holding a sample that is not a number has no phasor; an
    // all-zero window has magnitude 0 and angle 0.
    if (!std::isfinite(fasor.magnitude)) {
        fasor = Fasor{};
        return;
    }
    const double a = fAnguloFasor(re, im, k, N);
    fasor.exactAngle = std::isfinite(a) ? a : 0.0;
    fasor.computed = true;
}

void vCalcularFasoresCanal(std::span<const double> x, std::span<const double> y, const GeneralHead& head,
                           double t1, Fasor& fasor1, double t2, Fasor& fasor2) {
    vFasorCursor(x, y, head, t1, fasor1);
    vFasorCursor(x, y, head, t2, fasor2);
}
