// The hidden registries: table controls that are never shown, read and
// written here only. Every other module goes through the typed rows and the
// functions below and never names a table or a column.
//
//   oscillogram registry  pnlM_Oscilos control 2  one row per window, in order of creation
//   clipboard             pnlM_Oscilos control 3  channel references (rows as the selection's)
//   selection             pnlM_Oscilos control 4  channel references
//   graph registry        window control 5        one row per graph, top to bottom
//   channel table         graph control 2         one row per trace, in the order added
//   zoom table            graph control 3         row 1 full view, row 2 automatic view,
//                                                 rows 3.. the zoom history
#pragma once

#include <functional>
#include <string>
#include <vector>

// Table controls.
inline constexpr int kOscilosRegistro = 2;  // of pnlM_Oscilos
inline constexpr int kOscilosClipboard = 3; // of pnlM_Oscilos
inline constexpr int kOscilosSeleccion = 4; // of pnlM_Oscilos
inline constexpr int kOsciloGraficos = 5;   // of a window
inline constexpr int kGrfTablaCanales = 2;  // of a graph
inline constexpr int kGrfTablaZoom = 3;     // of a graph

// Columns of the oscillogram registry.
enum : int {
    kOscilosColActivo = 1, // int: 1 on the active window's row, 0 elsewhere
    kOscilosColPanel = 2,  // int: the window's panel
    kOscilosColNombre = 3, // text: its name (= its title and its Window-menu item)
};

// Columns of a window's graph registry.
enum : int {
    kGraficosColActivo = 1, // int: 1 on the window's active graph
    kGraficosColPanel = 2,  // int: the graph's panel
    kGraficosColTop = 3,    // int: its place in the window
    kGraficosColLeft = 4,
};

// Columns of a graph's channel table; a channel's position in its graph is
// its row (from 1).
enum : int {
    kCanPlot = 1,      // int: plot handle of the trace (identifies the channel)
    kCanPath = 2,      // text: record path as given to dAddCanal
    kCanNumero = 3,    // int: channel number within its kind, from 1
    kCanEtiqueta = 4,  // text: "name -> (units)" analogue, name digital
    kCanColor = 5,     // int: trace colour 0xRRGGBB
    kCanEstilo = 6,    // int: print line style 0..4
    kCanFactor = 7,    // double: factor applied to the displayed values
    kCanOffset = 8,    // int: digital base level; 0 analogue
    kCanExpandido = 9, // int: the channel's data-tree node expanded flag
};

// Columns of a graph's zoom table. Exactly one row has flag 1: the view shown.
enum : int {
    kZoomFlag = 1, // int: 1 on the view shown
    kZoomXMin = 2, // double: lowest X
    kZoomXMax = 3, // double: highest X
    kZoomYMin = 4, // double: lowest Y
    kZoomYMax = 5, // double: highest Y
};

// Columns of the selection and of the clipboard.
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

struct FilaOscilo {
    int activo = 0;
    int panel = -1;
    std::string nombre;
};

struct FilaGrafico {
    int activo = 0;
    int panel = -1;
    int top = 0;
    int left = 0;
};

struct FilaCanal {
    int plot = -1;
    std::string path;
    int numero = 0;
    std::string etiqueta;
    int color = 0;
    int estilo = 0;
    double factor = 1.0;
    int offset = 0;
    int expandido = 0;
};

struct FilaZoom {
    int flag = 0;
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
};

struct FilaSeleccion {
    int tipo = 0;
    int oscilo = -1;
    int grafico = -1;
    int plot = -1;
    std::string path;
    int numero = 0;
    int color = 0;
    int estilo = 0;
    double factor = 1.0;
};

// ---- Oscillogram registry ----------------------------------------------------
// Rows (0 before the oscillogram area exists) and row `row` (from 1).
int dFilasOscilos();
FilaOscilo tFilaOscilo(int row);
// Row of a window, 0 when it is not registered.
int dFilaOscilo(int window);
// Windows in row order.
std::vector<int> vOscilosRegistrados();
void vAnadirFilaOscilo(const FilaOscilo& fila);
void vNombrarFilaOscilo(int row, const std::string& name);
void vBorrarFilaOscilo(int row);

