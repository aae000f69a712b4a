/*
 * Keeps two stacks of changes, one to take back and one to do again, and runs the last entry of
 * either against the graphs. The action functions carry out a change, record what reverses it and
 * hand it to vGuardar; vMover then passes the entry between the stacks, running vAplicar on it
 * each way. Removals hold steps that rebuild what went, while the other kinds hold a value before
 * and after. Traces drawn again get new plots, so vSeguirPlot renames them across both stacks.
 */
#include "tree/deshacer.h"

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "tree/canal_dialogos.h"
#include "tree/datos.h"
#include "tree/estado_arbol.h"
#include "tree/seleccion.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An alias of the shared record and not a copy, so estadoDeshacer shows the same two stacks.
EstadoDeshacer& mHistoria = estadoArbol.deshacer;

// The history keeps this many changes; older ones are forgotten.
constexpr size_t kMaxAcciones = 100;

// Marks the history at work while it lives: the notices its own changes
// raise are told from anyone else's.
struct Ejecutando {
    // The flag is a plain bool and not a count: an inner mark would clear it for the outer one
    // too, so two marks must not overlap.
    Ejecutando() { mHistoria.ejecutando = true; }
    ~Ejecutando() { mHistoria.ejecutando = false; }
    Ejecutando(const Ejecutando&) = delete;
    Ejecutando& operator=(const Ejecutando&) = delete;
};

bool bEnVentana(int window, int graph) {
    const std::vector<int> graficos = vGraficosVentana(window);
    return std::find(graficos.begin(), graficos.end(), graph) != graficos.end();
}

// Counts from 0 in the window's order. A graph that is not in the list gives the list's size, so
// it has to be asked while the graph is still in place.
int dIndiceGrafico(int window, int graph) {
    const std::vector<int> graficos = vGraficosVentana(window);
    return int(std::find(graficos.begin(), graficos.end(), graph) - graficos.begin());
}

// A graph of a window, shown there now, and holding `plot` when one is named.
bool bTrazaPresente(int graph, int plot) {
    // Recorded handles can outlive their panels, so existence is tested before the parent is asked
    // for. A graph set aside may still exist as a panel, but it fails bEnVentana and counts as
    // absent.
    if (graph < 1 || !uiPanelExists(graph) || !bEnVentana(uiPanelParent(graph), graph)) return false;
    return plot < 0 || dFilaCanal(graph, plot) > 0;
}

// A trace drawn again has a new plot: every change that names it follows.
void vSeguirPlot(int graph, int viejo, int nuevo) {
    // The steps in a.pasos are left alone: they keep the plot a trace had when it was removed,
    // which vReponer passes in as `viejo`.
    auto seguir = [&](RefTraza& r) {
        if (r.grafico == graph && r.plot == viejo) r.plot = nuevo;
    };
    for (auto* pila : {&mHistoria.deshacer, &mHistoria.rehacer})
        for (AccionDeshacer& a : *pila) {
            seguir(a.ref);
            for (RefTraza& r : a.trazas) seguir(r);
        }
}

// ---- Removals ------------------------------------------------------------------

// Takes one trace (or a whole graph) away; false when it is no longer there.
bool bRetirarTraza(const RefTraza& ref, PasoRetirada& paso) {
    // Removing all three traces of a graph gives two steps with a saved trace each and a third
    // step with the graph set aside, still holding its last trace.
    if (!bTrazaPresente(ref.grafico, ref.plot)) return false;
    paso.grafico = ref.grafico;
    const int window = uiPanelParent(ref.grafico);
    // A graph's last trace goes with its graph, which is kept whole.
    if (ref.plot < 0 || dNumCanalesGrafico(ref.grafico) < 2) {
        paso.apartado = true;
        // The place has to be read before dApartarGrafico takes the graph out of the window's
        // list.
        paso.indice = dIndiceGrafico(window, ref.grafico);
        paso.vacio = dApartarGrafico(ref.grafico);
        return true;
    }
    // Saved first, erased after: a trace that cannot be saved stays in its graph and leaves no
    // step.
    if (!bGuardarTraza(ref.grafico, ref.plot, paso.traza)) return false;
    vEraseCanal(window, ref.grafico, ref.plot);
    return true;
}

