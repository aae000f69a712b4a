#include "records/qor.h"

#include "records/record_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string msFileDatosQor;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr mfFileDatosQor; // the current record, open for reading
RecordStore mStoreQor;  // the last decoded record
long mDecodificaciones = 0;

uint16_t u16(const unsigned char* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
uint32_t u32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
double f64(const unsigned char* p) {
    uint64_t bits = (uint64_t(u32(p)) << 32) | u32(p + 4);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A fixed text field: up to its first zero byte.
std::string sCampo(const unsigned char* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

void vParseHeader(const unsigned char* p, QorHeader& h) {
    h = QorHeader{};
    vCopyText(h.tag, sCampo(p, 7));
    vCopyText(h.reserved, sCampo(p + 7, 8));
    h.analogCount = u16(p + 15);
    h.digitalCount = u16(p + 17);
    h.sampleCount = u16(p + 19);
    h.samplePeriod = u16(p + 21);
    h.lineFrequency = u16(p + 23);
    h.reservedWord = u32(p + 25);
}

// A header the readers can work with: the tag, and samples on a defined
// time base (a period of 0 would make the rate undefined).
bool bHeaderUsable(const unsigned char* p, const QorHeader& h) {
    return std::memcmp(p + 4, "OSC", 3) == 0 && h.sampleCount > 0 && h.samplePeriod > 0;
}

void vParseDescriptor(const unsigned char* p, QorAnalogue& a) {
    a = QorAnalogue{};
    std::string name = sCampo(p + 4, 4);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    vCopyText(a.name, name);
    vCopyText(a.units, sCampo(p + 12, 3));
    a.scale1 = f64(p + 15);
    a.scale2 = f64(p + 23);
    a.scale3 = f64(p + 31);
    a.sampleCount = u32(p + 39);
}

// Multiplier from a stored sample to its primary value. A zero or
// non-finite divisor would invent values: the sample is then kept as it is.
double fFactorMuestra(const QorAnalogue& a) {
    const double k = a.scale1 / (a.scale2 * a.scale3);
    return std::isfinite(k) ? k : 1.0;
}

// Reads one whole line (any line end: CR LF, LF or CR). False at end of file
// when nothing was read.
bool bLeerLinea(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(f)) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            const int next = std::getc(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            return true;
        }
        line.push_back(char(c));
    }
    return any;
}

// The text between the first two double quotes of a line; empty without them.
std::string sEntreComillas(const std::string& line, size_t from = 0) {
    const size_t q1 = line.find('"', from);
    if (q1 == std::string::npos) return {};
    const size_t q2 = line.find('"', q1 + 1);
    if (q2 == std::string::npos) return {};
    return line.substr(q1 + 1, q2 - q1 - 1);
}

bool bFicheroRegular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What the description requests need of the open record: its header, the
// signal of each initial event entry and the descriptor of each analogue
// block present. Built once per version of the file (a window asks for every
// channel's description in turn), by reading the open file.
struct IndiceQor {
    bool construido = false, usable = false;
    int64_t mtimeNs = 0, size = -1;
    QorHeader h;
    std::vector<int> senales;         // at most D, in table order
    std::vector<QorAnalogue> bloques; // at most A, in file order
};
IndiceQor mIndice;

bool bLeerEn(int fd, void* buf, size_t n, int64_t pos) {
    return ::pread(fd, buf, n, off_t(pos)) == ssize_t(n);
}

// -1 when no record is open or its header is not usable.
int dIndice() {
    std::FILE* f = mfFileDatosQor.get();
    if (!f) return -1;
    const int fd = ::fileno(f);
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    const int64_t mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    IndiceQor& x = mIndice;
    if (x.construido && x.mtimeNs == mtime && x.size == int64_t(st.st_size)) return x.usable ? 0 : -1;
    x = IndiceQor{};
    x.construido = true;
    x.mtimeNs = mtime;
    x.size = st.st_size;
    unsigned char hb[kQorHeaderSize];
    if (!bLeerEn(fd, hb, sizeof hb, 0)) return -1;
    vParseHeader(hb, x.h);
    if (!bHeaderUsable(hb, x.h)) return -1;
    x.usable = true;
    int64_t pos = kQorHeaderSize;
    if (x.h.digitalCount > 0) {
        // The event table, read in pieces, up to its end entry.
        unsigned char buf[4096];
        bool fin = false;
        while (!fin) {
            const ssize_t got = ::pread(fd, buf, sizeof buf, off_t(pos));
            if (got < 4) break;
            const ssize_t entradas = got / 4;
            for (ssize_t i = 0; i < entradas; ++i) {
                const unsigned char* e = buf + 4 * i;
                pos += 4;
                if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) {
                    fin = true;
                    break;
                }
                if (u16(e) == 0 && int(x.senales.size()) < x.h.digitalCount) x.senales.push_back(e[2]);
            }
        }
    }
    // Blocks are walked by their own sample counts, as the sample reader
    // does, so names and values always belong to the same block.
    unsigned char d[kQorDescriptorSize];
    for (int c = 0; c < x.h.analogCount && bLeerEn(fd, d, sizeof d, pos); ++c) {
        QorAnalogue a;
        vParseDescriptor(d, a);
        x.bloques.push_back(a);
        pos += kQorDescriptorSize + 2 * int64_t(a.sampleCount);
    }
    return 0;
}

