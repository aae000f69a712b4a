#include "tree/seleccion.h"

#include "app/paneles.h"
#include "graph/grafico.h"
#include "tree/datos.h"
#include "ui/ui.h"

namespace {

bool bTablas() {
    return pnlM_Oscilos > 0 && uiPanelExists(pnlM_Oscilos);
}

// Deletes, from the last row up so that consecutive matches are all seen,
// every selection row for which `coincide(row)` holds.
template <typename F>
void vBorrarFilas(F coincide) {
    if (!bTablas()) return;
    for (int r = uiTableRows(pnlM_Oscilos, kOscilosSeleccion); r >= 1; --r)
        if (coincide(r)) uiTableDeleteRows(pnlM_Oscilos, kOscilosSeleccion, r, 1);
    vSetMenuSeleccion();
}

int dCelda(int column, int row) {
    return uiTableGetInt(pnlM_Oscilos, kOscilosSeleccion, column, row);
}

} // namespace

void vEraseOsciloSeleccion(int osc) {
    vBorrarFilas([osc](int r) { return dCelda(kSelOscilo, r) == osc; });
}

void vEraseGraficoSeleccion(int graph) {
    vBorrarFilas([graph](int r) { return dCelda(kSelGrafico, r) == graph; });
}

void vEraseCanalSeleccion(int osc, int graph, int plot) {
    vBorrarFilas([=](int r) {
        return dCelda(kSelOscilo, r) == osc && dCelda(kSelGrafico, r) == graph && dCelda(kSelPlot, r) == plot;
    });
}

void vClearSeleccion() {
    if (bTablas()) {
        for (int r = 1, n = uiTableRows(pnlM_Oscilos, kOscilosSeleccion); r <= n; ++r) {
            const int graph = dCelda(kSelGrafico, r);
            if (graph > 0 && uiPanelExists(graph))
                uiSetPlotThickness(graph, kGrfGraph, dCelda(kSelPlot, r), 1);
        }
        uiTableDeleteRows(pnlM_Oscilos, kOscilosSeleccion, 1, -1);
    }
    vSelectAllCanalDatos(0);
    vSetMenuSeleccion();
}

void vSetMenuSeleccion() {
    if (!bTablas() || pnlM_Menus < 1) return;
    const int barra = uiPanelMenuBar(pnlM_Menus);
    if (barra < 1) return;
    const int filas = uiTableRows(pnlM_Oscilos, kOscilosSeleccion);
    bool analogico = false;
    for (int r = 1; r <= filas && !analogico; ++r) analogico = dCelda(kSelTipo, r) == 0;
    uiSetMenuDimmed(barra, kItemPhasors, !analogico);
    uiSetMenuDimmed(barra, kItemCopy, filas == 0);
    uiSetMenuDimmed(barra, kItemCut, filas == 0);
    uiSetMenuDimmed(barra, kItemPaste, uiTableRows(pnlM_Oscilos, kOscilosClipboard) == 0);
}
