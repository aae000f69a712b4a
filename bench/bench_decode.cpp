// Full decode of a record through the reader facade against the plainest
// decode of the same bytes.
//
//   bench_decode FORM RECORD [REPEATS]     FORM: ascii | binary | binary32 | qor
//
// RECORD may be a folder: every record of the form in it is decoded in turn
// (a Qor record holds at most 65535 samples, so a large Qor data set is many
// records) and the figures are the sums over them.
//
// Baseline: the data file read in one piece and its samples copied into
// channel-major columns of the type the store keeps (baseline.h). Facade:
// dSetFiles, dReadHead, every channel's description, and the decode into
// the store (dReadSampleCounts), which is the same work; also, for
// comparison, the same followed by every channel handed out as doubles
// (dShareChannel), which a viewer that plots them all pays. Before each facade run the
// record is touched, so the store decodes it again. Both sides read files
// that are in the page cache and write into memory freshly allocated on each
// run; the best of REPEATS runs of each is kept. Times are the process's
// CPU time, which the other work on a shared machine does not stretch.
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
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Facade {
    double total = 0, first = 0, sum = 0;
    bool ok = true;
};

// share: every channel handed out as doubles after the decode.
Facade fFacade(const Registro& r, bool share) {
    Facade f;
    const double t0 = fCpuMs();
    GeneralHead head;
    if (dSetFiles(r.record) != 0 || dReadHead(head) != 0) {
        f.ok = false;
        return f;
    }
    for (int c = 1; c <= head.analogCount; ++c) {
        AnalogicHead a;
        if (dReadAnalogicHead(c, head, a) != 0) f.ok = false;
    }
    for (int d = 1; d <= head.digitalCount; ++d) {
        DigitalHead h;
        if (dReadDigitalHead(d, head, h) != 0) f.ok = false;
    }
    int present = 0, declared = 0;
    if (dReadSampleCounts(head, present, declared) != 0) f.ok = false;
    f.sum += present;
    f.first = fCpuMs() - t0;
    std::shared_ptr<const std::vector<double>> sv, st;
    for (int kind = 0; share && kind < 2; ++kind)
        for (int c = 1; c <= (kind == 0 ? head.analogCount : head.digitalCount); ++c) {
            if (dShareChannel(head, kind, c, sv, st) != 0 || sv->empty())
                f.ok = false;
            else
                f.sum += (*sv)[sv->size() / 2];
        }
    f.total = fCpuMs() - t0;
    return f;
}

} // namespace

namespace {

// The records to decode: RECORD itself, or the records of the form in the
// folder RECORD, in name order.
std::vector<std::string> vRegistros(const std::string& form, const std::string& record) {
    struct stat st;
    if (::stat(record.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {record};
    const std::string ext = form == "qor" ? ".osc" : ".cfg";
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(record))
        if (e.path().extension() == ext) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_decode ascii|binary|binary32|qor RECORD|FOLDER [REPEATS]\n");
        return 2;
    }
    const std::string form = argv[1];
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::vector<Registro> registros;
    double bytes = 0;
    for (const std::string& path : vRegistros(form, argv[2])) {
        Registro r;
        if (!bLeerRegistro(form, path, r)) return 1;
        struct stat st;
        ::stat(r.data.c_str(), &st);
        bytes += double(st.st_size);
        vLeerEntero(r.data); // into the page cache, for both sides alike
        registros.push_back(std::move(r));
    }
    if (registros.empty()) {
        std::fprintf(stderr, "bench_decode: no records in %s\n", argv[2]);
        return 1;
    }

    double best = 1e300, bestFacade = 1e300, bestFirst = 1e300, bestShare = 1e300, check = 0;
    for (int i = 0; i < repeats; ++i) {
        double base = 0, facade = 0, first = 0, share = 0;
        for (const Registro& r : registros) {
            const double t0 = fCpuMs();
            check += fBaseline(r);
            base += fCpuMs() - t0;
            vTocar(r.data, 1600000000L + i);
            const Facade f = fFacade(r, false);
            vTocar(r.data, 1700000000L + i);
            const Facade g = fFacade(r, true);
            if (!f.ok || !g.ok) {
                std::fprintf(stderr, "bench_decode: facade failed on %s: %s\n", r.record.c_str(),
                             sReadFailure().c_str());
                return 1;
            }
            check += f.sum + g.sum;
            facade += f.total;
            if (&r == &registros.front()) first = g.first;
            share += g.total;
        }
        best = std::min(best, base);
        bestFacade = std::min(bestFacade, facade);
        bestFirst = std::min(bestFirst, first);
        bestShare = std::min(bestShare, share);
    }
    const Registro& r = registros.front();
    const std::string k = "decode_" + form;
    const double ratio = bestFacade / best;
    std::printf("ROW %s_size %.1f MB\n", k.c_str(), bytes / 1048576.0);
    if (registros.size() > 1) std::printf("ROW %s_records %zu records\n", k.c_str(), registros.size());
    std::printf("ROW %s_channels %d A+%d D x %ld samples\n", k.c_str(), r.A, r.D, r.n);
    std::printf("ROW %s_baseline %.1f ms\n", k.c_str(), best);
    std::printf("ROW %s_facade %.1f ms\n", k.c_str(), bestFacade);
    std::printf("ROW %s_facade_first_record %.1f ms\n", k.c_str(), bestFirst);
    std::printf("ROW %s_facade_shared %.1f ms\n", k.c_str(), bestShare);
    std::printf("ROW %s_ratio %.3f x\n", k.c_str(), ratio);
    std::printf("ROW %s_shared_ratio %.3f x\n", k.c_str(), bestShare / best);
    std::printf("KEY decode_ratio_%s=%.3f\n", form.c_str(), ratio);
    std::fprintf(stderr, "(checksum %g)\n", check);
    return 0;
}
