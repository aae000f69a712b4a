// Writes synthetic disturbance records: COMTRADE (ASCII, BINARY, BINARY32)
// and Qor (.OSC with .FH and .DIG), of any size, for benchmarks, fuzz seeds
// and the bundled example.
//
// The waveforms are those of a phase-to-ground fault on phase A: balanced
// currents and voltages before the trigger, a large phase-A current with a
// decaying offset and a collapsed phase-A voltage after it, the breaker
// clearing the fault a few cycles later; digital channels step as pickup,
// trip and breaker signals do.
//
//   gen_records comtrade --out BASE [--form ascii|binary|binary32] [--rev 1999|2013]
//               [--analog A] [--digital D] [--samples N | --min-mb M]
//               [--rate R] [--freq F] [--count C]
//       (with --count, C records BASE_0001, BASE_0002, ... each of a station
//       and device of its own, as a folder of a recorder's captures)
//   gen_records qor --out BASE [--analog A] [--digital D] [--samples N]
//               [--period US] [--freq F] [--min-mb M]
//       (with --min-mb, as many records BASE_001, BASE_002, ... as make M MB:
//       one Qor record holds at most 65535 samples)
//   gen_records example --out DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Params {
    std::string mode, out, form = "ascii", station = "SUBESTACION", device = "REGISTRADOR";
    int rev = 1999, analog = 8, digital = 8;
    long samples = 0, count = 0;
    double minMb = 0, rate = 2000, freq = 50;
    int period = 1000; // Qor, microseconds
};

[[noreturn]] void vFallo(const std::string& what) {
    std::fprintf(stderr, "gen_records: %s\n", what.c_str());
    std::exit(2);
}

// One analogue channel of the model.
struct Canal {
    std::string name, phase, units;
    bool current;
    int fase;     // 0 A, 1 B, 2 C, 3 N (sum of the three)
    double scale; // primary units per count
    double primary, secondary;
};

std::vector<Canal> vCanales(int A, bool ints32) {
    static const char* fases[4] = {"A", "B", "C", "N"};
    std::vector<Canal> out;
    for (int c = 0; c < A; ++c) {
        Canal k;
        k.fase = c % 4;
        k.current = (c / 4) % 2 == 0;
        const int grupo = c / 8;
        k.name =
            std::string(k.current ? "I" : "V") + fases[k.fase] + (grupo ? std::to_string(grupo + 1) : "");
        k.phase = fases[k.fase];
        k.units = k.current ? "A" : "kV";
        const double full = k.current ? 40000.0 : 250.0;
        k.scale = full / (ints32 ? 2.0e9 : 30000.0);
        k.primary = k.current ? 600.0 : 132000.0;
        k.secondary = k.current ? 5.0 : 110.0;
        out.push_back(k);
    }
    return out;
}

// Primary value of channel k at time t (seconds), trigger at tTrig.
double fValor(const Canal& k, double t, double tTrig, double freq) {
    const double w = 2 * kPi * freq;
    const double clear = tTrig + 0.06; // the breaker opens three cycles after the trip
    auto fase = [&](int p) {
        const double ang = w * t - p * 2 * kPi / 3;
        if (k.current) {
            double pre = 565.0 * std::sin(ang - kPi / 6);
            if (p != 0 || t < tTrig) return t >= clear ? 0.0 : pre;
            if (t >= clear) return 0.0;
            const double tau = 0.04, dt = t - tTrig;
            return 11300.0 * (std::sin(ang - 1.3) + std::sin(1.3 - (w * tTrig)) * std::exp(-dt / tau));
        }
        const double mag = (p == 0 && t >= tTrig && t < clear) ? 0.3 : 1.0;
        return 107.8 * mag * std::sin(ang);
    };
    if (k.fase < 3) return fase(k.fase);
    return fase(0) + fase(1) + fase(2);
}

// The samples at which digital channel j steps: pickup, trip, breaker, and
// so on.
struct Pasos {
    long on, off;
};
Pasos pPasos(int j, long trig, double rate) {
    return {trig + long((0.002 + 0.003 * j) * rate), trig + long((0.08 + 0.005 * j) * rate)};
}
int dDigital(int j, long k, const Pasos& pasos) {
    if (k < pasos.on) return 0;
    return (j % 2 == 1 && k >= pasos.off) ? 0 : 1;
}
int dDigital(int j, long k, long trig, double rate) {
    return dDigital(j, k, pPasos(j, trig, rate));
}

