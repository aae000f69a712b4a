/*
 * Collects what a window's report shows and settles where it goes, before a page is drawn.
 * tInforme leads: it picks the graphs, measures the cursors on them, takes the phasor lines,
 * places the header for the sheet's width and then cuts graphs and tables into pages. That order
 * matters, because the header needs the graphs, the measurements and the width. The data is read
 * from live panels, open records and configAct, so an Informe reflects the moment it was made.
 * Printed ranges are not stored in it; tRangoImpreso works them out for one graph when asked.
 */
#include "print/informe.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "config/language.h"
#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "records/codepage.h"
#include "records/record.h"
#include "records/registro.h"
#include "records/registro_calculado.h"
#include "records/ruta.h"
#include "ui/ui.h"

namespace {

// Room between two columns of the header, and around its rows.
constexpr double kHueco = 14.0;
constexpr double kRelleno = 6.0;

// A missing or empty series gives 0; without the size test, size() - 1 would wrap round to a huge
// index.
double fUltimoX(int graph, int plot) {
    const UiSerieRef serie = uiGetPlotSerie(graph, kGrfGraph, plot);
    return serie && serie->size() > 0 ? serie->x(serie->size() - 1) : 0.0;
}

// The record's own length: the last sample of its longest trace.
double fDuracion(const std::vector<int>& graphs) {
    // Takes the largest final x, not last minus first, so the length counts from x = 0. Without
    // channels it stays 0.
    double duracion = 0.0;
    for (int g : graphs)
        for (const FilaCanal& row : vCanalesGrafico(g)) duracion = std::max(duracion, fUltimoX(g, row.plot));
    return duracion;
}

// The first channel's record: its station and device, in UTF-8.
void vEstacionEquipo(const std::vector<int>& graphs, std::string& estacion, std::string& equipo) {
    for (int g : graphs)
        for (const FilaCanal& row : vCanalesGrafico(g)) {
            const std::shared_ptr<Registro> registro = pRegistroAbierto(row.path);
            // The search ends at the first channel even when its record is not open; both texts
            // then stay as the caller passed them, empty in vDatosCabecera.
            if (!registro) return;
            const GeneralHead& head = registro->head();
            estacion = sTextoUtf8(head.stationName, head.textEncoding);
            equipo = sTextoUtf8(head.deviceId, head.textEncoding);
            return;
        }
}

// The first channel's record file.
std::string sRutaPrimera(const std::vector<int>& graphs) {
    // Graphs without channels are passed over; the first row found ends both loops.
    for (int g : graphs)
        for (const FilaCanal& row : vCanalesGrafico(g)) return sRegistroBase(row.path);
    return {};
}

// The facts of the header, each "label value".
std::vector<std::string> vDatosCabecera(int window, const std::vector<int>& graphs) {
    std::string estacion, equipo;
    vEstacionEquipo(graphs, estacion, equipo);
    const int divisor = dDivisorVentana(window);
    const bool primario = uiGetCtrlInt(window, kOsciloPrimSec) == 1;
    // The order here is the order on paper, since tCabeceraInforme fills its grid row by row. The
    // dates are the texts the window's controls hold, and the last entry is a label with no value.
    std::vector<std::string> datos = {
        sTextoIdiomaActual(kLangUi, "PRINT_ESTACION") + estacion,
        sTextoIdiomaActual(kLangUi, "PRINT_EQUIPO") + equipo,
        sTextoIdiomaActual(kLangUi, "PRINT_REGISTRO") + sNombreBase(sRutaPrimera(graphs)),
        sTextoIdiomaActual(kLangMensajes, "FECHAINICIO") + uiGetCtrlText(window, kOsciloFechaInicio),
        sTextoIdiomaActual(kLangMensajes, "FECHATRIGGER") + uiGetCtrlText(window, kOsciloFechaTrigger),
        sTextoIdiomaActual(kLangUi, "PRINT_DURACION") + sTiempoInforme(fDuracion(graphs), divisor),
        sTextoIdiomaActual(kLangUi, primario ? "PRINT_PRIMARIO" : "PRINT_SECUNDARIO"),
    };
    return datos;
}

} // namespace

// Zero or a negative value becomes 1, so sTiempoInforme never divides by zero with it and prints
// microseconds.
int dDivisorVentana(int window) {
    const int divisor = uiGetCtrlInt(window, kOsciloUnidad);
    return divisor > 0 ? divisor : 1;
}

double fOrigenVentana(int window) {
    const std::vector<int> graficos = vGraficosVentana(window);
    return graficos.empty() ? 0.0 : fOrigenTiempo(graficos.front());
}

// 12345.6 µs gives "12346 µs" with divisor 1 and "12.346 ms" with divisor 1000. The divisor must
// not be 0.
std::string sTiempoInforme(double us, int divisor) {
    char text[64];
    if (divisor == 1)
        std::snprintf(text, sizeof text, "%.0f µs", us);
    else
        std::snprintf(text, sizeof text, "%.3f ms", us / divisor);
    return text;
}

