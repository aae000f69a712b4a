/*
 * Turns cells of UI table controls into typed rows and back. Handles lead from one table to the
 * next: a row of the oscillogram registry gives a window, the window's graph registry gives graph
 * panels, and a graph panel carries its channel and zoom tables. Rows count from 1, and a row
 * lookup answers 0 for "not found". Lookups over graph rows lean on the shared g_pistas, whose
 * entries hold only while cambiosGraficos and cambiosCanales keep the values they were stored
 * with. Code that inserts, moves or deletes graph rows must therefore raise the counter before the
 * next lookup; appending a row at the end need not.
 */
#include "document/registros.h"

#include <algorithm>
#include <functional>

#include "document/estado.h"
#include "document/paneles.h"
#include "ui/ui.h"

namespace {

// The registry, the clipboard and the selection are all controls of this one panel, so this single
// test covers the three.
bool bArea() {
    return uiPanelExists(pnlM_Oscilos);
}

// A missing panel and a negative row count both come out as 0, so loops from 1 to the result
// simply do not run.
int dFilas(int panel, int table) {
    return uiPanelExists(panel) ? std::max(0, uiTableRows(panel, table)) : 0;
}

int dPanelOscilo(int row) {
    return uiTableGetInt(pnlM_Oscilos, kOscilosRegistro, kOscilosColPanel, row);
}

int dPanelGrafico(int window, int row) {
    return uiTableGetInt(window, kOsciloGraficos, kGraficosColPanel, row);
}

// Reads the whole column with one call. Element i belongs to row i + 1.
std::vector<int> vColumnaGraficos(int window, int column) {
    return uiPanelExists(window) ? vUiTableColumnInts(window, kOsciloGraficos, column) : std::vector<int>();
}

// What is remembered here only saves table reads: the tables hold the real state, and dropping an
// entry costs a new scan but loses nothing.
PistasGraficos& g_pistas = estadoWorkspace.pistas;

// Row of `graph` in the window's graph registry, 0 when absent: from the
// rows known since the registry's rows last changed, and those appended since.
int dFilaGrafico(int window, int graph) {
    PistasGraficos::Filas& f = g_pistas.filas;
    const int n = dFilas(window, kOsciloGraficos);
    // Rows are remembered for one window at a time, so asking about another window starts afresh.
    // Having read more rows than the table now has also means that the map is out of date.
    if (f.ventana != window || f.cambios != g_pistas.cambiosGraficos || f.leidas > n) {
        f.ventana = window;
        f.cambios = g_pistas.cambiosGraficos;
        f.leidas = 0;
        f.fila.clear();
    }
    // The first reading takes the column in one call; later ones fetch only the appended rows.
    // With 3 rows read and 5 in the table, just rows 4 and 5 are read. try_emplace leaves an
    // existing entry alone, so a panel listed twice keeps its first row, as a scan from the top
    // would find it.
    if (f.leidas == 0) {
        const std::vector<int> graficos = vColumnaGraficos(window, kGraficosColPanel);
        for (std::size_t i = 0; i < graficos.size(); ++i) f.fila.try_emplace(graficos[i], int(i) + 1);
    } else {
        for (int r = f.leidas + 1; r <= n; ++r) f.fila.try_emplace(dPanelGrafico(window, r), r);
    }
    f.leidas = n;
    const auto it = f.fila.find(graph);
    return it == f.fila.end() ? 0 : it->second;
}

// Rows of a window's graph registry were inserted, moved or removed: what
// was learnt of any registry's rows no longer holds.
void vFilasGraficosCambiadas() {
    ++g_pistas.cambiosGraficos;
}

// The flagged rows of `window` as last written, or null when not known.
const PistasGraficos::Activo* pActivoConocido(int window) {
    // Both tests are needed: the record describes a single window, and its row numbers are wrong
    // once a graph row has shifted.
    const PistasGraficos::Activo& a = g_pistas.activo;
    return a.ventana == window && a.cambios == g_pistas.cambiosGraficos ? &a : nullptr;
}

// To be called once `row` is the only flagged row, since it sets `otra` to 0, meaning no second
// flagged row. A row of 0 records that nothing is flagged, with graph -1.
void vConocerActivo(int window, int graph, int row) {
    g_pistas.activo = {window, row > 0 ? graph : -1, row, 0, g_pistas.cambiosGraficos};
}

} // namespace

