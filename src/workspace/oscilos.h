// Oscillogram documents: the registry of oscillogram windows inside the
// oscillogram area, the current and the active window, their names, their
// Window-menu items, the three arrangements and the closing of a window.
//
// The registry is the hidden table control 2 of pnlM_Oscilos, one row per
// window in the order of creation: column 1 active flag (0/1), column 2 the
// window's panel handle, column 3 its name (equal to its title and to its
// Window-menu item).
#pragma once

#include <string>

// Panel numbers of the workspace's resources in "Marbel.uir" (the handles of
// the templates and of the time panel are in app/paneles.h).
inline constexpr int PNL_PLANTILLA_OSCILO = 20; // oscillogram window template
inline constexpr int PNL_PLANTILLA_MAXMIN = 21; // minimise/maximise bar template
inline constexpr int PNL_PLANTILLA_SCROLL = 22; // scroll panel template
inline constexpr int PNL_TIME = 23;             // time panel (loaded into pnlM_Menus)
inline constexpr int PNL_INFO_OSCILO = 24;      // information dialog of a window

// Registry table of pnlM_Oscilos and its columns.
inline constexpr int OSCILOS_REGISTRO = 2;
inline constexpr int OSCILOS_COL_ACTIVO = 1;
inline constexpr int OSCILOS_COL_PANEL = 2;
inline constexpr int OSCILOS_COL_NOMBRE = 3;

// Title-bar colours (and bar background) marking the active window.
inline constexpr int COLOR_OSCILO_ACTIVO = 0x00007D;
inline constexpr int COLOR_OSCILO_INACTIVO = 0x737373;

// Creates, registers and shows a new window; an empty name gives the next
// default name "OSCILO %d". Result: the window, or -1 when its first graph
// cannot be created (the window then stays registered without a graph).
int dAddPnlOscilos(int superposed, const std::string& name);

// Closes a window; with ask = 1 the user is asked first when it holds
// unsaved changes.
void vErasePnlOscilos(int window, int ask);

// Makes a window current (-1: none) and marks it active.
void vSetPnlOscilos(int window);

// The current oscillogram window, -1 when there is none.
int dGetPnlOscilos();

// Title of the current window and its data-tree node.
void vSetNamePnlOscilos(const std::string& name);

// Renames the current window: registry row, title, tree node, menu item.
void vChangeNamePnlOscilo(const std::string& oldName, const std::string& newName);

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
void vShowOscilosVertical();
void vShowOscilosCascade();

// Number of registered windows and the handle of row (from 1), -1 if none.
int dGetNumOscilos();
int dGetPnlOscilosFila(int row);

// Forgets every module-wide handle that names panel (current window, bar,
// scroll panel and its graph, active graph); called before a panel of the
// workspace is discarded so that later operations find no stale handle.
void vOlvidarPanelOscilos(int panel);

// Binds the callbacks of the workspace's panels by name (once; creating a
// window does it too).
void vRegistrarCallbacksOscilos();
