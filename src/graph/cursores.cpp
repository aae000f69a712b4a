#include "graph/cursores.h"

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/estado_graficos.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "graph/zoom.h"
#include "phasors/ciclo.h"
#include "phasors/medidas.h"
#include "records/record.h"
#include "records/registro.h"
#include "ui/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

namespace {

// ---- Record headers read once per cursor move ---------------------------
// A move refreshes the readout of every graph of a synchronised window, and
// each analogue readout needs its record's samples-per-cycle figure. Within
// one move (an outermost vCursorChanged, vShowValues, ...) each record's
// header is read once and kept until the move ends. The time panel, which
// every graph's cursor change brings up to date, is refilled once, when the
// move ends.
//
// Whoever follows the cursors live (kAvisoCursorCambiado) hears of a move
// once, when it ends, however many graphs it reached.
int& mdNivelMovimiento = estadoGraficos.movimiento.nivel;
bool& mbHoraPendiente = estadoGraficos.movimiento.horaPendiente;
MovimientoCursor& mMovimiento = estadoGraficos.movimiento;

struct Movimiento {
    Movimiento() { ++mdNivelMovimiento; }
    ~Movimiento() {
        if (--mdNivelMovimiento > 0) return;
        if (mbHoraPendiente) {
            mbHoraPendiente = false;
            vActualizarHoraCursores();
        }
        if (mMovimiento.cursorPendiente) {
            mMovimiento.cursorPendiente = false;
            vAvisar(kAvisoCursorCambiado,
                    {.grafico = mMovimiento.grafico, .cursor = mMovimiento.cursor, .x = mMovimiento.x});
        }
    }
    Movimiento(const Movimiento&) = delete;
    Movimiento& operator=(const Movimiento&) = delete;
};

// A cursor of `graph` changed; told when the move ends.
void vCursorPendiente(int graph, int cursor, double x) {
    mMovimiento.cursorPendiente = true;
    mMovimiento.grafico = graph;
    mMovimiento.cursor = cursor;
    mMovimiento.x = x;
}

// The time panel after a cursor change: within a move, when it ends.
void vHoraCursores() {
    if (mdNivelMovimiento > 0)
        mbHoraPendiente = true;
    else
        vActualizarHoraCursores();
}

// ---- Small helpers ---------------------------------------------------------

// The data-tree values at `cursor` of the expanded channels of `graficos`
// (graphs of one window), when the window's node is expanded.
void vValoresArbol(const std::vector<int>& graficos, int cursor) {
    if (graficos.empty()) return;
    const int ventana = uiPanelParent(graficos.front());
    if (uiGetCtrlInt(ventana, kOsciloExpandido) == 0) return;
    for (int grafico : graficos) {
        if (uiGetCtrlInt(grafico, kGrfExpandido) == 0) continue;
        double x = 0.0, y = 0.0;
        uiGetCursorPos(grafico, kGrfGraph, cursor, x, y);
        for (const FilaCanal& canal : vCanalesGrafico(grafico)) {
            if (canal.expandido != 1) continue;
            Aviso aviso{.ventana = ventana, .grafico = grafico, .plot = canal.plot, .nombre = canal.etiqueta};
            aviso.cursor = cursor;
            vGetValorXY(grafico, canal.path, canal.plot, canal.offset, x, aviso.x, aviso.y, aviso.rms);
            vAvisar(kAvisoCursorMovido, aviso);
        }
    }
}

bool bOculto(int graph, int cursor) {
    return uiGetCursorColor(graph, kGrfGraph, cursor) == UI_TRANSPARENT;
}

void vOcultar(int graph, int cursor) {
    uiSetCursorColor(graph, kGrfGraph, cursor, UI_TRANSPARENT);
}

void vRangoX(int graph, double& x0, double& x1) {
    x0 = x1 = 0.0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, x0, x1);
}

bool bEnRangoX(int graph, double x) {
    double x0, x1;
    vRangoX(graph, x0, x1);
    return x >= x0 && x <= x1;
}