// ---- Oscillogram registry ----------------------------------------------------

int dFilasOscilos() {
    return bArea() ? dFilas(pnlM_Oscilos, kOscilosRegistro) : 0;
}

// The row is not checked, so callers keep it within 1..dFilasOscilos().
FilaOscilo tFilaOscilo(int row) {
    return {uiTableGetInt(pnlM_Oscilos, kOscilosRegistro, kOscilosColActivo, row), dPanelOscilo(row),
            uiTableGetText(pnlM_Oscilos, kOscilosRegistro, kOscilosColNombre, row)};
}

int dFilaOscilo(int window) {
    for (int r = 1, n = dFilasOscilos(); r <= n; ++r)
        if (dPanelOscilo(r) == window) return r;
    return 0;
}

std::vector<int> vOscilosRegistrados() {
    std::vector<int> ventanas;
    for (int r = 1, n = dFilasOscilos(); r <= n; ++r) ventanas.push_back(dPanelOscilo(r));
    return ventanas;
}

// Does nothing before the area exists. The row is appended first and the new row count then gives
// its number for the cell writes.
void vAnadirFilaOscilo(const FilaOscilo& fila) {
    if (!bArea()) return;
    uiTableInsertRows(pnlM_Oscilos, kOscilosRegistro, -1, 1);
    const int r = uiTableRows(pnlM_Oscilos, kOscilosRegistro);
    uiTableSetInt(pnlM_Oscilos, kOscilosRegistro, kOscilosColActivo, r, fila.activo);
    uiTableSetInt(pnlM_Oscilos, kOscilosRegistro, kOscilosColPanel, r, fila.panel);
    uiTableSetText(pnlM_Oscilos, kOscilosRegistro, kOscilosColNombre, r, fila.nombre);
}

void vNombrarFilaOscilo(int row, const std::string& name) {
    uiTableSetText(pnlM_Oscilos, kOscilosRegistro, kOscilosColNombre, row, name);
}

// The rows below move up by one, so row numbers obtained earlier must be looked up again.
void vBorrarFilaOscilo(int row) {
    uiTableDeleteRows(pnlM_Oscilos, kOscilosRegistro, row, 1);
}

// Visits every row rather than just the old and the new active one, so flags and colours end up
// consistent whatever they were before.
OsciloActivado tActivarOscilo(int window) {
    OsciloActivado activado;
    for (int r = 1, n = dFilasOscilos(); r <= n; ++r) {
        const int osc = dPanelOscilo(r);
        // Zero and negative windows match no row, which is how passing -1 deactivates them all.
        const bool activo = window > 0 && osc == window;
        const int color = activo ? kColorVentanaActiva : kColorVentanaInactiva;
        uiTableSetInt(pnlM_Oscilos, kOscilosRegistro, kOscilosColActivo, r, activo ? 1 : 0);
        // Colours are set only where they change: laying a window out
        // activates each of its graphs in turn.
        if (uiGetPanelTitleBarColor(osc) != color) uiSetPanelTitleBarColor(osc, color);
        // The window keeps the handle of its bar panel as the value of a control; a handle that is
        // not positive is not coloured.
        const int barra = uiGetCtrlInt(osc, kOsciloMaxMin);
        if (barra > 0 && uiGetPanelColor(barra) != color) uiSetPanelColor(barra, color);
        if (activo) {
            activado.barra = barra;
            activado.scroll = uiGetCtrlInt(osc, kOsciloScroll);
        }
    }
    return activado;
}

// ---- Graph registry of a window -------------------------------------------------

std::vector<int> vGraficosVentana(int window) {
    return vColumnaGraficos(window, kGraficosColPanel);
}

int dNumGraficosVentana(int window) {
    return dFilas(window, kOsciloGraficos);
}

int dUltimoGraficoVentana(int window) {
    const int n = dFilas(window, kOsciloGraficos);
    return n > 0 ? dPanelGrafico(window, n) : -1;
}

