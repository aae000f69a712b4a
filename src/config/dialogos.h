// The configuration dialogs of the Config menu: the trace colours, the file
// explorer's two directories, and the language with the channel limits per
// graph. Each changes configAct only when accepted; Config.ini receives the
// changes at a normal exit, the language takes effect at the next start.
#pragma once

#include <string>

// Controls of the colour dialog.
enum : int {
    kColoresSelector = 2, // colour picker
    kColoresCancelar = 3,
    kColoresBorrar = 4,
    kColoresCambiar = 5,
    kColoresAnadir = 6,
    kColoresAceptar = 7,
    kColoresLista = 9,  // one item a colour; its value is the colour
    kColoresSubir = 10, // the chosen colour one place earlier in turn
    kColoresBajar = 11, // one place later
};

// Controls of the directories dialog.
enum : int {
    kDirActual = 2, // the directory the explorer shows
    kDirInicio = 3, // the directory it opens at start-up
    kDirAceptar = 4,
    kDirBuscarActual = 5,
    kDirCancelar = 6,
    kDirBuscarInicio = 7,
};

// Controls of the language dialog.
enum : int {
    kIdiomaCancelar = 2,
    kIdiomaAceptar = 3,
    kIdiomaLista = 4,     // one item a language; its value is the language number
    kIdiomaDigitales = 5, // digital channels per graph
    kIdiomaAnalogicos = 6,
};

// Open the dialogs modally and discard them when they close.
void vShowConfigColor();
void vShowConfigFile();
void vShowConfigLanguage();

// Load and fill a dialog without showing it: its panel, or -1.
int dAbrirConfigColor();
int dAbrirConfigFile();
int dAbrirConfigLanguage();

// The list item of a colour: a swatch drawn in it, and its value in hexadecimal.
std::string sEtiquetaColor(int rgb);

// Removes trailing slashes in place; the first character is never removed.
void vEliminarSlash(std::string& path);
// A directory as typed, without trailing blanks and slashes.
std::string sNormalizarDirectorio(std::string path);

// Callbacks.
int pnlConfigColor_button(int panel, int control, int event, void* data, int data1, int data2);
int pnlConfigColor_list(int panel, int control, int event, void* data, int data1, int data2);
int pnlConfigFile_button(int panel, int control, int event, void* data, int data1, int data2);
int pnlConfigLang_button(int panel, int control, int event, void* data, int data1, int data2);
