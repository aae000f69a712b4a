#include "tree/seleccion.h"

#include "graph/grafico.h"
#include "tree/datos.h"
#include "ui/ui.h"

// Panels made at start-up.
extern int pnlM_Oscilos;
extern int pnlM_Menus;

namespace {

// Main-menu items that depend on the selection and the clipboard.
constexpr int kMenuCopiar = 13;
constexpr int kMenuCortar = 14;
constexpr int kMenuPegar = 15;
constexpr int kMenuFasores = 24;

bool bTablas() { return pnlM_Oscilos > 0 && uiPanelExists(pnlM_Oscilos); }

// Deletes, from the last row up so that consecutive matches are all seen,
// every selection row for which `coincide(row)` holds.
template <typename F>
void vBorrarFilas(F coincide) {
    if (!bTablas()) return;
    for (int r = uiTableRows(pnlM_Oscilos, kTablaSeleccion); r >= 1; --r)
        if (coincide(r)) uiTableDeleteRows(pnlM_Oscilos, kTablaSeleccion, r, 1);
    vSetMenuSeleccion();
}

int dCelda(int column, int row) {
    return uiTableGetInt(pnlM_Oscilos, kTablaSeleccion, column, row);
}

}  // namespace

void vEraseOsciloSeleccion(int osc) {
    vBorrarFilas([osc](int r) { return dCelda(kSelOscilo, r) == osc; });
}

void vEraseGraficoSeleccion(int graph) {
    vBorrarFilas([graph](int r) { return dCelda(kSelGrafico, r) == graph; });
}

void vEraseCanalSeleccion(int osc, int graph, int plot) {
    vBorrarFilas([=](int r) {
        return dCelda(kSelOscilo, r) == osc && dCelda(kSelGrafico, r) == graph &&
               dCelda(kSelPlot, r) == plot;
    });
}

void vClearSeleccion() {
    if (bTablas()) {
        for (int r = 1, n = uiTableRows(pnlM_Oscilos, kTablaSeleccion); r <= n; ++r) {
            const int graph = dCelda(kSelGrafico, r);
            if (graph > 0 && uiPanelExists(graph))
                uiSetPlotThickness(graph, kGrfGraph, dCelda(kSelPlot, r), 1);
        }
        uiTableDeleteRows(pnlM_Oscilos, kTablaSeleccion, 1, -1);
    }
    vSelectAllCanalDatos(0);
    vSetMenuSeleccion();
}

void vSetMenuSeleccion() {
    if (!bTablas() || pnlM_Menus < 1) return;
    const int barra = uiPanelMenuBar(pnlM_Menus);
    if (barra < 1) return;
    const int filas = uiTableRows(pnlM_Oscilos, kTablaSeleccion);
    bool analogico = false;
    for (int r = 1; r <= filas && !analogico; ++r) analogico = dCelda(kSelTipo, r) == 0;
    uiSetMenuDimmed(barra, kMenuFasores, !analogico);
    uiSetMenuDimmed(barra, kMenuCopiar, filas == 0);
    uiSetMenuDimmed(barra, kMenuCortar, filas == 0);
    uiSetMenuDimmed(barra, kMenuPegar, uiTableRows(pnlM_Oscilos, kTablaClipboard) == 0);
}
