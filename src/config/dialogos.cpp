/*
 * Loads the configuration dialogs, fills their controls from configAct and copies the controls
 * back when the user accepts. A dAbrir function prepares a panel, a vShow function pops it up, and
 * the callbacks act on its buttons meanwhile. Edits live in the panel's own controls, so the
 * colour list on screen is the working copy and Cancel needs only to discard the panel. Accept
 * checks the input, stores it in configAct and discards the panel; a failed check leaves the panel
 * open.
 */
#include "config/dialogos.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "config/config.h"
#include "config/language.h"
#include "ui/ui.h"

namespace {

constexpr const char* kFileDialogos = "Paneles.uir";

int dCargarDialogo(const char* nombre) {
    const int panel = uiLoadPanelByName(0, kFileDialogos, nombre);
    if (panel > 0) vSetPanelLabels(panel, configAct.dIdioma);
    return panel;
}

void vMostrarDialogo(int panel) {
    if (panel <= 0) return;
    uiPopupPanel(panel);
    // Accept and Cancel discard the panel in their callbacks, so it is normally gone by now, and
    // without this test it would be discarded twice. The discard here covers a popup that ended in
    // some other way.
    if (uiPanelExists(panel)) uiDiscardPanel(panel);
}

std::string sTexto(const char* file, const char* key, int idioma) {
    std::string text;
    vGetLanguageString(file, key, idioma, text);
    return text;
}

bool bEsDirectorio(const std::string& path) {
    std::error_code ec;
    // The error_code form gives false for a missing or unreachable path instead of throwing out of
    // a callback. A symbolic link to a directory counts as one.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// A directory typed in a field, normalised; false with the message of
// `clave` when it is not an existing directory.
bool bDirectorioValido(int panel, int control, const char* clave, std::string& dir) {
    // The normalised text goes to the caller's variable before the check, so dir changes even when
    // the result is false.
    dir = sNormalizarDirectorio(uiGetCtrlText(panel, control));
    if (bEsDirectorio(dir)) return true;
    uiMessage("Error", sTexto(kLangUi, clave, configAct.dIdioma));
    return false;
}

std::string sCortarDirectorio(std::string dir) {
    // kConfigDirLen counts the end of string, so at most 999 bytes remain: a path of 1005 bytes
    // loses its last 6.
    if (dir.size() > kConfigDirLen - 1) dir.resize(kConfigDirLen - 1);
    return dir;
}

void vBuscarDirectorio(int panel, int control, const std::string& desde, const char* titulo) {
    std::string elegido;
    if (uiDirSelect(sTexto(kLangUi, titulo, configAct.dIdioma), desde, elegido) == 1)
        uiSetCtrlText(panel, control, elegido);
}

} // namespace

// ---- Colours ----------------------------------------------------------------

std::string sEtiquetaColor(int rgb) {
    char hex[16];
    // The mask keeps the number to six digits: 255 gives "   #0000FF", which is 10 characters plus
    // the end of string in a buffer of 16.
    std::snprintf(hex, sizeof hex, "   #%06X", rgb & 0xFFFFFF);
    // The engine draws a label's text in its colour: a run of full blocks is the swatch.
    return uiColorLabel(rgb,
                        "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588" + std::string(hex));
}

int dAbrirConfigColor() {
    const int panel = dCargarDialogo("pnlConfigColor");
    if (panel <= 0) return -1;
    for (int rgb : configAct.listaColores) uiListInsert(panel, kColoresLista, -1, sEtiquetaColor(rgb), rgb);
    // front() needs a colour to exist. Choosing the first item and loading it in the picker puts
    // the two in step from the start, as pnlConfigColor_list does on later changes.
    if (!configAct.listaColores.empty()) {
        uiListSetCurrentIndex(panel, kColoresLista, 0);
        uiSetCtrlInt(panel, kColoresSelector, configAct.listaColores.front());
    }
    return panel;
}

void vShowConfigColor() {
    vMostrarDialogo(dAbrirConfigColor());
}

int pnlConfigColor_list(int panel, int /*control*/, int event, void*, int, int) {
    const int i = uiListCurrentIndex(panel, kColoresLista);
    if (event == UI_EVENT_VALUE_CHANGED && i >= 0)
        uiSetCtrlInt(panel, kColoresSelector, uiListValue(panel, kColoresLista, i));
    return 0;
}

namespace {

// Moves item i of the colour list `paso` places and keeps it chosen; at
// either end of the list nothing moves.
void vMoverColor(int panel, int i, int paso) {
    const int destino = i + paso;
    // i is tested apart from destino: with nothing chosen i is -1, and a step of 1 would give the
    // valid-looking destino 0. With 3 colours, moving item 2 down gives destino 3 and is refused.
    if (i < 0 || destino < 0 || destino >= uiListCount(panel, kColoresLista)) return;
    // Label and value are read before the item is deleted. destino needs no correction afterwards:
    // A, B, C with i 0 and step 1 becomes B, C, and inserting at 1 gives B, A, C.
    const std::string etiqueta = uiListLabel(panel, kColoresLista, i);
    const int rgb = uiListValue(panel, kColoresLista, i);
    uiListDelete(panel, kColoresLista, i);
    uiListInsert(panel, kColoresLista, destino, etiqueta, rgb);
    uiListSetCurrentIndex(panel, kColoresLista, destino);
}

} // namespace

int pnlConfigColor_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    const int i = uiListCurrentIndex(panel, kColoresLista);
    const int rgb = uiGetCtrlInt(panel, kColoresSelector) & 0xFFFFFF;
    switch (control) {
    case kColoresBorrar:
        if (i >= 0) uiListDelete(panel, kColoresLista, i);
        break;
    case kColoresCambiar:
        if (i >= 0) uiListReplace(panel, kColoresLista, i, sEtiquetaColor(rgb), rgb);
        break;
    case kColoresAnadir:
        uiListInsert(panel, kColoresLista, -1, sEtiquetaColor(rgb), rgb);
        uiListSetCurrentIndex(panel, kColoresLista, uiListCount(panel, kColoresLista) - 1);
        break;
    case kColoresSubir: vMoverColor(panel, i, -1); break;
    case kColoresBajar: vMoverColor(panel, i, 1); break;
    case kColoresAceptar: {
        const int n = uiListCount(panel, kColoresLista);
        // An empty list is refused before configAct is touched, and the break keeps the dialog
        // open so that a colour can be added.
        if (n <= 0) {
            uiMessage("", sTexto(kLangMensajes, "NO_COLORS", configAct.dIdioma));
            break;
        }
        configAct.listaColores.clear();
        for (int k = 0; k < n; ++k) configAct.listaColores.push_back(uiListValue(panel, kColoresLista, k));
        // dNumColores must match the size of listaColores, so both are set together.
        configAct.dNumColores = n;
        uiDiscardPanel(panel);
        break;
    }
    case kColoresCancelar: uiDiscardPanel(panel); break;
    default: break;
    }
    return 0;
}

