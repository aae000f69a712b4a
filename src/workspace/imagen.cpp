/*
 * Turns the choice of window or graph into a panel handle and has the ui layer write that panel to
 * a file or copy it to the clipboard. An export checks for a panel before it asks for a path, so
 * nobody picks a file when there is nothing to save. dGuardarImagen shows no message and reports
 * only through its result; vExportarImagen turns a failure into one.
 */
#include "workspace/imagen.h"
#include "config/config.h"
#include "config/language.h"
#include "graph/ventana_actual.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include <cctype>
#include <filesystem>
#include <string>

int dPanelImagen(ParteImagen parte) {
    const int ventana = dGetPnlOscilosActivo();
    if (ventana <= 0) return -1;
    return parte == ParteImagen::kVentana ? ventana : dGetGraficoActivoOscilo();
}

int dGuardarImagen(ParteImagen parte, const std::string& path) {
    const int panel = dPanelImagen(parte);
    if (panel <= 0) return -1;
    uiProcessEvents(); // pending repaints first: the image shows the graphs as drawn now
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast matters because std::tolower is undefined for negative char values, which non-ASCII
    // letters can give.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".svg" ? uiSavePanelSvg(panel, path) : uiSavePanelImage(panel, path);
}

namespace {

// 1 when there is something to take; else the "no window" message.
bool bHayImagen(ParteImagen parte) {
    if (dPanelImagen(parte) > 0) return true;
    uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
    return false;
}

} // namespace

bool bPedirRutaImagen(std::string& path) {
    const std::string filtro = "PNG (*.png);;SVG (*.svg);;BMP (*.bmp)";
    if (uiFileSelect(sTextoIdiomaActual(kLangUi, "DLG_IMAGEN"), configAct.sDirAbrir, filtro, true, path) != 1)
        return false;
    // "falla" becomes "falla.png", while "falla.v2" already counts as having an extension and
    // stays as typed.
    if (std::filesystem::path(path).extension().empty()) path += ".png";
    return true;
}

void vErrorImagen(const std::string& path) {
    uiMessage("Error", sTextoIdiomaActual(kLangMensajes, "ERROR_IMAGEN") + "\n" + path);
}

void vExportarImagen(ParteImagen parte) {
    if (!bHayImagen(parte)) return;
    std::string path;
    // Cancelling the file dialog stops the && before the save, so it ends without an error
    // message.
    if (bPedirRutaImagen(path) && dGuardarImagen(parte, path) != 0) vErrorImagen(path);
}

void vCopiarImagen(ParteImagen parte) {
    if (bHayImagen(parte)) uiClipboardPutPanelImage(dPanelImagen(parte));
}
