#include "graph/grafico.h"

#include "config/config.h"
#include "config/language.h"
#include "graph/cursores.h"
#include "graph/iconos.h"
#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "records/codepage.h"
#include "records/record.h"
#include "tree/datos.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

int pnlPlantillaGrafico = -1;
int mdTurnoColor = 0;
int mdTurnoEstilo = 0;

namespace {

int mdGraficoActivo = -1;

// Colour of a channel when the configuration lists no colour at all.
constexpr int kColorPorDefecto = 0x0000FF;
// Class-range lists hold at least this many entries, one per analogue
// channel number; entries of channels of the other class stay 0.0.
constexpr int kEntradasClase = 120;

int dMaxCanales(int kind) {
    return std::max(1, kind == 0 ? configAct.dMaxAnalogicos : configAct.dMaxDigitales);
}

// Factor between the record's values and the displayed ones: the secondary
// ratio of a window showing secondary values, times the display factor.
// A ratio that cannot be formed (a factor of 0) leaves the values as they are.
double fEscalaCanal(const AnalogicHead& canal, bool secundario, double factor) {
    double k = 1.0;
    if (secundario && canal.primary != 0.0 && canal.secondary != 0.0) k = canal.secondary / canal.primary;
    if (factor != 1.0) k *= factor;
    return k;
}

struct Rango {
    double lo = 0.0;
    double hi = 0.0;
};

// Class ranges of a record as displayed in a window: [0] currents, [1] the
// rest. Taken from the store's per-channel extremes; a channel whose
// description or samples cannot be read is left out.
void vRangosClase(const GeneralHead& head, bool secundario, double factor, Rango rangos[2]) {
    const int entradas = std::max(kEntradasClase, head.analogCount);
    std::vector<double> minimos[2], maximos[2];
    for (int c = 0; c < 2; ++c) {
        minimos[c].assign(entradas, 0.0);
        maximos[c].assign(entradas, 0.0);
    }
    for (int i = 1; i <= head.analogCount; ++i) {
        AnalogicHead canal;
        double mn = 0.0, mx = 0.0;
        if (dReadAnalogicHead(i, head, canal) != 0) continue;
        if (dReadChannelRange(head, 0, i, &mn, &mx) != 0) continue;
        const double k = fEscalaCanal(canal, secundario, factor);
        const double a = mn * k, b = mx * k;
        const int clase = dClaseUnidades(canal.units);
        minimos[clase][i - 1] = std::min(a, b);
        maximos[clase][i - 1] = std::max(a, b);
    }
    for (int c = 0; c < 2; ++c) {
        rangos[c].lo = *std::min_element(minimos[c].begin(), minimos[c].end());
        rangos[c].hi = *std::max_element(maximos[c].begin(), maximos[c].end());
    }
}

// The part of a path after its last separator.
std::string sNombreFichero(const std::string& path) {
    const size_t corte = path.find_last_of("/\\");
    return corte == std::string::npos ? path : path.substr(corte + 1);
}

// Everything dAddCanal reads of one channel, read before any graph is
// touched so that a channel that fails leaves nothing behind.
struct CanalLeido {
    GeneralHead head;
    int clase = -1;
    std::string etiqueta;
    UiArray tiempos;
    UiArray valores; // as displayed, before the digital offset
    double minimo = 0.0;
    double maximo = 0.0;
    double tmin = 0.0;
    double tmax = 0.0;
    Rango rangos[2];
};

int dLeerCanal(const std::string& path, int channel, int kind, double factor, bool secundario,
               CanalLeido& leido) {
    if (dSetFiles(path) != 0) return -1;
    if (dReadHead(leido.head) != 0) vMostrarError("ERROR_READING_FILE");
    const GeneralHead& head = leido.head;
    UiArray valores;
    if (kind == 0) {
        AnalogicHead canal;
        if (dReadAnalogicHead(channel, head, canal) != 0) {
            vMostrarError("ERROR_READING_FILE");
            return -1;
        }
        leido.clase = dClaseUnidades(canal.units);
        leido.etiqueta = sTextoUtf8(canal.name, head.textEncoding) + " -> (" +
                         sTextoUtf8(canal.units, head.textEncoding) + ")";
        if (dShareChannel(head, 0, channel, valores, leido.tiempos) != 0 || !valores || !leido.tiempos) {
            vMostrarError("ERROR_READING_FILE");
            return -1;
        }
        double mn = 0.0, mx = 0.0;
        dReadChannelRange(head, 0, channel, &mn, &mx);
        const double k = fEscalaCanal(canal, secundario, factor);
        if (k != 1.0) {
            // Only a scaled channel needs arrays of its own.
            auto escalados = std::make_shared<std::vector<double>>(*valores);
            for (double& v : *escalados) v *= k;
            valores = std::move(escalados);
        }
        leido.minimo = std::min(mn * k, mx * k);
        leido.maximo = std::max(mn * k, mx * k);
        vRangosClase(head, secundario, factor, leido.rangos);
    } else {
        DigitalHead canal;
        if (dReadDigitalHead(channel, head, canal) != 0) {
            vMostrarError("ERROR_READING_FILE");
            return -1;
        }
        leido.clase = -1;
        leido.etiqueta = sTextoUtf8(canal.name, head.textEncoding);
        if (dShareChannel(head, 1, channel, valores, leido.tiempos) != 0 || !valores || !leido.tiempos) {
            vMostrarError("ERROR_READING_FILE");
            return -1;
        }
        dReadChannelRange(head, 1, channel, &leido.minimo, &leido.maximo);
    }
    leido.valores = std::move(valores);
    const std::vector<double>& t = *leido.tiempos;
    if (!t.empty()) {
        // Times are non-decreasing, as the readers deliver them.
        leido.tmin = t.front();
        leido.tmax = t.back();
    }
    return 0;
}

// Chooses the graph of the window that takes a channel of this kind and
// class; 0 means "a new graph".
int dElegirGrafico(int activo, int kind, int clase, bool superpuesto) {
    const int tipo = uiGetCtrlInt(activo, kGrfTipo);
    const int claseActiva = uiGetCtrlInt(activo, kGrfClase);
    const int n = dNumCanalesGrafico(activo);
    if (tipo == -1) return activo;
    if (!superpuesto) {
        if (kind == 0) return 0;
        if (tipo == 1 && n < dMaxCanales(1)) return activo;
        const int g = dGetPnlGraficoTipo(1);
        return g > 0 ? g : 0;
    }
    if (tipo == kind && (kind == 1 || claseActiva == clase) && n < dMaxCanales(kind)) return activo;
    const int g = dGetPnlGraficoUnidades(kind, clase);
    return g > 0 ? g : 0;
}

void vSetZoomFila(int graph, int row, double xmin, double xmax, double ymin, double ymax) {
    uiTableSetDouble(graph, kGrfTablaZoom, kZoomXMin, row, xmin);
    uiTableSetDouble(graph, kGrfTablaZoom, kZoomXMax, row, xmax);
    uiTableSetDouble(graph, kGrfTablaZoom, kZoomYMin, row, ymin);
    uiTableSetDouble(graph, kGrfTablaZoom, kZoomYMax, row, ymax);
}

// Widens the views of rows 1 and 2 for a new channel (X from its time span,
// Y from its class range or the digital scale).
void vAmpliarVistas(int graph, int p, const CanalLeido& leido, int kind, bool superpuesto, double lo,
                    double hi) {
    const int T = kGrfTablaZoom;
    double tmin = leido.tmin;
    const double tmax = leido.tmax;
    if (p == 1) {
        if (tmin > 0.0) tmin = 0.0;
        for (int r = 1; r <= 2; ++r) {
            uiTableSetDouble(graph, T, kZoomXMin, r, tmin);
            uiTableSetDouble(graph, T, kZoomXMax, r, tmax);
        }
    } else {
        const double xmin = uiTableGetDouble(graph, T, kZoomXMin, 1);
        const double xmax = uiTableGetDouble(graph, T, kZoomXMax, 1);
        for (int r = 1; r <= 2; ++r) {
            if (xmin > tmin) uiTableSetDouble(graph, T, kZoomXMin, r, tmin);
            if (tmax > xmax) uiTableSetDouble(graph, T, kZoomXMax, r, tmax);
        }
    }
    const double ymin = uiTableGetDouble(graph, T, kZoomYMin, 1);
    const double ymax = uiTableGetDouble(graph, T, kZoomYMax, 1);
    const bool bajar = ymin > lo;
    // A positive top always replaces the present one.
    const bool subir = hi > ymax || (hi > 0.0 && hi < ymax);
    const bool ambas = superpuesto || kind != 0;
    for (int r = 1; r <= (ambas ? 2 : 1); ++r) {
        if (bajar) uiTableSetDouble(graph, T, kZoomYMin, r, lo);
        if (subir) uiTableSetDouble(graph, T, kZoomYMax, r, hi);
    }
    if (!ambas) {
        uiTableSetDouble(graph, T, kZoomYMin, 2, leido.minimo);
        uiTableSetDouble(graph, T, kZoomYMax, 2, leido.maximo);
    }
}

} // namespace

