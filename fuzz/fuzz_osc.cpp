// The Qor record file (.OSC), without companions.
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::sNuevaBase();
    fuzz::vEscribir(base + ".osc", data, size);
    fuzz::vLeerRegistro(base + ".osc");
    fuzz::vBorrar(base, {".osc"});
    return 0;
}