void vRetirar(AccionDeshacer& a) {
    a.pasos.clear();
    // Traces that are already gone are skipped, so pasos can be shorter than trazas, or empty,
    // while retirado is set all the same.
    for (const RefTraza& ref : a.trazas)
        if (PasoRetirada paso; bRetirarTraza(ref, paso)) a.pasos.push_back(std::move(paso));
    a.retirado = true;
}

// Puts back what a removal took, the last step first, so that every trace
// and graph finds its row again.
void vReponer(AccionDeshacer& a) {
    // For a graph emptied of three traces, the graph set aside last returns first with the trace
    // it kept, and the other two then have a graph to be drawn in.
    for (auto it = a.pasos.rbegin(); it != a.pasos.rend(); ++it) {
        if (it->apartado) {
            vDevolverGrafico(it->grafico, it->indice, it->vacio);
            continue;
        }
        if (!bTrazaPresente(it->grafico, -1)) continue;
        const int nuevo = dReponerTraza(it->grafico, it->traza);
        // a.trazas still names the plot from before the removal; renaming it here lets a later
        // vRetirar find the trace again.
        if (nuevo > 0) vSeguirPlot(it->grafico, it->traza.canal.plot, nuevo);
    }
    a.pasos.clear();
    a.retirado = false;
}

// Graphs set aside by a change that is forgotten are discarded for good.
void vOlvidarAccion(AccionDeshacer& a) {
    // The bEnVentana test spares a graph that is back in its window's list; only a panel still
    // outside it is discarded.
    for (const PasoRetirada& p : a.pasos)
        if (p.apartado && uiPanelExists(p.grafico) && !bEnVentana(uiPanelParent(p.grafico), p.grafico))
            uiDiscardPanel(p.grafico);
    a.pasos.clear();
}

// ---- Doing, undoing ----------------------------------------------------------------

// Runs a change one way: `atras` takes it back.
void vAplicar(AccionDeshacer& a, bool atras) {
    // Index into the before and after pairs: 0 when taking back, 1 when doing.
    const int i = atras ? 0 : 1;
    switch (a.tipo) {
    case TipoAccion::kRetirada:
        // A removal goes by its own flag and not by `atras`. A delete is stored with retirado true
        // and a paste with false, so Undo restores the first and removes the second.
        if (a.retirado) {
            vReponer(a);
        } else {
            // Doing a cut again also refills the clipboard with the cut's rows. Deletes and pastes
            // hold no rows here, so they leave the clipboard as it is.
            if (!a.clipboard.empty()) {
                vVaciarClipboard();
                for (const FilaSeleccion& f : a.clipboard) vAnadirFilaClipboard(f);
            }
            vRetirar(a);
        }
        // The graphs a paste added to had their views widened.
        for (const VistasGrafico& v : a.vistas[a.retirado ? 0 : 1])
            if (bTrazaPresente(v.grafico, -1)) vDevolverVistas(v);
        break;
    case TipoAccion::kEscala:
        // The stored series is put back as it was, not divided by the factor, so no rounding
        // builds up over repeated undo and redo.
        if (bTrazaPresente(a.ref.grafico, a.ref.plot))
            dCambiarSerieCanal(a.ref.grafico, a.ref.plot, a.series[i], a.factor[i]);
        break;
    case TipoAccion::kColor:
        if (bTrazaPresente(a.ref.grafico, a.ref.plot))
            vCambiarColorCanal(a.ref.grafico, a.ref.plot, a.color[i]);
        break;
    case TipoAccion::kNombreCanal:
        if (bTrazaPresente(a.ref.grafico, a.ref.plot))
            vRenombrarCanal(a.ref.grafico, a.ref.plot, a.nombre[i]);
        break;
    case TipoAccion::kNombreGrafico:
        if (bTrazaPresente(a.ref.grafico, -1)) vRenombrarGrafico(a.ref.grafico, a.nombre[i]);
        break;
    }
}

