#include "graph/grafico.h"

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/disposicion.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/alineacion.h"
#include "graph/cursores.h"
#include "graph/estado_graficos.h"
#include "graph/serie_canal.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "graph/zoom.h"
#include "records/codepage.h"
#include "records/record.h"
#include "records/record_store.h"
#include "records/registro.h"
#include "records/ruta.h"
#include "records/timestamps.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Colour of a channel when the configuration lists no colour at all.
constexpr int kColorPorDefecto = 0x0000FF;
// Class-range lists hold at least this many entries, one per analogue
// channel number; entries of channels of the other class stay 0.0.
constexpr int kEntradasClase = 120;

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

RangosVistos& g_rangosVistos = estadoGraficos.rangosVistos;

void vRangosClaseDe(const GeneralHead& head, const std::shared_ptr<const void>& decode, bool secundario,
                    double factor, Rango rangos[2]) {
    RangosVistos& r = g_rangosVistos;
    // The same decode while a weak pointer to it lives: no other can take its place.
    const bool mismo =
        !r.decode.owner_before(decode) && !decode.owner_before(r.decode) && !r.decode.expired();
    if (!mismo || r.secundario != secundario || r.factor != factor) {
        vRangosClase(head, secundario, factor, r.rangos);
        r.decode = decode;
        r.secundario = secundario;
        r.factor = factor;
    }
    rangos[0] = r.rangos[0];
    rangos[1] = r.rangos[1];
}

// Everything dAddCanal reads of one channel, read before any graph is
// touched so that a channel that fails leaves nothing behind.
struct CanalLeido {
    GeneralHead head;
    int clase = -1;
    std::string etiqueta;
    std::shared_ptr<const RecordStore> store; // null for a calculated record
    int canal = 0;
    UiSerieRef serie; // analogue: as displayed
    double minimo = 0.0;
    double maximo = 0.0;
    double tmin = 0.0;
    double tmax = 0.0;
    Rango rangos[2];
};

// A channel that cannot be read: the message names the file and the reason.
void vErrorLecturaCanal() {
    std::string texto;
    vGetLanguageString(kLangMensajes, "ERROR_READING_FILE", configAct.dIdioma, texto);
    uiMessage("Error", texto + "\n" + sReadFailure());
}

// An analogue channel's trace, `k` times its values: over the store, or over
// the arrays of a calculated record. Null when it cannot be read.
UiSerieRef pSerieCanal(const CanalLeido& leido, const GeneralHead& head, double k) {
    if (leido.store) return pSerieAnalogica(leido.store, leido.canal, k);
    UiArray valores, tiempos;
    if (dShareChannel(head, 0, leido.canal, valores, tiempos) != 0 || !valores || !tiempos) return nullptr;
    if (k != 1.0) {
        // Only a scaled channel needs arrays of its own.
        auto escalados = std::make_shared<std::vector<double>>(*valores);
        for (double& v : *escalados) v *= k;
        valores = std::move(escalados);
    }
    return uiArraySerie(std::move(tiempos), std::move(valores));
}

// What identifies the decode a channel was read from.
std::shared_ptr<const void> pDecode(const CanalLeido& leido, const GeneralHead& head) {
    if (leido.store) return leido.store;
    UiArray valores, tiempos;
    dShareChannel(head, 0, leido.canal, valores, tiempos);
    return tiempos;
}

