// Graph panels and channel traces.
//
// A graph is a child panel of an oscillogram window, copied from the template
// pnlPlantillaGrafico. Everything a graph knows lives in its own controls:
// two hidden tables (its channels and its views) and a few hidden numbers.
// Other modules read and write those controls directly by the numbers below.
//
// X values everywhere are microseconds from the start of the record; Y values
// are channel values as displayed (secondary ratio and factor applied).
#pragma once

#include <string>
#include <vector>

// ---- Controls of a graph panel ------------------------------------------
enum : int {
    kGrfTablaCanales = 2,  // hidden table: channel table (columns below)
    kGrfTablaZoom = 3,     // hidden table: zoom table (columns below)
    kGrfTipo = 4,          // int: -1 empty, 0 analogue, 1 digital
    kGrfValor = 5,         // numeric readout of the first channel at the cursor moved last
    kGrfExpandido = 6,     // int: the graph's data-tree node expanded (1) or collapsed (0)
    kGrfPosTrigger = 9,    // double: trigger marker position, microseconds
    kGrfPosCursor2 = 10,   // double: second (red) cursor position, microseconds
    kGrfPosCursor1 = 12,   // double: first (blue) cursor position, microseconds
    kGrfClase = 13,        // int: unit class, 0 currents, 1 others, -1 digital
    kGrfCursorMovil = 14,  // int: cursor being changed, 2, 3 or 5; 4 when none
    kGrfGraph = 15,        // graph control
    kGrfNombre = 16,       // text: channel label of an analogue graph
    kGrfTextoTrigger = 17, // text: the record's trigger date, hidden until asked for
};

// Channel table (control 2): one row per trace, in the order added; a
// channel's position in its graph is its row (from 1).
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

// Zoom table (control 3): one row per view.
//   row 1: full view (everything plotted), row 2: automatic view (analogue
//   graph of a plain window: its channel's own Y extent), rows 3..: zoom
//   history. Exactly one row has flag 1: the view shown.
enum : int {
    kZoomFlag = 1, // int: 1 on the view shown
    kZoomXMin = 2, // double: lowest X
    kZoomXMax = 3, // double: highest X
    kZoomYMin = 4, // double: lowest Y
    kZoomYMax = 5, // double: highest Y
};

// Cursors of every graph control.
enum : int {
    kCursorZoom = 1,
    kCursor1 = 2,       // first cursor, blue
    kCursor2 = 3,       // second cursor, red
    kCursorNinguno = 4, // never shown; "no cursor moving"
    kCursorTrigger = 5, // trigger marker, black
};

// Colours (0xRRGGBB); the cursors' own colours are in graph/cursores.h.
enum : int {
    kColorFondoActivo = 0x64FFFF,
    kColorFondoInactivo = 0xC8FFFF,
    kColorVentanaActiva = 0x00007D,
    kColorVentanaInactiva = 0x737373,
    kColorLineaCero = 0xC0C0C0,
    kColorBaseDigital = 0x008080,
};

// Template of the graph panels, loaded by start-up inside the oscillogram
// window template. Defined here; -1 until loaded.
extern int pnlPlantillaGrafico;

// Turns, both 0 at start-up and never reset by the program: the next entry
// of the configured colour list for a channel that comes without a colour,
// and the print line style of the next channel (0..4).
extern int mdTurnoColor;
extern int mdTurnoEstilo;

// ---- Active graph --------------------------------------------------------
// Makes `graph` the active graph and marks it and its window active; a value
// below 1 leaves no active graph and changes nothing else.
void vSetGrafico(int graph);
// The active graph, -1 when none (also after its panel was discarded).
int dGetGraficoActivo();
// 1 when `panel` is a registered graph of some oscillogram window, and then
// `*window` receives that window; 0 otherwise. `window` may be null.
int dIsPanelGrafico(int panel, int* window);
// Forgets every handle this module keeps of a panel about to be discarded
// (the active graph). Called by whoever discards graph or window panels.
void vOlvidarPanelGrafico(int panel);

// ---- Graphs --------------------------------------------------------------
// Creates an empty graph panel inside `window` and makes it active; -1 when
// the template cannot be copied. dAddGrafico registers it.
int dCreateGrafico(int window);
// Adds channel `channel` (from 1) of kind `kind` (0 analogue, 1 digital) of
// the record `path` to a graph of the window holding the active graph.
// colour -1 / lineStyle -1 take the next in turn; factor multiplies the
// displayed values; last 1 on the last channel of a series. Result: the
// trace's plot handle, -1 on failure.
int dAddCanal(const std::string& path, int channel, int kind, int colour, int lineStyle, double factor,
              int last);
// Brings the active graph's window forward.
void vDisplayPnlGrafico();
// Places the active graph as graph `index` (from 1) of `count` in its window.
void vSetPosSizeGrafico(int index, int count);
// Sets the active graph's name (panel title and data-tree node).
void vSetNameGrafico(const std::string& name);
// Row of the active graph in its window's graph registry, from 0; -1 when none.
int dGetIndexGrafico();
// Flags of the active graph's window; 0 without an active graph.
int dSincronizado();
int dSuperpuesto();

// ---- Helpers used by the other graph modules ---------------------------
// Unit class of an analogue channel from its units: 0 when they begin with a
// capital "A", else 1.
int dClaseUnidades(const char* units);
// Number of rows of a graph's channel table; 0 for an invalid panel.
int dNumCanalesGrafico(int graph);
// Row (from 1) of `plot` in the graph's channel table, 0 when absent.
int dFilaCanal(int graph, int plot);
// Graph panels of a window, in the order of its graph registry.
std::vector<int> vGraficosVentana(int window);
// Message box titled "Error" with the text of a LangMensajes.ini key.
void vMostrarError(const char* key);
// Middle of the graph control's present Y range.
double fMitadY(int graph);
