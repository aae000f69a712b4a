// Reading a graph's traces through their sources (UiSerie), a few samples or
// one range at a time, never as whole arrays: the sample a cursor reads, the
// samples a cycle at a cursor is worked out from, the values between two
// times, the changes of a digital trace.
//
// A piece read for a cursor holds every sample the whole-trace computations
// of phasors/ would look at for it, so they give exactly what they give over
// the whole trace.
#pragma once

#include "phasors/medidas.h"
#include "records/record.h"
#include "ui/ui.h"

#include <cstdint>
#include <vector>

// The source of trace `plot` of `graph`; null when there is none.
UiSerieRef pSerieTraza(int graph, int plot);

// The first sample whose time is above t (size() when none).
int64_t dPosteriorA(const UiSerie& serie, double t);

// Samples [inicio, inicio + x.size()) of a source as arrays.
struct TramoSerie {
    int64_t inicio = 0;
    std::vector<double> x, y;
    // Sample i of the source in the piece (-1 stays -1).
    long local(int64_t i) const { return i < 0 ? -1 : static_cast<long>(i - inicio); }
};
TramoSerie tTramo(const UiSerie& serie, int64_t i0, int64_t i1);

// The samples any cycle of `frecuencia` (Hz) read at a cursor at time t uses:
// the samples nearest t, the cycle before them, one more sample before it
// (it tells whether the cycle is whole) and the first sample after t.
TramoSerie tTramoCursor(const UiSerie& serie, double frecuencia, double t);
// The same for every cursor time from `desde` to `hasta`.
TramoSerie tTramoEntre(const UiSerie& serie, double frecuencia, double desde, double hasta);

// The sample a cursor at t reads (dMuestraCursor); -1 when none.
int64_t dMuestraCursorSerie(const UiSerie& serie, double t);

// vMedirTraza over a source: the samples at the cursors and their cycles,
// and the extremes between them from the source's minMax.
void vMedirSerie(const UiSerie& serie, const GeneralHead& head, double t1, double t2, Medida& medida);

// vCambiosDigitales over a source, read block by block.
void vCambiosSerie(const UiSerie& serie, double base, int canal, std::vector<CambioDigital>& cambios);