std::string sNombreDigital(int j, int D) {
    static const char* nombres[] = {"ARRANQUE_A",      "ARRANQUE_N",          "DISPARO_A",
                                    "DISPARO_GENERAL", "INTERRUPTOR_ABIERTO", "RECIERRE"};
    if (D <= 6) return nombres[j];
    return "DIG" + std::to_string(j + 1);
}

struct Salida {
    std::FILE* f = nullptr;
    std::string buf;
    explicit Salida(const std::string& path) {
        f = std::fopen(path.c_str(), "wb");
        if (!f) vFallo("cannot write " + path);
        buf.reserve(1 << 22);
    }
    void vFlush() {
        if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), f) != buf.size()) vFallo("write failed");
        buf.clear();
    }
    void vMaybeFlush() {
        if (buf.size() > (1 << 22) - 4096) vFlush();
    }
    ~Salida() {
        vFlush();
        if (std::fclose(f) != 0) vFallo("close failed");
    }
    void put(const std::string& s) { buf += s; }
    void be16(uint16_t v) { buf += char(v >> 8), buf += char(v & 0xFF); }
    void be32(uint32_t v) { be16(uint16_t(v >> 16)), be16(uint16_t(v & 0xFFFF)); }
    void beF64(double d) {
        uint64_t b;
        std::memcpy(&b, &d, 8);
        be32(uint32_t(b >> 32)), be32(uint32_t(b));
    }
};

void le16(std::string& buf, uint16_t v) {
    buf += char(v & 0xFF), buf += char(v >> 8);
}
void le32(std::string& buf, uint32_t v) {
    le16(buf, uint16_t(v & 0xFFFF)), le16(buf, uint16_t(v >> 16));
}

// The data records of a BINARY form, n samples, trigger at `trig`. Before
// the trigger and once the breaker has cleared the waveform repeats cycle
// after cycle: where the rate holds a whole number of samples a cycle, the
// analogue values of those stretches are worked out for one cycle and
// copied (a day of a 10 kHz recorder is then written at the speed of the
// disk). `analogicos(buf, k, trig)` appends the analogue values of sample k.
template <class F>
void vDatosBinarios(Salida& dat, const Params& p, long n, long trig, F&& analogicos) {
    const double period = 1.0 / p.rate;
    const double cycle = p.rate / p.freq;
    const long perCycle = std::llround(cycle);
    const bool repeats = perCycle >= 1 && std::fabs(cycle - double(perCycle)) < 1e-9 && perCycle <= 1000000;
    // The first sample at or after the breaker's opening (fValor's `clear`).
    const double clear = trig * period + 0.06;
    long cleared = long(std::ceil(clear / period));
    while (cleared > 0 && (cleared - 1) * period >= clear) --cleared;
    while (cleared * period < clear) ++cleared;
    // A stretch [from, to) that repeats, and its one cycle of analogue values.
    struct Tramo {
        long from = 0, to = 0;
        std::vector<std::string> ciclo;
    };
    Tramo tramos[2] = {{0, std::min(trig, n), {}}, {std::min(cleared, n), n, {}}};
    for (Tramo& tr : tramos) {
        if (!repeats || tr.to - tr.from < 4 * perCycle) continue;
        for (long j = 0; j < perCycle; ++j) {
            std::string values;
            analogicos(values, tr.from + j, trig);
            tr.ciclo.push_back(std::move(values));
        }
    }
    std::vector<Pasos> pasos;
    for (int j = 0; j < p.digital; ++j) pasos.push_back(pPasos(j, trig, p.rate));
    for (long k = 0; k < n; ++k) {
        std::string& buf = dat.buf;
        le32(buf, uint32_t(k + 1));
        le32(buf, uint32_t(std::llround(k * period * 1e6)));
        const Tramo* tr = nullptr;
        for (const Tramo& t : tramos)
            if (!t.ciclo.empty() && k >= t.from && k < t.to) tr = &t;
        if (tr)
            buf.append(tr->ciclo[size_t((k - tr->from) % perCycle)]);
        else
            analogicos(buf, k, trig);
        for (int w = 0; w < (p.digital + 15) / 16; ++w) {
            uint16_t word = 0;
            for (int b = 0; b < 16 && w * 16 + b < p.digital; ++b)
                if (dDigital(w * 16 + b, k, pasos[size_t(w * 16 + b)])) word |= uint16_t(1u << b);
            le16(buf, word);
        }
        dat.vMaybeFlush();
    }
}

