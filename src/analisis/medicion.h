// The measurement table: beside the graphs, for every selected analogue
// channel (every analogue channel of the current window when none is
// selected), its value at each cursor, their difference, the one-cycle
// effective value at each cursor, and the least, greatest and peak value
// between the cursors, in primary or secondary values as chosen in the
// table. Every row is read at the cursors the user moved last, in whatever
// graph. It follows every cursor move while it is shown, and copies itself
// to the clipboard as tab-separated text.
#pragma once

#include "document/avisos.h"
#include "phasors/medidas.h"

#include <string>
#include <vector>

// Controls of the measurement table.
enum : int {
    kMedEscala = 2,   // ring: 1 primary, 2 secondary values
    kMedCopiar = 3,   // command: copy the table to the clipboard
    kMedCabecera = 4, // text: the column titles
    kMedLista = 5,    // list: one row per channel
    kMedCursores = 6, // text: the cursors' times and their difference
};

// The table's panel, 0 while there is none.
extern int& pnlMedidas;

// One row of the table.
struct FilaMedida {
    std::string nombre, unidad;
    int color = 0;
    int grafico = -1;
    double t1 = 0.0, t2 = 0.0; // the cursors moved last, microseconds
    Medida medida;             // in the values the table shows
};

// mode 1 opens (or brings forward) the table; mode 0 refreshes it, and does
// nothing unless it exists and is shown.
void vShowMedidasPanel(int mode);

// The rows as the table shows them now.
const std::vector<FilaMedida>& vFilasMedidas();

// The table as tab-separated text: a line of column titles, then one line
// per row (values to ten significant digits, empty where there is none).
std::string sTablaMedidas();

// Callbacks: the scale ring and the copy button; the panel (close).
int pnlMedidas_ctrl(int panel, int control, int event, void* data, int data1, int data2);
int pnlMedidas_pnlMedidas(int panel, int control, int event, void* data, int data1, int data2);

// Follows the workspace: a cursor moved refreshes the shown table.
void vAvisoMedidas(TipoAviso tipo, const Aviso& aviso);