int dColorCursor(int cursor) {
    return cursor == kCursor1 ? kColorCursor1 : cursor == kCursor2 ? kColorCursor2 : kColorTrigger;
}

double fIconos(int control) {
    return pnlIconos > 0 ? uiGetCtrlDouble(pnlIconos, control) : 0.0;
}

void vSetIconos(int control, double value) {
    if (pnlIconos > 0) uiSetCtrlDouble(pnlIconos, control, value);
}

// Data X under a horizontal position over the graph control. Only the
// horizontal position matters to the callers (the vertical one lies over the
// plotting area by construction), so only it is checked.
bool bXBajoRaton(int graph, int h, double& x) {
    const UiRect a = uiGetPlotArea(graph, kGrfGraph);
    const int hp = h - a.left;
    if (a.width <= 0 || hp < 0 || hp > a.width) return false;
    double x0, x1;
    vRangoX(graph, x0, x1);
    x = x0 + (x1 - x0) * hp / a.width;
    return true;
}

// Which of the first and second cursors is armed (follows the mouse), or 0.
int dCursorArmado(int graph) {
    if (uiIsCursorMovable(graph, kGrfGraph, kCursor1)) return kCursor1;
    if (uiIsCursorMovable(graph, kGrfGraph, kCursor2)) return kCursor2;
    return 0;
}

int dBitPuesto(int cursor) {
    return cursor == kCursor1 ? 1 : cursor == kCursor2 ? 2 : 0;
}

void vMarcarPuesto(int graph, int cursor) {
    uiSetCtrlInt(graph, kGrfCursoresPuestos, uiGetCtrlInt(graph, kGrfCursoresPuestos) | dBitPuesto(cursor));
}

// Places a cursor at x in the middle of the graph's Y range.
void vColocar(int graph, int cursor, double x) {
    uiSetCursorPos(graph, kGrfGraph, cursor, x, fMitadY(graph));
}

} // namespace

int dControlPosicion(int cursor) {
    return cursor == kCursor1 ? kGrfPosCursor1 : kGrfPosCursor2;
}

bool bCursorPuesto(int graph, int cursor) {
    return (uiGetCtrlInt(graph, kGrfCursoresPuestos) & dBitPuesto(cursor)) != 0;
}

void vCopiarCursoresPuestos(int desde, int hacia) {
    uiSetCtrlInt(hacia, kGrfCursoresPuestos, uiGetCtrlInt(desde, kGrfCursoresPuestos));
}

std::vector<int> vGraficosAfectados(int graph) {
    if (dSincronizado()) return vGraficosVentana(uiPanelParent(graph));
    return {graph};
}

// ---- Mouse mapping -------------------------------------------------------------

int dCoordenadasEnPlotGrafico(int v, int h) {
    const int g = dGetGraficoActivo();
    if (g < 1) return 0;
    const UiRect a = uiGetPlotArea(g, kGrfGraph);
    return v >= a.top && v <= a.top + a.height && h >= a.left && h <= a.left + a.width ? 1 : 0;
}

int dGetCursorXY(int graph, int h, int v, double& x, double& y) {
    if (graph < 1 || !uiPanelExists(graph)) return 0;
    const UiRect a = uiGetPlotArea(graph, kGrfGraph);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, x0, x1);
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_Y, y0, y1);
    if (a.width <= 0 || a.height <= 0) {
        x = x0;
        y = y1;
        return 0;
    }
    const int hp = h - a.left, vp = v - a.top;
    x = x0 + (x1 - x0) * hp / a.width;
    y = y1 - (y1 - y0) * vp / a.height;
    return hp >= 0 && hp <= a.width && vp >= 0 && vp <= a.height ? 1 : 0;
}

// ---- Values at a position ------------------------------------------------------

