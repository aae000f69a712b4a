// Opening a record in the viewer, and redrawing a window.
//
//   bench_open RECORD.cfg REDRAW_RECORD.cfg MANY_RECORD.cfg [ROUNDS]
//
// RECORD (a BINARY COMTRADE record) is opened as from the command line, from
// the record's name to every channel plotted, and compared with the plain
// decode of the same record (baseline.h). Every window the bench opens must
// plot each channel of its record whole, or the bench fails: a record
// refused (for the memory available, say) opens an empty window at once.
// Both sides are timed alike, in two ways:
//   fresh  each side in a fresh process of its own (this program run again
//          with --open or --baseline), ROUNDS times, in turn; the viewer's
//          panels are loaded before its clock starts. Every page either side
//          writes is new to it, as on a first open.
//   warm   both sides in one process, each timed run right after an untimed
//          run of the same work, with freed memory kept by the allocator,
//          ROUNDS times: no side pays for pages to be cleared, which is what
//          a machine that clears pages fast shows.
// Times are the processes' CPU time (user + system), which the other work on
// a shared machine does not stretch; the wall times are printed beside them.
// The data file is in the page cache for both sides. The peak resident memory
// of a fresh open is compared with (A + D + 1) x n x 8 bytes: every channel
// and one time array as doubles. REDRAW_RECORD (seven analogue channels) is
// then opened here, and its window painted off screen at full view and at a
// zoom of one hundredth of the record. MANY_RECORD (seventeen analogue
// channels of a million samples, a graph each) is opened last, in a child
// whose screen is 1920 x 1200 (every one of its graphs shows whole there,
// about 1250 pixel columns wide, as on a user's screen), and its window
// painted at the whole record and at spans that put from 256 down to 2
// samples in each pixel column, either side of where a trace turns from
// min-max strokes to lines; every paint draws the traces anew, and the
// slowest span is redraw_many_ms.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "app/inicio.h"
#include "baseline.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "ui/render.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"
#include "workspace/oscilos.h"

namespace {

// One timed run: CPU and wall milliseconds.
struct Tiempo {
    double cpu = 0, wall = 0;
};

template <class F>
Tiempo tMedir(F&& f) {
    const double c0 = fCpuMs();
    const auto t0 = Clock::now();
    f();
    return Tiempo{fCpuMs() - c0, msDesde(t0)};
}

// The best and the worst of several runs.
struct Serie {
    std::vector<Tiempo> runs;
    double best() const {
        double b = 1e300;
        for (const Tiempo& t : runs) b = std::min(b, t.cpu);
        return b;
    }
    double worst() const {
        double w = 0;
        for (const Tiempo& t : runs) w = std::max(w, t.cpu);
        return w;
    }
    double bestWall() const {
        double b = 1e300;
        for (const Tiempo& t : runs) b = std::min(b, t.wall);
        return b;
    }
};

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

// The window's paint at the whole record and at spans of `perColumn`
// samples per pixel column about the middle (the whole record's figure
// first); the X range is left at the whole record.
std::vector<std::pair<double, double>> vPintadosPorZoom(int window, long n) {
    const int graph = dGetGraficoActivo();
    double x0 = 0, x1 = 0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, x0, x1);
    const double columns = std::max(1, uiGetPlotArea(graph, kGrfGraph).width);
    std::vector<std::pair<double, double>> out;
    out.push_back({double(n) / columns, fMejorPintado(window, 7)});
    const double middle = (x0 + x1) / 2;
    for (double perColumn : {256.0, 65.0, 63.0, 16.0, 2.0}) {
        const double span = (x1 - x0) * perColumn * columns / double(n);
        if (span >= x1 - x0) continue;
        vZoomVentana(window, middle - span / 2, middle + span / 2);
        out.push_back({perColumn, fMejorPintado(window, 7)});
    }
    vZoomVentana(window, x0, x1);
    return out;
}

