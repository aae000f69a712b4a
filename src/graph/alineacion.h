// Windows aligned in time: a window follows another by absolute time (the
// start dates of their records) or by trigger, so that two records of one
// fault (the two ends of a line) read on one time axis and share their
// cursors.
//
// A window that follows another keeps in its hidden controls the window it
// follows, by what, and its offset: the microseconds its record times add to
// give the other's. Only a window that follows none is followed: a group is
// one such window and its followers, and aligning with a follower joins its
// group. Trace times stay the record's own; the window's time axis, the tool
// panel's times, the measurement table and the printed report count on the
// followed window's axis (fOrigenTiempo), and a cursor moved in one window of
// a group moves to the same instant in the others whose records overlap it.
#pragma once

#include <utility>
#include <vector>

#include "document/avisos.h"

enum ModoAlineacion : int {
    kAlineacionNinguna = 0,
    kAlineacionHora = 1,    // absolute time: the records' start dates
    kAlineacionDisparo = 2, // the trigger instants
};

struct Alineacion {
    int referencia = 0; // the window followed, 0 none
    int modo = kAlineacionNinguna;
    double desfase = 0.0; // microseconds added to this window's record times
};

// What a window's controls say (all zero for a window that follows none).
Alineacion tAlineacion(int window);

// Whether a window can be aligned: its first graph holds a channel.
bool bVentanaConCanales(int window);

// The offset that puts `window`'s record times on `referencia`'s by `modo`:
// from the start dates of the records of their first graphs' first channels,
// or from the trigger markers of their first graphs. False when a window has
// no channel or a record has no start date.
bool bDesfaseVentanas(int window, int referencia, int modo, double& desfase);

// Results of dAlinearVentana.
enum : int {
    kAlineada = 0,
    kAlineadaSinSolape = 1, // aligned, but the records share no instant: cursors stay their own
    kSinAlinear = -1,       // the offset could not be had (bDesfaseVentanas); nothing changed
};
// Aligns `window` with `referencia` by `modo`: it joins the group of
// `referencia`, and its own followers come along, their offsets carried over.
// Aligned with a window that follows it, the two change places. The axes of
// the group are labelled anew, and the window takes the cursors of
// `referencia` at the same instants.
int dAlinearVentana(int window, int referencia, int modo);
// `window` follows no window and none follows it any more; its followers stay
// aligned with each other.
void vSepararVentana(int window);

// The windows of `window`'s group, `window` included; empty when it is in
// none.
std::vector<int> vVentanasAlineadas(int window);
// Microseconds a window's record times add to give its group's axis (0 when
// it follows none).
double fDesfaseVentana(int window);
// Time x (microseconds) of window `desde` as a time of window `hacia`: the
// same instant when they are in one group, else x itself.
double fTiempoEnVentana(double x, int desde, int hacia);
// Whether the records of two windows share an instant on their group's axis
// (the full views of their graphs).
bool bSolapanVentanas(int a, int b);

// A window's alignment and its followers', kept while the window is rebuilt
// (superposition) and given to the new window.
struct GrupoAlineado {
    Alineacion propia;
    std::vector<std::pair<int, Alineacion>> seguidores;
};
GrupoAlineado tGrupoAlineado(int window);
void vReponerGrupoAlineado(int window, const GrupoAlineado& grupo);

// Subscriber of kAvisoCursorCambiado (the shared cursor) and of
// kAvisoOsciloCerrado (a closing window leaves its group).
void vAvisoAlineacion(TipoAviso tipo, const Aviso& aviso);