void vGetValorXY(int graph, const std::string& path, int plot, int offset, double x, double& xs, double& ys,
                 double& rms) {
    if (graph < 1) return;
    const UiSerieRef serie = pSerieTraza(graph, plot);
    const int64_t j = serie ? dMuestraCursorSerie(*serie, x) : -1;
    if (j < 0) {
        xs = x;
        ys = 0.0;
        rms = 0.0;
        return;
    }
    xs = serie->x(j);
    ys = serie->y(j);
    rms = 0.0;
    if (uiGetCtrlInt(graph, kGrfTipo) == 1) {
        ys -= offset;
        return;
    }
    const std::shared_ptr<Registro> registro = pRegistroAbierto(path);
    if (!registro) return;
    const double frecuencia = registro->head().lineFrequency;
    // One cycle of the line frequency ending at the sample; a gap in it
    // leaves no value at all.
    const TramoSerie tramo = tTramoCursor(*serie, frecuencia, x);
    Ciclo ciclo;
    if (dCicloMuestra(tramo.x, tramo.y, frecuencia, tramo.local(j), ciclo) == 0)
        rms = ciclo.rms;
    else if (ciclo.hueco)
        rms = std::numeric_limits<double>::quiet_NaN();
}

int dDecimalesValor(double valor, bool digital) {
    if (digital) return 0;
    const double a = std::fabs(valor);
    if (!(a > 0.0) || !std::isfinite(a) || a >= 100.0) return 2;
    return std::min(12, 3 - static_cast<int>(std::floor(std::log10(a))));
}

std::string sTextoValor(double valor, bool digital) {
    if (std::isnan(valor)) return "-";
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.*f", dDecimalesValor(valor, digital), valor);
    return texto;
}

void vEscribirValorGrafico(int graph, double valor) {
    uiSetCtrlPrecision(graph, kGrfValor, dDecimalesValor(valor, uiGetCtrlInt(graph, kGrfTipo) == 1));
    uiSetCtrlDouble(graph, kGrfValor, valor);
}

namespace {

// The value box of `g` at x for `cursor` (see vShowCtrlValorY).
void vValorYGrafico(int g, double x, int cursor) {
    if (dNumCanalesGrafico(g) < 1) {
        for (int c : {kCursor1, kCursor2, kCursorTrigger}) vOcultar(g, c);
        return;
    }
    // A hidden cursor or marker is nowhere to read: the box keeps the value
    // of the last visible cursor.
    if (bOculto(g, cursor)) return;
    const FilaCanal primero = tFilaCanal(g, 1);
    double xs = 0.0, ys = 0.0, rms = 0.0;
    vGetValorXY(g, primero.path, primero.plot, primero.offset, x, xs, ys, rms);
    vEscribirValorGrafico(g, ys);
    uiSetCtrlVisible(g, kGrfValor, true);
    uiSetCtrlTextColor(g, kGrfValor,
                       cursor == kCursor1   ? kColorCursor1
                       : cursor == kCursor2 ? kColorCursor2
                                            : 0);
}

// The cursor change of `g` (see vCursorChanged). The graphs it reaches are
// named, not made active in turn: making a graph active repaints it whole.
void vCambioCursor(int g, int propagate) {
    if (g < 1 || dNumCanalesGrafico(g) < 1) return;
    const int m = uiGetCtrlInt(g, kGrfCursorMovil);
    if (m != kCursor1 && m != kCursor2 && m != kCursorTrigger) return;
    Movimiento movimiento;
    double x = 0.0, y = 0.0;
    uiGetCursorPos(g, kGrfGraph, m, x, y);
    if (m != kCursorTrigger) {
        estadoWorkspace.ultimoCursor = m;
        vMarcarPuesto(g, m);
    }
    // Putting a cursor back where it was (a new X range) is no move.
    const bool movido = m != kCursorTrigger && uiGetCtrlDouble(g, dControlPosicion(m)) != x;
    // The tool panel shows the time as the axis counts it.
    const double t = fTiempoEje(g, x);
    double d = 0.0;
    if (m == kCursor1) {
        uiSetCursorColor(g, kGrfGraph, kCursor1, kColorCursor1);
        vSetIconos(kIconosCursor1, t);
        d = fIconos(kIconosCursor2) - t;
        uiSetCtrlDouble(g, kGrfPosCursor1, x);
    } else if (m == kCursor2) {
        uiSetCursorColor(g, kGrfGraph, kCursor2, kColorCursor2);
        vSetIconos(kIconosCursor2, t);
        d = t - fIconos(kIconosCursor1);
        uiSetCtrlDouble(g, kGrfPosCursor2, x);
    }
    vHoraCursores();
    if (m != kCursorTrigger) vSetIconos(kIconosDiferencia, d);

    const int ventana = uiPanelParent(g);
    const bool superpuesto = uiGetCtrlInt(ventana, kOsciloSuperpuesto) != 0;
    if (uiGetCtrlInt(ventana, kOsciloSincronizado) != 0 && propagate == 1) {
        for (int otro : vGraficosVentana(ventana)) {
            if (otro != g) {
                if (m != kCursorTrigger) {
                    vMarcarPuesto(otro, m);
                    uiSetCursorColor(otro, kGrfGraph, m, dColorCursor(m));
                    uiSetCtrlDouble(otro, dControlPosicion(m), x);
                }
                if (bEnRangoX(otro, x))
                    vColocar(otro, m, x);
                else
                    vOcultar(otro, m);
            }
            if (!superpuesto) vValorYGrafico(otro, x, m);
        }
    } else if (!superpuesto) {
        vValorYGrafico(g, x, m);
    }
    if (movido) vCursorPendiente(g, m, x);
}

} // namespace

