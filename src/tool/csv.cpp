// osctool csv RECORD [OUTPUT] [--calc NAME=EXPR]...: RFC 4180 CSV, time_us,
// then the analogue and digital channels as the facade delivers them (an
// empty field where a channel has no sample), then the calculated channels
// in the order given; on standard output when
// OUTPUT is "-" or not given. Rows are written a block at a time, read from
// the store as it holds the samples (digital channels from their packed
// bits), so memory beyond the record is one block of rows.
#include "commands.h"

#include "records/codepage.h"
#include "records/record.h"
#include "records/tabla_csv.h"
#include "records/texto_visible.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Columns {
    std::string header = "time_us";
    std::vector<std::shared_ptr<const std::vector<uint64_t>>> digital;
    std::vector<std::shared_ptr<const std::vector<double>>> calc;
    int64_t n = 0; // samples present
};

// Rows read and written together.
constexpr int64_t kFilasBloque = 4096;

// Every channel's name and samples; 1 with the reason on standard error.
int readColumns(const GeneralHead& h, bool terminal, Columns& cols) {
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        if (dReadAnalogicHead(c, h, a) != 0) return osctoolReadFailure();
        cols.header += ',' + sCampoCsv(sTextoUtf8(a.name, h.textEncoding), terminal);
    }
    int present = 0, declared = 0;
    if (dReadSampleCounts(h, present, declared) != 0) return osctoolReadFailure();
    cols.n = present;
    for (int c = 1; c <= h.digitalCount; ++c) {
        DigitalHead d;
        std::shared_ptr<const std::vector<uint64_t>> bits;
        std::shared_ptr<const std::vector<double>> times;
        if (dReadDigitalHead(c, h, d) != 0 || dShareDigitalBits(h, c, bits, times) != 0)
            return osctoolReadFailure();
        cols.header += ',' + sCampoCsv(sTextoUtf8(d.name, h.textEncoding), terminal);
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
        cols.header += ',' + sCampoCsv(c.nombre, target == "-");
        cols.calc.push_back(std::move(c.valores));
    }
    const std::string warning = sShortDataWarning(h);
    if (!warning.empty()) std::fprintf(stderr, "osctool: warning: %s\n", sTextoVisible(warning).c_str());

    ToolOutput out;
    if (osctoolCreate(target, vFicherosRegistro(path), out) != 0) return 1;
    std::string line = cols.header + "\r\n";
    osctoolWrite(out, line);
    std::string digits(2 * cols.digital.size(), ','); // ",0,1..." of one row
    const size_t A = size_t(h.analogCount);
    std::vector<double> times(static_cast<size_t>(kFilasBloque)),
        values(A * static_cast<size_t>(kFilasBloque));
    for (int64_t k0 = 0; k0 < cols.n; k0 += kFilasBloque) {
        const int64_t k1 = std::min(cols.n, k0 + kFilasBloque), m = k1 - k0;
        if (dReadTimesBlock(h, k0, k1, times.data()) != 0) return osctoolReadFailure();
        for (size_t c = 0; c < A; ++c)
            if (dReadAnalogBlock(h, int(c + 1), k0, k1, values.data() + c * size_t(m)) != 0)
                return osctoolReadFailure();
        for (int64_t k = k0; k < k1; ++k) {
            const size_t i = size_t(k - k0);
            line.clear();
            vAppendTiempo(line, times[i]);
            for (size_t c = 0; c < A; ++c) vAppendValorCsv(line, values[c * size_t(m) + i]);
            for (size_t c = 0; c < cols.digital.size(); ++c)
                digits[2 * c + 1] = char('0' + (((*cols.digital[c])[size_t(k >> 6)] >> (k & 63)) & 1));
            line += digits;
            for (const auto& v : cols.calc) vAppendValorCsv(line, (*v)[size_t(k)]);
            line += "\r\n";
            osctoolWrite(out, line);
        }
    }
    return osctoolCommit(out);
}