long dMuestra(double value, double scale, bool ints32) {
    const double lim = ints32 ? 2147483647.0 : 32767.0;
    double s = std::round(value / scale);
    if (s > lim) s = lim;
    if (s < -lim) s = -lim;
    return long(s);
}

void vComtrade(Params p) {
    const bool ascii = p.form == "ascii", b32 = p.form == "binary32";
    if (!ascii && !b32 && p.form != "binary") vFallo("unknown form " + p.form);
    if (b32) p.rev = 2013; // 32-bit data types exist from the 2013 revision on
    const auto canales = vCanales(p.analog, b32);
    const double period = 1.0 / p.rate;
    const double tPeriod = period;
    // The analogue values of sample k of a BINARY form, little-endian.
    auto analogicos = [&](std::string& buf, long k, long trig) {
        const double t = k * tPeriod, tTrig = trig * tPeriod;
        for (const Canal& c : canales) {
            const long s = dMuestra(fValor(c, t, tTrig, p.freq), c.scale, b32);
            if (b32)
                le32(buf, uint32_t(int32_t(s)));
            else
                le16(buf, uint16_t(int16_t(s)));
        }
    };
    // One data line of the ASCII form.
    auto linea = [&](std::string& buf, long k, long trig) {
        const double t = k * tPeriod, tTrig = trig * tPeriod;
        const long stamp = long(std::llround(t * 1e6));
        char tmp[24];
        buf.append(tmp, size_t(std::snprintf(tmp, sizeof tmp, "%ld,%ld", k + 1, stamp)));
        for (const Canal& c : canales)
            buf.append(tmp, size_t(std::snprintf(tmp, sizeof tmp, ",%ld",
                                                 dMuestra(fValor(c, t, tTrig, p.freq), c.scale, false))));
        for (int j = 0; j < p.digital; ++j) {
            buf += ',';
            buf += char('0' + dDigital(j, k, trig, p.rate));
        }
        buf += "\r\n";
    };

    long n = p.samples;
    if (n <= 0) {
        // A size asked for: a BINARY record has one size; an ASCII line is
        // measured over a stretch around a fault, then scaled.
        double perSample = 8.0 + p.analog * (b32 ? 4.0 : 2.0) + 2.0 * ((p.digital + 15) / 16);
        if (ascii) {
            std::string probe;
            const long m = 4000;
            for (long k = 0; k < m; ++k) linea(probe, k, m / 2);
            perSample = double(probe.size()) / m;
        }
        n = long(std::ceil(p.minMb * 1048576.0 / perSample * 1.01));
    }
    const long trigEstimado = n / 2;
    {
        Salida dat(p.out + ".dat");
        if (ascii)
            for (long k = 0; k < n; ++k) {
                linea(dat.buf, k, trigEstimado);
                dat.vMaybeFlush();
            }
        else
            vDatosBinarios(dat, p, n, trigEstimado, analogicos);
    }

    Salida cfg(p.out + ".cfg");
    const bool r99 = p.rev >= 1999;
    cfg.put(p.station + "," + p.device + (r99 ? "," + std::to_string(p.rev) : std::string()) + "\r\n");
    cfg.put(std::to_string(p.analog + p.digital) + "," + std::to_string(p.analog) + "A," +
            std::to_string(p.digital) + "D\r\n");
    char line[512];
    const long lim = b32 ? 2147483647L : 32767L;
    for (int c = 0; c < p.analog; ++c) {
        const Canal& k2 = canales[size_t(c)];
        if (r99)
            std::snprintf(line, sizeof line, "%d,%s,%s,LINEA 1,%s,%.10g,0,0,%ld,%ld,%g,%g,P\r\n", c + 1,
                          k2.name.c_str(), k2.phase.c_str(), k2.units.c_str(), k2.scale, -lim, lim,
                          k2.primary, k2.secondary);
        else
            std::snprintf(line, sizeof line, "%d,%s,%s,LINEA 1,%s,%.10g,0,0,%ld,%ld\r\n", c + 1,
                          k2.name.c_str(), k2.phase.c_str(), k2.units.c_str(), k2.scale, -lim, lim);
        cfg.put(line);
    }
    for (int j = 0; j < p.digital; ++j) {
        if (r99)
            std::snprintf(line, sizeof line, "%d,%s,,LINEA 1,0\r\n", j + 1,
                          sNombreDigital(j, p.digital).c_str());
        else
            std::snprintf(line, sizeof line, "%d,%s,0\r\n", j + 1, sNombreDigital(j, p.digital).c_str());
        cfg.put(line);
    }
    std::snprintf(line, sizeof line, "%g\r\n1\r\n%g,%ld\r\n", p.freq, p.rate, n);
    cfg.put(line);
    // Start and trigger, in the written form of the revision.
    // The trigger's time of day carries into minutes, hours and days: a long
    // record's trigger is not written as second 67.
    const long trigUs = long(std::llround(trigEstimado * period * 1e6));
    const long seconds = (10 * 60 + 20) * 60 + 7 + trigUs / 1000000, us = trigUs % 1000000;
    const long day = 14 + seconds / 86400, hh = seconds % 86400 / 3600, mm = seconds % 3600 / 60,
               ss = seconds % 60;
    if (r99) {
        cfg.put("14/03/2021,10:20:07.000000\r\n");
        std::snprintf(line, sizeof line, "%02ld/03/2021,%02ld:%02ld:%02ld.%06ld\r\n", day, hh, mm, ss, us);
    } else {
        cfg.put("03/14/21,10:20:07.000000\r\n");
        std::snprintf(line, sizeof line, "03/%02ld/21,%02ld:%02ld:%02ld.%06ld\r\n", day, hh, mm, ss, us);
    }
    cfg.put(line);
    cfg.put(ascii ? "ASCII\r\n" : b32 ? "BINARY32\r\n" : "BINARY\r\n");
    cfg.put("1\r\n");
    if (p.rev >= 2013) cfg.put("0,0\r\n0,0\r\n"); // time code and local code; time quality, leap second
}

