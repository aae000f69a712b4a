// The BINARY, BINARY32 and FLOAT32 data files, under a few configurations:
// the first byte chooses one.
#include "fuzz_util.h"

namespace {
// `rev` brings its own leading comma, and `rates` holds the number of rates and their lines, each
// ended by CR LF. The 18 digital channels need two 16-bit words in every binary sample.
std::string sConfig(const char* rev, const char* type, const char* rates) {
    std::string s = std::string("ST,DEV") + rev + "\r\n20,2A,18D\r\n";
    s += "1,IA,A,,A,0.5,1,0,-32767,32767,600,5,P\r\n2,VA,A,,kV,0.01,0,0,-32767,32767,0,1,S\r\n";
    for (int d = 1; d <= 18; ++d) s += std::to_string(d) + ",D" + std::to_string(d) + ",,,0\r\n";
    s += std::string("50\r\n") + rates + "01/01/2020,00:00:00.000\r\n01/01/2020,00:00:00.004\r\n" + type +
         "\r\n1\r\n";
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Built on the first input and kept for the later ones.
    static const std::string configs[] = {
        sConfig(",1999", "BINARY", "1\r\n1000,6\r\n"),
        sConfig(",1999", "BINARY", "0\r\n0,6\r\n"),
        sConfig(",2013", "BINARY32", "2\r\n1000,2\r\n4000,5\r\n"),
        sConfig(",2013", "FLOAT32", "1\r\n0,4\r\n"),
    };
    const std::string base = fuzz::sNuevaBase();
    // A first byte of 6 picks index 2, BINARY32; the bytes after it become the data file, which
    // may be empty.
    fuzz::vEscribir(base + ".cfg", configs[data[0] % 4]);
    fuzz::vEscribir(base + ".dat", data + 1, size - 1);
    fuzz::vLeerRegistro(base + ".cfg");
    fuzz::vBorrar(base, {".cfg", ".dat"});
    return 0;
}
