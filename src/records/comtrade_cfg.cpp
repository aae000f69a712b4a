#include "records/comtrade_cfg.h"

#include "records/codepage.h"
#include "records/comtrade_text.h"
#include "records/record_file.h"
#include "records/record_store.h"
#include "records/texto_visible.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

using namespace comtrade;

namespace {

// The configuration's lines are read from the file when asked for; only the
// start of every 64th line is kept, so a file of millions of lines costs
// little memory and a line is found by reading a few lines from a mark. A
// configuration held in memory marks every line: each is found at once.
constexpr int64_t kMarkEvery = 64;

// The selected record: where its configuration lines and its data lie.
struct Selection {
    bool open = false;
    RecordFile cfg;
    std::string cfgPath;
    int64_t cfgBegin = 0, cfgEnd = 0;
    int64_t markEvery = kMarkEvery;
    std::vector<int64_t> marks; // file offset of lines 0, markEvery, 2 markEvery, ...
    int64_t marked = 0;         // lines counted from the start so far
    bool counted = false;       // every line of the section has been counted
    std::string dataPath;
    int64_t dataOffset = 0;
    int64_t dataLength = -1;
};
Selection g_sel;

bool bEndsWithNoCase(const std::string& s, std::string_view ext) {
    return s.size() >= ext.size() && bEqualNoCase(std::string_view(s).substr(s.size() - ext.size()), ext);
}

// "--- file type: NAME ---", "--- file type: NAME: count ---", or without
// the colon after "type" as some tools write it. Gives the text between
// "type" and the closing dashes.
bool bSectionHeader(std::string_view line, std::string_view& name) {
    line = svTrim(line);
    if (line.size() < 6 || line.substr(0, 3) != "---" || line.substr(line.size() - 3) != "---") return false;
    std::string_view inner = svTrim(line.substr(3, line.size() - 6));
    constexpr std::string_view kFile = "file", kType = "type";
    if (inner.size() < kFile.size() || !bEqualNoCase(inner.substr(0, kFile.size()), kFile)) return false;
    inner = svTrim(inner.substr(kFile.size()));
    if (inner.size() < kType.size() || !bEqualNoCase(inner.substr(0, kType.size()), kType)) return false;
    inner = svTrim(inner.substr(kType.size()));
    if (!inner.empty() && inner.front() == ':') inner.remove_prefix(1);
    name = svTrim(inner);
    return true;
}

// Finds the sections of a single-file record: the CFG lines and the DAT
// section, which runs to the end of the file unless its header gives a byte
// count.
int dOpenCff(const std::string& path) {
    const int64_t size = g_sel.cfg.size();
    char bom[3] = {};
    const int64_t first = int64_t(dByteOrderMark(bom, size_t(g_sel.cfg.dRead(bom, 3, 0))));
    BlockLines lines(g_sel.cfg, first, size);
    std::string_view line;
    int64_t at = 0;
    bool inCfg = false, haveCfg = false;
    while (lines.bNext(line, &at)) {
        std::string_view name;
        if (!bSectionHeader(line, name)) continue;
        if (inCfg) g_sel.cfgEnd = at;
        inCfg = false;
        if (bEqualNoCase(name, "CFG")) {
            inCfg = haveCfg = true;
            g_sel.cfgBegin = lines.position();
        } else if (name.size() >= 3 && bEqualNoCase(name.substr(0, 3), "DAT")) {
            if (!haveCfg) break;
            int64_t length = -1;
            const size_t colon = name.find(':');
            int count = 0;
            if (colon != std::string_view::npos && bParseInt(name.substr(colon + 1), count) && count >= 0)
                length = count;
            const int64_t offset = lines.position();
            const int64_t left = size - offset;
            if (length < 0 || length > left) length = left;
            g_sel.dataPath = path;
            g_sel.dataOffset = offset;
            g_sel.dataLength = length;
            return 0;
        }
    }
    vSetReadFailure(path, haveCfg ? "has no \"--- file type: DAT ---\" section after its CFG section"
                                  : "has no \"--- file type: CFG ---\" section");
    return -1;
}

// Counts lines from the last mark until line `i` has a mark (or the section
// ends).
void vMarkUpTo(int64_t i) {
    if (g_sel.counted || i < g_sel.marked) return;
    const int64_t from = g_sel.marks.empty() ? g_sel.cfgBegin : g_sel.marks.back();
    const int64_t every = g_sel.markEvery;
    int64_t k = g_sel.marks.empty() ? 0 : int64_t(g_sel.marks.size() - 1) * every;
    BlockLines lines(g_sel.cfg, from, g_sel.cfgEnd, size_t(256) << 10);
    std::string_view line;
    int64_t at = 0;
    while (k <= i + every && lines.bNext(line, &at)) {
        if (k % every == 0 && k / every == int64_t(g_sel.marks.size())) g_sel.marks.push_back(at);
        ++k;
    }
    if (k <= i + every) g_sel.counted = true;
    g_sel.marked = std::max(g_sel.marked, k);
}

// Line i (from 0) of the configuration; false when the section has fewer.
bool bLine(int64_t i, std::string& out) {
    if (i < 0) return false;
    vMarkUpTo(i);
    if (i >= g_sel.marked) return false;
    const int64_t every = g_sel.markEvery;
    BlockLines lines(g_sel.cfg, g_sel.marks[size_t(i / every)], g_sel.cfgEnd, 4096);
    std::string_view line;
    for (int64_t k = i - i % every; k <= i; ++k)
        if (!lines.bNext(line)) return false;
    out.assign(line);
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

int dHeaderFailure(int64_t line, const std::string& what) {
    vSetReadFailure(g_sel.cfgPath, "line " + std::to_string(line + 1) + ": " + what);
    return -1;
}

// A count of the header: an absent field counts 0, but one that is there and
// holds no whole number the program can count with (too large, a NUL byte,
// other text) is no count at all: reading it as 0 would blame another line.
bool bCuenta(std::string_view s, int& out) {
    s = svTrim(s);
    if (s.empty()) {
        out = 0;
        return true;
    }
    return bParseInt(s, out);
}

int dCuentaIlegible(int64_t line, const char* field, std::string_view text) {
    return dHeaderFailure(line, std::string("the ") + field + " " + sLineaCitada(text) +
                                    " is not a whole number the program can count with");
}

// A text in UTF-16 (by its byte-order mark, or by the zero bytes between
// the characters of its first line) has to be named as such: read as bytes
// it would only seem to declare nothing.
bool bUtf16(const RecordFile& file) {
    unsigned char b[4] = {};
    if (file.dRead(b, 4, 0) < 4) return false;
    if ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)) return true;
    return (b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0) ||
           (b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0);
}

