#include "records/comtrade_cfg.h"

#include "records/codepage.h"
#include "records/comtrade_text.h"
#include "records/record_store.h"

#include <cmath>
#include <string_view>
#include <vector>

using namespace comtrade;

std::string msFileCfgComtrade;
std::string msFileDataComtrade;

namespace {

// The selected record: its configuration text (kept whole, split into lines)
// and where its data lies.
struct Selection {
    bool open = false;
    std::string cfgText;
    std::vector<std::string_view> lines;
    std::string dataPath;
    int64_t dataOffset = 0;
    int64_t dataLength = -1;
};
Selection g_sel;

bool bEndsWithNoCase(const std::string& s, std::string_view ext) {
    return s.size() >= ext.size() && bEqualNoCase(std::string_view(s).substr(s.size() - ext.size()), ext);
}

// "--- file type: NAME ---" or "--- file type: NAME: count ---". Gives the
// text between "type:" and the closing dashes.
bool bSectionHeader(std::string_view line, std::string_view& name) {
    line = svTrim(line);
    if (line.size() < 6 || line.substr(0, 3) != "---" || line.substr(line.size() - 3) != "---") return false;
    std::string_view inner = svTrim(line.substr(3, line.size() - 6));
    constexpr std::string_view kPrefix = "file type:";
    if (inner.size() < kPrefix.size() || !bEqualNoCase(inner.substr(0, kPrefix.size()), kPrefix))
        return false;
    name = svTrim(inner.substr(kPrefix.size()));
    return true;
}

// Reads the sections of a single-file record: the CFG text and the place of
// the DAT section. The DAT section runs to the end of the file unless its
// header gives a byte count.
int dOpenCff(const std::string& path) {
    MappedFile file;
    if (!file.bOpen(path)) return -1;
    const std::string_view all(file.data(), size_t(file.size()));
    size_t pos = 0;
    bool inCfg = false, haveCfg = false;
    size_t cfgStart = 0, cfgEnd = 0;
    while (pos < all.size()) {
        size_t end = pos;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r') ++end;
        size_t next = end;
        if (next < all.size()) {
            if (all[next] == '\r' && next + 1 < all.size() && all[next + 1] == '\n') ++next;
            ++next;
        }
        std::string_view name;
        if (bSectionHeader(all.substr(pos, end - pos), name)) {
            if (inCfg) {
                cfgEnd = pos;
                inCfg = false;
            }
            if (bEqualNoCase(name, "CFG")) {
                inCfg = true;
                haveCfg = true;
                cfgStart = next;
            } else if (name.size() >= 3 && bEqualNoCase(name.substr(0, 3), "DAT")) {
                if (!haveCfg) return -1;
                int64_t length = -1;
                const size_t colon = name.find(':');
                if (colon != std::string_view::npos) {
                    int count = 0;
                    if (bParseInt(name.substr(colon + 1), count) && count >= 0) length = count;
                }
                const int64_t offset = int64_t(next);
                const int64_t left = file.size() - offset;
                if (length < 0 || length > left) length = left;
                g_sel.cfgText.assign(all.substr(cfgStart, cfgEnd - cfgStart));
                g_sel.dataPath = path;
                g_sel.dataOffset = offset;
                g_sel.dataLength = length;
                return 0;
            }
        }
        pos = next;
    }
    return -1;
}

bool bReadWhole(const std::string& path, std::string& text) {
    MappedFile file;
    if (!file.bOpen(path)) return false;
    text.assign(file.data(), size_t(file.size()));
    return true;
}

std::string_view svField(const std::vector<std::string_view>& f, size_t i) {
    return i < f.size() ? f[i] : std::string_view();
}

// The text of a date line: up to the first blank.
std::string sUpToBlank(std::string_view line) {
    line = svTrim(line);
    size_t i = 0;
    while (i < line.size() && !bBlank(line[i])) ++i;
    return std::string(line.substr(0, i));
}

int dParseHeader(ComtradeHeader& h) {
    const auto& L = g_sel.lines;
    if (L.size() < 2) return -1;
    std::vector<std::string_view> f;

    vSplitFields(L[0], f);
    h.stationName = std::string(svField(f, 0));
    h.deviceId = std::string(svField(f, 1));
    if (!bParseInt(svField(f, 2), h.revisionYear)) h.revisionYear = 0;

    vSplitFields(L[1], f);
    bParseInt(svField(f, 0), h.totalChannels);
    auto count = [&](size_t i, char kind, int& out) {
        std::string_view s = svField(f, i);
        if (!s.empty() && cUpper(s.back()) == kind) s.remove_suffix(1);
        if (!bParseInt(s, out)) out = 0;
    };
    count(1, 'A', h.analogCount);
    count(2, 'D', h.digitalCount);
    if (h.totalChannels < 0 || h.analogCount < 0 || h.digitalCount < 0) return -1;

    const int64_t nLines = int64_t(L.size());
    int64_t i = 2 + int64_t(h.analogCount) + int64_t(h.digitalCount);
    if (i + 1 >= nLines) return -1; // line frequency and rate count
    vSplitFields(L[size_t(i)], f);
    if (!bParseDouble(svField(f, 0), h.lineFrequency)) h.lineFrequency = 0.0;
    vSplitFields(L[size_t(i + 1)], f);
    int rateCount = 0;
    bParseInt(svField(f, 0), rateCount);
    if (rateCount < 0) return -1;
    if (rateCount == 0) rateCount = 1;
    i += 2;
    // The rate lines, both time lines and the file-type line must be there.
    if (i + int64_t(rateCount) + 2 >= nLines) return -1;
    h.rates.assign(size_t(rateCount), GrupoFrecuencia{});
    int previous = 0;
    for (int r = 0; r < rateCount; ++r, ++i) {
        vSplitFields(L[size_t(i)], f);
        GrupoFrecuencia& g = h.rates[size_t(r)];
        if (!bParseDouble(svField(f, 0), g.rate)) g.rate = 0.0;
        if (!bParseInt(svField(f, 1), g.endSample)) g.endSample = 0;
        g.startSample = previous;
        if (g.endSample < previous) return -1; // segment ends must not go back
        previous = g.endSample;
    }
    if (previous < 1) return -1; // a record without samples
    h.startDate = sUpToBlank(L[size_t(i)]);
    h.triggerDate = sUpToBlank(L[size_t(i + 1)]);
    const std::string type = sUpToBlank(L[size_t(i + 2)]);
    if (bEqualNoCase(type, "ASCII"))
        h.dataFormat = kDataAscii;
    else if (bEqualNoCase(type, "BINARY32"))
        h.dataFormat = kDataBinary32;
    else if (bEqualNoCase(type, "FLOAT32"))
        h.dataFormat = kDataFloat32;
    else
        h.dataFormat = kDataBinary;
    // A missing, unreadable, zero or non-finite multiplier would put every
    // time-stamped sample at one time: take 1.0.
    h.timeMult = 1.0;
    if (i + 3 < nLines) {
        vSplitFields(L[size_t(i + 3)], f);
        double m = 0.0;
        if (bParseDouble(svField(f, 0), m) && m != 0.0 && std::isfinite(m)) h.timeMult = m;
    }
    return 0;
}

} // namespace

