// Opening a record in the viewer, and redrawing a window.
//
//   bench_open RECORD.cfg REDRAW_RECORD.cfg
//
// RECORD (a BINARY COMTRADE record) is opened as from the command line, from
// the record's name to every channel plotted, in a fresh process whose
// record store is empty; the time is compared with the plain decode of the
// same record (baseline.h) measured in the same run. The peak resident memory
// while it is open is compared with (A + D + 1) x n x 8 bytes: every channel
// and one time array as doubles. REDRAW_RECORD (seven analogue channels) is
// opened in a second window, which is painted off screen at full view and at
// a zoom of one hundredth of the record.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/inicio.h"
#include "baseline.h"
#include "graph/grafico.h"
#include "ui/render.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"
#include "workspace/oscilos.h"

namespace {

// Peak resident set of the process so far, bytes.
double fPicoResidente() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb * 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

double fMejorPintado(int panel, int repeats) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        uiRenderPanel(panel);
        best = std::min(best, msDesde(t0));
    }
    return best;
}

// Gives every graph of `window` the X range [x0, x1].
void vZoomVentana(int window, double x0, double x1) {
    for (int graph : uiChildPanels(window))
        if (dIsPanelGrafico(graph, nullptr)) uiSetAxisRange(graph, kGrfGraph, UI_AXIS_X, false, x0, x1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_open RECORD.cfg REDRAW_RECORD.cfg\n");
        return 2;
    }
    const std::string record = argv[1];
    const std::string redraw = argv[2];
    char* args[] = {argv[0], nullptr};
    if (dPrepararAplicacion(1, args) != 0) {
        std::fprintf(stderr, "bench_open: the program's panels cannot be loaded\n");
        return 1;
    }
    Registro r;
    if (!bLeerRegistro("binary", record, r)) return 1;
    vLeerEntero(r.data);         // into the page cache, for both sides alike
    vTocar(r.data, 1650000000L); // the store decodes it anew when opened

    const auto t0 = Clock::now();
    vTratarArgumentos({record});
    const double open = msDesde(t0);
    const double peak = fPicoResidente();
    if (dGetNumOscilos() != 1) {
        std::fprintf(stderr, "bench_open: the record did not open in one window\n");
        return 1;
    }
    vErasePnlOscilos(dGetPnlOscilosFila(1), 0);

    double baseline = 1e300, check = 0;
    for (int i = 0; i < 2; ++i) {
        const auto t1 = Clock::now();
        check += fBaseline(r);
        baseline = std::min(baseline, msDesde(t1));
    }
    const double budget = double(r.A + r.D + 1) * double(r.n) * 8.0;

    vTratarArgumentos({redraw});
    vShowOsciloFullScreen();
    uiProcessEvents();
    const int window = dGetPnlOscilosActivo();
    int graphs = 0;
    for (int graph : uiChildPanels(window)) graphs += dIsPanelGrafico(graph, nullptr) ? 1 : 0;
    double x0 = 0, x1 = 0;
    uiGetAxisRange(dGetGraficoActivo(), kGrfGraph, UI_AXIS_X, x0, x1);
    const double full = fMejorPintado(window, 5);
    const double middle = (x0 + x1) / 2, span = (x1 - x0) / 100;
    vZoomVentana(window, middle - span / 2, middle + span / 2);
    const double zoom = fMejorPintado(window, 5);

    std::printf("ROW open_record %d A+%d D x %ld samples\n", r.A, r.D, r.n);
    std::printf("ROW open_baseline_decode %.1f ms\n", baseline);
    std::printf("ROW open_viewer %.1f ms\n", open);
    std::printf("ROW open_ratio %.3f x\n", open / baseline);
    std::printf("ROW open_peak_rss %.1f MB\n", peak / 1048576.0);
    std::printf("ROW open_rss_budget_unit %.1f MB\n", budget / 1048576.0);
    std::printf("ROW open_rss_ratio %.3f x\n", peak / budget);
    std::printf("ROW redraw_graphs %d graphs\n", graphs);
    std::printf("ROW redraw_full %.2f ms\n", full);
    std::printf("ROW redraw_zoom_1_100 %.2f ms\n", zoom);
    std::printf("KEY open_ratio=%.3f\n", open / baseline);
    std::printf("KEY open_rss_ratio=%.3f\n", peak / budget);
    std::printf("KEY redraw_full_ms=%.2f\n", full);
    std::printf("KEY redraw_zoom_ms=%.2f\n", zoom);
    std::fprintf(stderr, "(checksum %g)\n", check);
    return 0;
}
