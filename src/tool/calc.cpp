// The calculated channels of csv and convert: each definition worked out
// over the record's analogue channels and the ones calculated before it.
#include "commands.h"

#include "phasors/calculo.h"
#include "records/codepage.h"
#include "records/record.h"

// Fills `out` in the order of `defs`. The first definition that fails ends the work, and the
// results before it stay in `out`, so a caller must check the return value.
int osctoolCalcular(const GeneralHead& h, const std::vector<std::string>& defs,
                    std::vector<CanalCalculado>& out) {
    out.clear();
    if (defs.empty()) return 0;
    std::shared_ptr<const std::vector<double>> times;
    // Holds a reference to each channel's samples until the function returns, while the formulas
    // work on them.
    std::vector<std::shared_ptr<const std::vector<double>>> own;
    std::vector<CanalFormula> canales;
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        std::shared_ptr<const std::vector<double>> v;
        if (dReadAnalogicHead(c, h, a) != 0 || dShareChannel(h, 0, c, v, times) != 0)
            return osctoolReadFailure();
        canales.push_back({sTextoUtf8(a.name, h.textEncoding), *v});
        own.push_back(std::move(v));
    }
    // Without analogue channels the times come from the first digital channel; with neither kind
    // they stay an empty span.
    if (!times) {
        std::shared_ptr<const std::vector<uint64_t>> bits;
        if (h.digitalCount > 0 && dShareDigitalBits(h, 1, bits, times) != 0) return osctoolReadFailure();
    }
    const std::span<const double> tiempos =
        times ? std::span<const double>(*times) : std::span<const double>();
    for (const auto& def : defs) {
        auto valores = std::make_shared<std::vector<double>>();
        std::string nombre;
        ErrorFormula error;
        if (dCalcularDefinicion(def, tiempos, canales, h.lineFrequency, nombre, *valores, error) != 0)
            return osctoolFail(def, sErrorFormula(error));
        // Added to the inputs so that later definitions can name it. Moving the pointer into `out`
        // leaves the vector itself where it is.
        canales.push_back({nombre, *valores});
        out.push_back({nombre, std::move(valores)});
    }
    return 0;
}