// One value per event of a channel, in table order.
struct Evento {
    uint32_t position;
    bool on;
};

// Sets bits [from, to) of a packed channel to `on`.
void vRellenarBits(uint64_t* bits, int64_t from, int64_t to, bool on) {
    for (int64_t k = from; k < to;) {
        const int64_t w = k >> 6, bit = k & 63;
        const int64_t span = std::min<int64_t>(64 - bit, to - k);
        const uint64_t mask = (span == 64 ? ~uint64_t(0) : ((uint64_t(1) << span) - 1)) << bit;
        if (on)
            bits[w] |= mask;
        else
            bits[w] &= ~mask;
        k += span;
    }
}

// Decodes the whole record file into the store. -1 on a file that cannot be
// read, has no usable header, or declares more than it can justify.
int dDecodificar(const std::string& path, const RecordFileKey& key) {
    mStoreQor.vClear();
    ++mDecodificaciones;
    MappedFile file;
    if (!file.bOpen(path) || file.size() < kQorHeaderSize) return -1;
    const auto* data = reinterpret_cast<const unsigned char*>(file.data());
    const int64_t size = file.size();
    QorHeader h;
    vParseHeader(data, h);
    if (!bHeaderUsable(data, h)) return -1;
    const int64_t n = h.sampleCount;
    const int A = h.analogCount, D = h.digitalCount;

    // The store takes (A + 1) rows of doubles and D packed rows. A record
    // that is a little short still reads (its missing samples stay 0), but a
    // header whose counts the file could never back is refused.
    const int64_t need = 8 * n * (int64_t(A) + 1) + int64_t(D) * ((n + 63) / 64) * 8;
    if (need > 8 * size + (int64_t(16) << 20)) return -1;
    if (mStoreQor.dBegin(n, A, D) != 0) return -1;

    vProgressBegin(path);
    double* times = mStoreQor.pTimes();
    for (int64_t i = 0; i < n; ++i) times[i] = double((i + 1) * int64_t(h.samplePeriod));

    int64_t pos = kQorHeaderSize;
    if (D > 0) {
        // Channel of each signal number as the table assigns them: the c-th
        // initial entry (position 0) belongs to channel c. Changes of a signal
        // that has no channel yet are ignored.
        int canalDeSenal[256];
        std::fill(std::begin(canalDeSenal), std::end(canalDeSenal), -1);
        std::vector<std::vector<Evento>> eventos(static_cast<size_t>(D));
        int canales = 0;
        while (pos + 4 <= size) {
            const unsigned char* e = data + pos;
            pos += 4;
            if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) break;
            const uint32_t p = u16(e);
            const bool on = e[3] == 2; // 1 is off; any other state is taken as off too
            if (p == 0) {
                if (canales >= D) continue;
                if (canalDeSenal[e[2]] < 0) canalDeSenal[e[2]] = canales;
                eventos[size_t(canales)].push_back({0, on});
                ++canales;
            } else if (canalDeSenal[e[2]] >= 0) {
                eventos[size_t(canalDeSenal[e[2]])].push_back({p, on});
            }
        }
        // Each event holds its state from its position to the end of the
        // record, later events winning: walking back, an event only fills up
        // to the earliest position of the events after it.
        for (int c = 0; c < D; ++c) {
            uint64_t* bits = mStoreQor.pDigitalBits(c);
            int64_t hasta = n;
            const auto& ev = eventos[size_t(c)];
            for (auto it = ev.rbegin(); it != ev.rend() && hasta > 0; ++it) {
                const int64_t desde = it->position;
                if (desde >= hasta) continue;
                if (it->on) vRellenarBits(bits, desde, hasta, true);
                hasta = desde;
            }
        }
    }

    for (int c = 0; c < A && pos + kQorDescriptorSize <= size; ++c) {
        vProgressUpdate(int(100LL * c / A));
        QorAnalogue a;
        vParseDescriptor(data + pos, a);
        pos += kQorDescriptorSize;
        const int64_t enFichero = std::min<int64_t>(a.sampleCount, (size - pos) / 2);
        const int64_t usar = std::min<int64_t>(enFichero, n);
        const double k = fFactorMuestra(a);
        double* row = mStoreQor.pAnalog(c);
        const unsigned char* s = data + pos;
        for (int64_t i = 0; i < usar; ++i) row[i] = double(int16_t(u16(s + 2 * i))) * k;
        pos += 2 * int64_t(a.sampleCount);
    }
    mStoreQor.vFinish(key);
    vProgressEnd();
    return 0;
}

