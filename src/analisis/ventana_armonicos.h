// The harmonic bars: for one of the selected analogue channels (every
// analogue channel of the current window when none is selected), its
// harmonics over the cycle at the cursor moved last, each order a bar in %
// of the fundamental, with the total harmonic distortion over them. Every
// order below half the samples per cycle is shown; of orders 1 .. 15, those
// the cycle's samples cannot resolve are drawn hatched and marked
// unavailable. It follows every cursor move while it is
// shown, and writes its drawing to an image file.
#pragma once

#include "document/avisos.h"
#include "phasors/analisis.h"

#include <string>
#include <vector>

// Controls of the harmonic bars.
enum : int {
    kArmCanal = 2,    // ring: the channel (value: its place in the list from 0)
    kArmBarras = 3,   // canvas: the bars
    kArmResumen = 4,  // text: channel, cursor, fundamental and distortion
    kArmExportar = 5, // command: the drawing to an image file
};

// The window's panel, 0 while there is none.
extern int& pnlArmonicos;

// What the window shows now.
struct ResultadoArmonicos {
    std::string canal;     // the channel's label
    double t = 0.0;        // the cursor, microseconds
    int cursor = 1;        // the cursor moved last: 1 or 2
    Armonicos armonicos;   // at that cursor
    double escala = 100.0; // % of the fundamental at the top of the bars' axis
};

// mode 1 opens (or brings forward) the window; mode 0 redraws it, and does
// nothing unless it is shown.
void vShowArmonicosPanel(int mode);

const ResultadoArmonicos& tResultadoArmonicos();

// The % at the top of the axis: a step of 1, 2 or 5 at or above the largest
// harmonic from order 2 (a tenth more), at least 1 %; the fundamental's bar
// runs past it when it is lower than 100 %.
double fEscalaArmonicos(const Armonicos& armonicos);

// Writes the drawing to `path`: SVG, PNG or BMP by extension. 0 / -1.
int dGuardarImagenArmonicos(const std::string& path);

// Callbacks: the channel ring and the export button; the panel (close).
int pnlArmonicos_ctrl(int panel, int control, int event, void* data, int data1, int data2);
int pnlArmonicos_pnlArmonicos(int panel, int control, int event, void* data, int data1, int data2);

// Follows the workspace: a cursor moved redraws the shown window.
void vAvisoArmonicos(TipoAviso tipo, const Aviso& aviso);