void vQor(const Params& p) {
    if (p.samples < 1 || p.samples > 65535) vFallo("a Qor record holds 1 to 65535 samples");
    if (p.analog > 65535 || p.digital > 255)
        vFallo("a Qor record holds at most 65535 analogue and 255 digital channels");
    if (p.period < 1 || p.period > 65535) vFallo("period out of range");
    const auto canales = vCanales(p.analog, false);
    const long n = p.samples, trig = n / 2;
    const double rate = 1e6 / p.period, period = p.period * 1e-6;
    {
        Salida o(p.out + ".osc");
        o.be32(3);
        o.put("OSC");
        o.buf.append(8, '\0');
        o.be16(uint16_t(p.analog));
        o.be16(uint16_t(p.digital));
        o.be16(uint16_t(n));
        o.be16(uint16_t(p.period));
        o.be16(uint16_t(p.freq));
        o.be32(0);
        if (p.digital > 0) {
            for (int j = 0; j < p.digital; ++j) { // initial states, signal j + 1
                o.be16(0);
                o.buf += char(j + 1);
                o.buf += char(1 + dDigital(j, 0, trig, rate));
            }
            for (long k = 1; k < n; ++k)
                for (int j = 0; j < p.digital; ++j) {
                    const int v = dDigital(j, k, trig, rate);
                    if (v != dDigital(j, k - 1, trig, rate)) {
                        o.be16(uint16_t(k));
                        o.buf += char(j + 1);
                        o.buf += char(1 + v);
                    }
                }
            o.be32(0);
        }
        for (const Canal& c : canales) {
            // value = s * s1 / (s2 * s3): ratio s1/s2 of the transformer and s3
            // chosen so that one count is c.scale primary units.
            const double s1 = c.primary, s2 = c.secondary, s3 = s1 / (s2 * c.scale);
            o.be32(4);
            std::string name = c.name.substr(0, 4);
            name.resize(4, ' ');
            o.put(name);
            o.be32(3);
            std::string units = c.units.substr(0, 3);
            units.resize(3, '\0');
            o.put(units);
            o.beF64(s1);
            o.beF64(s2);
            o.beF64(s3);
            o.be32(uint32_t(n));
            for (long k = 0; k < n; ++k) {
                o.be16(uint16_t(int16_t(
                    dMuestra(fValor(c, (k + 1) * period, (trig + 1) * period, p.freq), c.scale, false))));
                o.vMaybeFlush();
            }
        }
    }
    {
        Salida fh(p.out + ".FH");
        const long trigUs = (trig + 1) * p.period;
        char line[128];
        std::snprintf(line, sizeof line, "\"03/14/21,10:20:07.000000\"\r\n\"03/14/21,10:20:%02ld.%06ld\"\r\n",
                      7 + trigUs / 1000000, trigUs % 1000000);
        fh.put(line);
    }
    if (p.digital > 0) {
        Salida dig(p.out + ".DIG");
        for (int j = 0; j < p.digital; ++j)
            dig.put("\"" + std::to_string(j + 1) + "," + sNombreDigital(j, p.digital) + "\"\r\n");
    }
}

