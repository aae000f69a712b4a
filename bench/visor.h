// The common start of the benches that drive the viewer off screen.
#pragma once

#include "records/record.h"

#include <string>

// What a viewer bench starts from: the record named on its command line
// (RECORD.cfg [MOVES]), the number of cursor moves, and the record's header.
struct InicioVisor {
    std::string record;
    int movimientos = 400;
    GeneralHead head;
    int muestras = 0;
};

// Reads the command line, loads the program's panels off screen and the
// record's header, which must hold at least `analogicos` analogue channels.
// False, with the reason on standard error under the name `programa`.
bool bIniciarVisor(const char* programa, int argc, char** argv, int analogicos, InicioVisor& inicio);
