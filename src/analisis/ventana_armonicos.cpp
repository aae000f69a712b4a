/*
 * Computes the harmonics of one channel over a cycle at a cursor and draws them as bars in percent
 * of the fundamental. Opening fills the channel list and takes cursor 1 of the active graph; later
 * cursor notices replace the time and the cursor number. Each refresh computes first, then draws
 * the canvas and writes the summary, both from the shared `resultado`. The chosen list row is an
 * index into `canales`, so the two are filled together. The vertical scale follows the harmonics,
 * not the fundamental, whose bar may be cut at the top.
 */
#include "analisis/ventana_armonicos.h"

#include "analisis/canales.h"
#include "analisis/estado_analisis.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "phasors/plano.h"
#include "ui/ui.h"
#include "workspace/imagen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kIzquierda = 56; // pixels left of the bars: the % labels
constexpr int kArriba = 30;    // above them: the values
constexpr int kAbajo = 40;     // below them: the orders and the key
constexpr int kRejillaMinima = 30;
constexpr int kColorBarra = 0x2060C0;
constexpr int kColorFundamental = 0x103070;
constexpr int kColorNoDisponible = 0xC0C0C0;
constexpr int kColorRejilla = 0xD8D8D8;
constexpr int kAnchoRotulo = 20; // pixels an order's number or value needs

EstadoArmonicos& mArmonicos = estadoAnalisis.armonicos;

} // namespace

// Refers to the shared state's field, so loading and closing the panel are seen by whoever uses
// either name.
int& pnlArmonicos = mArmonicos.panel;

// Scale of the axis in percent. It starts at order 2, since the fundamental at 100 % would flatten
// the other bars, and leaves out orders the cycle cannot resolve. The 1.1 asks for room above the
// tallest bar. The result is never below 1, so dFila can divide by it even when there are no
// harmonics.
double fEscalaArmonicos(const Armonicos& armonicos) {
    double mayor = 0.0;
    for (int h = 2; h <= armonicos.ordenes; ++h)
        if (armonicos.valido[h]) mayor = std::max(mayor, armonicos.porcentaje[h]);
    return std::max(1.0, fPasoRejilla(1.1 * mayor));
}

