// The ASCII data file, under a few configurations: the first byte chooses one.
#include "fuzz_util.h"

namespace {
const char* kConfigs[] = {
    // 1999, fixed rate, 3 analogue (one secondary) and 2 digital channels.
    "ST,DEV,1999\r\n5,3A,2D\r\n1,IA,A,,A,0.5,1,0,-32767,32767,600,5,P\r\n"
    "2,IB,B,,A,0.5,0,0,-32767,32767,600,5,S\r\n3,VA,A,,kV,0.01,0,0,-32767,32767,0,0,S\r\n"
    "1,TRIP,,,0\r\n2,PU,,,1\r\n50\r\n1\r\n1000,8\r\n01/01/2020,00:00:00.000\r\n01/01/2020,00:00:00.004\r\n"
    "ASCII\r\n1\r\n",
    // 1991, timed by its time stamps.
    "ST,DEV\n2,1A,1D\n1,IA,A,,A,1,0,0,-32767,32767\n1,TRIP,0\n60\n0\n0,6\n01/01/20,00:00:00.000\n"
    "01/01/20,00:00:00.001\nascii\n0.001\n",
    // Two rates, digital channels beyond 16.
    "ST,DEV,2013\r\n19,1A,18D\r\n1,IA,A,,A,1,0,0,-1,1,1,1,P\r\n"
    "1,D1,,,0\r\n2,D2,,,0\r\n3,D3,,,0\r\n4,D4,,,0\r\n5,D5,,,0\r\n6,D6,,,0\r\n7,D7,,,0\r\n8,D8,,,0\r\n"
    "9,D9,,,0\r\n10,D10,,,0\r\n11,D11,,,0\r\n12,D12,,,0\r\n13,D13,,,0\r\n14,D14,,,0\r\n15,D15,,,0\r\n"
    "16,D16,,,0\r\n17,D17,,,0\r\n18,D18,,,0\r\n50\r\n2\r\n1000,3\r\n500,7\r\n01/01/2020,00:00:00\r\n"
    "01/01/2020,00:00:00\r\nASCII\r\n1\r\n",
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string base = fuzz::sNuevaBase();
    fuzz::vEscribir(base + ".cfg", kConfigs[data[0] % 3]);
    fuzz::vEscribir(base + ".dat", data + 1, size - 1);
    fuzz::vLeerRegistro(base + ".cfg");
    fuzz::vBorrar(base, {".cfg", ".dat"});
    return 0;
}
