// One oscillogram window: a copy of pnlPlantillaOscilo inside pnlM_Oscilos
// holding graph panels stacked from top to bottom, with its state in hidden
// controls. Graph registry, graph layout, the superposition rebuild, the
// primary/secondary switch and the information dialog.
#pragma once

#include <string>

// Controls of an oscillogram window.
inline constexpr int kOsciloCerrar = 2; // close control (pnlOscilo_close)
inline constexpr int kOsciloScroll = 3; // handle of its scroll panel
inline constexpr int kOsciloMaxMin = 4; // handle of its bar
// Control 5 is the graph registry (document/registros.h).
inline constexpr int kOsciloExpandido = 6;     // tree node expanded flag
inline constexpr int kOsciloSalvado = 7;       // saved state: 1 saved, 0 changed, other undetermined
inline constexpr int kOsciloSuperpuesto = 8;   // superposed flag
inline constexpr int kOsciloSincronizado = 9;  // synchronised flag
inline constexpr int kOsciloSpacer = 10;       // spacer below the last graph
inline constexpr int kOsciloPrimSec = 11;      // 1 primary, 2 secondary values
inline constexpr int kOsciloUnidad = 13;       // microseconds per shown unit
inline constexpr int kOsciloFechaTrigger = 15; // trigger date text
inline constexpr int kOsciloFechaInicio = 16;  // start date text

// Creates a window from the template inside parent (pnlM_Oscilos) with its
// bar and scroll panel; it becomes the current window.
int dCreatePnlOscilos(int parent);

// Shows the current window and copies its state into the tool panel.
void vDisplayPnlOscilos();

// Shows or hides a window with its bar and scroll panel.
void vVisualizarOscilo(int window, int visible);
// Brings a graph forward: its window current and shown, the graph active
// and scrolled into view in its window (a window of many graphs scrolls).
void vMostrarGrafico(int graph);

// New graph in the current window (a new window when there is none).
int dAddGrafico(int superposed);

// Removes a graph from the current window; the last graph closes it.
void vEraseGrafico(int graph);

// Active graph of the current window, -1 if none.
int dGetGraficoActivoOscilo();

// Moves `graph` of `window` right after its graph `destino`, makes it the
// window's active graph, makes the window current and lays it out again
// (kAvisoGraficoMovido). Nothing happens when either is not in the window.
void vMoverGraficoVentana(int window, int graph, int destino);

// Lays every graph of the current window out again.
void vRepositionAllGraficos();

// First graph of the current window that is empty or of type kind and has
// room for one more channel of that kind; -1 if none.
int dGetPnlGraficoTipo(int kind);

// As dGetPnlGraficoTipo; for kind 0 a non-empty graph must also be of
// unitClass.
int dGetPnlGraficoUnidades(int kind, int unitClass);

// Time unit of the current window (-1 none) and its setter (0, or -1 none).
int dGetOsciloUnitActiva();
int dSetOsciloUnitActiva(int unit);

// Rebuilds the current window with the given superposition.
void vSuperponerOscilo(int superposed);

// Switches the analogue traces of the current window to primary (1) or
// secondary (2) values, and one trace.
void vChangeOsciloPrimarySecondary(int selection);
void vChangePrimarySecondaryCanal(int graph, int plot, const std::string& path, int channel, int selection);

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