// ---- Helpers ---------------------------------------------------------------

void vMostrarError(const char* key) {
    std::string texto;
    vGetLanguageString(kLangMensajes, key, configAct.dIdioma, texto);
    uiMessage("Error", texto);
}

std::vector<int> vGraficosVentana(int window) {
    std::vector<int> graficos;
    const int filas = window > 0 ? uiTableRows(window, OSCILO_GRAFICOS) : 0;
    for (int r = 1; r <= filas; ++r)
        graficos.push_back(uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, r));
    return graficos;
}

int dClaseUnidades(const char* units) {
    return units && units[0] == 'A' ? 0 : 1;
}

int dNumCanalesGrafico(int graph) {
    if (graph < 1 || !uiPanelExists(graph)) return 0;
    return std::max(0, uiTableRows(graph, kGrfTablaCanales));
}

int dFilaCanal(int graph, int plot) {
    const int filas = dNumCanalesGrafico(graph);
    for (int r = 1; r <= filas; ++r)
        if (uiTableGetInt(graph, kGrfTablaCanales, kCanPlot, r) == plot) return r;
    return 0;
}

double fMitadY(int graph) {
    double ymin = 0.0, ymax = 0.0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_Y, ymin, ymax);
    return (ymin + ymax) / 2.0;
}

