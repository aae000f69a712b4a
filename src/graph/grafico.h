// Graph panels and channel traces.
//
// A graph is a child panel of an oscillogram window, copied from the template
// pnlPlantillaGrafico. Everything a graph knows lives in its own controls:
// two hidden tables (its channels and its views, read and written through
// document/registros.h) and a few hidden numbers.
//
// X values everywhere are microseconds from the start of the record; Y values
// are channel values as displayed (secondary ratio and factor applied).
#pragma once

#include <string>
#include <vector>

#include "document/registros.h"
#include "ui/ui_graph.h"

struct AnalogicHead;

// ---- Controls of a graph panel ------------------------------------------
enum : int {
    // Controls 2 and 3 are the channel and zoom tables (document/registros.h).
    kGrfTipo = 4,            // int: -1 empty, 0 analogue, 1 digital
    kGrfValor = 5,           // numeric readout of the first channel at the cursor moved last
    kGrfExpandido = 6,       // int: the graph's data-tree node expanded (1) or collapsed (0)
    kGrfCursoresPuestos = 7, // int: bit 1 the first, bit 2 the second cursor has been placed
    kGrfPosTrigger = 9,      // double: trigger marker position, microseconds
    kGrfPosCursor2 = 10,     // double: second (red) cursor position, microseconds
    kGrfPosCursor1 = 12,     // double: first (blue) cursor position, microseconds
    kGrfClase = 13,          // int: unit class, 0 currents, 1 others, -1 digital
    kGrfCursorMovil = 14,    // int: cursor being changed, 2, 3 or 5; 4 when none
    kGrfGraph = 15,          // graph control
    kGrfNombre = 16,         // text: channel label of an analogue graph
    kGrfTextoTrigger = 17,   // text: the record's trigger date, hidden until asked for
};

// Mouse moves a graph control reports, at most one every so many milliseconds.
inline constexpr int kMsRatonGrafico = 200;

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
    kColorLineaCero = 0xC0C0C0,
    kColorBaseDigital = 0x008080,
};

// Factor between the record's values and the displayed ones: the secondary
// ratio of a window showing secondary values, times the display factor.
// A ratio that cannot be formed (a factor of 0) leaves the values as they are.
double fEscalaCanal(const AnalogicHead& canal, bool secundario, double factor);

// ---- Active graph --------------------------------------------------------
// Makes `graph` the active graph and marks it and its window active; a value
// below 1 leaves no active graph and changes nothing else.
void vSetGrafico(int graph);
// The active graph, -1 when none (also after its panel was discarded).
int dGetGraficoActivo();
// 1 when `panel` is a registered graph of some oscillogram window, and then
// `*window` receives that window; 0 otherwise. `window` may be null.
int dIsPanelGrafico(int panel, int* window);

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
// dAddCanal for a channel named by a reference kept since its record was
// opened (a paste, a drop from the file explorer): a record file that has
// gone or no longer holds that channel gives one "ERROR_READING_FILE" message
// and adds nothing; on the last channel of a series the window is still laid
// out. Result as dAddCanal.
int dAddCanalFichero(const std::string& path, int channel, int kind, int colour, int lineStyle, double factor,
                     int last);
// Multiplies the trace `plot` of `graph` by `factor` (every value becomes
// factor x value + 0.0): a new plot in the row's colour replaces it, and
// keepFactor != 0 also multiplies the factor kept in the channel table, so
// that it always relates shown and recorded values. The window is marked
// changed, kAvisoCanalCambiado is sent, and the value axis autoscales.
// Result: the new plot, -1 when the trace was left as it was.
int dMultiplicarCanal(int graph, int plot, double factor, int keepFactor);
// The same with the values given: the trace shows `valores` (as many as its
// times) and its row keeps `factor`.
int dCambiarValoresCanal(int graph, int plot, UiArray valores, double factor);
// The same with a whole source given (one a trace had before: an undo).
int dCambiarSerieCanal(int graph, int plot, UiSerieRef serie, double factor);

// A trace as it is drawn, kept so that it can be drawn again exactly (an undo).
struct TrazaGuardada {
    int fila = 0; // its row in the channel table, from 1
    FilaCanal canal;
    UiSerieRef serie;
    bool visible = true;
    std::string leyenda;
};
// The trace `plot` of `graph` as it is now; false when it is not in the graph.
bool bGuardarTraza(int graph, int plot, TrazaGuardada& traza);
// Draws a kept trace again in its graph at its row, its node made again; the
// window has a change to save. Result: its new plot, -1 on failure.
int dReponerTraza(int graph, const TrazaGuardada& traza);
// Tells the data tree of every channel of a graph again (a graph put back).
void vAnunciarCanales(int graph);
// A graph's stored views and the ranges its axes show, kept so that they can
// be given back (a channel added to it widened them).
struct VistasGrafico {
    int grafico = -1;
    std::vector<FilaZoom> filas;
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
};
VistasGrafico tVistasGrafico(int graph);
void vDevolverVistas(const VistasGrafico& vistas);
// Places the active graph as graph `index` (from 1) of `count` in its window:
// the graphs share the window's height while they fit, otherwise each keeps
// its smallest height and the window scrolls.
void vSetPosSizeGrafico(int index, int count);
// Places every graph of `window` as vSetPosSizeGrafico would, the heights
// worked out once; its flagged graph ends active.
void vColocarGraficosVentana(int window);
// Places the last graph of `window` right below the one before it at its
// smallest height, the others left where they are (a graph added in a
// batch, until the batch lays the window out).
void vColocarGraficoAlFinal(int window, int graph);
// Smallest height of a graph: 55 pixels, 120 in a superposed window, and a
// logic graph about 12 pixels per channel.
int dAlturaMinimaGrafico(int graph);
// Labels the time axis of `graph` in the window's time unit (`unidad`
// microseconds), from the start of its record or, as configured, from its
// trigger.
void vUnidadEjeTiempo(int graph, int unidad);
// Where the time axes and readouts of `graph` count from, in microseconds
// of its record: its record's trigger when so configured, else 0; in a
// window aligned with another, that window's origin brought onto this
// record's times (graph/alineacion.h).
double fOrigenTiempo(int graph);
// The time shown for position x of `graph` (the tool panel's cursor and
// range boxes): from its origin, in its window's time unit.
double fTiempoEje(int graph, double x);
// The position (microseconds from the start of the record) of a time so
// shown.
double fPosicionEje(int graph, double tiempo);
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
// Channels a graph of kind `kind` (0 analogue, 1 digital) takes at most, as
// configured; at least 1, so that some graph can always take a channel.
int dMaxCanales(int kind);
// Message box titled "Error" with the text of a LangMensajes.ini key.
void vMostrarError(const char* key);
// Middle of the graph control's present Y range.
double fMitadY(int graph);