int dLeerCanal(const std::string& path, int channel, int kind, double factor, bool secundario,
               CanalLeido& leido) {
    // The record's handle as its files are now: its header and channels are
    // read again only when they changed, not for every channel.
    const std::shared_ptr<Registro> registro = pRegistro(path, true);
    if (!registro) {
        // A record whose files do not open is reported by the caller.
        if (dSetFiles(path) == 0) vErrorLecturaCanal();
        return -1;
    }
    leido.head = registro->head();
    const GeneralHead& head = leido.head;
    leido.store = pShareStore(head);
    leido.canal = channel;
    if (kind == 0) {
        AnalogicHead canal;
        if (registro->dAnalogico(channel, canal) != 0) {
            vErrorLecturaCanal();
            return -1;
        }
        leido.clase = dClaseUnidades(canal.units);
        leido.etiqueta = sTextoUtf8(canal.name, head.textEncoding) + " -> (" +
                         sTextoUtf8(canal.units, head.textEncoding) + ")";
        const double k = fEscalaCanal(canal, secundario, factor);
        leido.serie = pSerieCanal(leido, head, k);
        double mn = 0.0, mx = 0.0;
        if (!leido.serie || dReadChannelRange(head, 0, channel, &mn, &mx) != 0) {
            vErrorLecturaCanal();
            return -1;
        }
        leido.minimo = std::min(mn * k, mx * k);
        leido.maximo = std::max(mn * k, mx * k);
        vRangosClaseDe(head, pDecode(leido, head), secundario, factor, leido.rangos);
    } else {
        DigitalHead canal;
        if (registro->dDigital(channel, canal) != 0) {
            vErrorLecturaCanal();
            return -1;
        }
        leido.clase = -1;
        leido.etiqueta = sTextoUtf8(canal.name, head.textEncoding);
        if (!leido.store || dReadChannelRange(head, 1, channel, &leido.minimo, &leido.maximo) != 0) {
            vErrorLecturaCanal();
            return -1;
        }
    }
    const int64_t n = leido.store ? leido.store->n() : leido.serie->size();
    if (n > 0) {
        // Times are non-decreasing, as the readers deliver them.
        double t[2] = {0.0, 0.0};
        if (leido.store) {
            leido.store->vTiempos(0, 1, &t[0]);
            leido.store->vTiempos(n - 1, n, &t[1]);
        } else {
            t[0] = leido.serie->x(0);
            t[1] = leido.serie->x(n - 1);
        }
        leido.tmin = t[0];
        leido.tmax = t[1];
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

// Widens the views of rows 1 and 2 for a new channel (X from its time span,
// Y from its class range or the digital scale).
void vAmpliarVistas(int graph, int p, const CanalLeido& leido, int kind, bool superpuesto, double lo,
                    double hi) {
    FilaZoom filas[2] = {tFilaZoom(graph, 1), tFilaZoom(graph, 2)};
    const double xmin = filas[0].xmin, xmax = filas[0].xmax;
    const double ymin = filas[0].ymin, ymax = filas[0].ymax;
    // The first channel sets the extent; later ones only widen it, so a
    // graph holding channels of several records shows every trace.
    const bool bajar = p == 1 || ymin > lo;
    const bool subir = p == 1 || hi > ymax;
    const bool ambas = superpuesto || kind != 0;
    for (int r = 0; r < 2; ++r) {
        FilaZoom& f = filas[r];
        if (p == 1) {
            f.xmin = std::min(leido.tmin, 0.0);
            f.xmax = leido.tmax;
        } else {
            if (xmin > leido.tmin) f.xmin = leido.tmin;
            if (leido.tmax > xmax) f.xmax = leido.tmax;
        }
        if (r == 1 && !ambas) {
            f.ymin = leido.minimo;
            f.ymax = leido.maximo;
            continue;
        }
        if (bajar) f.ymin = lo;
        if (subir) f.ymax = hi;
    }
    vEscribirFilaZoom(graph, 1, filas[0]);
    vEscribirFilaZoom(graph, 2, filas[1]);
}

} // namespace

double fEscalaCanal(const AnalogicHead& canal, bool secundario, double factor) {
    double k = 1.0;
    if (secundario && canal.primary != 0.0 && canal.secondary != 0.0) k = canal.secondary / canal.primary;
    if (factor != 1.0) k *= factor;
    return k;
}

// ---- Helpers ---------------------------------------------------------------

void vMostrarError(const char* key) {
    std::string texto;
    vGetLanguageString(kLangMensajes, key, configAct.dIdioma, texto);
    uiMessage("Error", texto);
}

int dClaseUnidades(const char* units) {
    return units && units[0] == 'A' ? 0 : 1;
}

int dMaxCanales(int kind) {
    return std::max(1, kind == 0 ? configAct.dMaxAnalogicos : configAct.dMaxDigitales);
}

double fMitadY(int graph) {
    double ymin = 0.0, ymax = 0.0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_Y, ymin, ymax);
    return (ymin + ymax) / 2.0;
}

// ---- Active graph ----------------------------------------------------------

