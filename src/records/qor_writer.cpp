#include "records/qor_writer.h"

#include "records/atomic_file.h"
#include "records/qor.h"
#include "records/save_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

void vPonerBE(std::string& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void vPonerDoble(std::string& out, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    vPonerBE(out, bits, 8);
}

// A fixed text field of n bytes, padded with zeros.
void vPonerTexto(std::string& out, const char* text, size_t n) {
    const size_t len = std::min(n, std::strlen(text));
    out.append(text, len);
    out.append(n - len, '\0');
}

bool bDigital(const CanalEscrito& c) {
    return c.canal.kind == 1;
}

// State of a digital channel at a position: 0 where its record has no sample.
int dEstado(const CanalEscrito& c, int64_t p) {
    return c.bTiene(p) && std::fabs(c.valor(p)) >= 1.0 ? 1 : 0;
}

std::string sCabecera(int analogs, int digitals, int64_t n, int period, double lineFrequency) {
    std::string h;
    vPonerBE(h, 3, 4);
    h += "OSC";
    h.append(8, '\0');
    vPonerBE(h, uint64_t(analogs), 2);
    vPonerBE(h, uint64_t(digitals), 2);
    vPonerBE(h, uint64_t(n), 2);
    vPonerBE(h, uint64_t(period), 2);
    vPonerBE(h, uint64_t(std::clamp(lineFrequency, 0.0, 65535.0)), 2);
    vPonerBE(h, 0, 4);
    return h;
}

// The event table: every channel's initial state, then each change, then the
// end entry.
std::string sEventos(const std::vector<CanalEscrito>& channels, int64_t n) {
    std::string t;
    auto entry = [&](int64_t p, const CanalEscrito& c, int state) {
        vPonerBE(t, uint64_t(p), 2);
        vPonerBE(t, uint64_t(c.canal.signalNumber), 1);
        vPonerBE(t, uint64_t(state + 1), 1);
    };
    for (const CanalEscrito& c : channels)
        if (bDigital(c)) entry(0, c, dEstado(c, 0));
    for (int64_t p = 1; p < n; ++p)
        for (const CanalEscrito& c : channels)
            if (bDigital(c) && dEstado(c, p) != dEstado(c, p - 1)) entry(p, c, dEstado(c, p));
    vPonerBE(t, 0, 4);
    return t;
}

// One analogue block: its descriptor and n big-endian counts. The written
// third scale makes the reader deliver the displayed values from counts that
// stay those of the record.
std::string sBloqueAnalogico(CanalEscrito& c, int64_t n, int seleccion) {
    AnalogicHead h = c.analog;
    if (c.canal.factor != 1.0 && c.canal.factor != 0.0) h.qorScale3 /= c.canal.factor;
    double scale = seleccion == 2 && h.primary != 0.0 && h.secondary != 0.0 ? h.primary / h.secondary : 1.0;
    const double k = h.qorScale1 / (h.qorScale2 * h.qorScale3);
    if (std::isfinite(k) && k != 0.0) scale /= k;
    std::string b;
    vPonerBE(b, 4, 4);
    vPonerTexto(b, h.name, 4);
    vPonerBE(b, 3, 4);
    vPonerTexto(b, h.units, 3);
    vPonerDoble(b, h.qorScale1);
    vPonerDoble(b, h.qorScale2);
    vPonerDoble(b, h.qorScale3);
    vPonerBE(b, uint64_t(n), 4);
    for (int64_t p = 0; p < n; ++p) {
        int count = kQorVacio;
        if (c.bTiene(p) && std::isfinite(c.valor(p))) {
            count = dRedondeo(std::clamp(c.valor(p) * scale, -32768.0, 32767.0));
            // A value never reads back as the empty sample: one count below.
            if (count == kQorVacio) --count;
        }
        vPonerBE(b, uint64_t(uint16_t(int16_t(count))), 2);
    }
    return b;
}

int dLimites(const std::vector<CanalEscrito>& channels, int64_t n, int period, int analogs, int digitals) {
    if (n > 65535 || period < 1 || period > 65535 || analogs > 65535 || digitals > 65535) return -1;
    for (const CanalEscrito& c : channels)
        if (bDigital(c) && (c.canal.signalNumber < 0 || c.canal.signalNumber > 255)) return -1;
    return 0;
}

// Companions of an earlier record at the target are moved aside with the
// save, so that the new record never sits beside the old one's texts.
void vApartarCompaneros(const std::string& path, EscrituraAtomica& out) {
    for (const char* ext : {".FH", ".DIG"}) {
        const std::string companion = sQorCompanionPath(path, ext);
        struct stat st;
        if (::lstat(companion.c_str(), &st) == 0) out.vApartar(companion, companion + ".old");
    }
}

} // namespace

