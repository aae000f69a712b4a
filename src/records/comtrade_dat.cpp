#include "records/comtrade_dat.h"

#include "records/comtrade_cfg.h"
#include "records/comtrade_text.h"
#include "records/record_store.h"

#include <charconv>
#include <cmath>
#include <cstring>

using namespace comtrade;

namespace {

RecordStore g_storeAscii;
RecordStore g_storeBinary;
long g_decodes = 0;

// Scaling of one analogue channel: value = (b + a x sample) x ratio.
struct Scale {
    double a = 0, b = 0, ratio = 1.0;
    bool convert = false;
    double apply(double s) const {
        const double v = b + a * s;
        return convert ? v * ratio : v;
    }
};

// Decoding state shared by both forms.
struct Decode {
    RecordStore* store = nullptr;
    int64_t n = 0;
    int A = 0, D = 0;
    bool byStamps = false;
    double timeMult = 1.0;
    std::vector<Scale> scales;
    std::vector<double*> analog;
    std::vector<uint64_t*> digital;
    double* times = nullptr;
    int lastPercent = -1;

    void progress(int64_t k) {
        const int p = n > 0 ? int((100 * k) / n) : 0;
        if (p != lastPercent) {
            lastPercent = p;
            vProgressUpdate(p);
        }
    }
};

bool bTimedByStamps(const std::vector<GrupoFrecuencia>& rates) {
    if (rates.empty()) return true;
    for (const auto& g : rates)
        if (!(g.rate > 0.0) || !std::isfinite(g.rate)) return true;
    return false;
}

// Times of a fixed-rate record: sample k of a segment lies (k - startSample)
// periods after the end of the previous segments.
void vRateTimes(const std::vector<GrupoFrecuencia>& rates, double* times, int64_t n) {
    double before = 0.0; // seconds covered by the previous segments
    for (const auto& g : rates) {
        for (int64_t k = int64_t(g.startSample) + 1; k <= g.endSample && k <= n; ++k)
            times[k - 1] = 1000000.0 * (before + double(k - g.startSample) / g.rate);
        before += double(g.endSample - g.startSample) / g.rate;
    }
}

// One field of an ASCII line as a number; an integer without fraction takes
// the fast path.
inline bool bNumber(const char* p, const char* e, double& out) {
    while (p < e && bBlank(*p)) ++p;
    while (e > p && bBlank(e[-1])) --e;
    if (p == e) return false;
    const char* q = p;
    bool neg = false;
    if (*q == '-' || *q == '+') {
        neg = *q == '-';
        ++q;
    }
    if (q < e && e - q <= 18) {
        int64_t v = 0;
        const char* r = q;
        while (r < e && unsigned(*r - '0') < 10) v = v * 10 + (*r++ - '0');
        if (r == e) {
            out = double(neg ? -v : v);
            return true;
        }
    }
    if (*p == '+') ++p;
    const auto res = std::from_chars(p, e, out);
    return res.ec == std::errc() && res.ptr == e;
}

int dDecodeAscii(Decode& d, const char* p, const char* end) {
    int64_t k = 0;
    while (p < end) {
        // One line: up to CR, LF or CR LF; a last line without its end counts.
        const char* lineStart = p;
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
        p = lineEnd;
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
            ++p;
        }
        if (lineStart < lineEnd && *lineStart == '\x1A') break; // end-of-file mark
        const char* s = lineStart;
        while (s < lineEnd && bBlank(*s)) ++s;
        if (s == lineEnd) continue; // an empty line carries no sample
        if (++k > d.n) break;
        d.progress(k - 1);

        // Sample number (ignored) and time stamp; both must be there.
        const char* comma =
            static_cast<const char*>(std::memchr(lineStart, ',', size_t(lineEnd - lineStart)));
        if (!comma) return -1;
        const char* f = comma + 1;
        const char* fe = f;
        while (fe < lineEnd && *fe != ',') ++fe;
        if (d.byStamps) {
            double stamp = 0;
            if (!bNumber(f, fe, stamp)) return -1; // a time-stamped sample without its time
            d.times[k - 1] = stamp * d.timeMult;
        }
        int j = 0;
        const int last = d.A + d.D;
        while (fe < lineEnd && j < last) {
            f = fe + 1;
            fe = f;
            while (fe < lineEnd && *fe != ',') ++fe;
            double v;
            if (bNumber(f, fe, v)) {
                if (j < d.A)
                    d.analog[size_t(j)][k - 1] = d.scales[size_t(j)].apply(v);
                else if (v != 0.0)
                    RecordStore::vSetBit(d.digital[size_t(j - d.A)], k - 1);
            }
            ++j;
        }
    }
    return 0;
}