void vSetGrafico(int graph) {
    int& activo = estadoWorkspace.graficoActivo;
    if (graph < 1) {
        activo = -1;
        return;
    }
    if (graph == activo && uiPanelExists(graph)) return;
    const int window = uiPanelParent(graph);
    const OsciloActivado ventana = tActivarOscilo(window);
    if (ventana.barra > 0) vSetPnlMaxMin(ventana.barra);
    activo = graph;
    // Only a graph flagged active shows the active background: the graphs
    // whose flag changes are the only ones to paint again.
    std::vector<int> cambiados = vActivarFilaGrafico(window, graph);
    cambiados.push_back(graph);
    for (int g : cambiados) {
        const int fondo = g == graph ? kColorFondoActivo : kColorFondoInactivo;
        if (uiGetPlotAreaColor(g, kGrfGraph) != fondo) uiSetPlotAreaColor(g, kGrfGraph, fondo);
    }
    if (ventana.scroll > 0) vSetPnlScroll(ventana.scroll);
}

int dGetGraficoActivo() {
    int& activo = estadoWorkspace.graficoActivo;
    if (activo > 0 && !uiPanelExists(activo)) activo = -1;
    return activo;
}

int dIsPanelGrafico(int panel, int* window) {
    if (panel < 1) return 0;
    for (int osc : vOscilosRegistrados()) {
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
    const bool zoom = pnlIconos > 0 && uiGetCtrlInt(pnlIconos, kIconosZoom) != 0;
    uiSetCursorMovable(g, kGrfGraph, kCursorZoom, zoom);
    FilaZoom vista;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, vista.xmin, vista.xmax);
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, vista.ymin, vista.ymax);
    vBorrarFilasZoom(g, 1);
    vista.flag = 1;
    vInsertarFilaZoom(g, 1, vista);
    vista.flag = 0;
    vInsertarFilaZoom(g, 2, vista);
    uiEnableMouseEvents(g, kGrfGraph, true, kMsRatonGrafico);
    vUnidadEjeTiempo(g, uiGetCtrlInt(window, kOsciloUnidad));
    uiDisplayPanel(g);
    return g;
}

