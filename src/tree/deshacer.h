// The history of changes to channels and graphs that Edit > Undo takes back
// and Edit > Redo does again: deleting, cutting and pasting channels,
// deleting a graph, and a trace's scale, colour and name and a graph's name.
// One history for the program. A window's changes leave it when the window
// closes, and when its values change under them (the primary/secondary
// switch). A new change forgets what could be done again.
#pragma once

#include <string>

#include "document/avisos.h"

// The user's changes, done and kept.
void vAccionBorrarSeleccion(); // Edit > Delete
void vAccionCortarSeleccion(); // Edit > Cut
void vAccionPegarSeleccion();  // Edit > Paste
void vAccionBorrarCanal(int graph, int plot);
// A graph with what it holds; the only graph of a window gives way to an empty one.
void vAccionBorrarGrafico(int graph);
// Multiplies the trace's values and its kept factor (a reset multiplies by 1 / factor).
void vAccionEscalaCanal(int graph, int plot, double factor);
void vAccionColorCanal(int graph, int plot, int colour);
void vAccionNombreCanal(int graph, int plot, const std::string& nombre);
void vAccionNombreGrafico(int graph, const std::string& nombre);

// Takes back the last change / does again the last one taken back; nothing
// when there is none.
void vDeshacer();
void vRehacer();
// The Edit menu's Undo and Redo name the change they would act on ("Undo
// delete"), dimmed when there is none.
void vSetMenuDeshacer();

// Follows the windows: a window closed takes its changes along; a trace
// given new values by the history keeps its changes (their plot follows), by
// anything else drops its window's changes. A change of language names the
// changes in the Edit menu again.
void vAvisoDeshacer(TipoAviso tipo, const Aviso& aviso);
// Answers kPeticionBorrarGrafico (the tool bar's delete) with vAccionBorrarGrafico.
int dServirBorrarGrafico(const Aviso& aviso);
// Answers kPeticionRegistroRetenido: 1 when a change of the history keeps a
// trace of the record `aviso.nombre` away (deleted, or in a graph set aside).
int dServirRegistroRetenido(const Aviso& aviso);
