/*
 * Copies short pieces of a trace source into arrays and runs the array routines of phasors/ on
 * them. A reading at a time searches the source for sample indices, copies the samples around
 * them, and adds the piece's start to turn a local index back into a source index. Nothing is kept
 * between calls.
 */
#include "graph/lectura_serie.h"

#include "graph/grafico.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Samples read at a time when a whole trace is walked.
constexpr int64_t kBloque = 65536;

constexpr double kNada = std::numeric_limits<double>::quiet_NaN();

} // namespace

UiSerieRef pSerieTraza(int graph, int plot) {
    return uiGetPlotSerie(graph, kGrfGraph, plot);
}

int64_t dPosteriorA(const UiSerie& serie, double t) {
    const int64_t n = serie.size();
    // Samples may share a time, so those equal to t are stepped over: for times 10, 20, 20, 30 and
    // t = 20 it goes from 1 to 3.
    int64_t i = serie.lowerBound(t);
    while (i < n && serie.x(i) <= t) ++i;
    return i;
}

TramoSerie tTramo(const UiSerie& serie, int64_t i0, int64_t i1) {
    TramoSerie t;
    // Callers pass k - 1 or k + 1 unchecked, so -1 becomes 0, and an end before the start gives an
    // empty piece.
    i0 = std::clamp<int64_t>(i0, 0, serie.size());
    i1 = std::clamp<int64_t>(i1, i0, serie.size());
    t.inicio = i0;
    t.x.resize(size_t(i1 - i0));
    t.y.resize(size_t(i1 - i0));
    serie.xs(i0, i1, t.x.data());
    serie.ys(i0, i1, t.y.data());
    return t;
}

TramoSerie tTramoEntre(const UiSerie& serie, double frecuencia, double desde, double hasta) {
    if (serie.size() == 0) return {};
    // The earliest sample a cursor at `desde` can read: the last one before
    // it, or the first of the samples at its time.
    const int64_t k = serie.lowerBound(desde);
    const int64_t primera = serie.lowerBound(serie.x(k > 0 ? k - 1 : 0));
    // In µs: 50 Hz gives 20000. An unusable frequency gives 0, so the piece reaches back no full
    // cycle.
    const double periodo = frecuencia > 0.0 && std::isfinite(frecuencia) ? 1e6 / frecuencia : 0.0;
    return tTramo(serie, serie.lowerBound(serie.x(primera) - periodo) - 1, dPosteriorA(serie, hasta) + 1);
}

TramoSerie tTramoCursor(const UiSerie& serie, double frecuencia, double t) {
    return tTramoEntre(serie, frecuencia, t, t);
}

int64_t dMuestraCursorSerie(const UiSerie& serie, double t) {
    const int64_t k = dPosteriorA(serie, t);
    const TramoSerie tramo = tTramo(serie, k - 1, k + 1);
    const long j = dMuestraCursor(tramo.x, t);
    return j < 0 ? -1 : tramo.inicio + j;
}

void vMedirSerie(const UiSerie& serie, const GeneralHead& head, double t1, double t2, Medida& medida) {
    const auto enCursor = [&](double t, double& valor, double& rms) {
        const TramoSerie tramo = tTramoCursor(serie, head.lineFrequency, t);
        const long j = dMuestraCursor(tramo.x, t);
        valor = j < 0 ? kNada : tramo.y[size_t(j)];
        rms = fValorEficazCiclo(tramo.x, tramo.y, head, j);
    };
    enCursor(t1, medida.valor1, medida.rms1);
    enCursor(t2, medida.valor2, medida.rms2);
    medida.delta = medida.valor2 - medida.valor1;
    const double desde = std::min(t1, t2), hasta = std::max(t1, t2);
    // NaN stands for no extremes, and remains if minMax writes nothing.
    double lo = kNada, hi = kNada;
    serie.minMax(serie.lowerBound(desde), dPosteriorA(serie, hasta), lo, hi);
    medida.minimo = lo;
    medida.maximo = hi;
    medida.pico = std::isnan(lo) ? kNada : std::max(std::fabs(lo), std::fabs(hi));
}

void vCambiosSerie(const UiSerie& serie, double base, int canal, std::vector<CambioDigital>& cambios) {
    // Lives outside the loop so that the blocks share it; a is passed because each piece's own
    // indices restart at 0.
    int anterior = -1;
    for (int64_t a = 0, n = serie.size(); a < n; a += kBloque) {
        const TramoSerie tramo = tTramo(serie, a, std::min(n, a + kBloque));
        vCambiosDigitalesDesde(tramo.x, tramo.y, base, canal, a, anterior, cambios);
    }
}