void vShowCtrlValorY(double x, int cursor) {
    const int g = dGetGraficoActivo();
    if (g >= 1) vValorYGrafico(g, x, cursor);
}

// ---- Cursor changes ------------------------------------------------------------

void vCursorChanged(int propagate) {
    vCambioCursor(dGetGraficoActivo(), propagate);
}

void vShowValues(int cursor) {
    int g = dGetGraficoActivo();
    if (cursor == -1 && g > 0) cursor = uiGetCtrlInt(g, kGrfCursorMovil);
    if (cursor != kCursor1 && cursor != kCursor2) return;
    Movimiento movimiento;
    vCursorChanged(1);
    g = dGetGraficoActivo();
    if (g >= 1) vValoresArbol(vGraficosAfectados(g), cursor);
}

void vCursoresIconos(int graph) {
    if (pnlIconos < 1 || graph < 1 || !uiPanelExists(graph)) return;
    const double c1 = fTiempoEje(graph, uiGetCtrlDouble(graph, kGrfPosCursor1));
    const double c2 = fTiempoEje(graph, uiGetCtrlDouble(graph, kGrfPosCursor2));
    vSetIconos(kIconosCursor1, c1);
    vSetIconos(kIconosCursor2, c2);
    vSetIconos(kIconosDiferencia, c2 - c1);
}

void vSeguirCursores(int graph, const std::vector<CursorSeguido>& destinos) {
    for (const CursorSeguido& d : destinos) {
        // Each window's move ends by itself: whoever follows that window's
        // cursors (its impedance plane, its harmonic bars) hears of it.
        Movimiento movimiento;
        const std::vector<int> graficos = vGraficosVentana(d.ventana);
        for (int g : graficos) {
            if (dNumCanalesGrafico(g) < 1) continue;
            vMarcarPuesto(g, d.cursor);
            if (!bEnRangoX(g, d.x)) {
                // Out of sight it keeps the instant, and comes back with it.
                uiSetCtrlDouble(g, dControlPosicion(d.cursor), d.x);
                vOcultar(g, d.cursor);
                vCursorPendiente(g, d.cursor, d.x);
                continue;
            }
            vColocar(g, d.cursor, d.x);
            uiSetCtrlInt(g, kGrfCursorMovil, d.cursor);
            vCambioCursor(g, 0);
            uiSetCtrlInt(g, kGrfCursorMovil, kCursorNinguno);
        }
        vValoresArbol(graficos, d.cursor);
        // The tool panel keeps showing the window the user works in.
        vCursoresIconos(graph);
    }
}

// ---- Arming, showing and placing -----------------------------------------------

