// Notices: how the document core tells the modules above it (the data tree,
// the selection, the main window's layout) and its own companions (the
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
    kAvisoColorCanal,          // ventana, grafico, plot: a trace has a new colour
    kAvisoZoomCambiado,        // grafico
    kAvisoDisposicionCambiada, // the oscillogram area changed size
    kAvisoPanelDescartado,     // ventana: the panel about to be discarded
    kAvisoSoltarExplorador, // ventana, grafico: items dragged from the file explorer dropped on this active
                            // graph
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