int CompararCanalesDigitalQOR(const CanalEscrito& first, const CanalEscrito& second) {
    if (bDigital(first) != bDigital(second)) return bDigital(first) ? -1 : 1;
    if (!bDigital(first)) return 0;
    const int a = first.canal.signalNumber, b = second.canal.signalNumber;
    return a < b ? -1 : a > b ? 1 : 0;
}

void vAsignarIDDigital(std::vector<CanalEscrito>& channels) {
    auto sort = [&] {
        std::stable_sort(channels.begin(), channels.end(), [](const CanalEscrito& a, const CanalEscrito& b) {
            return CompararCanalesDigitalQOR(a, b) < 0;
        });
    };
    auto numberOf = [&](size_t i) { return channels[i].canal.signalNumber; };
    sort();
    for (size_t i = 0; i < channels.size() && bDigital(channels[i]); ++i)
        for (;;) {
            size_t j = i + 1;
            while (j < channels.size() && bDigital(channels[j]) && numberOf(j) != numberOf(i)) ++j;
            if (j == channels.size() || !bDigital(channels[j])) break;
            int next = numberOf(i) + 1;
            for (size_t k = j; k < channels.size();)
                if (bDigital(channels[k]) && numberOf(k) == next) {
                    ++next;
                    k = j;
                } else {
                    ++k;
                }
            channels[j].canal.signalNumber = next;
            sort();
        }
}

int dGrabarFicheroQor(const std::vector<GeneralHead>& records, const std::vector<GrupoFrecuencia>& groups,
                      std::vector<CanalEscrito>& channels, int seleccion, const std::string& path,
                      MensajeGrabado& error) {
    // One fixed rate: a record timed by its stamps has none.
    if (groups.size() != 1 || !(groups.front().rate > 0.0)) {
        error = {"ERROR_SAVE_QOR_FREQ", path};
        return -1;
    }
    vAsignarIDDigital(channels);
    const int64_t n = groups.front().endSample;
    // The nearest whole period in microseconds.
    const double exact = 1e6 / groups.front().rate;
    const int period = exact < 65536.0 ? dRedondeo(exact) : 0;
    int digitals = 0;
    for (const CanalEscrito& c : channels) digitals += bDigital(c) ? 1 : 0;
    const int analogs = int(channels.size()) - digitals;
    if (dLimites(channels, n, period, analogs, digitals) != 0) {
        error = {"ERROR_SAVE_QOR_LIMITS", path};
        return -1;
    }
    EscrituraAtomica out;
    if (out.dAbrir(path, error) != 0 ||
        out.dEscribir(sCabecera(analogs, digitals, n, period, records.front().lineFrequency), error) != 0)
        return -1;
    if (digitals > 0 && out.dEscribir(sEventos(channels, n), error) != 0) return -1;
    for (CanalEscrito& c : channels)
        if (!bDigital(c) && out.dEscribir(sBloqueAnalogico(c, n, seleccion), error) != 0) return -1;
    if (out.dCerrar(error) != 0) return -1;
    vApartarCompaneros(path, out);
    return out.dConfirmar(error);
}
