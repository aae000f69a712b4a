#include "graph/zoom.h"

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drag state of the zoom tool, in the workspace's state record.
ArrastreZoom& mArrastre = estadoWorkspace.zoom;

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

void vRango(int graph, UiAxis axis, double& lo, double& hi) {
    lo = hi = 0.0;
    uiGetAxisRange(graph, kGrfGraph, axis, lo, hi);
}

// The narrowest time span a zoom shows: one sample period of the graph's
// densest trace (its mean step), and never less than the times can tell
// apart where they lie.
double fSpanMinimo(int g, double x0, double x1) {
    double periodo = std::numeric_limits<double>::infinity();
    for (int r = 1; r <= dNumCanalesGrafico(g); ++r) {
        const UiSerieRef serie = pSerieTraza(g, tFilaCanal(g, r).plot);
        const int64_t n = serie ? serie->size() : 0;
        if (n < 2) continue;
        const double paso = (serie->x(n - 1) - serie->x(0)) / double(n - 1);
        if (paso > 0.0) periodo = std::min(periodo, paso);
    }
    if (!std::isfinite(periodo)) periodo = 1.0;
    return std::max(periodo, 1e-9 * std::max(std::fabs(x0), std::fabs(x1)));
}

// A span narrower than the smallest one is widened to it about its middle.
void vAnchoMinimo(double& lo, double& hi, double minimo) {
    if (!(hi - lo < minimo)) return;
    const double medio = lo / 2.0 + hi / 2.0;
    lo = medio - minimo / 2.0;
    hi = medio + minimo / 2.0;
}

// Shows view `row` of the active graph.
void vAplicarFila(int row, int propagate) {
    const int g = dGetGraficoActivo();
    if (g < 1 || row < 1 || row > dFilasZoom(g)) return;
    const FilaZoom vista = tFilaZoom(g, row);
    vSetEscalaX(vista.xmin, vista.xmax, propagate);
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, vista.ymin, vista.ymax);
}

// Records the present view of the active graph after its current row (after
// the automatic view when the full view is current) and flags it.
void vRegistrarVista(int g) {
    const int c = dFilaZoomActual(g);
    vMarcarFilaZoom(g, c, 0);
    FilaZoom vista;
    vista.flag = 1;
    vRango(g, UI_AXIS_X, vista.xmin, vista.xmax);
    vRango(g, UI_AXIS_Y, vista.ymin, vista.ymax);
    vInsertarFilaZoom(g, std::max(c, 2) + 1, vista);
}

void vBorrarRectangulo() {
    ArrastreZoom& a = mArrastre;
    if (a.rectPlot != 0 && a.rectGrafico > 0 && uiPanelExists(a.rectGrafico))
        uiDeletePlot(a.rectGrafico, kGrfGraph, a.rectPlot);
    a.rectPlot = 0;
    a.rectGrafico = -1;
}

void vDibujarRectangulo(int graph) {
    ArrastreZoom& a = mArrastre;
    a.rectGrafico = graph;
    // Dark and dashed over a light veil: seen on any background and trace.
    const int plot = uiPlotRect(graph, kGrfGraph, a.x0, a.y0, a.x1, a.y1, 0x202020, uiTranslucent(0xC8D8FF));
    if (plot > 0) uiSetPlotStyle(graph, kGrfGraph, plot, UI_LINE_DASH);
    a.rectPlot = plot > 0 ? plot : 0;
}

// Target row of a history button from the current row c of n rows; 0 for
// the buttons that do not walk the history.
int dFilaDestino(int control, int c, int n) {
    switch (control) {
    case kIconosZoomFirst: return 1;
    case kIconosZoomPrevious:
        if (c <= 1) return 1;
        return c - 1 == 2 ? c - 2 : c - 1; // the automatic view is skipped
    case kIconosZoomNext:
        if (c < n) return c == 1 ? (n == 2 ? 1 : 3) : c + 1;
        return c == 2 ? 1 : c;
    case kIconosZoomLast: return n == 2 ? 1 : n;
    default: return 0;
    }
}

} // namespace

int dGetCurrentZoom() {
    const int g = dGetGraficoActivo();
    return g < 1 ? 0 : dFilaZoomActual(g);
}

void vZoomGrafico(double x0, double y0, double x1, double y1) {
    vZoomModo(x0, y0, x1, y1, dModo());
}

