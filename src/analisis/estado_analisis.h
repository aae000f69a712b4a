// What the measurement table and the event list keep while they are open,
// in one record.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analisis/canales.h"
#include "analisis/eventos.h"
#include "analisis/medicion.h"
#include "records/record.h"

// A digital trace of the window.
struct CanalEvento {
    int grafico = -1;
    std::string nombre;
    int color = 0;
    double disparo = 0.0; // the trigger of its record, microseconds from its start
};

struct EstadoEventos {
    int panel = 0; // the window, 0 while it is closed
    int ventana = -1;
    std::vector<CanalEvento> canales;
    std::vector<FilaEvento> todas; // every change, in time order
    std::vector<FilaEvento> filas; // those the filter shows
};

// The block envelope of a trace's values, kept while the trace holds them
// (plotted arrays never change; a trace given new values has a new array).
struct EnvolventeTraza {
    std::weak_ptr<const std::vector<double>> valores;
    Envolvente envolvente;
};

struct EstadoMedidas {
    int panel = 0;             // the window, 0 while it is closed
    double t1 = 0.0, t2 = 0.0; // the cursors moved last, microseconds
    std::vector<FilaMedida> filas;
    Descripciones descripciones; // read once while the table is open
    std::map<const std::vector<double>*, EnvolventeTraza> envolventes;
};

struct EstadoAnalisis {
    EstadoEventos eventos;
    EstadoMedidas medidas;
};

extern EstadoAnalisis estadoAnalisis;
