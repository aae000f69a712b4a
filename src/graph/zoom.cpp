#include "graph/zoom.h"

#include "app/paneles.h"
#include "config/config.h"
#include "config/language.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/iconos.h"
#include "graph/tiempo.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drag state of the zoom tool. The corners persist from one drag to the next.
bool mbArrastrando = false;
bool mbDibujado = false;
int mdRectGrafico = -1; // graph the rectangle is drawn in
int mdRectPlot = 0;     // its plot handle, 0 when none
double mfX0 = 0.0, mfY0 = 0.0, mfX1 = 0.0, mfY1 = 0.0;

// The open interval a zoom factor must lie in.
constexpr double kFactorMinimo = 0.0;
constexpr double kFactorMaximo = 10000.0;

int dModo() {
    const int m = configAct.dModoZoom;
    return m >= kZoomTiempo && m <= kZoomNumerico ? m : kZoomTiempo;
}

bool bZoomX(int modo) {
    return modo == kZoomTiempo || modo == kZoomAmbos || modo == kZoomNumerico;
}

int dFilas(int graph) {
    return std::max(0, uiTableRows(graph, kGrfTablaZoom));
}

// Current row of a graph's zoom table, 0 when no row is flagged.
int dFilaActual(int graph) {
    for (int r = 1, n = dFilas(graph); r <= n; ++r)
        if (uiTableGetInt(graph, kGrfTablaZoom, kZoomFlag, r) != 0) return r;
    return 0;
}

void vMarcar(int graph, int row, int flag) {
    if (row >= 1 && row <= dFilas(graph)) uiTableSetInt(graph, kGrfTablaZoom, kZoomFlag, row, flag);
}

void vRango(int graph, UiAxis axis, double& lo, double& hi) {
    lo = hi = 0.0;
    uiGetAxisRange(graph, kGrfGraph, axis, lo, hi);
}

// Shows view `row` of the active graph.
void vAplicarFila(int row, int propagate) {
    const int g = dGetGraficoActivo();
    if (g < 1 || row < 1 || row > dFilas(g)) return;
    const double x0 = uiTableGetDouble(g, kGrfTablaZoom, kZoomXMin, row);
    const double x1 = uiTableGetDouble(g, kGrfTablaZoom, kZoomXMax, row);
    const double y0 = uiTableGetDouble(g, kGrfTablaZoom, kZoomYMin, row);
    const double y1 = uiTableGetDouble(g, kGrfTablaZoom, kZoomYMax, row);
    vSetEscalaX(x0, x1, propagate);
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, y0, y1);
}

// Records the present view of the active graph after its current row (after
// the automatic view when the full view is current) and flags it.
void vRegistrarVista(int g) {
    int c = dFilaActual(g);
    vMarcar(g, c, 0);
    if (c <= 1) c = 2;
    const int fila = c + 1;
    if (fila > dFilas(g))
        uiTableInsertRows(g, kGrfTablaZoom, -1, 1);
    else
        uiTableInsertRows(g, kGrfTablaZoom, fila, 1);
    double x0, x1, y0, y1;
    vRango(g, UI_AXIS_X, x0, x1);
    vRango(g, UI_AXIS_Y, y0, y1);
    uiTableSetInt(g, kGrfTablaZoom, kZoomFlag, fila, 1);
    uiTableSetDouble(g, kGrfTablaZoom, kZoomXMin, fila, x0);
    uiTableSetDouble(g, kGrfTablaZoom, kZoomXMax, fila, x1);
    uiTableSetDouble(g, kGrfTablaZoom, kZoomYMin, fila, y0);
    uiTableSetDouble(g, kGrfTablaZoom, kZoomYMax, fila, y1);
}

void vBorrarRectangulo() {
    if (mdRectPlot != 0 && mdRectGrafico > 0 && uiPanelExists(mdRectGrafico))
        uiDeletePlot(mdRectGrafico, kGrfGraph, mdRectPlot);
    mdRectPlot = 0;
    mdRectGrafico = -1;
}

void vDibujarRectangulo(int graph) {
    mdRectGrafico = graph;
    const int plot = uiPlotRect(graph, kGrfGraph, mfX0, mfY0, mfX1, mfY1, 0xFFFFFF, UI_TRANSPARENT);
    mdRectPlot = plot > 0 ? plot : 0;
}