void vZoomTiempo(double x0, double x1) {
    double y0 = 0.0, y1 = 0.0;
    if (const int g = dGetGraficoActivo(); g > 0) vRango(g, UI_AXIS_Y, y0, y1);
    vZoomModo(x0, y0, x1, y1, kZoomTiempo);
}

void vZoomModo(double x0, double y0, double x1, double y1, int modo) {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const bool origenAnalogico = uiGetCtrlInt(g, kGrfTipo) == 0;
    // However often a zoom is repeated, it stops at the smallest span.
    if (x1 != x0) vAnchoMinimo(x0, x1, fSpanMinimo(g, x0, x1));
    if (y1 != y0) vAnchoMinimo(y0, y1, 1e-9 * std::max(std::fabs(y0), std::fabs(y1)));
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
    vAvisar(kAvisoZoomCambiado, {.grafico = g});
}

void vZoomNumerico() {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    std::string texto = pnlIconos > 0 ? uiGetCtrlText(pnlIconos, kIconosZoomString) : std::string();
    for (char& ch : texto)
        if (!(ch >= '0' && ch <= '9') && ch != '.') ch = ' ';
    const double f = std::strtod(texto.c_str(), nullptr) / 100.0;
    if (!(f > kFactorMinimo && f < kFactorMaximo)) {
        std::string formato, mensaje;
        vGetLanguageString(kLangMensajes, "ERROR_ZOOM_NUMERIC", configAct.dIdioma, formato);
        // The field is in percent; so are the limits the user is told.
        vFormatearTexto(formato, std::vector<double>{kFactorMinimo * 100.0, kFactorMaximo * 100.0}, mensaje);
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
    const double w = bZoomX(modo) ? std::max((x1 - x0) / f, fSpanMinimo(g, x0, x1)) : x1 - x0;
    const double h = (modo == kZoomValor || modo == kZoomAmbos) ? (y1 - y0) / f : y1 - y0;
    if (modo == kZoomNumerico)
        vZoomGrafico(c - w / 2.0, y0, c + w / 2.0, y0 + h);
    else
        vZoomGrafico(c, y0, c + w, y0 + h);
}

void vResetOsciloZoom(int propagate) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dFilasZoom(g) < 2) return;
    vBorrarFilasZoom(g, 3);
    vMarcarFilaZoom(g, 2, 0);
    vMarcarFilaZoom(g, 1, 1);
    vAplicarFila(1, propagate);
}

void vAutoOsciloZoom(int propagate, int current) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dFilasZoom(g) < 2) return;
    vMarcarFilaZoom(g, current, 0);
    vMarcarFilaZoom(g, 2, 1);
    vAplicarFila(2, propagate);
}

namespace {

// Lowest and highest finite value of the graph's visible traces between x0
// and x1; false when there is none.
bool bValoresVisibles(int g, double x0, double x1, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (int r = 1; r <= dNumCanalesGrafico(g); ++r) {
        const int plot = tFilaCanal(g, r).plot;
        const UiSerieRef serie = uiIsPlotVisible(g, kGrfGraph, plot) ? pSerieTraza(g, plot) : nullptr;
        const int64_t desde = serie ? serie->lowerBound(x0) : 0, hasta = serie ? dPosteriorA(*serie, x1) : 0;
        double l = 0.0, h = 0.0;
        if (!serie || !serie->minMax(desde, hasta, l, h)) continue;
        if (std::isfinite(l) && std::isfinite(h)) {
            lo = std::min(lo, l);
            hi = std::max(hi, h);
            continue;
        }
        // A trace that reaches infinity (a calculated one): its finite values only.
        for (double v : tTramo(*serie, desde, hasta).y)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    }
    return lo <= hi;
}

} // namespace

void vAjustarValoresVisibles() {
    const int g = dGetGraficoActivo();
    // Logic graphs keep their levels.
    if (g < 1 || uiGetCtrlInt(g, kGrfTipo) != 0 || dFilasZoom(g) < 2) return;
    double x0, x1, lo, hi;
    vRango(g, UI_AXIS_X, x0, x1);
    if (!bValoresVisibles(g, x0, x1, lo, hi)) return;
    // A flat trace gets a band around its value.
    const double margen = hi > lo ? (hi - lo) * 0.05 : std::max(std::fabs(lo) * 0.05, 1.0);
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, lo - margen, hi + margen);
    vRegistrarVista(g);
    vAvisar(kAvisoZoomCambiado, {.grafico = g});
}

