#include "records/record_source.h"

int FuenteRegistro::dSeleccionar(GeneralHead& head) const {
    return dSetFiles(path_) == 0 && dReadHead(head) == 0 ? 0 : -1;
}

int FuenteRegistro::dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) {
    channels.clear();
    GeneralHead head;
    if (dSeleccionar(head) != 0) {
        error = {"ERROR_READING_FILE", path_};
        return -1;
    }
    for (int kind = 0; kind < 2; ++kind) {
        const int count = kind == 0 ? head.analogCount : head.digitalCount;
        for (int number = 1; number <= count; ++number) {
            CanalGrabar c;
            c.path = path_;
            c.recordFormat = head.format;
            c.kind = kind;
            c.number = number;
            AnalogicHead a;
            DigitalHead d;
            const int read =
                kind == 0 ? dReadAnalogicHead(number, head, a) : dReadDigitalHead(number, head, d);
            if (read != 0) {
                error = {"ERROR_READING_FILE", path_};
                return -1;
            }
            c.label = kind == 0 ? a.name : d.name;
            // One graph per analogue channel; the digital ones share the next.
            c.graph = kind == 0 ? number : head.analogCount + 1;
            c.plot = kind == 0 ? 1 : number;
            channels.push_back(std::move(c));
        }
    }
    return 0;
}

int FuenteRegistro::dValoresCanal(const CanalGrabar& channel,
                                  std::shared_ptr<const std::vector<double>>& values) {
    GeneralHead head;
    if (dSeleccionar(head) != 0) return -1;
    return dShareChannel(head, channel.kind, channel.number, values, times_);
}
