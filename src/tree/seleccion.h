// The selection and the clipboard: hidden tables of pnlM_Oscilos holding
// references to channel traces (not their samples). A paste reads every
// channel again from its record file.
// Their rows and columns are in document/registros.h.
#pragma once

#include "document/avisos.h"

// Adds the trace `plot` of `graph` to the selection (thickness 2, bold node);
// with toggle != 0 a channel already selected is taken out instead. A channel
// is selected once, whichever graph shows it (same file, number and kind).
void vAddCanalSeleccion(int graph, int plot, int toggle);
// Every trace of a graph, of a window (toggle off).
void vAddGraficoSeleccion(int graph);
void vAddOsciloSeleccion(int osc);
// Every trace of the active window; "NO_OSCILO" without one.
void vEditSelectAll();

// Remove the rows of an oscillogram window, of a graph, or of one trace, and
// recompute the menus. Traces keep their highlight (they are about to go).
void vEraseOsciloSeleccion(int osc);
void vEraseGraficoSeleccion(int graph);
void vEraseCanalSeleccion(int osc, int graph, int plot);
// Empties the selection: traces back to thickness 1, no bold node.
void vClearSeleccion();

// Removes a trace from its graph; the window is marked changed. A graph left
// without traces goes, except the last graph of its window, which is replaced
// by an empty one so that the window stays open for a paste.
void vEraseCanal(int osc, int graph, int plot);

// The clipboard takes the selection's rows, and the selection is cleared.
void vCopySeleccion();
// Cut and Delete are done through the history (tree/deshacer.h), which keeps
// what they remove.
// Adds every clipboard channel to the active window, read again from its
// record file; one that can no longer be read is told and skipped. The
// clipboard stays for another paste.
void vPasteSeleccion();

// Dims Copy/Cut/Delete (empty selection), Paste (empty clipboard) and the phasors of
// the selection (no analogue channel selected) in the main menu bar.
void vSetMenuSeleccion();

// The data tree's context menu on its current node: select the window, the
// graph or the channel alone; delete the graph or the channel.
void vTreeDatosSeleccion();
void vTreeDatosDelete();

// Follows the workspace's notices: a window closed, a graph or channel
// removed takes its rows along; a trace replaced (multiplied) clears the
// selection.
void vAvisoSeleccion(TipoAviso tipo, const Aviso& aviso);

// Edit menu of the main menu bar: copy, cut, paste, select all, delete.
void pnlM_Menus_Edit(int menuBar, int item, void* data, int panel);
