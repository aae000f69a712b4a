#include "print/impresion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "ui/ui.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

namespace {

// Page geometry in page pixels (1/96 inch).
constexpr double kCentimetro = 96.0 / 2.54;
constexpr int kMargen = static_cast<int>(kCentimetro);         // every margin of the sheet
constexpr int kImagenTop = static_cast<int>(3 * kCentimetro);  // where the graphs begin
constexpr int kImagenLeft = static_cast<int>(2 * kCentimetro); // left of the graphs' labels
// Header lines below the top margin (550 and 800 twips).
constexpr int kLinea1 = 37;
constexpr int kLinea2 = 53;
// Left column of the page, for channel labels and cursor values.
constexpr int kColumnaEtiquetas = 100;
// Font sizes, in points, of the header and of the texts beside the graphs.
constexpr int kPuntosCabecera = 8;
constexpr int kPuntosPagina = 6;

// Page-setup dialog controls (Impresion.uir panel 3).
enum : int {
    kConfigCancelar = 2,
    kConfigAceptar = 3,
    kConfigTitulo = 4,
    kConfigGraficos = 5,
    kConfigLandscape = 6,
    kConfigColor = 7,
};
constexpr int kPanelConfig = 3;

constexpr int kColorGris = 0xC0C0C0;
constexpr int kColorC1 = 0x0000FF;
constexpr int kColorC2 = 0xFF0000;

std::string sTexto(const char* file, const char* key) {
    std::string text;
    vGetLanguageString(file, key, configAct.dIdioma, text);
    return text;
}

std::string sFormato(const char* format, double value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A time in the window's unit: microseconds, or milliseconds for any other divisor.
std::string sTiempo(const char* prefix, double us, int divisor) {
    const std::string p = prefix;
    return divisor == 1 ? sFormato((p + "%.0f µs").c_str(), us)
                        : sFormato((p + "%.3f ms").c_str(), us / divisor);
}

int dDivisor(int window) {
    const int divisor = uiGetCtrlInt(window, kOsciloUnidad);
    return divisor > 0 ? divisor : 1;
}

double fLastX(int graph, int plot) {
    UiArray x, y;
    if (uiGetPlotData(graph, kGrfGraph, plot, x, y) != 0 || !x || x->empty()) return 0.0;
    return x->back();
}

bool bCursorVisible(int graph, int cursor) {
    return uiGetCursorColor(graph, kGrfGraph, cursor) != UI_TRANSPARENT;
}

// A cursor value with two decimals; "-" where there is none (a gap).
std::string sDosDecimales(double value) {
    return std::isnan(value) ? "-" : sFormato("%.2f", value);
}

void vTexto(std::vector<TextoCabecera>& textos, int top, int left, const std::string& text) {
    textos.push_back({top, left, text, false});
}

// The printed time axis: from the trigger, in the window's unit.
struct Escala {
    double trigger = 0.0;
    int divisor = 1;
    double operator()(double x) const { return (x - trigger) / divisor; }
    std::vector<double> vAplicar(const UiArray& x) const {
        std::vector<double> out;
        if (x) out.reserve(x->size());
        if (x)
            for (double v : *x) out.push_back((*this)(v));
        return out;
    }
};

// The cursor marks above the first graph of the report, where they fall in its time range.
void vMarcasCursores(std::vector<TextoCabecera>& textos, int page, int control, int graph, double xmin,
                     double xmax, int top) {
    if (xmax <= xmin) return;
    const UiRect area = uiGetPlotArea(page, control);
    const int left = uiGetCtrlRect(page, control).left;
    const struct {
        int cursor;
        int control;
        const char* texto;
        int desvio;
    } marcas[] = {{kCursorTrigger, kGrfPosTrigger, "Trigger", 20},
                  {kCursor1, kGrfPosCursor1, "C1", 5},
                  {kCursor2, kGrfPosCursor2, "C2", 5}};
    for (const auto& m : marcas) {
        const double p = uiGetCtrlDouble(graph, m.control);
        if (!bCursorVisible(graph, m.cursor) || p <= xmin || p >= xmax) continue;
        const int x = static_cast<int>((p - xmin) * area.width / (xmax - xmin));
        vTexto(textos, top, left + area.left + x - m.desvio, m.texto);
    }
}

// The print line of a trace: its colour in colour printing, else black in its
// print line style (digital traces solid).
void vEstiloImpreso(const FilaCanal& row, int colour, int tipo, int& rgb, UiLineStyle& style) {
    if (configAct.dImprimirColor != 0) {
        rgb = colour;
        style = UI_LINE_SOLID;
    } else {
        rgb = 0x000000;
        style = tipo == 1 ? UI_LINE_SOLID : static_cast<UiLineStyle>(std::clamp(row.estilo, 0, 4));
    }
}

void vLineasCursores(int page, int control, int graph, const Escala& escala, double ymin, double ymax) {
    const struct {
        int cursor;
        int posicion;
        int rgb;
        UiLineStyle style;
    } lineas[] = {{kCursor2, kGrfPosCursor2, kColorC2, UI_LINE_DOT},
                  {kCursor1, kGrfPosCursor1, kColorC1, UI_LINE_DASH},
                  {kCursorTrigger, kGrfPosTrigger, 0x000000, UI_LINE_SOLID}};
    for (const auto& l : lineas) {
        if (!bCursorVisible(graph, l.cursor)) continue;
        const double x = escala(uiGetCtrlDouble(graph, l.posicion));
        uiPlotLine(page, control, x, ymin, x, ymax, l.rgb, l.style);
    }
}

} // namespace

std::vector<std::vector<int>> vPaginasInforme(const std::vector<int>& graphs, int perPage) {
    const size_t n = static_cast<size_t>(std::max(1, perPage));
    std::vector<std::vector<int>> pages;
    for (size_t i = 0; i < graphs.size(); ++i) {
        if (i % n == 0) pages.emplace_back();
        pages.back().push_back(graphs[i]);
    }
    return pages;
}

std::vector<TextoCabecera> vCabeceraInforme(int window, int pageWidth) {
    const std::vector<int> graphs = vGraficosVentana(window);
    const int first = graphs.empty() ? -1 : graphs.front();
    const std::vector<FilaCanal> rows = first > 0 ? vCanalesGrafico(first) : std::vector<FilaCanal>{};
    const int divisor = dDivisor(window);
    const double duracion = rows.empty() ? 0.0 : fLastX(first, rows.front().plot);
    const double trigger = first > 0 ? uiGetCtrlDouble(first, kGrfPosTrigger) : 0.0;
    const double c1 = first > 0 ? uiGetCtrlDouble(first, kGrfPosCursor1) - trigger : 0.0;
    const double c2 = first > 0 ? uiGetCtrlDouble(first, kGrfPosCursor2) - trigger : 0.0;
    const int col1 = pageWidth / 15, col2 = static_cast<int>(pageWidth / 3.5), col3 = pageWidth / 2;
    const int l1 = kMargen + kLinea1, l2 = kMargen + kLinea2;
    const bool primario = uiGetCtrlInt(window, kOsciloPrimSec) == 1;
    return {
        {kMargen, kMargen, rows.empty() ? std::string() : rows.front().path, false},
        {l1, col1, sTexto(kLangUi, "PRINT_DURACION") + sTiempo("", duracion, divisor), false},
        {l2, col1, sTexto(kLangUi, primario ? "PRINT_PRIMARIO" : "PRINT_SECUNDARIO"), false},
        {l1, col2, sTexto(kLangMensajes, "FECHAINICIO") + uiGetCtrlText(window, kOsciloFechaInicio), false},
        {l2, col2, sTexto(kLangMensajes, "FECHATRIGGER") + uiGetCtrlText(window, kOsciloFechaTrigger), false},
        {l1, col3, sTexto(kLangUi, "PRINT_CURSOR") + sTiempo(" 1: ", c1, divisor), false},
        {l2, col3, sTexto(kLangUi, "PRINT_CURSOR") + sTiempo(" 2: ", c2, divisor), false},
        {kMargen, col3, configAct.sTituloInforme, true},
    };
}

int dDuplicarGrafico(int page, int graph, int top, int left, int h, int w, int index,
                     std::vector<TextoCabecera>& textos) {
    const int c = uiNewCtrl(page, UI_CTRL_GRAPH, "", top + 15, left, h - 5, w - 50);
    if (c < 0) return -1;
    int window = -1;
    dIsPanelGrafico(graph, &window);
    const Escala escala{uiGetCtrlDouble(graph, kGrfPosTrigger), dDivisor(window)};
    uiSetAxisLabelsVisible(page, c, UI_AXIS_X, false);
    uiSetAxisLabelsVisible(page, c, UI_AXIS_Y, false);
    uiSetPlotAreaColor(page, c,
                       configAct.dImprimirColor != 0 ? uiGetPlotAreaColor(graph, kGrfGraph) : 0xFFFFFF);
    for (int cursor = 1; cursor <= UI_CURSORS; ++cursor) uiSetCursorColor(page, c, cursor, UI_TRANSPARENT);

    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, xmin, xmax);
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_Y, ymin, ymax);
    uiSetAxisRange(page, c, UI_AXIS_X, false, escala(xmin), escala(xmax));
    uiSetAxisRange(page, c, UI_AXIS_Y, false, ymin, ymax);
    vTexto(textos, top + 15, left + w - 50, sFormato("%.2f", ymax));
    vTexto(textos, top + h - 5, left + w - 50, sFormato("%.2f", ymin));

    const int tipo = uiGetCtrlInt(graph, kGrfTipo);
    const double c1 = uiGetCtrlDouble(graph, kGrfPosCursor1);
    const double c2 = uiGetCtrlDouble(graph, kGrfPosCursor2);
    if (index == 0) vMarcasCursores(textos, page, c, graph, xmin, xmax, top);
    // The zero line goes under the traces, so that a trace resting at zero stays visible.
    if (tipo == 0) uiPlotLine(page, c, escala(xmin), 0.0, escala(xmax), 0.0, kColorGris);
    const std::vector<FilaCanal> rows = vCanalesGrafico(graph);
    // Labels 15 pixels apart while they fit beside the graph; closer when a graph holds many channels.
    const int paso = std::clamp((h - 10) / std::max<int>(1, static_cast<int>(rows.size())), 1, 15);
    int y = top + 15;
    for (const FilaCanal& row : rows) {
        UiArray xs, ys;
        if (uiGetPlotData(graph, kGrfGraph, row.plot, xs, ys) != 0) continue;
        if (tipo == 0) {
            double sx = 0, v1 = 0, r1 = 0, v2 = 0, r2 = 0;
            vGetValorXY(graph, row.path, row.plot, row.offset, c1, sx, v1, r1);
            vGetValorXY(graph, row.path, row.plot, row.offset, c2, sx, v2, r2);
            vTexto(textos, y + 25, 5, "C1:" + sDosDecimales(v1) + " (E=" + sDosDecimales(r1) + ")");
            vTexto(textos, y + 45, 5, "C2:" + sDosDecimales(v2) + " (E=" + sDosDecimales(r2) + ")");
        }
        int rgb = 0;
        UiLineStyle style = UI_LINE_SOLID;
        vEstiloImpreso(row, uiGetPlotColor(graph, kGrfGraph, row.plot), tipo, rgb, style);
        std::vector<double> tiempos = escala.vAplicar(xs);
        if (tipo == 1 && !tiempos.empty())
            uiPlotLine(page, c, tiempos.front(), row.offset, tiempos.back(), row.offset, rgb, UI_LINE_DOT);
        uiPlotXY(page, c, std::make_shared<const std::vector<double>>(std::move(tiempos)), ys, rgb, style);
        vTexto(textos, y + 5, 1, row.etiqueta);
        y += paso;
    }
    vLineasCursores(page, c, graph, escala, ymin, ymax);
    return c;
}