namespace {

// The graph of the window that takes the channel: the active one, another
// of the window with room, or a new one. -1 when a new one cannot be made.
int dGraficoParaCanal(int activo, int kind, int clase, bool superpuesto) {
    const int graph = dElegirGrafico(activo, kind, clase, superpuesto);
    return graph != 0 ? graph : dPedir(kPeticionGrafico, {.tipo = superpuesto ? 1 : 0});
}

// A window's first channel names it after its record.
void vNombrarVentanaPorRegistro(int window, const std::string& path) {
    vAvisar(kAvisoPrimerCanal, {.ventana = window, .nombre = sNombreBase(path)});
}

// Colour and print line style of a new channel: those given, or the next
// in turn.
struct Trazo {
    int color = 0;
    int estilo = 0;
};

Trazo tTrazoCanal(int colour, int lineStyle) {
    const std::vector<int>& colores = configAct.listaColores;
    const int numColores = static_cast<int>(colores.size());
    Trazo t;
    t.color = colour;
    if (t.color < 0)
        t.color = numColores > 0 ? colores[estadoWorkspace.turnoColor % numColores] : kColorPorDefecto;
    if (lineStyle >= 0) estadoWorkspace.turnoEstilo = lineStyle % 5;
    t.estilo = estadoWorkspace.turnoEstilo;
    return t;
}

// The turns move on past what a channel without its own colour or style took.
void vAvanzarTurnos(int colour, int lineStyle) {
    const int numColores = static_cast<int>(configAct.listaColores.size());
    if (colour < 0) estadoWorkspace.turnoColor = (estadoWorkspace.turnoColor + 1) % std::max(1, numColores);
    if (lineStyle < 0) estadoWorkspace.turnoEstilo = (estadoWorkspace.turnoEstilo + 1) % 5;
}

// Plots the channel as channel p of the graph; a digital channel stands on
// its base level `offset` (drawn as a dotted line) and is drawn in steps.
// The plot handle, -1 on failure.
int dDibujarCanal(int graph, CanalLeido& leido, int kind, int color, int offset) {
    if (kind == 0) return uiPlotSerie(graph, kGrfGraph, leido.serie, color, UI_LINE_SOLID, 1);
    // The level is part of the plotted values: the bits read as offset + 0 or + 1.
    UiSerieRef serie = pSerieDigital(leido.store, leido.canal, offset);
    if (!serie) return -1;
    // From the record's start, as the analogue zero lines, so that every
    // graph's time axis starts at 0.
    uiPlotLine(graph, kGrfGraph, std::min(leido.tmin, 0.0), offset, leido.tmax, offset, kColorBaseDigital,
               UI_LINE_DOT);
    const int plot = uiPlotSerie(graph, kGrfGraph, std::move(serie), color, UI_LINE_SOLID, 1);
    // Named halfway between its two levels, as a logic analyser does.
    if (plot > 0) uiSetPlotLogic(graph, kGrfGraph, plot, offset + 0.5, leido.etiqueta);
    return plot;
}

// The graph's views widened for channel p, and the zero line of an analogue
// channel. The Y range the channel's class spans.
Rango tVistasCanal(int graph, int p, const CanalLeido& leido, int kind, bool superpuesto) {
    // A logic graph spans its own levels, from the lowest channel's up.
    const Rango rango =
        kind == 0 ? leido.rangos[leido.clase] : Rango{2.0 * (dMaxCanales(1) - p) - 0.5, 2.0 * dMaxCanales(1)};
    vAmpliarVistas(graph, p, leido, kind, superpuesto, rango.lo, rango.hi);
    const double tmin = p == 1 ? std::min(leido.tmin, 0.0) : leido.tmin;
    if (kind == 0) uiPlotLine(graph, kGrfGraph, tmin, 0.0, leido.tmax, 0.0, kColorLineaCero, UI_LINE_SOLID);
    return rango;
}

// Time texts of the record, shown with the running language's day/month
// order. The trigger's offset from the start, microseconds.
double fTextosFecha(int window, int graph, const GeneralHead& head) {
    GeneralHead fechas = head;
    vAplicarFormatoFecha(fechas);
    uiSetCtrlText(window, kOsciloFechaInicio, fechas.startDate);
    uiSetCtrlText(window, kOsciloFechaTrigger, fechas.triggerDate);
    uiSetCtrlText(graph, kGrfTextoTrigger, fechas.triggerDate);
    uiSetCtrlBackColor(graph, kGrfTextoTrigger, UI_TRANSPARENT);
    return fTriggerOffset(head.startDate, head.triggerDate);
}

// Cursors at the positions the tool panel shows, the trigger marker at the
// trigger.
void vColocarCursoresCanal(int window, int graph, double disparo) {
    const double ymid = fMitadY(graph);
    const int unidad = std::max(1, uiGetCtrlInt(window, kOsciloUnidad));
    // The trigger first: the tool panel's times may count from it.
    uiSetCtrlDouble(graph, kGrfPosTrigger, disparo);
    const double pos1 = pnlIconos > 0 ? fPosicionEje(graph, uiGetCtrlDouble(pnlIconos, kIconosCursor1)) : 0.0;
    const double pos2 = pnlIconos > 0 ? fPosicionEje(graph, uiGetCtrlDouble(pnlIconos, kIconosCursor2)) : 0.0;
    uiSetCtrlDouble(graph, kGrfPosCursor1, pos1);
    uiSetCursorPos(graph, kGrfGraph, kCursor1, pos1, ymid);
    uiSetCtrlDouble(graph, kGrfPosCursor2, pos2);
    if (estadoWorkspace.lote.abiertos > 0)
        estadoWorkspace.lote.horaPendiente = true;
    else
        vActualizarHoraCursores();
    uiSetCursorPos(graph, kGrfGraph, kCursor2, pos2, ymid);
    uiSetCursorPos(graph, kGrfGraph, kCursorTrigger, disparo, ymid);
    vUnidadEjeTiempo(graph, unidad); // the axis may count from the trigger
}

// After the last channel of a series: a synchronised window shows its full
// view in every graph, and the window is laid out once (a new graph was laid
// out when it was added and the others keep their places).
void vCerrarSerie(int window, int graph) {
    if (dSincronizado()) {
        const std::vector<int> graficos = vGraficosVentana(window);
        if (!graficos.empty()) {
            vSetGrafico(graficos.back());
            vResetOsciloZoom(1);
            vSetGrafico(graph);
        }
    }
    vRepositionAllGraficos();
}

} // namespace

