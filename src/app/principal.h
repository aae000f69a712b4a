#pragma once
#include <string>

#include "document/avisos.h"
// The main window: layout of its child panels, its timers, its menus, the
// tool panel's tooltips and the way out.

// Lays the menu panel, the explorer panel, the file explorer, the
// oscillogram area and the data tree out inside the main window.
void vRedimensionarPaneles();
// The same, as the subscriber of kAvisoDisposicionCambiada.
void vAvisoPrincipal(TipoAviso tipo, const Aviso& aviso);

// Shows or hides the file explorer, with View item 18 and the tool panel's
// toggle.
void vViewExplorer(int show);

// Shows or hides the data tree, giving or taking the oscillogram area's width.
void vViewData(int show);

// The tool panel's explorer and data-tree toggles: the panel shown or hidden
// and the View menu's item checked to match (subscriber of kAvisoVerExplorador
// and kAvisoVerDatos).
void vAvisoVista(TipoAviso tipo, const Aviso& aviso);

// Shows the tool and time panels as the View menu's check marks say, gives
// the menu panel the height they need, and lays the main window out.
void vAjustarPanelMenus();

// What acts on a window (close, save, print, export, information, the
// arrangements) is offered while a window exists: subscriber of the window
// notices.
void vAvisoMenuArchivo(TipoAviso tipo, const Aviso& aviso);

// The Window menu names every window, in the order they were made: an item
// added, renamed and removed with the window (subscriber of the window
// notices).
void vAvisoMenuVentana(TipoAviso tipo, const Aviso& aviso);

// Opens the guide in the configured language at `seccion` (an anchor of the
// page; "" its top): Help > Contents, and F1 with the section of the window
// in use.
void vAbrirGuia(const std::string& seccion);

// The program speaks `idioma` from now on: every panel and menu bar takes
// its texts in it, then kAvisoIdiomaCambiado tells the modules that compose
// texts of their own.
void vCambiarIdioma(int idioma);
// Subscriber of kAvisoIdiomaCambiado: the tool panel laid out again for its
// new labels.
void vAvisoIdiomaPrincipal(TipoAviso tipo, const Aviso& aviso);

// Asks about unsaved windows, then ends the event loop.
void vSalirAplicacion();

// The three tasks of the cursor timer.
void vActivarAutoHideTrees();
void vActivarFormaCursor();
void vActivarTooltip(int y, int x);

// Check marks and dimming of the main menu bar at start-up: the zoom mode
// of the configuration, and the items whose commands are not available.
void vPrepararMenuPrincipal();

// Waits for the start-up timer's arrangement, then writes an image of the
// main window to `path` (PNG or BMP by extension) and prints the path. 0 / -1.
int dGuardarInstantanea(const std::string& path);
// The main window as first painted, before any timer or later work has run;
// written as dGuardarInstantanea writes it.
int dGuardarPrimeraPintura(const std::string& path);

// Callbacks.
int pnlMain_pnlMain(int panel, int control, int event, void* data, int data1, int data2);
int pnlMain_InitTimerEvent(int panel, int control, int event, void* data, int data1, int data2);
int pnlMain_CursorTimerEvents(int panel, int control, int event, void* data, int data1, int data2);
int pnlTreeView_pnlTreeView(int panel, int control, int event, void* data, int data1, int data2);
int pnlAbout_ctrl(int panel, int control, int event, void* data, int data1, int data2);
void pnlM_Menus_File(int menuBar, int item, void* data, int panel);
void pnlM_Menus_View(int menuBar, int item, void* data, int panel);
void pnlM_Menus_Window(int menuBar, int item, void* data, int panel);
void pnlM_Menus_Tools(int menuBar, int item, void* data, int panel);
void pnlM_Menus_Help(int menuBar, int item, void* data, int panel);
