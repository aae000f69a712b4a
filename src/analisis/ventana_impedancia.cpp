/*
 * Plots the apparent impedance of one measuring loop on an R-X plane and reads out its value at
 * both cursors and the distance to the fault. Opening the window lists the current window's
 * channels, fills the rings with a preselection and takes the cursor times from a graph; later
 * cursor moves arrive as notifications. Either way, and after a change in a ring or numeric,
 * vRefrescar runs the same chain: vCalcular writes mImpedancia.resultado, then the drawing and the
 * readouts are made from that result alone. Ring values are positions in mImpedancia.canales
 * counted from 1, so the list and the rings have to be rebuilt together.
 */
#include "analisis/ventana_impedancia.h"

#include "analisis/canales.h"
#include "analisis/estado_analisis.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "phasors/fasores.h"
#include "phasors/plano.h"
#include "records/codepage.h"
#include "ui/ui.h"
#include "workspace/imagen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Also the border inside which grid labels are left out and, doubled, the strip at the right where
// a mark's name changes side.
constexpr int kMargen = 24;        // pixels between the plane's points and the canvas's edge
constexpr int kRejillaMinima = 50; // pixels between grid lines, at least
constexpr int kRadioMarca = 4;     // pixels of a cursor's mark
constexpr int kColorTrayectoria = 0x000080;
constexpr int kColorLinea = 0x008000;
constexpr int kColorRejilla = 0xD8D8D8;
constexpr int kColorCursor1 = 0x0000FF; // as the cursors are drawn
constexpr int kColorCursor2 = 0xFF0000;

// Indexed by the integer value of the loop, so the order here has to match that of Lazo.
const char* const kNombresLazo[kLazos] = {"AG", "BG", "CG", "AB", "BC", "CA"};

EstadoImpedancia& mImpedancia = estadoAnalisis.impedancia;

} // namespace

// Another name for the panel field of the shared state: assigning either one changes both.
int& pnlImpedancia = mImpedancia.panel;

