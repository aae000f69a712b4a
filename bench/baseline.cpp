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
    long k = 0;
    vPorBloques(r.data, [&](const char* b, size_t size) {
        const auto* u = reinterpret_cast<const unsigned char*>(b);
        size_t at = 0;
        for (; k < n && at + R <= size; ++k, at += R) {
            const unsigned char* s = u + at + 8;
            for (int c = 0; c < A; ++c)
                std::memcpy(&out.analog[size_t(c)][size_t(k)], s + sizeof(T) * c, sizeof(T));
            const unsigned char* w = s + sizeof(T) * A;
            for (int d = 0; d < D; ++d)
                if ((le16(w + 2 * (d / 16)) >> (d % 16)) & 1) out.bit(d, k);
        }
        return at;
    });
    return out.check(n);
}

double fQor(const Registro& r, const std::vector<char>& file) {
    const long n = r.n;
    const int A = r.A, D = r.D;
    Columnas<int16_t> out(A, D, n);
    const auto* u = reinterpret_cast<const unsigned char*>(file.data());
    const size_t size = file.size();
    size_t pos = 29;
    if (D > 0) {
        std::vector<int> canal(256, -1);
        int canales = 0;
        for (; pos + 4 <= size; pos += 4) {
            const unsigned char* e = u + pos;
            if (!e[0] && !e[1] && !e[2] && !e[3]) {
                pos += 4;
                break;
            }
            const long at = be16(e);
            int c = at == 0 && canales < D ? canales++ : canal[e[2]];
            if (at == 0 && canal[e[2]] < 0) canal[e[2]] = c;
            if (c < 0 || e[3] != 2) continue;
            for (long k = at; k < n; ++k) out.bit(c, k);
        }
    }
    for (int c = 0; c < A && pos + 43 <= size; ++c) {
        const unsigned char* d = u + pos;
        const long count = long(be32(d + 39));
        pos += 43;
        const long m = std::min<long>(std::min<long>(count, n), long((size - pos) / 2));
        int16_t* col = out.analog[size_t(c)].get();
        for (long k = 0; k < m; ++k) col[k] = int16_t(be16(u + pos + 2 * size_t(k)));
        pos += size_t(2 * count);
    }
    return out.check(n);
}

} // namespace

double fBaseline(const Registro& r) {
    if (r.form == "ascii") return fAscii(r);
    if (r.form == "binary") return fBinaria<int16_t>(r);
    if (r.form == "binary32") return fBinaria<int32_t>(r);
    // A Qor record is a few MB, read whole.
    return fQor(r, vLeerEntero(r.data));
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
