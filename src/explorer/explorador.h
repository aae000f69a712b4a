// The file explorer: a tree of the user's home folder, the configured start
// directory and the mounted volumes, with their folders and record files; a
// list of the records of the folder opened last (station, dates, device) or
// of the channels of the record opened last; channels and records dragged
// from the list onto a graph are added to its window.
//
// Tree keys are "N:" followed by the full path, N the number of the root the
// node lies under (one folder may be reached from several roots). List keys
// are a record's path, or its path followed by "/A%06d" or "/D%06d" for a
// channel.
#pragma once

#include <string>
#include <vector>

#include "document/avisos.h"

// Controls of pnlM_TreeView.
enum : int {
    kTreeViewLista = 2,     // records of a folder, or channels of a record
    kTreeViewArbol = 4,     // folders and record files
    kTreeViewRuta = 5,      // the node shown last, the listing's progress, or why it cannot be read
    kTreeViewListado = 6,   // timer: reads the next record headers of a listing
    kTreeViewRefrescar = 7, // rebuilds the tree and lists the current folder again
};

// Images of both controls.
enum : int {
    kIconoCarpeta = 1,
    kIconoRegistro = 2,
    kIconoDigital = 3,
    kIconoAnalogico = 4,
    kIconoUnidad = 9,
};

// Colour of what cannot be read.
inline constexpr int kColorIlegible = 0x808080;

// ---- Start-up and exit ---------------------------------------------------------
// Column headers, the roots, and the folder the user saw last (else the
// start directory, else the home folder).
void vInitiateTreeExplorer();
// Stops the listing and the folder watch.
void vFinalizeTreeExplorer();

// ---- Tree ----------------------------------------------------------------------
// Rebuilds the roots, each listed one level deep.
void vInitiateTreeExplorerContent();
// Opens the tree down to a folder, selects it and lists its records.
void vSetTreeExplorerDirectorio(const std::string& path);
// A node opened (clicked) or expanded.
void TreeExplorerNodeClickCB(const std::string& key);
void TreeExplorerExpandCB(const std::string& key);
// The path a tree key names.
std::string sRutaNodo(const std::string& key);

// A record file by its name: .cfg, .cff or .osc, in any letter case.
bool bNombreRegistro(const std::string& name);

// ---- List ----------------------------------------------------------------------
// Reads the headers of the listing for up to `ms` milliseconds; the records
// still waiting.
int dListarPendientes(int ms);
// Double click on a list item: the information dialog of the record or channel.
void TreeExplorerDoubleClickCB();
// Adds the list's selected items to the active graph's window: every channel
// of a record item, the channel of a channel item.
void vAddGraficoSeleccionExplorador();

// ---- Mounted volumes ------------------------------------------------------------------
struct Volumen {
    std::string punto;       // where it is mounted
    std::string dispositivo; // what is mounted (a device, server:/path, //server/share)
    std::string tipo;        // file-system type
};
// The volumes of a mount table (the text of /proc/self/mounts), without
// pseudo file systems and the system's own mount points, each point once.
std::vector<Volumen> vVolumenesMontados(const std::string& tabla);
// A volume's label in the tree.
std::string sEtiquetaVolumen(const Volumen& v);

// Channels dropped on the active graph (kAvisoSoltarExplorador).
void vAvisoExplorador(TipoAviso tipo, const Aviso& aviso);

// Callbacks.
int pnlTreeView_arbol(int panel, int control, int event, void* data, int data1, int data2);
int pnlTreeView_lista(int panel, int control, int event, void* data, int data1, int data2);
int pnlTreeView_listado(int panel, int control, int event, void* data, int data1, int data2);
int pnlTreeView_lbRefresh(int panel, int control, int event, void* data, int data1, int data2);