int dSetFilesComtrade(const std::string& cfgPath, const std::string& dataPath) {
    msFileCfgComtrade = cfgPath;
    msFileDataComtrade = dataPath;
    g_sel = Selection{};
    if (bEndsWithNoCase(cfgPath, ".CFF")) {
        msFileDataComtrade = cfgPath;
        if (dOpenCff(cfgPath) != 0) {
            g_sel = Selection{};
            return -1;
        }
    } else {
        const std::string data = sFindCompanion(dataPath);
        if (!bReadWhole(cfgPath, g_sel.cfgText)) return -1;
        MappedFile probe;
        if (!probe.bOpen(data)) {
            g_sel = Selection{};
            return -1;
        }
        msFileDataComtrade = data;
        g_sel.dataPath = data;
        g_sel.dataOffset = 0;
        g_sel.dataLength = -1;
    }
    vSplitLines(g_sel.cfgText, g_sel.lines);
    g_sel.open = true;
    return 0;
}

int dComtradeDataSection(std::string& path, int64_t& offset, int64_t& length) {
    if (!g_sel.open) return -1;
    path = g_sel.dataPath;
    offset = g_sel.dataOffset;
    length = g_sel.dataLength;
    return 0;
}

void vComtradeToGeneral(const ComtradeHeader* header, const ComtradeAnalog* analogue,
                        const DigitalHead* digital, GeneralHead* generalHead, AnalogicHead* analogicHead,
                        DigitalHead* digitalHead) {
    if (header && generalHead) {
        GeneralHead& g = *generalHead;
        g = GeneralHead{};
        g.format = 1;
        g.totalChannels = header->totalChannels;
        g.analogCount = header->analogCount;
        g.digitalCount = header->digitalCount;
        g.lineFrequency = header->lineFrequency;
        g.rates = header->rates;
        g.rateCount = int(g.rates.size());
        vCopyText(g.stationName, header->stationName);
        vCopyText(g.deviceId, header->deviceId);
        g.revisionYear = header->revisionYear;
        vCopyText(g.startDate, header->startDate);
        vCopyText(g.triggerDate, header->triggerDate);
        g.dataFormat = header->dataFormat;
        g.timeMult = header->timeMult;
    }
    if (analogue && analogicHead) {
        AnalogicHead& c = *analogicHead;
        c = AnalogicHead{};
        c.number = analogue->number;
        vCopyText(c.name, analogue->name);
        vCopyText(c.phase, analogue->phase);
        vCopyText(c.circuit, analogue->circuit);
        vCopyText(c.units, analogue->units);
        c.a = analogue->a;
        c.b = analogue->b;
        c.skew = analogue->skew;
        c.min = analogue->min;
        c.max = analogue->max;
        c.primary = analogue->primary;
        c.secondary = analogue->secondary;
        c.scaleBase = analogue->scaleBase;
    }
    if (digital && digitalHead) *digitalHead = *digital;
}

