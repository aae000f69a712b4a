// The long-lived panels of the main window: the resource files they come
// from, their controls and the items of the main menu bar. Their handles are
// in the workspace's state record (document/estado.h).
#pragma once

#include "document/estado.h"

// Resource files beside the program.
inline constexpr const char* kFilePaneles = "Paneles.uir";
inline constexpr const char* kFileMarbel = "Marbel.uir";
inline constexpr const char* kFileImpresion = "Impresion.uir";

// Controls of the main window's panels.
enum {
    kMainTimerInicio = 2,   // start-up timer of pnlMain
    kMainTimerCursor = 3,   // cursor timer of pnlMain
    kExplorerTreeDatos = 2, // data tree of pnlM_Explorer
    // Controls 2, 3 and 4 of pnlM_Oscilos are registries (document/registros.h).
    kOscilosLogo = 5,  // logo picture of pnlM_Oscilos
    kTooltipTexto = 2, // text of pnlTooltip
};

// Items of the main menu bar (the menu bar of pnlM_Menus).
enum {
    kMenuFile = 2,
    kItemNew = 3,
    kItemOpen = 4,
    kItemClose = 5,
    kItemSave = 6,
    kItemPage = 7,
    kItemPrint = 8,
    kItemPrintTo = 9,
    kItemInfo = 10,
    kItemExit = 11,
    kMenuEdit = 12,
    kItemCopy = 13,
    kItemCut = 14,
    kItemPaste = 15,
    kItemSelectAll = 16,
    kMenuView = 17,
    kItemViewExplorer = 18,
    kItemViewTools = 19,
    kItemViewTime = 20,
    kItemViewData = 21,
    kItemViewFull = 22,
    kMenuTools = 23,
    kItemPhasors = 24,
    kMenuConfig = 26,
    kMenuZoom = 27,
    kItemZoomTime = 28,
    kItemZoomValue = 29,
    kItemZoomBoth = 30,
    kItemZoomFactor = 31,
    kItemConfigColors = 32,
    kItemConfigDirs = 33,
    kItemConfigLang = 34,
    kMenuWindow = 35,
    kItemTile = 36,
    kItemCascade = 37,
    kMenuHelp = 39,
    kItemAbout = 40,
    kItemHelp = 41,
    kItemExport = 42,
    kItemOpenFile = 43,      // File: the record chosen in the file dialog
    kItemDelete = 44,        // Edit: deletes the selected channel
    kSepRecientes = 45,      // File: the records opened lately follow it
    kSepSalir = 46,          // File: ... and come before it
    kItemMedidas = 47,       // Tools: the measurement table
    kItemEventos = 48,       // Tools: the event list
    kItemInfoRegistro = 49,  // File: what the window's records say of themselves
    kItemImagenVentana = 50, // File: the current window as an image file
    kItemImagenGrafico = 51, // File: its active graph as an image file
    kItemCopiarVentana = 52, // Edit: the current window's image to the clipboard
    kItemCopiarGrafico = 53, // Edit: its active graph's image to the clipboard
    kItemCalculado = 54,     // Tools: a calculated channel of the current window
    kItemCsv = 55,           // File: the current window's samples as a CSV file
    kItemViewDisparo = 56,   // View: times counted from the trigger
    kItemUndo = 60,          // Edit: takes back the last change to channels or graphs
    kItemRedo = 61,          // Edit: does again the change taken back last
    kSepDeshacer = 62,       // Edit: after Undo and Redo
    kItemImpedancia = 70,    // Tools: the impedance plane
    kItemArmonicos = 71,     // Tools: the harmonic bars
    kItemViewAjustar = 63,   // View: the active graph's values fitted to its visible traces
    kItemAlinear = 72,       // Window: aligns the current window with another in time
};

// Items of the cursor menu (menu bar 1 of Marbel.uir), popped up over a graph.
enum {
    kMenuCursor = 2,
    kItemCursor1 = 3,        // shows the first cursor where the menu was asked for
    kItemCursor2 = 4,        // ... the second
    kItemHoraInicio = 6,     // the time of the graph's start under the mouse
    kItemAjustarValores = 8, // the graph's values fitted to its visible traces
    kItemAlinearVentana = 9, // aligns the graph's window with another in time
};

