// Full decode of a record through the reader facade against the plainest
// decode of the same bytes.
//
//   bench_decode FORM RECORD [REPEATS]     FORM: ascii | binary | binary32 | qor
//
// Baseline: the data file read in one piece and converted field by field into
// channel-major doubles (std::from_chars for ASCII, a*x + b on the
// little-endian integers for the BINARY forms, the big-endian samples times
// their factor for Qor), with the sample times. Facade: dSetFiles, dReadHead,
// then every channel's description and samples (dReadAllAnalogicValue /
// dReadAllDigitalValue into the caller's arrays); also, for comparison, the
// same with the zero-copy dShareChannel. Before each facade run the
// record is touched, so the store decodes it again. The best of REPEATS runs
// of each is kept.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include "records/record.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msDesde(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::vector<char> vLeerEntero(const std::string& path)
{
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

void vTocar(const std::string& path, long second)
{
    struct timespec ts[2] = {{second, 0}, {second, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), ts, 0);
}

// What the baseline needs to know of a record, taken (untimed) from its header.
struct Registro {
    std::string form, record, data;
    int A = 0, D = 0;
    long n = 0;
    double mult = 1.0;
    std::vector<double> a, b;
};

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16); }
uint16_t be16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char* p) { return (uint32_t(be16(p)) << 16) | be16(p + 2); }
double beF64(const unsigned char* p)
{
    const uint64_t bits = (uint64_t(be32(p)) << 32) | be32(p + 4);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Returns a checksum so that nothing is optimised away.
double fBaseline(const Registro& r)
{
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
            p = std::from_chars(p, e, x).ptr + 1;  // sample number
            p = std::from_chars(p, e, x).ptr + 1;  // time stamp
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
    } else {  // qor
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

struct Facade {
    double total = 0, first = 0, sum = 0;
    bool ok = true;
};

// share: the zero-copy delivery (dShareChannel) in place of the copies.
Facade fFacade(const Registro& r, bool share)
{
    Facade f;
    const auto t0 = Clock::now();
    GeneralHead head;
    if (dSetFiles(r.record) != 0 || dReadHead(head) != 0) {
        f.ok = false;
        return f;
    }
    std::vector<double> values, times;
    std::shared_ptr<const std::vector<double>> sv, st;
    auto leer = [&](int kind, int number) {
        int rc;
        if (share) {
            rc = dShareChannel(head, kind, number, sv, st);
            if (rc == 0 && !sv->empty()) f.sum += (*sv)[sv->size() / 2];
        } else {
            rc = kind == 0 ? dReadAllAnalogicValue(head, number, values, times)
                           : dReadAllDigitalValue(head, number, values, times);
            if (rc == 0 && !values.empty()) f.sum += values[values.size() / 2];
        }
        if (rc != 0) f.ok = false;
    };
    for (int c = 1; c <= head.analogCount; ++c) {
        AnalogicHead a;
        if (dReadAnalogicHead(c, head, a) != 0) f.ok = false;
        leer(0, c);
        if (c == 1) f.first = msDesde(t0);
    }
    for (int d = 1; d <= head.digitalCount; ++d) {
        DigitalHead h;
        if (dReadDigitalHead(d, head, h) != 0) f.ok = false;
        leer(1, d);
    }
    f.total = msDesde(t0);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_decode ascii|binary|binary32|qor RECORD [REPEATS]\n");
        return 2;
    }
    Registro r;
    r.form = argv[1];
    r.record = argv[2];
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    GeneralHead head;
    if (dSetFiles(r.record) != 0 || dReadHead(head) != 0) {
        std::fprintf(stderr, "bench_decode: cannot read %s\n", r.record.c_str());
        return 1;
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
        std::fprintf(stderr, "bench_decode: no data file %s\n", r.data.c_str());
        return 1;
    }
    vLeerEntero(r.data);  // into the page cache, for both sides alike

    double best = 1e300, bestFacade = 1e300, bestFirst = 1e300, bestShare = 1e300, check = 0;
    for (int i = 0; i < repeats; ++i) {
        auto t0 = Clock::now();
        check += fBaseline(r);
        best = std::min(best, msDesde(t0));
        vTocar(r.data, 1600000000L + i);
        const Facade f = fFacade(r, false);
        vTocar(r.data, 1700000000L + i);
        const Facade g = fFacade(r, true);
        if (!f.ok || !g.ok) {
            std::fprintf(stderr, "bench_decode: facade failed on %s\n", r.record.c_str());
            return 1;
        }
        check += f.sum + g.sum;
        bestFacade = std::min(bestFacade, f.total);
        bestFirst = std::min(bestFirst, f.first);
        bestShare = std::min(bestShare, g.total);
    }
    const std::string k = "decode_" + r.form;
    const double ratio = bestFacade / best;
    std::printf("ROW %s_size %.1f MB\n", k.c_str(), double(st.st_size) / 1048576.0);
    std::printf("ROW %s_channels %d A+%d D x %ld samples\n", k.c_str(), r.A, r.D, r.n);
    std::printf("ROW %s_baseline %.1f ms\n", k.c_str(), best);
    std::printf("ROW %s_facade %.1f ms\n", k.c_str(), bestFacade);
    std::printf("ROW %s_facade_first_channel %.1f ms\n", k.c_str(), bestFirst);
    std::printf("ROW %s_facade_shared %.1f ms\n", k.c_str(), bestShare);
    std::printf("ROW %s_ratio %.3f x\n", k.c_str(), ratio);
    std::printf("ROW %s_shared_ratio %.3f x\n", k.c_str(), bestShare / best);
    std::printf("KEY decode_ratio_%s=%.3f\n", r.form.c_str(), ratio);
    std::fprintf(stderr, "(checksum %g)\n", check);
    return 0;
}
