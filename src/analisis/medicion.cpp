/*
 * Measures analogue channels at two cursors and shows the result as a table. The shared state
 * holds the cursor times, the window they belong to and the rows. A refresh clears the rows,
 * measures each channel again and writes the list, the titles and the cursor line from them.
 * Opening takes the cursors of the active graph; later cursor notices replace them and refresh the
 * table while it is visible. The clipboard text is built from the same stored rows, so it matches
 * the table as last measured.
 */
#include "analisis/medicion.h"

#include "analisis/canales.h"
#include "analisis/columnas.h"
#include "analisis/estado_analisis.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "document/ruta_registro.h"
#include "graph/alineacion.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/tiempo.h"
#include "records/codepage.h"
#include "records/record.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

EstadoMedidas& mMedidas = estadoAnalisis.medidas;

} // namespace

// An alias of the panel field in the shared state, not a separate handle.
int& pnlMedidas = mMedidas.panel;

namespace {

std::string sTexto(const char* file, const char* key) {
    std::string texto;
    vGetLanguageString(file, key, configAct.dIdioma, texto);
    return texto;
}

// The selected analogue channels; without any, every analogue channel of
// the current window.
std::vector<Origen> vOrigenes() {
    std::vector<Origen> origenes = vOrigenesSeleccion();
    return origenes.empty() ? vOrigenesVentana(dGetPnlOscilos()) : origenes;
}

// From the values a graph shows to the values the table is asked for.
double fFactorTabla(const Origen& o, const AnalogicHead& canal) {
    // Value 2 of either ring means secondary. Without a table panel the values count as primary.
    const bool secundarioVentana = uiGetCtrlInt(uiPanelParent(o.grafico), kOsciloPrimSec) == 2;
    const bool secundarioTabla = pnlMedidas > 0 && uiGetCtrlInt(pnlMedidas, kMedEscala) == 2;
    if (secundarioVentana == secundarioTabla) return 1.0;
    // Divides out the window's scale and applies the table's. If a channel's scale were 1000 in
    // primary and 1 in secondary, a primary window feeding a secondary table would give 0.001.
    return fEscalaCanal(canal, secundarioTabla, 1.0) / fEscalaCanal(canal, secundarioVentana, 1.0);
}

// Scales all eight values in place. NaN stays NaN, so an absent value is still a dash afterwards.
void vEscalar(Medida& m, double k) {
    for (double* v : {&m.valor1, &m.valor2, &m.delta, &m.rms1, &m.rms2, &m.minimo, &m.maximo, &m.pico})
        *v *= k;
    // A negative factor turns the order round: least -2 and greatest 5 times -1 give 2 and -5,
    // which are swapped to -5 and 2. The peak is a magnitude, so its sign is dropped.
    if (k < 0.0) std::swap(m.minimo, m.maximo);
    m.pico = std::fabs(m.pico);
}

FilaMedida tMedir(const Origen& o) {
    FilaMedida f;
    f.nombre = o.etiqueta;
    f.color = o.color;
    f.grafico = o.grafico;
    const int ventana = uiPanelParent(o.grafico);
    // The cursors were read in one window, and this channel may sit in another with its own time
    // alignment, so each row keeps the times converted to its window.
    f.t1 = fTiempoEnVentana(mMedidas.t1, mMedidas.ventana, ventana);
    f.t2 = fTiempoEnVentana(mMedidas.t2, mMedidas.ventana, ventana);
    const Descripcion& d = tDescripcion(mMedidas.descripciones, o.path, o.numero);
    // Starts with no values at all, so that the early returns below leave a row of dashes instead
    // of zeros that look measured.
    f.medida = Medida{NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
    if (!d.leida) return f;
    // Set before the series is asked for: a channel with no samples to read still shows its unit.
    f.unidad = sTextoUtf8(d.canal.units, d.head.textEncoding);
    const UiSerieRef serie = pSerieTraza(o.grafico, o.plot);
    if (!serie) return f;
    vMedirSerie(*serie, d.head, f.t1, f.t2, f.medida);
    // The factor comes last, as the measurement is made in the values the graph shows.
    vEscalar(f.medida, fFactorTabla(o, d.canal));
    return f;
}

// A value as the readouts show it, or a dash.
std::string sValor(double v) {
    return std::isnan(v) ? "\u2014" : sTextoValor(v, false);
}

// The Channel column is as wide as the longest name, never narrower than
// kAnchoNombre, and at most kAnchoNombreMaximo: the widest a row of the
// window shows whole.
constexpr size_t kAnchoNombre = 14, kAnchoNombreMaximo = 24, kAnchoUnidad = 6, kAnchoValor = 12;

// The first two titles are the name and the unit; the other eight follow the order of vValores,
// and a change to one list needs the same change in the other.
const char* const kTitulos[] = {"MED_CANAL", "MED_UNIDAD", "MED_C1",  "MED_C2",  "MED_DELTA",
                                "MED_RMS1",  "MED_RMS2",   "MED_MIN", "MED_MAX", "MED_PICO"};

std::vector<double> vValores(const Medida& m) {
    return {m.valor1, m.valor2, m.delta, m.rms1, m.rms2, m.minimo, m.maximo, m.pico};
}

// Counts characters, not bytes. With a short title, a longest name of 9 gives 14, one of 17 gives
// 17 and one of 30 gives 24.
size_t dAnchoNombre() {
    size_t ancho = std::max(kAnchoNombre, dCaracteres(sTexto(kLangUi, kTitulos[0])));
    for (const FilaMedida& f : mMedidas.filas) ancho = std::max(ancho, dCaracteres(f.nombre));
    return std::min(ancho, kAnchoNombreMaximo);
}

std::string sLinea(const FilaMedida& f, size_t anchoNombre) {
    std::string linea = sColumna(f.nombre, anchoNombre) + ' ' + sColumna(f.unidad, kAnchoUnidad);
    for (double v : vValores(f.medida)) linea += ' ' + sColumna(sValor(v), kAnchoValor, true);
    return linea;
}

std::string sCabecera(size_t anchoNombre) {
    std::string linea = sColumna(sTexto(kLangUi, kTitulos[0]), anchoNombre) + ' ' +
                        sColumna(sTexto(kLangUi, kTitulos[1]), kAnchoUnidad);
    for (size_t i = 2; i < std::size(kTitulos); ++i)
        linea += ' ' + sColumna(sTexto(kLangUi, kTitulos[i]), kAnchoValor, true);
    return linea;
}

// The cursors of the first row: their times in the window's unit and the
// difference.
std::string sCursores() {
    if (mMedidas.filas.empty()) return "";
    const FilaMedida& f = mMedidas.filas.front();
    // The ring's value is itself the number of microseconds in the unit, and it is used as a
    // divisor, hence at least 1.
    const int unidad = std::max(1, uiGetCtrlInt(uiPanelParent(f.grafico), kOsciloUnidad));
    const int decimales = dDecimalesUnidad(unidad);
    char buf[160];
    const double origen = fOrigenTiempo(f.grafico);
    // The cursor times are shown from the window's time origin; in the difference the origin
    // cancels out. With a unit of 1000, times 20000 and 45000 and an origin of 0 read 20, 45 and
    // 25.
    std::snprintf(buf, sizeof buf, "C1 %.*f   C2 %.*f   \u0394t %.*f", decimales, (f.t1 - origen) / unidad,
                  decimales, (f.t2 - origen) / unidad, decimales, (f.t2 - f.t1) / unidad);
    return buf;
}

void vEscribirTabla() {
    std::vector<std::string> lineas;
    lineas.reserve(mMedidas.filas.size());
    // One width for the titles and the rows, worked out from all the names, or the columns would
    // not line up.
    const size_t anchoNombre = dAnchoNombre();
    for (const FilaMedida& f : mMedidas.filas)
        lineas.push_back(uiColorLabel(f.color, sLinea(f, anchoNombre)));
    uiListSetItems(pnlMedidas, kMedLista, lineas, -1);
    const std::string cabecera = sCabecera(anchoNombre);
    // The titles are written only when they differ, since this runs on every cursor move and they
    // rarely change.
    if (uiGetCtrlText(pnlMedidas, kMedCabecera) != cabecera)
        uiSetCtrlText(pnlMedidas, kMedCabecera, cabecera);
    uiSetCtrlText(pnlMedidas, kMedCursores, sCursores());
}

void vMedirFilas() {
    mMedidas.filas.clear();
    for (const Origen& o : vOrigenes()) mMedidas.filas.push_back(tMedir(o));
}

// The cursors the rows are read at: those of `graph` (a move that placed
// both names one, so both are read back).
void vCursoresMedidas(int graph) {
    mMedidas.t1 = uiGetCtrlDouble(graph, kGrfPosCursor1);
    mMedidas.t2 = uiGetCtrlDouble(graph, kGrfPosCursor2);
    // Kept with the times, because they mean nothing to tMedir without the window they were read
    // in.
    mMedidas.ventana = uiPanelParent(graph);
}

int dCargarPanel() {
    if (pnlMedidas > 0 && uiPanelExists(pnlMedidas)) return pnlMedidas;
    pnlMedidas = uiLoadPanelByName(0, kFilePaneles, "pnlMedidas");
    if (pnlMedidas < 0) {
        pnlMedidas = 0;
        return -1;
    }
    vSetPanelLabels(pnlMedidas, configAct.dIdioma);
    // The ring's labels arrive from the panel file as text keys and are replaced by their
    // translations, values unchanged. This belongs to the load alone: on a panel already open the
    // labels are no longer keys.
    for (int i = 0, n = uiListCount(pnlMedidas, kMedEscala); i < n; ++i)
        uiListReplace(pnlMedidas, kMedEscala, i,
                      sTexto(kLangUi, uiListLabel(pnlMedidas, kMedEscala, i).c_str()),
                      uiListValue(pnlMedidas, kMedEscala, i));
    uiSetCtrlText(pnlMedidas, kMedCabecera, sCabecera(kAnchoNombre));
    return pnlMedidas;
}

} // namespace

void vShowMedidasPanel(int mode) {
    if (mode == 0 && (pnlMedidas <= 0 || !uiIsPanelVisible(pnlMedidas))) return;
    if (mode == 1) {
        if (dCargarPanel() < 0) return;
        // The descriptions are held between refreshes so that cursor moves do not read the heads
        // again; opening starts afresh.
        mMedidas.descripciones.clear();
        const int g = dGetGraficoActivo();
        // With no active graph the cursors stored last stay in use.
        if (g > 0) vCursoresMedidas(g);
        // The table starts in the values the current window shows.
        const int ventana = dGetPnlOscilos();
        if (ventana > 0)
            uiSetCtrlInt(pnlMedidas, kMedEscala, uiGetCtrlInt(ventana, kOsciloPrimSec) == 2 ? 2 : 1);
    }
    vMedirFilas();
    vEscribirTabla();
    if (mode == 1) uiDisplayPanelAbove(pnlMedidas);
}

const std::vector<FilaMedida>& vFilasMedidas() {
    return mMedidas.filas;
}

std::string sTablaMedidas() {
    std::string texto;
    for (size_t i = 0; i < std::size(kTitulos); ++i) texto += (i ? "\t" : "") + sTexto(kLangUi, kTitulos[i]);
    texto += '\n';
    char buf[40];
    for (const FilaMedida& f : mMedidas.filas) {
        texto += f.nombre + '\t' + f.unidad;
        for (double v : vValores(f.medida)) {
            // An absent value leaves its cell empty but keeps the tab, so the later values stay
            // under their titles.
            if (std::isnan(v))
                buf[0] = '\0';
            else
                std::snprintf(buf, sizeof buf, "%.10g", v);
            texto += std::string("\t") + buf;
        }
        texto += '\n';
    }
    return texto;
}

int pnlMedidas_ctrl(int, int control, int event, void*, int, int) {
    // A new scale measures again: the stored rows are already scaled and the window's values are
    // not kept.
    if (control == kMedEscala && event == UI_EVENT_VALUE_CHANGED) vShowMedidasPanel(0);
    if (control == kMedCopiar && event == UI_EVENT_COMMIT) uiClipboardPutText(sTablaMedidas());
    return 0;
}

int pnlMedidas_pnlMedidas(int panel, int, int event, void*, int, int) {
    return dCerrarVentanaAnalisis(panel, event, pnlMedidas, mMedidas);
}

void vAvisoMedidas(TipoAviso tipo, const Aviso& aviso) {
    if (tipo != kAvisoCursorCambiado || aviso.grafico < 1 || !uiPanelExists(aviso.grafico)) return;
    // Stored even while the table is hidden; only the refresh below depends on it being visible.
    vCursoresMedidas(aviso.grafico);
    vShowMedidasPanel(0);
}
