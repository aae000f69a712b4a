#include "workspace/barras.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "ui/ui.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

namespace {

// The current bar and scroll panel and the graph it pans live in the
// workspace's state record; each scroll panel keeps its own applied value.
int& mdPnlMaxMin = estadoWorkspace.pnlMaxMin;
int& mdPnlScroll = estadoWorkspace.pnlScroll;
int& mdGraficoScroll = estadoWorkspace.graficoScroll;

constexpr int kScrollMax = 10000;
constexpr int kAnchoMinimizado = 140;

std::string sImagen(const char* file) {
    return uiProgramDir() + "/Iconos/" + file;
}

bool bContiene(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A window is in its normal state when its bar offers both to minimise and
// to maximise it.
bool bNormal(int bar) {
    return bContiene(uiGetCtrlImage(bar, kMaxMinMinimizar), "MINIMIZAR") &&
           bContiene(uiGetCtrlImage(bar, kMaxMinMaximizar), "MAXIMIZAR");
}

// Window of the current bar, -1 when there is none.
int dOsciloBarra() {
    if (!uiPanelExists(mdPnlMaxMin)) return -1;
    const int window = uiGetCtrlInt(mdPnlMaxMin, kMaxMinOscilo);
    return uiPanelExists(window) ? window : -1;
}

// Full time range of a graph (first row of its zoom table); false when the
// graph has no such row or the range is empty.
bool bRangoCompleto(int graph, double& f0, double& f1) {
    if (!uiPanelExists(graph) || dFilasZoom(graph) < 1) return false;
    const FilaZoom completa = tFilaZoom(graph, 1);
    f0 = completa.xmin;
    f1 = completa.xmax;
    return f1 > f0;
}

// The tool panel's range boxes, as the graph's time axis counts.
void vRangoIconos(int graph, double x0, double x1) {
    if (pnlIconos < 1) return;
    uiSetCtrlDouble(pnlIconos, kIconosXmin, fTiempoEje(graph, x0));
    uiSetCtrlDouble(pnlIconos, kIconosXmax, fTiempoEje(graph, x1));
}

} // namespace

// ---- Bars ------------------------------------------------------------------

int dCreatePnlMaxMin(int window) {
    const UiRect r = uiGetPanelRect(window);
    const int barra = uiDuplicatePanel(pnlPlantillaMaxMin, pnlM_Oscilos, "PANEL MAX-MIN DE OSCILOS X",
                                       r.top - 16, r.left + r.width - 55);
    if (barra < 0) return -1;
    uiSetPanelTitleBar(barra, false);
    uiSetPanelSize(barra, 15, 55);
    uiSetCtrlInt(barra, kMaxMinOscilo, window);
    uiSetCtrlInt(barra, kMaxMinAlto, r.height);
    uiSetCtrlInt(barra, kMaxMinAncho, r.width);
    uiSetCtrlImage(barra, kMaxMinMaximizar, sImagen("MAXIMIZAR.ico"));
    uiSetCtrlImage(barra, kMaxMinMinimizar, sImagen("MINIMIZAR.ico"));
    mdPnlMaxMin = barra;
    return barra;
}

void vMovePnlMaxMin() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const UiRect r = uiGetPanelRect(window);
    uiSetPanelPos(mdPnlMaxMin, r.top - 16, r.left + r.width - 55);
}

void vMinimizarPanel() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const int barra = mdPnlMaxMin;
    // A window minimised from its normal state comes back at the size it had.
    if (bNormal(barra)) {
        const UiRect r = uiGetPanelRect(window);
        uiSetCtrlInt(barra, kMaxMinAncho, r.width);
        uiSetCtrlInt(barra, kMaxMinAlto, r.height);
    }
    int top = 0, left = 0;
    vGetPosMinimizedOscilo(uiGetPanelRect(pnlM_Oscilos).height, kAnchoMinimizado, top, left);
    uiSetPanelPos(window, top, left);
    uiSetPanelSize(window, 2, kAnchoMinimizado);
    uiSetCtrlImage(barra, kMaxMinMinimizar, sImagen("RESTABLECER.ico"));
    uiSetCtrlImage(barra, kMaxMinMaximizar, sImagen("MAXIMIZAR.ico"));
    uiSetPanelResizable(window, false);
    vSetPnlOscilos(window);
    vDisplayPnlOscilos();
}

