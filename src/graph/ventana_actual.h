// The current oscillogram window and the panels that go with it: its bar,
// its scroll panel and the graph that panel pans, and the graphs it holds.
// The windows themselves (creating, arranging, closing) are workspace/'s.
#pragma once

// The current oscillogram window, -1 when there is none.
int dGetPnlOscilos();
// Makes a window current (-1: none) and marks it active, with its bar,
// scroll panel and active graph.
void vSetPnlOscilos(int window);

// Active graph of the current window, -1 if none.
int dGetGraficoActivoOscilo();

// Shows or hides a window with its bar and scroll panel.
void vVisualizarOscilo(int window, int visible);

// Lays every graph of the current window out again (once the batch is
// closed, when one is open).
void vRepositionAllGraficos();

// A batch of graphs: while one lives, laying a window out is put off, and the
// last one to end lays each window that asked for it out once. A record of
// thousands of channels then costs one layout, not one per graph.
class LoteGraficos {
public:
    LoteGraficos();
    ~LoteGraficos();
    LoteGraficos(const LoteGraficos&) = delete;
    LoteGraficos& operator=(const LoteGraficos&) = delete;
};

// First graph of the current window that is empty or of type kind and has
// room for one more channel of that kind; -1 if none.
int dGetPnlGraficoTipo(int kind);

// As dGetPnlGraficoTipo; for kind 0 a non-empty graph must also be of
// unitClass.
int dGetPnlGraficoUnidades(int kind, int unitClass);

// Time unit of the current window (-1 none) and its setter (0, or -1 none).
int dGetOsciloUnitActiva();
int dSetOsciloUnitActiva(int unit);

// The bar the minimise, maximise and restore operations act on.
void vSetPnlMaxMin(int bar);
int dGetPnlMaxMin(); // the current bar, -1 none

// The current scroll panel and the graph it pans.
void vSetPnlScroll(int scroll);
int dGetPnlScroll();     // the current scroll panel, -1 none
int dGetGraficoScroll(); // the graph it pans, -1 none
