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

// The states of a digital channel at every position of [0, n), one bit
// each: 0 where its record has no sample; a value counts as on from 1 in
// magnitude.
int dEstados(const CanalEscrito& c, int64_t n, std::vector<uint64_t>& bits) {
    bits.assign(size_t((n + 63) / 64), 0);
    if (c.lector->bBits()) return c.dBits(0, n, bits.data());
    std::vector<double> v(static_cast<size_t>(n));
    if (c.dValores(0, n, v.data()) != 0) return -1;
    for (int64_t p = 0; p < n; ++p)
        bits[size_t(p >> 6)] |= uint64_t(std::fabs(v[size_t(p)]) >= 1.0) << (p & 63);
    return 0;
}

int dEstado(const std::vector<uint64_t>& bits, int64_t p) {
    return int((bits[size_t(p >> 6)] >> (p & 63)) & 1);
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
// end entry. -1 with "ERROR_READING_FILE" when a channel cannot be read.
int dEventos(const std::vector<CanalEscrito>& channels, int64_t n, std::string& t, MensajeGrabado& error) {
    std::vector<const CanalEscrito*> digitales;
    std::vector<std::vector<uint64_t>> estados;
    for (const CanalEscrito& c : channels) {
        if (!bDigital(c)) continue;
        digitales.push_back(&c);
        estados.emplace_back();
        if (dEstados(c, n, estados.back()) != 0) {
            error = {"ERROR_READING_FILE", c.canal.path};
            return -1;
        }
    }
    auto entry = [&](int64_t p, size_t j, int state) {
        vPonerBE(t, uint64_t(p), 2);
        vPonerBE(t, uint64_t(digitales[j]->canal.signalNumber), 1);
        vPonerBE(t, uint64_t(state + 1), 1);
    };
    for (size_t j = 0; j < digitales.size(); ++j) entry(0, j, n > 0 ? dEstado(estados[j], 0) : 0);
    for (int64_t p = 1; p < n; ++p)
        for (size_t j = 0; j < digitales.size(); ++j)
            if (dEstado(estados[j], p) != dEstado(estados[j], p - 1)) entry(p, j, dEstado(estados[j], p));
    vPonerBE(t, 0, 4);
    return 0;
}

// One analogue block: its descriptor and n big-endian counts, written a
// piece at a time. The written third scale makes the reader deliver the
// displayed values from counts that stay those of the record. -1 when the
// channel cannot be read (`leido` false) or a write fails.
int dBloqueAnalogico(const CanalEscrito& c, int64_t n, int seleccion, EscrituraAtomica& out, bool& leido,
                     MensajeGrabado& error) {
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
    if (out.dEscribir(b, error) != 0) return -1;
    constexpr int64_t kPieza = 4096;
    std::vector<double> v(size_t(std::min(n, kPieza)));
    for (int64_t p0 = 0; p0 < n; p0 += kPieza) {
        const int64_t p1 = std::min(n, p0 + kPieza);
        leido = c.dValores(p0, p1, v.data()) == 0;
        if (!leido) return -1;
        b.clear();
        for (int64_t i = 0; i < p1 - p0; ++i) {
            int count = kQorVacio;
            if (std::isfinite(v[size_t(i)])) {
                count = dRedondeo(std::clamp(v[size_t(i)] * scale, -32768.0, 32767.0));
                // A value never reads back as the empty sample: one count below.
                if (count == kQorVacio) --count;
            }
            vPonerBE(b, uint64_t(uint16_t(int16_t(count))), 2);
        }
        if (out.dEscribir(b, error) != 0) return -1;
    }
    return 0;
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
    std::string eventos;
    if (digitals > 0 && (dEventos(channels, n, eventos, error) != 0 || out.dEscribir(eventos, error) != 0))
        return -1;
    for (const CanalEscrito& c : channels) {
        bool leido = true;
        if (!bDigital(c) && dBloqueAnalogico(c, n, seleccion, out, leido, error) != 0) {
            if (!leido) error = {"ERROR_READING_FILE", c.canal.path};
            return -1;
        }
    }
    if (out.dCerrar(error) != 0) return -1;
    vApartarCompaneros(path, out);
    return out.dConfirmar(error);
}