// Makes the store hold the current record as it is on disk now.
int dAsegurarStore() {
    RecordFileKey key;
    if (msFileDatosQor.empty() || !bRecordFileKey(msFileDatosQor, key)) {
        mStoreQor.vClear();
        return -1;
    }
    if (mStoreQor.bHolds(key)) return 0;
    return dDecodificar(msFileDatosQor, key);
}

} // namespace

std::string sQorCompanionPath(const std::string& oscPath, const std::string& ext) {
    const size_t slash = oscPath.rfind('/');
    const size_t dot = oscPath.rfind('.');
    const bool conExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return sFindCompanion((conExtension ? oscPath.substr(0, dot) : oscPath) + ext);
}

long dQorDecodeCount() {
    return mDecodificaciones;
}

int dSetFilesQor(const std::string& path) {
    msFileDatosQor = path;
    mfFileDatosQor.reset();
    mIndice = IndiceQor{};
    if (!bFicheroRegular(path)) return -1;
    mfFileDatosQor.reset(std::fopen(path.c_str(), "rb"));
    return mfFileDatosQor ? 0 : -1;
}

void vQorToGeneral(const QorHeader* header, const QorAnalogue* analogue, GeneralHead* generalHead,
                   AnalogicHead* analogicHead) {
    if (header && generalHead) {
        GeneralHead& g = *generalHead;
        g = GeneralHead{};
        g.format = 0;
        g.analogCount = header->analogCount;
        g.digitalCount = header->digitalCount;
        g.totalChannels = g.analogCount + g.digitalCount;
        g.lineFrequency = header->lineFrequency;
        g.sampleCount = header->sampleCount;
        g.samplePeriod = header->samplePeriod;
        vCopyText(g.qorTag, header->tag);
        vCopyText(g.qorReserved, header->reserved);
        g.qorHeaderWord = uint16_t(header->reservedWord & 0xFFFF);
        GrupoFrecuencia grupo;
        grupo.rate = header->samplePeriod > 0 ? double(dRedondeo(1000000.0 / header->samplePeriod)) : 0.0;
        grupo.startSample = 0;
        grupo.endSample = header->sampleCount;
        g.rates.assign(1, grupo);
        g.rateCount = 1;
        vCopyText(g.stationName, "QOR");
        g.timeMult = 1.0;
        g.dataFormat = kDataAscii;
        if (!msFileDatosQor.empty()) LeerFicheroFechas(sQorCompanionPath(msFileDatosQor, ".FH"), g);
    }
    if (analogue && analogicHead) {
        AnalogicHead& a = *analogicHead;
        a = AnalogicHead{};
        vCopyText(a.name, analogue->name);
        vCopyText(a.units, analogue->units);
        a.a = 1.0;
        a.b = 0.0;
        a.qorScale1 = analogue->scale1;
        a.qorScale2 = analogue->scale2;
        a.qorScale3 = analogue->scale3;
        // Without a usable third scale the ratio of the first two still holds.
        const bool conTercera = analogue->scale3 != 0.0 && std::isfinite(analogue->scale3);
        a.primary = conTercera ? analogue->scale1 / analogue->scale3 : analogue->scale1;
        a.secondary = conTercera ? analogue->scale2 / analogue->scale3 : analogue->scale2;
        a.scaleBase = 'P';
    }
}