int dAddCanal(const std::string& path, int channel, int kind, int colour, int lineStyle, double factor,
              int last) {
    const int activo = dGetGraficoActivo();
    if (activo < 1) return -1;
    const int window = uiPanelParent(activo);
    // Each channel of a series comes to the window it left current.
    if (dGetPnlOscilos() != window) vSetPnlOscilos(window);
    vSetGrafico(activo);
    const bool superpuesto = uiGetCtrlInt(window, kOsciloSuperpuesto) != 0;
    const bool secundario = uiGetCtrlInt(window, kOsciloPrimSec) == 2;

    CanalLeido leido;
    if (dLeerCanal(path, channel, kind, factor, secundario, leido) != 0) return -1;
    const int graph = dGraficoParaCanal(activo, kind, leido.clase, superpuesto);
    if (graph < 1) return -1;
    vSetGrafico(graph);
    const int p = dNumCanalesGrafico(graph) + 1;
    if (p == 1 && dNumGraficosVentana(window) == 1) vNombrarVentanaPorRegistro(window, path);

    const Trazo trazo = tTrazoCanal(colour, lineStyle);
    const int offset = kind == 0 ? 0 : 2 * (dMaxCanales(1) - p);
    const std::string etiqueta = leido.etiqueta;
    const int plot = dDibujarCanal(graph, leido, kind, trazo.color, offset);
    if (plot < 0) return -1;
    vAnadirFilaCanal(graph, {plot, path, channel, etiqueta, trazo.color, trazo.estilo, factor, offset, 0});
    uiSetCtrlInt(graph, kGrfTipo, kind);
    uiSetCtrlInt(graph, kGrfClase, leido.clase);
    if (p == 1)
        vSetNameGrafico(etiqueta);
    else if (p == 2)
        vSetNameGrafico(uiGetPanelTitle(graph) + "+");

    const Rango rango = tVistasCanal(graph, p, leido, kind, superpuesto);
    vAvanzarTurnos(colour, lineStyle);
    vAvisar(kAvisoZoomCambiado, {.grafico = graph});
    vAvisar(kAvisoCanalAnadido, {.ventana = window,
                                 .grafico = graph,
                                 .plot = plot,
                                 .nombre = etiqueta,
                                 .tipo = kind,
                                 .minimo = leido.minimo,
                                 .maximo = leido.maximo});
    const double disparo = fTextosFecha(window, graph, leido.head);
    // Superposed traces share a graph and no name label: the legend names them.
    if (kind == 0 && superpuesto) uiSetPlotLegend(graph, kGrfGraph, plot, etiqueta);
    if (kind == 0 && !superpuesto) {
        uiSetAxisRange(graph, kGrfGraph, UI_AXIS_Y, false, rango.lo, rango.hi);
        uiSetCtrlText(graph, kGrfNombre, etiqueta);
        uiSetCtrlVisible(graph, kGrfNombre, true);
    }
    // The lowest channel at the bottom and a channel's room above the top
    // one, instead of the data's extent (the top level would lie on the frame).
    if (kind == 1) uiSetAxisRange(graph, kGrfGraph, UI_AXIS_Y, false, offset - 0.5, rango.hi);
    vColocarCursoresCanal(window, graph, disparo);
    if (last == 1) vCerrarSerie(window, graph);
    return plot;
}

namespace {

// The record still opens and describes the channel.
bool bCanalLegible(const std::string& path, int channel, int kind) {
    const std::shared_ptr<Registro> registro = pRegistro(path);
    if (!registro) return false;
    if (kind == 0) {
        AnalogicHead canal;
        return registro->dAnalogico(channel, canal) == 0;
    }
    DigitalHead canal;
    return registro->dDigital(channel, canal) == 0;
}

} // namespace

int dAddCanalFichero(const std::string& path, int channel, int kind, int colour, int lineStyle, double factor,
                     int last) {
    if (bCanalLegible(path, channel, kind))
        return dAddCanal(path, channel, kind, colour, lineStyle, factor, last);
    vMostrarError("ERROR_READING_FILE");
    const int activo = dGetGraficoActivo();
    if (last == 1 && activo > 0) vCerrarSerie(uiPanelParent(activo), activo);
    return -1;
}

