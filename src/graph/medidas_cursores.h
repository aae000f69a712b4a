// The measurement table of a set of graphs at their cursors: every channel's
// value and one-cycle effective value at the first and at the second cursor,
// and the change between them. A cursor that is hidden in a graph measures
// nothing there. It is what a report prints and what a table on screen can
// show; the values come from the cursor readouts' own computation.
#pragma once

#include <string>
#include <vector>

struct MedidaCanal {
    int grafico = -1;
    int plot = -1;
    std::string etiqueta;
    bool digital = false;
    bool enC1 = false, enC2 = false; // the cursor is shown in the channel's graph
    double valor1 = 0.0, rms1 = 0.0; // at the first cursor (rms: analogue only)
    double valor2 = 0.0, rms2 = 0.0; // at the second cursor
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
