/*
 * Builds the table graph by graph: it reads which cursors are shown and where, then measures each
 * channel's trace between them through its source. A graph showing neither cursor adds no rows,
 * and a channel without a source is skipped.
 */
#include "graph/medidas_cursores.h"

#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "records/record.h"
#include "records/registro.h"
#include "ui/ui.h"

bool bCursorMostrado(int graph, int cursor) {
    return uiGetCursorColor(graph, kGrfGraph, cursor) != UI_TRANSPARENT;
}

MedidasCursores tMedidasCursores(const std::vector<int>& graphs) {
    MedidasCursores m;
    for (int g : graphs) {
        const bool c1 = bCursorMostrado(g, kCursor1), c2 = bCursorMostrado(g, kCursor2);
        const double t1 = uiGetCtrlDouble(g, kGrfPosCursor1), t2 = uiGetCtrlDouble(g, kGrfPosCursor2);
        // Must come before m.c1 and m.c2 are updated, or the first graph's time would never be
        // stored.
        if (c1 && !m.c1) m.t1 = t1;
        if (c2 && !m.c2) m.t2 = t2;
        m.c1 = m.c1 || c1;
        m.c2 = m.c2 || c2;
        if (!c1 && !c2) continue;
        const bool digital = uiGetCtrlInt(g, kGrfTipo) == 1;
        for (const FilaCanal& row : vCanalesGrafico(g)) {
            const UiSerieRef serie = pSerieTraza(g, row.plot);
            if (!serie) continue;
            MedidaCanal f{g, row.plot, row.etiqueta, digital, c1, c2, {}};
            // The record's line frequency times the cycle of the readouts.
            const std::shared_ptr<Registro> registro = pRegistroAbierto(row.path);
            const GeneralHead sinCabecera;
            vMedirSerie(*serie, registro ? registro->head() : sinCabecera, t1, t2, f.medida);
            // With an offset of 3, levels 3 and 4 become 0 and 1; delta is a difference, so the
            // offset has already cancelled out.
            if (digital)
                for (double* v : {&f.medida.valor1, &f.medida.valor2, &f.medida.minimo, &f.medida.maximo})
                    *v -= row.offset;
            m.filas.push_back(std::move(f));
        }
    }
    return m;
}