namespace {

std::string sUnidadTiempo(int divisor) {
    for (int i = 0; pnlIconos > 0 && i < uiListCount(pnlIconos, kIconosUnits); ++i)
        if (uiListValue(pnlIconos, kIconosUnits, i) == divisor)
            return uiListLabel(pnlIconos, kIconosUnits, i);
    return divisor == 1 ? "µs" : "ms";
}

bool bMismoRango(int a, int b) {
    double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    uiGetAxisRange(a, kGrfGraph, UI_AXIS_X, a0, a1);
    uiGetAxisRange(b, kGrfGraph, UI_AXIS_X, b0, b1);
    return a0 == b0 && a1 == b1;
}

// One page of graphs composed on a page panel that is never shown.
struct Pagina {
    int panel = -1;
    std::vector<int> graficos; // graph controls of the page panel
    std::vector<TextoCabecera> textos;
};

// Composes one page of graphs on a page panel W x H; the first graph of the
// page has report index `first`.
Pagina tComponerPagina(int window, const std::vector<int>& graphs, int first, int perPage, int w, int h) {
    Pagina page;
    page.panel = uiNewPanel(0, uiGetPanelTitle(window), 0, 0, h, w);
    if (page.panel < 0) return page;
    // Each slot and the 15 pixels after it fit in the page, the last graph's time labels too.
    const int slot = (h - 30) / perPage - 15;
    // Time labels only under graphs that all show the same time range.
    const bool mismoRango =
        std::all_of(graphs.begin(), graphs.end(), [&](int g) { return bMismoRango(g, graphs.front()); });
    int top = 0;
    for (size_t i = 0; i < graphs.size(); ++i) {
        const int c = dDuplicarGrafico(page.panel, graphs[i], top, kColumnaEtiquetas, slot,
                                       w - kColumnaEtiquetas, first + static_cast<int>(i), page.textos);
        page.graficos.push_back(c);
        if (i + 1 == graphs.size() && mismoRango && c > 0) {
            uiSetAxisLabelsVisible(page.panel, c, UI_AXIS_X, true);
            vTexto(page.textos, top + slot + 5, 5, sUnidadTiempo(dDivisor(window)));
        }
        top += slot + 15;
    }
    return page;
}

void vDibujarTextos(int report, const std::vector<TextoCabecera>& textos, int top, int left, int width,
                    int fuente) {
    for (const TextoCabecera& t : textos) {
        UiReportFont font;
        font.points = fuente;
        if (t.titulo) {
            font.points = 14;
            font.bold = font.italic = font.underline = true;
        }
        // Every text stays inside the sheet: a long title is cut, not overflowed.
        const int room = t.titulo ? width - 2 * kMargen : std::max(1, width - left - t.left - kMargen);
        uiReportText(report, top + t.top, left + t.left, t.texto, font, t.titulo, room);
    }
}

int dComponerInforme(int report, int window) {
    int sheetH = 0, sheetW = 0;
    if (uiReportPageSize(report, sheetH, sheetW) != 0) return -1;
    uiReportFrame(report, kMargen, kMargen, sheetH - 2 * kMargen, sheetW - 2 * kMargen);
    vDibujarTextos(report, vCabeceraInforme(window, sheetW), 0, 0, sheetW, kPuntosCabecera);
    const int perPage = std::max(1, configAct.dGraficosPagina);
    const int w = sheetW - kImagenLeft - kMargen;
    const int h = sheetH - kImagenTop - kMargen;
    int first = 0;
    bool primera = true;
    for (const std::vector<int>& graphs : vPaginasInforme(vGraficosVentana(window), perPage)) {
        if (!primera &&
            (uiReportNewPage(report) != 0 ||
             uiReportFrame(report, kMargen, kMargen, sheetH - 2 * kMargen, sheetW - 2 * kMargen) != 0))
            return -1;
        primera = false;
        Pagina page = tComponerPagina(window, graphs, first, perPage, w, h);
        if (page.panel < 0) return -1;
        int status = 0;
        for (int control : page.graficos) {
            const UiRect r = uiGetCtrlRect(page.panel, control);
            if (control < 0 || uiReportDrawCtrl(report, page.panel, control, kImagenTop + r.top,
                                                kImagenLeft + r.left, r.height, r.width) != 0)
                status = -1;
        }
        vDibujarTextos(report, page.textos, kImagenTop, kImagenLeft, sheetW, kPuntosPagina);
        uiDiscardPanel(page.panel);
        if (status != 0) return -1;
        first += static_cast<int>(graphs.size());
    }
    return 0;
}

int dInforme(int window, UiReportSetup& setup) {
    setup.landscape = configAct.dLandscape != 0;
    setup.title = configAct.sTituloInforme;
    uiSetWaitCursor(true);
    const int result = uiReport(setup, [window](int report) { return dComponerInforme(report, window); });
    uiSetWaitCursor(false);
    return result;
}

bool bTerminaEn(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

void vImprimirOsciloActivo(int mode) {
    const int window = dGetPnlOscilosActivo();
    if (window <= 0) {
        uiMessage("", sTexto(kLangMensajes, "NO_OSCILO"));
        return;
    }
    UiReportSetup setup;
    setup.target = mode == 1 ? UI_REPORT_PREVIEW : UI_REPORT_PRINTER;
    const int result = dInforme(window, setup);
    if (setup.target == UI_REPORT_PRINTER) configAct.dLandscape = setup.landscape ? 1 : 0;
    if (result < 0) uiMessage("", sTexto(kLangMensajes, "NO_IMPRESORA"));
}

int dExportarInforme(int window, const std::string& path) {
    UiReportSetup setup;
    setup.target = bTerminaEn(path, ".png") ? UI_REPORT_PNG : UI_REPORT_PDF;
    setup.path = path;
    if (dInforme(window, setup) == 0) return 0;
    uiMessage("Error", sTexto(kLangMensajes, "ERROR_EXPORT") + "\n" + path);
    return -1;
}

void vExportarOsciloActivo() {
    const int window = dGetPnlOscilosActivo();
    if (window <= 0) {
        uiMessage("", sTexto(kLangMensajes, "NO_OSCILO"));
        return;
    }
    std::string path;
    if (uiFileSelect(sTexto(kLangUi, "DLG_EXPORT"), configAct.sDirActual, "PDF (*.pdf);;PNG (*.png)", true,
                     path) != 1)
        return;
    if (!bTerminaEn(path, ".pdf") && !bTerminaEn(path, ".png")) path += ".pdf";
    dExportarInforme(window, path);
}

void vShowConfigPag() {
    const int panel = uiLoadPanel(0, kFileImpresion, kPanelConfig);
    if (panel < 0) return;
    vSetPanelLabels(panel, configAct.dIdioma);
    uiSetCtrlText(panel, kConfigTitulo, configAct.sTituloInforme);
    uiSetCtrlInt(panel, kConfigGraficos, std::max(1, configAct.dGraficosPagina));
    uiSetCtrlInt(panel, kConfigLandscape, configAct.dLandscape != 0 ? 1 : 0);
    uiSetCtrlInt(panel, kConfigColor, configAct.dImprimirColor != 0 ? 1 : 0);
    uiPopupPanel(panel);
    if (uiPanelExists(panel)) uiDiscardPanel(panel);
}

int pnlConfigPrint_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    if (control == kConfigAceptar) {
        std::string title = uiGetCtrlText(panel, kConfigTitulo);
        if (title.size() > kConfigNombreLen - 1) title.resize(kConfigNombreLen - 1);
        configAct.sTituloInforme = title;
        // The layout divides by it: never fewer than one graph per page.
        configAct.dGraficosPagina = std::max(1, uiGetCtrlInt(panel, kConfigGraficos));
        configAct.dLandscape = uiGetCtrlInt(panel, kConfigLandscape) != 0 ? 1 : 0;
        configAct.dImprimirColor = uiGetCtrlInt(panel, kConfigColor) != 0 ? 1 : 0;
    }
    if (control == kConfigAceptar || control == kConfigCancelar) uiDiscardPanel(panel);
    return 0;
}
