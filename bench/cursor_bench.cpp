// Cost of one cursor move on a synchronised window of seven graphs, each
// trace holding the samples of one channel of a large record: the readouts
// (tool panel, time panel, value readout of every graph) that a drag
// refreshes on each mouse move, and the repaint of every graph on screen
// that follows it (a move that leaves one unpainted fails the bench).
//
//   bench_cursor RECORD.cfg [MOVES]
//
// RECORD must hold at least seven analogue channels. The baseline is the
// simplest way to compute the same seven values: copy each trace's times and
// values, scan the times from the start, and select and read the record's
// header once per graph.
//
// The same moves are then timed with the measurement table open on the
// seven channels (values, one-cycle RMS and min/max between the cursors, the
// second cursor three quarters along): the cost a drag has with the table
// following it.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include "analisis/medicion.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "records/record.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include "baseline.h"
#include "visor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kGraficos = 7;

double fAhoraMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The simplest computation of the value of one graph's first trace at x.
double fValorSencillo(int g, double x, double& rms) {
    UiArray ax, ay;
    const int plot = uiTableGetInt(g, kGrfTablaCanales, kCanPlot, 1);
    uiGetPlotData(g, kGrfGraph, plot, ax, ay);
    const std::vector<double> X = *ax, Y = *ay; // copied out, as a plain reader would
    size_t k = 0;
    while (k < X.size() && X[k] <= x) ++k;
    size_t j = k;
    if (k >= 1 && k < X.size()) j = X[k] - x <= x - X[k - 1] ? k : k - 1;
    if (j >= X.size()) return 0.0;
    GeneralHead head;
    dSetFiles(uiTableGetText(g, kGrfTablaCanales, kCanPath, 1));
    dReadHead(head);
    // Samples per cycle from the first rate, as a whole number.
    const int N = head.rates.empty() || !(head.lineFrequency > 0)
                      ? 0
                      : static_cast<int>(head.rates[0].rate / head.lineFrequency);
    rms = 0.0;
    if (N >= 1 && j + 1 >= static_cast<size_t>(N)) {
        double s = 0;
        for (size_t i = j + 1 - N; i <= j; ++i) s += Y[i] * Y[i];
        rms = std::sqrt(s / N);
    }
    return Y[j];
}

} // namespace

int main(int argc, char** argv) {
    InicioVisor inicio;
    if (!bIniciarVisor("bench_cursor", argc, argv, kGraficos, inicio)) return argc < 2 ? 2 : 1;
    const std::string& record = inicio.record;
    const int movimientos = inicio.movimientos, muestras = inicio.muestras;

    const int w = dAddPnlOscilos(0, "");
    for (int c = 1; c <= kGraficos; ++c)
        if (dAddCanal(record, c, 0, -1, -1, 1.0, c == kGraficos ? 1 : 0) < 0) {
            std::fprintf(stderr, "bench_cursor: channel %d cannot be added\n", c);
            return 1;
        }
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    const std::vector<int> graficos = vGraficosVentana(w);
    const int g = graficos.front();
    vSetGrafico(g);
    vMostrarCursores();
    uiProcessEvents();
    double x0 = 0, x1 = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, x0, x1);

    // One move: the cursor goes to a new place, everything follows it and
    // the graphs are painted again.
    const std::vector<std::pair<int, int>> pintados = vGraficosPintados(graficos, [&] {
        uiSetCursorPos(g, kGrfGraph, kCursor1, x0 + (x1 - x0) / 3.0, 0.0);
        uiSetCtrlInt(g, kGrfCursorMovil, kCursor1);
        vCursorChanged(1);
        uiProcessEvents();
    });
    std::fprintf(stderr, "(%zu of %zu graphs on screen)\n", pintados.size(), graficos.size());
    double control = 0.0;
    int sinPintar = 0;
    const auto fMoverCursor = [&]() {
        std::vector<double> tiempos;
        for (int i = 0; i < movimientos; ++i) {
            const double x = x0 + (x1 - x0) * ((i * 389) % 1000 + 0.5) / 1000.0;
            uiSetCursorPos(g, kGrfGraph, kCursor1, x, 0.0);
            uiSetCtrlInt(g, kGrfCursorMovil, kCursor1);
            const std::vector<int> antes = vVecesPintados(pintados);
            const double t = fAhoraMs();
            vCursorChanged(1);
            uiProcessEvents();
            tiempos.push_back(fAhoraMs() - t);
            vContarSinPintar(pintados, antes, sinPintar);
            control += uiGetCtrlDouble(graficos.back(), kGrfValor);
        }
        return fMediana(tiempos);
    };
    const double movimiento = fMoverCursor();
    vShowMedidasPanel(1);
    uiProcessEvents();
    const double conTabla = fMoverCursor();
    if (vFilasMedidas().size() != kGraficos) {
        std::fprintf(stderr, "bench_cursor: the measurement table lists %zu channels\n",
                     vFilasMedidas().size());
        return 1;
    }
    control += vFilasMedidas().back().medida.maximo;
    if (pintados.empty() || sinPintar > 0) {
        std::fprintf(stderr, "bench_cursor: %d cursor moves were not repainted (%zu graphs on screen)\n",
                     sinPintar, pintados.size());
        return 1;
    }

    std::vector<double> base;
    const int repeticiones = 5;
    for (int i = 0; i < repeticiones; ++i) {
        const double x = x0 + (x1 - x0) * ((i * 389) % 1000 + 0.5) / 1000.0;
        const double t = fAhoraMs();
        for (int grafico : graficos) {
            double rms = 0.0;
            control += fValorSencillo(grafico, x, rms) + rms;
        }
        base.push_back(fAhoraMs() - t);
    }
    const double sencillo = fMediana(base);

    std::printf("ROW cursor_graphs %d x %d samples\n", kGraficos, muestras);
    std::printf("ROW cursor_move %.3f ms\n", movimiento);
    std::printf("ROW cursor_move_baseline %.3f ms\n", sencillo);
    std::printf("ROW cursor_move_ratio %.4f x\n", sencillo > 0 ? movimiento / sencillo : 0.0);
    std::printf("ROW cursor_move_measure %.3f ms\n", conTabla);
    std::printf("KEY cursor_move_ms=%.3f\n", movimiento);
    std::printf("KEY cursor_move_measure_ms=%.3f\n", conTabla);
    std::fprintf(stderr, "(checksum %g)\n", control);
    return 0;
}
