// The main window's own state: its timers, the Window menu's items and the
// record readers' progress dialog.
#pragma once

#include <map>

// State of the main window's cursor timer and of the start-up timer.
struct EstadoTemporizador {
    int mouseXAnterior = 0;
    int mouseYAnterior = 0;
    bool tooltipMostrado = false;
    bool inicioHecho = false; // the start-up timer has fired
};

struct EstadoApp {
    EstadoTemporizador temporizador;
    std::map<int, int> itemsVentana; // oscillogram window -> its item of the Window menu
    int progresoLectura = -1;        // progress dialog of the record being read, -1 when none
};

extern EstadoApp estadoApp;
