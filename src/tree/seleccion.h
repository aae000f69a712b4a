// The selection and the clipboard: hidden tables of pnlM_Oscilos holding
// references to channel traces (not their samples).
// Their rows and columns are in workspace/registros.h.
#pragma once

#include "workspace/avisos.h"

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
// Follows the workspace's notices: a window closed, a graph or channel
// removed takes its rows along; a trace replaced (multiplied) clears the
// selection.
void vAvisoSeleccion(TipoAviso tipo, const Aviso& aviso);
