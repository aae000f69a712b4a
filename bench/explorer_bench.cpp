// Listing a folder of records in the file explorer.
//
//   bench_explorer FOLDER [ROUNDS]
//
// FOLDER holds small COMTRADE records (.cfg/.dat pairs). The time from a
// click on the folder in the tree to every row filled (station, dates, device, each
// record's data file looked for but never opened) is compared with a plain
// read of the same .cfg files' bytes, measured in the same run with the
// files in the page cache for both: the two alternate, round after round,
// and the median of each is taken.
//
// Prints "ROW name value unit" and "KEY k=v" lines for bench/run.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/inicio.h"
#include "app/principal.h"
#include "baseline.h"
#include "document/estado.h"
#include "explorer/explorador.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

namespace {

constexpr int kRondas = 9;

std::vector<std::string> vConfiguraciones(const std::string& folder) {
    std::vector<std::string> paths;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cfg") == 0)
                paths.push_back(folder + "/" + name);
        }
        ::closedir(d);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every .cfg read whole, as the simplest program would; the bytes read.
long dLeerConfiguraciones(const std::vector<std::string>& paths) {
    long total = 0;
    char buf[65536];
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) total += n;
        ::close(fd);
    }
    return total;
}

// From a click on the folder's node to every header read and shown.
double fListar(const std::string& folder, const std::string& otra) {
    TreeExplorerNodeClickCB(otra);
    const auto t0 = Clock::now();
    TreeExplorerNodeClickCB(folder);
    while (dListarPendientes(0) > 0) uiProcessEvents();
    return msDesde(t0);
}

// Rows whose station column is still empty.
int dFilasSinLeer() {
    int vacias = 0;
    for (const std::string& key : uiTreeChildren(pnlM_TreeView, kTreeViewLista, ""))
        vacias += uiTreeColumnText(pnlM_TreeView, kTreeViewLista, key, 1).empty() ? 1 : 0;
    return vacias;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_explorer FOLDER [ROUNDS]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int rondas = argc > 2 ? std::max(1, std::atoi(argv[2])) : kRondas;
    char* args[] = {argv[0], nullptr};
    if (dPrepararAplicacion(1, args) != 0) {
        std::fprintf(stderr, "bench_explorer: the program's panels cannot be loaded\n");
        return 1;
    }
    const std::vector<std::string> paths = vConfiguraciones(folder);
    if (paths.empty()) {
        std::fprintf(stderr, "bench_explorer: no .cfg in %s\n", folder.c_str());
        return 1;
    }
    // The files in the page cache, for both sides alike.
    const long bytes = dLeerConfiguraciones(paths);
    // The list fills on screen, as the user sees it.
    vViewExplorer(1);
    // The folder's node, opened once as the user would reach it, and its
    // parent's, to come from: each round lists the folder anew.
    vSetTreeExplorerDirectorio(folder);
    const std::string nodo = uiTreeSelected(pnlM_TreeView, kTreeViewArbol);
    const std::string otra = uiTreeParent(pnlM_TreeView, kTreeViewArbol, nodo);
    std::vector<double> listados, lecturas;
    for (int i = 0; i < rondas; ++i) {
        const auto t0 = Clock::now();
        if (dLeerConfiguraciones(paths) != bytes) return 1;
        lecturas.push_back(msDesde(t0));
        listados.push_back(fListar(nodo, otra));
    }
    const double listar = fMediana(listados), leer = fMediana(lecturas);
    const int filas = static_cast<int>(uiTreeChildren(pnlM_TreeView, kTreeViewLista, "").size());
    if (filas != static_cast<int>(paths.size()) || dFilasSinLeer() != 0) {
        std::fprintf(stderr, "bench_explorer: %d rows for %zu records, %d without their header\n", filas,
                     paths.size(), dFilasSinLeer());
        return 1;
    }
    vFinalizarPaneles(false);
    std::printf("ROW explorer_list_ms %.1f ms (%zu records)\n", listar, paths.size());
    std::printf("ROW explorer_cfg_read_ms %.2f ms (%.1f MB)\n", leer, bytes / 1048576.0);
    std::printf("ROW explorer_ratio %.2f x plain read\n", listar / leer);
    std::printf("KEY explorer_list_ms=%.1f\n", listar);
    std::printf("KEY explorer_ratio=%.2f\n", listar / leer);
    return 0;
}
