#pragma once
// Handles of the long-lived panels that start-up loads (negative until
// loaded), shared by every module under these names. The tool panel's
// handle (pnlIconos) lives with the tool panel, the graph template's
// (pnlPlantillaGrafico) with the graph panels.

extern int pnlMain;            // main window
extern int pnlM_Menus;         // menu and tool panel, carries the main menu bar
extern int pnlM_Explorer;      // file explorer, oscillogram area and data tree (control 2)
extern int pnlM_TreeView;      // file-explorer panel
extern int pnlM_Oscilos;       // oscillogram area: windows, registries, logo
extern int pnlTooltip;         // tooltip of the tool panel
extern int pnlPlantillaOscilo; // template of an oscillogram window
extern int pnlPlantillaMaxMin; // template of a minimise/maximise bar
extern int pnlPlantillaScroll; // template of a scroll panel
extern int pnlTime;            // time panel
extern int dRightMenuBar;      // right-click menu bar of the data tree

// Resource files beside the program.
inline constexpr const char* kFilePaneles = "Paneles.uir";
inline constexpr const char* kFileMarbel = "Marbel.uir";
inline constexpr const char* kFileImpresion = "Impresion.uir";

// Controls of the main window's panels.
enum {
    kMainTimerInicio = 2,   // start-up timer of pnlMain
    kMainTimerCursor = 3,   // cursor timer of pnlMain
    kExplorerTreeDatos = 2, // data tree of pnlM_Explorer
    kOscilosRegistro = 2,   // oscillogram registry of pnlM_Oscilos
    kOscilosClipboard = 3,  // clipboard of pnlM_Oscilos
    kOscilosSeleccion = 4,  // selection of pnlM_Oscilos
    kOscilosLogo = 5,       // logo picture of pnlM_Oscilos
    kTooltipTexto = 2,      // text of pnlTooltip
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
};