std::vector<std::vector<int>> vPaginasGraficos(const std::vector<int>& graphs, int perPage) {
    const size_t n = static_cast<size_t>(std::max(1, perPage));
    std::vector<std::vector<int>> pages;
    for (size_t i = 0; i < graphs.size(); ++i) {
        // Opens a page at each multiple of n, the first graph included, so back() has a page to
        // refer to. Five graphs at two per page give 2, 2 and 1; no graphs give no pages.
        if (i % n == 0) pages.emplace_back();
        pages.back().push_back(graphs[i]);
    }
    return pages;
}

std::vector<int> vGraficosInforme(int window, bool seleccion) {
    const std::vector<int> graphs = vGraficosVentana(window);
    if (!seleccion) return graphs;
    std::vector<int> elegidos;
    for (int g : graphs)
        for (int row = 1; row <= dFilasSeleccion(); ++row) {
            const FilaSeleccion s = tFilaSeleccion(row);
            if (s.oscilo == window && s.grafico == g) {
                elegidos.push_back(g);
                // One selected channel is enough; going on would add the graph again for each
                // further one.
                break;
            }
        }
    return elegidos.empty() ? graphs : elegidos;
}

std::vector<std::string> vLineasFasores() {
    const TablaFasores& t = estadoWorkspace.fasores;
    // A phasor window that is closed or hidden gives no lines, and so tInforme adds no phasor
    // page.
    if (t.panel <= 0 || !uiPanelExists(t.panel) || !uiIsPanelVisible(t.panel)) return {};
    std::vector<std::string> lineas;
    const struct {
        const char* titulo;
        const std::vector<std::string>& filas;
    } bloques[] = {{"PRINT_FASORES_C1", t.cursor1}, {"PRINT_FASORES_C2", t.cursor2}, {"", t.analisis}};
    for (const auto& b : bloques) {
        if (b.filas.empty()) continue;
        // The blank line goes in only after earlier content, so the table never starts with one.
        // Two rows for cursor 1 and one for cursor 2 make six lines: heading, two rows, blank,
        // heading, row.
        if (!lineas.empty()) lineas.emplace_back();
        if (*b.titulo) lineas.push_back(sTextoIdiomaActual(kLangUi, b.titulo));
        lineas.insert(lineas.end(), b.filas.begin(), b.filas.end());
    }
    return lineas;
}

// With rows 15 high, a sheet 794 high loses about 76 to margins and 75 to the five reserved rows,
// leaving 643 / 15, cut to 42 rows. The minimum of 1 also keeps the paging loop in tInforme
// advancing.
int dFilasTabla(int alto) {
    const double fila = uiReportLineHeight(UiReportFont{kPuntosCabecera}) + 2;
    // Below the running line and the table's heading.
    return std::max(1, static_cast<int>((alto - 2 * kMargenPagina - 5 * fila) / fila));
}

RangoImpreso tRangoImpreso(int graph, bool visible) {
    RangoImpreso r;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, r.x0, r.x1);
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_Y, r.y0, r.y1);
    // Row 1 of the graph's zoom list is taken as the full view. Each axis is replaced on its own,
    // and only by a range that isn't empty; otherwise the range in view stays.
    if (!visible && dFilasZoom(graph) >= 1) {
        const FilaZoom full = tFilaZoom(graph, 1);
        if (full.xmax > full.xmin) {
            r.x0 = full.xmin;
            r.x1 = full.xmax;
        }
        if (full.ymax > full.ymin) {
            r.y0 = full.ymin;
            r.y1 = full.ymax;
        }
    }
    // A digital graph is printed over the levels of its channels, whatever
    // room it keeps for more, so that each name has a row of its own.
    const std::vector<FilaCanal> rows = vCanalesGrafico(graph);
    if (uiGetCtrlInt(graph, kGrfTipo) == 1 && !rows.empty()) {
        const auto [lo, hi] =
            std::minmax_element(rows.begin(), rows.end(),
                                [](const FilaCanal& a, const FilaCanal& b) { return a.offset < b.offset; });
        // Applies whether or not `visible` is set and replaces the values chosen above. Offsets 0,
        // 1.5 and 3 give -0.25 to 4.25.
        r.y0 = lo->offset - 0.25;
        r.y1 = hi->offset + 1.25;
    }
    return r;
}