namespace {

std::string sTexto(const char* key) {
    return sTextoIdiomaActual(kLangUi, key);
}

// Rebuilds the list from the origins of `ventana`. A channel whose description could not be read
// still gets an entry, with leido false: it keeps its place in the rings, and pSerieElegida
// refuses it when chosen.
void vLeerCanales(int ventana) {
    mImpedancia.ventana = ventana;
    mImpedancia.canales.clear();
    Descripciones descripciones;
    for (const Origen& o : vOrigenesVentana(ventana)) {
        const Descripcion& d = tDescripcion(descripciones, o.path, o.numero);
        CanalImpedancia c{o};
        c.leido = d.leida;
        if (d.leida) {
            c.factor = fFactorPrefijo(sTextoUtf8(d.canal.units, d.head.textEncoding));
            c.head = d.head;
        }
        mImpedancia.canales.push_back(c);
    }
}

// Gives one entry per element of mImpedancia.canales, in the same order, so that the indices
// tPreseleccionLazo returns are valid for both lists. An unread channel takes part with its label
// as name and with no phase or unit.
std::vector<CanalLazo> vCanalesLazo() {
    std::vector<CanalLazo> lista;
    Descripciones descripciones;
    for (const CanalImpedancia& c : mImpedancia.canales) {
        const Descripcion& d = tDescripcion(descripciones, c.origen.path, c.origen.numero);
        lista.push_back({d.leida ? sTextoUtf8(d.canal.phase, d.head.textEncoding) : "",
                         d.leida ? sTextoUtf8(d.canal.name, d.head.textEncoding) : c.origen.etiqueta,
                         d.leida ? sTextoUtf8(d.canal.units, d.head.textEncoding) : ""});
    }
    return lista;
}

// The rings offer the window's channels, each set to the preselected one.
void vLlenarAnillos(int panel) {
    std::vector<std::string> etiquetas = vCanalesImpedancia();
    etiquetas.insert(etiquetas.begin(), sTexto("IMP_NINGUNO"));
    // The preselection counts channels from 0 while item 0 of a ring is "none", hence the + 1
    // below: channel index 2 becomes ring value 3, and an index of -1 would select "none".
    const EleccionLazo e = tPreseleccionLazo(vCanalesLazo());
    for (int k = 0; k < 3; ++k) {
        uiListSetItems(panel, kImpVA + k, etiquetas, e.v[k] + 1);
        uiListSetItems(panel, kImpIA + k, etiquetas, e.i[k] + 1);
    }
    // Only after the phase rings are filled, because they need "none" as their first item; for IN
    // the same value 0 stands for the sum of the phase currents.
    etiquetas.front() = sTexto("IMP_SUMA");
    uiListSetItems(panel, kImpIN, etiquetas, e.residual + 1);
}

// The source of the trace chosen in ring `control`, with its channel; null
// when none is chosen, or its graph is gone.
UiSerieRef pSerieElegida(int panel, int control, const CanalImpedancia*& canal) {
    const int k = uiGetCtrlInt(panel, control);
    // Ring value 3 is canales[2]; 0 and values past the end of the list give no trace.
    if (k < 1 || k > static_cast<int>(mImpedancia.canales.size())) return nullptr;
    const CanalImpedancia& c = mImpedancia.canales[k - 1];
    // The list was read when the window was opened, so a graph in it may have been closed since.
    if (!c.leido || !uiPanelExists(c.origen.grafico)) return nullptr;
    // Points into mImpedancia.canales and holds until vLeerCanales rebuilds that list. It is set
    // before the source is looked up, so callers test the returned source, not this pointer.
    canal = &c;
    return pSerieTraza(c.origen.grafico, c.origen.plot);
}

// The chosen traces as far as the cursors t1 and t2 and the path between
// them read them: each source's samples from the cycle before the earliest
// sample either cursor can read to the first sample after the latest one
// (tTramoEntre), kept in `tramos`. The header is the first chosen trace's.
TrazasLazo tTrazasElegidas(int panel, double t1, double t2, std::vector<TramoSerie>& tramos,
                           const GeneralHead*& head) {
    // The order fixes the places used in the return below: 0 to 2 are the voltages, 3 to 5 the
    // phase currents, 6 the residual current.
    constexpr int kAnillos[] = {kImpVA, kImpVA + 1, kImpVA + 2, kImpIA, kImpIA + 1, kImpIA + 2, kImpIN};
    constexpr int kTrazas = static_cast<int>(std::size(kAnillos));
    UiSerieRef series[kTrazas];
    const CanalImpedancia* canales[kTrazas] = {};
    // Starts as an empty range, from +infinity to -infinity, so that the first trace with samples
    // sets both ends.
    double desde = std::numeric_limits<double>::infinity(), hasta = -desde;
    for (int k = 0; k < kTrazas; ++k) {
        series[k] = pSerieElegida(panel, kAnillos[k], canales[k]);
        const int64_t n = series[k] ? series[k]->size() : 0;
        if (n == 0) continue;
        if (!head) head = &canales[k]->head;
        const UiSerie& s = *series[k];
        // The clamps keep the indices inside the series: a lower bound of 0 would give index -1,
        // and a cursor beyond the last sample would give one past n - 1.
        desde = std::min(desde, s.x(std::max<int64_t>(0, s.lowerBound(std::min(t1, t2)) - 1)));
        hasta = std::max(hasta, s.x(std::min(n - 1, dPosteriorA(s, std::max(t1, t2)))));
    }
    tramos.assign(kTrazas, TramoSerie{});
    TrazaLazo trazas[kTrazas];
    for (int k = 0; k < kTrazas; ++k) {
        if (!series[k] || series[k]->size() == 0) continue;
        // All traces are cut to the same common range. `head` is set by now: a series with samples
        // got past the same test in the first loop, which sets it.
        tramos[k] = tTramoEntre(*series[k], head->lineFrequency, desde, hasta);
        trazas[k] = {tramos[k].x, tramos[k].y, canales[k]->factor};
    }
    return {{trazas[0], trazas[1], trazas[2]}, {trazas[3], trazas[4], trazas[5]}, trazas[6]};
}

Complejo cK0(int panel) {
    return cFactorK0(uiGetCtrlDouble(panel, kImpK0Magnitud), uiGetCtrlDouble(panel, kImpK0Angulo));
}

// Recomputes the whole result from the controls and from r.t1, r.t2 and r.cursor, which
// vCursoresDe must have stored before.
void vCalcular(int panel) {
    ResultadoImpedancia& r = mImpedancia.resultado;
    // Clamped because the value is cast to Lazo and later indexes kNombresLazo.
    r.lazo = static_cast<Lazo>(std::clamp(uiGetCtrlInt(panel, kImpLazo), 0, kLazos - 1));
    r.linea = {uiGetCtrlDouble(panel, kImpR1), uiGetCtrlDouble(panel, kImpX1),
               uiGetCtrlDouble(panel, kImpLargo)};
    r.secundario =
        uiPanelExists(mImpedancia.ventana) && uiGetCtrlInt(mImpedancia.ventana, kOsciloPrimSec) == 2;
    std::vector<TramoSerie> tramos;
    const GeneralHead* head = nullptr;
    const TrazasLazo trazas = tTrazasElegidas(panel, r.t1, r.t2, tramos, head);
    const Complejo k0 = cK0(panel);
    // Cleared before `head` is tested, so that with no usable trace chosen the previous trajectory
    // does not stay on the plane. The points keep the cursor times for the readouts.
    r.trayectoria.clear();
    r.punto1 = PuntoImpedancia{r.t1};
    r.punto2 = PuntoImpedancia{r.t2};
    if (head) {
        r.trayectoria = vTrayectoriaImpedancia(r.lazo, trazas, k0, *head, r.t1, r.t2);
        r.punto1 = tImpedanciaEn(r.lazo, trazas, k0, *head, r.t1);
        r.punto2 = tImpedanciaEn(r.lazo, trazas, k0, *head, r.t2);
    }
    const PuntoImpedancia& activo = r.cursor == 2 ? r.punto2 : r.punto1;
    r.localizacion = activo.valido ? tLocalizarFalla(activo.z, r.linea) : Localizacion{};
}

// ---- Drawing ----------------------------------------------------------------

// A grid line's value; the line through the origin reads 0, never -0.
std::string sEtiqueta(double valor, double paso) {
    char texto[32];
    // Half a step is the tolerance: with a step of 0.5, a rounding residue such as -1e-17 is below
    // 0.25 and prints as 0.
    std::snprintf(texto, sizeof texto, "%g", std::abs(valor) < paso / 2 ? 0.0 : valor);
    return texto;
}

void vRejilla(int panel, const Plano& plano) {
    // Turns the least spacing from pixels into ohms: at 20 pixels per ohm, 50 pixels ask for a
    // step of about 2.5 ohms.
    const double paso = fPasoRejilla(kRejillaMinima / plano.escala);
    const int ancho = static_cast<int>(plano.ancho), alto = static_cast<int>(plano.alto);
    for (double r : vLineasRejilla(plano.rMin(), plano.rMax(), paso)) {
        int px, py;
        vPixelPlano(plano, {r, 0.0}, px, py);
        // The axis through the origin is black and the rest grey; the half-step test finds it even
        // when rounding leaves its value not exactly 0.
        uiCanvasSetPen(panel, kImpPlano, std::abs(r) < paso / 2 ? 0x000000 : kColorRejilla, 1, UI_LINE_SOLID);
        uiCanvasLine(panel, kImpPlano, px, 0, px, alto);
        uiCanvasSetPen(panel, kImpPlano, 0x606060, 1, UI_LINE_SOLID);
        // No label in the last kMargen pixels, where text starting to the right of its line would
        // run off the canvas.
        if (px < ancho - kMargen) uiCanvasText(panel, kImpPlano, px + 2, alto - 16, sEtiqueta(r, paso));
    }
    for (double x : vLineasRejilla(plano.xMin(), plano.xMax(), paso)) {
        int px, py;
        vPixelPlano(plano, {0.0, x}, px, py);
        uiCanvasSetPen(panel, kImpPlano, std::abs(x) < paso / 2 ? 0x000000 : kColorRejilla, 1, UI_LINE_SOLID);
        uiCanvasLine(panel, kImpPlano, 0, py, ancho, py);
        uiCanvasSetPen(panel, kImpPlano, 0x606060, 1, UI_LINE_SOLID);
        // The label sits 15 pixels above its line, so lines near the top edge go without one.
        if (py > kMargen) uiCanvasText(panel, kImpPlano, 2, py - 15, sEtiqueta(x, paso));
    }
}

// Draws with the pen as it stands; the caller sets colour and width first.
void vLineaPlano(int panel, const Plano& plano, Complejo a, Complejo b) {
    int x0, y0, x1, y1;
    vPixelPlano(plano, a, x0, y0);
    vPixelPlano(plano, b, x1, y1);
    uiCanvasLine(panel, kImpPlano, x0, y0, x1, y1);
}

void vMarca(int panel, const Plano& plano, const PuntoImpedancia& p, int color, const char* nombre) {
    if (!p.valido) return;
    int px, py;
    vPixelPlano(plano, p.z, px, py);
    uiCanvasSetPen(panel, kImpPlano, color, 2, UI_LINE_SOLID);
    // UiRect takes top, left, height and width: a mark centred on x 100, y 50 gets top 46, left 96
    // and a size of 8 by 8.
    uiCanvasOval(panel, kImpPlano,
                 UiRect{py - kRadioMarca, px - kRadioMarca, 2 * kRadioMarca, 2 * kRadioMarca}, color);
    // Beside the mark, on its left near the canvas's right edge.
    const bool izquierda = px > plano.ancho - 2 * kMargen;
    // On a canvas 600 pixels wide, names switch to the left of marks beyond pixel 552.
    uiCanvasText(panel, kImpPlano, izquierda ? px - kRadioMarca - 2 : px + kRadioMarca + 2,
                 py - kRadioMarca - 14, nombre, izquierda ? UI_ANCHOR_RIGHT : UI_ANCHOR_LEFT);
}

// Ohms per km times km: 0.03 + j0.3 over 100 km ends at 3 + j30 ohms.
Complejo cFinLinea(const Linea& l) {
    return Complejo{l.r1, l.x1} * l.largo;
}

// Without a length or an impedance the line would shrink to the origin; it is then neither drawn
// nor counted in the scale.
bool bLineaDada(const Linea& l) {
    return l.largo > 0.0 && (l.r1 != 0.0 || l.x1 != 0.0);
}

// Collects the valid points and the line's end first, since the scale has to fit them all, then
// paints from back to front: background, grid, line, trajectory, marks, axis titles.
void vDibujar(int panel) {
    const ResultadoImpedancia& r = mImpedancia.resultado;
    const UiRect area = uiGetCtrlRect(panel, kImpPlano);
    std::vector<Complejo> puntos;
    for (const PuntoImpedancia& p : r.trayectoria)
        if (p.valido) puntos.push_back(p.z);
    for (const PuntoImpedancia* p : {&r.punto1, &r.punto2})
        if (p->valido) puntos.push_back(p->z);
    if (bLineaDada(r.linea)) puntos.push_back(cFinLinea(r.linea));
    const Plano plano = tPlano(puntos, area.width, area.height, kMargen);
    uiCanvasClear(panel, kImpPlano);
    uiCanvasRect(panel, kImpPlano, UiRect{0, 0, area.height, area.width}, 0xFFFFFF);
    vRejilla(panel, plano);
    if (bLineaDada(r.linea)) {
        uiCanvasSetPen(panel, kImpPlano, kColorLinea, 3, UI_LINE_SOLID);
        vLineaPlano(panel, plano, {}, cFinLinea(r.linea));
    }
    uiCanvasSetPen(panel, kImpPlano, kColorTrayectoria, 1, UI_LINE_SOLID);
    // A segment needs two valid neighbours, so an invalid point leaves a gap in the path instead
    // of being bridged.
    for (size_t k = 1; k < r.trayectoria.size(); ++k)
        if (r.trayectoria[k - 1].valido && r.trayectoria[k].valido)
            vLineaPlano(panel, plano, r.trayectoria[k - 1].z, r.trayectoria[k].z);
    vMarca(panel, plano, r.punto1, kColorCursor1, "C1");
    vMarca(panel, plano, r.punto2, kColorCursor2, "C2");
    // The marks change the pen's colour, so it is set back to black for the titles.
    uiCanvasSetPen(panel, kImpPlano, 0x000000, 1, UI_LINE_SOLID);
    const std::string ohmios = r.secundario ? sTexto("IMP_OHM_SECUNDARIO") : sTexto("IMP_OHM_PRIMARIO");
    uiCanvasText(panel, kImpPlano, 40, 4,
                 std::string("X (") + ohmios + ")   " + kNombresLazo[static_cast<int>(r.lazo)]);
    uiCanvasText(panel, kImpPlano, area.width - 4, area.height - 32, "R (" + ohmios + ")", UI_ANCHOR_RIGHT);
}

// ---- Readouts -----------------------------------------------------------------

std::string sLecturaCursor(const char* nombre, const PuntoImpedancia& p) {
    // Microseconds per unit of the window's time display: with 1000, a cursor at 25000 reads 25.
    // At least 1, as it divides below; microseconds are used once the window is gone.
    const int unidad = uiPanelExists(mImpedancia.ventana)
                           ? std::max(1, uiGetCtrlInt(mImpedancia.ventana, kOsciloUnidad))
                           : 1;
    char buf[200];
    if (!p.valido) {
        std::snprintf(buf, sizeof buf, "%s  %.*f   \u2014", nombre, dDecimalesUnidad(unidad), p.t / unidad);
        return buf;
    }
    // For z = 3 + j4 this shows R 3, X 4, |Z| 5 and an angle of 53.1 degrees; std::arg keeps the
    // angle within -180 to 180.
    std::snprintf(buf, sizeof buf, "%s %.*f  R %s  X %s  |Z| %s \u2220%.1f\u00B0", nombre,
                  dDecimalesUnidad(unidad), p.t / unidad, sTextoValor(p.z.real(), false).c_str(),
                  sTextoValor(p.z.imag(), false).c_str(), sTextoValor(std::abs(p.z), false).c_str(),
                  std::arg(p.z) * 180.0 / kPi);
    return buf;
}

std::string sLecturaDistancia() {
    const ResultadoImpedancia& r = mImpedancia.resultado;
    std::string texto = sTexto("IMP_DISTANCIA") + (r.cursor == 2 ? " (C2): " : " (C1): ");
    if (!r.localizacion.valida) return texto + "\u2014";
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.2f km   %.1f %%", r.localizacion.km, r.localizacion.porcentaje);
    return texto + buf;
}

// The cursor rows take the colours of the marks, so the list doubles as the plane's legend.
void vEscribirLecturas(int panel) {
    const ResultadoImpedancia& r = mImpedancia.resultado;
    uiListSetItems(panel, kImpLecturas,
                   {uiColorLabel(kColorCursor1, sLecturaCursor("C1", r.punto1)),
                    uiColorLabel(kColorCursor2, sLecturaCursor("C2", r.punto2)), sLecturaDistancia()},
                   -1);
}

// The calculation has to come first: the other two steps read only the stored result and would
// otherwise show the previous state.
void vRefrescar(int panel) {
    vCalcular(panel);
    vDibujar(panel);
    vEscribirLecturas(panel);
}

// Reuses the panel while it exists. A failed load puts the variable back to 0, the value that the
// other functions test for "no panel".
int dCargarPanel() {
    if (pnlImpedancia > 0 && uiPanelExists(pnlImpedancia)) return pnlImpedancia;
    pnlImpedancia = uiLoadPanelByName(0, kFilePaneles, "pnlImpedancia");
    if (pnlImpedancia < 0) {
        pnlImpedancia = 0;
        return -1;
    }
    vSetPanelLabels(pnlImpedancia, configAct.dIdioma);
    return pnlImpedancia;
}

// The cursors of graph g, the one moved last as given.
void vCursoresDe(int g, int cursor) {
    ResultadoImpedancia& r = mImpedancia.resultado;
    r.t1 = uiGetCtrlDouble(g, kGrfPosCursor1);
    r.t2 = uiGetCtrlDouble(g, kGrfPosCursor2);
    // Anything other than kCursor2 counts as cursor 1.
    r.cursor = cursor == kCursor2 ? 2 : 1;
}

} // namespace

