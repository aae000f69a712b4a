// Drawing a report's pages: the header, the graphs with their traces,
// cursors, trigger and time axis, and the table pages. The same drawing
// serves the printer, the preview and the files.
#pragma once

#include "print/informe.h"

// Draws page `page` (from 0) of `informe` on the report being made. 0 / -1.
int dDibujarPagina(int report, const Informe& informe, int page);

// Pens of the printed page, in millimetres.
inline constexpr double kMmTrazo = 0.3;   // traces (never thinner than 0.25 mm)
inline constexpr double kMmCursor = 0.35; // cursors and the trigger
inline constexpr double kMmMarco = 0.2;   // frames, ticks and reference lines
