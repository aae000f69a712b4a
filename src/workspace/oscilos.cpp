#include "workspace/oscilos.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "records/registro.h"
#include "records/registro_calculado.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/iconos.h"
#include "workspace/salvar.h"
#include "workspace/ventana.h"

namespace {

// Smallest side of a cascaded window.
constexpr int kCascadaMinimo = 120;

void vRecordarPantallaCompleta(int window) {
    const UiRect r = uiGetPanelRect(window);
    estadoWorkspace.pantallaCompleta = {window, r.top, r.left, r.height, r.width};
}

// Places a window of an arrangement: current, sized, moved and shown. Its
// graphs are laid out for the new size, as when the user resizes it.
void vColocarOscilo(int window, int top, int left, int height, int width) {
    // A minimised or maximised window is restored first: its scroll panel
    // comes back, its bar offers to minimise and the user may resize it.
    vSetPnlMaxMin(uiGetCtrlInt(window, kOsciloMaxMin));
    vRestablecerPanel();
    vSetPnlOscilos(window);
    uiSetPanelSize(window, height, width);
    uiSetPanelPos(window, top, left);
    vRepositionAllGraficos();
    vDisplayPnlOscilos();
}

// After a close the window that took the closed one's row (or the last one,
// when the closed window was last) becomes current, so the menu and tool
// actions keep a window to act on.
void vActivarSiguiente(int filaCerrada) {
    const int filas = dFilasOscilos();
    if (filas < 1) {
        vVaciarIconos();
        return;
    }
    const int fila = std::clamp(filaCerrada, 1, filas);
    vSetPnlOscilos(tFilaOscilo(fila).panel);
    vDisplayPnlOscilos();
}

} // namespace

int pnlM_Oscilos_pnlM_Oscilos(int panel, int control, int event, void*, int, int) {
    if (event == UI_EVENT_PANEL_SIZE) vAvisar(kAvisoDisposicionCambiada, {});
    return 0;
}

int dGetNumOscilos() {
    return dFilasOscilos();
}

void vTiempoDesdeDisparo(bool disparo) {
    configAct.dTiempoDisparo = disparo ? 1 : 0;
    for (int i = 1; i <= dFilasOscilos(); ++i) {
        const int ventana = dGetPnlOscilosFila(i);
        for (int g : vGraficosVentana(ventana)) vUnidadEjeTiempo(g, uiGetCtrlInt(ventana, kOsciloUnidad));
    }
}

int dGetPnlOscilosFila(int row) {
    if (row < 1 || row > dFilasOscilos()) return -1;
    return tFilaOscilo(row).panel;
}

int dAddPnlOscilos(int superposed, const std::string& name) {
    const int window = dCreatePnlOscilos(pnlM_Oscilos);
    if (window < 0) return -1;

    std::string nombre = name;
    if (nombre.empty()) nombre = "OSCILO " + std::to_string(++estadoWorkspace.contadorOscilos);
    uiSetCtrlInt(window, kOsciloSuperpuesto, superposed);

    // Each window opens a step lower and further right than the one
    // registered before it.
    const int n = dFilasOscilos() + 1;
    const UiRect r = uiGetPanelRect(window);
    uiSetPanelPos(window, r.top + kOsciloEscalon * (n - 1), r.left + kOsciloEscalon * (n - 1));

    vAnadirFilaOscilo({1, window, nombre});
    vSetPnlOscilos(window);
    uiSetPanelTitle(window, nombre);
    vAvisar(kAvisoOsciloCreado, {.ventana = window, .nombre = nombre});

    if (dAddGrafico(superposed) < 0) return -1;
    vMovePnlMaxMin();
    vDisplayPnlOscilos();
    return window;
}

void vSetNamePnlOscilos(const std::string& name) {
    const int window = dGetPnlOscilos();
    if (window < 1) return;
    uiSetPanelTitle(window, name);
    vAvisar(kAvisoOsciloRenombrado, {.ventana = window, .nombre = name});
}

void vChangeNamePnlOscilo(const std::string& newName) {
    const int fila = dFilaOscilo(dGetPnlOscilos());
    if (fila == 0) return;
    vNombrarFilaOscilo(fila, newName);
    vSetNamePnlOscilos(newName);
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
    for (int r = 1, n = dFilasOscilos(); r <= n; ++r)
        if (const FilaOscilo f = tFilaOscilo(r); f.activo != 0) return f.panel;
    return -1;
}

int dGetPnlOscilosName(const std::string& name) {
    for (int r = 1, n = dFilasOscilos(); r <= n; ++r)
        if (const FilaOscilo f = tFilaOscilo(r); f.nombre == name) return f.panel;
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
    if (window < 1 || dFilasOscilos() == 0) return;
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    vColocarOscilo(window, kOsciloArriba, kOsciloIzquierda, area.height - kOsciloMargenAlto,
                   area.width - kOsciloMargenAncho);
    vRecordarPantallaCompleta(window);
}

void vSeguirPantallaCompleta() {
    PantallaCompleta& p = estadoWorkspace.pantallaCompleta;
    if (p.ventana < 1 || !uiPanelExists(p.ventana)) return;
    const UiRect r = uiGetPanelRect(p.ventana);
    if (r.top != p.top || r.left != p.left || r.height != p.height || r.width != p.width) {
        p.ventana = -1; // the user has placed it since
        return;
    }
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    const int actual = dGetPnlOscilos();
    uiSetPanelSize(p.ventana, area.height - kOsciloMargenAlto, area.width - kOsciloMargenAncho);
    uiSetPanelPos(p.ventana, kOsciloArriba, kOsciloIzquierda);
    vSetPnlOscilos(p.ventana);
    vRepositionAllGraficos();
    vDisplayPnlOscilos(); // its title and scroll bars follow the new size
    if (actual > 0 && actual != p.ventana) {
        vSetPnlOscilos(actual);
        vDisplayPnlOscilos();
    }
    vRecordarPantallaCompleta(p.ventana);
}

