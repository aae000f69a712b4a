#include "phasors/frecuencia.h"

#include <algorithm>
#include <cmath>
#include <limits>

int dObtenerFrecuenciaFasor(const GeneralHead& head, int k) {
    // rateCount and rates come from a file; trust neither beyond the other.
    const int count = std::min<int>(head.rateCount, static_cast<int>(head.rates.size()));
    for (int i = 0; i < count; ++i) {
        const GrupoFrecuencia& g = head.rates[i];
        if (g.startSample <= k && k <= g.endSample) {
            if (!(g.rate > 0.0) || !(head.lineFrequency > 0.0)) return 0;
            const double n = g.rate / head.lineFrequency;
            if (!std::isfinite(n) || n >= static_cast<double>(std::numeric_limits<int>::max())) return 0;
            return static_cast<int>(n); // toward zero: 960/50 gives 19
        }
    }
    return 0;
}