int dReadHeadQor(GeneralHead& head) {
    if (dIndice() != 0) return -1;
    vQorToGeneral(&mIndice.h, nullptr, &head, nullptr);
    return 0;
}

int dReadAnalogicHeadQor(int number, const GeneralHead& head, AnalogicHead& channel) {
    if (dIndice() != 0) return -1;
    // A block whose descriptor is not in the file: -1.
    if (number < 1 || number > mIndice.h.analogCount || number > int(mIndice.bloques.size())) return -1;
    vQorToGeneral(nullptr, &mIndice.bloques[size_t(number - 1)], nullptr, &channel);
    channel.number = number;
    return 0;
}

int dReadDigitalHeadQor(int number, const GeneralHead& head, DigitalHead& channel) {
    channel = DigitalHead{};
    channel.number = number;
    vCopyText(channel.name, "D" + std::to_string(number));
    if (dIndice() != 0) return -1;
    if (number < 1 || number > mIndice.h.digitalCount) return -1;
    // The channel's signal is that of its initial entry (position 0) in
    // table order; entries after the end entry are never read.
    if (number > int(mIndice.senales.size())) return 0;
    const int senal = mIndice.senales[size_t(number - 1)];
    if (DescripcionCanalDigital(sQorCompanionPath(msFileDatosQor, ".DIG"), senal, channel) != 1)
        vCopyText(channel.name, "D" + std::to_string(senal));
    return 0;
}

int LeerFicheroFechas(const std::string& path, GeneralHead& head) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f || !bFicheroRegular(path)) return -1;
    std::string line;
    if (!bLeerLinea(f.get(), line)) return -1;
    vCopyText(head.startDate, sEntreComillas(line));
    if (!bLeerLinea(f.get(), line)) return -1;
    vCopyText(head.triggerDate, sEntreComillas(line));
    return 1;
}

int DescripcionCanalDigital(const std::string& path, int signal, DigitalHead& channel) {
    if (!bFicheroRegular(path)) return 0;
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return 0;
    std::string line;
    while (bLeerLinea(f.get(), line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) return 0;
        // The number follows the opening double quote.
        size_t p = line.find_first_not_of(" \t");
        if (line[p] == '"') ++p;
        while (p < comma && line[p] == ' ') ++p;
        long value = 0;
        bool digits = false;
        while (p < comma && line[p] >= '0' && line[p] <= '9' && value < 100000) {
            value = value * 10 + (line[p] - '0');
            digits = true;
            ++p;
        }
        if (!digits) continue;
        if (value == signal) {
            const size_t close = line.find('"', comma + 1);
            if (close == std::string::npos) return 0;
            vCopyText(channel.name, line.substr(comma + 1, close - comma - 1));
            return 1;
        }
        if (value > signal) return 0; // the lines are in increasing order
    }
    return 0;
}

int dReadAllCanalValueQor(const GeneralHead& head, int number, int kind, std::vector<double>& values,
                          std::vector<double>& times) {
    if (dAsegurarStore() != 0) return -1;
    return mStoreQor.dCopy(kind, number, values, times);
}

int dReadAllAnalogicValueQor(const GeneralHead& head, int number, std::vector<double>& values,
                             std::vector<double>& times) {
    return dReadAllCanalValueQor(head, number, 0, values, times);
}

int dReadAllDigitalValueQor(const GeneralHead& head, int number, std::vector<double>& values,
                            std::vector<double>& times) {
    return dReadAllCanalValueQor(head, number, 1, values, times);
}

int dShareChannelQor(const GeneralHead& head, int kind, int number,
                     std::shared_ptr<const std::vector<double>>& values,
                     std::shared_ptr<const std::vector<double>>& times) {
    if (dAsegurarStore() != 0) return -1;
    return mStoreQor.dShare(kind, number, values, times);
}

int dReadChannelRangeQor(const GeneralHead& head, int kind, int number, double* min, double* max) {
    if (dAsegurarStore() != 0) return -1;
    return mStoreQor.dRange(kind, number, min, max);
}

void vGetNumSamplesQor(const GeneralHead& head, int& count) {
    count = head.sampleCount;
}
