// Calculated channels of a window: a new analogue trace worked out from a
// formula over the window's analogue channels, by their names
// (phasors/calculo.h), and the dialog that defines one.
//
// The formula reads the channels' recorded values (primary values, without
// the trace's display factor); the new channel holds primary values and so
// looks the same with primary and secondary values shown. All the channels
// a formula names lie on the times of one record: the new channel is a
// calculated record over it (records/registro_calculado.h), added to the
// window as any channel of a record is, and so it is cursored, superposed,
// printed and saved like the others.
#pragma once

#include "phasors/calculo.h"

#include <string>
#include <vector>

// A formula may name an analogue trace of the window by its name: its
// label without the " -> (units)" that follows it.
struct CanalNombrado {
    std::string nombre;
    std::string path; // its record (a file, or a calculated record)
    int numero = 0;
};
// The window's analogue traces, each name once (the first trace of a name).
std::vector<CanalNombrado> vCanalesNombrados(int window);

// Why a calculated channel was not added: a LangMensajes key, and for a
// refused formula where and why.
struct RechazoCalculado {
    std::string clave;
    ErrorFormula error;
};

// Adds to `window` the channel `nombre` (units `unidad`) worked out from
// `formula`. Result: the new trace's plot handle, or -1 with `rechazo` set:
// "CALC_ERROR_NOMBRE" (an empty name or one with [ or ]),
// "CALC_ERROR_NOMBRE_REPETIDO" (a channel of the window has it),
// "CALC_ERROR_SIN_CANALES" (no analogue channel), "CALC_ERROR_FORMULA" (the
// formula refused: rechazo.error), "CALC_ERROR_OTRO_REGISTRO" (it names
// channels of two records), "ERROR_READING_FILE".
int dAnadirCanalCalculado(int window, const std::string& nombre, const std::string& unidad,
                          const std::string& formula, RechazoCalculado& rechazo);

// The refusal in the running language; a refused formula's place is counted
// in characters from 1.
std::string sTextoRechazo(const RechazoCalculado& rechazo, const std::string& formula);
// The place of a refused formula in characters (from 0) and the length of
// what stands there, at least 1 character.
void vLugarRechazo(const std::string& formula, const ErrorFormula& error, int& inicio, int& largo);

// ---- The dialog (Tools menu, the data tree's right-click menu) ---------------
// The dialog for `window`, hidden, its list filled; -1 when there is no such
// window.
int dCrearCalculadoPanel(int window);
// Shows it modally for the current window ("NO_OSCILO" when there is none).
void vShowCalculadoPanel();

// Controls of the dialog.
enum : int {
    kCalcCanales = 2,
    kCalcInsertar = 3,
    kCalcFormula = 4,
    kCalcMarca = 5,
    kCalcError = 6,
    kCalcNombre = 7,
    kCalcUnidad = 8,
    kCalcOscilo = 9,
    kCalcAceptar = 11,
    kCalcCancelar = 12,
};

int pnlCalculado_ctrl(int panel, int control, int event, void* data, int data1, int data2);
