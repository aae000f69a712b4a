/*
 * Presents the traces of a window to the save code as channel descriptions and as readers of their
 * values. dLeerCanalesGrabar notes in each CanalGrabar the graph and plot of its trace, and
 * dAbrirCanal finds the trace again by those two, so the graphs have to stay as they were between
 * both calls. A calculated channel is first redirected to its base record, with a description made
 * from the plotted values.
 */
#include "workspace/fuente_ventana.h"

#include "document/registros.h"
#include "graph/grafico.h"
#include "records/registro_calculado.h"
#include "records/save_engine.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

std::vector<std::string> vRutasVentana(int window) {
    std::vector<std::string> paths;
    for (int g : vGraficosVentana(window))
        for (const FilaCanal& canal : vCanalesGrafico(g)) paths.push_back(sRegistroBase(canal.path));
    return paths;
}

namespace {

// A calculated channel is written over the record it was calculated over,
// with its own description: its name and units, and a scale that spans the
// values as shown.
int dDescribirCalculado(const FilaCanal& fila, CanalGrabar& c) {
    // dReadHead takes no path and works on the files dSetFiles has just chosen, so the order of
    // this chain matters. The last test makes sure y holds data before it is dereferenced.
    GeneralHead head;
    AnalogicHead canal;
    UiArray x, y;
    if (dSetFiles(fila.path) != 0 || dReadHead(head) != 0 ||
        dReadAnalogicHead(fila.numero, head, canal) != 0 ||
        uiGetPlotData(c.graph, kGrfGraph, c.plot, x, y) != 0 || !y)
        return -1;
    auto descripcion = std::make_shared<AnalogicHead>();
    vDescripcionCalculada(canal.name, *y, *descripcion);
    vCopyText(descripcion->units, canal.units);
    // The path changes only once everything has been read through fila.path, the calculated
    // channel's own.
    c.path = sRegistroBase(fila.path);
    c.calculado = std::move(descripcion);
    return 0;
}

// A trace's values as the graph holds them, read a block at a time from its
// source; `base` is taken from every value.
class LectorTraza : public LectorCanal {
public:
    LectorTraza(UiSerieRef serie, double base) : serie_(std::move(serie)), base_(base) {}
    int64_t dMuestras() const override { return serie_->size(); }
    int dValores(int64_t k0, int64_t k1, double* out) override {
        // Takes k0 up to k1 - 1, so out needs room for k1 - k0 values. An empty block, k0 equal to
        // k1, is valid and returns 0.
        if (k0 < 0 || k1 < k0 || k1 > serie_->size()) return -1;
        serie_->ys(k0, k1, out);
        // With a base of 3, drawn values 3 and 4 come out as 0 and 1. Traces that are not digital
        // pass 0 and skip this second pass.
        if (base_ != 0.0)
            for (int64_t i = 0; i < k1 - k0; ++i) out[i] -= base_;
        return 0;
    }

private:
    UiSerieRef serie_;
    double base_;
};

} // namespace

int FuenteVentana::dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) {
    channels.clear();
    if (window_ < 1 || !uiPanelExists(window_)) {
        error = {"NO_OSCILO", ""};
        return -1;
    }
    for (int g : vGraficosVentana(window_)) {
        const int kind = uiGetCtrlInt(g, kGrfTipo);
        for (const FilaCanal& fila : vCanalesGrafico(g)) {
            CanalGrabar c;
            c.path = fila.path;
            c.kind = kind;
            c.number = fila.numero;
            c.label = fila.etiqueta;
            c.digitalOffset = fila.offset;
            c.factor = fila.factor;
            c.graph = g;
            c.plot = fila.plot;
            // dDescribirCalculado reads c.graph and c.plot, so they must be filled in before this
            // call. A single calculated channel that fails ends the whole listing, and the
            // channels gathered so far stay in the vector beside the -1.
            if (bRegistroCalculado(fila.path) && dDescribirCalculado(fila, c) != 0) {
                error = {"ERROR_READING_FILE", fila.etiqueta};
                return -1;
            }
            channels.push_back(std::move(c));
        }
    }
    return 0;
}

int FuenteVentana::dSeleccionPrimario() const {
    // A value other than 2 counts as 1.
    return uiGetCtrlInt(window_, kOsciloPrimSec) == 2 ? 2 : 1;
}

int FuenteVentana::dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) {
    UiSerieRef serie = uiGetPlotSerie(channel.graph, kGrfGraph, channel.plot);
    if (!serie) return -1;
    // A digital trace is drawn on its own level: the record holds 0 and 1.
    lector = std::make_unique<LectorTraza>(std::move(serie),
                                           channel.kind == 1 ? double(channel.digitalOffset) : 0.0);
    return 0;
}

std::vector<std::string> FuenteVentana::vRutasAbiertas() const {
    std::vector<std::string> paths;
    // Goes through every registered window, not just window_, so the list also holds the records
    // shown by the others, with repetitions.
    for (int w : vOscilosRegistrados()) {
        const std::vector<std::string> own = vRutasVentana(w);
        paths.insert(paths.end(), own.begin(), own.end());
    }
    return paths;
}