// Answers from the record when there is one, without scanning the flag column.
int dGraficoActivoVentana(int window) {
    if (const PistasGraficos::Activo* a = pActivoConocido(window)) {
        if (a->otra == 0) return a->grafico;
        // After an append two rows can be flagged, and the upper one wins, just as in the scan
        // below. With rows 2 and 4 flagged the answer is the graph of row 2; with `fila` 0 and
        // `otra` 3 it is that of row 3.
        const int fila = a->fila > 0 ? std::min(a->fila, a->otra) : a->otra;
        return dPanelGrafico(window, fila);
    }
    // This scan stops at the first flagged row and says nothing about later ones, so its result is
    // not stored as the known active row.
    const std::vector<int> activos = vColumnaGraficos(window, kGraficosColActivo);
    const auto it = std::find_if(activos.begin(), activos.end(), [](int a) { return a != 0; });
    return it == activos.end() ? -1 : dPanelGrafico(window, int(it - activos.begin()) + 1);
}

FilaGrafico tFilaGrafico(int window, int row) {
    const int T = kOsciloGraficos;
    // The values fill FilaGrafico by position, so their order must follow the order of its fields.
    return {uiTableGetInt(window, T, kGraficosColActivo, row), dPanelGrafico(window, row),
            uiTableGetInt(window, T, kGraficosColTop, row), uiTableGetInt(window, T, kGraficosColLeft, row)};
}

void vVaciarFilasGraficos(int window) {
    // A count of -1 deletes from row 1 through the last.
    uiTableDeleteRows(window, kOsciloGraficos, 1, -1);
    vFilasGraficosCambiadas();
}

void vAnadirFilaGrafico(int window, int graph) {
    // Rows after the last change nothing that was learnt, but the flagged
    // rows gain this one.
    PistasGraficos::Activo* conocido = &g_pistas.activo;
    // The record has room for one extra flagged row. If `otra` is already taken, a third flagged
    // row could not be noted, so the record cannot be kept.
    if (!pActivoConocido(window) || conocido->otra != 0) conocido = nullptr;
    uiTableInsertRows(window, kOsciloGraficos, -1, 1);
    const int r = uiTableRows(window, kOsciloGraficos);
    uiTableSetInt(window, kOsciloGraficos, kGraficosColActivo, r, 1);
    uiTableSetInt(window, kOsciloGraficos, kGraficosColPanel, r, graph);
    // The new row is flagged without clearing the earlier one; vActivarFilaGrafico does that later
    // from `fila` and `otra`. When the record cannot be extended, a counter of -1 marks it as
    // unknown and the next activation reads the full column.
    if (conocido)
        conocido->otra = r;
    else if (g_pistas.activo.ventana == window)
        g_pistas.activo.cambios = -1;
}

void vInsertarFilaGrafico(int window, int row, int graph) {
    const int n = dFilas(window, kOsciloGraficos);
    // With 3 rows, a request for row 9 becomes 4 and one for row 0 becomes 1. Row n + 1 is
    // inserted with -1, which appends, and the clamped number then names the new row for the
    // writes below.
    row = std::clamp(row, 1, n + 1);
    uiTableInsertRows(window, kOsciloGraficos, row > n ? -1 : row, 1);
    uiTableSetInt(window, kOsciloGraficos, kGraficosColActivo, row, 0);
    uiTableSetInt(window, kOsciloGraficos, kGraficosColPanel, row, graph);
    vFilasGraficosCambiadas();
}

// The count is taken before the deletion and returned even if the graph was not registered, so it
// does not tell whether a row was removed.
int dBorrarFilaGrafico(int window, int graph) {
    const int antes = dFilas(window, kOsciloGraficos);
    if (const int r = dFilaGrafico(window, graph); r > 0) uiTableDeleteRows(window, kOsciloGraficos, r, 1);
    vFilasGraficosCambiadas();
    return antes;
}