// The one activation of a window: its row flagged active, every other row
// not; title bars and bars coloured to match (only where the colour
// changes). -1 leaves every window inactive. Gives the active window's bar
// and scroll panel (-1 when none).
struct OsciloActivado {
    int barra = -1;
    int scroll = -1;
};
OsciloActivado tActivarOscilo(int window);

// ---- Graph registry of a window -------------------------------------------------
// Graph panels in row order (none for an invalid window).
std::vector<int> vGraficosVentana(int window);
// How many graphs a window has (0 for an invalid window).
int dNumGraficosVentana(int window);
// The graph of its last row, -1 when it has none.
int dUltimoGraficoVentana(int window);
// The flagged graph of a window, -1 when none.
int dGraficoActivoVentana(int window);
// Row `row` (from 1) of a window's graph registry.
FilaGrafico tFilaGrafico(int window, int row);
// Empties a window's graph registry (a new window keeps none of its template's rows).
void vVaciarFilasGraficos(int window);
// Appends a graph, flagged active.
void vAnadirFilaGrafico(int window, int graph);
// Puts a graph back as row `row` (from 1; beyond the last: after it), not flagged.
void vInsertarFilaGrafico(int window, int row, int graph);
// Removes the graph's row; the rows before the removal.
int dBorrarFilaGrafico(int window, int graph);
// Flags `graph` as the window's active graph, and no other. Gives the graphs
// whose flag changed (only those rows are written).
std::vector<int> vActivarFilaGrafico(int window, int graph);
// Stores the place of the graph of row `row` (a row that does not exist is left).
void vColocarFilaGrafico(int window, int row, int top, int left);
// Moves the graph's row right after the row of `destino` and flags it as the
// only active one; false (nothing moved) when either is not registered.
bool bMoverFilaGrafico(int window, int graph, int destino);

// ---- Channel table of a graph -----------------------------------------------------
// Rows; 0 for an invalid panel.
int dNumCanalesGrafico(int graph);
// Row (from 1) of `plot`, 0 when absent.
int dFilaCanal(int graph, int plot);
FilaCanal tFilaCanal(int graph, int row);
std::vector<FilaCanal> vCanalesGrafico(int graph);
void vAnadirFilaCanal(int graph, const FilaCanal& fila);
// Inserts a row as row `row` (from 1; beyond the last: after it).
void vInsertarFilaCanal(int graph, int row, const FilaCanal& fila);
void vEscribirFilaCanal(int graph, int row, const FilaCanal& fila);
void vBorrarFilaCanal(int graph, int row);
// The first graph of `window` in row order for which `cumple` holds, -1
// when none. `pregunta` names what `cumple` asks (a kind, a unit class and
// the channels a graph takes): the rows that failed the same question before
// are not asked again while no channel row has been removed and no graph
// row inserted, moved or removed, since a graph only fills up meanwhile.
int dPrimerGraficoCon(int window, long long pregunta, const std::function<bool(int graph)>& cumple);

// ---- Zoom table of a graph ----------------------------------------------------------
int dFilasZoom(int graph);
FilaZoom tFilaZoom(int graph, int row);
void vEscribirFilaZoom(int graph, int row, const FilaZoom& fila);
// Inserts a row before `row` (after the last one when `row` is beyond it).
void vInsertarFilaZoom(int graph, int row, const FilaZoom& fila);
// Removes the rows from `row` on.
void vBorrarFilasZoom(int graph, int row);
// Current row, 0 when no row is flagged.
int dFilaZoomActual(int graph);
// Sets the flag of row `row` (a row that does not exist is left).
void vMarcarFilaZoom(int graph, int row, int flag);

// ---- Selection and clipboard ------------------------------------------------------------
int dFilasSeleccion();
FilaSeleccion tFilaSeleccion(int row);
void vAnadirFilaSeleccion(const FilaSeleccion& fila);
void vEscribirFilaSeleccion(int row, const FilaSeleccion& fila);
void vBorrarFilaSeleccion(int row);
// Sorts the rows by graph panel, ascending, moving whole rows; the rows of
// one graph keep their order.
void vOrdenarSeleccionPorGrafico();
void vVaciarSeleccion();
int dFilasClipboard();
FilaSeleccion tFilaClipboard(int row);
void vAnadirFilaClipboard(const FilaSeleccion& fila);
void vVaciarClipboard();
