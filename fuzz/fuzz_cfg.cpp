// The COMTRADE configuration file (.CFG), with a small data file beside it.
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::sNuevaBase();
    fuzz::vEscribir(base + ".cfg", data, size);
    fuzz::vEscribir(base + ".dat", "1,0,1,2,3,0,1\r\n2,1000,4,5,6,1,0\r\n");
    fuzz::vLeerRegistro(base + ".cfg");
    fuzz::vBorrar(base, {".cfg", ".dat"});
    return 0;
}
