// What a window's report holds and where it goes on the sheet: its pages
// (graphs, the measurement table at the cursors, the phasor table), the
// header laid out from the measured widths of its texts, and the ranges
// each graph is printed over. Nothing here draws; the page drawing
// (dibujo_informe.h) and the tests read it.
#pragma once

#include <string>
#include <vector>

#include "graph/medidas_cursores.h"

// Sheet geometry in page pixels (1/96 inch).
inline constexpr double kCentimetroPagina = 96.0 / 2.54;
inline constexpr double kMargenPagina = kCentimetroPagina; // every margin of the sheet

// Font sizes, in points.
inline constexpr int kPuntosTitulo = 14;
inline constexpr int kPuntosCabecera = 8;
inline constexpr int kPuntosPagina = 6;

enum TipoPagina { kPaginaGraficos, kPaginaMedidas, kPaginaFasores };

// One page: its graphs, or the rows [desde, hasta) of its table.
struct PaginaInforme {
    TipoPagina tipo = kPaginaGraficos;
    std::vector<int> graficos;
    int desde = 0, hasta = 0;
};

// The graphs of each page: `graphs` in order, perPage to a page (below 1
// counts as 1).
std::vector<std::vector<int>> vPaginasGraficos(const std::vector<int>& graphs, int perPage);

// The graphs a report of `window` prints: with `seleccion`, those holding a
// selected channel of the window (every graph when none is selected).
std::vector<int> vGraficosInforme(int window, bool seleccion);

// Lines of the phasor table: the phasor window's lists while it is open.
std::vector<std::string> vLineasFasores();

// Rows of a table page on a sheet `alto` page pixels high.
int dFilasTabla(int alto);

// The time and value ranges `graph` is printed over: those in view, or its
// whole record's (its full view) with `visible` false; a digital graph's
// values span the levels of its channels.
struct RangoImpreso {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};
RangoImpreso tRangoImpreso(int graph, bool visible);

// One text of a page, in page pixels: its top-left corner and the width it
// may take (it is cut to it).
struct TextoPagina {
    double top = 0, left = 0, width = 0;
    std::string texto;
    int puntos = kPuntosCabecera;
    bool titulo = false; // larger, bold, italic and underlined
};

// The first page's header on a sheet `ancho` wide: the title centred on the
// first row, then the record's facts in columns as wide as the widest of
// them (as many columns as fit), then the comment line and the record's
// path. `alto` is where the page's contents may begin.
struct CabeceraInforme {
    std::vector<TextoPagina> textos;
    double alto = 0;
};
CabeceraInforme tCabeceraInforme(int window, const std::vector<int>& graphs, const MedidasCursores& medidas,
                                 int ancho);

// A window's report, worked out once and drawn page by page.
struct Informe {
    int ventana = -1;
    bool landscape = false;
    int alto = 0, ancho = 0; // the sheet
    std::vector<int> graficos;
    MedidasCursores medidas;
    std::vector<std::string> fasores; // lines of the phasor table
    CabeceraInforme cabecera;
    std::vector<PaginaInforme> paginas;
};
// The report of `window` with the page settings of the configuration: the
// pages of graphs, then the measurement table when a cursor is shown, then
// the phasor table when the phasor window is open.
Informe tInforme(int window, bool landscape);

// A time in the window's unit: microseconds, milliseconds for any other divisor.
std::string sTiempoInforme(double us, int divisor);
// The window's time unit: microseconds per shown unit, at least 1.
int dDivisorVentana(int window);
// Where the report's cursor times count from: the trigger of the window's
// first graph when times are shown from the trigger, else 0.
double fOrigenVentana(int window);