// ---- Active graph ----------------------------------------------------------

void vSetGrafico(int graph) {
    if (graph < 1) {
        mdGraficoActivo = -1;
        return;
    }
    if (graph == mdGraficoActivo && uiPanelExists(graph)) return;
    const int window = uiPanelParent(graph);
    const int area = uiPanelParent(window);
    int scroll = -1;
    const int filas = area > 0 ? uiTableRows(area, OSCILOS_REGISTRO) : 0;
    for (int r = 1; r <= filas; ++r) {
        const int osc = uiTableGetInt(area, OSCILOS_REGISTRO, OSCILOS_COL_PANEL, r);
        const bool esta = osc == window;
        const int color = esta ? COLOR_OSCILO_ACTIVO : COLOR_OSCILO_INACTIVO;
        uiTableSetInt(area, OSCILOS_REGISTRO, OSCILOS_COL_ACTIVO, r, esta ? 1 : 0);
        // Colours are set only where they change: laying a window out
        // activates each of its graphs in turn.
        if (uiGetPanelTitleBarColor(osc) != color) uiSetPanelTitleBarColor(osc, color);
        const int bar = uiGetCtrlInt(osc, OSCILO_MAXMIN);
        if (bar > 0 && uiGetPanelColor(bar) != color) uiSetPanelColor(bar, color);
        if (esta) {
            if (bar > 0) vSetPnlMaxMin(bar);
            scroll = uiGetCtrlInt(osc, OSCILO_SCROLL);
        }
    }
    mdGraficoActivo = graph;
    for (int r = 1, n = uiTableRows(window, OSCILO_GRAFICOS); r <= n; ++r) {
        const int g = uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, r);
        const bool esta = g == graph;
        uiTableSetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_ACTIVO, r, esta ? 1 : 0);
        const int fondo = esta ? kColorFondoActivo : kColorFondoInactivo;
        if (uiGetPlotAreaColor(g, kGrfGraph) != fondo) uiSetPlotAreaColor(g, kGrfGraph, fondo);
    }
    if (scroll > 0) vSetPnlScroll(scroll);
}

