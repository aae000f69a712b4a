// Notices: how the document core tells the modules above it (the data tree,
// the selection, the main window's layout and menus) and its own companions (the
// scroll bar) what changed, instead of calling up into them. Delivery is
// synchronous, in the order the subscribers were registered (the start-up
// table in app/arranque.cpp holds every subscription).
#pragma once

#include <string>

enum TipoAviso : int {
    kAvisoOsciloCreado,        // ventana, nombre
    kAvisoOsciloRenombrado,    // ventana, nombre
    kAvisoOsciloCerrado,       // ventana (still a panel: sent before it is discarded)
    kAvisoGraficoCreado,       // ventana, grafico, nombre
    kAvisoGraficoRenombrado,   // ventana, grafico, nombre
    kAvisoGraficoBorrado,      // ventana, grafico (still a panel)
    kAvisoGraficoMovido,       // ventana, grafico, destino (the graph it now follows)
    kAvisoCanalAnadido,        // ventana, grafico, plot, nombre (label), tipo, minimo, maximo
    kAvisoCanalCambiado,       // ventana, grafico, plot (the new one), plotAnterior, minimo, maximo
    kAvisoCanalBorrado,        // ventana, grafico, plot
    kAvisoCursorMovido,        // ventana, grafico, plot, nombre (label), cursor, x, y, rms
    kAvisoCursoresColocados,   // grafico, cursor: a cursor move has ended (placed, released)
    kAvisoCursorCambiado,      // grafico, cursor, x: a cursor moved (once per move: each step of a drag,
                               // a placing; the graph's stored positions are up to date)
    kAvisoColorCanal,          // ventana, grafico, plot: a trace has a new colour
    kAvisoZoomCambiado,        // grafico
    kAvisoDisposicionCambiada, // the oscillogram area changed size
    kAvisoPanelDescartado,     // ventana: the panel about to be discarded
    kAvisoSoltarExplorador, // ventana, grafico: items dragged from the file explorer dropped on this active
                            // graph
    kAvisoGraficoElegido,   // grafico: the user picked this graph (a click, the focus); its window comes
                            // forward
    kAvisoPrimerCanal,      // ventana, nombre (its record's file name): the first channel of a window's only
                            // graph; the window takes the record's name
    kAvisoVerExplorador,    // tipo (1 shown, 0 hidden): the tool panel's explorer toggle was pressed
    kAvisoVerDatos,         // tipo (1 shown, 0 hidden): the tool panel's data-tree toggle was pressed
    kAvisoIdiomaCambiado,   // tipo (the language before): the program speaks configAct.dIdioma now; every
                            // module that holds texts reads them again
    kNumTiposAviso
};

struct Aviso {
    int ventana = -1;
    int grafico = -1;
    int plot = -1;
    std::string nombre;
    int tipo = 0;
    int destino = -1;
    int plotAnterior = -1;
    int cursor = 0;
    double x = 0.0;
    double y = 0.0;
    double rms = 0.0;
    double minimo = 0.0;
    double maximo = 0.0;
};

using Suscriptor = void (*)(TipoAviso tipo, const Aviso& aviso);

// Adds a subscriber of one kind of notice; the same pair twice counts once.
void vSuscribir(TipoAviso tipo, Suscriptor suscriptor);

// Delivers a notice to every subscriber of its kind.
void vAvisar(TipoAviso tipo, const Aviso& aviso);

// Requests: what the core needs of a module above it and that answers (a new
// graph is made by the windows). One module offers each, at start-up.
enum TipoPeticion : int {
    kPeticionGrafico, // tipo (1 superposed): a new graph in the current window, a new window when there is
                      // none; the answer is the graph, -1 when none could be made
    kPeticionBorrarGrafico,    // grafico: the user deletes this graph (the tool bar); whoever answers keeps
                               // it to be taken back; the answer is 0
    kPeticionRegistroRetenido, // nombre (a record path): 1 when a module keeps a channel of it that may come
                               // back (a deleted trace the history can undo), else 0
    kPeticionAlinear, // ventana: the user asks to align this window with another (a graph's menu); whoever
                      // answers asks how; the answer is 0
    kNumTiposPeticion
};

using Servidor = int (*)(const Aviso& aviso);

// The module that answers one kind of request (the last one offered).
void vOfrecer(TipoPeticion tipo, Servidor servidor);

// The answer to a request; -1 when no module offers it.
int dPedir(TipoPeticion tipo, const Aviso& aviso);
