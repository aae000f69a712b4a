// Time base and time axis.
//
// Every X value (traces, cursors, zoom rows, stored cursor positions) is in
// microseconds from the start of the record. Times of day are microseconds
// since midnight. A window's time unit (its control 13) is the number of
// microseconds per shown unit; cursor times are shown in that unit.
#pragma once

#include <string>

#include "document/avisos.h"

struct GeneralHead;

// The time panel's text controls are in workspace/barras.h (TIME_*).

// Time of day of a record time text "date,hh:mm:ss.ffffff", microseconds
// (millisecond resolution). 0.0 without a comma or without a time part.
double vTimeAMicroseg(const char* text);

// Writes into `out` (a caller's buffer of at least 20 characters) the time
// of day hh:mm:ss.uuuuuu of X position `x` of a record starting at
// `startDate`. Returns false (and leaves `out` alone) when `startDate`
// carries no time.
bool bTimeAFecha(double x, const char* startDate, char* out);

// Exchanges day and month (characters 0-1 and 3-4) of a date text in place.
void vCambiarFormatoFecha(char* text);
// Whether dates of a record are shown with day and month exchanged in
// language `language` (month first for language 1, day first otherwise),
// given whether the record's form writes the month first (the rule the
// whole program applies).
bool bCambiarDiaMes(int language, const char* deviceId, bool monthFirst);
// Applies that rule, in the running language, to the copies of the start and
// trigger texts of `head` (the caller passes a copy; the record is untouched).
void vAplicarFormatoFecha(GeneralHead& head);

// Decimals shown for a time unit: the whole part of its decimal logarithm
// (1 -> 0, 1000 -> 3, 1000000 -> 6); 0 for a unit below 1.
int dDecimalesUnidad(int unit);

// Sets the active graph's X range (microseconds) and puts its cursors back at
// their stored positions; propagate 1 gives the same range to every graph of
// a synchronised window and spreads the cursor changes.
void vSetEscalaX(double xmin, double xmax, int propagate);
// Refills the time panel for the active graph.
void vActualizarHoraCursores();
// Subscriber of kAvisoIdiomaCambiado: the time panel's words and date order
// follow the language.
void vAvisoIdiomaTiempo(TipoAviso tipo, const Aviso& aviso);
// Shows or hides the trigger text of `graph` and with it the trigger marker.
void vMostrarHoraInicio(int graph);
// Shows (wasShown 0) or hides (otherwise) the trigger marker of the active
// graph, or of every graph of its window when synchronised.
void vMostrarCursorInicio(int graph, int wasShown);
// Hides the trigger text and marker in every graph of the active graph's window.
void vEliminarHoraInicio();
