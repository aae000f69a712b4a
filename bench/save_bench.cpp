// Saving a large record through the save engine, as osctool convert does.
//
//   bench_save RECORD.cfg OUT_FOLDER
//
// RECORD (a BINARY COMTRADE record) is decoded into the record store first,
// as a window holds its traces before it is saved; then it is saved as 1999
// BINARY and as 1999 ASCII. Each time is compared with the plain decode of
// the same record (baseline.h) measured in the same run. The peak resident
// memory of the saves (taken before the baseline runs) is compared with the
// opening benchmark's unit, (A + D + 1) x n x 8 bytes.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include "baseline.h"
#include "records/record_source.h"
#include "records/save_engine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Milliseconds of one save, or a negative number when it fails.
double fGrabar(const std::string& record, const std::string& out, int dataForm) {
    std::vector<GeneralHead> records;
    std::vector<GrupoFrecuencia> groups;
    MensajeGrabado error;
    OpcionesGrabado o;
    o.dataForm = dataForm;
    FuenteRegistro source(record);
    const auto t0 = Clock::now();
    if (dLeerFuentesGrabado({record}, records, error) != 0 ||
        dCondicionesGrabado(records, groups, error) != 0 ||
        dGrabarFichero(records, groups, out, o, source, error) != 0) {
        std::fprintf(stderr, "bench_save: %s: %s\n", error.path.c_str(), error.key.c_str());
        return -1;
    }
    return msDesde(t0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_save RECORD.cfg OUT_FOLDER\n");
        return 2;
    }
    const std::string record = argv[1];
    const std::string folder = argv[2];
    Registro r;
    if (!bLeerRegistro("binary", record, r)) return 1;
    GeneralHead head;
    double lo = 0, hi = 0;
    if (dSetFiles(record) != 0 || dReadHead(head) != 0 || dReadChannelRange(head, 0, 1, &lo, &hi) != 0) {
        std::fprintf(stderr, "bench_save: %s cannot be decoded\n", record.c_str());
        return 1;
    }
    const double binary = fGrabar(record, folder + "/saved_binary.cfg", kDataBinary);
    const double ascii = fGrabar(record, folder + "/saved_ascii.cfg", kDataAscii);
    const double peak = fPicoResidente();
    if (binary < 0 || ascii < 0) return 1;
    const auto asciiBytes = std::filesystem::file_size(folder + "/saved_ascii.dat");
    std::filesystem::remove(folder + "/saved_ascii.dat");
    std::filesystem::remove(folder + "/saved_binary.dat");

    double baseline = 1e300, check = 0;
    vLeerEntero(r.data);
    for (int i = 0; i < 2; ++i) {
        const auto t1 = Clock::now();
        check += fBaseline(r);
        baseline = std::min(baseline, msDesde(t1));
    }
    const double budget = double(r.A + r.D + 1) * double(r.n) * 8.0;
    std::printf("ROW save_record %d A+%d D x %ld samples\n", r.A, r.D, r.n);
    std::printf("ROW save_baseline_decode %.1f ms\n", baseline);
    std::printf("ROW save_binary %.1f ms\n", binary);
    std::printf("ROW save_ascii %.1f ms\n", ascii);
    std::printf("ROW save_ascii_bytes %.1f MB\n", double(asciiBytes) / 1048576.0);
    std::printf("ROW save_binary_ratio %.3f x\n", binary / baseline);
    std::printf("ROW save_ascii_ratio %.3f x\n", ascii / baseline);
    std::printf("ROW save_peak_rss %.1f MB\n", peak / 1048576.0);
    std::printf("ROW save_rss_ratio %.3f x\n", peak / budget);
    std::printf("KEY save_binary_ratio=%.3f\n", binary / baseline);
    std::printf("KEY save_ascii_ratio=%.3f\n", ascii / baseline);
    std::printf("KEY save_rss_ratio=%.3f\n", peak / budget);
    std::fprintf(stderr, "(checksum %g)\n", check);
    return 0;
}
