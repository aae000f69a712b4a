#pragma once
// Start-up, the command line, opening a record, and the way out.
#include <string>
#include <vector>

// Options taken out of the command line before the record names are split.
struct OpcionesInicio {
    std::string snapshot;          // --snapshot FILE.png: render the main window and exit
    std::string firstPaint;        // --first-paint FILE.png: the window as first painted, then exit
    std::string printPdf;          // --print-pdf FILE.pdf: write the first window's report and exit
    bool help = false;             // --help
    bool version = false;          // --version
    std::string error;             // an option that could not be understood
    std::vector<std::string> args; // what remains: the record names
};
OpcionesInicio tOpcionesInicio(int argc, char** argv);
// The program's version text.
const char* sVersionPrograma();

// The whole run: engine, panels, records named in `args`, event loop, exit.
// 0 after a normal end, -1 when the engine or a main-window panel fails, or
// when a snapshot cannot be written or its records gave messages (written to
// standard error).
int dEjecutarAplicacion(int argc, char** argv, const OpcionesInicio& opciones);

// Everything start-up does before the records are opened: the engine, the
// panels and templates, the configuration, the labels. 0 / -1.
int dPrepararAplicacion(int argc, char** argv);

// Binds every callback and subscriber (vRegistrarArranque), then loads the
// five main-window panels. 0, or -1 when a panel cannot be loaded.
int dLoadMainPanels();
// Loads the tooltip panel and the templates, reads the configuration,
// prepares the menus, creates the tool and time panels and the data tree,
// lays the main window out and shows the logo. 0 / -1 (a panel failed).
int dInitiatePanels();
// Relabels and shows the five main-window panels.
void vShowMainPanels();
// Releases what start-up created, in the order of the exit path; the
// configuration is written back when `guardarConfig`.
void vFinalizarPaneles(bool guardarConfig);

// Splits the record names at "|" and opens each in a new window.
void vTratarArgumentos(const std::vector<std::string>& args);
// Opens the record `name` into the current oscillogram window.
void vInitiateAppFile(const std::string& name);