void vRestablecerPanel() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const int barra = mdPnlMaxMin;
    uiSetPanelResizable(window, true);
    // The normal size may date from a larger main window: the window keeps
    // to the area, as a full-screen one does, so its title and scroll bars
    // stay within reach. The stored size stays for a larger area later.
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    const int alto =
        std::min(uiGetCtrlInt(barra, kMaxMinAlto), std::max(20, area.height - kOsciloMargenAlto));
    const int ancho =
        std::min(uiGetCtrlInt(barra, kMaxMinAncho), std::max(40, area.width - kOsciloMargenAncho));
    uiSetPanelSize(window, alto, ancho);
    uiSetPanelPos(window, kOsciloArriba, kOsciloIzquierdaRestaurado);
    uiSetCtrlImage(barra, kMaxMinMinimizar, sImagen("MINIMIZAR.ico"));
    uiSetCtrlImage(barra, kMaxMinMaximizar, sImagen("MAXIMIZAR.ico"));
    vSetPnlOscilos(window);
    // The graphs fill the window again (the size changed without the user).
    vRepositionAllGraficos();
    vDisplayPnlOscilos();
}

void vMaximizarPanel() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const int barra = mdPnlMaxMin;
    const bool normal = bNormal(barra);
    const UiRect antes = uiGetPanelRect(window);
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    uiSetPanelPos(window, kOsciloArriba, kOsciloIzquierdaRestaurado);
    uiSetPanelSize(window, area.height - 46, area.width - 26);
    uiSetCtrlImage(barra, kMaxMinMinimizar, sImagen("MINIMIZAR.ico"));
    uiSetCtrlImage(barra, kMaxMinMaximizar, sImagen("RESTABLECER.ico"));
    // Maximised from the minimised state, the normal size stored before stays.
    if (normal) {
        uiSetCtrlInt(barra, kMaxMinAncho, antes.width);
        uiSetCtrlInt(barra, kMaxMinAlto, antes.height);
    }
    vSetPnlOscilos(window);
    vRepositionAllGraficos();
    vDisplayPnlOscilos();
    uiSetPanelResizable(window, false);
}

// ---- Scroll panels -----------------------------------------------------------

int dCreatePnlScroll(int window) {
    const UiRect r = uiGetPanelRect(window);
    const int scroll = uiDuplicatePanel(pnlPlantillaScroll, pnlM_Oscilos, "PANEL SCROLL DE OSCILOS X",
                                        r.top + r.height - kAltoScroll, r.left + 2);
    if (scroll < 0) return -1;
    uiSetPanelTitleBar(scroll, false);
    uiSetCtrlInt(scroll, kScrollOscilo, window);
    const int ancho = std::max(1, r.width - 20);
    uiSetCtrlPos(scroll, kScrollBarra, 0, 0);
    uiSetCtrlSize(scroll, kScrollBarra, kAltoScroll, ancho);
    uiSetScrollRange(scroll, kScrollBarra, 0, kScrollMax);
    uiSetScrollPageSize(scroll, kScrollBarra, kScrollMax);
    uiSetPanelSize(scroll, kAltoScroll, ancho);
    vSetPnlScroll(scroll);
    return scroll;
}

void vMovePnlScroll() {
    if (!uiPanelExists(mdPnlScroll)) return;
    const int window = uiGetCtrlInt(mdPnlScroll, kScrollOscilo);
    if (!uiPanelExists(window)) return;
    const UiRect r = uiGetPanelRect(window);
    const int ancho = std::max(1, r.width - 20);
    uiSetPanelPos(mdPnlScroll, r.top + r.height - kAltoScroll, r.left + 2);
    uiSetPanelSize(mdPnlScroll, kAltoScroll, ancho);
    uiSetCtrlSize(mdPnlScroll, kScrollBarra, kAltoScroll, ancho);
}

int dGetValorScroll() {
    const int scroll = dGetPnlScroll();
    return scroll > 0 ? uiGetCtrlInt(scroll, kScrollValor) : 0;
}