void vActivarZoom(int on) {
    for (int w : vOscilosRegistrados()) {
        for (int g : vGraficosVentana(w)) {
            uiSetCursorMovable(g, kGrfGraph, kCursorZoom, on == 1);
            for (int c : {kCursor1, kCursor2, kCursorNinguno}) uiSetCursorMovable(g, kGrfGraph, c, false);
        }
    }
    uiSetPointer(on == 1 ? UI_POINTER_ZOOM : UI_POINTER_DEFAULT);
}

// ---- The zoom tool on a graph -------------------------------------------------------

void vZoomPulsar(double x, double y) {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    const int modo = dModo();
    if (modo == kZoomNumerico) {
        vZoomNumerico();
        return;
    }
    vBorrarRectangulo();
    ArrastreZoom& a = mArrastre;
    a.arrastrando = true;
    a.dibujado = false;
    // The band starts where the button went down.
    if (modo == kZoomTiempo)
        vRango(g, UI_AXIS_Y, a.y1, a.y0);
    else
        a.y0 = a.y1 = y;
    if (modo == kZoomValor)
        vRango(g, UI_AXIS_X, a.x1, a.x0);
    else
        a.x0 = a.x1 = x;
}

void vZoomMover(double x, double y) {
    const int g = dGetGraficoActivo();
    ArrastreZoom& a = mArrastre;
    if (!a.arrastrando || g < 1) return;
    const int modo = dModo();
    const bool enX = modo == kZoomTiempo || modo == kZoomAmbos;
    const bool enY = modo == kZoomValor || modo == kZoomAmbos;
    double x0, x1, y0, y1;
    vRango(g, UI_AXIS_X, x0, x1);
    vRango(g, UI_AXIS_Y, y0, y1);
    const double nx = enX ? std::clamp(x, x0, x1) : a.x1;
    const double ny = enY ? std::clamp(y, y0, y1) : a.y1;
    // The graph reports both the zoom cursor's move and the mouse move.
    if (a.dibujado && nx == a.x1 && ny == a.y1) return;
    vBorrarRectangulo();
    a.x1 = nx;
    a.y1 = ny;
    vDibujarRectangulo(g);
    a.dibujado = true;
}

void vZoomSoltar(double x, double y) {
    // The mouse may have moved since the last move the graph reported.
    if (mArrastre.arrastrando && mArrastre.dibujado) vZoomMover(x, y);
    const bool arrastrado = mArrastre.arrastrando && mArrastre.dibujado;
    vZoomCancelar();
    // Only a drag zooms: a click, a click outside the plotting area or the
    // numeric mode leaves the view. In the value mode the band must span
    // values; the time span is the whole range then.
    const ArrastreZoom& a = mArrastre;
    if (!arrastrado || std::fabs(a.x1 - a.x0) <= 0.1) return;
    if (dModo() == kZoomValor && a.y1 == a.y0) return;
    vZoomGrafico(a.x0, a.y0, a.x1, a.y1);
}

void vZoomCancelar() {
    vBorrarRectangulo();
    mArrastre.arrastrando = false;
    mArrastre.dibujado = false;
}

int dZoomArrastrando() {
    return mArrastre.arrastrando ? 1 : 0;
}

// ---- Callbacks ------------------------------------------------------------------------

int pnlPanel_icoZoomTool(int /*panel*/, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    const int g = dGetGraficoActivo();
    if (g < 1) return 0;
    const int n = dFilasZoom(g);
    const int c = dFilaZoomActual(g);
    const int t = dFilaDestino(control, c, n);
    for (int grafico : vGraficosAfectados(g)) {
        vSetGrafico(grafico);
        const int actual = dFilaZoomActual(grafico);
        switch (control) {
        case kIconosZoomAuto: vAutoOsciloZoom(0, actual); break;
        case kIconosZoomReset: vResetOsciloZoom(0); break;
        case kIconosZoomFirst:
        case kIconosZoomPrevious:
        case kIconosZoomNext:
        case kIconosZoomLast: {
            // Graphs of a synchronised window whose history is shorter than
            // the active graph's take their last row.
            const int fila = std::min(t, dFilasZoom(grafico));
            if (fila < 1) break;
            vMarcarFilaZoom(grafico, actual, 0);
            vAplicarFila(fila, 0);
            vMarcarFilaZoom(grafico, fila, 1);
            break;
        }
        default: break;
        }
    }
    vSetGrafico(g);
    vAvisar(kAvisoZoomCambiado, {.grafico = g});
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