namespace {

std::string sTexto(const char* key) {
    return sTextoIdiomaActual(kLangUi, key);
}

void vLeerCanales() {
    // Selected channels go first; without a selection, those of the whole window are offered.
    mArmonicos.canales = vOrigenesSeleccion();
    if (mArmonicos.canales.empty()) mArmonicos.canales = vOrigenesVentana(dGetPnlOscilos());
    std::vector<std::string> etiquetas;
    for (const Origen& o : mArmonicos.canales) etiquetas.push_back(o.etiqueta);
    // The labels keep the order of `canales`, which is how vCalcular finds the channel from the
    // row.
    uiListSetItems(mArmonicos.panel, kArmCanal, etiquetas, 0);
}

// Fills `resultado` for the chosen channel. The old harmonics and name are cleared first, so a
// failure on the way leaves nothing stale to draw; the time and cursor number stay, as they are
// its input.
void vCalcular(int panel) {
    ResultadoArmonicos& r = mArmonicos.resultado;
    r.armonicos = Armonicos{};
    r.canal.clear();
    const int k = uiGetCtrlInt(panel, kArmCanal);
    // No valid row leaves the channel name empty, which sResumen and vDibujar take as nothing to
    // report.
    if (k < 0 || k >= static_cast<int>(mArmonicos.canales.size())) return;
    const Origen& o = mArmonicos.canales[k];
    r.canal = o.etiqueta;
    const Descripcion& d = tDescripcion(mArmonicos.descripciones, o.path, o.numero);
    // The graph is checked on each refresh because it may have closed since the list was filled.
    const UiSerieRef serie = d.leida && uiPanelExists(o.grafico) ? pSerieTraza(o.grafico, o.plot) : nullptr;
    if (serie) {
        const TramoSerie tramo = tTramoCursor(*serie, d.head.lineFrequency, r.t);
        vArmonicosResueltos(tramo.x, tramo.y, d.head, r.t, r.armonicos);
    }
    r.escala = fEscalaArmonicos(r.armonicos);
}

// ---- Drawing ----------------------------------------------------------------

// Pixel row of a percentage; values above the scale stop at the top.
int dFila(double porcentaje, double escala, int alto) {
    // Height left for the bars. In a canvas 270 high it is 200: on a scale of 100, 0 % falls on
    // row 230, 50 % on row 130, and 100 % or more on row 30.
    const double util = alto - kArriba - kAbajo;
    return static_cast<int>(std::lround(alto - kAbajo - std::min(porcentaje, escala) / escala * util));
}

void vEjes(int panel, const UiRect& area, double escala) {
    char texto[32];
    // The step asked for is the percentage that 30 pixels cover, which keeps the lines from
    // crowding: 200 usable pixels and a scale of 100 give 15.
    for (double p : vLineasRejilla(
             0.0, escala, fPasoRejilla(escala * kRejillaMinima / (area.height - kArriba - kAbajo)))) {
        const int y = dFila(p, escala, area.height);
        // The zero line is the base of the bars and is drawn in black, the rest in light grey.
        uiCanvasSetPen(panel, kArmBarras, p == 0.0 ? 0x000000 : kColorRejilla, 1, UI_LINE_SOLID);
        uiCanvasLine(panel, kArmBarras, kIzquierda, y, area.width - 8, y);
        uiCanvasSetPen(panel, kArmBarras, 0x606060, 1, UI_LINE_SOLID);
        std::snprintf(texto, sizeof texto, "%g %%", p);
        uiCanvasText(panel, kArmBarras, kIzquierda - 4, y - 8, texto, UI_ANCHOR_RIGHT);
    }
}

// Every how many orders a number fits under the bars: 1, 2, 5, 10 ...
int dPasoRotulos(double ancho) {
    // `ancho` has to be above zero for the product to grow. At 8 pixels an order, 1 gives 8 and 2
    // gives 16, both under 20, and 5 gives 40, so every fifth order is numbered. Past 5 the step
    // doubles.
    int paso = 1;
    while (paso * ancho < kAnchoRotulo) paso = paso == 1 ? 2 : paso == 2 ? 5 : paso * 2;
    return paso;
}

// Bar of order h: its value above it, or hatched (and "n/a" where there is
// room) where the cycle cannot resolve it. Narrow bars carry the values
// of 1 % and more only, and a number under every few orders.
void vBarra(int panel, const UiRect& area, int h, double escala) {
    const Armonicos& a = mArmonicos.resultado.armonicos;
    // Width shared out evenly among the orders, less the left labels and 8 pixels on the right. If
    // it came to 20, order 1 would start at 56 + 3 = 59 with a bar 14 wide, leaving a gap of 6 to
    // the next.
    const double ancho = (area.width - kIzquierda - 8.0) / a.ordenes;
    const bool estrecha = ancho < kAnchoRotulo;
    const int izquierda = kIzquierda + static_cast<int>(std::lround((h - 1) * ancho + ancho * 0.15));
    // At least 2 pixels, so that bars stay visible however many orders there are.
    const int barra = std::max(2, static_cast<int>(std::lround(ancho * 0.7)));
    const int centro = izquierda + barra / 2, base = dFila(0.0, escala, area.height);
    char texto[32];
    std::snprintf(texto, sizeof texto, "%d", h);
    uiCanvasSetPen(panel, kArmBarras, 0x000000, 1, UI_LINE_SOLID);
    // Order 1 is numbered whatever the step: with a step of 5 the numbers are 1, 5, 10, 15.
    if (h == 1 || h % dPasoRotulos(ancho) == 0)
        uiCanvasText(panel, kArmBarras, centro, base + 3, texto, UI_ANCHOR_CENTRE);
    // With nothing computed, the numbers under the axis remain but no order is hatched, as
    // hatching speaks of a cycle that was analysed.
    if (!a.computed) return;
    if (!a.valido[h]) {
        // The hatching covers the full height so that it cannot be mistaken for a measured value.
        const int tope = dFila(escala, escala, area.height);
        uiCanvasSetPen(panel, kArmBarras, 0x909090, 1, UI_LINE_SOLID);
        uiCanvasRect(panel, kArmBarras, UiRect{tope, izquierda, base - tope, barra}, kColorNoDisponible,
                     true);
        if (!estrecha)
            uiCanvasText(panel, kArmBarras, centro, tope - 16, sTexto("ARM_NO_DISPONIBLE"), UI_ANCHOR_CENTRE);
        return;
    }
    const int tope = dFila(a.porcentaje[h], escala, area.height);
    const int color = h == 1 ? kColorFundamental : kColorBarra;
    uiCanvasSetPen(panel, kArmBarras, color, 1, UI_LINE_SOLID);
    // A harmonic of 0 % still leaves a line one pixel high, which sets it apart from an order
    // without a result.
    uiCanvasRect(panel, kArmBarras, UiRect{tope, izquierda, std::max(1, base - tope), barra}, color);
    if (a.porcentaje[h] > escala) {
        // The fundamental runs past the axis: a break across its top.
        uiCanvasSetPen(panel, kArmBarras, 0xFFFFFF, 2, UI_LINE_SOLID);
        uiCanvasLine(panel, kArmBarras, izquierda - 1, tope + 8, izquierda + barra + 1, tope + 4);
    }
    if (estrecha && h > 1 && a.porcentaje[h] < 1.0) return;
    // 12.34 is written as 12 and 4.56 as 4.6, to fit the width of a bar.
    std::snprintf(texto, sizeof texto, a.porcentaje[h] >= 10.0 ? "%.0f" : "%.1f", a.porcentaje[h]);
    uiCanvasSetPen(panel, kArmBarras, 0x000000, 1, UI_LINE_SOLID);
    uiCanvasText(panel, kArmBarras, centro, tope - 16, texto, UI_ANCHOR_CENTRE);
}

void vDibujar(int panel) {
    const ResultadoArmonicos& r = mArmonicos.resultado;
    const UiRect area = uiGetCtrlRect(panel, kArmBarras);
    // The whole canvas is painted again each time; the bars come after the grid so that its lines
    // do not cross them.
    uiCanvasClear(panel, kArmBarras);
    uiCanvasSetPen(panel, kArmBarras, 0xFFFFFF, 1, UI_LINE_SOLID);
    uiCanvasRect(panel, kArmBarras, UiRect{0, 0, area.height, area.width}, 0xFFFFFF);
    vEjes(panel, area, r.escala);
    for (int h = 1; h <= r.armonicos.ordenes; ++h) vBarra(panel, area, h, r.escala);
    uiCanvasSetPen(panel, kArmBarras, 0x000000, 1, UI_LINE_SOLID);
    // The key of the hatching only where some order is hatched.
    const bool noResueltos =
        r.armonicos.computed && std::find(std::begin(r.armonicos.valido) + 1, std::end(r.armonicos.valido),
                                          false) != std::end(r.armonicos.valido);
    uiCanvasText(panel, kArmBarras, kIzquierda, area.height - 18,
                 sTexto("ARM_ORDEN") + (noResueltos ? "   \u2014   " + sTexto("ARM_NO_RESUELTOS") : ""));
    // The notice needs a chosen channel; without one the canvas keeps just its axes.
    if (!r.armonicos.computed && !r.canal.empty())
        uiCanvasText(panel, kArmBarras, area.width / 2, area.height / 2, sTexto("ARM_SIN_CICLO"),
                     UI_ANCHOR_CENTRE);
}

std::string sResumen() {
    const ResultadoArmonicos& r = mArmonicos.resultado;
    if (r.canal.empty()) return "";
    const int ventana = dGetPnlOscilos();
    // The unit is a divisor in microseconds, so it falls back to 1 when no window is open or the
    // ring gives less.
    const int unidad = ventana > 0 ? std::max(1, uiGetCtrlInt(ventana, kOsciloUnidad)) : 1;
    char buf[200];
    std::snprintf(buf, sizeof buf, "C%d  %.*f   ", r.cursor, dDecimalesUnidad(unidad), r.t / unidad);
    std::string texto = buf;
    // The cursor and its time are still shown when no cycle could be analysed, with a dash for the
    // values.
    if (!r.armonicos.computed) return texto + "\u2014";
    std::snprintf(buf, sizeof buf, "%s %.6g   THD %.2f %%", sTexto("ARM_FUNDAMENTAL").c_str(),
                  r.armonicos.fundamental, r.armonicos.thd);
    return texto + buf;
}

// The calculation has to come first: the drawing and the summary only read its result.
void vRefrescar(int panel) {
    vCalcular(panel);
    vDibujar(panel);
    uiSetCtrlText(panel, kArmResumen, sResumen());
}

int dCargarPanel() {
    if (pnlArmonicos > 0 && uiPanelExists(pnlArmonicos)) return pnlArmonicos;
    pnlArmonicos = uiLoadPanelByName(0, kFilePaneles, "pnlArmonicos");
    if (pnlArmonicos < 0) {
        // Back to 0, since a negative handle left by a failed load is not a panel.
        pnlArmonicos = 0;
        return -1;
    }
    vSetPanelLabels(pnlArmonicos, configAct.dIdioma);
    return pnlArmonicos;
}

} // namespace