Params pLeer(int argc, char** argv) {
    if (argc < 2) vFallo("usage: gen_records comtrade|qor|example --out BASE [options]");
    Params p;
    p.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) vFallo("missing value after " + a);
        const char* v = argv[++i];
        if (a == "--out")
            p.out = v;
        else if (a == "--form")
            p.form = v;
        else if (a == "--rev")
            p.rev = std::atoi(v);
        else if (a == "--analog")
            p.analog = std::atoi(v);
        else if (a == "--digital")
            p.digital = std::atoi(v);
        else if (a == "--samples")
            p.samples = std::atol(v);
        else if (a == "--min-mb")
            p.minMb = std::atof(v);
        else if (a == "--rate")
            p.rate = std::atof(v);
        else if (a == "--freq")
            p.freq = std::atof(v);
        else if (a == "--period")
            p.period = std::atoi(v);
        else if (a == "--count")
            p.count = std::atol(v);
        else
            vFallo("unknown option " + a);
    }
    if (p.out.empty()) vFallo("--out is required");
    if (p.analog < 0 || p.digital < 0 || p.rate <= 0 || p.freq <= 0) vFallo("bad counts or rates");
    return p;
}

} // namespace

int main(int argc, char** argv) {
    Params p = pLeer(argc, argv);
    if (p.mode == "comtrade") {
        if (p.samples <= 0 && p.minMb <= 0) p.samples = 1000;
        const std::string base = p.out, station = p.station, device = p.device;
        for (long i = 1; i <= p.count; ++i) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "_%04ld", i);
            p.out = base + suffix;
            p.station = station + " " + std::to_string(1 + i % 37);
            p.device = device + " " + std::to_string(1 + i % 11);
            vComtrade(p);
        }
        if (p.count <= 0) vComtrade(p);
    } else if (p.mode == "qor") {
        if (p.samples <= 0) p.samples = 65535;
        if (p.minMb <= 0) {
            vQor(p);
            return 0;
        }
        const double perRecord = double(p.analog) * (43.0 + 2.0 * double(p.samples)) + 29.0;
        const long records = long(std::ceil(p.minMb * 1048576.0 / perRecord));
        const std::string base = p.out;
        for (long i = 1; i <= records; ++i) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "_%03ld", i);
            p.out = base + suffix;
            vQor(p);
        }
    } else if (p.mode == "example") {
        // The bundled example: a phase-to-ground fault on phase A, 0.5 s at
        // 2000 samples per second, trigger in the middle.
        p.out += "/falla_fase_tierra";
        p.form = "ascii";
        p.rev = 1999;
        p.analog = 8;
        p.digital = 6;
        p.samples = 1000;
        p.rate = 2000;
        p.freq = 50;
        p.station = "SE LA PALMA";
        p.device = "REL-L1";
        vComtrade(p);
    } else {
        vFallo("unknown mode " + p.mode);
    }
    return 0;
}