std::vector<int> vActivarFilaGrafico(int window, int graph) {
    std::vector<int> cambiados;
    // With the flagged rows known, at most three rows are written: the two that may be flagged and
    // the new one.
    if (const PistasGraficos::Activo* a = pActivoConocido(window)) {
        // An unregistered graph gives row 0: the old flags are cleared and none is set.
        const int fila = a->grafico == graph ? a->fila : dFilaGrafico(window, graph);
        // The rows whose flag changes, in row order.
        std::vector<std::pair<int, int>> filas; // row, new flag
        for (int r : {a->fila, a->otra})
            if (r > 0 && r != fila) filas.push_back({r, 0});
        if (fila > 0 && fila != a->fila && fila != a->otra) filas.push_back({fila, 1});
        // Sorting gives the same order of results as the full scan below. With rows 2 and 4
        // flagged and row 1 wanted, the writes go 1 on, 2 off, 4 off. A row that is already
        // flagged and wanted is in neither group, so it is not reported.
        std::sort(filas.begin(), filas.end());
        for (const auto& [r, flag] : filas) {
            uiTableSetInt(window, kOsciloGraficos, kGraficosColActivo, r, flag);
            cambiados.push_back(dPanelGrafico(window, r));
        }
        vConocerActivo(window, graph, fila);
        return cambiados;
    }
    // Nothing is known of the flags here, so every row is compared and only the differing ones are
    // written. This leaves the record valid for the next activation.
    const std::vector<int> graficos = vGraficosVentana(window);
    const std::vector<int> activos = vColumnaGraficos(window, kGraficosColActivo);
    for (std::size_t i = 0; i < graficos.size() && i < activos.size(); ++i) {
        const int activo = graficos[i] == graph ? 1 : 0;
        if (activos[i] == activo) continue;
        uiTableSetInt(window, kOsciloGraficos, kGraficosColActivo, int(i) + 1, activo);
        cambiados.push_back(graficos[i]);
    }
    const auto it = std::find(graficos.begin(), graficos.end(), graph);
    vConocerActivo(window, graph, it == graficos.end() ? 0 : int(it - graficos.begin()) + 1);
    return cambiados;
}

void vColocarFilaGrafico(int window, int row, int top, int left) {
    // Top and left are not among the remembered values, so writing them leaves the change counter
    // alone.
    if (row < 1 || row > dFilas(window, kOsciloGraficos)) return;
    uiTableSetInt(window, kOsciloGraficos, kGraficosColTop, row, top);
    uiTableSetInt(window, kOsciloGraficos, kGraficosColLeft, row, left);
}

bool bMoverFilaGrafico(int window, int graph, int destino) {
    const int r = dFilaGrafico(window, graph);
    // Both graphs are checked before anything is deleted, so a refusal leaves the table untouched.
    if (r == 0 || dFilaGrafico(window, destino) == 0) return false;
    uiTableDeleteRows(window, kOsciloGraficos, r, 1);
    vFilasGraficosCambiadas();
    // The row of `destino` is looked up again after the deletion, as it moves up when the graph
    // stood above it. Moving A after C in A, B, C, D leaves B, C, D, finds C at row 2 and inserts
    // at row 3: B, C, A, D.
    const int nueva = dFilaGrafico(window, destino) + 1;
    uiTableInsertRows(window, kOsciloGraficos, nueva, 1);
    uiTableSetInt(window, kOsciloGraficos, kGraficosColPanel, nueva, graph);
    // The insertion shifts rows once more. Raising the counter also voids the known active row, so
    // the activation that follows compares the whole flag column and flags the new row.
    vFilasGraficosCambiadas();
    vActivarFilaGrafico(window, graph);
    return true;
}

// ---- Channel table of a graph -----------------------------------------------------

int dNumCanalesGrafico(int graph) {
    return dFilas(graph, kGrfTablaCanales);
}

// Scans from the top and compares plot handles. The row is a position and not an identity: it
// changes when a channel above is inserted or deleted.
int dFilaCanal(int graph, int plot) {
    for (int r = 1, n = dNumCanalesGrafico(graph); r <= n; ++r)
        if (uiTableGetInt(graph, kGrfTablaCanales, kCanPlot, r) == plot) return r;
    return 0;
}

