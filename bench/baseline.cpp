#include "baseline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "records/record.h"

double msDesde(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double fMediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double fPicoResidente() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb * 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

double fCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::vector<char> vLeerEntero(const std::string& path) {
    std::vector<char> buf;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return buf;
    struct stat st;
    if (::fstat(fileno(f), &st) == 0) {
        buf.resize(size_t(st.st_size));
        if (std::fread(buf.data(), 1, buf.size(), f) != buf.size()) buf.clear();
    }
    std::fclose(f);
    return buf;
}

void vTocar(const std::string& path, long second) {
    struct timespec ts[2] = {{second, 0}, {second, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), ts, 0);
}

namespace {

uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const unsigned char* p) {
    return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16);
}
uint16_t be16(const unsigned char* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
uint32_t be32(const unsigned char* p) {
    return (uint32_t(be16(p)) << 16) | be16(p + 2);
}

} // namespace

namespace {

// Channel-major columns of one stored type, left unset as the decoder finds
// them, and the digital channels packed one bit per sample (zeroed).
template <class T>
struct Columnas {
    std::vector<std::unique_ptr<T[]>> analog;
    std::vector<std::vector<uint64_t>> bits;
    Columnas(int A, int D, long n) {
        for (int c = 0; c < A; ++c) analog.emplace_back(new T[size_t(n)]);
        bits.assign(size_t(D), std::vector<uint64_t>(size_t((n + 63) / 64), 0));
    }
    void bit(int d, long k) { bits[size_t(d)][size_t(k) >> 6] |= uint64_t(1) << (k & 63); }
    double check(long n) const {
        double sum = 0;
        for (const auto& a : analog) sum += double(a[size_t(n / 2)]);
        for (const auto& b : bits) sum += double(b[size_t(n / 128)] & 0xFF);
        return sum;
    }
};

// The file a block of 1 MB at a time into one buffer, as the store reads it;
// `use` gets each block and says how many of its bytes it has used up (the
// rest is carried to the front of the next block).
template <class Use>
void vPorBloques(const std::string& path, Use&& use) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    std::vector<char> buf(size_t(1) << 20);
    size_t have = 0;
    off_t pos = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buf.data() + have, buf.size() - have, pos);
        if (got <= 0) break;
        pos += got;
        have += size_t(got);
        const size_t used = use(buf.data(), have);
        std::memmove(buf.data(), buf.data() + used, have - used);
        have -= used;
    }
    ::close(fd);
}

double fAscii(const Registro& r) {
    const long n = r.n;
    Columnas<int32_t> out(r.A, r.D, n);
    long k = 0;
    vPorBloques(r.data, [&](const char* b, size_t size) {
        const char* p = b;
        const char* const e = b + size;
        long x = 0;
        for (; k < n; ++k) {
            const char* end = static_cast<const char*>(std::memchr(p, '\n', size_t(e - p)));
            if (!end) break;                        // the rest comes with the next block
            p = std::from_chars(p, end, x).ptr + 1; // sample number
            p = std::from_chars(p, end, x).ptr + 1; // time stamp
            for (int c = 0; c < r.A; ++c) {
                int32_t v = 0;
                p = std::from_chars(p, end, v).ptr + 1;
                out.analog[size_t(c)][size_t(k)] = v;
            }
            for (int d = 0; d < r.D; ++d) {
                if (*p != '0') out.bit(d, k);
                p = std::from_chars(p, end, x).ptr + 1;
            }
            p = end + 1;
        }
        return size_t(p - b);
    });
    return out.check(n);
}

template <class T>
double fBinaria(const Registro& r) {
    const long n = r.n;
    const int A = r.A, D = r.D;
    Columnas<T> out(A, D, n);
    const int W = (D + 15) / 16;
    const size_t R = 8 + sizeof(T) * size_t(A) + 2 * size_t(W);
    // A tile of rows at a time, channel after channel: each column is written
    // in order while the tile's rows stay in the nearest cache.
    constexpr long kTile = 128;
    long k = 0;
    vPorBloques(r.data, [&](const char* b, size_t size) {
        const auto* u = reinterpret_cast<const unsigned char*>(b);
        size_t at = 0;
        while (k < n && at + R <= size) {
            const long m = std::min({kTile, n - k, long((size - at) / R)});
            const unsigned char* s = u + at + 8;
            for (int c = 0; c < A; ++c) {
                T* col = &out.analog[size_t(c)][size_t(k)];
                for (long j = 0; j < m; ++j)
                    std::memcpy(col + j, s + R * size_t(j) + sizeof(T) * c, sizeof(T));
            }
            const unsigned char* w = s + sizeof(T) * A;
            for (int d = 0; d < D; ++d) {
                uint64_t* bits = out.bits[size_t(d)].data();
                for (long j = 0; j < m; ++j) {
                    const uint64_t on = (le16(w + R * size_t(j) + 2 * (d / 16)) >> (d % 16)) & 1;
                    bits[size_t(k + j) >> 6] |= on << ((k + j) & 63);
                }
            }
            k += m;
            at += R * size_t(m);
        }
        return at;
    });
    return out.check(n);
}

