// osctool measure RECORD T1_US T2_US: the measurement table of every analogue
// channel between two cursor times, as the viewer's table shows it in
// primary values.
#include "commands.h"

#include "phasors/medidas.h"
#include "records/codepage.h"
#include "records/record.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A value, or nothing where there is none.
std::string sCampo(double v) {
    if (std::isnan(v)) return "";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

} // namespace

int osctoolMeasure(int argc, char** argv) {
    double t1 = 0.0, t2 = 0.0;
    if (argc != 3 || !bTiempoArgumento(argv[1], t1) || !bTiempoArgumento(argv[2], t2))
        return osctoolUsage("measure");
    const std::string path = argv[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;

    std::string tabla = "number\tname\tunit\tvalue1\tvalue2\tdelta\trms1\trms2\tmin\tmax\n";
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        std::shared_ptr<const std::vector<double>> values, times;
        if (dReadAnalogicHead(c, h, a) != 0 || dShareChannel(h, 0, c, values, times) != 0 || !values ||
            !times)
            return osctoolReadFailure();
        Medida m;
        vMedirTraza(*times, *values, h, t1, t2, m);
        tabla += std::to_string(c) + '\t' + sCampoTsv(sTextoUtf8(a.name, h.textEncoding)) + '\t' +
                 sCampoTsv(sTextoUtf8(a.units, h.textEncoding));
        for (double v : {m.valor1, m.valor2, m.delta, m.rms1, m.rms2, m.minimo, m.maximo})
            tabla += '\t' + sCampo(v);
        tabla += '\n';
    }
    std::fwrite(tabla.data(), 1, tabla.size(), stdout);
    return 0;
}
