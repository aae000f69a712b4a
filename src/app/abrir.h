#pragma once
// Ways of opening records beside the command line: the file dialog, the
// records opened lately in the File menu, and files dropped on the main
// window. Each opens its record in a new window as the command line does.
#include <string>

// Adds an empty window, superposed when the tool panel's toggle says so. The
// window, or -1.
int dAddOsciloVacio();

// Opens the record `path` in a new window, as one name of the command line.
void vAbrirRegistro(const std::string& path);
// Opens a record the user chose (file dialog, recent files, a drop): in the
// current window when nothing was ever put in it, else in a new one.
void vAbrirRegistroElegido(const std::string& path);

// Asks for a record with the file dialog (COMTRADE and Qor records), in the
// folder of the last record chosen there, and opens it.
void vAbrirConDialogo();

// Puts a record that was opened at the head of the list of records opened
// lately (by its absolute path, once) and lists them in the File menu.
void vAnotarReciente(const std::string& path);
// Lists the records opened lately in the File menu, newest first.
void vMenuRecientes();

// Opens each dropped record file (.cfg, .cff, .osc); other files are left alone.
void vAbrirSoltados();

// Callback of the File menu's items of records opened lately.
void pnlM_Menus_Recientes(int menuBar, int item, void* data, int panel);
