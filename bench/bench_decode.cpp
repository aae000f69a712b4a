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
#include "baseline.h"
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

struct Facade {
    double total = 0, first = 0, sum = 0;
    bool ok = true;
};

// share: the zero-copy delivery (dShareChannel) in place of the copies.
Facade fFacade(const Registro& r, bool share) {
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_decode ascii|binary|binary32|qor RECORD [REPEATS]\n");
        return 2;
    }
    Registro r;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (!bLeerRegistro(argv[1], argv[2], r)) return 1;
    struct stat st;
    ::stat(r.data.c_str(), &st);
    vLeerEntero(r.data); // into the page cache, for both sides alike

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
