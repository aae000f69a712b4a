/*
 * Hides and shows nodes of the data tree by the text and the check of its filter bar. The bar is
 * read afresh through tFiltro each time, and nodes are handled by their keys. vAplicarFiltroDatos
 * walks windows, graphs and channels, while vAvisoFiltroDatos filters just the node a notice adds.
 * Both share two lists in the tree's state: the digital channels that never change, and the nodes
 * the filter opened, which are closed once it is cleared.
 */
#include "tree/filtro_datos.h"

#include "config/config.h"
#include "config/language.h"
#include "tree/datos.h"
#include "tree/estado_arbol.h"
#include "ui/ui.h"

#include <string>
#include <vector>

namespace {

EstadoArbolDatos& mArbol = estadoArbol.datos;

// The filter holds when there is text or the check is set; with neither, nodes are not held back
// by it.
struct Filtro {
    int panel = -1, control = -1;
    std::string texto;
    bool soloCambian = false;
    bool activo() const { return !texto.empty() || soloCambian; }
};

Filtro tFiltro() {
    Filtro f{dPanelTreeDatos(), dControlTreeDatos()};
    // Before the tree is initiated the panel is -1, and the filter returned is inactive.
    if (f.panel < 1) return f;
    f.texto = uiTreeFilterText(f.panel, f.control);
    f.soloCambian = uiTreeFilterChecked(f.panel, f.control);
    return f;
}

// Which channels of a graph node pass: the name holds the text, and with the
// check a digital channel that never changes is left out.
std::vector<bool> vCanalesVisibles(const Filtro& f, const std::string& grafico,
                                   const std::vector<std::string>& canales) {
    std::vector<bool> visibles = uiTreeChildrenHolding(f.panel, f.control, grafico, f.texto);
    // Gives one flag for each key in `canales`, so the loop below can index both; a channel
    // without an answer counts as not shown.
    visibles.resize(canales.size(), false);
    for (size_t i = 0; i < canales.size(); ++i)
        if (f.soloCambian && mArbol.digitalesFijos.count(canales[i]) > 0) visibles[i] = false;
    return visibles;
}

// A window or graph node holding something shown is shown open; one the
// filter had to open is closed again when the filter is cleared.
void vMostrarPadre(const Filtro& f, const std::string& clave) {
    uiTreeSetHidden(f.panel, f.control, {clave}, false);
    // A node that was already open is not recorded, so clearing the filter leaves it open.
    if (uiTreeIsExpanded(f.panel, f.control, clave)) return;
    uiTreeSetExpanded(f.panel, f.control, clave, true);
    // Stores the expanded flag of the window or graph and refreshes the readouts of the channels
    // shown expanded under it.
    vTreeDatosExpandir(clave, 1);
    mArbol.abiertosPorFiltro.push_back(clave);
}

void vCerrarAbiertosPorFiltro(const Filtro& f) {
    // Goes backwards because a window is recorded before its graphs: the graphs close first. Nodes
    // that are gone or already collapsed are skipped.
    for (auto it = mArbol.abiertosPorFiltro.rbegin(); it != mArbol.abiertosPorFiltro.rend(); ++it) {
        if (!uiTreeExists(f.panel, f.control, *it) || !uiTreeIsExpanded(f.panel, f.control, *it)) continue;
        uiTreeSetExpanded(f.panel, f.control, *it, false);
        vTreeDatosExpandir(*it, 0);
    }
    mArbol.abiertosPorFiltro.clear();
}

// Filters the channels of one graph node; true when one of them is shown.
bool bFiltrarGrafico(const Filtro& f, const std::string& grafico, std::vector<std::string>& ocultar,
                     std::vector<std::string>& mostrar) {
    const std::vector<std::string> canales = uiTreeChildren(f.panel, f.control, grafico);
    const std::vector<bool> visibles = vCanalesVisibles(f, grafico, canales);
    bool alguno = false;
    for (size_t i = 0; i < canales.size(); ++i) {
        (visibles[i] ? mostrar : ocultar).push_back(canales[i]);
        alguno = alguno || visibles[i];
    }
    return alguno;
}

// Forgets the digital channels under a node that goes (a window, a graph, a channel).
void vOlvidarDigitales(const std::string& prefijo) {
    // The zero-padded keys make the prefix test exact: window 12 is "O000012" and does not match
    // window 120, "O000120", as "O12" would match "O120".
    std::erase_if(mArbol.digitalesFijos, [&](const std::string& k) { return k.starts_with(prefijo); });
}

// A node added while the filter holds: a new window or graph shows nothing yet;
// a new channel is filtered alone, and when shown it shows its graph and window.
void vFiltrarNodoNuevo(const Filtro& f, TipoAviso tipo, const Aviso& a) {
    if (tipo == kAvisoOsciloCreado || tipo == kAvisoGraficoCreado) {
        const std::string clave =
            tipo == kAvisoOsciloCreado ? sKeyOscilo(a.ventana) : sKeyGrafico(a.ventana, a.grafico);
        // Hidden until a channel that passes is added under it, when vMostrarPadre shows it.
        uiTreeSetHidden(f.panel, f.control, {clave}, true);
        return;
    }
    const std::string grafico = sKeyGrafico(a.ventana, a.grafico);
    const std::string clave = sKeyCanal(a.ventana, a.grafico, a.plot);
    const std::vector<std::string> canales = uiTreeChildren(f.panel, f.control, grafico);
    // The flags come for the whole graph, but only the new channel's is used; its siblings keep
    // their state.
    const std::vector<bool> visibles = vCanalesVisibles(f, grafico, canales);
    for (size_t i = 0; i < canales.size(); ++i) {
        if (canales[i] != clave) continue;
        uiTreeSetHidden(f.panel, f.control, {clave}, !visibles[i]);
        if (!visibles[i]) return;
        // The window goes before the graph, the order vCerrarAbiertosPorFiltro counts on when it
        // closes them in reverse.
        vMostrarPadre(f, sKeyOscilo(a.ventana));
        vMostrarPadre(f, grafico);
    }
}

} // namespace

