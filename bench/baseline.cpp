#include "baseline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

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
double beF64(const unsigned char* p) {
    const uint64_t bits = (uint64_t(be32(p)) << 32) | be32(p + 4);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

} // namespace

double fBaseline(const Registro& r) {
    const std::vector<char> file = vLeerEntero(r.data);
    const long n = r.n;
    const int A = r.A, D = r.D;
    std::vector<double> times(size_t(n), 0.0);
    std::vector<double> out(size_t(n) * size_t(A + D), 0.0);
    const auto* u = reinterpret_cast<const unsigned char*>(file.data());
    const size_t size = file.size();

    if (r.form == "ascii") {
        const char* p = file.data();
        const char* e = p + size;
        double x = 0;
        for (long k = 0; k < n && p < e; ++k) {
            p = std::from_chars(p, e, x).ptr + 1; // sample number
            p = std::from_chars(p, e, x).ptr + 1; // time stamp
            times[size_t(k)] = x * r.mult;
            for (int c = 0; c < A; ++c) {
                p = std::from_chars(p, e, x).ptr + 1;
                out[size_t(c) * size_t(n) + size_t(k)] = r.a[size_t(c)] * x + r.b[size_t(c)];
            }
            for (int d = 0; d < D; ++d) {
                p = std::from_chars(p, e, x).ptr + 1;
                out[size_t(A + d) * size_t(n) + size_t(k)] = x;
            }
            while (p < e && (*p == '\r' || *p == '\n')) ++p;
        }
    } else if (r.form == "binary" || r.form == "binary32") {
        const bool b32 = r.form == "binary32";
        const int W = (D + 15) / 16;
        const size_t R = size_t(8 + (b32 ? 4 : 2) * A + 2 * W);
        for (long k = 0; k < n && (size_t(k) + 1) * R <= size; ++k) {
            const unsigned char* rec = u + size_t(k) * R;
            times[size_t(k)] = double(le32(rec + 4)) * r.mult;
            const unsigned char* s = rec + 8;
            for (int c = 0; c < A; ++c) {
                const double x = b32 ? double(int32_t(le32(s + 4 * c))) : double(int16_t(le16(s + 2 * c)));
                out[size_t(c) * size_t(n) + size_t(k)] = r.a[size_t(c)] * x + r.b[size_t(c)];
            }
            const unsigned char* w = s + (b32 ? 4 : 2) * A;
            for (int d = 0; d < D; ++d)
                out[size_t(A + d) * size_t(n) + size_t(k)] = (le16(w + 2 * (d / 16)) >> (d % 16)) & 1;
        }
    } else { // qor
        const unsigned period = be16(u + 21);
        for (long k = 0; k < n; ++k) times[size_t(k)] = double((k + 1) * long(period));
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
                if (c < 0) continue;
                for (long k = at; k < n; ++k) out[size_t(A + c) * size_t(n) + size_t(k)] = e[3] - 1;
            }
        }
        for (int c = 0; c < A && pos + 43 <= size; ++c) {
            const unsigned char* d = u + pos;
            const double factor = beF64(d + 15) / (beF64(d + 23) * beF64(d + 31));
            const long count = long(be32(d + 39));
            pos += 43;
            const long m = std::min<long>(std::min<long>(count, n), long((size - pos) / 2));
            for (long k = 0; k < m; ++k)
                out[size_t(c) * size_t(n) + size_t(k)] = double(int16_t(be16(u + pos + 2 * k))) * factor;
            pos += size_t(2 * count);
        }
    }
    double sum = 0;
    for (size_t i = 0; i < out.size(); i += 4093) sum += out[i];
    return sum + times[size_t(n / 2)];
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