int dMultiplicarCanal(int graph, int plot, double factor, int keepFactor) {
    if (graph < 1 || !uiPanelExists(graph)) return -1;
    UiArray x, y;
    const int fila = dFilaCanal(graph, plot);
    if (fila == 0 || uiGetPlotData(graph, kGrfGraph, plot, x, y) != 0 || !x || !y) return -1;
    auto nuevos = std::make_shared<std::vector<double>>(y->size());
    std::transform(y->begin(), y->end(), nuevos->begin(), [factor](double v) { return factor * v + 0.0; });
    const double kept = tFilaCanal(graph, fila).factor;
    return dCambiarValoresCanal(graph, plot, UiArray(std::move(nuevos)),
                                keepFactor != 0 ? kept * factor : kept);
}

int dCambiarValoresCanal(int graph, int plot, UiArray valores, double factor) {
    if (graph < 1 || !uiPanelExists(graph) || !valores) return -1;
    UiArray x, y;
    if (dFilaCanal(graph, plot) == 0 || uiGetPlotData(graph, kGrfGraph, plot, x, y) != 0 || !x) return -1;
    // The times stay shared; only the values are new.
    return dCambiarSerieCanal(graph, plot, uiArraySerie(x, std::move(valores)), factor);
}

int dCambiarSerieCanal(int graph, int plot, UiSerieRef serie, double factor) {
    if (graph < 1 || !uiPanelExists(graph) || !serie) return -1;
    const int fila = dFilaCanal(graph, plot);
    if (fila == 0) return -1;
    FilaCanal canal = tFilaCanal(graph, fila);
    Aviso aviso{.ventana = uiPanelParent(graph), .grafico = graph, .plotAnterior = plot};
    // Gaps are left out; a channel of gaps only keeps 0 and 0.
    serie->minMax(0, serie->size(), aviso.minimo, aviso.maximo);
    const bool visible = uiIsPlotVisible(graph, kGrfGraph, plot);
    const std::string leyenda = uiGetPlotLegend(graph, kGrfGraph, plot);
    uiDeletePlot(graph, kGrfGraph, plot);
    const int nuevo = uiPlotSerie(graph, kGrfGraph, std::move(serie), canal.color, UI_LINE_SOLID, 1);
    if (nuevo < 0) return -1;
    uiSetPlotVisible(graph, kGrfGraph, nuevo, visible);
    uiSetPlotLegend(graph, kGrfGraph, nuevo, leyenda);
    canal.plot = nuevo;
    canal.factor = factor;
    vEscribirFilaCanal(graph, fila, canal);
    uiSetCtrlInt(aviso.ventana, kOsciloSalvado, 0);
    aviso.plot = nuevo;
    vAvisar(kAvisoCanalCambiado, aviso);
    uiSetAxisRange(graph, kGrfGraph, UI_AXIS_Y, true);
    return nuevo;
}

bool bGuardarTraza(int graph, int plot, TrazaGuardada& traza) {
    traza.fila = uiPanelExists(graph) ? dFilaCanal(graph, plot) : 0;
    if (traza.fila == 0 || !(traza.serie = uiGetPlotSerie(graph, kGrfGraph, plot))) return false;
    traza.canal = tFilaCanal(graph, traza.fila);
    traza.visible = uiIsPlotVisible(graph, kGrfGraph, plot);
    traza.leyenda = uiGetPlotLegend(graph, kGrfGraph, plot);
    return true;
}

namespace {

void vAnunciarCanal(int graph, const FilaCanal& canal) {
    Aviso aviso{.ventana = uiPanelParent(graph),
                .grafico = graph,
                .plot = canal.plot,
                .nombre = canal.etiqueta,
                .tipo = uiGetCtrlInt(graph, kGrfTipo) != 0 ? 1 : 0};
    if (const UiSerieRef serie = uiGetPlotSerie(graph, kGrfGraph, canal.plot))
        serie->minMax(0, serie->size(), aviso.minimo, aviso.maximo);
    vAvisar(kAvisoCanalAnadido, aviso);
}

} // namespace

