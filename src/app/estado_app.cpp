/*
 * Defines the one object that start-up, menus and timers share.
 */
#include "app/estado_app.h"

EstadoApp estadoApp;
