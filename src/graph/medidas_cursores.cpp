#include "graph/medidas_cursores.h"

#include <map>

#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "records/record.h"
#include "ui/ui.h"

namespace {

// The header of each record, read once (its line frequency times the cycle).
const GeneralHead& tCabecera(std::map<std::string, GeneralHead>& cabeceras, const std::string& path) {
    auto it = cabeceras.find(path);
    if (it != cabeceras.end()) return it->second;
    GeneralHead head;
    if (dSetFilesCabecera(path) != 0 || dReadHead(head) != 0) head = GeneralHead{};
    return cabeceras.emplace(path, head).first->second;
}

} // namespace

bool bCursorMostrado(int graph, int cursor) {
    return uiGetCursorColor(graph, kGrfGraph, cursor) != UI_TRANSPARENT;
}

MedidasCursores tMedidasCursores(const std::vector<int>& graphs) {
    MedidasCursores m;
    std::map<std::string, GeneralHead> cabeceras;
    for (int g : graphs) {
        const bool c1 = bCursorMostrado(g, kCursor1), c2 = bCursorMostrado(g, kCursor2);
        const double t1 = uiGetCtrlDouble(g, kGrfPosCursor1), t2 = uiGetCtrlDouble(g, kGrfPosCursor2);
        if (c1 && !m.c1) m.t1 = t1;
        if (c2 && !m.c2) m.t2 = t2;
        m.c1 = m.c1 || c1;
        m.c2 = m.c2 || c2;
        if (!c1 && !c2) continue;
        const bool digital = uiGetCtrlInt(g, kGrfTipo) == 1;
        for (const FilaCanal& row : vCanalesGrafico(g)) {
            UiArray x, y;
            if (uiGetPlotData(g, kGrfGraph, row.plot, x, y) != 0 || !x || !y) continue;
            MedidaCanal f{g, row.plot, row.etiqueta, digital, c1, c2, {}};
            vMedirTraza(*x, *y, tCabecera(cabeceras, row.path), t1, t2, f.medida);
            if (digital)
                for (double* v : {&f.medida.valor1, &f.medida.valor2, &f.medida.minimo, &f.medida.maximo})
                    *v -= row.offset;
            m.filas.push_back(std::move(f));
        }
    }
    return m;
}
