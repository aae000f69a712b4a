/*
 * Gathers analogue channels from the selection or from a window's graphs, and looks up their
 * descriptions in a map the caller owns.
 */
#include "analisis/canales.h"

#include "document/registros.h"
#include "graph/grafico.h"
#include "records/registro.h"
#include "ui/ui.h"

std::vector<Origen> vOrigenesSeleccion() {
    std::vector<Origen> origenes;
    for (int i = 1, n = dFilasSeleccion(); i <= n; ++i) {
        const FilaSeleccion s = tFilaSeleccion(i);
        // Row 0 leaves the channel out; the panel is checked first, so a graph that is gone is not
        // searched.
        const int fila = s.tipo == 0 && uiPanelExists(s.grafico) ? dFilaCanal(s.grafico, s.plot) : 0;
        if (fila > 0)
            origenes.push_back(
                {s.grafico, s.plot, s.path, s.numero, s.color, tFilaCanal(s.grafico, fila).etiqueta});
    }
    return origenes;
}

std::vector<Origen> vOrigenesVentana(int ventana) {
    std::vector<Origen> origenes;
    if (ventana < 1) return origenes;
    for (int g : vGraficosVentana(ventana)) {
        if (uiGetCtrlInt(g, kGrfTipo) != 0) continue;
        for (const FilaCanal& c : vCanalesGrafico(g))
            origenes.push_back({g, c.plot, c.path, c.numero, c.color, c.etiqueta});
    }
    return origenes;
}

const Descripcion& tDescripcion(Descripciones& descripciones, const std::string& path, int numero) {
    const auto [it, nueva] = descripciones.try_emplace({path, numero});
    Descripcion& d = it->second;
    // A known key returns here even if its read failed, so a failure is kept with `leida` false.
    // The reference stays valid as channels are added, because map nodes do not move.
    if (!nueva) return d;
    if (const std::shared_ptr<Registro> r = pRegistroAbierto(path)) {
        d.head = r->head();
        d.leida = r->dAnalogico(numero, d.canal) == 0;
    }
    return d;
}
