// The event list (sequence of events) of the current window: every change of
// state of its digital channels, with its time from the start and from the
// trigger, the channel and its state before and after, in time order. A
// click on a row places the cursor the user moved last at that change and
// brings it into view; a filter shows one channel's changes.
#pragma once

#include "document/avisos.h"

#include <string>
#include <vector>

// Controls of the event list.
enum : int {
    kEvtFiltro = 2,   // ring: 0 every channel, else one channel (its index + 1)
    kEvtCabecera = 3, // text: the column titles
    kEvtLista = 4,    // list: one row per change shown
};

// The list's panel, 0 while there is none.
extern int& pnlEventos;

// One change of state.
struct FilaEvento {
    double tiempo = 0.0;  // microseconds from the start of its record
    double disparo = 0.0; // milliseconds from the trigger
    int grafico = -1;
    int canal = 0; // index of the channel among the window's digital traces
    std::string nombre;
    int color = 0;
    int de = 0, a = 0;
};

// Opens (or brings forward) the list on the current window's digital channels.
void vShowEventosPanel();

// The changes the list shows now (after the filter), in its order.
const std::vector<FilaEvento>& vFilasEventos();

// Row `fila` (from 0) of the shown changes: the cursor moved last goes there,
// in the row's graph, and the time axis moves to show it when it lies outside.
void vIrAEvento(int fila);

// Callbacks: the filter and the list; the panel (close).
int pnlEventos_ctrl(int panel, int control, int event, void* data, int data1, int data2);
int pnlEventos_pnlEventos(int panel, int control, int event, void* data, int data1, int data2);

// Follows the workspace: the list of a window that closes, or loses a
// channel, is emptied.
void vAvisoEventos(TipoAviso tipo, const Aviso& aviso);