FilaCanal tFilaCanal(int graph, int row) {
    const int T = kGrfTablaCanales;
    FilaCanal f;
    f.plot = uiTableGetInt(graph, T, kCanPlot, row);
    f.path = uiTableGetText(graph, T, kCanPath, row);
    f.numero = uiTableGetInt(graph, T, kCanNumero, row);
    f.etiqueta = uiTableGetText(graph, T, kCanEtiqueta, row);
    f.color = uiTableGetInt(graph, T, kCanColor, row);
    f.estilo = uiTableGetInt(graph, T, kCanEstilo, row);
    f.factor = uiTableGetDouble(graph, T, kCanFactor, row);
    f.offset = uiTableGetInt(graph, T, kCanOffset, row);
    f.expandido = uiTableGetInt(graph, T, kCanExpandido, row);
    return f;
}

std::vector<FilaCanal> vCanalesGrafico(int graph) {
    std::vector<FilaCanal> canales;
    for (int r = 1, n = dNumCanalesGrafico(graph); r <= n; ++r) canales.push_back(tFilaCanal(graph, r));
    return canales;
}

void vAnadirFilaCanal(int graph, const FilaCanal& fila) {
    // One past the last row makes the insertion an append.
    vInsertarFilaCanal(graph, dNumCanalesGrafico(graph) + 1, fila);
}

void vInsertarFilaCanal(int graph, int row, const FilaCanal& fila) {
    const int n = dNumCanalesGrafico(graph);
    // Same clamping as for graph rows: the number is brought into 1..n + 1, and n + 1 becomes an
    // append.
    row = std::clamp(row, 1, n + 1);
    uiTableInsertRows(graph, kGrfTablaCanales, row > n ? -1 : row, 1);
    vEscribirFilaCanal(graph, row, fila);
}

// Writes the whole row, so to change one field, read the row with tFilaCanal first and pass it
// back altered.
void vEscribirFilaCanal(int graph, int row, const FilaCanal& f) {
    const int T = kGrfTablaCanales;
    uiTableSetInt(graph, T, kCanPlot, row, f.plot);
    uiTableSetText(graph, T, kCanPath, row, f.path);
    uiTableSetInt(graph, T, kCanNumero, row, f.numero);
    uiTableSetText(graph, T, kCanEtiqueta, row, f.etiqueta);
    uiTableSetInt(graph, T, kCanColor, row, f.color);
    uiTableSetInt(graph, T, kCanEstilo, row, f.estilo);
    uiTableSetDouble(graph, T, kCanFactor, row, f.factor);
    uiTableSetInt(graph, T, kCanOffset, row, f.offset);
    uiTableSetInt(graph, T, kCanExpandido, row, f.expandido);
}

void vBorrarFilaCanal(int graph, int row) {
    if (row < 1 || row > dNumCanalesGrafico(graph)) return;
    // A graph that had no room may accept a channel after this, so the failures remembered by
    // dPrimerGraficoCon must be dropped. Inserting a channel does not raise the counter.
    ++g_pistas.cambiosCanales;
    uiTableDeleteRows(graph, kGrfTablaCanales, row, 1);
}

// `cumple` must not call this function itself: a nested call may insert into or erase from
// `llenas`, which would leave the reference `l` dangling.
int dPrimerGraficoCon(int window, long long pregunta, const std::function<bool(int graph)>& cumple) {
    std::vector<PistasGraficos::Llenas>& llenas = g_pistas.llenas;
    auto it = std::find_if(llenas.begin(), llenas.end(), [&](const PistasGraficos::Llenas& l) {
        return l.ventana == window && l.pregunta == pregunta;
    });
    if (it == llenas.end()) {
        // A few questions are asked at a time; the oldest is forgotten.
        constexpr std::size_t kPreguntas = 8;
        // New questions go to the end, so the first element is the oldest inserted, even if it was
        // used recently.
        if (llenas.size() >= kPreguntas) llenas.erase(llenas.begin());
        it = llenas.insert(llenas.end(), {window, pregunta});
    }
    PistasGraficos::Llenas& l = *it;
    // Either counter having moved means that a graph which failed may now pass, or that rows have
    // shifted, so the search starts again at row 1.
    if (l.cambiosGraficos != g_pistas.cambiosGraficos || l.cambiosCanales != g_pistas.cambiosCanales) {
        l.filas = 0;
        l.cambiosGraficos = g_pistas.cambiosGraficos;
        l.cambiosCanales = g_pistas.cambiosCanales;
    }
    // Only failures are counted. If rows 1 to 3 fail and row 4 passes, `filas` stays at 3 and the
    // next call asks row 4 again, since the graph may have filled up by then.
    for (int r = l.filas + 1, n = dFilas(window, kOsciloGraficos); r <= n; ++r) {
        const int g = dPanelGrafico(window, r);
        if (cumple(g)) return g;
        l.filas = r;
    }
    return -1;
}

