#include "graph/medidas_cursores.h"

#include "graph/cursores.h"
#include "graph/grafico.h"
#include "ui/ui.h"
#include "document/registros.h"

bool bCursorMostrado(int graph, int cursor) {
    return uiGetCursorColor(graph, kGrfGraph, cursor) != UI_TRANSPARENT;
}

MedidasCursores tMedidasCursores(const std::vector<int>& graphs) {
    MedidasCursores m;
    for (int g : graphs) {
        const bool c1 = bCursorMostrado(g, kCursor1), c2 = bCursorMostrado(g, kCursor2);
        const double t1 = uiGetCtrlDouble(g, kGrfPosCursor1), t2 = uiGetCtrlDouble(g, kGrfPosCursor2);
        if (c1 && !m.c1) m.t1 = t1;
        if (c2 && !m.c2) m.t2 = t2;
        m.c1 = m.c1 || c1;
        m.c2 = m.c2 || c2;
        const bool digital = uiGetCtrlInt(g, kGrfTipo) == 1;
        for (const FilaCanal& row : vCanalesGrafico(g)) {
            MedidaCanal f;
            f.grafico = g;
            f.plot = row.plot;
            f.etiqueta = row.etiqueta;
            f.digital = digital;
            f.enC1 = c1;
            f.enC2 = c2;
            double xs = 0.0;
            if (c1) vGetValorXY(g, row.path, row.plot, row.offset, t1, xs, f.valor1, f.rms1);
            if (c2) vGetValorXY(g, row.path, row.plot, row.offset, t2, xs, f.valor2, f.rms2);
            m.filas.push_back(std::move(f));
        }
    }
    return m;
}
