#include "app/abrir.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/inicio.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "document/ruta_registro.h"
#include "graph/grafico.h"
#include "ui/ui.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"

namespace {

// A name that is a record file itself: it ends in its record extension
// (a .dat beside its .cfg, or "x.cfg.bak", is not).
bool bEsRegistro(const std::string& path) {
    std::string record;
    return bRecordPathFromName(path, record) && record.size() == path.size();
}

// The items between the two separators of the File menu.
std::vector<int> vItemsRecientes(int bar) {
    std::vector<int> items;
    int item = uiFirstMenuItem(bar, kMenuFile);
    while (item != 0 && item != kSepRecientes) item = uiNextMenuItem(bar, item);
    for (item = item ? uiNextMenuItem(bar, item) : 0; item != 0 && item != kSepSalir;
         item = uiNextMenuItem(bar, item))
        items.push_back(item);
    return items;
}

} // namespace

int dAddOsciloVacio() {
    return dAddPnlOscilos(pnlIconos > 0 ? uiGetCtrlInt(pnlIconos, kIconosSuperponer) : 0, "");
}

// The current window when nothing was ever put in it (the "OSCILO 1" of
// start-up, say) and it is of the kind a new window would be.
bool bVentanaVaciaIntacta() {
    const int window = dGetPnlOscilos();
    if (window < 1 || !uiPanelExists(window)) return false;
    const int superponer = pnlIconos > 0 ? uiGetCtrlInt(pnlIconos, kIconosSuperponer) : 0;
    if (uiGetCtrlInt(window, kOsciloSuperpuesto) != superponer || uiGetCtrlInt(window, kOsciloSalvado) == 0)
        return false;
    const std::vector<int> graficos = vGraficosVentana(window);
    return graficos.size() == 1 && dNumCanalesGrafico(graficos.front()) == 0;
}

void vAbrirRegistro(const std::string& path) {
    dAddOsciloVacio();
    vInitiateAppFile(path);
}

void vAbrirRegistroElegido(const std::string& path) {
    if (!bVentanaVaciaIntacta()) dAddOsciloVacio();
    vInitiateAppFile(path);
}

void vAbrirConDialogo() {
    // Linux names see letter case: both cases of each extension are offered.
    const std::string filtro = sTextoIdiomaActual(kLangUi, "FILTRO_REGISTROS") +
                               " (*.cfg *.cff *.osc *.CFG *.CFF *.OSC);;" +
                               sTextoIdiomaActual(kLangUi, "FILTRO_TODOS") + " (*)";
    std::string path;
    if (uiFileSelect(sTextoIdiomaActual(kLangUi, "MENU_FILE_OPEN_FILE"), configAct.sDirAbrir, filtro, false,
                     path) != 1)
        return;
    configAct.sDirAbrir = std::filesystem::path(path).parent_path().string();
    vAbrirRegistroElegido(path);
}

void vAnotarReciente(const std::string& path) {
    std::error_code ec;
    const std::string absoluta = std::filesystem::absolute(path, ec).lexically_normal().string();
    std::vector<std::string>& lista = configAct.listaRecientes;
    std::erase(lista, absoluta);
    lista.insert(lista.begin(), absoluta);
    if (lista.size() > static_cast<std::size_t>(kConfigMaxRecientes)) lista.resize(kConfigMaxRecientes);
    vMenuRecientes();
}

void vMenuRecientes() {
    const int bar = uiPanelMenuBar(pnlM_Menus);
    if (bar <= 0) return;
    for (int item : vItemsRecientes(bar)) uiDiscardMenuItem(bar, item);
    // The name, its folder in the tooltip: whole paths would make the menu
    // as wide as the longest.
    for (const std::string& path : configAct.listaRecientes) {
        const std::filesystem::path p(path);
        const int item =
            uiNewMenuItem(bar, kMenuFile, p.filename().string(), kSepSalir, "pnlM_Menus_Recientes");
        if (item > 0) uiSetMenuTooltip(bar, item, p.parent_path().string());
    }
}

void vAbrirSoltados() {
    for (const std::string& path : uiDroppedFiles())
        if (bEsRegistro(path)) vAbrirRegistroElegido(path);
}

void pnlM_Menus_Recientes(int menuBar, int item, void*, int) {
    const std::vector<int> items = vItemsRecientes(menuBar);
    const auto at = std::find(items.begin(), items.end(), item);
    const auto n = static_cast<std::size_t>(at - items.begin());
    if (at == items.end() || n >= configAct.listaRecientes.size()) return;
    // The list changes as the record opens.
    const std::string path = configAct.listaRecientes[n];
    vAbrirRegistroElegido(path);
}
