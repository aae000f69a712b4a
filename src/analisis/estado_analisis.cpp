/*
 * Defines the one state record that the analysis windows share.
 */
#include "analisis/estado_analisis.h"

EstadoAnalisis estadoAnalisis;