// ---- Directories ------------------------------------------------------------

void vEliminarSlash(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

std::string sNormalizarDirectorio(std::string path) {
    // Blanks go first, because in "/data/ " the blank hides the slash: the text becomes "/data/"
    // and then "/data".
    vEliminarBlancos(path);
    vEliminarSlash(path);
    return path;
}

int dAbrirConfigFile() {
    const int panel = dCargarDialogo("pnlConfigFile");
    if (panel <= 0) return -1;
    uiSetCtrlText(panel, kDirInicio, configAct.sDirInicio);
    uiSetCtrlText(panel, kDirActual, configAct.sDirActual);
    return panel;
}

void vShowConfigFile() {
    vMostrarDialogo(dAbrirConfigFile());
}

int pnlConfigFile_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    switch (control) {
    case kDirBuscarInicio:
        vBuscarDirectorio(panel, kDirInicio, configAct.sDirInicio, "FILE_BINI_TITLE");
        break;
    case kDirBuscarActual:
        vBuscarDirectorio(panel, kDirActual, configAct.sDirActual, "FILE_BACTUAL_TITLE");
        break;
    case kDirAceptar: {
        // Each directory is checked to exist; the process's own current
        // directory is never changed for it.
        std::string inicio, actual;
        if (!bDirectorioValido(panel, kDirInicio, "FILE_BINI_NOTFOUND", inicio)) break;
        configAct.sDirInicio = sCortarDirectorio(inicio);
        // The current directory is checked only when its text differs from the stored one. A
        // stored directory that has since vanished therefore does not keep the user from changing
        // the start-up directory.
        if (sNormalizarDirectorio(uiGetCtrlText(panel, kDirActual)) != configAct.sDirActual) {
            if (!bDirectorioValido(panel, kDirActual, "FILE_BACTUAL_NOTFOUND", actual)) break;
            configAct.sDirActual = sCortarDirectorio(actual);
        }
        uiDiscardPanel(panel);
        break;
    }
    case kDirCancelar: uiDiscardPanel(panel); break;
    default: break;
    }
    return 0;
}

// ---- Language and channels per graph ---------------------------------------------

int dAbrirConfigLanguage() {
    const int panel = dCargarDialogo("pnlConfigLang");
    if (panel <= 0) return -1;
    for (const IdiomaConfig& idioma : configAct.listaIdiomas)
        uiListInsert(panel, kIdiomaLista, -1, idioma.sNombre, idioma.dNumero);
    uiSetCtrlInt(panel, kIdiomaLista, configAct.dIdioma);
    // A limit of zero, as a missing configuration file leaves it, is shown as 1.
    uiSetCtrlInt(panel, kIdiomaAnalogicos, std::max(1, configAct.dMaxAnalogicos));
    uiSetCtrlInt(panel, kIdiomaDigitales, std::max(1, configAct.dMaxDigitales));
    return panel;
}

void vShowConfigLanguage() {
    vMostrarDialogo(dAbrirConfigLanguage());
}

int pnlConfigLang_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    if (control == kIdiomaAceptar) {
        // With no language chosen in the list, the choice for the next start stays as it was,
        // while the channel limits below are still stored.
        if (uiListCurrentIndex(panel, kIdiomaLista) >= 0) vElegirIdioma(uiGetCtrlInt(panel, kIdiomaLista));
        // A graph takes at least one channel of each kind.
        configAct.dMaxAnalogicos = std::max(1, uiGetCtrlInt(panel, kIdiomaAnalogicos));
        configAct.dMaxDigitales = std::max(1, uiGetCtrlInt(panel, kIdiomaDigitales));
        // The program takes the language chosen once the dialog has gone.
        uiDiscardPanel(panel);
    } else if (control == kIdiomaCancelar) {
        uiDiscardPanel(panel);
    }
    return 0;
}