void vChangeScrollBar() {
    const int scroll = dGetPnlScroll();
    const int graph = dGetGraficoScroll();
    if (scroll < 1 || graph < 1) return;
    double f0 = 0.0, f1 = 0.0, c0 = 0.0, c1 = 0.0;
    const bool rango = bRangoCompleto(graph, f0, f1);
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, c0, c1);
    vRangoIconos(graph, c0, c1);
    // A graph without a full range has nothing to scroll through.
    if (!rango) {
        uiSetScrollPageSize(scroll, kScrollBarra, kScrollMax);
        return;
    }
    const double r = (c1 - c0) / (f1 - f0);
    const int pagina = std::clamp(static_cast<int>(kScrollMax * r), 1, kScrollMax);
    uiSetScrollPageSize(scroll, kScrollBarra, pagina);
    const double paso = (f1 - f0) * (1.0 - r) / kScrollMax;
    // A view as wide as the full range or wider (paso <= 0) leaves the value.
    if (paso > 0.0) {
        const double v = (c0 - f0) / paso;
        const int valor = v <= 0.0 ? 0 : v >= kScrollMax ? kScrollMax : static_cast<int>(v);
        uiSetCtrlInt(scroll, kScrollValor, valor);
        uiSetCtrlInt(scroll, kScrollBarra, valor);
    }
}

void vAvisoBarraScroll(TipoAviso, const Aviso&) {
    vChangeScrollBar();
}

void vDoScroll() {
    const int scroll = dGetPnlScroll();
    const int graph = dGetGraficoScroll();
    if (scroll < 1) return;
    const int pagina = uiGetScrollPageSize(scroll, kScrollBarra);
    double f0 = 0.0, f1 = 0.0;
    if (graph < 1 || pagina >= kScrollMax || !bRangoCompleto(graph, f0, f1)) {
        uiSetCtrlInt(scroll, kScrollBarra, uiGetCtrlInt(scroll, kScrollValor));
        return;
    }
    const int valor = uiGetCtrlInt(scroll, kScrollBarra);
    if (valor == uiGetCtrlInt(scroll, kScrollValor)) return;
    const int window = uiPanelParent(graph);
    const bool sincronizado = uiGetCtrlInt(window, kOsciloSincronizado) != 0;
    const double r = static_cast<double>(pagina) / kScrollMax;
    const double paso = (f1 - f0) * (1.0 - r) / kScrollMax;
    const double x0 = f0 + paso * valor;
    const double x1 = x0 + r * (f1 - f0);

    vSetGrafico(graph);
    vSetEscalaX(x0, x1, 0);
    vRangoIconos(graph, x0, x1);
    uiSetCtrlInt(scroll, kScrollValor, valor);
    if (sincronizado) {
        for (int otro : vGraficosVentana(window)) {
            if (otro == graph) continue;
            vSetGrafico(otro);
            vSetEscalaX(x0, x1, 0);
        }
        vSetGrafico(graph);
    }
}

// ---- Time panel ----------------------------------------------------------------

int dCreatePanelTiempos(int parent) {
    const int panel = uiLoadPanelByName(parent, kFileMarbel, "pnlTime");
    if (panel < 0) return -1;
    uiSetPanelPos(panel, 57, 0);
    uiSetPanelTitleBar(panel, false);
    return panel;
}

// ---- Callbacks -----------------------------------------------------------------

int pnlMaxMin_icoMaxMin(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    vSetPnlMaxMin(panel);
    switch (control) {
    case kMaxMinCerrar:
        vErasePnlOscilos(uiGetCtrlInt(panel, kMaxMinOscilo), 1);
        vActualizarHoraCursores();
        break;
    case kMaxMinMinimizar:
        if (bContiene(uiGetCtrlImage(panel, kMaxMinMinimizar), "MINIMIZAR"))
            vMinimizarPanel();
        else
            vRestablecerPanel();
        break;
    case kMaxMinMaximizar:
        if (bContiene(uiGetCtrlImage(panel, kMaxMinMaximizar), "MAXIMIZAR"))
            vMaximizarPanel();
        else
            vRestablecerPanel();
        break;
    default: break;
    }
    return 0;
}

int pnlScroll_scrollBar(int panel, int, int event, void*, int, int) {
    if (event != UI_EVENT_VALUE_CHANGED && event != UI_EVENT_COMMIT) return 0;
    // Scrolling a window that is not the current one acts on that window.
    const int window = uiGetCtrlInt(panel, kScrollOscilo);
    if (window > 0 && window != dGetPnlOscilos()) vSetPnlOscilos(window);
    vSetPnlScroll(panel);
    vDoScroll();
    return 0;
}
