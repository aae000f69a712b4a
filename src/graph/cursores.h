// Cursors of a graph and the readouts that follow them.
//
// Cursor numbers of every graph control: 1 zoom cursor, 2 first cursor
// (blue), 3 second cursor (red), 4 never shown, 5 trigger marker (black).
// Positions are microseconds from the start of the record; the graph panel
// keeps them in control 12 (first), 10 (second) and 9 (trigger marker) so
// that they survive a change of the X range.
#pragma once

#include <string>
#include <vector>

// Colours of the cursors (24-bit, red in the high byte).
inline constexpr int kColorCursor1 = 0x0000FF;
inline constexpr int kColorCursor2 = 0xFF0000;
inline constexpr int kColorTrigger = 0x000000;

// The graph handlers learn what the mouse is doing from the application's
// pointer shape (uiGetPointer): UI_POINTER_DEFAULT is cursor mode,
// UI_POINTER_ZOOM the zoom tool, UI_POINTER_DRAG records dragged from the
// file explorer.

// 1 when the panel position (vertical v, horizontal h, pixels) lies inside
// the plotting area of the active graph's control, edges included.
int dCoordenadasEnPlotGrafico(int v, int h);

// Converts the mouse position h, v over `graph`'s control into data
// coordinates; 1 when the position is inside the plotting area, else 0
// (x and y are written in both cases; nothing without a graph).
int dGetCursorXY(int graph, int h, int v, double& x, double& y);

// Value of trace `plot` of `graph` at time x: the nearest sample's time xs
// and value ys (digital traces: 0 or 1, with `offset` taken off) and, for
// analogue traces, the effective value of the cycle of the line frequency
// ending at that sample (0 without a whole cycle before it, not a number
// when the cycle holds a gap). `path` is the record the trace comes from (channel table column 2).
void vGetValorXY(int graph, const std::string& path, int plot, int offset, double x, double& xs, double& ys,
                 double& rms);

// Decimals of a readout value: at least four significant digits, two from
// 100 up, none for a logic value.
int dDecimalesValor(double valor, bool digital);
// A readout value as the value box, the data tree and printed labels show
// it; "-" for a value that is not a number (a gap).
std::string sTextoValor(double valor, bool digital);
// Writes `valor` into the value readout (control 5) of `graph` with the
// decimals it needs.
void vEscribirValorGrafico(int graph, double valor);

// Shows the value readout (control 5) of the active graph for time x in the
// colour of `cursor`.
void vShowCtrlValorY(double x, int cursor);

// Brings every readout in step with the active graph's moving cursor;
// propagate 1 also moves it in every graph of a synchronised window.
void vCursorChanged(int propagate);

// Refreshes the data-tree values at cursor 2 or 3 (-1: the moving cursor).
void vShowValues(int cursor);

// Items dragged from the file explorer released at control position (h, v)
// of `graph`: over its plotting area they are added to its window (the
// explorer follows kAvisoSoltarExplorador); elsewhere nothing happens.
void vSoltarExplorador(int graph, int h, int v);

// Arms the first or second cursor of `graph` nearest to the clicked time x.
void vHabilitarCursores(int graph, double x, double y);

// Shows the hidden first and second cursors at 1/4 and 3/4 of the X range.
void vMostrarCursores();

// Places `cursor` (2 or 3) at time x, or, with fromMouse 1, at the time under
// the horizontal mouse position h.
void vMostrarCursor(int cursor, int fromMouse, double x, int h);

// The control of `graph` that keeps the position of cursor 2 or 3.
int dControlPosicion(int cursor);

// The tool panel's first and second cursor times and their difference for
// the stored cursors of `graph`, as its time axis counts them.
void vCursoresIconos(int graph);

// A cursor of another window to move: to time x (microseconds from the start
// of that window's record).
struct CursorSeguido {
    int ventana = -1;
    int cursor = 0; // 2 or 3
    double x = 0.0;
};
// Moves the cursors of other windows as the user's move in `graph` asks (a
// cursor shared by aligned windows): in every graph of each window, as in a
// synchronised one; a graph whose X range does not hold the time keeps it and
// hides the cursor. No window is made current and no graph
// active; readouts, data-tree values and the followers of each window's
// cursors hear of it as of any move, and the tool panel shows `graph`'s.
void vSeguirCursores(int graph, const std::vector<CursorSeguido>& destinos);

// Whether the first or second cursor of `graph` has been placed. A cursor
// never placed stays hidden when a view change puts its stored position in
// sight; a placed one comes back.
bool bCursorPuesto(int graph, int cursor);
// Copies which cursors are placed from one graph to another (synchronising).
void vCopiarCursoresPuestos(int desde, int hacia);

// The graphs an operation on `graph` covers: every graph of its window, in
// registry order, when the window of the active graph is synchronised; else
// `graph` alone.
std::vector<int> vGraficosAfectados(int graph);

// Moves the cursor the user moved last (first or second) in the active graph
// by `pasos` samples of its first channel (negative: back), within the
// shown time range; the arrow keys, Shift ten at a time.
void vMoverCursorMuestras(int pasos);

// Pops up the graph's cursor menu (menu bar 1 of Marbel.uir) over the active
// graph and runs the chosen item.
void vShowMenuCursor();

// Callbacks of the graph panel template: the graph control (mouse), the
// panel (activation) and the value readout (the graph's name on a click).
int pnlGrafico_ctrlGraph(int panel, int control, int event, void* data, int v, int h);
int pnlGrafico_pnlGrafico(int panel, int control, int event, void* data, int data1, int data2);
int pnlGrafico_ValorY(int panel, int control, int event, void* data, int data1, int data2);