// A new change: what could be done again is forgotten.
void vGuardar(AccionDeshacer a) {
    // A paste that was taken back can hold graphs set aside, so each entry is forgotten properly
    // before the list is cleared.
    for (AccionDeshacer& r : mHistoria.rehacer) vOlvidarAccion(r);
    mHistoria.rehacer.clear();
    mHistoria.deshacer.push_back(std::move(a));
    // The 101st change pushes out the one at the front, which is the oldest.
    if (mHistoria.deshacer.size() > kMaxAcciones) {
        vOlvidarAccion(mHistoria.deshacer.front());
        mHistoria.deshacer.erase(mHistoria.deshacer.begin());
    }
    vSetMenuDeshacer();
}

// Moves the last change of one list to the other, run the way it goes. It is
// run where it lies, so that the plots its own run changes follow in it too.
void vMover(std::vector<AccionDeshacer>& desde, std::vector<AccionDeshacer>& hacia, bool atras) {
    if (desde.empty()) return;
    {
        // Without the mark, a kAvisoCanalCambiado raised by this run would lead to
        // vOlvidarVentana, which could erase the very entry vAplicar holds by reference.
        const Ejecutando ejecutando;
        vAplicar(desde.back(), atras);
    }
    hacia.push_back(std::move(desde.back()));
    desde.pop_back();
    vSetMenuDeshacer();
}

// Lists each window once, in the order first met: traces in windows 3, 5 and 3 give {3, 5}.
std::vector<int> vVentanasDe(const std::vector<RefTraza>& trazas) {
    std::vector<int> ventanas;
    for (const RefTraza& r : trazas)
        if (const int w = uiPanelParent(r.grafico);
            std::find(ventanas.begin(), ventanas.end(), w) == ventanas.end())
            ventanas.push_back(w);
    return ventanas;
}

// A removal of these traces, done now and kept.
void vRetirarYGuardar(const char* clave, std::vector<RefTraza> trazas,
                      std::vector<FilaSeleccion> clipboard = {}) {
    AccionDeshacer a;
    a.clave = clave;
    // Has to come before the next line, which moves trazas away.
    a.ventanas = vVentanasDe(trazas);
    a.trazas = std::move(trazas);
    a.clipboard = std::move(clipboard);
    {
        const Ejecutando ejecutando;
        vRetirar(a);
    }
    // When nothing could be removed there is no entry, and the changes that can be done again are
    // kept.
    if (!a.pasos.empty()) vGuardar(std::move(a));
}

std::vector<RefTraza> vTrazasSeleccion() {
    std::vector<RefTraza> trazas;
    for (int r = 1, n = dFilasSeleccion(); r <= n; ++r)
        trazas.push_back({tFilaSeleccion(r).grafico, tFilaSeleccion(r).plot});
    return trazas;
}

// Fills in only the target and its window. The caller sets both the [0] and the [1] value before
// the change is stored, since vAplicar reads one or the other.
AccionDeshacer tAccionCanal(TipoAccion tipo, const char* clave, int graph, int plot) {
    AccionDeshacer a;
    a.tipo = tipo;
    a.clave = clave;
    a.ref = {graph, plot};
    a.ventanas = {uiPanelParent(graph)};
    return a;
}

void vOlvidarVentana(int window) {
    // An entry goes as soon as one of its windows is this one, even if it also changed others.
    for (auto* pila : {&mHistoria.deshacer, &mHistoria.rehacer})
        std::erase_if(*pila, [window](const AccionDeshacer& a) {
            return std::find(a.ventanas.begin(), a.ventanas.end(), window) != a.ventanas.end();
        });
    vSetMenuDeshacer();
}

} // namespace

// ---- The user's changes ------------------------------------------------------------

void vAccionBorrarSeleccion() {
    vRetirarYGuardar("ACCION_BORRAR", vTrazasSeleccion());
}

