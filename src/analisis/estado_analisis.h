// What the analysis windows (measurement table, event list, impedance plane
// and harmonic bars) keep while they are open, in one record.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analisis/canales.h"
#include "analisis/eventos.h"
#include "analisis/medicion.h"
#include "analisis/ventana_armonicos.h"
#include "analisis/ventana_impedancia.h"
#include "records/record.h"
#include "ui/ui_panels.h"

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

struct EstadoMedidas {
    int panel = 0;             // the window, 0 while it is closed
    double t1 = 0.0, t2 = 0.0; // the cursors moved last, microseconds of the record of
    int ventana = -1;          // ... this window's graph (rows of aligned windows read the same instants)
    std::vector<FilaMedida> filas;
    Descripciones descripciones; // read once while the table is open
};

// A channel the rings offer: its trace and what brings it to volts or amperes.
struct CanalImpedancia {
    Origen origen;
    double factor = 1.0;
    GeneralHead head;
    bool leido = false;
};

struct EstadoImpedancia {
    int panel = 0;   // the window, 0 while it is closed
    int ventana = 0; // the oscillogram window whose channels the rings offer
    std::vector<CanalImpedancia> canales;
    ResultadoImpedancia resultado;
};

struct EstadoArmonicos {
    int panel = 0; // the window, 0 while it is closed
    std::vector<Origen> canales;
    Descripciones descripciones;
    ResultadoArmonicos resultado;
};

struct EstadoAnalisis {
    EstadoEventos eventos;
    EstadoMedidas medidas;
    EstadoImpedancia impedancia;
    EstadoArmonicos armonicos;
};

extern EstadoAnalisis estadoAnalisis;

// The close of an analysis window: its panel goes, its handle is forgotten
// and its record starts afresh.
template <class Estado>
int dCerrarVentanaAnalisis(int panel, int event, int& handle, Estado& estado) {
    if (event != UI_EVENT_CLOSE) return 0;
    estado = Estado{};
    uiDiscardPanel(panel);
    handle = 0;
    return 0;
}