int dGetGraficoActivo() {
    if (mdGraficoActivo > 0 && !uiPanelExists(mdGraficoActivo)) mdGraficoActivo = -1;
    return mdGraficoActivo;
}

void vOlvidarPanelGrafico(int panel) {
    if (panel > 0 && (panel == mdGraficoActivo || panel == uiPanelParent(mdGraficoActivo)))
        mdGraficoActivo = -1;
}

int dIsPanelGrafico(int panel, int* window) {
    if (panel < 1) return 0;
    for (int r = 1, n = dGetNumOscilos(); r <= n; ++r) {
        const int osc = dGetPnlOscilosFila(r);
        for (int g : vGraficosVentana(osc)) {
            if (g == panel) {
                if (window) *window = osc;
                return 1;
            }
        }
    }
    return 0;
}

// ---- Graphs ------------------------------------------------------------------

int dCreateGrafico(int window) {
    const int g = uiDuplicatePanel(pnlPlantillaGrafico, window, "GRAFICO", 50, 10);
    if (g < 0) return -1;
    uiSetPanelTitleBar(g, false);
    vSetGrafico(g);
    uiSetCtrlVisible(g, kGrfGraph, true);
    for (int c = 1; c <= UI_CURSORS; ++c) {
        uiSetCursorColor(g, kGrfGraph, c, UI_TRANSPARENT);
        uiSetCursorMovable(g, kGrfGraph, c, false);
    }
    const bool zoom = pnlIconos > 0 && uiGetCtrlInt(pnlIconos, ICONOS_ZOOM) != 0;
    uiSetCursorMovable(g, kGrfGraph, kCursorZoom, zoom);
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, xmin, xmax);
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, ymin, ymax);
    uiTableDeleteRows(g, kGrfTablaZoom, 1, -1);
    uiTableInsertRows(g, kGrfTablaZoom, -1, 2);
    uiTableSetInt(g, kGrfTablaZoom, kZoomFlag, 1, 1);
    uiTableSetInt(g, kGrfTablaZoom, kZoomFlag, 2, 0);
    vSetZoomFila(g, 1, xmin, xmax, ymin, ymax);
    vSetZoomFila(g, 2, xmin, xmax, ymin, ymax);
    uiEnableMouseEvents(g, kGrfGraph, true, 200);
    uiDisplayPanel(g);
    return g;
}