inline uint32_t u32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline int16_t i16(const unsigned char* b) {
    return int16_t(uint16_t(b[0] | b[1] << 8));
}

int64_t dRecordSize(int format, int A, int D) {
    const int64_t words = (int64_t(D) + 15) / 16;
    const int64_t width = (format == kDataBinary) ? 2 : 4;
    return 8 + width * A + 2 * words;
}

int dDecodeBinary(Decode& d, int format, const char* data, int64_t length) {
    const int64_t R = dRecordSize(format, d.A, d.D);
    int64_t rows = length / R; // a part record at the end (padding) is not used
    if (rows > d.n) rows = d.n;
    const int words = (d.D + 15) / 16;
    for (int64_t k = 0; k < rows; ++k) {
        const unsigned char* r = reinterpret_cast<const unsigned char*>(data) + k * R;
        if ((k & 0xFFF) == 0) d.progress(k);
        if (d.byStamps) d.times[k] = double(u32(r + 4)) * d.timeMult;
        const unsigned char* s = r + 8;
        if (format == kDataBinary) {
            for (int c = 0; c < d.A; ++c, s += 2) d.analog[size_t(c)][k] = d.scales[size_t(c)].apply(i16(s));
        } else if (format == kDataBinary32) {
            for (int c = 0; c < d.A; ++c, s += 4)
                d.analog[size_t(c)][k] = d.scales[size_t(c)].apply(double(int32_t(u32(s))));
        } else {
            for (int c = 0; c < d.A; ++c, s += 4) {
                const uint32_t bits = u32(s);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                d.analog[size_t(c)][k] = d.scales[size_t(c)].apply(double(f));
            }
        }
        for (int w = 0; w < words; ++w, s += 2) {
            unsigned word = unsigned(s[0]) | unsigned(s[1]) << 8;
            while (word) {
                const int j = __builtin_ctz(word);
                word &= word - 1;
                const int ch = 16 * w + j;
                if (ch < d.D) RecordStore::vSetBit(d.digital[size_t(ch)], k);
            }
        }
    }
    return 0;
}

RecordStore& rStoreFor(int dataFormat) {
    return dataFormat == kDataAscii ? g_storeAscii : g_storeBinary;
}