// How many of the window's traces hold all n samples of the record: a
// record refused (for memory, say) opens an empty window in no time, which
// must not pass for an open.
int dTrazasCompletas(int window, long n) {
    int complete = 0;
    for (int graph : uiChildPanels(window)) {
        if (!dIsPanelGrafico(graph, nullptr)) continue;
        for (const FilaCanal& c : vCanalesGrafico(graph)) {
            const UiSerieRef serie = uiGetPlotSerie(graph, kGrfGraph, c.plot);
            complete += serie && serie->size() == n ? 1 : 0;
        }
    }
    return complete;
}

// Leaves the bench when `window` does not plot every channel of `r` whole.
void vComprobarTrazas(int window, const Registro& r) {
    const int complete = dTrazasCompletas(window, r.n);
    if (complete == r.A + r.D) return;
    std::fprintf(stderr, "bench_open: %s: %d of the %d channels were plotted whole (%s)\n", r.record.c_str(),
                 complete, r.A + r.D, sReadFailure().c_str());
    std::exit(1);
}

// Opens a record in a window of the whole screen as from the command line;
// the window, and how many graphs it has.
int dAbrirVentana(const Registro& r, int& graphs) {
    vTratarArgumentos({r.record});
    vShowOsciloFullScreen();
    uiProcessEvents();
    const int window = dGetPnlOscilosActivo();
    vComprobarTrazas(window, r);
    graphs = 0;
    for (int graph : uiChildPanels(window)) graphs += dIsPanelGrafico(graph, nullptr) ? 1 : 0;
    return window;
}

bool bPreparar(const char* program) {
    char* args[] = {const_cast<char*>(program), nullptr};
    if (dPrepararAplicacion(1, args) == 0) return true;
    std::fprintf(stderr, "bench_open: the program's panels cannot be loaded\n");
    return false;
}

// The record's description for the baseline, its data file in the page cache.
bool bRegistro(const std::string& record, Registro& r) {
    if (!bLeerRegistro("binary", record, r)) return false;
    vLeerEntero(r.data);
    return true;
}

// Opens the record in a window as from the command line, so that the store
// decodes it anew, and closes the window again; the time of the open. The
// bench fails when the window does not plot every channel whole.
Tiempo tAbrir(const Registro& r, long stamp, double* peak) {
    vTocar(r.data, stamp);
    const Tiempo t = tMedir([&] { vTratarArgumentos({r.record}); });
    if (peak) *peak = fPicoResidente();
    if (dGetNumOscilos() != 1) {
        std::fprintf(stderr, "bench_open: the record did not open in one window\n");
        std::exit(1);
    }
    const int window = dGetPnlOscilosFila(1);
    vComprobarTrazas(window, r);
    vErasePnlOscilos(window, 0);
    // The closed window's widgets, and the arrays they hold, go now, as the
    // program's event loop would let them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return t;
}

Tiempo tBaseline(const Registro& r, double& check) {
    return tMedir([&] { check += fBaseline(r); });
}

void vImprimir(const char* what, const Tiempo& t, double extra = 0) {
    std::printf("%s %.3f %.3f %.0f\n", what, t.cpu, t.wall, extra);
}

// Opens `record` full screen and prints "many GRAPHS SAMPLES" and a line
// "span PER_COLUMN MS" for each paint of vPintadosPorZoom.
int dMuchos(const char* program, const std::string& record) {
    Registro m;
    if (!bPreparar(program) || !bLeerRegistro("binary", record, m)) return 1;
    int graphs = 0;
    const int window = dAbrirVentana(m, graphs);
    std::printf("many %d %ld\n", graphs, m.n);
    for (const auto& [perColumn, ms] : vPintadosPorZoom(window, m.n))
        std::printf("span %.3f %.3f\n", perColumn, ms);
    return 0;
}