int dAddCanal(const std::string& path, int channel, int kind, int colour, int lineStyle, double factor,
              int last) {
    int activo = dGetGraficoActivo();
    if (activo < 1) return -1;
    const int window = uiPanelParent(activo);
    vSetPnlOscilos(window);
    vSetGrafico(activo);
    const bool superpuesto = uiGetCtrlInt(window, OSCILO_SUPERPUESTO) != 0;
    const bool secundario = uiGetCtrlInt(window, OSCILO_PRIMSEC) == 2;

    CanalLeido leido;
    if (dLeerCanal(path, channel, kind, factor, secundario, leido) != 0) return -1;

    // The graph that takes the channel.
    int graph = dElegirGrafico(activo, kind, leido.clase, superpuesto);
    if (graph == 0) {
        graph = dAddGrafico(superpuesto ? 1 : 0);
        if (graph < 1) return -1;
    }
    vSetGrafico(graph);
    const int p = dNumCanalesGrafico(graph) + 1;

    // A window's first channel names it after its record.
    if (p == 1 && uiTableRows(window, OSCILO_GRAFICOS) == 1) {
        std::string nombre = sNombreFichero(path);
        vCheckOscilosName(nombre);
        vChangeNamePnlOscilo(uiGetPanelTitle(window), nombre);
    }

    const std::vector<int>& colores = configAct.listaColores;
    const int numColores = static_cast<int>(colores.size());
    int color = colour;
    if (color < 0) color = numColores > 0 ? colores[mdTurnoColor % numColores] : kColorPorDefecto;
    if (lineStyle >= 0) mdTurnoEstilo = lineStyle % 5;
    const int estilo = mdTurnoEstilo;

    // Plot.
    int offset = 0;
    int plot = -1;
    if (kind == 0) {
        plot = uiPlotXY(graph, kGrfGraph, leido.tiempos, leido.valores, color, UI_LINE_SOLID, 1);
    } else {
        offset = 2 * (dMaxCanales(1) - p);
        // The level is part of the plotted values. The reader expands the
        // bits into a new array on every call, so when nobody else holds it
        // the level is added in place instead of in a second array.
        UiArray niveles = std::move(leido.valores);
        std::shared_ptr<std::vector<double>> desplazados;
        if (niveles.use_count() == 1)
            desplazados = std::const_pointer_cast<std::vector<double>>(niveles);
        else
            desplazados = std::make_shared<std::vector<double>>(*niveles);
        niveles.reset();
        if (offset != 0)
            for (double& v : *desplazados) v += offset;
        uiPlotLine(graph, kGrfGraph, leido.tmin, offset, leido.tmax, offset, kColorBaseDigital, UI_LINE_DOT);
        plot = uiPlotXY(graph, kGrfGraph, leido.tiempos, UiArray(std::move(desplazados)), color,
                        UI_LINE_SOLID, 1);
    }
    if (plot < 0) return -1;

    // Register the channel.
    const int T = kGrfTablaCanales;
    uiTableInsertRows(graph, T, -1, 1);
    const int fila = uiTableRows(graph, T);
    uiTableSetInt(graph, T, kCanPlot, fila, plot);
    uiTableSetText(graph, T, kCanPath, fila, path);
    uiTableSetInt(graph, T, kCanNumero, fila, channel);
    uiTableSetText(graph, T, kCanEtiqueta, fila, leido.etiqueta);
    uiTableSetInt(graph, T, kCanColor, fila, color);
    uiTableSetInt(graph, T, kCanEstilo, fila, estilo);
    uiTableSetDouble(graph, T, kCanFactor, fila, factor);
    uiTableSetInt(graph, T, kCanOffset, fila, offset);
    uiTableSetInt(graph, T, kCanExpandido, fila, 0);
    uiSetCtrlInt(graph, kGrfTipo, kind);
    uiSetCtrlInt(graph, kGrfClase, leido.clase);

    if (p == 1)
        vSetNameGrafico(leido.etiqueta);
    else if (p == 2)
        vSetNameGrafico(uiGetPanelTitle(graph) + "+");

    // Views.
    Rango rango;
    if (kind == 0)
        rango = leido.rangos[leido.clase];
    else
        rango = Rango{0.0, 2.0 * dMaxCanales(1)};
    double tmin = leido.tmin;
    if (p == 1 && tmin > 0.0) tmin = 0.0;
    vAmpliarVistas(graph, p, leido, kind, superpuesto, rango.lo, rango.hi);
    if (kind == 0) uiPlotLine(graph, kGrfGraph, tmin, 0.0, leido.tmax, 0.0, kColorLineaCero, UI_LINE_SOLID);

    if (colour < 0) mdTurnoColor = (mdTurnoColor + 1) % std::max(1, numColores);
    if (lineStyle < 0) mdTurnoEstilo = (mdTurnoEstilo + 1) % 5;
    vChangeScrollBar();
    vAddCanalDatos(window, graph, plot, leido.etiqueta, kind, leido.minimo, leido.maximo);

    // Time texts of the record, shown with the running language's day/month order.
    GeneralHead fechas = leido.head;
    vAplicarFormatoFecha(fechas);
    uiSetCtrlText(window, OSCILO_FECHAINICIO, fechas.startDate);
    uiSetCtrlText(window, OSCILO_FECHATRIGGER, fechas.triggerDate);
    uiSetCtrlText(graph, kGrfTextoTrigger, fechas.triggerDate);
    uiSetCtrlBackColor(graph, kGrfTextoTrigger, UI_TRANSPARENT);
    const double disparo = fTriggerOffset(leido.head.startDate, leido.head.triggerDate);

    if (kind == 0 && !superpuesto) {
        uiSetAxisRange(graph, kGrfGraph, UI_AXIS_Y, false, rango.lo, rango.hi);
        uiSetCtrlText(graph, kGrfNombre, leido.etiqueta);
        uiSetCtrlVisible(graph, kGrfNombre, true);
    }

    // Cursors at the positions the tool panel shows.
    const double ymid = fMitadY(graph);
    const int unidad = std::max(1, uiGetCtrlInt(window, OSCILO_UNIDAD));
    const double pos1 = pnlIconos > 0 ? uiGetCtrlDouble(pnlIconos, ICONOS_CURSOR1) * unidad : 0.0;
    const double pos2 = pnlIconos > 0 ? uiGetCtrlDouble(pnlIconos, ICONOS_CURSOR2) * unidad : 0.0;
    uiSetCtrlDouble(graph, kGrfPosCursor1, pos1);
    uiSetCursorPos(graph, kGrfGraph, kCursor1, pos1, ymid);
    uiSetCtrlDouble(graph, kGrfPosCursor2, pos2);
    vActualizarHoraCursores();
    uiSetCursorPos(graph, kGrfGraph, kCursor2, pos2, ymid);
    uiSetCtrlDouble(graph, kGrfPosTrigger, disparo);
    uiSetCursorPos(graph, kGrfGraph, kCursorTrigger, disparo, ymid);

    if (dSincronizado() && last == 1) {
        const std::vector<int> graficos = vGraficosVentana(window);
        if (!graficos.empty()) {
            vSetGrafico(graficos.back());
            vResetOsciloZoom(1);
            vSetGrafico(graph);
        }
    }
    // A new graph was laid out when it was added and the others keep their
    // places, so the layout is renewed once per series.
    if (last == 1) vRepositionAllGraficos();
    return plot;
}

