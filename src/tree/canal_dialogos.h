// Channel property dialogs of the data tree's context menu: information of a
// channel, trace colour, scale factor and its reset,
// showing or hiding a trace, and the name of an oscillogram window. Each
// command acts on the tree's current node and does nothing on a node of
// another kind.
#pragma once

#include <string>

// ---- Information (the dialog: workspace/info_canal.h) -----------------------------
void vTreeDatosInformacion();
void vShowInfoCanalSelec(int osc, int graph, int plot);

// ---- Trace colour ------------------------------------------------------------------
void vTreeDatosShowChgColorPanel();
// The colour dialog of a trace, hidden; -1 when the trace is not in its graph.
int dCrearColorPanel(int graph, int plot);
// Colours the trace, its channel row, its tree node and its selection row,
// and tells the phasor window.
void vCambiarColorCanal(int graph, int plot, int colour);

// ---- Scale factor --------------------------------------------------------------------
void vTreeDatosShowMultiplyPanel();
int dCrearEscalaPanel(int graph, int plot);
// Back to the record's values: multiplies by 1 / the trace's factor.
void vTreeDatosResetEscalaCanal();

// ---- Showing and hiding --------------------------------------------------------------
void vTreeDatosReverseCanal();

// ---- Names of windows, graphs and channels ------------------------------------------
void vTreeDatosShowChgNamePanel();
// The rename dialog of window `osc` (graph 0), of its graph (plot 0) or of a
// channel, hidden, its current name in both fields; -1 when it names nothing.
int dCrearNombrePanel(int osc, int graph, int plot);
// A channel's new label: its row, tree node, the graph's label and title
// where they carry it; the window has a change to save.
void vRenombrarCanal(int graph, int plot, const std::string& nuevo);
// A graph's new title (and tree node).
void vRenombrarGrafico(int graph, const std::string& nuevo);

// Controls of the dialogs.
enum : int {
    kColorCancelar = 2,
    kColorAceptar = 3,
    kColorAplicar = 4,
    kColorValor = 5,
    kEscalaCancelar = 2,
    kEscalaAceptar = 3,
    kEscalaFactor = 4,
    kNombreActual = 2,
    kNombreNuevo = 3,
    kNombreAceptar = 4,
    kNombreCancelar = 5,
};

// Callbacks.
int pnlChColor_button(int panel, int control, int event, void* data, int data1, int data2);
int pnlEscala_button(int panel, int control, int event, void* data, int data1, int data2);
int pnlChName_button(int panel, int control, int event, void* data, int data1, int data2);