int dReponerTraza(int graph, const TrazaGuardada& traza) {
    if (!uiPanelExists(graph) || !traza.serie) return -1;
    FilaCanal canal = traza.canal;
    canal.plot = uiPlotSerie(graph, kGrfGraph, traza.serie, canal.color, UI_LINE_SOLID, 1);
    if (canal.plot < 0) return -1;
    uiSetPlotVisible(graph, kGrfGraph, canal.plot, traza.visible);
    if (!traza.leyenda.empty()) uiSetPlotLegend(graph, kGrfGraph, canal.plot, traza.leyenda);
    if (uiGetCtrlInt(graph, kGrfTipo) == 1)
        uiSetPlotLogic(graph, kGrfGraph, canal.plot, canal.offset + 0.5, canal.etiqueta);
    // Its node is made collapsed.
    canal.expandido = 0;
    vInsertarFilaCanal(graph, traza.fila, canal);
    uiSetCtrlInt(uiPanelParent(graph), kOsciloSalvado, 0);
    vAnunciarCanal(graph, canal);
    return canal.plot;
}

VistasGrafico tVistasGrafico(int graph) {
    VistasGrafico v{graph};
    for (int r = 1, n = dFilasZoom(graph); r <= n; ++r) v.filas.push_back(tFilaZoom(graph, r));
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, v.xmin, v.xmax);
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_Y, v.ymin, v.ymax);
    return v;
}

void vDevolverVistas(const VistasGrafico& v) {
    if (!uiPanelExists(v.grafico)) return;
    vBorrarFilasZoom(v.grafico, 1);
    for (size_t i = 0; i < v.filas.size(); ++i) vInsertarFilaZoom(v.grafico, int(i) + 1, v.filas[i]);
    uiSetAxisRange(v.grafico, kGrfGraph, UI_AXIS_X, false, v.xmin, v.xmax);
    uiSetAxisRange(v.grafico, kGrfGraph, UI_AXIS_Y, false, v.ymin, v.ymax);
    vAvisar(kAvisoZoomCambiado, {.grafico = v.grafico});
}

void vAnunciarCanales(int graph) {
    for (FilaCanal canal : vCanalesGrafico(graph)) {
        const int fila = dFilaCanal(graph, canal.plot);
        // Its node is made collapsed.
        canal.expandido = 0;
        vEscribirFilaCanal(graph, fila, canal);
        vAnunciarCanal(graph, canal);
    }
}

int dAlturaMinimaGrafico(int graph) {
    const bool superpuesto = uiGetCtrlInt(uiPanelParent(graph), kOsciloSuperpuesto) != 0;
    const int minima = superpuesto ? kAlturaMinimaSuperpuesto : kAlturaMinimaGrafico;
    if (uiGetCtrlInt(graph, kGrfTipo) != 1) return minima;
    // About 12 pixels a channel plus the time labels and the margins.
    return std::max(minima, 12 * dNumCanalesGrafico(graph) + 30);
}

void vUnidadEjeTiempo(int graph, int unidad) {
    unidad = std::max(1, unidad);
    const std::string nombre = unidad == 1         ? "µs"
                               : unidad == 1000    ? "ms"
                               : unidad == 1000000 ? "s"
                                                   : "x" + std::to_string(unidad) + " µs";
    uiSetAxisUnit(graph, kGrfGraph, UI_AXIS_X, unidad, nombre, fOrigenTiempo(graph));
}

namespace {

// Microseconds per shown unit of the graph's window.
double fUnidadGrafico(int graph) {
    return std::max(1, uiGetCtrlInt(uiPanelParent(graph), kOsciloUnidad));
}

} // namespace

double fOrigenTiempo(int graph) {
    if (graph < 1) return 0.0;
    const auto propio = [](int g) {
        return configAct.dTiempoDisparo != 0 && g > 0 ? uiGetCtrlDouble(g, kGrfPosTrigger) : 0.0;
    };
    // An aligned window counts on the axis of the window it follows.
    const Alineacion a = tAlineacion(uiPanelParent(graph));
    if (a.referencia < 1) return propio(graph);
    const std::vector<int> graficos = vGraficosVentana(a.referencia);
    return (graficos.empty() ? 0.0 : propio(graficos.front())) - a.desfase;
}

double fTiempoEje(int graph, double x) {
    return (x - fOrigenTiempo(graph)) / fUnidadGrafico(graph);
}

double fPosicionEje(int graph, double tiempo) {
    return tiempo * fUnidadGrafico(graph) + fOrigenTiempo(graph);
}