CabeceraInforme tCabeceraInforme(int window, const std::vector<int>& graphs, const MedidasCursores& m,
                                 int ancho) {
    CabeceraInforme c;
    const UiReportFont titulo{kPuntosTitulo, true, true, true};
    const UiReportFont texto{kPuntosCabecera};
    const double izquierda = kMargenPagina + kRelleno;
    const double disponible = ancho - 2 * izquierda;
    // Running position down the sheet: each block is placed at `top` and then moves it on by its
    // own height, so blocks must be added in reading order.
    double top = kMargenPagina + kRelleno;
    // The x given here is the middle of the sheet, unlike the other texts, which start from the
    // left edge.
    c.textos.push_back({top, ancho / 2.0, disponible, configAct.sTituloInforme, kPuntosTitulo, true});
    top += uiReportLineHeight(titulo) + kRelleno;

    std::vector<std::string> datos = vDatosCabecera(window, graphs);
    // Cursor times only for the cursors that are shown.
    const int divisor = dDivisorVentana(window);
    const double origen = fOrigenVentana(window);
    if (m.c1)
        datos.push_back(sTextoIdiomaActual(kLangUi, "PRINT_CURSOR") +
                        " 1: " + sTiempoInforme(m.t1 - origen, divisor));
    if (m.c2)
        datos.push_back(sTextoIdiomaActual(kLangUi, "PRINT_CURSOR") +
                        " 2: " + sTiempoInforme(m.t2 - origen, divisor));
    // Needs no origin, as it would cancel out. The sign is kept: negative when cursor 2 lies
    // before cursor 1.
    if (m.c1 && m.c2)
        datos.push_back(sTextoIdiomaActual(kLangUi, "PRINT_DIFERENCIA") + ": " +
                        sTiempoInforme(m.t2 - m.t1, divisor));

    // Columns as wide as the widest fact, as many as fit side by side.
    double columna = 0.0;
    for (const std::string& d : datos) columna = std::max(columna, uiReportTextWidth(d, texto) + kHueco);
    // The last column needs no gap after it, hence the added kHueco: with 706 available and
    // columns of 180, 720 / 180 gives 4, where 706 / 180 would give 3. At least one column must
    // remain, as the loop below divides by the count.
    const int columnas = std::max(1, static_cast<int>((disponible + kHueco) / std::max(1.0, columna)));
    // A single column may use the full width; several stop short of the gap so that a text doesn't
    // run into its neighbour.
    const double ancho1 = columnas == 1 ? disponible : columna - kHueco;
    const double fila = uiReportLineHeight(texto) + 2;
    for (size_t i = 0; i < datos.size(); ++i) {
        const int col = static_cast<int>(i % columnas);
        const int row = static_cast<int>(i / columnas);
        c.textos.push_back(
            {top + row * fila, izquierda + col * columna, ancho1, datos[i], kPuntosCabecera, false});
    }
    // Rounds up to whole rows: 9 facts in 4 columns take (9 + 3) / 4 = 3 rows.
    top += ((static_cast<int>(datos.size()) + columnas - 1) / columnas) * fila;
    for (const std::string& linea : {configAct.sComentarioInforme, sRutaPrimera(graphs)}) {
        // An empty comment or path takes no row, so the page's contents move up.
        if (linea.empty()) continue;
        c.textos.push_back({top, izquierda, disponible, linea, kPuntosCabecera, false});
        top += fila;
    }
    c.alto = top + kRelleno;
    return c;
}

Informe tInforme(int window, bool landscape) {
    Informe r;
    r.ventana = window;
    r.landscape = landscape;
    uiReportSheetSize(landscape, r.alto, r.ancho);
    r.graficos = vGraficosInforme(window, configAct.dImprimirSeleccion != 0);
    // Measured on the graphs chosen above, so with the selection setting on, the table and the
    // cursor times come from those graphs.
    r.medidas = tMedidasCursores(r.graficos);
    r.fasores = vLineasFasores();
    r.cabecera = tCabeceraInforme(window, r.graficos, r.medidas, r.ancho);
    // The inner lists belong to the temporary result and can be moved from; r.graficos keeps the
    // whole list.
    for (std::vector<int>& g : vPaginasGraficos(r.graficos, configAct.dGraficosPagina))
        r.paginas.push_back({kPaginaGraficos, std::move(g), 0, 0});
    // A window without graphs still prints its header.
    if (r.paginas.empty()) r.paginas.push_back({});
    // As many rows as a landscape sheet takes: the page count stays when the sheet turns.
    int alto = 0, ancho = 0;
    uiReportSheetSize(true, alto, ancho);
    const int porPagina = dFilasTabla(alto);
    // Adds pages of half-open row ranges: 100 rows at 42 per page give [0, 42), [42, 84) and [84,
    // 100). A table without rows adds no page.
    auto tabla = [&](TipoPagina tipo, int filas) {
        for (int desde = 0; desde < filas; desde += porPagina)
            r.paginas.push_back({tipo, {}, desde, std::min(filas, desde + porPagina)});
    };
    if (r.medidas.c1 || r.medidas.c2) tabla(kPaginaMedidas, static_cast<int>(r.medidas.filas.size()));
    tabla(kPaginaFasores, static_cast<int>(r.fasores.size()));
    return r;
}
