// osctool csv RECORD [OUTPUT] [--calc NAME=EXPR]...: RFC 4180 CSV, time_us,
// then the analogue and digital channels as the facade delivers them (an
// empty field where a channel has no sample), then the calculated channels
// in the order given; on standard output when
// OUTPUT is "-" or not given. Rows are written one at a time from the store's
// own arrays (digital channels from their packed bits), so memory beyond the
// record is one row.
#include "commands.h"

#include "records/codepage.h"
#include "records/record.h"
#include "records/texto_visible.h"

#include <cmath>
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

// ",value"; a sample that has no value (a gap, a calculated value
// without a whole cycle) is an empty field.
void appendValue(std::string& line, double v) {
    char buf[64];
    if (bGap(v)) {
        line += ',';
        return;
    }
    const int len = std::snprintf(buf, sizeof buf, ",%.10g", v);
    line.append(buf, size_t(len));
}

struct Columns {
    std::string header = "time_us";
    std::vector<std::shared_ptr<const std::vector<double>>> analog;
    std::vector<std::shared_ptr<const std::vector<uint64_t>>> digital;
    std::vector<std::shared_ptr<const std::vector<double>>> calc;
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
    std::vector<std::string> plain, defs;
    if (osctoolCalcArguments(argc, argv, plain, defs) != 0 || plain.empty() || plain.size() > 2)
        return osctoolUsage("csv");
    const std::string path = plain[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;
    const std::string target = plain.size() == 2 ? plain[1] : "-";
    Columns cols;
    std::vector<CanalCalculado> calc;
    if (readColumns(h, target == "-", cols) != 0 || osctoolCalcular(h, defs, calc) != 0) return 1;
    for (auto& c : calc) {
        cols.header += ',' + csvField(c.nombre, target == "-");
        cols.calc.push_back(std::move(c.valores));
    }
    const std::string warning = sShortDataWarning(h);
    if (!warning.empty()) std::fprintf(stderr, "osctool: warning: %s\n", sTextoVisible(warning).c_str());

    ToolOutput out;
    if (osctoolCreate(target, vFicherosRegistro(path), out) != 0) return 1;
    std::string line = cols.header + "\r\n";
    osctoolWrite(out, line);
    const size_t n = cols.times ? cols.times->size() : 0;
    std::string digits(2 * cols.digital.size(), ','); // ",0,1..." of one row
    for (size_t k = 0; k < n; ++k) {
        line.clear();
        vAppendTiempo(line, (*cols.times)[k]);
        for (const auto& v : cols.analog) appendValue(line, (*v)[k]);
        for (size_t c = 0; c < cols.digital.size(); ++c)
            digits[2 * c + 1] = char('0' + (((*cols.digital[c])[k >> 6] >> (k & 63)) & 1));
        line += digits;
        for (const auto& v : cols.calc) appendValue(line, (*v)[k]);
        line += "\r\n";
        osctoolWrite(out, line);
    }
    return osctoolCommit(out);
}