// Controls of an oscillogram window.
inline constexpr int kOsciloCerrar = 2; // close control (pnlOscilo_close)
inline constexpr int kOsciloScroll = 3; // handle of its scroll panel
inline constexpr int kOsciloMaxMin = 4; // handle of its bar
// Control 5 is the graph registry (document/registros.h).
inline constexpr int kOsciloExpandido = 6;     // tree node expanded flag
inline constexpr int kOsciloSalvado = 7;       // saved state: 1 saved, 0 changed, other undetermined
inline constexpr int kOsciloSuperpuesto = 8;   // superposed flag
inline constexpr int kOsciloSincronizado = 9;  // synchronised flag
inline constexpr int kOsciloSpacer = 10;       // spacer below the last graph
inline constexpr int kOsciloPrimSec = 11;      // 1 primary, 2 secondary values
inline constexpr int kOsciloUnidad = 13;       // microseconds per shown unit
inline constexpr int kOsciloFechaTrigger = 15; // trigger date text
inline constexpr int kOsciloFechaInicio = 16;  // start date text
// Alignment with another window (graph/alineacion.h): the window it follows
// (0 none), by what, and the microseconds its record times add to give that
// window's.
inline constexpr int kOsciloAlineadaCon = 17;
inline constexpr int kOsciloAlineacion = 18;
inline constexpr int kOsciloDesfase = 19;

// Where an oscillogram window is placed in the windows' area: below the row
// the tool panel takes, and smaller than the area by the margins.
inline constexpr int kOsciloArriba = 20;             // top of a new, restored or maximised window
inline constexpr int kOsciloIzquierda = 2;           // left of a new window
inline constexpr int kOsciloIzquierdaRestaurado = 3; // left of a restored or maximised window
inline constexpr int kOsciloMargenAlto = 40;         // the area's height less a new window's
inline constexpr int kOsciloMargenAncho = 20;        // the area's width less a new window's
inline constexpr int kOsciloEscalon = 20; // each new window opens this much lower and further right

// Controls of a bar (copy of pnlPlantillaMaxMin).
inline constexpr int kMaxMinOscilo = 2;    // handle of its window
inline constexpr int kMaxMinCerrar = 3;    // close button
inline constexpr int kMaxMinMinimizar = 4; // minimise / restore
inline constexpr int kMaxMinMaximizar = 5; // maximise / restore
inline constexpr int kMaxMinAncho = 6;     // the window's normal width
inline constexpr int kMaxMinAlto = 7;      // the window's normal height

// Controls of a scroll panel (copy of pnlPlantillaScroll).
inline constexpr int kScrollOscilo = 2; // handle of its window
inline constexpr int kScrollBarra = 3;  // horizontal scroll bar 0..10000
inline constexpr int kScrollValor = 4;  // the bar's value as last applied (each window keeps its own)
inline constexpr int kAltoScroll = 16;  // height of the bar, laid over its window's lower edge

// Text controls of the time panel.
inline constexpr int kTimeCursor2 = 3; // time of day of the second cursor
inline constexpr int kTimeCursor1 = 4; // time of day of the first cursor
inline constexpr int kTimeTrigger = 5; // trigger of the record
inline constexpr int kTimeInicio = 6;  // start of the record

// Controls of the tool panel.
enum : int {
    kIconosExplorer = 2,
    kIconosDatos = 3,
    kIconosNada = 4,
    kIconosDelOscilo = 5,
    kIconosAddGrafico = 6,
    kIconosDelGrafico = 7,
    kIconosZoomFirst = 9,
    kIconosZoomPrevious = 10,
    kIconosZoomNext = 11,
    kIconosZoomLast = 12,
    kIconosZoomAuto = 13,
    kIconosZoomReset = 14,
    kIconosZoomString = 15,
    kIconosSuperponer = 16,
    kIconosCursor1 = 17,
    kIconosCursor2 = 18,
    kIconosDiferencia = 19,
    kIconosXmin = 20,
    kIconosXmax = 21,
    kIconosSincronize = 23,
    kIconosAddOscilo = 24,
    kIconosZoom = 25,
    kIconosPrimary = 26,
    kIconosUnits = 27,
};

// Title bar colours of the active window and of the others (0xRRGGBB).
enum : int {
    kColorVentanaActiva = 0x00007D,
    kColorVentanaInactiva = 0x737373,
};
