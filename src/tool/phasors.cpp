// osctool phasors RECORD T1_US [T2_US]: the phasor of every analogue channel
// at two cursor times, as the phasor window computes it, and the effective
// value of the same cycle.
#include "commands.h"

#include "phasors/fasores.h"
#include "records/codepage.h"
#include "records/record.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Magnitude and angle, or "-" for both where the cursor has no phasor.
void vImprimirFasor(const Fasor& f) {
    if (f.computed)
        std::printf("\t%.12g\t%d", f.magnitude, f.angle);
    else
        std::printf("\t-\t-");
}

void vImprimirRms(const Fasor& f) {
    if (f.computed)
        std::printf("\t%.12g", f.rms);
    else
        std::printf("\t-");
}

} // namespace

int osctoolPhasors(int argc, char** argv) {
    double t1 = 0.0, t2 = 0.0;
    if (argc < 2 || argc > 3 || !bTiempoArgumento(argv[1], t1) ||
        !bTiempoArgumento(argv[argc == 3 ? 2 : 1], t2))
        return osctoolUsage("phasors");
    const std::string path = argv[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;

    std::printf("number\tname\tunit\tmagnitude1\tangle1\tmagnitude2\tangle2\trms1\trms2\n");
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        std::shared_ptr<const std::vector<double>> values, times;
        if (dReadAnalogicHead(c, h, a) != 0 || dShareChannel(h, 0, c, values, times) != 0 || !values ||
            !times)
            return osctoolFail(path, "cannot read analogue channel " + std::to_string(c));
        Fasor f1, f2;
        vCalcularFasoresCanal(*times, *values, h, t1, f1, t2, f2);
        std::printf("%d\t%s\t%s", c, sCampoTsv(sTextoUtf8(a.name, h.textEncoding)).c_str(),
                    sCampoTsv(sTextoUtf8(a.units, h.textEncoding)).c_str());
        vImprimirFasor(f1);
        vImprimirFasor(f2);
        for (const Fasor* f : {&f1, &f2}) vImprimirRms(*f);
        std::printf("\n");
    }
    return 0;
}
