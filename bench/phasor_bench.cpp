// Cost of one cursor move with the phasor window open on twelve analogue
// channels of a large record in seven graphs of a synchronised window: the
// readouts, the phasors of every channel at both cursors, the lists and the
// diagrams, and the repaint that follows.
//
//   bench_phasors RECORD.cfg [MOVES]
//
// RECORD must hold at least twelve analogue channels (bench/gen_records: the
// first seven each in a graph of their own, the other five superposed on
// graphs of their unit class). The baseline is the same move with the
// window closed.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include "config/config.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "phasors_ventana/ventana_fasores.h"
#include "records/record.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include "baseline.h"
#include "visor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kCanales = 12;
constexpr int kPropios = 7; // channels with a graph of their own

double fAhoraMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Median time of `veces` moves of the first cursor, each with its repaint.
// Every control of `pintados` must have been painted again within each
// move's time; a move that leaves one unpainted is counted in `sinPintar`.
double fMover(int g, int veces, double x0, double x1, const std::vector<std::pair<int, int>>& pintados,
              int& sinPintar) {
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
        const double x = x0 + (x1 - x0) * ((i * 389) % 1000 + 0.5) / 1000.0;
        const std::vector<int> antes = vVecesPintados(pintados);
        const double t = fAhoraMs();
        vSetGrafico(g);
        vMostrarCursor(kCursor1, 0, x, 0);
        uiProcessEvents();
        tiempos.push_back(fAhoraMs() - t);
        vContarSinPintar(pintados, antes, sinPintar);
    }
    return fMediana(tiempos);
}

} // namespace

int main(int argc, char** argv) {
    InicioVisor inicio;
    if (!bIniciarVisor("bench_phasors", argc, argv, kCanales, inicio)) return argc < 2 ? 2 : 1;
    const std::string& record = inicio.record;
    const int movimientos = inicio.movimientos, muestras = inicio.muestras;

    const int w = dAddPnlOscilos(0, "");
    configAct.dMaxAnalogicos = 2;
    for (int c = 1; c <= kCanales; ++c) {
        if (c == kPropios + 1) uiSetCtrlInt(w, kOsciloSuperpuesto, 1);
        if (dAddCanal(record, c, 0, -1, -1, 1.0, c == kCanales ? 1 : 0) < 0) {
            std::fprintf(stderr, "bench_phasors: channel %d cannot be added\n", c);
            return 1;
        }
    }
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    const std::vector<int> graficos = vGraficosVentana(w);
    for (int g : graficos)
        for (const FilaCanal& c : vCanalesGrafico(g)) {
            FilaSeleccion s;
            s.oscilo = w;
            s.grafico = g;
            s.plot = c.plot;
            s.path = c.path;
            s.numero = c.numero;
            s.color = c.color;
            vAnadirFilaSeleccion(s);
        }
    const int g = graficos.front();
    vSetGrafico(g);
    vMostrarCursores();
    double x0 = 0, x1 = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, x0, x1);

    // The graphs on screen (a window too short for all of them scrolls).
    uiProcessEvents();
    std::vector<std::pair<int, int>> pintados = vGraficosPintados(graficos, [&] {
        vSetGrafico(g);
        vMostrarCursor(kCursor1, 0, x0 + (x1 - x0) / 3.0, 0);
        uiProcessEvents();
    });
    std::fprintf(stderr, "(%zu of %zu graphs on screen)\n", pintados.size(), graficos.size());
    if (pintados.empty()) {
        std::fprintf(stderr, "bench_phasors: a cursor move repaints no graph\n");
        return 1;
    }
    int sinPintar = 0;
    const double sin = fMover(g, movimientos / 4, x0, x1, pintados, sinPintar);
    vShowFasoresSeleccionPanel(1);
    uiProcessEvents();
    if (pnlFasores <= 0 || uiListCount(pnlFasores, kFasLista1) != kCanales) {
        std::fprintf(stderr, "bench_phasors: the phasor window does not list %d channels\n", kCanales);
        return 1;
    }
    // The diagram at the cursor that moves.
    pintados.emplace_back(pnlFasores, kFasDiagrama1);
    const double con = fMover(g, movimientos, x0, x1, pintados, sinPintar);
    if (sinPintar > 0) {
        std::fprintf(stderr, "bench_phasors: %d cursor moves were not repainted\n", sinPintar);
        return 1;
    }
    // The window's own share: a refresh and its repaint, the cursors still.
    std::vector<double> solo;
    for (int i = 0; i < movimientos / 4; ++i) {
        const double t = fAhoraMs();
        vShowFasoresSeleccionPanel(0);
        uiProcessEvents();
        solo.push_back(fAhoraMs() - t);
    }

    std::printf("ROW phasor_channels %d x %d samples in %zu graphs\n", kCanales, muestras, graficos.size());
    std::printf("ROW phasor_refresh %.3f ms\n", con);
    std::printf("ROW phasor_cursor_move_without_window %.3f ms\n", sin);
    std::printf("ROW phasor_window_refresh_only %.3f ms\n", fMediana(solo));
    std::printf("KEY phasor_refresh_ms=%.3f\n", con);
    return 0;
}