namespace {

// Heights of `count` graphs (at least `index`) stacked in `window`: the
// smallest height of each of its graphs, of `nuevo` for places it has no
// graph in yet.
std::vector<int> vAlturasVentana(int window, const std::vector<int>& graficos, int nuevo, int count) {
    std::vector<int> minimos(std::size_t(count), dAlturaMinimaGrafico(nuevo));
    for (std::size_t i = 0; i < graficos.size() && i < minimos.size(); ++i)
        minimos[i] = dAlturaMinimaGrafico(graficos[i]);
    return vAlturasGraficos(uiGetPanelRect(window).height - 20, minimos);
}

// Places graph g as graph `index` (from 1) of its window, `h` high.
void vColocarGrafico(int window, int g, int index, int top, int h) {
    const UiRect r = uiGetPanelRect(window);
    vColocarFilaGrafico(window, index, top, 0);
    // Sized before it is moved: a graph made last is the lowest only once in
    // its place, and the window's content then only grows.
    uiSetPanelSize(g, h, r.width);
    uiSetPanelPos(g, top, 0);
    // The value readout has the graph's right margin to itself, so it never
    // covers a trace.
    const UiRect valor = uiGetCtrlRect(g, kGrfValor);
    const int margen = valor.width + 4;
    uiSetCtrlSize(g, kGrfGraph, h - 3, std::max(1, r.width - 20 - margen));
    uiSetCtrlPos(g, kGrfValor, 4, std::max(0, r.width - 20 - valor.width));
}

// The window scrolls down to the last graph, and no further; when it
// scrolls, the last graph ends above the scroll bar laid over its edge.
void vColocarSeparador(int window, const std::vector<int>& alturas) {
    const int fondo = std::accumulate(alturas.begin(), alturas.end(), 5);
    const bool desborda = fondo > 5 + uiGetPanelRect(window).height - 20;
    uiSetCtrlPos(window, kOsciloSpacer, desborda ? fondo + kAltoScroll : fondo, 0);
}

} // namespace

void vSetPosSizeGrafico(int index, int count) {
    const int g = dGetGraficoActivo();
    if (g < 1 || index < 1 || count < 1) return;
    const int window = uiPanelParent(g);
    const std::vector<int> alturas =
        vAlturasVentana(window, vGraficosVentana(window), g, std::max(count, index));
    const int top = std::accumulate(alturas.begin(), alturas.begin() + (index - 1), 5);
    vColocarGrafico(window, g, index, top, alturas[std::size_t(index - 1)]);
    vColocarSeparador(window, alturas);
}

void vColocarGraficoAlFinal(int window, int graph) {
    const int index = dNumGraficosVentana(window);
    if (index == 0 || dUltimoGraficoVentana(window) != graph) return;
    int top = 5;
    if (index > 1) {
        const UiRect antes = uiGetPanelRect(tFilaGrafico(window, index - 1).panel);
        top = antes.top + antes.height;
    }
    vColocarGrafico(window, graph, index, top, dAlturaMinimaGrafico(graph));
}

void vColocarGraficosVentana(int window) {
    const std::vector<int> graficos = vGraficosVentana(window);
    if (graficos.empty()) return;
    const int activo = dGraficoActivoVentana(window);
    const std::vector<int> alturas =
        vAlturasVentana(window, graficos, graficos.front(), int(graficos.size()));
    int top = 5;
    for (std::size_t i = 0; i < graficos.size(); ++i) {
        vColocarGrafico(window, graficos[i], int(i) + 1, top, alturas[i]);
        top += alturas[i];
    }
    vColocarSeparador(window, alturas);
    // Laying out activates the window and its flagged graph (the last graph
    // when none is flagged), as placing each graph in turn would.
    estadoWorkspace.graficoActivo = -1;
    vSetGrafico(activo > 0 ? activo : graficos.back());
}

void vSetNameGrafico(const std::string& name) {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    uiSetPanelTitle(g, name);
    uiSetPanelTitleBar(g, false);
    vAvisar(kAvisoGraficoRenombrado, {.ventana = uiPanelParent(g), .grafico = g, .nombre = name});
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
    return g < 1 ? 0 : uiGetCtrlInt(uiPanelParent(g), kOsciloSincronizado);
}

int dSuperpuesto() {
    const int g = dGetGraficoActivo();
    return g < 1 ? 0 : uiGetCtrlInt(uiPanelParent(g), kOsciloSuperpuesto);
}