// Makes sure the store of the record's form holds the current data file as
// it is on disk now, decoding it when not. The store to answer from, or null.
RecordStore* pEnsureStore(const GeneralHead& head) {
    std::string dataPath;
    int64_t offset = 0, length = -1;
    if (dComtradeDataSection(dataPath, offset, length) != 0) return nullptr;
    RecordFileKey key, cfgKey;
    if (!bRecordFileKey(dataPath, key) || !bRecordFileKey(msFileCfgComtrade, cfgKey)) return nullptr;
    key.path = msFileCfgComtrade + '\n' + dataPath;
    key.companionMtimeNs = cfgKey.mtimeNs;
    RecordStore& store = rStoreFor(head.dataFormat);
    if (store.bHolds(key)) return &store;

    struct ProgressGuard {
        ProgressGuard() { vProgressBegin(msFileCfgComtrade); }
        ~ProgressGuard() { vProgressEnd(); }
    } guard;
    store.vClear();
    ++g_decodes;

    // Read the record again as it is now.
    if (dSetFilesComtrade(msFileCfgComtrade, msFileDataComtrade) != 0) return nullptr;
    GeneralHead h;
    if (dReadHeadComtrade(h) != 0) return nullptr;
    if (dComtradeDataSection(dataPath, offset, length) != 0) return nullptr;
    RecordStore& target = rStoreFor(h.dataFormat);
    target.vClear();

    MappedFile file;
    if (!file.bOpen(dataPath)) return nullptr;
    if (offset > file.size()) offset = file.size();
    if (length < 0 || length > file.size() - offset) length = file.size() - offset;

    Decode d;
    int count = 0;
    vGetNumSamplesComtrade(h, count);
    d.n = count;
    d.A = h.analogCount;
    d.D = h.digitalCount;
    // Refuse what the data cannot justify: the store takes about 8 bytes
    // per sample and channel, a file at least a bit per sample and channel.
    const double need = 8.0 * double(d.n) * (double(d.A) + 1.0) + double(d.D) * double(d.n) / 8.0;
    if (need > 64.0 * double(length) + 16.0 * 1024 * 1024) return nullptr;

    d.scales.resize(size_t(d.A));
    for (int c = 0; c < d.A; ++c) {
        AnalogicHead ch;
        if (dReadAnalogicHeadComtrade(c + 1, h, ch) != 0) return nullptr;
        Scale& s = d.scales[size_t(c)];
        s.a = ch.a;
        s.b = ch.b;
        if (bRevision1999(h.revisionYear) && ch.scaleBase == 'S' && ch.primary != 0.0 &&
            ch.secondary != 0.0) {
            s.convert = true;
            s.ratio = ch.primary / ch.secondary;
        }
    }
    if (target.dBegin(d.n, d.A, d.D) != 0) return nullptr;
    d.store = &target;
    d.times = target.pTimes();
    for (int c = 0; c < d.A; ++c) d.analog.push_back(target.pAnalog(c));
    for (int c = 0; c < d.D; ++c) d.digital.push_back(target.pDigitalBits(c));
    d.byStamps = bTimedByStamps(h.rates);
    d.timeMult = h.timeMult;
    if (!d.byStamps) vRateTimes(h.rates, d.times, d.n);

    const char* data = file.data() + offset;
    const int rc = (h.dataFormat == kDataAscii) ? dDecodeAscii(d, data, data + length)
                                                : dDecodeBinary(d, h.dataFormat, data, length);
    if (rc != 0) {
        target.vClear();
        return nullptr;
    }
    target.vFinish(key);
    // The caller's header may name the other form if the file changed.
    return &target;
}

} // namespace

long dComtradeDecodeCount() {
    return g_decodes;
}

int dReadAllCanalValueComtrade(const GeneralHead& head, int number, int kind, std::vector<double>& values,
                               std::vector<double>& times) {
    return head.dataFormat == kDataAscii
               ? dReadAllCanalValueComtradeAscii(head, number, kind, values, times)
               : dReadAllCanalValueComtradeBinary(head, number, kind, values, times);
}

int dReadAllCanalValueComtradeAscii(const GeneralHead& head, int number, int kind,
                                    std::vector<double>& values, std::vector<double>& times) {
    RecordStore* s = pEnsureStore(head);
    return s ? s->dCopy(kind, number, values, times) : -1;
}

int dReadAllCanalValueComtradeBinary(const GeneralHead& head, int number, int kind,
                                     std::vector<double>& values, std::vector<double>& times) {
    RecordStore* s = pEnsureStore(head);
    return s ? s->dCopy(kind, number, values, times) : -1;
}

int dReadAllAnalogicValueComtrade(const GeneralHead& head, int number, std::vector<double>& values,
                                  std::vector<double>& times) {
    return dReadAllCanalValueComtrade(head, number, 0, values, times);
}

int dReadAllDigitalValueComtrade(const GeneralHead& head, int number, std::vector<double>& values,
                                 std::vector<double>& times) {
    return dReadAllCanalValueComtrade(head, number, 1, values, times);
}

int dShareChannelComtrade(const GeneralHead& head, int kind, int number,
                          std::shared_ptr<const std::vector<double>>& values,
                          std::shared_ptr<const std::vector<double>>& times) {
    RecordStore* s = pEnsureStore(head);
    return s ? s->dShare(kind, number, values, times) : -1;
}

int dReadChannelRangeComtrade(const GeneralHead& head, int kind, int number, double* min, double* max) {
    RecordStore* s = pEnsureStore(head);
    return s ? s->dRange(kind, number, min, max) : -1;
}