void vDisplayPnlGrafico() {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    vChangeScrollBar();
    vSetPnlOscilos(uiPanelParent(g));
    vDisplayPnlOscilos();
}

void vSetPosSizeGrafico(int index, int count) {
    const int g = dGetGraficoActivo();
    if (g < 1 || index < 1 || count < 1) return;
    const int window = uiPanelParent(g);
    const UiRect r = uiGetPanelRect(window);
    const bool superpuesto = uiGetCtrlInt(window, OSCILO_SUPERPUESTO) != 0;
    int h = 0;
    if (count <= 7)
        h = std::max(20, (r.height - 20) / count);
    else
        h = superpuesto ? 120 : 55;
    const int top = (index - 1) * h + 5;
    if (index <= uiTableRows(window, OSCILO_GRAFICOS)) {
        uiTableSetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_TOP, index, top);
        uiTableSetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_LEFT, index, 0);
    }
    uiSetPanelPos(g, top, 0);
    uiSetPanelSize(g, h, r.width);
    uiSetCtrlSize(g, kGrfGraph, h - 3, r.width - 20);
    // The value readout stays in the graph's top right corner.
    const UiRect valor = uiGetCtrlRect(g, kGrfValor);
    uiSetCtrlPos(g, kGrfValor, 2, std::max(0, r.width - 25 - valor.width));
    if (count >= 8) uiSetCtrlPos(window, OSCILO_SPACER, count * h + 5, 0);
}

void vSetNameGrafico(const std::string& name) {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    uiSetPanelTitle(g, name);
    uiSetPanelTitleBar(g, false);
    vChangeGraficoDatos(uiPanelParent(g), g, name);
}

int dGetIndexGrafico() {
    const int g = dGetGraficoActivo();
    if (g < 1) return -1;
    const std::vector<int> graficos = vGraficosVentana(uiPanelParent(g));
    const auto it = std::find(graficos.begin(), graficos.end(), g);
    return it == graficos.end() ? -1 : static_cast<int>(it - graficos.begin());
}

int dSincronizado() {
    const int g = dGetGraficoActivo();
    return g < 1 ? 0 : uiGetCtrlInt(uiPanelParent(g), OSCILO_SINCRONIZADO);
}

int dSuperpuesto() {
    const int g = dGetGraficoActivo();
    return g < 1 ? 0 : uiGetCtrlInt(uiPanelParent(g), OSCILO_SUPERPUESTO);
}
