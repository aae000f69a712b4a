#include "workspace/oscilos.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/paneles.h"
#include "app/principal.h"
#include "config/config.h"
#include "config/language.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "tree/datos.h"
#include "tree/seleccion.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/salvar.h"
#include "workspace/ventana.h"

namespace {

// The current oscillogram window; -1 when there is none.
int mdPnlOscilos = -1;
// Raised for every window created without a name; never lowered, so a
// default name is not given twice in a run.
int mdContadorOscilos = 0;

bool bRegistro() {
    return pnlM_Oscilos > 0 && uiPanelExists(pnlM_Oscilos);
}

int dFilasRegistro() {
    return bRegistro() ? uiTableRows(pnlM_Oscilos, OSCILOS_REGISTRO) : 0;
}

int dPanelFila(int row) {
    return uiTableGetInt(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_PANEL, row);
}

// Row of a window in the registry, 0 when it is not there.
int dFilaOscilo(int window) {
    for (int r = 1, n = dFilasRegistro(); r <= n; ++r)
        if (dPanelFila(r) == window) return r;
    return 0;
}

std::string sTexto(const char* file, const char* key) {
    std::string texto;
    vGetLanguageString(file, key, configAct.dIdioma, texto);
    return texto;
}

// The Window menu of the main menu bar: the first menu named by the text of
// "MENU_WINDOW" or by the key itself. 0 when there is none.
int dMenuVentana(int& menuBar) {
    menuBar = pnlM_Menus > 0 ? uiPanelMenuBar(pnlM_Menus) : 0;
    if (menuBar <= 0) return 0;
    const std::string texto = sTexto(kLangUi, "MENU_WINDOW");
    for (int m = uiFirstMenu(menuBar); m > 0; m = uiNextMenu(menuBar, m)) {
        const std::string nombre = uiGetMenuName(menuBar, m);
        if (nombre == texto || nombre == "MENU_WINDOW") return m;
    }
    return 0;
}

// First item of the Window menu named `name`, 0 when none.
int dItemVentana(int menuBar, int menu, const std::string& name) {
    for (int i = uiFirstMenuItem(menuBar, menu); i > 0; i = uiNextMenuItem(menuBar, i))
        if (!uiIsMenuSeparator(menuBar, i) && uiGetMenuName(menuBar, i) == name) return i;
    return 0;
}

// Places a window of an arrangement: current, sized, moved and shown. Its
// graphs are laid out for the new size, as when the user resizes it.
void vColocarOscilo(int window, int top, int left, int height, int width) {
    vSetPnlOscilos(window);
    uiSetPanelSize(window, height, width);
    uiSetPanelPos(window, top, left);
    vRepositionAllGraficos();
    vDisplayPnlOscilos();
}

std::vector<int> vOscilosRegistrados() {
    std::vector<int> ventanas;
    for (int r = 1, n = dFilasRegistro(); r <= n; ++r) ventanas.push_back(dPanelFila(r));
    return ventanas;
}

int pnlM_Oscilos_pnlM_Oscilos(int panel, int control, int event, void*, int, int) {
    if (event == UI_EVENT_PANEL_SIZE) vRedimensionarPaneles();
    return 0;
}

} // namespace

int dGetNumOscilos() {
    return dFilasRegistro();
}

int dGetPnlOscilosFila(int row) {
    if (row < 1 || row > dFilasRegistro()) return -1;
    return dPanelFila(row);
}

int dGetPnlOscilos() {
    if (mdPnlOscilos > 0 && !uiPanelExists(mdPnlOscilos)) mdPnlOscilos = -1;
    return mdPnlOscilos;
}

void vOlvidarPanelOscilos(int panel) {
    if (panel < 1) return;
    if (panel == mdPnlOscilos) mdPnlOscilos = -1;
    vOlvidarPanelBarras(panel);
    vOlvidarPanelGrafico(panel);
}

int dAddPnlOscilos(int superposed, const std::string& name) {
    vRegistrarCallbacksOscilos();
    const int window = dCreatePnlOscilos(pnlM_Oscilos);
    if (window < 0) return -1;

    std::string nombre = name;
    if (nombre.empty()) nombre = "OSCILO " + std::to_string(++mdContadorOscilos);
    uiSetCtrlInt(window, OSCILO_SUPERPUESTO, superposed);

    // Each window opens 20 pixels lower and further right than the one
    // registered before it.
    const int n = dFilasRegistro() + 1;
    const UiRect r = uiGetPanelRect(window);
    uiSetPanelPos(window, r.top + 20 * (n - 1), r.left + 20 * (n - 1));

    if (bRegistro()) {
        uiTableInsertRows(pnlM_Oscilos, OSCILOS_REGISTRO, -1, 1);
        const int fila = uiTableRows(pnlM_Oscilos, OSCILOS_REGISTRO);
        uiTableSetInt(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_ACTIVO, fila, 1);
        uiTableSetInt(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_PANEL, fila, window);
        uiTableSetText(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_NOMBRE, fila, nombre);
    }
    vSetPnlOscilos(window);
    vSetNamePnlOscilos(nombre);
    vAddOsciloDatos(window, nombre);

    int barra = 0;
    if (const int menu = dMenuVentana(barra); menu > 0)
        uiNewMenuItem(barra, menu, nombre, -1, "pnlM_Menus_Window");

    if (dAddGrafico(superposed) < 0) return -1;
    vMovePnlMaxMin();
    vDisplayPnlOscilos();
    return window;
}

