// The tree library's own state: the data tree's between clicks, and the
// history of changes that can be taken back.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "document/registros.h"
#include "graph/grafico.h"

// Click state of the data tree: the graph node picked by a Shift-click, to be
// moved by the next one ("" when none). Its filter: the channel keys of the
// digital channels whose state never changes in their record, and the nodes
// the filter expanded to show what it found (collapsed again when it is
// cleared).
struct EstadoArbolDatos {
    std::string graficoElegido;
    std::unordered_set<std::string> digitalesFijos;
    std::vector<std::string> abiertosPorFiltro;
};

// A trace of a graph; plot -1 names the whole graph.
struct RefTraza {
    int grafico = -1;
    int plot = -1;
};

// One thing a removal took away, and what puts it back: a trace deleted from
// a graph that stayed, or a graph set aside with what it held.
struct PasoRetirada {
    bool apartado = false;
    int grafico = -1;
    TrazaGuardada traza; // a deleted trace
    int indice = 0;      // a graph's place in its window, from 0
    int vacio = -1;      // the empty graph that took the place of a window's only graph
};

enum class TipoAccion { kRetirada, kEscala, kColor, kNombreCanal, kNombreGrafico };

// One change in the history. A removal (delete, cut, and a paste taken back)
// holds its traces and, while they are away, the steps that bring them back.
// The other kinds hold the trace or graph and its value before ([0]) and
// after ([1]).
struct AccionDeshacer {
    TipoAccion tipo = TipoAccion::kRetirada;
    const char* clave = "";    // LangUi key of its name in the Edit menu
    std::vector<int> ventanas; // the windows it changes
    std::vector<RefTraza> trazas;
    std::vector<PasoRetirada> pasos;
    bool retirado = false;
    std::vector<FilaSeleccion> clipboard; // a cut: what it put on the clipboard
    std::vector<VistasGrafico> vistas[2]; // a paste: the views of the window's graphs without and with it
    RefTraza ref;
    UiSerieRef series[2]; // the trace before and after
    double factor[2] = {1.0, 1.0};
    int color[2] = {0, 0};
    std::string nombre[2];
};

// Changes that can be taken back (the last at the back) and done again; a
// change is being done or taken back by the history itself.
struct EstadoDeshacer {
    std::vector<AccionDeshacer> deshacer, rehacer;
    bool ejecutando = false;
};

// The library's one record; each part keeps its own name.
struct EstadoArbol {
    EstadoArbolDatos datos;
    EstadoDeshacer deshacer;
};

extern EstadoArbol estadoArbol;
extern EstadoArbolDatos& estadoArbolDatos;
extern EstadoDeshacer& estadoDeshacer;