void vHabilitarCursores(int graph, double x, double /*y*/) {
    if (graph < 1) return;
    if (dNumCanalesGrafico(graph) < 1) {
        for (int c : {kCursor1, kCursor2, kCursorTrigger}) vOcultar(graph, c);
        return;
    }
    double x0, x1;
    vRangoX(graph, x0, x1);
    const double tolerancia = (x1 - x0) / 50.0;
    double p1 = 0, p2 = 0, y = 0;
    uiGetCursorPos(graph, kGrfGraph, kCursor1, p1, y);
    uiGetCursorPos(graph, kGrfGraph, kCursor2, p2, y);
    const double d1 = std::fabs(std::trunc(x - p1));
    const double d2 = std::fabs(std::trunc(x - p2));
    const bool c1 = d1 < tolerancia && !bOculto(graph, kCursor1);
    const bool c2 = d2 < tolerancia && !bOculto(graph, kCursor2);
    int armado = kCursorNinguno;
    // A hidden cursor is never armed, however near its stored place is; on
    // equal distances the second cursor wins.
    if (c1 && c2)
        armado = d1 < d2 ? kCursor1 : kCursor2;
    else if (c1)
        armado = kCursor1;
    else if (c2)
        armado = kCursor2;
    uiSetCursorMovable(graph, kGrfGraph, kCursor1, armado == kCursor1);
    uiSetCursorMovable(graph, kGrfGraph, kCursor2, armado == kCursor2);
    if (armado != kCursorNinguno) uiSetActiveCursor(graph, kGrfGraph, armado);
    uiSetCtrlInt(graph, kGrfCursorMovil, armado);
}

void vMostrarCursores() {
    const int g = dGetGraficoActivo();
    if (g < 1 || dNumCanalesGrafico(g) < 1) return;
    Movimiento movimiento;
    for (int grafico : vGraficosAfectados(g)) {
        vSetGrafico(grafico);
        double x0, x1;
        vRangoX(grafico, x0, x1);
        const struct {
            int cursor;
            double x;
        } lugares[] = {{kCursor1, x0 + (x1 - x0) / 4.0}, {kCursor2, x0 + (x1 - x0) * 3.0 / 4.0}};
        for (const auto& l : lugares) {
            if (!bOculto(grafico, l.cursor)) continue;
            uiSetCursorColor(grafico, kGrfGraph, l.cursor, dColorCursor(l.cursor));
            vColocar(grafico, l.cursor, l.x);
            uiSetCtrlInt(grafico, kGrfCursorMovil, l.cursor);
            vCursorChanged(0);
        }
        uiSetCtrlInt(grafico, kGrfCursorMovil, kCursorNinguno);
    }
    vSetGrafico(g);
    vShowValues(kCursor1);
    vShowValues(kCursor2);
    vAvisar(kAvisoCursoresColocados, {.grafico = g});
}

void vMostrarCursor(int cursor, int fromMouse, double x, int h) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dNumCanalesGrafico(g) < 1) return;
    if (cursor != kCursor1 && cursor != kCursor2) return;
    if (fromMouse == 1 && !bXBajoRaton(g, h, x)) return;
    Movimiento movimiento;
    vHoraCursores();
    uiSetWaitCursor(true);
    for (int grafico : vGraficosAfectados(g)) {
        if (!bEnRangoX(grafico, x)) {
            vOcultar(grafico, cursor);
            continue;
        }
        if (bOculto(grafico, cursor)) uiSetCursorColor(grafico, kGrfGraph, cursor, dColorCursor(cursor));
        vColocar(grafico, cursor, x);
        uiSetCtrlInt(grafico, kGrfCursorMovil, cursor);
        vCambioCursor(grafico, 0);
        uiSetCtrlInt(grafico, kGrfCursorMovil, kCursorNinguno);
    }
    vShowValues(cursor);
    vAvisar(kAvisoCursoresColocados, {.grafico = g, .cursor = cursor});
    uiSetWaitCursor(false);
}

// ---- Keyboard ------------------------------------------------------------------

