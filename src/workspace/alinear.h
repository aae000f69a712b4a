// The dialog that aligns the current window with another (Window menu, and
// the graph's right-click menu through kPeticionAlinear): the window to
// follow, then by absolute time, by trigger, or not aligned at all. The
// alignment itself is graph/alineacion.h's.
#pragma once

#include "document/avisos.h"

// Controls of the dialog (pnlAlinear of Paneles.uir).
enum : int {
    kAlinVentana = 2,  // ring: the other windows that hold channels (value: the window)
    kAlinEstado = 3,   // what the window follows now
    kAlinHora = 4,     // aligns by absolute time
    kAlinDisparo = 5,  // aligns by trigger
    kAlinSeparar = 6,  // not aligned
    kAlinCancelar = 7, // closes the dialog
    kAlinOscilo = 8,   // hidden: the window being aligned
};

// The dialog for `window`, filled and left hidden (the caller shows or
// discards it); -1, with a message, when no other window holds channels.
int dCrearAlinearPanel(int window);
// The dialog of the current window, shown as a modal pop-up.
void vShowAlinearPanel();
// The dialog for aviso.ventana, as the answer to kPeticionAlinear; 0.
int dServirAlinear(const Aviso& aviso);

int pnlAlinear_ctrl(int panel, int control, int event, void* data, int data1, int data2);
