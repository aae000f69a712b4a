// The files of one save, written so that a failure never leaves a partial
// or a mixed record. Each file is written to a file without a name (it
// vanishes with the process if the save is killed), every write, flush and
// sync is checked, and only when all of them are complete do they take
// their places, each exchanged with the file it replaces. When any step
// fails, the steps already taken are undone, so the folder holds either the
// whole earlier record or the whole new one, and nothing else.
//
// Where the file system has no unnamed files, a named temporary beside the
// target is used (".NAME.~PID~XXXXXX"); a later save to the same name
// removes those whose process is gone.
#pragma once

#include "records/save_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class EscrituraAtomica {
public:
    EscrituraAtomica() = default;
    ~EscrituraAtomica(); // discards the files of an unfinished save
    EscrituraAtomica(const EscrituraAtomica&) = delete;
    EscrituraAtomica& operator=(const EscrituraAtomica&) = delete;

    // Starts the next file for `target`; the earlier one must be closed.
    // -1 with "ERROR_FOPEN" when the target is no regular file or the
    // temporary cannot be created.
    int dAbrir(const std::string& target, MensajeGrabado& error);
    // Buffered writes to the open file; -1 with "ERROR_FWRITE".
    int dEscribir(const void* data, size_t n, MensajeGrabado& error);
    int dEscribir(const std::string& text, MensajeGrabado& error) {
        return dEscribir(text.data(), text.size(), error);
    }
    // Writes out and syncs the open file.
    int dCerrar(MensajeGrabado& error);
    // Adds to the save the move of an existing file `from` to `to` (a
    // companion put aside): done with the files, undone with them.
    void vApartar(const std::string& from, const std::string& to);
    // Puts every file in place and makes every move, in the order given.
    // On failure the earlier files are back in place and the result is -1
    // with "ERROR_FWRITE" naming what failed; "ERROR_SAVE_MIXED" when even
    // that failed (the message says the record is incomplete).
    int dConfirmar(MensajeGrabado& error);

    int64_t dBytesEscritos() const { return escritos_; } // of the open file

private:
    struct Paso {
        std::string from, to; // a file's temporary and its target, or a move
        int fd = -1;          // the unnamed file until it gets its name
        bool fichero = false;
        bool hecho = false;
        std::string desplazado; // where the file it replaced went ("" when none)
    };
    int dVaciar(MensajeGrabado& error);
    int dNombrar(Paso& p);
    int dHacer(Paso& p);
    bool bDeshacer(Paso& p);
    void vDescartar();

    std::vector<Paso> pasos_;
    int fd_ = -1;
    std::vector<char> buffer_;
    int64_t escritos_ = 0;
};

// Tests stand in for a full disk: the hook sees each block about to be
// written (target, bytes already in the file, size of the block) and makes
// the write fail when it returns false. An empty hook removes it.
using GanchoEscritura = std::function<bool(const std::string& target, int64_t offset, size_t n)>;
void vSetGanchoEscritura(GanchoEscritura hook);

// Tests stand in for a failing file system: the hook sees each step of a
// save ("open", "sync", "link", "rename", "undo") with the path it
// concerns, and that step fails when it returns false.
using GanchoSistema = std::function<bool(const std::string& step, const std::string& path)>;
void vSetGanchoSistema(GanchoSistema hook);