// Child modes: one fresh open, one fresh baseline, the warm rounds, or the
// paints of the many-graph window.
int dHijo(const std::string& mode, const char* program, const std::string& record, int rounds) {
    Registro r;
    double check = 0;
    if (mode == "--many") return dMuchos(program, record);
    if (mode == "--baseline") {
        if (!bRegistro(record, r)) return 1;
        vImprimir("baseline", tBaseline(r, check));
    } else if (mode == "--open") {
        if (!bPreparar(program) || !bRegistro(record, r)) return 1;
        double peak = 0;
        const Tiempo t = tAbrir(r, 1650000000L, &peak);
        vImprimir("open", t, peak);
    } else {
        // Freed memory stays with the allocator, and each timed run comes
        // right after an untimed run of the same work: it finds the pages
        // that run left, so neither side meets pages to be cleared.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        if (!bPreparar(program) || !bRegistro(record, r)) return 1;
        for (int i = 0; i < rounds; ++i) {
            tBaseline(r, check);
            vImprimir("baseline", tBaseline(r, check));
            tAbrir(r, 1650000000L + 2 * i, nullptr);
            vImprimir("open", tAbrir(r, 1650000001L + 2 * i, nullptr));
        }
    }
    std::fprintf(stderr, "(checksum %g)\n", check);
    return 0;
}

// Runs this program as a child in `mode` and adds the runs it prints.
bool bEnHijo(const std::string& program, const std::string& mode, const std::string& record, int rounds,
             Serie& open, Serie& baseline, double* peak) {
    const std::string cmd = "'" + program + "' " + mode + " '" + record + "' " + std::to_string(rounds);
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    char what[32];
    Tiempo t;
    double extra = 0;
    while (std::fscanf(p, "%31s %lf %lf %lf", what, &t.cpu, &t.wall, &extra) == 4) {
        if (std::string(what) == "open") {
            open.runs.push_back(t);
            if (peak) *peak = std::max(*peak, extra);
        } else {
            baseline.runs.push_back(t);
        }
    }
    return ::pclose(p) == 0;
}

// The many-graph window's paints, run in a child on an off-screen screen of
// 1920 x 1200 described in a file under TMPDIR (or /tmp).
struct Muchos {
    int graphs = 0;
    long n = 0;
    std::vector<std::pair<double, double>> spans; // samples per column, ms
};

bool bMuchosEnHijo(const std::string& program, const std::string& record, Muchos& out) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_open.XXXXXX";
    if (!::mkdtemp(folder.data())) return false;
    const std::string screen = folder + "/screen.json";
    std::ofstream(screen) << "{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": 1920, "
                             "\"height\": 1200, \"logicalDpi\": 96}]}\n";
    const std::string cmd =
        "QT_QPA_PLATFORM='offscreen:configfile=" + screen + "' '" + program + "' --many '" + record + "'";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    bool read = false;
    if (p) {
        read = std::fscanf(p, " many %d %ld", &out.graphs, &out.n) == 2;
        double perColumn = 0, ms = 0;
        while (read && std::fscanf(p, " span %lf %lf", &perColumn, &ms) == 2)
            out.spans.push_back({perColumn, ms});
    }
    const bool ok = p && ::pclose(p) == 0 && read && !out.spans.empty();
    std::filesystem::remove_all(folder);
    return ok;
}

