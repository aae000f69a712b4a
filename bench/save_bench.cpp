// Saving a large record through the save engine, as osctool convert does.
//
//   bench_save RECORD.cfg OUT_FOLDER
//
// RECORD (a BINARY COMTRADE record) is decoded into the record store first,
// as a window holds its traces before it is saved; then it is saved as 1999
// BINARY and as 1999 ASCII. Each save is compared with a plain write of the
// very bytes it wrote (save_baseline.h): both files of the record, each
// fsync'ed and renamed into place as the engine does. The peak resident
// memory of the saves (taken before the baseline holds the files) is
// compared with the opening benchmark's unit, (A + D + 1) x n x 8 bytes.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include "baseline.h"
#include "records/record_source.h"
#include "records/save_engine.h"
#include "save_baseline.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The best of two plain writes of the saved record `base` (.cfg and .dat)
// as `plain` (.cfg and .dat); negative when one fails.
double fEscrituraSencilla(const std::string& base, const std::string& plain) {
    double total = 0;
    for (const char* ext : {".cfg", ".dat"}) {
        const std::vector<char> bytes = vLeerEntero(base + ext);
        double file = 1e300;
        for (int i = 0; i < 2; ++i) file = std::min(file, msEscrituraSencilla(bytes, plain + ext));
        if (file < 0) return -1;
        std::filesystem::remove(plain + ext);
        total += file;
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_save RECORD.cfg OUT_FOLDER\n");
        return 2;
    }
    const std::string record = argv[1];
    const std::string folder = argv[2];
    GeneralHead head;
    double lo = 0, hi = 0;
    int n = 0;
    if (dSetFiles(record) != 0 || dReadHead(head) != 0 || dReadChannelRange(head, 0, 1, &lo, &hi) != 0) {
        std::fprintf(stderr, "bench_save: %s cannot be decoded\n", record.c_str());
        return 1;
    }
    vGetNumSamples(head, n);
    const std::string binaryBase = folder + "/saved_binary", asciiBase = folder + "/saved_ascii";
    double binary = 1e300, ascii = 1e300;
    for (int i = 0; i < 2; ++i) {
        binary = std::min(binary, fGrabar(record, binaryBase + ".cfg", kDataBinary));
        ascii = std::min(ascii, fGrabar(record, asciiBase + ".cfg", kDataAscii));
    }
    const double peak = fPicoResidente();
    if (binary < 0 || ascii < 0) return 1;
    const auto asciiBytes = std::filesystem::file_size(asciiBase + ".dat");
    const double plainBinary = fEscrituraSencilla(binaryBase, folder + "/plain_binary");
    const double plainAscii = fEscrituraSencilla(asciiBase, folder + "/plain_ascii");
    for (const std::string& base : {binaryBase, asciiBase})
        for (const char* ext : {".cfg", ".dat"}) std::filesystem::remove(base + ext);
    if (plainBinary < 0 || plainAscii < 0) {
        std::fprintf(stderr, "bench_save: the plain write into %s failed\n", folder.c_str());
        return 1;
    }

    const double budget = double(head.analogCount + head.digitalCount + 1) * double(n) * 8.0;
    std::printf("ROW save_record %d A+%d D x %d samples\n", head.analogCount, head.digitalCount, n);
    std::printf("ROW save_baseline_binary_write %.1f ms\n", plainBinary);
    std::printf("ROW save_baseline_ascii_write %.1f ms\n", plainAscii);
    std::printf("ROW save_binary %.1f ms\n", binary);
    std::printf("ROW save_ascii %.1f ms\n", ascii);
    std::printf("ROW save_ascii_bytes %.1f MB\n", double(asciiBytes) / 1048576.0);
    std::printf("ROW save_binary_ratio %.3f x\n", binary / plainBinary);
    std::printf("ROW save_ascii_ratio %.3f x\n", ascii / plainAscii);
    std::printf("ROW save_peak_rss %.1f MB\n", peak / 1048576.0);
    std::printf("ROW save_rss_ratio %.3f x\n", peak / budget);
    std::printf("KEY save_binary_ratio=%.3f\n", binary / plainBinary);
    std::printf("KEY save_ascii_ratio=%.3f\n", ascii / plainAscii);
    std::printf("KEY save_rss_ratio=%.3f\n", peak / budget);
    return 0;
}