// Reads line i into `text` and its fields into `f`; false when the file
// ends first, with the reason naming the line that is missing.
bool bHeaderLine(int64_t i, const char* what, std::string& text, std::vector<std::string_view>& f) {
    if (!bLine(i, text)) {
        vSetReadFailure(g_sel.cfgPath, std::string("ends before its ") + what + " line (line " +
                                           std::to_string(i + 1) + ")");
        return false;
    }
    vSplitFields(text, f);
    return true;
}

int dParseHeader(ComtradeHeader& h) {
    std::string text;
    std::vector<std::string_view> f;

    if (!bHeaderLine(0, "station", text, f)) return -1;
    h.stationName = std::string(svField(f, 0));
    h.deviceId = std::string(svField(f, 1));
    if (!bParseInt(svField(f, 2), h.revisionYear)) h.revisionYear = 0;

    if (!bHeaderLine(1, "channel count", text, f)) return -1;
    auto count = [&](size_t i, char kind, int& out) {
        std::string_view s = svTrim(svField(f, i));
        if (kind && !s.empty() && cUpper(s.back()) == kind) s.remove_suffix(1);
        return bCuenta(s, out);
    };
    if (!count(0, 0, h.totalChannels)) return dCuentaIlegible(1, "total channel count", svField(f, 0));
    if (!count(1, 'A', h.analogCount)) return dCuentaIlegible(1, "analogue channel count", svField(f, 1));
    if (!count(2, 'D', h.digitalCount)) return dCuentaIlegible(1, "digital channel count", svField(f, 2));
    if (h.totalChannels < 0 || h.analogCount < 0 || h.digitalCount < 0)
        return dHeaderFailure(1, "negative channel counts " + sLineaCitada(text));

    // The 1999 channel lines carry more fields than the 1991 ones (analogue
    // 10, digital 3): a year the reader does not know is read by the layout.
    if ((h.analogCount > 0 || h.digitalCount > 0) && bLine(2, text)) {
        vSplitFields(text, f);
        h.layout1999 = f.size() > (h.analogCount > 0 ? 10u : 3u);
    }

    int64_t i = 2 + int64_t(h.analogCount) + int64_t(h.digitalCount);
    if (!bHeaderLine(i, "line frequency", text, f)) return -1;
    if (!bParseDouble(svField(f, 0), h.lineFrequency)) h.lineFrequency = 0.0;
    if (!bHeaderLine(i + 1, "sampling rate count", text, f)) return -1;
    int rateCount = 0;
    if (!bCuenta(svField(f, 0), rateCount))
        return dCuentaIlegible(i + 1, "number of sampling rates", svField(f, 0));
    if (rateCount < 0)
        return dHeaderFailure(i + 1, "negative number of sampling rates " + sLineaCitada(text));
    if (rateCount == 0) rateCount = 1;
    i += 2;
    // The rate lines, both time lines and the file-type line must be there.
    if (!bLine(i + int64_t(rateCount) + 2, text)) {
        vSetReadFailure(g_sel.cfgPath,
                        "ends before the lines after its " + std::to_string(rateCount) + " sampling rates");
        return -1;
    }
    h.rates.assign(size_t(rateCount), GrupoFrecuencia{});
    int previous = 0;
    for (int r = 0; r < rateCount; ++r, ++i) {
        bHeaderLine(i, "sampling rate", text, f);
        GrupoFrecuencia& g = h.rates[size_t(r)];
        if (!bParseDouble(svField(f, 0), g.rate)) g.rate = 0.0;
        if (!bCuenta(svField(f, 1), g.endSample))
            return dCuentaIlegible(i, "last sample number of the sampling rate", svField(f, 1));
        g.startSample = previous;
        if (g.endSample < previous)
            return dHeaderFailure(i, "the sampling rate segment ends at sample " +
                                         std::to_string(g.endSample) + ", before the previous one (" +
                                         std::to_string(previous) + ")");
        previous = g.endSample;
    }
    if (previous < 1) return dHeaderFailure(i - 1, "the record declares no samples");
    bLine(i, text);
    h.startDate = sUpToBlank(text);
    bLine(i + 1, text);
    h.triggerDate = sUpToBlank(text);
    bLine(i + 2, text);
    const std::string type = sUpToBlank(text);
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
    if (bLine(i + 3, text)) {
        vSplitFields(text, f);
        double m = 0.0;
        if (bParseDouble(svField(f, 0), m) && m != 0.0 && std::isfinite(m)) h.timeMult = m;
    }
    // The time-code lines of 2013, kept as written for a copy.
    if (h.revisionYear >= 2013 && bLine(i + 4, text)) h.timeCodes = sUpToBlank(text);
    if (h.revisionYear >= 2013 && bLine(i + 5, text)) h.qualityCodes = sUpToBlank(text);
    return 0;
}

