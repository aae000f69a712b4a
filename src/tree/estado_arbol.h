// The data tree's own state between clicks.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// Click state of the data tree: the graph node picked by a Shift-click, to be
// moved by the next one ("" when none). Its filter: the channel keys of the
// digital channels whose state never changes in their record, and the nodes
// the filter expanded to show what it found (collapsed again when it is
// cleared).
struct EstadoArbolDatos {
    std::string graficoElegido;
    std::unordered_set<std::string> digitalesFijos;
    std::vector<std::string> abiertosPorFiltro;
};

extern EstadoArbolDatos estadoArbolDatos;