void vMoverCursorMuestras(int pasos) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dNumCanalesGrafico(g) < 1 || pasos == 0) return;
    const int cursor = estadoWorkspace.ultimoCursor;
    if (bOculto(g, cursor)) return;
    const UiSerieRef serie = pSerieTraza(g, tFilaCanal(g, 1).plot);
    if (!serie || serie->size() == 0) return;
    double x = 0.0, y = 0.0;
    uiGetCursorPos(g, kGrfGraph, cursor, x, y);
    // The first step reaches the next sample on that side, however near.
    const int64_t siguiente = dPosteriorA(*serie, x);
    const int64_t anterior = serie->lowerBound(x) - 1;
    const int64_t destino =
        std::clamp<int64_t>(pasos > 0 ? siguiente + pasos - 1 : anterior + pasos + 1, 0, serie->size() - 1);
    const double t = serie->x(destino);
    if (t != x && bEnRangoX(g, t)) vMostrarCursor(cursor, 0, t, 0);
}

// ---- Cursor menu -----------------------------------------------------------------

void vShowMenuCursor() {
    const int g = dGetGraficoActivo();
    if (g < 1 || dNumCanalesGrafico(g) < 1) return;
    const int ventana = uiPanelParent(g);
    const std::vector<int> graficos = vGraficosVentana(ventana);
    const int primero = graficos.empty() ? g : graficos.front();
    const bool sincronizado = uiGetCtrlInt(ventana, kOsciloSincronizado) != 0;
    // Where the menu was asked for, before the menu itself takes the mouse.
    int mx = 0, my = 0;
    uiGetMousePos(g, kGrfGraph, mx, my);
    const int barra = uiLoadMenuBar(0, kFileMarbel, 1);
    if (barra < 0) return;
    vInitiateMenu(barra);
    const int item = uiPopupMenu(barra, kMenuCursor, g);
    uiDiscardMenuBar(barra);
    switch (item) {
    case kItemCursor1: vMostrarCursor(kCursor1, 1, 0.0, mx); break;
    case kItemCursor2: vMostrarCursor(kCursor2, 1, 0.0, mx); break;
    case kItemHoraInicio: vMostrarHoraInicio(sincronizado ? primero : g); break;
    case kItemAjustarValores: vAjustarValoresVisibles(); break;
    case kItemAlinearVentana: dPedir(kPeticionAlinear, {.ventana = ventana}); break;
    default: break;
    }
}

// ---- Dropping from the file explorer ------------------------------------------------

void vSoltarExplorador(int graph, int h, int v) {
    if (graph != dGetGraficoActivo()) {
        if (!dIsPanelGrafico(graph, nullptr)) return;
        vSetGrafico(graph);
    }
    double x = 0.0, y = 0.0;
    if (dGetCursorXY(graph, h, v, x, y) != 1) return;
    const int ventana = uiPanelParent(graph);
    vVisualizarOscilo(ventana, 0);
    vAvisar(kAvisoSoltarExplorador, {.ventana = ventana, .grafico = graph});
    uiSetPointer(UI_POINTER_DEFAULT);
    vVisualizarOscilo(ventana, 1);
}

// ---- Callbacks ---------------------------------------------------------------------

