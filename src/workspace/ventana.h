// One oscillogram window: a copy of pnlPlantillaOscilo inside pnlM_Oscilos
// holding graph panels stacked from top to bottom, with its state in hidden
// controls. Graph registry, graph layout, the superposition rebuild, the
// primary/secondary switch and the information dialog.
#pragma once

#include <string>

#include "document/avisos.h"
#include "document/paneles.h"
#include "graph/ventana_actual.h"

// Creates a window from the template inside parent (pnlM_Oscilos) with its
// bar and scroll panel; it becomes the current window.
int dCreatePnlOscilos(int parent);

// Shows the current window and copies its state into the tool panel.
void vDisplayPnlOscilos();

// Brings a graph forward: its window current and shown, the graph active
// and scrolled into view in its window (a window of many graphs scrolls).
void vMostrarGrafico(int graph);

// New graph in the current window (a new window when there is none).
int dAddGrafico(int superposed);
// dAddGrafico as the answer to kPeticionGrafico.
int dServirGrafico(const Aviso& aviso);

// Brings the active graph's window forward.
void vDisplayPnlGrafico();
// The same, as the subscriber of kAvisoGraficoElegido.
void vAvisoVentana(TipoAviso tipo, const Aviso& aviso);

// Removes a graph from the current window; the last graph closes it.
void vEraseGrafico(int graph);
// The user's removal of a graph of the current window (a deleted graph, or
// one whose last channel went): the window's only graph gives way to an
// empty one, ready for a paste, so the window stays open either way.
void vQuitarGrafico(int graph);
// Takes a graph out of its window as vQuitarGrafico does (its row, nodes and
// selection rows go; the only graph of a window gives way to an empty one),
// but keeps the panel hidden with everything it holds, so that it can be put
// back. Result: the empty graph made for the window, -1 when none was.
int dApartarGrafico(int graph);
// Puts a graph set aside back as graph `indice` (from 0) of its window, with
// its nodes; `vacio`, the empty graph made when it was set aside, goes if it
// is still empty.
void vDevolverGrafico(int graph, int indice, int vacio);

// Moves `graph` of `window` right after its graph `destino`, makes it the
// window's active graph, makes the window current and lays it out again
// (kAvisoGraficoMovido). Nothing happens when either is not in the window.
void vMoverGraficoVentana(int window, int graph, int destino);

// Rebuilds the current window with the given superposition.
void vSuperponerOscilo(int superposed);

// Switches the analogue traces of the current window to primary (1) or
// secondary (2) values.
void vChangeOsciloPrimarySecondary(int selection);

// Information dialog of the current window, shown as a modal pop-up.
void vShowInfoOsciloPanel();
// The same dialog filled and left hidden (the caller discards it); -1 with
// no current window or when the panel cannot be loaded.
int dCrearInfoOsciloPanel();

// 1 when a graph of type kind of the current window holds that channel.
int dOsciloContieneCanal(const std::string& path, int channel, int kind);

// Free parking place of a minimised window.
void vGetPosMinimizedOscilo(int areaHeight, int barWidth, int& top, int& left);

// Callbacks of the window template and of the information dialog.
int pnlOscilos_pnlOscilos(int panel, int control, int event, void* data, int data1, int data2);
int pnlOscilo_close(int panel, int control, int event, void* data, int data1, int data2);
int pnlInfoOscilo_button(int panel, int control, int event, void* data, int data1, int data2);
