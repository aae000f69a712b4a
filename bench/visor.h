// The common start of the benches that drive the viewer off screen.
#pragma once

#include "records/record.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// Times each of `pintados` (panel, control) has been painted.
std::vector<int> vVecesPintados(const std::vector<std::pair<int, int>>& pintados);

// The graph controls of `graficos` that `mover` (a first cursor move, with
// the events it leaves) paints again: the ones on screen. A window too short
// for all of its graphs scrolls, and a graph whose last rows lie under the
// window's scroll bar is not painted for a move.
std::vector<std::pair<int, int>> vGraficosPintados(const std::vector<int>& graficos,
                                                   const std::function<void()>& mover);

// Counts in `sinPintar` a move after which some control of `pintados` has
// not been painted again since `antes` (vVecesPintados before the move).
void vContarSinPintar(const std::vector<std::pair<int, int>>& pintados, const std::vector<int>& antes,
                      int& sinPintar);
