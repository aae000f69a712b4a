// The impedance plane: the trajectory of the apparent impedance of one
// measuring loop between the cursors of the current window, on equal R and
// X axes in ohms (primary or secondary, as the window shows its values), the
// point at each cursor marked; the line's impedance and the distance to the
// fault at the cursor moved last by the reactance method. The loop's
// channels are chosen among the window's analogue channels (preselected by
// their phases). It follows every cursor move while it is shown, and writes
// its drawing to an image file.
#pragma once

#include "document/avisos.h"
#include "phasors/impedancia.h"

#include <string>
#include <vector>

// Controls of the impedance window.
enum : int {
    kImpPlano = 2,       // canvas: the R-X plane
    kImpLazo = 3,        // ring: the loop (value: Lazo)
    kImpVA = 4,          // rings 4 .. 10: VA, VB, VC, IA, IB, IC, IN; value: the
    kImpIA = 7,          // channel's place in the window's list from 1, 0 none
    kImpIN = 10,         // (IN: 0 is IA + IB + IC)
    kImpK0Magnitud = 11, // numeric: |k0|
    kImpK0Angulo = 12,   // numeric: angle of k0, degrees
    kImpR1 = 13,         // numeric: line resistance, ohm/km
    kImpX1 = 14,         // numeric: line reactance, ohm/km
    kImpLargo = 15,      // numeric: line length, km
    kImpLecturas = 16,   // list: the impedance at each cursor and the distance
    kImpExportar = 17,   // command: the drawing to an image file
};

// The window's panel, 0 while there is none.
extern int& pnlImpedancia;

// What the window shows now.
struct ResultadoImpedancia {
    Lazo lazo = Lazo::kAG;
    double t1 = 0.0, t2 = 0.0;      // the cursors, microseconds
    int cursor = 1;                 // the cursor moved last: 1 or 2
    PuntoImpedancia punto1, punto2; // at each cursor
    std::vector<PuntoImpedancia> trayectoria;
    Linea linea;
    Localizacion localizacion; // at the cursor moved last
    bool secundario = false;   // ohms in secondary values
};

// mode 1 opens (or brings forward) the window on the current window's
// channels; mode 0 redraws it, and does nothing unless it is shown.
void vShowImpedanciaPanel(int mode);

const ResultadoImpedancia& tResultadoImpedancia();

// The labels of the channels the rings offer, in their order (value k is
// item k - 1).
std::vector<std::string> vCanalesImpedancia();

// Writes the drawing to `path`: SVG, PNG or BMP by extension. 0 / -1.
int dGuardarImagenImpedancia(const std::string& path);

// Callbacks: every ring and numeric (redraw), the export button; the panel (close).
int pnlImpedancia_ctrl(int panel, int control, int event, void* data, int data1, int data2);
int pnlImpedancia_pnlImpedancia(int panel, int control, int event, void* data, int data1, int data2);

// Follows the workspace: a cursor moved redraws the shown window.
void vAvisoImpedancia(TipoAviso tipo, const Aviso& aviso);
