// The Qor ".DIG" companion (names of the digital signals).
#include "fuzz_companions.h"
#include "fuzz_util.h"

// The input is the companion of a small valid record, which is read first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::sNuevaBase();
    fuzz::vEscribir(base + ".osc", fuzz::sQorPequeno());
    fuzz::vEscribir(base + ".DIG", data, size);
    fuzz::vLeerRegistro(base + ".osc");
    DigitalHead d;
    // Asks directly too, with numbers beyond the record's four digital channels.
    for (int signal : {0, 1, 7, 255, 70000}) DescripcionCanalDigital(base + ".DIG", signal, d);
    fuzz::vBorrar(base, {".osc", ".DIG"});
    return 0;
}
