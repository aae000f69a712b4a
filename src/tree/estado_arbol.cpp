#include "tree/estado_arbol.h"

EstadoArbolDatos estadoArbolDatos;
EstadoDeshacer estadoDeshacer;
