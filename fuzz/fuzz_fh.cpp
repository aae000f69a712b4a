// The Qor ".FH" companion (start and trigger times) and the time stamps.
#include "fuzz_companions.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = fuzz::sNuevaBase();
    fuzz::vEscribir(base + ".osc", fuzz::sQorPequeno());
    fuzz::vEscribir(base + ".fh", data, size);
    fuzz::vLeerRegistro(base + ".osc");
    GeneralHead h;
    LeerFicheroFechas(base + ".fh", h);
    // The same texts through every written form.
    char compact[kFechaLen], back[kFechaLen];
    for (const char* t : {h.startDate, h.triggerDate}) {
        vConvertirFechaFromCOM91(t, compact);
        vConvertirFechaToCOM91(compact, back);
        vConvertirFechaFromCOM99(t, compact);
        vConvertirFechaToCOM99(compact, back);
    }
    fuzz::vBorrar(base, {".osc", ".fh"});
    return 0;
}
