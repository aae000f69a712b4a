// osctool events RECORD: every change of state of the digital channels, in
// time order (ties by channel number), as the viewer's event list shows it.
#include "commands.h"

#include "phasors/medidas.h"
#include "records/codepage.h"
#include "records/record.h"
#include "records/tabla_csv.h"
#include "records/timestamps.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Gathers the changes channel by channel, then sorts them all at once, because each pass adds only
// its own channel's changes. The text is written in one go at the end, so a channel that cannot be
// read leaves standard output empty.
int osctoolEvents(int argc, char** argv) {
    if (argc != 1) return osctoolUsage("events");
    const std::string path = argv[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;

    // Entry 0 is a filler: channels count from 1, so nombres[e.canal] needs no offset.
    std::vector<std::string> nombres(1);
    std::vector<CambioDigital> cambios;
    std::vector<double> estados;
    for (int c = 1; c <= h.digitalCount; ++c) {
        DigitalHead d;
        std::shared_ptr<const std::vector<uint64_t>> bits;
        std::shared_ptr<const std::vector<double>> times;
        if (dReadDigitalHead(c, h, d) != 0 || dShareDigitalBits(h, c, bits, times) != 0 || !bits || !times)
            return osctoolReadFailure();
        nombres.push_back(sCampoTsv(sTextoUtf8(d.name, h.textEncoding)));
        estados.resize(times->size());
        vExpandBits(bits->data(), static_cast<int64_t>(estados.size()), 0.0, estados.data());
        vCambiosDigitales(*times, estados, 0.0, c, cambios);
    }
    vOrdenarCambios(cambios);

    // Same unit as e.tiempo, microseconds: a change at 1500 with the trigger at 1000 is listed at
    // 0.5 ms.
    const double disparo = fTriggerOffset(h.startDate, h.triggerDate);
    std::string lista = "time_us\ttrigger_ms\tnumber\tname\tfrom\tto\n";
    char buf[160];
    for (const CambioDigital& e : cambios) {
        double ms = (e.tiempo - disparo) / 1000.0;
        if (ms == 0.0) ms = 0.0; // no "-0"
        vAppendTiempo(lista, e.tiempo);
        // Only the numbers go through the fixed buffer; the name is joined as a string, so its
        // length is not bound by it.
        std::snprintf(buf, sizeof buf, "\t%.6f\t%d\t", ms, e.canal);
        lista += buf + nombres[e.canal] + '\t' + std::to_string(e.de) + '\t' + std::to_string(e.a) + '\n';
    }
    std::fwrite(lista.data(), 1, lista.size(), stdout);
    return 0;
}
