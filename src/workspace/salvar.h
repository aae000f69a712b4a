// Saving an oscillogram window as a new record: whether a window holds
// unsaved changes, the save dialog (pnlSave of Paneles.uir) with the choices
// that fit the window's records, its date checks and the file question.
#pragma once

#include <string>

#include "document/avisos.h"
#include "records/save_types.h"

// Controls of the save dialog.
enum : int {
    kSaveFormato = 2,          // ring: 0 Qor, 1 COMTRADE
    kSaveRevision = 4,         // ring: 1991, 1999, 2013
    kSaveDatos = 5,            // ring: kDataAscii .. kDataFloat32, as the revision allows
    kSaveEstacion = 6,         // station name
    kSaveEquipo = 7,           // recording device identifier
    kSaveInicio = 8,           // start date in the revision's form
    kSaveDisparo = 9,          // trigger date in the revision's form
    kSaveGuardar = 10,         // save button
    kSaveCancelar = 11,        // cancel button
    kSaveEstado = 12,          // status line
    kSaveInicioCompacto = 13,  // hidden: start date, compact form
    kSaveDisparoCompacto = 14, // hidden: trigger date, compact form
    kSaveFormaDisparo = 15,    // the form expected in control 9
    kSaveFormaInicio = 16,     // the form expected in control 8
    kSaveCff = 17,             // single .cff file (revision 2013)
};

// 1 when the current window holds unsaved changes, else 0 (also with no
// current window). A window whose saved state is undetermined is compared
// with the record of its first channel.
int dOsciloSalvar();

// The text of a refusal with the path it concerns: in its place when the
// text has one, else after it.
std::string sTextoMensaje(const MensajeGrabado& m);

// File > Save: prepares the active window's save and shows the dialog modally.
void vShowPanelSave();
// The dialog prepared for the active window and filled, not shown; -1 after
// the refusal's message when the window cannot be saved.
int dCrearPanelSave();

// Shows the date held in compactControl in dateControl in the form of the
// selected revision, and that form in formControl.
void vSetPnlFechaFormato(int dialog, int formControl, int compactControl, int dateControl);

// Reads the dialog, checks the dates, asks for the file and saves `window`.
// 0 saved or the file question cancelled, -1 with the message in `error`.
// `informe` tells what was written otherwise than shown (texts with commas
// or line ends, FLOAT32 values beyond a float).
int dProcedimientoGrabadoOscilo(int window, int dialog, std::string& error,
                                InformeGrabado* informe = nullptr);

int pnlSave_tipo(int panel, int control, int event, void* data, int data1, int data2);
int pnlSave_version(int panel, int control, int event, void* data, int data1, int data2);
int pnlSave_button(int panel, int control, int event, void* data, int data1, int data2);

// A deleted channel or graph leaves its window changed.
void vAvisoSalvar(TipoAviso tipo, const Aviso& aviso);