void vShowImpedanciaPanel(int mode) {
    if (mode == 0 && (pnlImpedancia <= 0 || !uiIsPanelVisible(pnlImpedancia))) return;
    if (mode == 1) {
        // With no oscillogram window the user gets a message, and an impedance window that is
        // already open stays as it was.
        const int ventana = dGetPnlOscilos();
        if (ventana < 1) {
            uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
            return;
        }
        if (dCargarPanel() < 0) return;
        // The channels come before the rings, whose items are made from them. Opening again
        // therefore also returns the rings to the preselection.
        vLeerCanales(ventana);
        vLlenarAnillos(pnlImpedancia);
        // The active graph gives the cursors only if it belongs to this window; otherwise the
        // window's first graph does, and with no graph at all the earlier times remain.
        const int g = dGetGraficoActivo();
        const std::vector<int> graficos = vGraficosVentana(ventana);
        if (g > 0 && uiPanelParent(g) == ventana)
            vCursoresDe(g, kCursor1);
        else if (!graficos.empty())
            vCursoresDe(graficos.front(), kCursor1);
        uiDisplayPanelAbove(pnlImpedancia);
    }
    vRefrescar(pnlImpedancia);
}

const ResultadoImpedancia& tResultadoImpedancia() {
    return mImpedancia.resultado;
}

