// The measurement table of a set of graphs at their cursors: for every
// channel, what phasors/medidas.h measures of its trace between the first
// and the second cursor (values and one-cycle effective values at each, the
// change, the extremes between them). A cursor that is hidden in a graph
// measures nothing there. The report prints it; a table on screen can show it.
#pragma once

#include <string>
#include <vector>

#include "phasors/medidas.h"

struct MedidaCanal {
    int grafico = -1;
    int plot = -1;
    std::string etiqueta;
    bool digital = false;            // values 0 or 1, the channel's level taken off
    bool enC1 = false, enC2 = false; // the cursor is shown in the channel's graph
    Medida medida;
};

struct MedidasCursores {
    bool c1 = false, c2 = false; // shown in at least one of the graphs
    double t1 = 0.0, t2 = 0.0;   // their times (µs from the start), from the first graph showing each
    std::vector<MedidaCanal> filas;
};

// Whether cursor `cursor` (kCursor1, kCursor2, kCursorTrigger) of `graph` is shown.
bool bCursorMostrado(int graph, int cursor);

// The table of `graphs`, their channels in graph and row order.
MedidasCursores tMedidasCursores(const std::vector<int>& graphs);
