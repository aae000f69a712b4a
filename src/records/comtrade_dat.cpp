#include "records/comtrade_dat.h"

#include "records/comtrade_cfg.h"
#include "records/comtrade_text.h"
#include "records/piramide.h"
#include "records/record_file.h"
#include "records/record_store.h"
#include "records/texto_visible.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace comtrade;

namespace {

long g_decodes = 0;

// The raw ASCII sample that stands for no sample.
constexpr double kAsciiMissing = 99999.0;

// Decoding state shared by both forms.
struct Decode {
    RecordStore* store = nullptr;
    int64_t n = 0; // rows there is room for
    // The block being written: its first row, its rows; columns and bits
    // are indexed from its first row.
    int64_t base = 0, filas = 0;
    int A = 0, D = 0;
    bool byStamps = false;
    double timeMult = 1.0;
    std::vector<ColumnaAnalogica*> analog;
    std::vector<uint64_t*> digital;
    double* times = nullptr;
    int lastPercent = -1;
    std::string failure;         // why the decode failed, for the data file
    int64_t unreadable = 0;      // ASCII fields that are not numbers
    std::string firstUnreadable; // "line L, field F: \"text\""

    // Counts a field that is not a number; the first is named in the warning.
    // `field` counts from 1 over the line; lineNumber is set by the decoder.
    int64_t lineNumber = 0;
    void vUnreadable(const char* f, const char* fe, int field) {
        if (unreadable++ == 0)
            firstUnreadable = "line " + std::to_string(lineNumber) + ", field " + std::to_string(field) +
                              ": \"" + std::string(f, size_t(std::min<ptrdiff_t>(fe - f, 40))) + "\"";
    }
    void vApuntar(BloqueFilas& b) {
        base = b.k0;
        filas = b.rows;
        analog.clear();
        digital.clear();
        for (auto& c : b.analog) analog.push_back(&c);
        for (auto& c : b.digital) digital.push_back(c.data());
    }
    void progress(int64_t k) {
        const int p = n > 0 ? int((100 * k) / n) : 0;
        if (p != lastPercent) {
            lastPercent = p;
            vProgressUpdate(p);
        }
    }
    // A raw ASCII sample (`read` false: none) into row k of its column of
    // the block: an integer as int32, anything else turns the column to
    // doubles for good.
    void asciiSample(int c, int64_t k, bool read, double v) {
        ColumnaAnalogica& col = *analog[size_t(c)];
        const bool gap = !read || v == kAsciiMissing;
        if (col.tipo() == Almacen::I32) {
            if (gap) {
                col.p32()[k] = INT32_MIN;
                return;
            }
            if (v > double(INT32_MIN) && v <= double(INT32_MAX) && v == std::trunc(v)) {
                col.p32()[k] = int32_t(v);
                return;
            }
            col.vADoble(k);
        }
        col.pF64()[k] = gap ? kGap : v;
    }
    // A field read as an integer.
    void asciiInteger(int c, int64_t k, int64_t v) {
        ColumnaAnalogica& col = *analog[size_t(c)];
        if (col.tipo() == Almacen::I32 && v != 99999 && v > INT32_MIN && v <= INT32_MAX)
            col.p32()[k] = int32_t(v);
        else
            asciiSample(c, k, true, double(v));
    }
    // A time stamp as a sample time; false with the reason in `failure` when
    // it is no time or lies before the sample's predecessor (every reader
    // hands out times that never go back).
    bool bStampTime(double stamp, int64_t k) {
        const double t = stamp * timeMult;
        times[k] = t;
        if (!std::isfinite(t)) {
            failure = "sample " + std::to_string(k + 1) + " has a time stamp that is no time";
            return false;
        }
        if (k > 0 && t < times[k - 1]) {
            failure = "the time stamp of sample " + std::to_string(k + 1) + " lies before that of sample " +
                      std::to_string(k) + ": the times go backwards";
            return false;
        }
        return true;
    }
};

// Samples are timed by their stamps unless every segment has a rate above 0
// with which the times stay finite.
bool bTimedByStamps(const std::vector<GrupoFrecuencia>& rates) {
    if (rates.empty()) return true;
    double seconds = 0.0;
    for (const auto& g : rates) {
        if (!(g.rate > 0.0) || !std::isfinite(g.rate)) return true;
        seconds += double(g.endSample - g.startSample) / g.rate;
    }
    return !std::isfinite(1000000.0 * seconds);
}

// Times of a fixed-rate record: sample 1 lies at the start (0), and sample k
// of a segment (k - startSample - 1) periods after the end of the previous
// segments.
std::vector<TramoTiempos> vTramos(const std::vector<GrupoFrecuencia>& rates) {
    std::vector<TramoTiempos> tramos;
    double before = 0.0; // microseconds covered by the previous segments
    for (const auto& g : rates) {
        tramos.push_back({g.startSample, g.endSample, before, g.rate, 0});
        before += double(g.endSample - g.startSample) * 1000000.0 / g.rate;
    }
    return tramos;
}

// The length of a minus sign at p: "-", or an en dash or the minus sign
// U+2212 as some recorders write it (in UTF-8, or the Windows-1252 en dash);
// 0 when there is none.
inline size_t dMinusSign(const char* p, const char* e) {
    if (p == e) return 0;
    if (*p == '-' || *p == '\x96') return 1;
    if (e - p >= 3 && p[0] == '\xE2' &&
        ((p[1] == '\x80' && p[2] == '\x93') || (p[1] == '\x88' && p[2] == '\x92')))
        return 3;
    return 0;
}

// One field of an ASCII line as a number; an integer without fraction takes
// the fast path. false for an empty field or one that is not a number.
inline bool bNumber(const char* p, const char* e, double& out) {
    while (p < e && bBlank(*p)) ++p;
    while (e > p && bBlank(e[-1])) --e;
    bool neg = false;
    if (const size_t minus = dMinusSign(p, e)) {
        neg = true;
        p += minus;
    } else if (p < e && *p == '+') {
        ++p;
    }
    if (p == e || *p == '-' || *p == '+') return false;
    if (e - p <= 18) {
        int64_t v = 0;
        const char* r = p;
        while (r < e && unsigned(*r - '0') < 10) v = v * 10 + (*r++ - '0');
        if (r == e) {
            out = double(neg ? -v : v);
            return true;
        }
    }
    const auto res = std::from_chars(p, e, out);
    if (neg) out = -out;
    return res.ec == std::errc() && res.ptr == e;
}

inline bool bEmptyField(const char* p, const char* e) {
    while (p < e && bBlank(*p)) ++p;
    return p == e;
}

// Sample k from one ASCII line; -1 when the line has no readable time stamp.
int dAsciiLine(Decode& d, const char* lineStart, const char* lineEnd, int64_t k) {
    // Sample number (ignored) and time stamp; both must be there.
    const char* comma = static_cast<const char*>(std::memchr(lineStart, ',', size_t(lineEnd - lineStart)));
    if (!comma) return -1;
    const char* f = comma + 1;
    const char* fe = f;
    while (fe < lineEnd && *fe != ',') ++fe;
    if (d.byStamps) {
        double stamp = 0;
        if (!bNumber(f, fe, stamp) || !std::isfinite(stamp * d.timeMult)) return -1;
        if (!d.bStampTime(stamp, k)) return -2;
    }
    const int64_t i = k - d.base; // the row in its block
    int j = 0;
    const int last = d.A + d.D;
    while (fe < lineEnd && j < last) {
        f = fe + 1;
        // Most fields are a plain integer up to the next comma: read it in
        // the one pass that finds its end.
        const char* q = f;
        const bool neg = q < lineEnd && *q == '-';
        q += neg ? 1 : 0;
        const char* const digits = q;
        int64_t iv = 0;
        while (q < lineEnd && q - digits < 18 && unsigned(*q - '0') < 10) iv = iv * 10 + (*q++ - '0');
        if (q > digits && (q == lineEnd || *q == ',')) {
            fe = q;
            iv = neg ? -iv : iv;
            if (j < d.A)
                d.asciiInteger(j, i, iv);
            else if (iv != 0)
                RecordStore::vSetBit(d.digital[size_t(j - d.A)], i);
            ++j;
            continue;
        }
        fe = q;
        while (fe < lineEnd && *fe != ',') ++fe;
        double v;
        const bool read = bNumber(f, fe, v);
        if (!read && !bEmptyField(f, fe)) d.vUnreadable(f, fe, j + 3);
        if (j < d.A)
            d.asciiSample(j, i, read, v);
        else if (read && v != 0.0)
            RecordStore::vSetBit(d.digital[size_t(j - d.A)], i);
        ++j;
    }
    // The samples of fields the line lacks are gaps (digital ones 0).
    for (; j < d.A; ++j) d.asciiSample(j, i, false, 0.0);
    return 0;
}

// The number of rows decoded, or -1 with the reason in d.failure.
int64_t dDecodeAscii(Decode& d, BlockLines& lines) {
    int64_t k = 0;
    int64_t& lineNumber = d.lineNumber;
    std::string_view line;
    while (k < d.n && lines.bNext(line)) {
        ++lineNumber;
        if (!line.empty() && line.front() == '\x1A') break; // end-of-file mark
        if (svTrim(line).empty()) continue;                 // an empty line carries no sample
        if ((k & 0xFFF) == 0) d.progress(k);
        if (k - d.base >= d.filas) d.vApuntar(d.store->rEscribir(k));
        const int rc = dAsciiLine(d, line.data(), line.data() + line.size(), k);
        if (rc == -2) d.failure = "line " + std::to_string(lineNumber) + ": " + d.failure;
        if (rc == -1)
            d.failure =
                "line " + std::to_string(lineNumber) + " has no readable time stamp: " + sLineaCitada(line);
        if (rc != 0) return -1;
        ++k;
    }
    if (lines.bFailed()) {
        d.failure = "could not be read to its end (it became shorter while it was read)";
        return -1;
    }
    return k;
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

// Samples k0 .. k0 + count - 1 (rows i0 .. of the block) from `count`
// binary records of R bytes at r, as stored; false when a time stamp is no
// time. Channel by channel, so that each column is written in order.
bool bBinaryRows(Decode& d, int format, const unsigned char* r, int64_t R, int64_t count, int64_t i0,
                 int64_t k0) {
    if (d.byStamps)
        for (int64_t i = 0; i < count; ++i)
            if (!d.bStampTime(double(u32(r + i * R + 4)), k0 + i)) return false;
    const int width = format == kDataBinary ? 2 : 4;
    for (int c = 0; c < d.A; ++c) {
        const unsigned char* s = r + 8 + int64_t(width) * c;
        ColumnaAnalogica& col = *d.analog[size_t(c)];
        if (format == kDataBinary) {
            int16_t* out = col.p16() + i0;
            for (int64_t i = 0; i < count; ++i, s += R) out[i] = i16(s);
        } else if (format == kDataBinary32) {
            int32_t* out = col.p32() + i0;
            for (int64_t i = 0; i < count; ++i, s += R) out[i] = int32_t(u32(s));
        } else {
            float* out = col.pF32() + i0;
            for (int64_t i = 0; i < count; ++i, s += R) {
                const uint32_t bits = u32(s);
                std::memcpy(out + i, &bits, sizeof bits);
            }
        }
    }
    const int words = (d.D + 15) / 16;
    const unsigned char* w0 = r + 8 + int64_t(width) * d.A;
    for (int64_t i = 0; i < count; ++i, w0 += R) {
        const unsigned char* s = w0;
        for (int w = 0; w < words; ++w, s += 2) {
            unsigned word = unsigned(s[0]) | unsigned(s[1]) << 8;
            while (word) {
                const int j = __builtin_ctz(word);
                word &= word - 1;
                const int ch = 16 * w + j;
                if (ch < d.D) RecordStore::vSetBit(d.digital[size_t(ch)], i0 + i);
            }
        }
    }
    return true;
}

constexpr int64_t kFilasTesela = 128;

constexpr const char* kCut = "could not be read to its end (it became shorter while it was read)";

// Reads blocks of a binary data file: whole records from `offset`, a
// piece of the block at a time. Its own buffers, so it may run on any
// thread; a record timed by its stamps is read with `sellos`, the decode
// that keeps them, on one thread only.
LectorBloque lBinario(std::shared_ptr<const RecordFile> file, int64_t offset, int format, int A, int D,
                      Decode* sellos) {
    return [file = std::move(file), offset, format, A, D, sellos](BloqueFilas& b, std::string& reason) {
        Decode propio;
        Decode& d = sellos ? *sellos : propio;
        d.A = A;
        d.D = D;
        d.vApuntar(b);
        const int64_t R = dRecordSize(format, A, D);
        const int64_t perPiece = std::max<int64_t>(1, (int64_t(1) << 20) / R);
        std::vector<unsigned char> piece(size_t(std::min(perPiece, b.rows) * R));
        for (int64_t i0 = 0; i0 < b.rows; i0 += perPiece) {
            const int64_t rows = std::min(perPiece, b.rows - i0);
            if (sellos) d.progress(b.k0 + i0);
            if (!file->bReadAll(piece.data(), rows * R, offset + (b.k0 + i0) * R)) {
                reason = kCut;
                return false;
            }
            // A tile of records stays in the first caches while its
            // channels are taken out one by one.
            for (int64_t t = 0; t < rows; t += kFilasTesela) {
                const int64_t count = std::min(kFilasTesela, rows - t);
                if (!bBinaryRows(d, format, piece.data() + t * R, R, count, i0 + t, b.k0 + i0 + t)) {
                    reason = d.failure;
                    return false;
                }
            }
        }
        return true;
    };
}

// Lines of bytes [begin, end) that hold more than blanks, counted up to
// `limit`: the rows an ASCII data file can give. Blank lines are skipped by
// the decoder, so they make no room in the store.
int64_t dLineasConDatos(const RecordFile& file, int64_t begin, int64_t end, int64_t limit) {
    std::vector<char> block(size_t(std::min<int64_t>(end - begin, int64_t(1) << 20)));
    int64_t count = 0;
    bool filled = false; // the line read so far holds more than blanks
    for (int64_t pos = begin; pos < end && count < limit;) {
        const int64_t got =
            file.dRead(block.data(), std::min<int64_t>(int64_t(block.size()), end - pos), pos);
        if (got <= 0) break;
        const char* text = block.data();
        for (size_t i = 0, n = size_t(got); i < n;) {
            // Only a line that starts with blanks needs looking into.
            for (; !filled && i < n && bBlank(text[i]); ++i) {}
            if (i == n) break;
            if (text[i] != '\n' && text[i] != '\r') filled = true;
            i = dFinDeLinea(text, n, i);
            if (i == n) break;
            count += filled ? 1 : 0;
            filled = false;
            ++i;
        }
        pos += got;
    }
    return std::min(limit, count + (filled ? 1 : 0));
}

// Rows the data can hold: whole records of a binary form; for ASCII, the
// lines that are not blank.
int64_t dRowsInData(const GeneralHead& h, const RecordFile& file, int64_t offset, int64_t length,
                    int64_t declared) {
    if (h.dataFormat == kDataAscii) return dLineasConDatos(file, offset, offset + length, declared);
    return length / dRecordSize(h.dataFormat, h.analogCount, h.digitalCount);
}

// A record with analogue channels only, none of which holds a finite sample,
// has nothing to draw or compute.
bool bSinMuestraFinita(const RecordStore& store) {
    if (store.analogCount() == 0 || store.digitalCount() > 0) return false;
    for (int c = 0; c < store.analogCount(); ++c) {
        double lo = 0, hi = 0;
        store.dMinMax(0, c, 0, store.n(), lo, hi);
        if (lo <= hi) return false;
    }
    return true;
}

// How every analogue channel is held and scaled; -1 when a description is
// missing. The integer forms' missing codes are their smallest values; an
// ASCII column starts as integers, its missing fields stored as the same
// code.
int dFormas(const GeneralHead& h, std::vector<FormaCanal>& formas) {
    formas.resize(size_t(h.analogCount));
    for (int c = 0; c < h.analogCount; ++c) {
        AnalogicHead ch;
        if (dReadAnalogicHeadComtrade(c + 1, h, ch) != 0) return -1;
        FormaCanal& f = formas[size_t(c)];
        f.tipo = h.dataFormat == kDataBinary    ? Almacen::I16
                 : h.dataFormat == kDataFloat32 ? Almacen::F32
                                                : Almacen::I32;
        f.puedeSerDoble = h.dataFormat == kDataAscii;
        f.hayVacio = f.tipo != Almacen::F32;
        f.vacio = f.tipo == Almacen::I16 ? INT16_MIN : INT32_MIN;
        Escala& s = f.escala;
        s.a = ch.a;
        s.b = ch.b;
        if (bRules1999(h) && ch.scaleBase == 'S' && ch.primary != 0.0 && ch.secondary != 0.0) {
            s.convert = true;
            s.ratio = ch.primary / ch.secondary;
        }
    }
    return 0;
}

std::shared_ptr<RecordStore> pFail(const std::string& file, const std::string& reason) {
    vSetReadFailure(file, reason);
    return nullptr;
}

// The data of a rate-timed binary record is read on demand (the file stays
// open) when it is larger than the cache holds comfortably, or when its
// samples decoded whole would not fit in memory.
bool bLeerBajoDemanda(const GeneralHead& h, bool byStamps, int64_t bytes, int64_t wholeBytes) {
    return h.dataFormat != kDataAscii && !byStamps &&
           (bytes > dCapacidadCache() / 2 || !sMemoryRefusal(wholeBytes).empty());
}

// Decodes the data of a record (its files read again as they are now) into
// a new store, or opens it to be read on demand.
std::shared_ptr<RecordStore> pDecode(const RecordFileKey& key, const GeneralHead& h,
                                     const std::string& cfgPath, const std::string& data) {
    if (dSetFilesComtrade(cfgPath, data) != 0) return nullptr;
    std::string dataPath;
    int64_t offset = 0, length = -1;
    if (dComtradeDataSection(dataPath, offset, length) != 0) return nullptr;
    auto store = std::make_shared<RecordStore>();
    RecordStore& target = *store;

    auto file = std::make_shared<RecordFile>();
    if (!file->bOpen(dataPath)) return pFail(dataPath, file->reason());
    if (offset > file->size()) offset = file->size();
    if (length < 0 || length > file->size() - offset) length = file->size() - offset;

    Decode d;
    int declared = 0;
    vGetNumSamplesComtrade(h, declared);
    d.A = h.analogCount;
    d.D = h.digitalCount;
    // Room only for what the file can hold.
    d.n = std::min<int64_t>(declared, dRowsInData(h, *file, offset, length, declared));
    if (d.n < 1) return pFail(dataPath, "holds none of the " + std::to_string(declared) + " samples");
    d.byStamps = bTimedByStamps(h.rates);
    std::vector<FormaCanal> formas;
    if (dFormas(h, formas) != 0) return nullptr;
    const double width = h.dataFormat == kDataBinary ? 2.0 : 4.0;
    const double perSample = width * d.A + d.D / 8.0 + (d.byStamps ? 8.0 : 0.0);
    // A record read on demand needs room for its overview only; one decoded
    // whole, for its samples as held and as the viewer uses them.
    const int64_t whole = dRecordMemory(d.n, perSample, d.A, d.D);
    const bool onDemand = bLeerBajoDemanda(h, d.byStamps, int64_t(double(d.n) * perSample), whole);
    const int64_t bytes = onDemand ? dBytesPiramide(d.n, formas, d.D) * 2 : whole;
    const std::string refusal = sMemoryRefusal(bytes);
    if (!refusal.empty()) return pFail(dataPath, refusal);
    if (target.dBegin(d.n, formas, d.D, d.byStamps) != 0)
        return pFail(dataPath, "not enough memory for its samples");
    d.store = &target;
    if (d.byStamps) d.times = target.pTimes();
    d.timeMult = h.timeMult;
    if (!d.byStamps) target.vSetTramos(vTramos(h.rates));

    if (onDemand) {
        target.vFinishOnDemand(key, dataPath, declared,
                               lBinario(file, offset, h.dataFormat, d.A, d.D, nullptr), dCapacidadCache());
        return store;
    }
    if (h.dataFormat == kDataAscii) {
        BlockLines lines(*file, offset, offset + length);
        const int64_t rows = dDecodeAscii(d, lines);
        if (rows < 0) return pFail(dataPath, d.failure);
        if (rows == 0) return pFail(dataPath, "holds none of the " + std::to_string(declared) + " samples");
        target.vShrink(rows);
        if (d.unreadable > 0)
            target.vSetWarning(
                dataPath + ", " + d.firstUnreadable + " is not a number and is read as a gap" +
                (d.unreadable > 1 ? " (" + std::to_string(d.unreadable) + " such fields)" : ""));
    } else {
        const LectorBloque lector = lBinario(file, offset, h.dataFormat, d.A, d.D, &d);
        std::string reason;
        for (int64_t b = 0; b * kFilasBloque < d.n; ++b)
            if (!target.bLeerBloque(b, lector, reason)) return pFail(dataPath, reason);
    }
    target.vFinish(key, dataPath, declared);
    if (bSinMuestraFinita(target)) return pFail(dataPath, "holds no finite sample in any of its channels");
    return store;
}

} // namespace

std::shared_ptr<RecordStore> pStoreComtrade(const GeneralHead& head, const std::string& cfgPath,
                                            const std::string& dataPath,
                                            std::shared_ptr<RecordStore> previo) {
    RecordFileKey key, cfgKey;
    if (!bRecordFileKey(dataPath, key)) return pFail(dataPath, sNotARegularFile(dataPath));
    if (!bRecordFileKey(cfgPath, cfgKey)) return pFail(cfgPath, sNotARegularFile(cfgPath));
    key.path = cfgPath + '\n' + dataPath;
    key.companionMtimeNs = cfgKey.mtimeNs;
    if (previo && previo->bHolds(key)) return previo;
    previo.reset(); // its memory is free for the new decode

    struct ProgressGuard {
        explicit ProgressGuard(const std::string& path) { vProgressBegin(path); }
        ~ProgressGuard() { vProgressEnd(); }
    } guard(cfgPath);
    ++g_decodes;
    return pDecode(key, head, cfgPath, dataPath);
}

long dComtradeDecodeCount() {
    return g_decodes;
}
