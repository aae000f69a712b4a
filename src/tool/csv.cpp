// osctool csv RECORD [OUTPUT]: RFC 4180 CSV, time_us, then the analogue and
// digital channels as the facade delivers them (an empty field where a
// channel has no sample); on standard output when
// OUTPUT is "-" or not given. Rows are written one at a time from the store's
// own arrays (digital channels from their packed bits), so memory beyond the
// record is one row.
#include "commands.h"

#include "records/codepage.h"
#include "records/record.h"
#include "records/texto_visible.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A text field: one a spreadsheet would run as a formula is defused, and
// on a terminal its control characters are shown as escapes.
std::string csvField(const std::string& text, bool terminal) {
    const std::string s = sCampoSinFormula(terminal ? sTextoVisible(text) : text);
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

struct Columns {
    std::string header = "time_us";
    std::vector<std::shared_ptr<const std::vector<double>>> analog;
    std::vector<std::shared_ptr<const std::vector<uint64_t>>> digital;
    std::shared_ptr<const std::vector<double>> times;
};

// Every channel's name and samples; 1 with the reason on standard error.
int readColumns(const GeneralHead& h, bool terminal, Columns& cols) {
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        std::shared_ptr<const std::vector<double>> v;
        if (dReadAnalogicHead(c, h, a) != 0 || dShareChannel(h, 0, c, v, cols.times) != 0)
            return osctoolReadFailure();
        cols.header += ',' + csvField(sTextoUtf8(a.name, h.textEncoding), terminal);
        cols.analog.push_back(std::move(v));
    }
    for (int c = 1; c <= h.digitalCount; ++c) {
        DigitalHead d;
        std::shared_ptr<const std::vector<uint64_t>> bits;
        if (dReadDigitalHead(c, h, d) != 0 || dShareDigitalBits(h, c, bits, cols.times) != 0)
            return osctoolReadFailure();
        cols.header += ',' + csvField(sTextoUtf8(d.name, h.textEncoding), terminal);
        cols.digital.push_back(std::move(bits));
    }
    return 0;
}

} // namespace

int osctoolCsv(int argc, char** argv) {
    if (argc < 1 || argc > 2) return osctoolUsage("csv");
    const std::string path = argv[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;
    const std::string target = argc == 2 ? argv[1] : "-";
    Columns cols;
    if (readColumns(h, target == "-", cols) != 0) return 1;
    const std::string warning = sShortDataWarning(h);
    if (!warning.empty()) std::fprintf(stderr, "osctool: warning: %s\n", sTextoVisible(warning).c_str());

    ToolOutput out;
    if (osctoolCreate(target, vFicherosRegistro(path), out) != 0) return 1;
    std::string line = cols.header + "\r\n";
    osctoolWrite(out, line);
    const size_t n = cols.times ? cols.times->size() : 0;
    char buf[64];
    std::string digits(2 * cols.digital.size(), ','); // ",0,1..." of one row
    for (size_t k = 0; k < n; ++k) {
        line.clear();
        vAppendTiempo(line, (*cols.times)[k]);
        for (const auto& v : cols.analog) {
            if (bGap((*v)[k])) { // no sample: an empty field
                line += ',';
                continue;
            }
            const int len = std::snprintf(buf, sizeof buf, ",%.10g", (*v)[k]);
            line.append(buf, size_t(len));
        }
        for (size_t c = 0; c < cols.digital.size(); ++c)
            digits[2 * c + 1] = char('0' + (((*cols.digital[c])[k >> 6] >> (k & 63)) & 1));
        line += digits;
        line += "\r\n";
        osctoolWrite(out, line);
    }
    return osctoolCommit(out);
}
