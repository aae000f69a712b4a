// osctool csv RECORD [OUTPUT]: RFC 4180 CSV, time_us, then the analogue and
// digital channels as the facade delivers them; on standard output when
// OUTPUT is "-" or not given.
#include "commands.h"

#include "records/record.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string csvField(const char* text) {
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

} // namespace

int osctoolCsv(int argc, char** argv) {
    if (argc < 1 || argc > 2) return osctoolUsage("csv");
    const std::string path = argv[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;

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
                if (dReadAnalogicHead(c, h, a) != 0)
                    return osctoolFail(path, "cannot read an analogue channel");
                name = a.name;
            } else {
                if (dReadDigitalHead(c, h, d) != 0) return osctoolFail(path, "cannot read a digital channel");
                name = d.name;
            }
            std::shared_ptr<const std::vector<double>> v, t;
            if (dShareChannel(h, kind, c, v, t) != 0) return osctoolFail(path, "cannot read the samples");
            cols.push_back(std::move(v));
            times = std::move(t);
            line += ',';
            line += csvField(name);
        }
    }
    line += "\r\n";
    ToolOutput out;
    if (osctoolCreate(argc == 2 ? argv[1] : "-", out) != 0) return 1;
    std::fwrite(line.data(), 1, line.size(), out.file);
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
        std::fwrite(line.data(), 1, line.size(), out.file);
    }
    return osctoolCommit(out);
}
