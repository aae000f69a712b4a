/*
 * Lists the changes of state of a window's digital traces and lets a row steer its graph. Opening
 * reads the changes into `todas`, fills the filter from `canales`, then copies the rows that pass
 * the filter to `filas` and writes them to the list. A click uses the row number as an index into
 * `filas`, so that vector and the list have to be written together. A notice that the listed
 * window closes, or loses a channel or graph, empties the rows. The state is the shared
 * `estadoAnalisis.eventos`, where panel 0 means none is loaded.
 */
#include "analisis/eventos.h"

#include "analisis/columnas.h"
#include "analisis/estado_analisis.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/tiempo.h"
#include "phasors/medidas.h"
#include "records/record.h"
#include "records/registro.h"
#include "records/timestamps.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

EstadoEventos& mEventos = estadoAnalisis.eventos;

} // namespace

// Bound to the field inside the shared state: an assignment through either name is seen through
// both.
int& pnlEventos = mEventos.panel;

namespace {

std::string sTexto(const char* key) {
    std::string texto;
    vGetLanguageString(kLangUi, key, configAct.dIdioma, texto);
    return texto;
}

// Offset of the record's trigger from its start, in microseconds. `leidos` keeps it per path, so a
// record with many traces is opened once per reading. A record that cannot be opened counts as 0,
// and its trigger column then equals the time from the start.
double fDisparoRegistro(const std::string& path, std::map<std::string, double>& leidos) {
    const auto it = leidos.find(path);
    if (it != leidos.end()) return it->second;
    const std::shared_ptr<Registro> r = pRegistroAbierto(path);
    return leidos[path] = r ? fTriggerOffset(r->head().startDate, r->head().triggerDate) : 0.0;
}

// Every change of every digital trace of `ventana`, in time order, ties in
// the order of the traces.
void vLeerCambios(int ventana) {
    // Replacing the whole state drops the old rows and channels together. The panel handle has to
    // be carried over because `pnlEventos` refers to that same field.
    mEventos = EstadoEventos{.panel = mEventos.panel}; // the list stays open
    mEventos.ventana = ventana;
    std::map<std::string, double> disparos;
    std::vector<CambioDigital> cambios;
    for (int g : vGraficosVentana(ventana)) {
        if (uiGetCtrlInt(g, kGrfTipo) != 1) continue;
        for (const FilaCanal& c : vCanalesGrafico(g)) {
            // A trace without a series is skipped before it gets an index, so `canales` has no
            // gaps and the filter can number its entries straight from it.
            const UiSerieRef serie = pSerieTraza(g, c.plot);
            if (!serie) continue;
            // Taken before the push, so it is the position the new channel is about to occupy.
            const int indice = static_cast<int>(mEventos.canales.size());
            mEventos.canales.push_back({g, c.etiqueta, c.color, fDisparoRegistro(c.path, disparos)});
            vCambiosSerie(*serie, c.offset, indice, cambios);
        }
    }
    // The changes were gathered trace by trace; they are merged into time order before the rows
    // are built.
    vOrdenarCambios(cambios);
    for (const CambioDigital& e : cambios) {
        const CanalEvento& c = mEventos.canales[e.canal];
        // Both times are in microseconds and the difference becomes milliseconds: a change at
        // 25000 with the trigger at 20000 gives 5.0, and one before the trigger comes out
        // negative.
        mEventos.todas.push_back(
            {e.tiempo, (e.tiempo - c.disparo) / 1000.0, c.grafico, e.canal, c.nombre, c.color, e.de, e.a});
    }
}

// The two %14.3f fields line up with the 14-wide titles set in dCargarPanel, so the widths change
// together. `tiempo` is still in microseconds and is divided here; `disparo` is already in
// milliseconds.
std::string sLinea(const FilaEvento& f) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%14.3f %14.3f   %d \u2192 %d   ", f.tiempo / 1000.0, f.disparo, f.de,
                  f.a);
    return buf + f.nombre;
}

void vMostrarFilas() {
    // Filter value 2, for example, keeps the rows whose `canal` is 1.
    const int filtro = uiGetCtrlInt(pnlEventos, kEvtFiltro);
    mEventos.filas.clear();
    for (const FilaEvento& f : mEventos.todas)
        if (filtro == 0 || f.canal == filtro - 1) mEventos.filas.push_back(f);
    std::vector<std::string> lineas;
    lineas.reserve(mEventos.filas.size());
    for (const FilaEvento& f : mEventos.filas) lineas.push_back(uiColorLabel(f.color, sLinea(f)));
    uiListSetItems(pnlEventos, kEvtLista, lineas, -1);
}