int dReadHeadComtrade(GeneralHead& head) {
    ComtradeHeader h;
    if (!g_sel.open) return -1;
    if (dParseHeader(h) != 0) return -1;
    vComtradeToGeneral(&h, nullptr, nullptr, &head, nullptr, nullptr);
    head.textEncoding = sDetectarCodificacion(g_sel.cfgText);
    return 0;
}

int dReadAnalogicHeadComtrade(int number, const GeneralHead& head, AnalogicHead& channel) {
    if (!g_sel.open || number < 1 || number > head.analogCount) return -1;
    const size_t line = size_t(1) + size_t(number);
    if (line >= g_sel.lines.size()) return -1;
    std::vector<std::string_view> f;
    vSplitFields(g_sel.lines[line], f);
    ComtradeAnalog c;
    bParseInt(svField(f, 0), c.number);
    c.name = std::string(svField(f, 1));
    c.phase = std::string(svField(f, 2));
    c.circuit = std::string(svField(f, 3));
    c.units = std::string(svField(f, 4));
    bParseDouble(svField(f, 5), c.a);
    bParseDouble(svField(f, 6), c.b);
    bParseDouble(svField(f, 7), c.skew);
    bParseInt(svField(f, 8), c.min);
    bParseInt(svField(f, 9), c.max);
    if (bRevision1999(head.revisionYear)) {
        // An absent or empty factor means no transformer ratio is given.
        if (!bParseDouble(svField(f, 10), c.primary)) c.primary = 1.0;
        if (!bParseDouble(svField(f, 11), c.secondary)) c.secondary = 1.0;
        const std::string_view ps = svField(f, 12);
        c.scaleBase = ps.empty() ? 'P' : cUpper(ps[0]);
    }
    vComtradeToGeneral(nullptr, &c, nullptr, nullptr, &channel, nullptr);
    return 0;
}

int dReadDigitalHeadComtrade(int number, const GeneralHead& head, DigitalHead& channel) {
    if (!g_sel.open || number < 1 || number > head.digitalCount || head.analogCount < 0) return -1;
    const size_t line = size_t(1) + size_t(head.analogCount) + size_t(number);
    if (line >= g_sel.lines.size()) return -1;
    std::vector<std::string_view> f;
    vSplitFields(g_sel.lines[line], f);
    DigitalHead d;
    bParseInt(svField(f, 0), d.number);
    vCopyText(d.name, std::string(svField(f, 1)));
    if (bRevision1999(head.revisionYear)) {
        vCopyText(d.phase, std::string(svField(f, 2)));
        vCopyText(d.circuit, std::string(svField(f, 3)));
        bParseInt(svField(f, 4), d.normalState);
    } else {
        bParseInt(svField(f, 2), d.normalState);
    }
    vComtradeToGeneral(nullptr, nullptr, &d, nullptr, nullptr, &channel);
    return 0;
}

void vGetNumSamplesComtrade(const GeneralHead& head, int& count) {
    count = head.rates.empty() ? 0 : head.rates.back().endSample;
}