// Target row of a history button from the current row c of n rows; 0 for
// the buttons that do not walk the history.
int dFilaDestino(int control, int c, int n) {
    switch (control) {
    case ICONOS_ZOOM_FIRST: return 1;
    case ICONOS_ZOOM_PREVIOUS:
        if (c <= 1) return 1;
        return c - 1 == 2 ? c - 2 : c - 1; // the automatic view is skipped
    case ICONOS_ZOOM_NEXT:
        if (c < n) return c == 1 ? (n == 2 ? 1 : 3) : c + 1;
        return c == 2 ? 1 : c;
    case ICONOS_ZOOM_LAST: return n == 2 ? 1 : n;
    default: return 0;
    }
}

} // namespace

int dGetCurrentZoom() {
    const int g = dGetGraficoActivo();
    return g < 1 ? 0 : dFilaActual(g);
}

void vZoomGrafico(double x0, double y0, double x1, double y1) {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const bool origenAnalogico = uiGetCtrlInt(g, kGrfTipo) == 0;
    const int modo = dModo();
    for (int grafico : vGraficosAfectados(g)) {
        vSetGrafico(grafico);
        if (bZoomX(modo) && x1 != x0) vSetEscalaX(x0, x1, 0);
        // Only analogue graphs change their value axis, and only when the
        // zoom started from an analogue graph.
        if (modo != kZoomTiempo && y1 != y0 && origenAnalogico && uiGetCtrlInt(grafico, kGrfTipo) == 0)
            uiSetAxisRange(grafico, kGrfGraph, UI_AXIS_Y, false, y0, y1);
        vRegistrarVista(grafico);
    }
    vSetGrafico(g);
    vChangeScrollBar();
}

void vZoomNumerico() {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    std::string texto = pnlIconos > 0 ? uiGetCtrlText(pnlIconos, ICONOS_ZOOM_STRING) : std::string();
    for (char& ch : texto)
        if (!(ch >= '0' && ch <= '9') && ch != '.') ch = ' ';
    const double f = std::strtod(texto.c_str(), nullptr) / 100.0;
    if (!(f > kFactorMinimo && f < kFactorMaximo)) {
        std::string formato, mensaje;
        vGetLanguageString(kLangMensajes, "ERROR_ZOOM_NUMERIC", configAct.dIdioma, formato);
        vFormatearTexto(formato, std::vector<double>{kFactorMinimo, kFactorMaximo}, mensaje);
        uiMessage("Error", mensaje);
        return;
    }
    const int modo = dModo();
    double x0, x1, y0, y1;
    vRango(g, UI_AXIS_X, x0, x1);
    vRango(g, UI_AXIS_Y, y0, y1);
    double c = x0;
    if (modo == kZoomNumerico) {
        int mx = 0, my = 0;
        double cy = 0.0;
        if (uiGetMousePos(g, kGrfGraph, mx, my) != 0 || dGetCursorXY(g, mx, my, c, cy) != 1) return;
    }
    const double w = bZoomX(modo) ? (x1 - x0) / f : x1 - x0;
    const double h = (modo == kZoomValor || modo == kZoomAmbos) ? (y1 - y0) / f : y1 - y0;
    if (modo == kZoomNumerico)
        vZoomGrafico(c - w / 2.0, y0, c + w / 2.0, y0 + h);
    else
        vZoomGrafico(c, y0, c + w, y0 + h);
}

void vResetOsciloZoom(int propagate) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dFilas(g) < 2) return;
    if (dFilas(g) > 2) uiTableDeleteRows(g, kGrfTablaZoom, 3, -1);
    vMarcar(g, 2, 0);
    vMarcar(g, 1, 1);
    vAplicarFila(1, propagate);
}

void vAutoOsciloZoom(int propagate, int current) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dFilas(g) < 2) return;
    vMarcar(g, current, 0);
    vMarcar(g, 2, 1);
    vAplicarFila(2, propagate);
}

void vActivarZoom(int on) {
    for (int r = 1, n = dGetNumOscilos(); r <= n; ++r) {
        for (int g : vGraficosVentana(dGetPnlOscilosFila(r))) {
            uiSetCursorMovable(g, kGrfGraph, kCursorZoom, on == 1);
            for (int c : {kCursor1, kCursor2, kCursorNinguno}) uiSetCursorMovable(g, kGrfGraph, c, false);
        }
    }
    uiSetPointer(on == 1 ? UI_POINTER_ZOOM : UI_POINTER_DEFAULT);
}

