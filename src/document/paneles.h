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
    kItemOpenFile = 43, // File: the record chosen in the file dialog
    kItemDelete = 44,   // Edit: deletes the selected channel
    kSepRecientes = 45, // File: the records opened lately follow it
    kSepSalir = 46,     // File: ... and come before it
};
