#include "workspace/barras.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/paneles.h"
#include "graph/grafico.h"
#include "graph/iconos.h"
#include "graph/tiempo.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

namespace {

// The bar the minimise, maximise and restore operations act on.
int mdPnlMaxMin = -1;
// The current scroll panel and the graph it pans.
int mdPnlScroll = -1;
int mdGraficoScroll = -1;
// The scroll bar's value as last applied, shared by every scroll panel.
int dValorScroll = 0;

constexpr int kScrollMax = 10000;
constexpr int kAnchoMinimizado = 140;

std::string sImagen(const char* file) {
    return uiProgramDir() + "/Iconos/" + file;
}

bool bContiene(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool bPanel(int panel) {
    return panel > 0 && uiPanelExists(panel);
}

// A window is in its normal state when its bar offers both to minimise and
// to maximise it.
bool bNormal(int bar) {
    return bContiene(uiGetCtrlImage(bar, MAXMIN_MINIMIZAR), "MINIMIZAR") &&
           bContiene(uiGetCtrlImage(bar, MAXMIN_MAXIMIZAR), "MAXIMIZAR");
}

// Window of the current bar, -1 when there is none.
int dOsciloBarra() {
    if (!bPanel(mdPnlMaxMin)) return -1;
    const int window = uiGetCtrlInt(mdPnlMaxMin, MAXMIN_OSCILO);
    return bPanel(window) ? window : -1;
}

// Full time range of a graph (first row of its zoom table); false when the
// graph has no such row or the range is empty.
bool bRangoCompleto(int graph, double& f0, double& f1) {
    if (!bPanel(graph) || uiTableRows(graph, kGrfTablaZoom) < 1) return false;
    f0 = uiTableGetDouble(graph, kGrfTablaZoom, kZoomXMin, 1);
    f1 = uiTableGetDouble(graph, kGrfTablaZoom, kZoomXMax, 1);
    return f1 > f0;
}

int dUnidad(int window) {
    return std::max(1, uiGetCtrlInt(window, OSCILO_UNIDAD));
}

void vRangoIconos(int window, double x0, double x1) {
    if (pnlIconos < 1) return;
    const int unidad = dUnidad(window);
    uiSetCtrlDouble(pnlIconos, ICONOS_XMIN, x0 / unidad);
    uiSetCtrlDouble(pnlIconos, ICONOS_XMAX, x1 / unidad);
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
    uiSetCtrlInt(barra, MAXMIN_OSCILO, window);
    uiSetCtrlInt(barra, MAXMIN_ALTO, r.height);
    uiSetCtrlInt(barra, MAXMIN_ANCHO, r.width);
    uiSetCtrlImage(barra, MAXMIN_MAXIMIZAR, sImagen("MAXIMIZAR.ico"));
    uiSetCtrlImage(barra, MAXMIN_MINIMIZAR, sImagen("MINIMIZAR.ico"));
    mdPnlMaxMin = barra;
    return barra;
}

void vMovePnlMaxMin() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const UiRect r = uiGetPanelRect(window);
    uiSetPanelPos(mdPnlMaxMin, r.top - 16, r.left + r.width - 55);
}

void vSetPnlMaxMin(int bar) {
    mdPnlMaxMin = bar;
}

int dGetPnlMaxMin() {
    if (mdPnlMaxMin > 0 && !uiPanelExists(mdPnlMaxMin)) mdPnlMaxMin = -1;
    return mdPnlMaxMin;
}

void vGetPanelCoordinates(int panel, int& top, int& left, int& height, int& width) {
    const UiRect r = uiGetPanelRect(panel);
    top = r.top;
    left = r.left;
    height = r.height;
    width = r.width;
}

void vMinimizarPanel() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const int barra = mdPnlMaxMin;
    // A window minimised from its normal state comes back at the size it had.
    if (bNormal(barra)) {
        const UiRect r = uiGetPanelRect(window);
        uiSetCtrlInt(barra, MAXMIN_ANCHO, r.width);
        uiSetCtrlInt(barra, MAXMIN_ALTO, r.height);
    }
    int top = 0, left = 0;
    vGetPosMinimizedOscilo(uiGetPanelRect(pnlM_Oscilos).height, kAnchoMinimizado, top, left);
    uiSetPanelPos(window, top, left);
    uiSetPanelSize(window, 2, kAnchoMinimizado);
    uiSetCtrlImage(barra, MAXMIN_MINIMIZAR, sImagen("RESTABLECER.ico"));
    uiSetCtrlImage(barra, MAXMIN_MAXIMIZAR, sImagen("MAXIMIZAR.ico"));
    uiSetPanelResizable(window, false);
    vSetPnlOscilos(window);
    vDisplayPnlOscilos();
}

