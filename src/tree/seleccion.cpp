#include "tree/seleccion.h"

#include "graph/grafico.h"
#include "tree/datos.h"
#include "ui/ui.h"
#include "workspace/paneles.h"
#include "workspace/registros.h"

namespace {

// Deletes, from the last row up so that consecutive matches are all seen,
// every selection row for which `coincide(row)` holds.
template <typename F>
void vBorrarFilas(F coincide) {
    if (pnlM_Oscilos < 1 || !uiPanelExists(pnlM_Oscilos)) return;
    for (int r = dFilasSeleccion(); r >= 1; --r)
        if (coincide(tFilaSeleccion(r))) vBorrarFilaSeleccion(r);
    vSetMenuSeleccion();
}

} // namespace

void vEraseOsciloSeleccion(int osc) {
    vBorrarFilas([osc](const FilaSeleccion& f) { return f.oscilo == osc; });
}

void vEraseGraficoSeleccion(int graph) {
    vBorrarFilas([graph](const FilaSeleccion& f) { return f.grafico == graph; });
}

void vEraseCanalSeleccion(int osc, int graph, int plot) {
    vBorrarFilas(
        [=](const FilaSeleccion& f) { return f.oscilo == osc && f.grafico == graph && f.plot == plot; });
}

void vClearSeleccion() {
    for (int r = 1, n = dFilasSeleccion(); r <= n; ++r) {
        const FilaSeleccion f = tFilaSeleccion(r);
        if (f.grafico > 0 && uiPanelExists(f.grafico)) uiSetPlotThickness(f.grafico, kGrfGraph, f.plot, 1);
    }
    vVaciarSeleccion();
    vSelectAllCanalDatos(0);
    vSetMenuSeleccion();
}

void vSetMenuSeleccion() {
    if (pnlM_Oscilos < 1 || !uiPanelExists(pnlM_Oscilos) || pnlM_Menus < 1) return;
    const int barra = uiPanelMenuBar(pnlM_Menus);
    if (barra < 1) return;
    const int filas = dFilasSeleccion();
    bool analogico = false;
    for (int r = 1; r <= filas && !analogico; ++r) analogico = tFilaSeleccion(r).tipo == 0;
    uiSetMenuDimmed(barra, kItemPhasors, !analogico);
    uiSetMenuDimmed(barra, kItemCopy, filas == 0);
    uiSetMenuDimmed(barra, kItemCut, filas == 0);
    uiSetMenuDimmed(barra, kItemPaste, dFilasClipboard() == 0);
}

void vAvisoSeleccion(TipoAviso tipo, const Aviso& a) {
    switch (tipo) {
    case kAvisoOsciloCerrado: vEraseOsciloSeleccion(a.ventana); break;
    case kAvisoGraficoBorrado: vEraseGraficoSeleccion(a.grafico); break;
    case kAvisoCanalBorrado: vEraseCanalSeleccion(a.ventana, a.grafico, a.plot); break;
    case kAvisoCanalCambiado: vClearSeleccion(); break;
    default: break;
    }
}