// The configuration text as far as the code page is guessed from: the lines
// up to the end of the channel lines, at most a few megabytes.
std::string sTextForCodePage(const ComtradeHeader& h) {
    const int64_t lines = 2 + int64_t(h.analogCount) + int64_t(h.digitalCount);
    vMarkUpTo(lines);
    int64_t end = g_sel.cfgEnd;
    const int64_t after = lines / g_sel.markEvery + 1;
    if (after < int64_t(g_sel.marks.size())) end = g_sel.marks[size_t(after)];
    end = std::min(end, g_sel.cfgBegin + (int64_t(4) << 20));
    std::string text(size_t(std::max<int64_t>(0, end - g_sel.cfgBegin)), '\0');
    const int64_t got = g_sel.cfg.dRead(text.data(), int64_t(text.size()), g_sel.cfgBegin);
    text.resize(size_t(std::max<int64_t>(0, got)));
    return text;
}

} // namespace

// A .CFG (or a .CFF, whose data follow its configuration) up to this size
// is read whole on selection.
constexpr int64_t kCfgEnMemoria = int64_t(1) << 20;

namespace {

// The selection already holds this configuration as it is on disk now: its
// lines, marks and header are kept.
bool bMismaConfiguracion(const std::string& cfgPath) {
    RecordFileKey key;
    return g_sel.open && g_sel.cfgPath == cfgPath && bRecordFileKey(cfgPath, key) &&
           key.size == g_sel.cfg.size() && key.mtimeNs == g_sel.cfg.mtimeNs();
}

int dAbrirConfiguracion(const std::string& cfgPath, bool cff) {
    g_sel = Selection{};
    g_sel.cfgPath = cfgPath;
    if (!g_sel.cfg.bOpen(cfgPath)) {
        vSetReadFailure(cfgPath, g_sel.cfg.reason());
        return -1;
    }
    if (bUtf16(g_sel.cfg)) {
        vSetReadFailure(cfgPath,
                        "is UTF-16 text; the configuration must be ASCII, UTF-8 or an 8-bit code page");
        g_sel = Selection{};
        return -1;
    }
    // Its lines are read one by one and again: a configuration is read once.
    g_sel.cfg.vKeepInMemory(kCfgEnMemoria);
    if (g_sel.cfg.pMemory()) g_sel.markEvery = 1;
    if (cff) {
        if (dOpenCff(cfgPath) != 0) {
            g_sel = Selection{};
            return -1;
        }
    } else {
        char bom[3] = {};
        g_sel.cfgBegin =
            int64_t(dByteOrderMark(bom, size_t(std::max<int64_t>(0, g_sel.cfg.dRead(bom, 3, 0)))));
        g_sel.cfgEnd = g_sel.cfg.size();
    }
    g_sel.open = true;
    return 0;
}

} // namespace

