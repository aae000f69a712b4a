// The single-file COMTRADE record (.CFF).
#include "fuzz_util.h"

// Stores the input under a fresh base name, reads it as a record and deletes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::sNuevaBase();
    fuzz::vEscribir(base + ".cff", data, size);
    fuzz::vLeerRegistro(base + ".cff");
    fuzz::vBorrar(base, {".cff"});
    return 0;
}