std::vector<std::string> vCanalesImpedancia() {
    std::vector<std::string> etiquetas;
    for (const CanalImpedancia& c : mImpedancia.canales) etiquetas.push_back(c.origen.etiqueta);
    return etiquetas;
}

int dGuardarImagenImpedancia(const std::string& path) {
    if (pnlImpedancia <= 0) return -1;
    return uiCanvasSaveImage(pnlImpedancia, kImpPlano, path);
}

int pnlImpedancia_ctrl(int panel, int control, int event, void*, int, int) {
    if (control == kImpExportar) {
        std::string path;
        // The conditions run in order: a path is asked for only on a commit, and the error appears
        // only when a path was given and writing failed.
        if (event == UI_EVENT_COMMIT && bPedirRutaImagen(path) && dGuardarImagenImpedancia(path) != 0)
            vErrorImagen(path);
    } else if (event == UI_EVENT_VALUE_CHANGED || event == UI_EVENT_COMMIT) {
        // Any other control takes part in the calculation, so a change to it redoes everything.
        vRefrescar(panel);
    }
    return 0;
}

int pnlImpedancia_pnlImpedancia(int panel, int, int event, void*, int, int) {
    return dCerrarVentanaAnalisis(panel, event, pnlImpedancia, mImpedancia);
}

void vAvisoImpedancia(TipoAviso tipo, const Aviso& aviso) {
    // Only graphs of the window whose channels were read count: their cursors belong to the traces
    // in the rings. Moves in another window are ignored until this one is opened on it.
    if (tipo != kAvisoCursorCambiado || pnlImpedancia <= 0 || aviso.grafico < 1 ||
        !uiPanelExists(aviso.grafico) || uiPanelParent(aviso.grafico) != mImpedancia.ventana)
        return;
    // Stored even while the panel is hidden; the call below then returns without redrawing.
    vCursoresDe(aviso.grafico, aviso.cursor);
    vShowImpedanciaPanel(0);
}
