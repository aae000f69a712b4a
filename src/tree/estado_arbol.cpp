/*
 * Defines the tree's one state record and two aliases into it.
 */
#include "tree/estado_arbol.h"

EstadoArbol estadoArbol;
EstadoArbolDatos& estadoArbolDatos = estadoArbol.datos;
EstadoDeshacer& estadoDeshacer = estadoArbol.deshacer;