void vRotularFiltroDatos() {
    const int panel = dPanelTreeDatos();
    if (panel < 1) return;
    uiTreeSetFilterBar(panel, dControlTreeDatos(), sTextoIdiomaActual(kLangUi, "FILTRO_DATOS"),
                       sTextoIdiomaActual(kLangUi, "FILTRO_DATOS_CAMBIAN"));
}

void vAplicarFiltroDatos() {
    const Filtro f = tFiltro();
    if (f.panel < 1) return;
    // If only the second of two graphs has a matching channel, the first graph goes to `ocultar`,
    // while the second and its window go to `mostrar` and `abrir`.
    std::vector<std::string> ocultar, mostrar, abrir;
    for (const std::string& osc : uiTreeChildren(f.panel, f.control, "")) {
        std::vector<std::string> graficos;
        for (const std::string& grafico : uiTreeChildren(f.panel, f.control, osc)) {
            const bool visible = bFiltrarGrafico(f, grafico, ocultar, mostrar) || !f.activo();
            (visible ? mostrar : ocultar).push_back(grafico);
            if (visible) graficos.push_back(grafico);
        }
        const bool visible = !graficos.empty() || !f.activo();
        (visible ? mostrar : ocultar).push_back(osc);
        if (!f.activo() || graficos.empty()) continue;
        // Only an active filter opens nodes; each window is listed ahead of its graphs.
        abrir.push_back(osc);
        abrir.insert(abrir.end(), graficos.begin(), graficos.end());
    }
    uiTreeSetHidden(f.panel, f.control, ocultar, true);
    uiTreeSetHidden(f.panel, f.control, mostrar, false);
    for (const std::string& clave : abrir) vMostrarPadre(f, clave);
    if (!f.activo()) vCerrarAbiertosPorFiltro(f);
}

void vRefiltrarDatos() {
    // With no filter set the tree is left untouched, so nothing is expanded or collapsed.
    if (tFiltro().activo()) vAplicarFiltroDatos();
}

void vAvisoFiltroDatos(TipoAviso tipo, const Aviso& a) {
    switch (tipo) {
    case kAvisoCanalAnadido:
        // A digital channel whose maximum does not exceed its minimum never changes: 1 to 1 is
        // noted, 0 to 1 is not. It is noted even with the filter off, and before the new node is
        // filtered below.
        if (a.tipo != 0 && a.maximo <= a.minimo)
            mArbol.digitalesFijos.insert(sKeyCanal(a.ventana, a.grafico, a.plot));
        break;
    case kAvisoCanalBorrado: mArbol.digitalesFijos.erase(sKeyCanal(a.ventana, a.grafico, a.plot)); return;
    case kAvisoGraficoBorrado: vOlvidarDigitales(sKeyGrafico(a.ventana, a.grafico)); return;
    case kAvisoOsciloCerrado: vOlvidarDigitales(sKeyOscilo(a.ventana)); return;
    case kAvisoIdiomaCambiado: vRotularFiltroDatos(); return;
    case kAvisoOsciloCreado:
    case kAvisoGraficoCreado: break;
    default: return;
    }
    // Only the three notices that add a node get here; the other cases have returned.
    if (const Filtro f = tFiltro(); f.panel > 0 && f.activo()) vFiltrarNodoNuevo(f, tipo, a);
}
