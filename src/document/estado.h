// The workspace's state: one plain record holding every handle and value the
// document modules keep between calls. The modules read it through the
// accessors they name (dGetPnlOscilos, dGetGraficoActivo, dGetPnlMaxMin,
// dGetPnlScroll, dGetGraficoScroll, ...); the long-lived
// panels keep their names (pnlMain, pnlIconos, ...) as aliases of its fields.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "records/record.h"

// Handles of the long-lived panels that start-up loads (negative until
// loaded).
struct PanelesPrograma {
    int pnlMain = -1;             // main window
    int pnlM_Menus = -1;          // menu and tool panel, carries the main menu bar
    int pnlM_Explorer = -1;       // file explorer, oscillogram area and data tree (control 2)
    int pnlM_TreeView = -1;       // file-explorer panel
    int pnlM_Oscilos = -1;        // oscillogram area: windows, registries, logo
    int pnlTooltip = -1;          // tooltip of the tool panel
    int pnlIconos = -1;           // tool panel
    int pnlTime = -1;             // time panel
    int pnlPlantillaOscilo = -1;  // template of an oscillogram window
    int pnlPlantillaMaxMin = -1;  // template of a minimise/maximise bar
    int pnlPlantillaScroll = -1;  // template of a scroll panel
    int pnlPlantillaGrafico = -1; // template of a graph panel
    int dRightMenuBar = -1;       // right-click menu bar of the data tree
    int pnlTreeDatos = -1;        // panel of the data tree once initiated (pnlM_Explorer)
};

// Drag state of the zoom tool. The corners persist from one drag to the next.
struct ArrastreZoom {
    bool arrastrando = false;
    bool dibujado = false;
    int rectGrafico = -1; // graph the rectangle is drawn in
    int rectPlot = 0;     // its plot handle, 0 when none
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// The save dialog's source records and rate groups, from its opening to the
// save.
struct EstadoGrabado {
    std::vector<GeneralHead> listaConfigGrabar;
    std::vector<GrupoFrecuencia> listaFrecGrabar;
};

// Graphs added in one batch are laid out once: while `abiertos` batches are
// open, a window's layout is only noted in `pendientes`.
struct EstadoLoteGraficos {
    int abiertos = 0;
    std::vector<int> pendientes;
    bool horaPendiente = false; // the time panel is written once, when the last batch closes
};

// The window arranged full screen, and the place it was given: it follows
// the oscillogram area while it keeps that place (until the user moves,
// resizes, minimises or maximises it).
struct PantallaCompleta {
    int ventana = -1;
    int top = 0, left = 0, height = 0, width = 0;
};

// What the phasor window lists while it is open (a report prints it): its
// panel and the texts of its lists, each text led by its row's colour mark
// (uiColorLabel). Panel -1 while no phasor window is open.
struct TablaFasores {
    int panel = -1;
    std::vector<std::string> cursor1, cursor2, analisis;
};

// What scans of the graph registries learnt, kept while it holds. Every
// row inserted, moved or removed in a window's graph registry counts in
// `cambiosGraficos`, every channel row removed in `cambiosCanales`.
struct PistasGraficos {
    long cambiosGraficos = 0;
    long cambiosCanales = 0;
    // The flagged rows of one window's registry (`otra`: a row appended
    // flagged since, 0 when none; `fila` 0 when none is flagged).
    struct Activo {
        int ventana = -1;
        int grafico = -1;
        int fila = 0;
        int otra = 0;
        long cambios = -1;
    } activo;
    // Rows at the front of a window's registry known to fail one question
    // (a graph with room for a channel of some kind): a graph that fails it
    // keeps failing until a channel row is removed or the rows change.
    struct Llenas {
        int ventana = -1;
        long long pregunta = 0;
        int filas = 0;
        long cambiosGraficos = -1, cambiosCanales = -1;
    };
    std::vector<Llenas> llenas;
    // The row of each graph of one window's registry; rows appended since
    // are read when asked for.
    struct Filas {
        int ventana = -1;
        int leidas = 0;
        long cambios = -1;
        std::unordered_map<int, int> fila;
    } filas;
};

struct EstadoWorkspace {
    PanelesPrograma paneles;
    int pnlOscilos = -1;     // the current oscillogram window
    int graficoActivo = -1;  // the active graph
    int pnlMaxMin = -1;      // the bar the minimise, maximise and restore operations act on
    int pnlScroll = -1;      // the current scroll panel
    int graficoScroll = -1;  // the graph it pans
    int turnoColor = 0;      // next entry of the configured colour list
    int turnoEstilo = 0;     // print line style of the next channel (0..4)
    int contadorOscilos = 0; // default window names given so far; never lowered in a run
    ArrastreZoom zoom;
    PantallaCompleta pantallaCompleta;
    int ultimoCursor = 2; // cursor the user moved last (2 first, 3 second): the arrow keys move it
    bool eventoVentanaEnCurso = false; // a window's own event is being handled: one at a time
    EstadoGrabado grabado;
    TablaFasores fasores;
    EstadoLoteGraficos lote;
    PistasGraficos pistas;
    int conservarCalculados = 0; // windows being rebuilt keep the calculated records they show
};

extern EstadoWorkspace estadoWorkspace;

// The long-lived panels under the names every module uses.
inline int& pnlMain = estadoWorkspace.paneles.pnlMain;
inline int& pnlM_Menus = estadoWorkspace.paneles.pnlM_Menus;
inline int& pnlM_Explorer = estadoWorkspace.paneles.pnlM_Explorer;
inline int& pnlM_TreeView = estadoWorkspace.paneles.pnlM_TreeView;
inline int& pnlM_Oscilos = estadoWorkspace.paneles.pnlM_Oscilos;
inline int& pnlTooltip = estadoWorkspace.paneles.pnlTooltip;
inline int& pnlIconos = estadoWorkspace.paneles.pnlIconos;
inline int& pnlTime = estadoWorkspace.paneles.pnlTime;
inline int& pnlPlantillaOscilo = estadoWorkspace.paneles.pnlPlantillaOscilo;
inline int& pnlPlantillaMaxMin = estadoWorkspace.paneles.pnlPlantillaMaxMin;
inline int& pnlPlantillaScroll = estadoWorkspace.paneles.pnlPlantillaScroll;
inline int& pnlPlantillaGrafico = estadoWorkspace.paneles.pnlPlantillaGrafico;
inline int& dRightMenuBar = estadoWorkspace.paneles.dRightMenuBar;

// Forgets `panel` everywhere before it is discarded: every field that names
// it, a panel inside it (a graph of a window) or a companion of it (the bar
// or scroll panel of a window) goes back to "none"; then every module is
// told (kAvisoPanelDescartado).
void vOlvidarPanel(int panel);

// Back to the state of a fresh start, keeping the long-lived panels (a test
// program loads them once): what the shared test fixture runs before each
// test.
void vReiniciarEstadoWorkspace();