void vAccionCortarSeleccion() {
    vCopySeleccion();
    std::vector<FilaSeleccion> clipboard;
    std::vector<RefTraza> trazas;
    // The traces are taken from the clipboard just filled, not from the selection, so what is
    // removed matches what can be pasted. Rows count from 1.
    for (int r = 1, n = dFilasClipboard(); r <= n; ++r) {
        clipboard.push_back(tFilaClipboard(r));
        trazas.push_back({clipboard.back().grafico, clipboard.back().plot});
    }
    vRetirarYGuardar("ACCION_CORTAR", std::move(trazas), std::move(clipboard));
}

void vAccionPegarSeleccion() {
    const int window = dGetPnlOscilosActivo();
    if (window < 1) return;
    // What the paste adds: every trace of the window that was not there before.
    AccionDeshacer a;
    a.clave = "ACCION_PEGAR";
    a.ventanas = {window};
    std::vector<RefTraza> antes;
    // Views and traces are noted before pasting; the new traces are then found by comparing graph
    // and plot pairs with this list.
    for (int g : vGraficosVentana(window)) {
        a.vistas[0].push_back(tVistasGrafico(g));
        for (const FilaCanal& c : vCanalesGrafico(g)) antes.push_back({g, c.plot});
    }
    vPasteSeleccion();
    if (!uiPanelExists(window)) return;
    // Covers only the graphs that were there before. vAplicar picks the set after retirado has
    // flipped, so taking the paste back shows vistas[0] and doing it again vistas[1].
    for (const VistasGrafico& v : a.vistas[0]) a.vistas[1].push_back(tVistasGrafico(v.grafico));
    for (int g : vGraficosVentana(window))
        for (const FilaCanal& c : vCanalesGrafico(g))
            if (std::none_of(antes.begin(), antes.end(),
                             [&](const RefTraza& r) { return r.grafico == g && r.plot == c.plot; }))
                a.trazas.push_back({g, c.plot});
    // retirado stays false because the traces are in place, which makes the first Undo a removal.
    if (!a.trazas.empty()) vGuardar(std::move(a));
}

void vAccionBorrarCanal(int graph, int plot) {
    vRetirarYGuardar("ACCION_BORRAR", {{graph, plot}});
}

void vAccionBorrarGrafico(int graph) {
    vRetirarYGuardar("ACCION_BORRAR", {{graph, -1}});
}

void vAccionEscalaCanal(int graph, int plot, double factor) {
    if (!bTrazaPresente(graph, plot)) return;
    AccionDeshacer a = tAccionCanal(TipoAccion::kEscala, "ACCION_ESCALA", graph, plot);
    // Series and factor are read now because a new plot replaces this one when the trace is
    // multiplied.
    a.series[0] = uiGetPlotSerie(graph, kGrfGraph, plot);
    a.factor[0] = tFilaCanal(graph, dFilaCanal(graph, plot)).factor;
    int nuevo = -1;
    {
        const Ejecutando ejecutando;
        nuevo = dMultiplicarCanal(graph, plot, factor, 1);
    }
    if (nuevo < 0) return;
    // This change is in neither stack yet, so vSeguirPlot cannot reach it and its plot is set by
    // hand.
    a.ref.plot = nuevo;
    a.series[1] = uiGetPlotSerie(graph, kGrfGraph, nuevo);
    // A trace with a kept factor of 2 multiplied by 3 stores the factors 2 and 6.
    a.factor[1] = tFilaCanal(graph, dFilaCanal(graph, nuevo)).factor;
    vGuardar(std::move(a));
}

void vAccionColorCanal(int graph, int plot, int colour) {
    if (!bTrazaPresente(graph, plot)) return;
    AccionDeshacer a = tAccionCanal(TipoAccion::kColor, "ACCION_COLOR", graph, plot);
    a.color[0] = tFilaCanal(graph, dFilaCanal(graph, plot)).color;
    a.color[1] = colour;
    // Choosing the colour the trace already has leaves no entry.
    if (a.color[0] == colour) return;
    // Doing it the first time takes the same path as doing it again, with the values at index 1.
    vAplicar(a, false);
    vGuardar(std::move(a));
}