int pnlGrafico_ctrlGraph(int panel, int /*control*/, int event, void* /*data*/, int v, int h) {
    if (event == UI_EVENT_LEFT_CLICK || event == UI_EVENT_LEFT_DOUBLE_CLICK ||
        event == UI_EVENT_RIGHT_CLICK) {
        vSetGrafico(panel);
        vAvisar(kAvisoGraficoElegido, {.grafico = panel});
    }
    if (event == UI_EVENT_KEYPRESS && (v == UI_KEY_LEFT || v == UI_KEY_RIGHT)) {
        vSetGrafico(panel);
        const int pasos = (h & UI_MOD_SHIFT) != 0 ? 10 : 1;
        vMoverCursorMuestras(v == UI_KEY_RIGHT ? pasos : -pasos);
        return 0;
    }
    // The pointer tells the tool. The main window's timer gives the zoom
    // shape back only once the mouse has rested inside the oscillogram area,
    // so a click right after entering it still belongs to the zoom tool.
    UiPointer modo = uiGetPointer();
    if (modo == UI_POINTER_DEFAULT && pnlIconos > 0 && uiGetCtrlInt(pnlIconos, kIconosZoom) != 0)
        modo = UI_POINTER_ZOOM;
    switch (event) {
    case UI_EVENT_COMMIT: vShowValues(-1); break;
    case UI_EVENT_VALUE_CHANGED:
        // Every move of the mouse with the button held moves the zoom
        // cursor; the band follows it, not only the less frequent moves.
        if (modo == UI_POINTER_ZOOM) {
            double x = 0.0, y = 0.0;
            uiGetCursorPos(panel, kGrfGraph, kCursorZoom, x, y);
            vZoomMover(x, y);
        } else {
            vCursorChanged(1);
        }
        break;
    case UI_EVENT_LEFT_CLICK: {
        double x = 0.0, y = 0.0;
        if (dGetCursorXY(panel, h, v, x, y) != 1) break;
        if (modo == UI_POINTER_ZOOM)
            vZoomPulsar(x, y);
        else if (modo == UI_POINTER_DEFAULT && dCursorArmado(panel) == 0)
            vHabilitarCursores(panel, x, y);
        break;
    }
    case UI_EVENT_LEFT_DOUBLE_CLICK: vMostrarCursores(); break;
    case UI_EVENT_RIGHT_CLICK: vShowMenuCursor(); break;
    case UI_EVENT_MOUSE_MOVE:
        if (modo == UI_POINTER_ZOOM) {
            double x = 0.0, y = 0.0;
            dGetCursorXY(panel, h, v, x, y);
            vZoomMover(x, y);
        } else if (modo == UI_POINTER_DEFAULT) {
            const int armado = dCursorArmado(panel);
            double x = 0.0, y = 0.0;
            if (armado != 0 && dGetCursorXY(panel, h, v, x, y) == 1) {
                vColocar(panel, armado, x);
                uiSetCtrlInt(panel, kGrfCursorMovil, armado);
                vCursorChanged(1);
            }
        }
        break;
    case UI_EVENT_LEFT_BUTTON_UP: {
        uiSetWaitCursor(true);
        if (modo == UI_POINTER_ZOOM) {
            double x = 0.0, y = 0.0;
            dGetCursorXY(panel, h, v, x, y);
            vZoomSoltar(x, y);
        } else if (modo == UI_POINTER_DRAG) {
            vSoltarExplorador(panel, h, v);
        } else if (modo == UI_POINTER_DEFAULT) {
            const int armado = dCursorArmado(panel);
            if (armado != 0) uiSetCursorMovable(panel, kGrfGraph, armado, false);
            vShowValues(-1);
            if (armado != 0) vAvisar(kAvisoCursoresColocados, {.grafico = panel, .cursor = armado});
        }
        vZoomCancelar();
        uiSetWaitCursor(false);
        break;
    }
    default: break;
    }
    return 0;
}

int pnlGrafico_pnlGrafico(int panel, int /*control*/, int event, void*, int, int) {
    if (event == UI_EVENT_GOT_FOCUS || event == UI_EVENT_LEFT_CLICK) {
        vSetGrafico(panel);
        vAvisar(kAvisoGraficoElegido, {.grafico = panel});
        vActualizarHoraCursores();
    }
    return 0;
}

int pnlGrafico_ValorY(int panel, int /*control*/, int event, void*, int, int) {
    if (event == UI_EVENT_LEFT_CLICK) {
        std::string nombre = uiGetPanelTitle(panel);
        if (nombre.size() > 299) nombre.resize(299);
        uiSetCtrlText(panel, kGrfNombre, nombre);
        uiSetCtrlVisible(panel, kGrfNombre, true);
    } else if (event == UI_EVENT_LOST_FOCUS) {
        uiSetCtrlVisible(panel, kGrfNombre, false);
        uiSetCtrlText(panel, kGrfNombre, " ");
    }
    return 0;
}
