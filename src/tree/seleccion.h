// The selection and the clipboard: hidden tables of pnlM_Oscilos holding
// references to channel traces (not their samples).
#pragma once

// Columns of both tables (kOscilosSeleccion and kOscilosClipboard of
// pnlM_Oscilos, app/paneles.h).
enum : int {
    kSelPath = 1,    // text: record path
    kSelNumero = 2,  // int: channel number
    kSelTipo = 3,    // int: graph type, 0 analogue, 1 digital
    kSelOscilo = 4,  // int: oscillogram window
    kSelGrafico = 5, // int: graph panel
    kSelPlot = 6,    // int: plot handle
    kSelColor = 7,   // int: trace colour
    kSelEstilo = 8,  // int: print line style
    kSelFactor = 9,  // double: display factor
};

// Remove the rows of an oscillogram window, of a graph, or of one trace, and
// recompute the menus. Traces keep their highlight (they are about to go).
void vEraseOsciloSeleccion(int osc);
void vEraseGraficoSeleccion(int graph);
void vEraseCanalSeleccion(int osc, int graph, int plot);
// Empties the selection: traces back to thickness 1, no bold node.
void vClearSeleccion();
// Dims Copy/Cut (empty selection), Paste (empty clipboard) and the phasors of
// the selection (no analogue channel selected) in the main menu bar.
void vSetMenuSeleccion();
