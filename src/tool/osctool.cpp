// osctool: a record's header and channels, or its samples as CSV, through
// the same reader facade the viewer uses.
//
//   osctool info RECORD   header and channel descriptions
//   osctool csv RECORD    RFC 4180 CSV on standard output: time_us, then the
//                         analogue and digital channels as the facade
//                         delivers them
//
// Names are written with the bytes of the record (no code-page conversion).
#include "records/record.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: osctool info RECORD\n"
                 "       osctool csv RECORD\n"
                 "RECORD is a COMTRADE .cfg or .cff file or a Qor .osc file.\n");
    return 2;
}

int fail(const std::string& path, const char* what)
{
    std::fprintf(stderr, "osctool: %s: %s\n", path.c_str(), what);
    return 1;
}

std::string csvField(const char* text)
{
    std::string s(text);
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

const char* formName(int f)
{
    switch (f) {
    case kDataAscii: return "ASCII";
    case kDataBinary: return "BINARY";
    case kDataBinary32: return "BINARY32";
    case kDataFloat32: return "FLOAT32";
    }
    return "?";
}

int info(const std::string& path, const GeneralHead& h)
{
    int n = 0;
    vGetNumSamples(h, n);
    std::printf("record: %s\n", path.c_str());
    if (h.format == 1)
        std::printf("format: COMTRADE, revision %d, %s data\n", h.revisionYear, formName(h.dataFormat));
    else
        std::printf("format: Qor, sample period %u us\n", unsigned(h.samplePeriod));
    std::printf("station: %s\ndevice: %s\n", h.stationName, h.deviceId);
    std::printf("channels: %d (%d analogue, %d digital)\n", h.totalChannels, h.analogCount, h.digitalCount);
    std::printf("line frequency: %.10g Hz\nsamples: %d\n", h.lineFrequency, n);
    for (const auto& g : h.rates)
        std::printf("rate: %.10g /s, samples %d to %d\n", g.rate, g.startSample + 1, g.endSample);
    std::printf("start: %s\ntrigger: %s\ntime multiplier: %.10g\n", h.startDate, h.triggerDate, h.timeMult);
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        if (dReadAnalogicHead(c, h, a) != 0) return fail(path, "cannot read an analogue channel");
        std::printf("A%d: %s | phase %s | circuit %s | units %s | a %.10g b %.10g skew %.10g | range %d..%d"
                    " | primary %.10g secondary %.10g %c\n",
                    c, a.name, a.phase, a.circuit, a.units, a.a, a.b, a.skew, a.min, a.max, a.primary,
                    a.secondary, a.scaleBase ? a.scaleBase : '-');
    }
    for (int c = 1; c <= h.digitalCount; ++c) {
        DigitalHead d;
        if (dReadDigitalHead(c, h, d) != 0) return fail(path, "cannot read a digital channel");
        std::printf("D%d: %s | phase %s | circuit %s | normal %d\n", c, d.name, d.phase, d.circuit, d.normalState);
    }
    return 0;
}

int csv(const std::string& path, const GeneralHead& h)
{
    const int A = h.analogCount, D = h.digitalCount;
    std::string line = "time_us";
    std::vector<std::shared_ptr<const std::vector<double>>> cols;
    std::shared_ptr<const std::vector<double>> times;
    for (int kind = 0; kind < 2; ++kind) {
        for (int c = 1; c <= (kind == 0 ? A : D); ++c) {
            const char* name;
            AnalogicHead a;
            DigitalHead d;
            if (kind == 0) {
                if (dReadAnalogicHead(c, h, a) != 0) return fail(path, "cannot read an analogue channel");
                name = a.name;
            } else {
                if (dReadDigitalHead(c, h, d) != 0) return fail(path, "cannot read a digital channel");
                name = d.name;
            }
            std::shared_ptr<const std::vector<double>> v, t;
            if (dShareChannel(h, kind, c, v, t) != 0) return fail(path, "cannot read the samples");
            cols.push_back(std::move(v));
            times = std::move(t);
            line += ',';
            line += csvField(name);
        }
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    const size_t n = times ? times->size() : 0;
    char buf[64];
    for (size_t k = 0; k < n; ++k) {
        line.clear();
        auto r = std::to_chars(buf, buf + sizeof buf, (*times)[k]);
        line.append(buf, r.ptr);
        for (size_t c = 0; c < cols.size(); ++c) {
            line += ',';
            const double v = (*cols[c])[k];
            if (int(c) < A) {
                const int len = std::snprintf(buf, sizeof buf, "%.10g", v);
                line.append(buf, size_t(len));
            } else {
                line += v != 0.0 ? '1' : '0';
            }
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (std::fflush(stdout) != 0) return fail(path, "cannot write the output");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return usage();
    const std::string cmd = argv[1], path = argv[2];
    if (cmd != "info" && cmd != "csv") return usage();
    GeneralHead h;
    if (dSetFiles(path) != 0) return fail(path, "cannot open the record (missing file or unknown extension)");
    if (dReadHead(h) != 0) return fail(path, "not a readable record");
    return cmd == "info" ? info(path, h) : csv(path, h);
}