void vAccionNombreCanal(int graph, int plot, const std::string& nombre) {
    if (!bTrazaPresente(graph, plot)) return;
    AccionDeshacer a = tAccionCanal(TipoAccion::kNombreCanal, "ACCION_NOMBRE", graph, plot);
    a.nombre[0] = tFilaCanal(graph, dFilaCanal(graph, plot)).etiqueta;
    a.nombre[1] = nombre;
    vAplicar(a, false);
    vGuardar(std::move(a));
}

void vAccionNombreGrafico(int graph, const std::string& nombre) {
    if (!bTrazaPresente(graph, -1)) return;
    AccionDeshacer a = tAccionCanal(TipoAccion::kNombreGrafico, "ACCION_NOMBRE", graph, -1);
    a.nombre[0] = uiGetPanelTitle(graph);
    a.nombre[1] = nombre;
    vAplicar(a, false);
    vGuardar(std::move(a));
}

// ---- Undo and redo ----------------------------------------------------------------

void vDeshacer() {
    vMover(mHistoria.deshacer, mHistoria.rehacer, true);
}

void vRehacer() {
    vMover(mHistoria.rehacer, mHistoria.deshacer, false);
}

void vSetMenuDeshacer() {
    // Changes can be stored before the menus exist; there is nothing to name then.
    if (pnlM_Menus < 1) return;
    const int barra = uiPanelMenuBar(pnlM_Menus);
    if (barra < 1) return;
    auto nombrar = [barra](int item, const std::vector<AccionDeshacer>& pila, const char* solo,
                           const char* con) {
        // Starts as the plain text, which stays when the list is empty. Entries hold a text key
        // and not a text, so their names come out in the current language.
        std::string texto = sTextoIdiomaActual(kLangUi, solo);
        if (!pila.empty())
            vFormatearTexto(sTextoIdiomaActual(kLangUi, con),
                            {sTextoIdiomaActual(kLangUi, pila.back().clave)}, texto);
        uiSetMenuName(barra, item, texto);
        uiSetMenuDimmed(barra, item, pila.empty());
    };
    nombrar(kItemUndo, mHistoria.deshacer, "MENU_EDIT_UNDO", "MENU_EDIT_UNDO_ACCION");
    nombrar(kItemRedo, mHistoria.rehacer, "MENU_EDIT_REDO", "MENU_EDIT_REDO_ACCION");
}

void vAvisoDeshacer(TipoAviso tipo, const Aviso& a) {
    if (tipo == kAvisoOsciloCerrado) vOlvidarVentana(a.ventana);
    // The menu bar took its plain texts in the new language; the names of
    // the changes are put back in it.
    if (tipo == kAvisoIdiomaCambiado) vSetMenuDeshacer();
    if (tipo != kAvisoCanalCambiado) return;
    // The same notice has two meanings: raised by the history's own run, the plot is renamed in
    // the entries; raised by anything else, the stored values no longer match the window.
    if (mHistoria.ejecutando)
        vSeguirPlot(a.grafico, a.plotAnterior, a.plot);
    else
        vOlvidarVentana(a.ventana);
}

int dServirBorrarGrafico(const Aviso& a) {
    vAccionBorrarGrafico(a.grafico);
    return 0;
}

int dServirRegistroRetenido(const Aviso& a) {
    // A deleted trace carries its record's path in the step, while a graph set aside is asked for
    // the channels it still holds. A change whose removal was undone has no steps and so retains
    // nothing.
    const auto retiene = [&a](const PasoRetirada& p) {
        if (!p.apartado) return p.traza.canal.path == a.nombre;
        if (!uiPanelExists(p.grafico)) return false;
        const std::vector<FilaCanal> filas = vCanalesGrafico(p.grafico);
        return std::any_of(filas.begin(), filas.end(),
                           [&a](const FilaCanal& f) { return f.path == a.nombre; });
    };
    for (const auto* pila : {&estadoDeshacer.deshacer, &estadoDeshacer.rehacer})
        for (const AccionDeshacer& accion : *pila)
            if (std::any_of(accion.pasos.begin(), accion.pasos.end(), retiene)) return 1;
    return 0;
}