// Sets bits [from, to) of a packed channel, a word at a time.
void vRellenar(uint64_t* bits, long from, long to) {
    for (long k = from; k < to;) {
        const long bit = k & 63, span = std::min<long>(64 - bit, to - k);
        bits[k >> 6] |= (span == 64 ? ~uint64_t(0) : ((uint64_t(1) << span) - 1)) << bit;
        k += span;
    }
}

// The event table in one read from the end of the header (grown until its
// end entry is in), each channel's states filled a word at a time from one
// event to its next; each analogue block read by one pread straight into its
// column and turned to machine order there.
double fQor(const Registro& r) {
    const long n = r.n;
    const int A = r.A, D = r.D;
    Columnas<int16_t> out(A, D, n);
    const int fd = ::open(r.data.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    off_t pos = 29;
    if (D > 0) {
        std::vector<unsigned char> t;
        size_t entries = 0;
        for (bool end = false; !end;) {
            t.resize(t.size() + 65536);
            const ssize_t got =
                ::pread(fd, t.data() + entries * 4, t.size() - entries * 4, pos + off_t(entries * 4));
            if (got < 4) break;
            const size_t have = entries + size_t(got) / 4;
            for (; entries < have && !end; ++entries) {
                const unsigned char* e = t.data() + 4 * entries;
                end = !e[0] && !e[1] && !e[2] && !e[3];
            }
        }
        pos += off_t(entries * 4);
        // Channel of each signal by its initial entry, and each channel's
        // events in table order.
        std::vector<int> canal(256, -1);
        std::vector<std::vector<std::pair<long, bool>>> eventos(static_cast<size_t>(D));
        int canales = 0;
        for (size_t i = 0; i + 1 < entries; ++i) {
            const unsigned char* e = t.data() + 4 * i;
            const long at = be16(e);
            if (at == 0 && canales < D) {
                if (canal[e[2]] < 0) canal[e[2]] = canales;
                eventos[size_t(canales++)].push_back({0, e[3] == 2});
            } else if (at != 0 && canal[e[2]] >= 0) {
                eventos[size_t(canal[e[2]])].push_back({at, e[3] == 2});
            }
        }
        // A recorder writes each channel's events in the order of their
        // positions: each state holds up to the next event.
        for (int c = 0; c < D; ++c) {
            const auto& ev = eventos[size_t(c)];
            for (size_t i = 0; i < ev.size(); ++i) {
                const long to = std::min(n, i + 1 < ev.size() ? ev[i + 1].first : n);
                if (ev[i].second && ev[i].first < to) vRellenar(out.bits[size_t(c)].data(), ev[i].first, to);
            }
        }
    }
    for (int c = 0; c < A; ++c) {
        unsigned char d[43];
        if (::pread(fd, d, sizeof d, pos) != ssize_t(sizeof d)) break;
        const long count = long(be32(d + 39));
        pos += 43;
        int16_t* col = out.analog[size_t(c)].get();
        const ssize_t got = ::pread(fd, col, size_t(2 * std::min(count, n)), pos);
        for (long k = 0; k < got / 2; ++k) col[k] = int16_t(__builtin_bswap16(uint16_t(col[k])));
        pos += off_t(2 * count);
    }
    ::close(fd);
    return out.check(n);
}

} // namespace

double fBaseline(const Registro& r) {
    if (r.form == "ascii") return fAscii(r);
    if (r.form == "binary") return fBinaria<int16_t>(r);
    if (r.form == "binary32") return fBinaria<int32_t>(r);
    return fQor(r);
}

bool bLeerRegistro(const std::string& form, const std::string& record, Registro& r) {
    r = Registro{};
    r.form = form;
    r.record = record;
    GeneralHead head;
    if (dSetFiles(r.record) != 0 || dReadHead(head) != 0) {
        std::fprintf(stderr, "cannot read %s\n", r.record.c_str());
        return false;
    }
    r.A = head.analogCount;
    r.D = head.digitalCount;
    int n = 0;
    vGetNumSamples(head, n);
    r.n = n;
    r.mult = head.timeMult;
    for (int c = 1; c <= r.A; ++c) {
        AnalogicHead a;
        dReadAnalogicHead(c, head, a);
        r.a.push_back(a.a);
        r.b.push_back(a.b);
    }
    const size_t dot = r.record.rfind('.');
    r.data = r.form == "qor" ? r.record : sFindCompanion(r.record.substr(0, dot) + ".dat");
    struct stat st;
    if (::stat(r.data.c_str(), &st) != 0) {
        std::fprintf(stderr, "no data file %s\n", r.data.c_str());
        return false;
    }
    return true;
}