// ---- Zoom table of a graph ----------------------------------------------------------

int dFilasZoom(int graph) {
    return dFilas(graph, kGrfTablaZoom);
}

FilaZoom tFilaZoom(int graph, int row) {
    const int T = kGrfTablaZoom;
    // Filled by position: the order must match flag, xmin, xmax, ymin, ymax in FilaZoom.
    return {uiTableGetInt(graph, T, kZoomFlag, row), uiTableGetDouble(graph, T, kZoomXMin, row),
            uiTableGetDouble(graph, T, kZoomXMax, row), uiTableGetDouble(graph, T, kZoomYMin, row),
            uiTableGetDouble(graph, T, kZoomYMax, row)};
}

void vEscribirFilaZoom(int graph, int row, const FilaZoom& f) {
    const int T = kGrfTablaZoom;
    uiTableSetInt(graph, T, kZoomFlag, row, f.flag);
    uiTableSetDouble(graph, T, kZoomXMin, row, f.xmin);
    uiTableSetDouble(graph, T, kZoomXMax, row, f.xmax);
    uiTableSetDouble(graph, T, kZoomYMin, row, f.ymin);
    uiTableSetDouble(graph, T, kZoomYMax, row, f.ymax);
}

void vInsertarFilaZoom(int graph, int row, const FilaZoom& fila) {
    // A row beyond the end is replaced by the real number of the appended one: with 3 rows, a
    // request for row 7 writes row 4.
    if (row > dFilasZoom(graph)) {
        uiTableInsertRows(graph, kGrfTablaZoom, -1, 1);
        row = dFilasZoom(graph);
    } else {
        uiTableInsertRows(graph, kGrfTablaZoom, row, 1);
    }
    vEscribirFilaZoom(graph, row, fila);
}

void vBorrarFilasZoom(int graph, int row) {
    // The count of -1 reaches the last row, so passing 3 keeps rows 1 and 2 and drops the rest. A
    // start beyond the end deletes nothing.
    if (row <= dFilasZoom(graph)) uiTableDeleteRows(graph, kGrfTablaZoom, row, -1);
}

int dFilaZoomActual(int graph) {
    for (int r = 1, n = dFilasZoom(graph); r <= n; ++r)
        if (uiTableGetInt(graph, kGrfTablaZoom, kZoomFlag, r) != 0) return r;
    return 0;
}

// Touches this row only. To keep a single row flagged, the caller also clears the row that
// dFilaZoomActual gives.
void vMarcarFilaZoom(int graph, int row, int flag) {
    if (row >= 1 && row <= dFilasZoom(graph)) uiTableSetInt(graph, kGrfTablaZoom, kZoomFlag, row, flag);
}

// ---- Selection and clipboard ------------------------------------------------------------