// The filter: every channel, then each digital trace of the window.
void vLlenarFiltro() {
    uiListDelete(pnlEventos, kEvtFiltro, 0, -1);
    uiListInsert(pnlEventos, kEvtFiltro, -1, sTexto("EVT_TODOS"), 0);
    for (size_t i = 0; i < mEventos.canales.size(); ++i)
        uiListInsert(pnlEventos, kEvtFiltro, -1, mEventos.canales[i].nombre, static_cast<int>(i) + 1);
    // Back to every channel, as a choice made for an earlier window could point at another trace
    // in this one.
    uiSetCtrlInt(pnlEventos, kEvtFiltro, 0);
}

int dCargarPanel() {
    if (pnlEventos > 0 && uiPanelExists(pnlEventos)) return pnlEventos;
    pnlEventos = uiLoadPanelByName(0, kFilePaneles, "pnlEventos");
    if (pnlEventos < 0) {
        // A failed load leaves a negative handle; 0 restores the value the other tests read as no
        // panel.
        pnlEventos = 0;
        return -1;
    }
    vSetPanelLabels(pnlEventos, configAct.dIdioma);
    uiSetCtrlText(pnlEventos, kEvtCabecera,
                  sColumna(sTexto("EVT_DESDE_INICIO"), 14, true) + ' ' +
                      sColumna(sTexto("EVT_DESDE_DISPARO"), 14, true) + "   " + sTexto("EVT_CAMBIO"));
    return pnlEventos;
}

} // namespace

void vShowEventosPanel() {
    const int ventana = dGetPnlOscilos();
    if (ventana < 1) {
        std::string texto;
        vGetLanguageString(kLangMensajes, "NO_OSCILO", configAct.dIdioma, texto);
        uiMessage("", texto);
        return;
    }
    if (dCargarPanel() < 0) return;
    // The order matters: the filter is built from the channels just read, and the rows are chosen
    // by the filter value just reset.
    vLeerCambios(ventana);
    vLlenarFiltro();
    vMostrarFilas();
    uiSetPanelTitle(pnlEventos, sTexto("DLG_EVENTOS") + " \u2014 " + uiGetPanelTitle(ventana));
    uiDisplayPanelAbove(pnlEventos);
}

// A reference to the live rows: the next filter change, reading or emptying alters what it shows.
const std::vector<FilaEvento>& vFilasEventos() {
    return mEventos.filas;
}

void vIrAEvento(int fila) {
    if (fila < 0 || fila >= static_cast<int>(mEventos.filas.size())) return;
    const FilaEvento& f = mEventos.filas[fila];
    // The graph may have gone since the changes were read.
    if (!uiPanelExists(f.grafico)) return;
    vMostrarGrafico(f.grafico);
    double x0 = 0.0, x1 = 0.0;
    uiGetAxisRange(f.grafico, kGrfGraph, UI_AXIS_X, x0, x1);
    if (f.tiempo < x0 || f.tiempo > x1) {
        // The span is kept and centred on the change: with 0 to 100000 on the axis and a change at
        // 150000, the new range is 100000 to 200000.
        const double mitad = (x1 - x0) / 2.0;
        vSetEscalaX(f.tiempo - mitad, f.tiempo + mitad, 1);
    }
    // Cursor 1 also serves when the last cursor is neither of the two.
    const int cursor = estadoWorkspace.ultimoCursor == kCursor2 ? kCursor2 : kCursor1;
    vMostrarCursor(cursor, 0, f.tiempo, 0);
}

int pnlEventos_ctrl(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_VALUE_CHANGED && event != UI_EVENT_COMMIT) return 0;
    if (control == kEvtFiltro) vMostrarFilas();
    if (control == kEvtLista) vIrAEvento(uiGetCtrlInt(panel, kEvtLista));
    return 0;
}

int pnlEventos_pnlEventos(int panel, int, int event, void*, int, int) {
    return dCerrarVentanaAnalisis(panel, event, pnlEventos, mEventos);
}

void vAvisoEventos(TipoAviso tipo, const Aviso& aviso) {
    // Notices about other windows leave the list alone.
    if (pnlEventos <= 0 || aviso.ventana != mEventos.ventana) return;
    if (tipo != kAvisoOsciloCerrado && tipo != kAvisoCanalBorrado && tipo != kAvisoGraficoBorrado) return;
    // The rows would name traces that go: the list is read again when asked.
    mEventos.todas.clear();
    mEventos.filas.clear();
    uiListDelete(pnlEventos, kEvtLista, 0, -1);
}
