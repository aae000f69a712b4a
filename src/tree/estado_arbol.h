// The data tree's own state between clicks.
#pragma once

#include <string>

// Click state of the data tree: the graph node picked by a Shift-click, to be
// moved by the next one ("" when none).
struct EstadoArbolDatos {
    std::string graficoElegido;
};

extern EstadoArbolDatos estadoArbolDatos;
