/*
 * Starts a viewer bench and tells from paint counters which graphs a cursor move repaints.
 * vGraficosPintados keeps the controls whose count grew during a trial move; vContarSinPintar then
 * compares a later move's counts with those taken before it.
 */
#include "visor.h"

#include "app/inicio.h"
#include "graph/grafico.h"
#include "ui/ui_testing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool bIniciarVisor(const char* programa, int argc, char** argv, int analogicos, InicioVisor& inicio) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RECORD.cfg [MOVES]\n", programa);
        return false;
    }
    inicio.record = argv[1];
    // Text that atoi reads as 0 gives 10 moves; without the argument the default of 400 stays.
    if (argc > 2) inicio.movimientos = std::max(10, std::atoi(argv[2]));
    // Set before the application is prepared, because Qt reads it when its application object is
    // created; the final 0 keeps a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (dPrepararAplicacion(1, argv) != 0) {
        std::fprintf(stderr, "%s: the panels cannot be loaded\n", programa);
        return false;
    }
    // The order matters: the header is read from the files just set, and its channel count is
    // compared only once it has been read.
    if (dSetFiles(inicio.record) != 0 || dReadHead(inicio.head) != 0 ||
        inicio.head.analogCount < analogicos) {
        std::fprintf(stderr, "%s: %s is not a record of %d analogue channels\n", programa,
                     inicio.record.c_str(), analogicos);
        return false;
    }
    vGetNumSamples(inicio.head, inicio.muestras);
    return true;
}

std::vector<int> vVecesPintados(const std::vector<std::pair<int, int>>& pintados) {
    std::vector<int> veces;
    for (const auto& [panel, control] : pintados) veces.push_back(uiGetPaintCount(panel, control));
    return veces;
}

std::vector<std::pair<int, int>> vGraficosPintados(const std::vector<int>& graficos,
                                                   const std::function<void()>& mover) {
    std::vector<std::pair<int, int>> todos;
    for (int grafico : graficos) todos.emplace_back(grafico, kGrfGraph);
    const std::vector<int> antes = vVecesPintados(todos);
    mover();
    const std::vector<int> despues = vVecesPintados(todos);
    std::vector<std::pair<int, int>> pintados;
    for (std::size_t k = 0; k < todos.size(); ++k)
        if (despues[k] > antes[k]) pintados.push_back(todos[k]);
    return pintados;
}

void vContarSinPintar(const std::vector<std::pair<int, int>>& pintados, const std::vector<int>& antes,
                      int& sinPintar) {
    const std::vector<int> despues = vVecesPintados(pintados);
    for (std::size_t k = 0; k < antes.size(); ++k)
        if (despues[k] <= antes[k]) {
            // One per move, however many controls stayed unpainted: counts 3, 5, 8 before and 4,
            // 5, 8 after add 1, not 2.
            ++sinPintar;
            return;
        }
}