// ---- The zoom tool on a graph -------------------------------------------------------

void vZoomPulsar(double /*x*/, double /*y*/) {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    const int modo = dModo();
    if (modo == kZoomNumerico) {
        vZoomNumerico();
        return;
    }
    vBorrarRectangulo();
    mbArrastrando = true;
    mbDibujado = false;
    if (modo == kZoomTiempo) vRango(g, UI_AXIS_Y, mfY1, mfY0);
    if (modo == kZoomValor) vRango(g, UI_AXIS_X, mfX1, mfX0);
}

void vZoomMover() {
    const int g = dGetGraficoActivo();
    if (!mbArrastrando || g < 1) return;
    const int modo = dModo();
    const bool enX = modo == kZoomTiempo || modo == kZoomAmbos;
    const bool enY = modo == kZoomValor || modo == kZoomAmbos;
    double cx = 0.0, cy = 0.0;
    uiGetCursorPos(g, kGrfGraph, kCursorZoom, cx, cy);
    if (!mbDibujado) {
        // The far corner starts at the near one, so that a release right
        // after the first move never zooms to the previous drag's corner.
        if (enX) mfX0 = mfX1 = cx;
        if (enY) mfY0 = mfY1 = cy;
        vDibujarRectangulo(g);
        mbDibujado = true;
        return;
    }
    vBorrarRectangulo();
    if (enX) mfX1 = cx;
    if (enY) mfY1 = cy;
    vDibujarRectangulo(g);
}

void vZoomSoltar() {
    const bool arrastrando = mbArrastrando;
    vZoomCancelar();
    // A release without a drag of its own (a click outside the plotting
    // area, or the numeric mode) zooms to nothing left over.
    if (arrastrando && std::fabs(mfX1 - mfX0) > 0.1) vZoomGrafico(mfX0, mfY0, mfX1, mfY1);
}

void vZoomCancelar() {
    vBorrarRectangulo();
    mbArrastrando = false;
    mbDibujado = false;
}

int dZoomArrastrando() {
    return mbArrastrando ? 1 : 0;
}

// ---- Callbacks ------------------------------------------------------------------------

int pnlPanel_icoZoomTool(int /*panel*/, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    const int g = dGetGraficoActivo();
    if (g < 1) return 0;
    const int n = dFilas(g);
    const int c = dFilaActual(g);
    const int t = dFilaDestino(control, c, n);
    for (int grafico : vGraficosAfectados(g)) {
        vSetGrafico(grafico);
        const int actual = dFilaActual(grafico);
        switch (control) {
        case ICONOS_ZOOM_AUTO: vAutoOsciloZoom(0, actual); break;
        case ICONOS_ZOOM_RESET: vResetOsciloZoom(0); break;
        case ICONOS_ZOOM_FIRST:
        case ICONOS_ZOOM_PREVIOUS:
        case ICONOS_ZOOM_NEXT:
        case ICONOS_ZOOM_LAST: {
            // Graphs of a synchronised window whose history is shorter than
            // the active graph's take their last row.
            const int fila = std::min(t, dFilas(grafico));
            if (fila < 1) break;
            vMarcar(grafico, actual, 0);
            vAplicarFila(fila, 0);
            vMarcar(grafico, fila, 1);
            break;
        }
        default: break;
        }
    }
    vSetGrafico(g);
    vChangeScrollBar();
    return 0;
}

int pnlPanel_icoZoomString(int, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) vZoomNumerico();
    return 0;
}

int pnlPanel_icoZoomOnOff(int panel, int control, int event, void*, int, int) {
    if (event == UI_EVENT_VALUE_CHANGED) vActivarZoom(uiGetCtrlInt(panel, control) != 0 ? 1 : 0);
    return 0;
}

void pnlM_Menus_Zoom(int menuBar, int menuItem, void*, int) {
    if (menuItem < kItemZoomTime || menuItem > kItemZoomFactor) return;
    if (uiIsMenuChecked(menuBar, menuItem)) return;
    for (int item = kItemZoomTime; item <= kItemZoomFactor; ++item)
        uiSetMenuChecked(menuBar, item, item == menuItem);
    configAct.dModoZoom = menuItem - kItemZoomTime + 1;
}
