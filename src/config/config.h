// The configuration record and its file Config.ini.
//
// The program's folder holds the defaults (Config/Config.ini), read only: it
// is shared by every user and usually not writable. What a user changes lives
// in the user's own folder (sCarpetaConfigUsuario), which the first normal
// exit creates. Read once at start-up (vLeerConfig), written once at a normal
// exit (vGuardarConfig). Other modules read and change the fields of
// configAct directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Fixed text lengths of the record, in bytes including the end of string.
inline constexpr std::size_t kConfigNombreLen = 300; // language name, title
inline constexpr std::size_t kConfigDirLen = 1000;   // directories

// Largest language or colour list built from the file; a larger "Numero" is
// taken as this many entries.
inline constexpr int kConfigMaxEntradas = 1024;
// Channels per graph and graphs per printed page, as their dialogs offer them.
inline constexpr int kConfigMaxCanales = 999;
inline constexpr int kConfigMaxGraficosPagina = 50;
// Records the File menu lists as opened lately.
inline constexpr int kConfigMaxRecientes = 6;

// One entry of the language list.
struct IdiomaConfig {
    int dNumero = 0;     // language number
    std::string sNombre; // its name, at most kConfigNombreLen - 1 bytes
};

struct ConfigType {
    int dIdioma = 0;          // language of the running program
    int dIdiomaSiguiente = 0; // language chosen for the next start
    int dNumIdiomas = 0;      // entries in listaIdiomas
    std::vector<IdiomaConfig> listaIdiomas;
    std::string sDirActual;         // directory the file explorer shows, kept for the next start
    std::string sDirInicio;         // directory the file explorer opens at start-up
    int dModoZoom = 0;              // 1 time axis, 2 value axis, 3 both, 4 numeric
    int dMaxAnalogicos = 0;         // analogue channels per graph, at least 1
    int dMaxDigitales = 0;          // digital channels per graph, at least 1
    int dNumColores = 0;            // entries in listaColores
    std::vector<int> listaColores;  // 0xRRGGBB trace colours, given in turn
    int dGraficosPagina = 0;        // graphs per printed page, at least 1
    int dImprimirColor = 0;         // 0 black traces on white, 1 in colour
    std::string sTituloInforme;     // report title in the running language
    int dLandscape = 0;             // 0 portrait, 1 landscape
    int dImprimirSeleccion = 0;     // 0 every graph, 1 the graphs of the selected channels
    int dImprimirVisible = 0;       // 0 the whole record, 1 the time range in view
    int dTiempoDisparo = 0;         // 1: time axes labelled from the trigger, 0 from the start
    std::string sComentarioInforme; // a comment line under the header, for this run only
    // [RECIENTES], a section older versions skip: the records opened lately,
    // newest first (at most kConfigMaxRecientes), and the folder the file
    // dialog opened its last record from.
    std::vector<std::string> listaRecientes;
    std::string sDirAbrir;
};

extern ConfigType configAct;

// Fills configAct from the user's Config.ini, or from the defaults beside
// the program while the user has none (the first run). A missing, unreadable or empty file gives
// zero fields, with one graph per page and zoom mode 1; the language then
// comes from the system locale through [IDIOMAS]. No message is shown.
void vLeerConfig();

// The language the user chose for the next start: written to "Current" at
// exit even when it is the one the system's locale gives, so that the choice
// outlives a change of the locale.
void vElegirIdioma(int idioma);

// Writes configAct to the user's Config.ini, replacing it whole and creating
// the user's folder when needed. Nothing is written when the file read at
// start-up existed but could not be read, so that settings the program never
// saw are not lost. A write that fails keeps the old file and tells the user
// ("ERROR_CONFIG_SAVE").
void vGuardarConfig();

// The user's folder of settings: $XDG_CONFIG_HOME/oscview, by default
// ~/.config/oscview. Empty when no home folder is known.
std::string sCarpetaConfigUsuario();

// The folder that holds the program's own files (Config, Iconos, Help,
// Data). By default the engine's program folder (that of the executable);
// a test may set another. Every path of the program's own files is built
// from here.
void vSetProgramDir(const std::string& dir);
std::string sGetProgramDir();

// The program's directory joined with a path written relative to it, in
// either the ".\\Config\\X.ini" or the "Config/X.ini" form.
std::string sRutaPrograma(const std::string& relative);

// The primary language of the system locale (LC_ALL, LC_MESSAGES, LANG, in
// that order of precedence) as the two lower-case hexadecimal digits that
// name its item in [IDIOMAS] ("0a" Spanish, "09" English, "16" Portuguese,
// "0c" French, ...). Empty when the locale names no known language.
std::string sIdiomaSistema();

// The text of `key` from a language file (kLangUi, kLangMensajes, ...) in the
// configured language.
std::string sTextoIdiomaActual(const char* file, const std::string& key);