void vSetPnlOscilos(int window) {
    mdPnlOscilos = window;
    for (int r = 1, n = dFilasRegistro(); r <= n; ++r) {
        const int osc = dPanelFila(r);
        const bool activo = window > 0 && osc == window;
        const int color = activo ? COLOR_OSCILO_ACTIVO : COLOR_OSCILO_INACTIVO;
        uiTableSetInt(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_ACTIVO, r, activo ? 1 : 0);
        uiSetPanelTitleBarColor(osc, color);
        const int barra = uiGetCtrlInt(osc, OSCILO_MAXMIN);
        if (barra > 0) uiSetPanelColor(barra, color);
        if (activo) {
            if (barra > 0) vSetPnlMaxMin(barra);
            const int scroll = uiGetCtrlInt(osc, OSCILO_SCROLL);
            if (scroll > 0) vSetPnlScroll(scroll);
        }
    }
    vSetGrafico(dGetGraficoActivoOscilo());
}

void vSetNamePnlOscilos(const std::string& name) {
    const int window = dGetPnlOscilos();
    if (window < 1) return;
    uiSetPanelTitle(window, name);
    vChangeOsciloDatos(window, name);
}

void vChangeNamePnlOscilo(const std::string& oldName, const std::string& newName) {
    const int fila = dFilaOscilo(dGetPnlOscilos());
    if (fila == 0) return;
    uiTableSetText(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_NOMBRE, fila, newName);
    vSetNamePnlOscilos(newName);
    int barra = 0;
    const int menu = dMenuVentana(barra);
    if (menu == 0) return;
    if (const int item = dItemVentana(barra, menu, oldName); item > 0) uiSetMenuName(barra, item, newName);
}

void vCheckOscilosName(std::string& name) {
    const std::vector<int> ventanas = vOscilosRegistrados();
    std::string candidato = name;
    for (int k = 0;;) {
        const bool usado = std::any_of(ventanas.begin(), ventanas.end(),
                                       [&](int w) { return uiGetPanelTitle(w) == candidato; });
        if (!usado) break;
        // The suffix always goes on the name passed in: never "X (1) (1)".
        candidato = name + " (" + std::to_string(++k) + ")";
    }
    name = candidato;
}

int dGetPnlOscilosActivo() {
    for (int r = 1, n = dFilasRegistro(); r <= n; ++r)
        if (uiTableGetInt(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_ACTIVO, r) != 0) return dPanelFila(r);
    return -1;
}

int dGetPnlOscilosName(const std::string& name) {
    for (int r = 1, n = dFilasRegistro(); r <= n; ++r)
        if (uiTableGetText(pnlM_Oscilos, OSCILOS_REGISTRO, OSCILOS_COL_NOMBRE, r) == name)
            return dPanelFila(r);
    return -1;
}

void vShowOscilo(const std::string& name) {
    const int window = dGetPnlOscilosName(name);
    if (window < 1) return;
    vSetPnlOscilos(window);
    vRestablecerPanel();
    vDisplayPnlOscilos();
}

void vShowOsciloFullScreen() {
    const int window = dGetPnlOscilosActivo();
    if (window < 1 || !bRegistro()) return;
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    vColocarOscilo(window, 20, 2, area.height - 40, area.width - 20);
}

void vShowOscilosVertical() {
    const std::vector<int> ventanas = vOscilosRegistrados();
    const int n = static_cast<int>(ventanas.size());
    if (n == 0) return;
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    const int h = std::max(20, area.height / n - 22);
    int top = 20, left = 7;
    for (int w : ventanas) {
        vColocarOscilo(w, top, left, h, area.width - 20);
        top += h + 20;
        if (top > area.height) {
            top = 20;
            left += 40;
        }
    }
}

void vShowOscilosCascade() {
    const std::vector<int> ventanas = vOscilosRegistrados();
    if (ventanas.empty()) return;
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    int top = 20, left = 7;
    for (int w : ventanas) {
        vColocarOscilo(w, top, left, area.height - 40, area.width - 20);
        top += 20;
        left += 40;
        if (top >= area.height) top = 20;
        if (left >= area.width) left = 7;
    }
}

void vErasePnlOscilos(int window, int ask) {
    if (window < 1) return;
    vSetPnlOscilos(window);
    if (ask == 1 && dOsciloSalvar() == 1) {
        const int respuesta = uiChoice("", sTexto(kLangMensajes, "CLOSE_OSCILO"),
                                       {sTexto(kLangUi, "YES"), sTexto(kLangUi, "NO")}, 1, 2);
        if (respuesta == 2) return;
    }
    vEraseOsciloDatos(window);
    vEraseOsciloSeleccion(window);

    const std::string titulo = uiGetPanelTitle(window);
    int barra = 0;
    if (const int menu = dMenuVentana(barra); menu > 0)
        if (const int item = dItemVentana(barra, menu, titulo); item > 0) uiDiscardMenuItem(barra, item);

    const int maxmin = uiGetCtrlInt(window, OSCILO_MAXMIN);
    const int scroll = uiGetCtrlInt(window, OSCILO_SCROLL);
    for (int panel : {maxmin, scroll, window}) {
        if (panel < 1) continue;
        vOlvidarPanelOscilos(panel);
        uiDiscardPanel(panel);
    }

    if (const int fila = dFilaOscilo(window); fila > 0)
        uiTableDeleteRows(pnlM_Oscilos, OSCILOS_REGISTRO, fila, 1);
    else
        uiMessage("ERROR", "No encontrado panel de oscilo");
    mdPnlOscilos = -1;
}

void vRegistrarCallbacksOscilos() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    uiRegisterCallback("pnlM_Oscilos_pnlM_Oscilos", pnlM_Oscilos_pnlM_Oscilos);
    vRegistrarCallbacksVentana();
    vRegistrarCallbacksBarras();
}
