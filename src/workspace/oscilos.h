// Oscillogram documents: the registry of oscillogram windows inside the
// oscillogram area, the current and the active window, their names, their
// Window-menu items, the three arrangements and the closing of a window.
//
// The registry is a hidden table of pnlM_Oscilos (document/registros.h), one
// row per window in the order of creation: its active flag, its panel and its
// name (equal to its title and to its Window-menu item).
#pragma once

#include <string>
#include <vector>

#include "document/avisos.h"
#include "document/paneles.h"
#include "graph/ventana_actual.h"

// Creates, registers and shows a new window; an empty name gives the next
// default name "OSCILO %d". Result: the window, or -1 when its first graph
// cannot be created (the window then stays registered without a graph).
int dAddPnlOscilos(int superposed, const std::string& name);

// Closes a window; with ask = 1 the user is asked first when it holds
// unsaved changes (see bCambiosAtendidos).
void vErasePnlOscilos(int window, int ask);

// The question before closing windows with unsaved changes (`mensaje`, a
// LangMensajes key): Save shows the save dialog of each changed window in
// turn, Discard drops the changes, Cancel keeps everything. True when the
// windows may close: saved or discarded; false after Cancel or a save that
// did not happen. No question when nothing is changed.
bool bCambiosAtendidos(const std::vector<int>& windows, const char* mensaje);

// Title of the current window and its data-tree node.
void vSetNamePnlOscilos(const std::string& name);

// Renames the current window: registry row and title (kAvisoOsciloRenombrado
// renames its data-tree node and its Window-menu item).
void vChangeNamePnlOscilo(const std::string& newName);

// Changes name in place into one that no window carries as its title:
// "REC.CFG" -> "REC.CFG (1)" -> "REC.CFG (2)".
void vCheckOscilosName(std::string& name);

// Handle of the first registry row whose active flag is set, or -1.
int dGetPnlOscilosActivo();

// Handle of the first registry row named exactly name, or -1.
int dGetPnlOscilosName(const std::string& name);

// Brings the window of that name forward (Window menu).
void vShowOscilo(const std::string& name);

// Arrangements of the windows inside the oscillogram area.
void vShowOsciloFullScreen();
// Fits the window arranged full screen to the oscillogram area again, unless
// the user has moved or sized it since.
void vSeguirPantallaCompleta();
void vShowOscilosVertical();
void vShowOscilosCascade();

// Number of registered windows and the handle of row (from 1), -1 if none.
int dGetNumOscilos();
// View > Time from the trigger: sets the choice (kept in the configuration)
// and labels the time axes of every window's graphs anew.
void vTiempoDesdeDisparo(bool disparo);
int dGetPnlOscilosFila(int row);

// Callback of the oscillogram area: its size event lays the main window out
// again (kAvisoDisposicionCambiada).
int pnlM_Oscilos_pnlM_Oscilos(int panel, int control, int event, void* data, int data1, int data2);

// Calculated records (records/registro_calculado.h) live while a window
// shows one of their channels, the clipboard holds one or the undo history
// keeps one to bring back (kPeticionRegistroRetenido): the closing of a
// window releases the others. A window that is rebuilt (superposition) is
// closed before its channels come back: while a ConservarCalculados lives,
// nothing is released, and its end releases what is no longer used.
void vQuitarCalculadosSinUso();
class ConservarCalculados {
public:
    ConservarCalculados();
    ~ConservarCalculados();
    ConservarCalculados(const ConservarCalculados&) = delete;
    ConservarCalculados& operator=(const ConservarCalculados&) = delete;
};

// A window's first channel names it after its record (kAvisoPrimerCanal).
void vAvisoOscilos(TipoAviso tipo, const Aviso& aviso);
