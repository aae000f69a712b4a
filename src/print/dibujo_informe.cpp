/*
 * Draws one page of an already paginated report. dDibujarPagina has the frame and header drawn
 * first, receives the rectangle left for contents, and hands it to the painter for the page's
 * type. Graph pages read traces, ranges and cursors from the live graph panels, so those panels
 * must still exist while printing; measurement and phasor pages write rows already held in the
 * report. Vertical positions grow downwards, and the painters advance by the line height of the
 * font in use. A result of 0 means the page was drawn, -1 that it was not.
 */
#include "print/dibujo_informe.h"

#include <algorithm>
#include <cstdlib>

#include "config/config.h"
#include "config/language.h"
#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/medidas_cursores.h"
#include "ui/ui.h"

namespace {

constexpr double kRelleno = 6.0;
constexpr int kColorGris = 0xA0A0A0;
constexpr int kColorFilaPar = 0xEEEEEE;
constexpr double kMuestraLeyenda = 5.0 * kCentimetroPagina / 10.0; // 5 mm of a trace's pen

const UiReportFont kFuentePagina{kPuntosPagina};
const UiReportFont kFuenteTexto{kPuntosCabecera};

// The extra unit separates consecutive rows; row counts and name spacing below rely on this same
// height.
double fFila(const UiReportFont& font) {
    return uiReportLineHeight(font) + 1;
}

// Where the contents of a page go, inside the frame.
struct Marco {
    double top = 0, left = 0, bottom = 0, right = 0;
};

// The frame, the header (first page) or the running line (the others).
Marco tMarcoPagina(int report, const Informe& informe, int page) {
    const double w = informe.ancho, h = informe.alto;
    uiReportRect(report, kMargenPagina, kMargenPagina, h - 2 * kMargenPagina, w - 2 * kMargenPagina,
                 UiReportPen{0x000000, kMmMarco});
    // The top stays 0 only until one of the two branches below sets it: under the full header on
    // page 0, under the running line on the others.
    Marco m{0, kMargenPagina + kRelleno, h - kMargenPagina - kRelleno, w - kMargenPagina - kRelleno};
    if (page == 0) {
        for (const TextoPagina& t : informe.cabecera.textos) {
            const UiReportFont font =
                t.titulo ? UiReportFont{kPuntosTitulo, true, true, true} : UiReportFont{t.puntos};
            uiReportText(report, t.top, t.left, t.texto, font, t.titulo, t.width);
        }
        m.top = informe.cabecera.alto;
        return m;
    }
    const double top = kMargenPagina + kRelleno;
    const std::string numero =
        std::to_string(page + 1) + " / " + std::to_string(static_cast<int>(informe.paginas.size()));
    const double ancho = uiReportTextWidth(numero, kFuenteTexto);
    uiReportText(report, top, m.right - ancho, numero, kFuenteTexto);
    // The title's width stops 20 units short of the page number, so a long title cannot run into
    // it.
    uiReportText(report, top, m.left, configAct.sTituloInforme, kFuenteTexto, false,
                 m.right - m.left - ancho - 20);
    m.top = top + fFila(kFuenteTexto) + kRelleno;
    return m;
}

// The pen of a trace: its colour in colour printing, else black in its
// print line style (digital traces solid).
UiReportPen tPenTrazo(int graph, const FilaCanal& row, bool digital) {
    if (configAct.dImprimirColor != 0)
        return UiReportPen{uiGetPlotColor(graph, kGrfGraph, row.plot), kMmTrazo, UI_LINE_SOLID};
    // The clamp keeps a stored style outside 0 to 4 from being cast to a line style that does not
    // exist.
    return UiReportPen{0x000000, kMmTrazo,
                       digital ? UI_LINE_SOLID : static_cast<UiLineStyle>(std::clamp(row.estilo, 0, 4))};
}

// Gives a pointer into the report's own rows, valid only while they are unchanged, or null when
// the channel was not measured. Both graph and plot have to match.
const MedidaCanal* pMedida(const Informe& informe, int graph, int plot) {
    for (const MedidaCanal& f : informe.medidas.filas)
        if (f.grafico == graph && f.plot == plot) return &f;
    return nullptr;
}

// An analogue value carries its one-cycle effective value in brackets, as in "C1: 10 (E=7)"; a
// digital state has none.
std::string sValorCursor(const char* nombre, double valor, double rms, bool digital) {
    std::string text = std::string(nombre) + ": " + sTextoValor(valor, digital);
    if (!digital) text += " (E=" + sTextoValor(rms, false) + ")";
    return text;
}

// The cursor lines and the trigger: where they fall in the time range, the
// trigger always, a cursor only while it is shown; above the first graph of
// a page their names.
void vLineasCursores(int report, int graph, const UiReportArea& a, bool nombres) {
    const struct {
        int cursor;
        int posicion;
        int rgb;
        UiLineStyle style;
        const char* nombre;
    } lineas[] = {{kCursorTrigger, kGrfPosTrigger, kColorTrigger, UI_LINE_SOLID, "Trigger"},
                  {kCursor1, kGrfPosCursor1, kColorCursor1, UI_LINE_DASH, "C1"},
                  {kCursor2, kGrfPosCursor2, kColorCursor2, UI_LINE_DASH, "C2"}};
    const double alto = fFila(kFuentePagina);
    for (const auto& l : lineas) {
        if (l.cursor != kCursorTrigger && !bCursorMostrado(graph, l.cursor)) continue;
        const double p = uiGetCtrlDouble(graph, l.posicion);
        // A line outside the printed range would land beyond the plot area, over the labels or the
        // margin.
        if (p < a.x0 || p > a.x1) continue;
        // Linear map from time to page: with a range of 0 to 100000, a left edge of 150 and a
        // width of 400, a cursor at 25000 falls at 250.
        const double x = a.left + (p - a.x0) * a.width / (a.x1 - a.x0);
        uiReportLine(report, x, a.top, x, a.top + a.height, UiReportPen{l.rgb, kMmCursor, l.style});
        if (!nombres) continue;
        const double w = uiReportTextWidth(l.nombre, kFuentePagina);
        // The name is centred on its line, in the row dPaginaGraficos leaves free above the plot
        // area.
        uiReportText(report, a.top - alto, x - w / 2, l.nombre, kFuentePagina, false, 0, l.rgb);
    }
}

// The names of a digital graph's channels at their levels, left of the
// plotting area; a name too close to the one above it in its column moves
// to the next column to the left, and gives way when no column has room.
void vNombresDigitales(int report, const std::vector<FilaCanal>& rows, const UiReportArea& a, double left) {
    const double alto = fFila(kFuentePagina);
    double ancho = 0.0;
    for (const FilaCanal& row : rows) ancho = std::max(ancho, uiReportTextWidth(row.etiqueta, kFuentePagina));
    // The widest label sets the column width, but no more than the strip allows; longer names are
    // cut to it when drawn.
    ancho = std::min(ancho, a.left - left - 6);
    // A strip of 130 with names 40 wide gives 130 / 46, that is 2 columns. At least one is kept,
    // since the list below needs an entry.
    const int columnas = std::max(1, static_cast<int>((a.left - left) / (ancho + 6)));
    // Holds the height of the last name placed in each column; the very low start lets the first
    // name always fit.
    std::vector<double> arriba(columnas, -1e9);
    std::vector<FilaCanal> orden = rows;
    // Highest offset first means the names come from the top of the page down, so comparing with
    // the last name in a column is enough. Channels with equal offsets keep the graph's order.
    std::stable_sort(orden.begin(), orden.end(),
                     [](const FilaCanal& x, const FilaCanal& y) { return x.offset > y.offset; });
    for (const FilaCanal& row : orden) {
        // Half a unit above the channel's offset, where vDibujarGrafico puts its dotted line.
        const double nivel = row.offset + 0.5;
        if (nivel < a.y0 || nivel > a.y1) continue;
        const double y = a.top + (a.y1 - nivel) * a.height / (a.y1 - a.y0) - alto / 2;
        for (int c = 0; c < columnas; ++c) {
            // With rows 9 high, names at 100, 104 and 110 go to columns 0, 1 and 0: 104 is too
            // near 100, while 110 clears it.
            if (y - arriba[c] < alto) continue;
            arriba[c] = y;
            // Names are aligned to the right edge of their column, column 0 being the one beside
            // the plot area.
            const double right = a.left - 3 - c * (ancho + 6);
            const double w = std::min(uiReportTextWidth(row.etiqueta, kFuentePagina), ancho);
            uiReportText(report, y, right - w, row.etiqueta, kFuentePagina, false, w + 1);
            break;
        }
    }
}

// The channels of an analogue graph in the label column: a stretch of each
// trace's pen, its label, and its values at the cursors shown while the rows fit.
void vLeyendaAnalogica(int report, const Informe& informe, int graph, const std::vector<FilaCanal>& rows,
                       const UiReportArea& a, double left) {
    const double alto = fFila(kFuentePagina);
    const int filas = static_cast<int>(a.height / alto);
    const bool cursores = bCursorMostrado(graph, kCursor1) || bCursorMostrado(graph, kCursor2);
    // Values need a second row per channel, so it is all or none: if 11 rows fit, 5 channels get
    // values and 6 get labels only.
    const bool valores = cursores && static_cast<int>(rows.size()) * 2 <= filas;
    const double ancho = a.left - left - 6;
    double y = a.top;
    for (const FilaCanal& row : rows) {
        // Half a unit of slack keeps rounding from dropping a row that ends exactly at the bottom
        // edge.
        if (y + alto > a.top + a.height + 0.5) break;
        const UiReportPen pen = tPenTrazo(graph, row, false);
        uiReportLine(report, left, y + alto / 2, left + kMuestraLeyenda, y + alto / 2, pen);
        uiReportText(report, y, left + kMuestraLeyenda + 3, row.etiqueta, kFuentePagina, false,
                     ancho - kMuestraLeyenda - 3);
        y += alto;
        const MedidaCanal* m = valores ? pMedida(informe, graph, row.plot) : nullptr;
        // A channel without a measurement uses no value row, and the next label moves up.
        if (!m) continue;
        std::string text;
        if (m->enC1) text = sValorCursor("C1", m->medida.valor1, m->medida.rms1, false);
        if (m->enC2)
            text += (text.empty() ? "" : "  ") + sValorCursor("C2", m->medida.valor2, m->medida.rms2, false);
        uiReportText(report, y, left + kMuestraLeyenda + 3, text, kFuentePagina, false,
                     ancho - kMuestraLeyenda - 3);
        y += alto;
    }
}

std::string sUnidadTiempo(int divisor) {
    // The unit's name comes from the units list of the icon panel when that panel is loaded and
    // has this divisor; otherwise the fixed texts below serve. The panel test sits in the loop
    // condition so that no list is asked of a panel that is not there.
    for (int i = 0; pnlIconos > 0 && i < uiListCount(pnlIconos, kIconosUnits); ++i)
        if (uiListValue(pnlIconos, kIconosUnits, i) == divisor)
            return uiListLabel(pnlIconos, kIconosUnits, i);
    return divisor == 1 ? "µs" : "ms";
}

// One graph in its slot: traces, reference lines, cursors, labels.
void vDibujarGrafico(int report, const Informe& informe, int graph, const UiReportArea& a, double left,
                     bool nombres) {
    const bool digital = uiGetCtrlInt(graph, kGrfTipo) == 1;
    const std::vector<FilaCanal> rows = vCanalesGrafico(graph);
    if (!digital && a.y0 < 0 && a.y1 > 0) {
        // The upper limit lies at the top of the area: for a range of -100 to 300 and a height of
        // 200, zero falls 150 below the top.
        const double y0 = a.top + a.y1 * a.height / (a.y1 - a.y0);
        uiReportLine(report, a.left, y0, a.left + a.width, y0, UiReportPen{kColorGris, kMmMarco});
    }
    for (const FilaCanal& row : rows) {
        // A hidden trace is skipped together with its dotted base line.
        if (!uiIsPlotVisible(graph, kGrfGraph, row.plot)) continue;
        if (digital && row.offset >= a.y0 && row.offset <= a.y1) {
            const double y = a.top + (a.y1 - row.offset) * a.height / (a.y1 - a.y0);
            uiReportLine(report, a.left, y, a.left + a.width, y, UiReportPen{kColorGris, 0.1, UI_LINE_DOT});
        }
        uiReportPlot(report, a, graph, kGrfGraph, row.plot, tPenTrazo(graph, row, digital));
    }
    // Frame and cursors come after the traces so that they stay visible on top of them.
    uiReportRect(report, a.top, a.left, a.height, a.width, UiReportPen{0x000000, kMmMarco});
    vLineasCursores(report, graph, a, nombres);
    if (digital) {
        vNombresDigitales(report, rows, a, left);
        return;
    }
    vLeyendaAnalogica(report, informe, graph, rows, a, left);
    const double alto = fFila(kFuentePagina);
    // The range's limits stand to the right of the area, in the strip dPaginaGraficos reserves as
    // `rango`.
    uiReportText(report, a.top, a.left + a.width + 3, sTextoValor(a.y1, false), kFuentePagina);
    uiReportText(report, a.top + a.height - alto, a.left + a.width + 3, sTextoValor(a.y0, false),
                 kFuentePagina);
}

bool bMismoTiempo(const RangoImpreso& a, const RangoImpreso& b) {
    // Exact comparison: the slightest difference in range gives the upper graph its own time axis.
    return a.x0 == b.x0 && a.x1 == b.x1;
}

int dPaginaGraficos(int report, const Informe& informe, const PaginaInforme& p, const Marco& m) {
    const int porPagina = std::max(1, configAct.dGraficosPagina);
    const double alto = fFila(kFuentePagina);
    // The slot depends on the configured count, not on the graphs present, so a last page with
    // fewer graphs keeps the same graph size.
    const double slot = (m.bottom - m.top) / porPagina;
    // Label column of 22% of the width within limits: 500 gives 110, 800 gives 176, 1000 gives
    // 190.
    const double etiquetas = std::clamp(0.22 * (m.right - m.left), 110.0, 190.0);
    const double rango = uiReportTextWidth("-00000.00", kFuentePagina) + 6;
    const bool visible = configAct.dImprimirVisible != 0;
    const int divisor = dDivisorVentana(informe.ventana);
    for (size_t i = 0; i < p.graficos.size(); ++i) {
        const int g = p.graficos[i];
        const RangoImpreso r = tRangoImpreso(g, visible);
        UiReportArea a;
        a.top = m.top + i * slot + alto;
        a.left = m.left + etiquetas;
        a.width = m.right - rango - a.left;
        // One row above is for cursor names, one below for the time axis, and 6 units separate the
        // slots: a slot of 240 with rows of 9 leaves 216.
        a.height = slot - 2 * alto - 6;
        a.x0 = r.x0;
        // An empty range is widened to one unit, here and for the values below, because the
        // position formulas divide by its length.
        a.x1 = r.x1 > r.x0 ? r.x1 : r.x0 + 1;
        a.y0 = r.y0;
        a.y1 = r.y1 > r.y0 ? r.y1 : r.y0 + 1;
        // The size is the same for every graph of the page, so a page too small fails at its first
        // graph, with only the frame and header drawn.
        if (a.height <= 4 || a.width <= 4) return -1;
        vDibujarGrafico(report, informe, g, a, m.left, i == 0);
        // Time labels under a graph whose neighbour below shows another range, and under the last.
        if (i + 1 == p.graficos.size() || !bMismoTiempo(r, tRangoImpreso(p.graficos[i + 1], visible)))
            uiReportTimeAxis(report, a, divisor, sUnidadTiempo(divisor), kFuentePagina, fOrigenTiempo(g));
    }
    return 0;
}

// A row of a table: texts at the columns' lefts, each cut to its column.
void vFilaTabla(int report, double top, const std::vector<double>& lefts, double right,
                const std::vector<std::string>& textos, const UiReportFont& font) {
    // Stops at the shorter of the two lists; each text ends 4 units before the next column, the
    // last one before the right edge.
    for (size_t i = 0; i < textos.size() && i < lefts.size(); ++i) {
        const double fin = i + 1 < lefts.size() ? lefts[i + 1] : right;
        uiReportText(report, top, lefts[i], textos[i], font, false, fin - lefts[i] - 4);
    }
}

int dPaginaMedidas(int report, const Informe& informe, const PaginaInforme& p, const Marco& m) {
    const MedidasCursores& med = informe.medidas;
    const int divisor = dDivisorVentana(informe.ventana);
    const double origen = fOrigenVentana(informe.ventana);
    const double fila = fFila(kFuenteTexto) + 1;
    double top = m.top;
    uiReportText(report, top, m.left, sTextoIdiomaActual(kLangUi, "PRINT_MEDIDAS"),
                 UiReportFont{kPuntosCabecera, true});
    top += fila;
    // These titles fix the number of columns. The rows further down must add their cells under the
    // same cursor conditions and in the same order, or values end up under the wrong title. With
    // both cursors there are 8 columns.
    std::vector<std::string> titulos = {sTextoIdiomaActual(kLangUi, "PRINT_CANAL")};
    const std::string eficaz = sTextoIdiomaActual(kLangUi, "PRINT_EFICAZ");
    if (med.c1) {
        titulos.push_back("C1 " + sTiempoInforme(med.t1 - origen, divisor));
        titulos.push_back(eficaz + " C1");
    }
    if (med.c2) {
        titulos.push_back("C2 " + sTiempoInforme(med.t2 - origen, divisor));
        titulos.push_back(eficaz + " C2");
    }
    if (med.c1 && med.c2)
        for (const char* key : {"PRINT_DIFERENCIA", "PRINT_MINIMO", "PRINT_MAXIMO"})
            titulos.push_back(sTextoIdiomaActual(kLangUi, key));
    const double canal = 0.34 * (m.right - m.left);
    std::vector<double> lefts = {m.left};
    // The channel column takes 34% and the rest is shared equally: a width of 800 leaves 528,
    // about 75 for each of 7 columns. Without cursors there is only the channel column, and the
    // maximum avoids dividing by zero.
    const double paso = (m.right - m.left - canal) / std::max<size_t>(1, titulos.size() - 1);
    for (size_t i = 1; i < titulos.size(); ++i) lefts.push_back(m.left + canal + (i - 1) * paso);
    vFilaTabla(report, top, lefts, m.right, titulos, UiReportFont{kPuntosCabecera, true});
    top += fila;
    uiReportLine(report, m.left, top - 1, m.right, top - 1, UiReportPen{0x000000, kMmMarco});
    for (int i = p.desde; i < p.hasta; ++i) {
        const MedidaCanal& f = med.filas[i];
        // The index counts through the whole table, not the page, so the shading alternates on
        // across page breaks. The band is drawn before the row's texts, which would otherwise be
        // covered.
        if (i % 2 == 1)
            uiReportRect(report, top, m.left, fila, m.right - m.left, UiReportPen{kColorFilaPar, 0.01},
                         kColorFilaPar);
        const Medida& v = f.medida;
        std::vector<std::string> textos = {f.etiqueta};
        const std::string nada = "\u2014";
        // A cell that does not apply gets a dash instead of being left out, which keeps the later
        // cells in their columns.
        auto valor = [&](bool shown, double x, bool digital) {
            return shown ? sTextoValor(x, digital) : nada;
        };
        if (med.c1) {
            textos.push_back(valor(f.enC1, v.valor1, f.digital));
            textos.push_back(valor(f.enC1 && !f.digital, v.rms1, false));
        }
        if (med.c2) {
            textos.push_back(valor(f.enC2, v.valor2, f.digital));
            textos.push_back(valor(f.enC2 && !f.digital, v.rms2, false));
        }
        if (med.c1 && med.c2)
            for (double x : {v.delta, v.minimo, v.maximo})
                textos.push_back(valor(f.enC1 && f.enC2, x, f.digital));
        vFilaTabla(report, top, lefts, m.right, textos, kFuenteTexto);
        top += fila;
    }
    return 0;
}

// A line of the phasor window's lists: its colour mark taken off.
std::string sSinMarca(const std::string& text, int& rgb) {
    const std::string marca = UI_COLOR_ESCAPE;
    // Black is set before the early return, so the caller gets a colour even for a line without a
    // mark.
    rgb = 0x000000;
    if (text.rfind(marca, 0) != 0 || text.size() < marca.size() + 6) return text;
    // The mark is the escape followed by six hexadecimal digits: FF8000 after the escape gives
    // 0xFF8000, and the text starts right behind it.
    rgb = static_cast<int>(std::strtol(text.substr(marca.size(), 6).c_str(), nullptr, 16));
    return text.substr(marca.size() + 6);
}

int dPaginaFasores(int report, const Informe& informe, const PaginaInforme& p, const Marco& m) {
    const double fila = fFila(kFuenteTexto) + 1;
    double top = m.top;
    uiReportText(report, top, m.left, sTextoIdiomaActual(kLangUi, "PRINT_FASORES"),
                 UiReportFont{kPuntosCabecera, true});
    // Two rows down leaves a blank one between the title and the list.
    top += 2 * fila;
    for (int i = p.desde; i < p.hasta; ++i) {
        int rgb = 0;
        // The mark is removed in black printing too, or its digits would appear in the text.
        const std::string text = sSinMarca(informe.fasores[i], rgb);
        // The window's lists line their numbers up in columns of spaces.
        uiReportText(report, top, m.left, text, UiReportFont{kPuntosCabecera, false, false, false, true},
                     false, m.right - m.left, configAct.dImprimirColor != 0 ? rgb : 0x000000);
        top += fila;
    }
    return 0;
}

} // namespace

int dDibujarPagina(int report, const Informe& informe, int page) {
    // Tested before anything is drawn, so a page number out of range leaves the report untouched.
    if (page < 0 || page >= static_cast<int>(informe.paginas.size())) return -1;
    const Marco m = tMarcoPagina(report, informe, page);
    const PaginaInforme& p = informe.paginas[page];
    switch (p.tipo) {
    case kPaginaGraficos: return dPaginaGraficos(report, informe, p, m);
    case kPaginaMedidas: return dPaginaMedidas(report, informe, p, m);
    case kPaginaFasores: return dPaginaFasores(report, informe, p, m);
    }
    return -1;
}