namespace {

// The selection and the clipboard share their columns.
FilaSeleccion tFilaReferencia(int table, int row) {
    auto entero = [table, row](int column) { return uiTableGetInt(pnlM_Oscilos, table, column, row); };
    // The four values go into the first four fields of FilaSeleccion by position. All are ints, so
    // reordering those fields would mix them up without a compile error.
    FilaSeleccion f{entero(kSelTipo), entero(kSelOscilo), entero(kSelGrafico), entero(kSelPlot)};
    f.path = uiTableGetText(pnlM_Oscilos, table, kSelPath, row);
    f.numero = entero(kSelNumero);
    f.color = entero(kSelColor);
    f.estilo = entero(kSelEstilo);
    f.factor = uiTableGetDouble(pnlM_Oscilos, table, kSelFactor, row);
    return f;
}

void vEscribirFilaReferencia(int table, int row, const FilaSeleccion& f) {
    uiTableSetText(pnlM_Oscilos, table, kSelPath, row, f.path);
    uiTableSetInt(pnlM_Oscilos, table, kSelNumero, row, f.numero);
    uiTableSetInt(pnlM_Oscilos, table, kSelTipo, row, f.tipo);
    uiTableSetInt(pnlM_Oscilos, table, kSelOscilo, row, f.oscilo);
    uiTableSetInt(pnlM_Oscilos, table, kSelGrafico, row, f.grafico);
    uiTableSetInt(pnlM_Oscilos, table, kSelPlot, row, f.plot);
    uiTableSetInt(pnlM_Oscilos, table, kSelColor, row, f.color);
    uiTableSetInt(pnlM_Oscilos, table, kSelEstilo, row, f.estilo);
    uiTableSetDouble(pnlM_Oscilos, table, kSelFactor, row, f.factor);
}

void vAnadirFilaReferencia(int table, const FilaSeleccion& fila) {
    if (!bArea()) return;
    // Counted before the insertion, so the number is one past the last row and then names the new
    // row; an empty table gives 1.
    const int row = dFilas(pnlM_Oscilos, table) + 1;
    uiTableInsertRows(pnlM_Oscilos, table, row);
    vEscribirFilaReferencia(table, row, fila);
}

} // namespace

int dFilasSeleccion() {
    return bArea() ? dFilas(pnlM_Oscilos, kOscilosSeleccion) : 0;
}

FilaSeleccion tFilaSeleccion(int row) {
    return tFilaReferencia(kOscilosSeleccion, row);
}

void vAnadirFilaSeleccion(const FilaSeleccion& fila) {
    vAnadirFilaReferencia(kOscilosSeleccion, fila);
}

void vEscribirFilaSeleccion(int row, const FilaSeleccion& fila) {
    // A row outside the table is ignored, unlike in tFilaSeleccion, which reads whatever row it is
    // given.
    if (row >= 1 && row <= dFilasSeleccion()) vEscribirFilaReferencia(kOscilosSeleccion, row, fila);
}

void vOrdenarSeleccionPorGrafico() {
    std::vector<FilaSeleccion> filas;
    for (int r = 1, n = dFilasSeleccion(); r <= n; ++r) filas.push_back(tFilaSeleccion(r));
    auto porGrafico = [](const FilaSeleccion& a, const FilaSeleccion& b) { return a.grafico < b.grafico; };
    // Rows already in order are left unwritten.
    if (std::is_sorted(filas.begin(), filas.end(), porGrafico)) return;
    // A stable sort is needed to keep the order within a graph: graphs 7, 3, 7, 3 become 3, 3, 7,
    // 7, with each pair in its former sequence. The rows are then written back over the same row
    // numbers, so the row count does not change.
    std::stable_sort(filas.begin(), filas.end(), porGrafico);
    for (int r = 1; r <= static_cast<int>(filas.size()); ++r)
        vEscribirFilaReferencia(kOscilosSeleccion, r, filas[r - 1]);
}

// Later rows move up by one, so a loop that deletes several should run from the last row to the
// first.
void vBorrarFilaSeleccion(int row) {
    uiTableDeleteRows(pnlM_Oscilos, kOscilosSeleccion, row, 1);
}

void vVaciarSeleccion() {
    if (bArea()) uiTableDeleteRows(pnlM_Oscilos, kOscilosSeleccion, 1, -1);
}

int dFilasClipboard() {
    return bArea() ? dFilas(pnlM_Oscilos, kOscilosClipboard) : 0;
}

FilaSeleccion tFilaClipboard(int row) {
    return tFilaReferencia(kOscilosClipboard, row);
}

void vAnadirFilaClipboard(const FilaSeleccion& fila) {
    // Without the oscillogram area the row is dropped silently, as for the selection.
    vAnadirFilaReferencia(kOscilosClipboard, fila);
}

void vVaciarClipboard() {
    if (bArea()) uiTableDeleteRows(pnlM_Oscilos, kOscilosClipboard, 1, -1);
}