void vShowOscilosVertical() {
    const std::vector<int> ventanas = vOscilosRegistrados();
    const int n = static_cast<int>(ventanas.size());
    if (n == 0) return;
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    const int h = std::max(20, area.height / n - 22);
    int top = kOsciloArriba, left = 7;
    for (int w : ventanas) {
        vColocarOscilo(w, top, left, h, area.width - kOsciloMargenAncho);
        top += h + 20;
        if (top > area.height) {
            top = kOsciloArriba;
            left += 40;
        }
    }
}

void vShowOscilosCascade() {
    const std::vector<int> ventanas = vOscilosRegistrados();
    if (ventanas.empty()) return;
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    // Every window gets the size that keeps the last one's title-bar buttons
    // inside the area, as far as a usable size allows (never more than the
    // full-screen size).
    const int pasos = static_cast<int>(ventanas.size()) - 1;
    const int altoLleno = area.height - kOsciloMargenAlto, anchoLleno = area.width - kOsciloMargenAncho;
    const int height = std::max(std::min(kCascadaMinimo, altoLleno), altoLleno - 20 * pasos);
    const int width = std::max(std::min(kCascadaMinimo, anchoLleno), anchoLleno - 40 * pasos);
    int top = kOsciloArriba, left = 7;
    for (int w : ventanas) {
        vColocarOscilo(w, top, left, height, width);
        top += 20;
        left += 40;
        if (top + height > area.height - 20) top = kOsciloArriba;
        if (left + width > area.width - 13) left = 7;
    }
}

bool bCambiosAtendidos(const std::vector<int>& windows, const char* mensaje) {
    std::vector<int> cambiadas;
    for (int w : windows) {
        vSetPnlOscilos(w);
        if (dOsciloSalvar() == 1) cambiadas.push_back(w);
    }
    if (cambiadas.empty()) return true;
    enum { kGuardar = 1, kDescartar = 2, kCancelar = 3 };
    const int respuesta =
        uiChoice("", sTextoIdiomaActual(kLangMensajes, mensaje),
                 {sTextoIdiomaActual(kLangUi, "BTN_SAVE"), sTextoIdiomaActual(kLangUi, "BTN_DISCARD"),
                  sTextoIdiomaActual(kLangUi, "BTN_CANCEL")},
                 kGuardar, kCancelar);
    if (respuesta == kDescartar) return true;
    if (respuesta != kGuardar) return false;
    for (int w : cambiadas) {
        if (w < 1 || !uiPanelExists(w)) continue;
        vSetPnlOscilos(w);
        vShowPanelSave();
        // A save the user cancelled or that failed keeps the window.
        if (w < 1 || !uiPanelExists(w)) continue;
        vSetPnlOscilos(w);
        if (dOsciloSalvar() == 1) return false;
    }
    return true;
}

void vErasePnlOscilos(int window, int ask) {
    if (window < 1) return;
    vSetPnlOscilos(window);
    if (ask == 1 && !bCambiosAtendidos({window}, "CLOSE_OSCILO")) return;
    vSetPnlOscilos(window);
    vAvisar(kAvisoOsciloCerrado, {.ventana = window});

    const int maxmin = uiGetCtrlInt(window, kOsciloMaxMin);
    const int scroll = uiGetCtrlInt(window, kOsciloScroll);
    for (int panel : {maxmin, scroll, window}) {
        if (panel < 1) continue;
        vOlvidarPanel(panel);
        uiDiscardPanel(panel);
    }

    const int fila = dFilaOscilo(window);
    if (fila > 0)
        vBorrarFilaOscilo(fila);
    else
        uiMessage("ERROR", "No encontrado panel de oscilo");
    estadoWorkspace.pnlOscilos = -1;
    vQuitarCalculadosSinUso();
    vActivarSiguiente(fila);
}

void vQuitarCalculadosSinUso() {
    if (estadoWorkspace.conservarCalculados > 0) return;
    std::vector<std::string> enUso;
    for (int w : vOscilosRegistrados())
        for (int g : vGraficosVentana(w))
            for (const FilaCanal& canal : vCanalesGrafico(g)) enUso.push_back(canal.path);
    for (int r = 1, n = dFilasClipboard(); r <= n; ++r) enUso.push_back(tFilaClipboard(r).path);
    // A deleted channel the history can bring back keeps its record.
    for (const std::string& ruta : vRegistrosCalculados())
        if (dPedir(kPeticionRegistroRetenido, {.nombre = ruta}) == 1) enUso.push_back(ruta);
    vQuitarRegistrosCalculados(enUso);
    // The handles of records no window shows go, and their samples with them.
    for (size_t i = 0, n = enUso.size(); i < n; ++i) enUso.push_back(sRegistroBase(enUso[i]));
    vOlvidarRegistros(enUso);
}

ConservarCalculados::ConservarCalculados() {
    ++estadoWorkspace.conservarCalculados;
}

ConservarCalculados::~ConservarCalculados() {
    if (--estadoWorkspace.conservarCalculados == 0) vQuitarCalculadosSinUso();
}

void vAvisoOscilos(TipoAviso tipo, const Aviso& aviso) {
    if (tipo != kAvisoPrimerCanal) return;
    std::string nombre = aviso.nombre;
    vCheckOscilosName(nombre);
    vChangeNamePnlOscilo(nombre);
}