void vShowArmonicosPanel(int mode) {
    if (mode == 0 && (pnlArmonicos <= 0 || !uiIsPanelVisible(pnlArmonicos))) return;
    if (mode == 1) {
        if (dGetPnlOscilos() < 1) {
            uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
            return;
        }
        if (dCargarPanel() < 0) return;
        // Opening reads the channel descriptions anew; refreshes reuse them.
        mArmonicos.descripciones.clear();
        vLeerCanales();
        const int g = dGetGraficoActivo();
        // Set ahead of the refresh at the end, which computes at this time. Without an active
        // graph the last time stays.
        if (g > 0) {
            mArmonicos.resultado.t = uiGetCtrlDouble(g, kGrfPosCursor1);
            mArmonicos.resultado.cursor = 1;
        }
        uiDisplayPanelAbove(pnlArmonicos);
    }
    vRefrescar(pnlArmonicos);
}

const ResultadoArmonicos& tResultadoArmonicos() {
    return mArmonicos.resultado;
}

// Returns -1 without a panel, otherwise the result of the save; the caller takes anything but 0 as
// a failure. It saves the canvas as last drawn.
int dGuardarImagenArmonicos(const std::string& path) {
    if (pnlArmonicos <= 0) return -1;
    return uiCanvasSaveImage(pnlArmonicos, kArmBarras, path);
}

