// What the graph modules keep between calls, in one record: what was read
// last, kept while it still holds, and the state of a cursor move.
#pragma once

#include <memory>

#include <map>
#include <string>
#include <utility>

#include "records/record.h"
#include "records/record_store.h"
#include "ui/ui.h"

// A value range.
struct Rango {
    double lo = 0.0;
    double hi = 0.0;
};

// Class ranges as last worked out, for the decode they came from (its store,
// or a calculated record's times array), held weakly: every analogue
// channel of a record asks for them while the record opens, and they change
// only with a new decode, the display side or the factor.
struct RangosVistos {
    std::weak_ptr<const void> decode;
    bool secundario = false;
    double factor = 1.0;
    Rango rangos[2];
};

// A cursor move (an outermost vCursorChanged, vShowValues, ...): how deep
// the calls are, whether the time
// panel is to be refilled when it ends, and the cursor that moved last in
// it (told to the live followers when it ends).
struct MovimientoCursor {
    int nivel = 0;
    bool horaPendiente = false;
    bool cursorPendiente = false;
    int grafico = -1;
    int cursor = 0;
    double x = 0.0;
};

struct EstadoGraficos {
    RangosVistos rangosVistos;
    MovimientoCursor movimiento;
    // Aligned windows' cursors are being moved after another window's: their
    // own moves are not shared again.
    bool compartiendoCursor = false;
};

extern EstadoGraficos estadoGraficos;
