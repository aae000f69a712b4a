/*
 * Gives the graph modules' shared state its one storage; grafico.cpp keeps a reference into it.
 */
#include "graph/estado_graficos.h"

EstadoGraficos estadoGraficos;