void vFilas(const char* name, const Serie& open, const Serie& baseline) {
    std::printf("ROW open_%s_runs %zu each side\n", name, open.runs.size());
    std::printf("ROW open_%s_baseline_cpu %.1f ms (worst %.1f)\n", name, baseline.best(), baseline.worst());
    std::printf("ROW open_%s_viewer_cpu %.1f ms (worst %.1f)\n", name, open.best(), open.worst());
    std::printf("ROW open_%s_baseline_wall %.1f ms\n", name, baseline.bestWall());
    std::printf("ROW open_%s_viewer_wall %.1f ms\n", name, open.bestWall());
    std::printf("ROW open_%s_ratio %.3f x (worst over best %.3f)\n", name, open.best() / baseline.best(),
                open.worst() / baseline.best());
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && argv[1][0] == '-')
        return dHijo(argv[1], argv[0], argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_open RECORD.cfg REDRAW_RECORD.cfg MANY_RECORD.cfg [ROUNDS]\n");
        return 2;
    }
    const std::string record = argv[1];
    const std::string redraw = argv[2];
    const std::string many = argv[3];
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    const std::string self = argv[0];

    Serie fresh, freshBase, warm, warmBase;
    double peak = 0;
    for (int i = 0; i < rounds; ++i) {
        if (!bEnHijo(self, "--open", record, 1, fresh, freshBase, &peak) ||
            !bEnHijo(self, "--baseline", record, 1, fresh, freshBase, nullptr)) {
            std::fprintf(stderr, "bench_open: a fresh run failed\n");
            return 1;
        }
    }
    if (!bEnHijo(self, "--warm", record, rounds, warm, warmBase, nullptr)) {
        std::fprintf(stderr, "bench_open: the warm runs failed\n");
        return 1;
    }

    if (!bPreparar(argv[0])) return 1;
    Registro r;
    if (!bLeerRegistro("binary", record, r)) return 1;
    const double budget = double(r.A + r.D + 1) * double(r.n) * 8.0;

    Registro rr;
    if (!bLeerRegistro("binary", redraw, rr)) return 1;
    int graphs = 0;
    const int window = dAbrirVentana(rr, graphs);
    double x0 = 0, x1 = 0;
    uiGetAxisRange(dGetGraficoActivo(), kGrfGraph, UI_AXIS_X, x0, x1);
    const double full = fMejorPintado(window, 5);
    const double middle = (x0 + x1) / 2, span = (x1 - x0) / 100;
    vZoomVentana(window, middle - span / 2, middle + span / 2);
    const double zoom = fMejorPintado(window, 5);
    vErasePnlOscilos(window, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Muchos muchos;
    if (!bMuchosEnHijo(self, many, muchos)) {
        std::fprintf(stderr, "bench_open: the many-graph paints failed\n");
        return 1;
    }
    double worst = 0;
    for (const auto& [perColumn, ms] : muchos.spans) worst = std::max(worst, ms);

    const double ratio = fresh.best() / freshBase.best();
    const double ratioWarm = warm.best() / warmBase.best();
    std::printf("ROW open_record %d A+%d D x %ld samples\n", r.A, r.D, r.n);
    std::printf("ROW open_baseline_decode %.1f ms (fresh process, CPU)\n", freshBase.best());
    std::printf("ROW open_viewer %.1f ms (fresh process, CPU)\n", fresh.best());
    std::printf("ROW open_ratio %.3f x (fresh processes, CPU time)\n", ratio);
    vFilas("fresh", fresh, freshBase);
    vFilas("warm", warm, warmBase);
    std::printf("ROW open_peak_rss %.1f MB\n", peak / 1048576.0);
    std::printf("ROW open_rss_budget_unit %.1f MB\n", budget / 1048576.0);
    std::printf("ROW open_rss_ratio %.3f x\n", peak / budget);
    std::printf("ROW redraw_graphs %d graphs\n", graphs);
    std::printf("ROW redraw_full %.2f ms\n", full);
    std::printf("ROW redraw_zoom_1_100 %.2f ms\n", zoom);
    std::printf("ROW redraw_many_graphs %d graphs of %ld samples, screen 1920 x 1200\n", muchos.graphs,
                muchos.n);
    for (const auto& [perColumn, ms] : muchos.spans)
        std::printf("ROW redraw_many_%.0f_per_column %.2f ms\n", perColumn, ms);
    std::printf("KEY open_ratio=%.3f\n", ratio);
    std::printf("KEY open_ratio_warm=%.3f\n", ratioWarm);
    std::printf("KEY open_rss_ratio=%.3f\n", peak / budget);
    std::printf("KEY redraw_full_ms=%.2f\n", full);
    std::printf("KEY redraw_zoom_ms=%.2f\n", zoom);
    std::printf("KEY redraw_many_ms=%.2f\n", worst);
    return 0;
}
