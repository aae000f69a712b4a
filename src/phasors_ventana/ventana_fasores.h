// The phasor window: for every channel of the selection, its phasor at the
// first and at the second cursor, in two lists (rows in their traces'
// colours) and two diagrams, relative to a reference row chosen in either
// list; below them the sequence components of three-phase sets and the
// harmonics of the reference row.
#pragma once

#include "document/avisos.h"

#include <string>

// Controls of the phasor window.
enum : int {
    kFasDiagrama2 = 2,  // canvas: diagram at the second cursor
    kFasDiagrama1 = 3,  // canvas: diagram at the first cursor
    kFasLista2 = 5,     // list: phasors at the second cursor
    kFasLista1 = 6,     // list: phasors at the first cursor
    kFasReferencia = 7, // int: the list (6 or 5) the reference is chosen in
    kFasAnalisis = 8,   // list: sequence components and harmonics
    kFasTitulo1 = 10,   // text: title of the first list
    kFasTitulo2 = 11,   // text: title of the second list
    kFasTitulo3 = 12,   // text: title of the analysis list
    kFasCopiar = 13,    // button: the three lists to the clipboard as text
};

// The window's panel, 0 while there is none.
extern int& pnlFasores;

// mode 1 opens (or re-opens) the window on the selection; mode 0 refreshes
// it, and does nothing unless it exists and is visible.
void vShowFasoresSeleccionPanel(int mode);

// Loads the window if needed, labelled, with empty lists and diagrams; the
// panel, or -1. radius and centre get r, half the first diagram's height.
int dLoadPanelFasores(int& radius, int& centre);

// Empties the lists and draws the empty diagrams: circle and axes.
void vInicializarFasores(int panel, int& radius, int& centre);

// Makes the selected row of list `listControl` the reference and redraws.
void vSetFasorReferencia(int panel, int listControl);

// The three lists as plain text: each title, then its rows, a blank line
// between them.
std::string sTextoFasores(int panel);

// Callbacks: both lists (reference), the copy button, the panel (close).
int pnlFasores_ctrlCopiar(int panel, int control, int event, void* data, int data1, int data2);
int pnlFasores_ctrlList(int panel, int control, int event, void* data, int data1, int data2);
int pnlFasores_pnlFasores(int panel, int control, int event, void* data, int data1, int data2);

// Follows the workspace's notices: a cursor placed or a trace recoloured
// refreshes the window while it is visible.
void vAvisoFasores(TipoAviso tipo, const Aviso& aviso);
