// The data tree: every oscillogram window with its graphs and, under each
// graph, its channel traces with their cursor readouts. It lives in the tree
// control 2 of pnlM_Explorer and mirrors the registries of the windows, the
// graphs and the channel tables, following their notices (vAvisoTreeDatos).
//
// Nodes are found by keys built from panel and plot handles, zero-padded to
// six digits:
//   oscilo  "O%06d"                 graph  "O%06dG%06d"
//   channel "O%06dG%06dC%06d"       value nodes: channel key + "Y1", "Y2",
//                                   "MAXMIN" (analogue only)
// Node text colours are 0xBBGGRR, as tree controls take them.
#pragma once

#include <string>

#include "document/avisos.h"

// Node images of the tree's image list.
enum : int {
    kImgDigital = 3,
    kImgAnalogico = 4,
    kImgDigitalOculto = 5,
    kImgAnalogicoOculto = 6,
    kImgOscilo = 7,
    kImgGrafico = 8,
};

// Key types (vGetTipoString).
enum : int {
    kTipoValor = -1, // any key that is not one of the three below
    kTipoOscilo = 1,
    kTipoGrafico = 2,
    kTipoCanal = 3,
};

// ---- Keys -----------------------------------------------------------------
std::string sKeyOscilo(int osc);
std::string sKeyGrafico(int osc, int graph);
std::string sKeyCanal(int osc, int graph, int plot);
// Classifies a key by its length (7, 14, 21) and reads its handles back;
// outputs the key does not hold are -1. Any output may be null.
void vGetTipoString(const std::string& key, int* osc, int* graph, int* plot, int* type);
// Classifies a node of the tree; nodes are named by their keys.
void vGetTipoTreeItem(const std::string& nodeKey, int* osc, int* graph, int* plot, int* type);
// The tree's current node, classified (tipo kTipoValor when there is none).
struct NodoDatos {
    int osc = -1, graph = -1, plot = -1, tipo = kTipoValor;
};
NodoDatos tNodoActual();
// 0xRRGGBB <-> 0xBBGGRR.
int dSwapRB(int colour);

// ---- Tree primitives ------------------------------------------------------
// An empty relativeKey adds a root node; otherwise the node becomes the last
// child (asChild != 0) or the next sibling (asChild == 0) of that node.
// Images 7 and 8 are inserted expanded, everything else collapsed; image 0
// means none.
void vInsertTreeItem(const std::string& relativeKey, const std::string& key, const std::string& text,
                     int asChild, int colour, int image);
// Removes the first node with that key and its descendants.
void vEraseTreeItem(const std::string& key);
void vSetTextTreeItem(const std::string& key, const std::string& text);
void vSetKeyTreeItem(const std::string& key, const std::string& newKey);
// Bold state (colour) of every node with that key; an empty key: every node.
void vSelectTreeItem(const std::string& key, int bold);
void vSetColorTreeItem(const std::string& key, int colour);

// ---- Life cycle -----------------------------------------------------------
void vInitiateTreeDatos();
void vFinalizeTreeDatos();
// Callback of the tree control: nodes expanded, collapsed and clicked.
int TreeDatosCB(int panel, int control, int event, void* data, int data1, int data2);
// Follows the workspace's notices: windows, graphs and channels created,
// renamed, moved, changed or removed, and cursor readouts.
void vAvisoTreeDatos(TipoAviso tipo, const Aviso& aviso);
// The tree control's panel and control (pnlM_Explorer, 2) once initiated;
// -1 before.
int dPanelTreeDatos();
int dControlTreeDatos();

// ---- Operations for the registries ---------------------------------------
void vAddOsciloDatos(int osc, const std::string& name);
void vChangeOsciloDatos(int osc, const std::string& name);
void vEraseOsciloDatos(int osc);
void vAddGraficoDatos(int osc, int graph, const std::string& name);
void vChangeGraficoDatos(int osc, int graph, const std::string& name);
void vEraseGraficoDatos(int osc, int graph);
// type 0 analogue (gets a "MAX: %.2f, min: %.2f" node), other values digital.
void vAddCanalDatos(int osc, int graph, int plot, const std::string& label, int type, double minimum,
                    double maximum);
// Moves cursor `cursor` (2 first, 3 second) of the graph to x, updates the
// tool panel's cursor times and the channel's "Y1"/"Y2" node.
void vChangeCanalDatos(int osc, int graph, int plot, const std::string& label, int cursor, double x, double y,
                       double rms);
void vEraseCanalDatos(int osc, int graph, int plot);
// Stores a channel node's expanded flag (channel table column 9) and, when
// expanding, refreshes its readouts. A plot not in the table changes nothing.
void vSetCanalExpandido(int osc, int graph, int plot, int expanded);
// Recomputes a channel's readouts at both cursors of its graph.
void vUpdateCanalExpandido(int osc, int graph, int plot);
// Store a window's or a graph's expanded flag (their control 6) and, when
// expanding, refresh the readouts of the channels shown expanded under it.
void vSetOsciloExpandido(int osc, int expanded);
void vSetGraficoExpandido(int osc, int graph, int expanded);
// A node of the tree was expanded (1) or collapsed (0): dispatches by its kind.
void vTreeDatosExpandir(const std::string& key, int expanded);

// ---- Moving a graph within its window ------------------------------------
// Moves the graph of sourceKey right after the graph of targetKey: both must
// be graph keys of different graphs of the same window, else nothing happens.
void vMoveGrafico(const std::string& sourceKey, const std::string& targetKey);
// Moves the graph's nodes (with its channels and their value nodes) right
// after the target graph's node.
void vMoveDatosGrafico(const std::string& sourceKey, const std::string& targetKey);
void vSelectCanalDatos(int osc, int graph, int plot, int bold);
void vSelectAllCanalDatos(int bold);

// ---- Channel scale ---------------------------------------------------------
// Multiplies the trace `plot` of `graph` by `factor` (dMultiplicarCanal, a new
// plot replaces it; the channel's nodes follow it); keepFactor != 0 also
// multiplies the factor kept in the channel table.
void vTreeDatosMultiplyCanal(int graph, int plot, double factor, int keepFactor);