int dSetFilesComtrade(const std::string& cfgPath, const std::string& dataPath, bool soloCabecera) {
    const bool cff = bEndsWithNoCase(cfgPath, ".CFF");
    if (!bMismaConfiguracion(cfgPath) && dAbrirConfiguracion(cfgPath, cff) != 0) return -1;
    if (cff) return 0;
    g_sel.dataPath.clear();
    g_sel.dataOffset = 0;
    g_sel.dataLength = -1;
    if (soloCabecera) return 0;
    const std::string data = sFindCompanion(dataPath);
    RecordFile probe;
    if (!probe.bOpen(data)) {
        vSetReadFailure(data, probe.reason() + " (the data file of " + cfgPath + ")");
        g_sel = Selection{};
        return -1;
    }
    g_sel.dataPath = data;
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
        g.layout1999 = header->layout1999;
        vCopyText(g.startDate, header->startDate);
        vCopyText(g.triggerDate, header->triggerDate);
        g.dataFormat = header->dataFormat;
        g.timeMult = header->timeMult;
        g.timeCodes = header->timeCodes;
        g.qualityCodes = header->qualityCodes;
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
    if (!g_sel.open || dParseHeader(h) != 0) return -1;
    vComtradeToGeneral(&h, nullptr, nullptr, &head, nullptr, nullptr);
    head.textEncoding = sDetectarCodificacion(sTextForCodePage(h));
    return 0;
}

int dReadAnalogicHeadComtrade(int number, const GeneralHead& head, AnalogicHead& channel) {
    if (!g_sel.open) return -1;
    if (number < 1 || number > head.analogCount) {
        vSetReadFailure(g_sel.cfgPath, "has no analogue channel " + std::to_string(number));
        return -1;
    }
    std::string text;
    std::vector<std::string_view> f;
    if (!bHeaderLine(int64_t(1) + number, "analogue channel", text, f)) return -1;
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
    if (bRules1999(head)) {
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
    if (!g_sel.open || head.analogCount < 0) return -1;
    if (number < 1 || number > head.digitalCount) {
        vSetReadFailure(g_sel.cfgPath, "has no digital channel " + std::to_string(number));
        return -1;
    }
    std::string text;
    std::vector<std::string_view> f;
    if (!bHeaderLine(int64_t(1) + head.analogCount + number, "digital channel", text, f)) return -1;
    DigitalHead d;
    bParseInt(svField(f, 0), d.number);
    vCopyText(d.name, std::string(svField(f, 1)));
    if (bRules1999(head)) {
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
