/*
 * Keeps track of the current oscillogram window, its bar, its scroll panel and the graph being
 * panned, all held as panel handles in the shared workspace state. The getters check that a stored
 * handle's panel still exists and write -1 back when it does not. Making a window current also
 * switches the bar, scroll panel and active graph. Layout requests go straight through or, while a
 * batch is open, wait in a list that the outermost batch works off as it ends.
 */
#include "graph/ventana_actual.h"

#include <algorithm>
#include <vector>

#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "ui/ui.h"

namespace {

// The current bar and scroll panel and the graph it pans live in the
// workspace's state record.
int& mdPnlMaxMin = estadoWorkspace.pnlMaxMin;
int& mdPnlScroll = estadoWorkspace.pnlScroll;
int& mdGraficoScroll = estadoWorkspace.graficoScroll;

} // namespace

int dGetPnlOscilos() {
    // A reference, so the reset to -1 persists in the state.
    int& actual = estadoWorkspace.pnlOscilos;
    if (actual > 0 && !uiPanelExists(actual)) actual = -1;
    return actual;
}

void vSetPnlOscilos(int window) {
    // Stored before the rest: vSetPnlScroll and dGetGraficoActivoOscilo below both read the
    // current window back.
    estadoWorkspace.pnlOscilos = window;
    const OsciloActivado activado = tActivarOscilo(window);
    // A window without a bar or scroll panel leaves the previous one current.
    if (activado.barra > 0) vSetPnlMaxMin(activado.barra);
    if (activado.scroll > 0) vSetPnlScroll(activado.scroll);
    vSetGrafico(dGetGraficoActivoOscilo());
}

int dGetGraficoActivoOscilo() {
    const int window = dGetPnlOscilos();
    return uiPanelExists(window) ? dGraficoActivoVentana(window) : -1;
}

void vVisualizarOscilo(int window, int visible) {
    if (!uiPanelExists(window)) return;
    uiSetPanelVisible(window, visible != 0);
    for (int companero : {uiGetCtrlInt(window, kOsciloMaxMin), uiGetCtrlInt(window, kOsciloScroll)})
        if (companero > 0) uiSetPanelVisible(companero, visible != 0);
}

void vRepositionAllGraficos() {
    const int window = dGetPnlOscilos();
    EstadoLoteGraficos& lote = estadoWorkspace.lote;
    if (lote.abiertos == 0) {
        vColocarGraficosVentana(window);
        return;
    }
    // A window is queued once however many graphs ask for it; without a current window nothing is
    // queued.
    if (uiPanelExists(window) &&
        std::find(lote.pendientes.begin(), lote.pendientes.end(), window) == lote.pendientes.end())
        lote.pendientes.push_back(window);
}

LoteGraficos::LoteGraficos() {
    ++estadoWorkspace.lote.abiertos;
}

LoteGraficos::~LoteGraficos() {
    EstadoLoteGraficos& lote = estadoWorkspace.lote;
    // Batches nest; only the outermost one goes on to the layout.
    if (--lote.abiertos > 0) return;
    // The current window last, so that its active graph stays the active one.
    const int actual = dGetPnlOscilos();
    // Taken out of the shared state first, so a batch opened during the loop cannot alter the list
    // being walked.
    std::vector<int> pendientes = std::move(lote.pendientes);
    lote.pendientes.clear();
    // With 7 current, {5, 7, 9} becomes {5, 9, 7}.
    std::stable_partition(pendientes.begin(), pendientes.end(), [actual](int w) { return w != actual; });
    for (int window : pendientes) {
        // The window may have been closed while the batch was open.
        if (!uiPanelExists(window)) continue;
        vSetPnlOscilos(window);
        vColocarGraficosVentana(window);
    }
    // Needed when the current window had no request of its own, since the loop leaves another one
    // current.
    if (uiPanelExists(actual)) vSetPnlOscilos(actual);
    if (lote.horaPendiente) {
        lote.horaPendiente = false;
        vActualizarHoraCursores();
    }
}

namespace {

// What dPrimerGraficoCon is asked: a graph with room for `kind`, of
// `unitClass` when it counts (-2 when it does not), taking `maximo` channels.
long long dPregunta(int kind, int unitClass, int maximo) {
    // Kind takes bit 0, the class plus 2 starts at bit 1 and the limit at bit 8: kind 0, class 3,
    // limit 16 gives 4096 + 10 = 4106. Fields stay apart for kinds 0 and 1 and classes -2 to 125.
    return (static_cast<long long>(maximo) << 8) | ((unitClass + 2) << 1) | kind;
}

} // namespace

int dGetPnlGraficoTipo(int kind) {
    const int maximo = dMaxCanales(kind);
    return dPrimerGraficoCon(dGetPnlOscilos(), dPregunta(kind, -2, maximo), [kind, maximo](int g) {
        const int tipo = uiGetCtrlInt(g, kGrfTipo);
        return (tipo == -1 || tipo == kind) && dNumCanalesGrafico(g) < maximo;
    });
}

int dGetPnlGraficoUnidades(int kind, int unitClass) {
    const int maximo = dMaxCanales(kind);
    // Other kinds ignore the class, so their key equals the one dGetPnlGraficoTipo builds.
    const int clase = kind == 0 ? unitClass : -2;
    return dPrimerGraficoCon(dGetPnlOscilos(), dPregunta(kind, clase, maximo), [kind, clase, maximo](int g) {
        const int tipo = uiGetCtrlInt(g, kGrfTipo);
        if (tipo != -1 && tipo != kind) return false;
        // An empty graph (type -1) accepts any class.
        if (kind == 0 && tipo != -1 && uiGetCtrlInt(g, kGrfClase) != clase) return false;
        return dNumCanalesGrafico(g) < maximo;
    });
}

int dGetOsciloUnitActiva() {
    const int window = dGetPnlOscilos();
    return uiPanelExists(window) ? uiGetCtrlInt(window, kOsciloUnidad) : -1;
}

int dSetOsciloUnitActiva(int unit) {
    const int window = dGetPnlOscilos();
    if (!uiPanelExists(window)) return -1;
    uiSetCtrlInt(window, kOsciloUnidad, unit);
    for (int g : vGraficosVentana(window)) vUnidadEjeTiempo(g, unit);
    return 0;
}

void vSetPnlMaxMin(int bar) {
    mdPnlMaxMin = bar;
}

int dGetPnlMaxMin() {
    if (mdPnlMaxMin > 0 && !uiPanelExists(mdPnlMaxMin)) mdPnlMaxMin = -1;
    return mdPnlMaxMin;
}

void vSetPnlScroll(int scroll) {
    mdPnlScroll = scroll;
    // Cleared first, so a scroll panel that does not exist leaves no graph to pan.
    mdGraficoScroll = -1;
    if (!uiPanelExists(scroll)) return;
    // The graph panned is the active graph of the scroll panel's own window
    // (the current window whenever a window is made current).
    const int window = uiGetCtrlInt(scroll, kScrollOscilo);
    mdGraficoScroll = window == dGetPnlOscilos() ? dGetGraficoActivoOscilo() : dGraficoActivoVentana(window);
}

int dGetPnlScroll() {
    if (mdPnlScroll > 0 && !uiPanelExists(mdPnlScroll)) mdPnlScroll = -1;
    return mdPnlScroll;
}

int dGetGraficoScroll() {
    if (mdGraficoScroll > 0 && !uiPanelExists(mdGraficoScroll)) mdGraficoScroll = -1;
    return mdGraficoScroll;
}
