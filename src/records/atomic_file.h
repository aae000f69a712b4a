// The files of one save, written so that a failure never leaves a partial
// record: each file goes to a temporary name beside its target, every write,
// flush and close is checked, and only when all of them are complete are
// they renamed into place. Whatever is not committed is removed, so the
// earlier files at the targets stay as they were.
#pragma once

#include "records/save_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class EscrituraAtomica {
public:
    EscrituraAtomica() = default;
    ~EscrituraAtomica(); // removes the temporaries of an unfinished save
    EscrituraAtomica(const EscrituraAtomica&) = delete;
    EscrituraAtomica& operator=(const EscrituraAtomica&) = delete;

    // Starts the next file for `target`; the earlier one must be closed.
    // -1 with "ERROR_FOPEN" when the temporary cannot be created.
    int dAbrir(const std::string& target, MensajeGrabado& error);
    // Buffered writes to the open file; -1 with "ERROR_FWRITE".
    int dEscribir(const void* data, size_t n, MensajeGrabado& error);
    int dEscribir(const std::string& text, MensajeGrabado& error) {
        return dEscribir(text.data(), text.size(), error);
    }
    int dCerrar(MensajeGrabado& error);
    // Renames every file into place, in the order opened. -1 with
    // "ERROR_FWRITE" naming the target that could not be placed.
    int dConfirmar(MensajeGrabado& error);

    int64_t dBytesEscritos() const { return escritos_; } // of the open file

private:
    struct Fichero {
        std::string target, temp;
    };
    int dVaciar(MensajeGrabado& error);
    void vDescartar();

    std::vector<Fichero> ficheros_;
    int fd_ = -1;
    std::vector<char> buffer_;
    int64_t escritos_ = 0;
};

// Tests stand in for a full disk: the hook sees each block about to be
// written (target, bytes already in the file, size of the block) and makes
// the write fail when it returns false. An empty hook removes it.
using GanchoEscritura = std::function<bool(const std::string& target, int64_t offset, size_t n)>;
void vSetGanchoEscritura(GanchoEscritura hook);