void vRestablecerPanel() {
    const int window = dOsciloBarra();
    if (window < 0) return;
    const int barra = mdPnlMaxMin;
    uiSetPanelResizable(window, true);
    uiSetPanelSize(window, uiGetCtrlInt(barra, MAXMIN_ALTO), uiGetCtrlInt(barra, MAXMIN_ANCHO));
    uiSetPanelPos(window, 20, 3);
    uiSetCtrlImage(barra, MAXMIN_MINIMIZAR, sImagen("MINIMIZAR.ico"));
    uiSetCtrlImage(barra, MAXMIN_MAXIMIZAR, sImagen("MAXIMIZAR.ico"));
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
    uiSetPanelPos(window, 20, 3);
    uiSetPanelSize(window, area.height - 46, area.width - 26);
    uiSetCtrlImage(barra, MAXMIN_MINIMIZAR, sImagen("MINIMIZAR.ico"));
    uiSetCtrlImage(barra, MAXMIN_MAXIMIZAR, sImagen("RESTABLECER.ico"));
    // Maximised from the minimised state, the normal size stored before stays.
    if (normal) {
        uiSetCtrlInt(barra, MAXMIN_ANCHO, antes.width);
        uiSetCtrlInt(barra, MAXMIN_ALTO, antes.height);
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
                                        r.top + r.height - 16, r.left + 2);
    if (scroll < 0) return -1;
    uiSetPanelTitleBar(scroll, false);
    uiSetCtrlInt(scroll, SCROLL_OSCILO, window);
    const int ancho = std::max(1, r.width - 20);
    uiSetCtrlPos(scroll, SCROLL_BARRA, 0, 0);
    uiSetCtrlSize(scroll, SCROLL_BARRA, 16, ancho);
    uiSetScrollRange(scroll, SCROLL_BARRA, 0, kScrollMax);
    uiSetScrollPageSize(scroll, SCROLL_BARRA, kScrollMax);
    uiSetPanelSize(scroll, 16, ancho);
    vSetPnlScroll(scroll);
    return scroll;
}

void vMovePnlScroll() {
    if (!bPanel(mdPnlScroll)) return;
    const int window = uiGetCtrlInt(mdPnlScroll, SCROLL_OSCILO);
    if (!bPanel(window)) return;
    const UiRect r = uiGetPanelRect(window);
    const int ancho = std::max(1, r.width - 20);
    uiSetPanelPos(mdPnlScroll, r.top + r.height - 16, r.left + 2);
    uiSetPanelSize(mdPnlScroll, 16, ancho);
    uiSetCtrlSize(mdPnlScroll, SCROLL_BARRA, 16, ancho);
}

void vSetPnlScroll(int scroll) {
    mdPnlScroll = scroll;
    mdGraficoScroll = -1;
    if (!bPanel(scroll)) return;
    // The graph panned is the active graph of the scroll panel's own window
    // (the current window whenever a window is made current).
    const int window = uiGetCtrlInt(scroll, SCROLL_OSCILO);
    if (window == dGetPnlOscilos()) {
        mdGraficoScroll = dGetGraficoActivoOscilo();
        return;
    }
    for (int r = 1, n = bPanel(window) ? uiTableRows(window, OSCILO_GRAFICOS) : 0; r <= n; ++r)
        if (uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_ACTIVO, r) != 0) {
            mdGraficoScroll = uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, r);
            return;
        }
}

int dGetPnlScroll() {
    if (mdPnlScroll > 0 && !uiPanelExists(mdPnlScroll)) mdPnlScroll = -1;
    return mdPnlScroll;
}

int dGetGraficoScroll() {
    if (mdGraficoScroll > 0 && !uiPanelExists(mdGraficoScroll)) mdGraficoScroll = -1;
    return mdGraficoScroll;
}

int dGetValorScroll() {
    return dValorScroll;
}

void vOlvidarPanelBarras(int panel) {
    if (panel < 1) return;
    if (mdPnlMaxMin == panel || (bPanel(mdPnlMaxMin) && uiGetCtrlInt(mdPnlMaxMin, MAXMIN_OSCILO) == panel))
        mdPnlMaxMin = -1;
    if (mdPnlScroll == panel || (bPanel(mdPnlScroll) && uiGetCtrlInt(mdPnlScroll, SCROLL_OSCILO) == panel)) {
        mdPnlScroll = -1;
        mdGraficoScroll = -1;
    }
    if (mdGraficoScroll == panel || (bPanel(mdGraficoScroll) && uiPanelParent(mdGraficoScroll) == panel))
        mdGraficoScroll = -1;
}