int pnlArmonicos_ctrl(int panel, int control, int event, void*, int, int) {
    if (control == kArmCanal && event == UI_EVENT_VALUE_CHANGED) vRefrescar(panel);
    std::string path;
    // The tests run in order: when no path is given, nothing is saved and no error is shown.
    if (control == kArmExportar && event == UI_EVENT_COMMIT && bPedirRutaImagen(path) &&
        dGuardarImagenArmonicos(path) != 0)
        vErrorImagen(path);
    return 0;
}

int pnlArmonicos_pnlArmonicos(int panel, int, int event, void*, int, int) {
    return dCerrarVentanaAnalisis(panel, event, pnlArmonicos, mArmonicos);
}

void vAvisoArmonicos(TipoAviso tipo, const Aviso& aviso) {
    if (tipo != kAvisoCursorCambiado || pnlArmonicos <= 0 || aviso.grafico < 1 ||
        !uiPanelExists(aviso.grafico))
        return;
    ResultadoArmonicos& r = mArmonicos.resultado;
    // Only the cursor named in the notice is followed, and anything but cursor 2 counts as 1. The
    // time is stored even while the panel is hidden.
    r.cursor = aviso.cursor == kCursor2 ? 2 : 1;
    r.t = uiGetCtrlDouble(aviso.grafico, r.cursor == 2 ? kGrfPosCursor2 : kGrfPosCursor1);
    vShowArmonicosPanel(0);
}
