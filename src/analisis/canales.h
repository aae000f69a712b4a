// The channels the analysis windows read: the selected analogue channels or
// the analogue channels of a window, and their descriptions, read once while
// a window is open so that a cursor move does not read the record's files.
#pragma once

#include "records/record.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// A channel an analysis window reads: its trace and what names it.
struct Origen {
    int grafico = -1;
    int plot = -1;
    std::string path;
    int numero = 0;
    int color = 0;
    std::string etiqueta;
};

// The selected analogue channels whose graphs still exist, in the
// selection's order.
std::vector<Origen> vOrigenesSeleccion();

// The analogue channels of window `ventana`, graph by graph.
std::vector<Origen> vOrigenesVentana(int ventana);

// A channel's description and its record's header.
struct Descripcion {
    bool leida = false;
    GeneralHead head;
    AnalogicHead canal;
};
using Descripciones = std::map<std::pair<std::string, int>, Descripcion>;

// The description of channel `numero` of record `path`, read on first asking.
const Descripcion& tDescripcion(Descripciones& descripciones, const std::string& path, int numero);