void vChangeScrollBar() {
    const int scroll = dGetPnlScroll();
    const int graph = dGetGraficoScroll();
    if (scroll < 1 || graph < 1) return;
    double f0 = 0.0, f1 = 0.0, c0 = 0.0, c1 = 0.0;
    const bool rango = bRangoCompleto(graph, f0, f1);
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, c0, c1);
    vRangoIconos(uiPanelParent(graph), c0, c1);
    // A graph without a full range has nothing to scroll through.
    if (!rango) {
        uiSetScrollPageSize(scroll, SCROLL_BARRA, kScrollMax);
        return;
    }
    const double r = (c1 - c0) / (f1 - f0);
    const int pagina = std::clamp(static_cast<int>(kScrollMax * r), 1, kScrollMax);
    uiSetScrollPageSize(scroll, SCROLL_BARRA, pagina);
    const double paso = (f1 - f0) * (1.0 - r) / kScrollMax;
    // A view as wide as the full range or wider (paso <= 0) leaves the value.
    if (paso > 0.0) {
        const double v = (c0 - f0) / paso;
        dValorScroll = v <= 0.0 ? 0 : v >= kScrollMax ? kScrollMax : static_cast<int>(v);
        uiSetCtrlInt(scroll, SCROLL_BARRA, dValorScroll);
    }
}

void vDoScroll() {
    const int scroll = dGetPnlScroll();
    const int graph = dGetGraficoScroll();
    if (scroll < 1) return;
    const int pagina = uiGetScrollPageSize(scroll, SCROLL_BARRA);
    double f0 = 0.0, f1 = 0.0;
    if (graph < 1 || pagina >= kScrollMax || !bRangoCompleto(graph, f0, f1)) {
        uiSetCtrlInt(scroll, SCROLL_BARRA, dValorScroll);
        return;
    }
    const int valor = uiGetCtrlInt(scroll, SCROLL_BARRA);
    if (valor == dValorScroll) return;
    const int window = uiPanelParent(graph);
    const bool sincronizado = uiGetCtrlInt(window, OSCILO_SINCRONIZADO) != 0;
    const double r = static_cast<double>(pagina) / kScrollMax;
    const double paso = (f1 - f0) * (1.0 - r) / kScrollMax;
    const double x0 = f0 + paso * valor;
    const double x1 = x0 + r * (f1 - f0);

    vSetGrafico(graph);
    vSetEscalaX(x0, x1, 0);
    vRangoIconos(window, x0, x1);
    dValorScroll = valor;
    if (sincronizado) {
        for (int r = 1, n = uiTableRows(window, OSCILO_GRAFICOS); r <= n; ++r) {
            const int otro = uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, r);
            if (otro == graph) continue;
            vSetGrafico(otro);
            vSetEscalaX(x0, x1, 0);
        }
        vSetGrafico(graph);
    }
}

// ---- Time panel ----------------------------------------------------------------

int dCreatePanelTiempos(int parent) {
    vRegistrarCallbacksOscilos();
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
    case MAXMIN_CERRAR:
        vErasePnlOscilos(uiGetCtrlInt(panel, MAXMIN_OSCILO), 1);
        vActualizarHoraCursores();
        break;
    case MAXMIN_MINIMIZAR:
        if (bContiene(uiGetCtrlImage(panel, MAXMIN_MINIMIZAR), "MINIMIZAR"))
            vMinimizarPanel();
        else
            vRestablecerPanel();
        break;
    case MAXMIN_MAXIMIZAR:
        if (bContiene(uiGetCtrlImage(panel, MAXMIN_MAXIMIZAR), "MAXIMIZAR"))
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
    const int window = uiGetCtrlInt(panel, SCROLL_OSCILO);
    if (window > 0 && window != dGetPnlOscilos()) vSetPnlOscilos(window);
    vSetPnlScroll(panel);
    vDoScroll();
    return 0;
}

void vRegistrarCallbacksBarras() {
    uiRegisterCallback("pnlMaxMin_icoMaxMin", pnlMaxMin_icoMaxMin);
    uiRegisterCallback("pnlScroll_scrollBar", pnlScroll_scrollBar);
}
