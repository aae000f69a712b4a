#include "workspace/ventana.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "config/config.h"
#include "config/language.h"
#include "document/avisos.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/alineacion.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "records/record.h"
#include "records/registro.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"

namespace {

// Longest graph name kept (a name is cut at a character boundary).
constexpr std::size_t kMaxNombreGrafico = 99;

// Cuts a UTF-8 text to at most `n` bytes without splitting a character.
std::string sCortar(std::string text, std::size_t n) {
    if (text.size() <= n) return text;
    std::size_t corte = n;
    while (corte > 0 && (static_cast<unsigned char>(text[corte]) & 0xC0) == 0x80) --corte;
    text.resize(corte);
    return text;
}

// One channel of a window being rebuilt for superposition.
struct CanalSuperponer {
    FilaCanal fila;
    int kind = 0;
};

// Every channel of a window, graph by graph, in row order.
std::vector<CanalSuperponer> vCanalesVentana(int window) {
    std::vector<CanalSuperponer> canales;
    for (int g : vGraficosVentana(window)) {
        const int tipo = uiGetCtrlInt(g, kGrfTipo);
        for (FilaCanal& fila : vCanalesGrafico(g)) canales.push_back({std::move(fila), tipo});
    }
    return canales;
}

// The channels of a superposed window, grouped by unit class, back in the
// order of their records: records as they first appear, analogue channels
// before digital ones, each by its number.
void vOrdenRegistros(std::vector<CanalSuperponer>& canales) {
    std::vector<std::string> registros;
    for (const CanalSuperponer& c : canales)
        if (std::find(registros.begin(), registros.end(), c.fila.path) == registros.end())
            registros.push_back(c.fila.path);
    auto clave = [&registros](const CanalSuperponer& c) {
        const auto r = std::find(registros.begin(), registros.end(), c.fila.path) - registros.begin();
        return std::tuple(r, c.kind, c.fila.numero);
    };
    std::stable_sort(
        canales.begin(), canales.end(),
        [&clave](const CanalSuperponer& a, const CanalSuperponer& b) { return clave(a) < clave(b); });
}

// Closes a window graph by graph, as the user would. Removing the last
// graph closes the window; the bound keeps a graph that cannot be removed
// from holding the loop.
void vVaciarVentana(int window) {
    for (int vueltas = static_cast<int>(vGraficosVentana(window).size());
         vueltas > 0 && uiPanelExists(window); --vueltas) {
        const std::vector<int> graficos = vGraficosVentana(window);
        if (graficos.empty()) break;
        vSetPnlOscilos(window);
        vEraseGrafico(graficos.front());
    }
    if (uiPanelExists(window)) vErasePnlOscilos(window, 0);
}

// Adds the channels to `window`, each from its first graph, with the
// progress dialog of generating graphs.
void vAnadirCanales(int window, const std::vector<CanalSuperponer>& canales) {
    const std::string texto = sTextoIdiomaActual(kLangMensajes, "GENERATING_GRAPHS");
    const int progreso = uiProgressOpen(texto, texto, false);
    const LoteGraficos lote;
    const int total = static_cast<int>(canales.size());
    for (int i = 1; i <= total; ++i) {
        const CanalSuperponer& c = canales[i - 1];
        const std::vector<int> graficos = vGraficosVentana(window);
        if (!graficos.empty()) vSetGrafico(graficos.front());
        dAddCanal(c.fila.path, c.fila.numero, c.kind, c.fila.color, c.fila.estilo, c.fila.factor,
                  i == total ? 1 : 0);
        if (progreso > 0) uiProgressUpdate(progreso, 100 * i / total, true);
    }
    if (progreso > 0) uiProgressClose(progreso);
}

// Switches one trace; the factor it was multiplied by (1 when it kept its values).
double fChangePrimarySecondaryCanal(int graph, int plot, const std::string& path, int channel,
                                    int selection) {
    const std::shared_ptr<Registro> registro = pRegistroAbierto(path);
    if (!registro) return 1.0;
    // A 1991 COMTRADE record carries no primary and secondary ratios.
    const GeneralHead& head = registro->head();
    if (head.format == 1 && !bRules1999(head)) return 1.0;
    AnalogicHead canal;
    if (registro->dAnalogico(channel, canal) != 0) return 1.0;
    const double P = canal.primary, S = canal.secondary;
    // A ratio with a zero factor cannot be formed: the trace keeps its values.
    if (P == 0.0 || S == 0.0) return 1.0;
    const double k = selection == 1 ? P / S : selection == 2 ? S / P : 1.0;
    if (k == 1.0 || dMultiplicarCanal(graph, plot, k, 0) < 0) return 1.0;
    return k;
}

// The stored views of a graph follow its traces when they were all scaled by
// one factor; otherwise (traces of records with and without ratios) the Y
// extents are left.
void vEscalarVistas(int graph, const std::vector<double>& factores) {
    if (factores.empty() || factores.front() == 1.0) return;
    const double k = factores.front();
    if (std::any_of(factores.begin(), factores.end(), [k](double f) { return f != k; })) return;
    for (int r = 1; r <= dFilasZoom(graph); ++r) {
        FilaZoom fila = tFilaZoom(graph, r);
        const double a = fila.ymin * k, b = fila.ymax * k;
        fila.ymin = std::min(a, b);
        fila.ymax = std::max(a, b);
        vEscribirFilaZoom(graph, r, fila);
    }
    const FilaZoom actual = tFilaZoom(graph, std::max(1, dFilaZoomActual(graph)));
    uiSetAxisRange(graph, kGrfGraph, UI_AXIS_Y, false, actual.ymin, actual.ymax);
}

bool& bEventoEnCurso = estadoWorkspace.eventoVentanaEnCurso;

} // namespace

int dCreatePnlOscilos(int parent) {
    const int window =
        uiDuplicatePanel(pnlPlantillaOscilo, parent, "OSCILO", kOsciloArriba, kOsciloIzquierda);
    if (window < 0) return -1;
    vSetPnlOscilos(window);
    const UiRect area = uiGetPanelRect(parent);
    uiSetPanelSize(window, area.height - kOsciloMargenAlto, area.width - kOsciloMargenAncho);
    uiSetPanelPos(window, kOsciloArriba, kOsciloIzquierda);
    vVaciarFilasGraficos(window);

    const int barra = dCreatePnlMaxMin(window);
    uiSetCtrlInt(window, kOsciloMaxMin, barra);
    vMovePnlMaxMin();
    const int scroll = dCreatePnlScroll(window);
    uiSetCtrlInt(window, kOsciloScroll, scroll);
    vMovePnlScroll();

    vDisplayPnlOscilos();
    return window;
}

void vMostrarGrafico(int graph) {
    if (graph < 1 || !uiPanelExists(graph)) return;
    const int window = uiPanelParent(graph);
    if (!uiPanelExists(window)) return;
    vSetPnlOscilos(window);
    vSetGrafico(graph);
    vDisplayPnlOscilos();
    uiScrollToPanel(graph);
}

void vDisplayPnlOscilos() {
    const int window = dGetPnlOscilos();
    if (!uiPanelExists(window)) return;
    const int unidad = uiGetCtrlInt(window, kOsciloUnidad);
    if (pnlIconos > 0) {
        uiSetCtrlInt(pnlIconos, kIconosSincronize, uiGetCtrlInt(window, kOsciloSincronizado));
        uiSetCtrlInt(pnlIconos, kIconosSuperponer, uiGetCtrlInt(window, kOsciloSuperpuesto));
        const int anterior = uiGetCtrlInt(pnlIconos, kIconosUnits);
        if (anterior != unidad) {
            uiSetCtrlInt(pnlIconos, kIconosUnits, unidad);
            vSetUnitIconos(anterior, unidad);
        }
        const int grafico = dGetGraficoActivoOscilo();
        if (grafico > 0 && unidad > 0) {
            vCursoresIconos(grafico);
            vActualizarHoraCursores();
        }
        uiSetCtrlInt(pnlIconos, kIconosPrimary, uiGetCtrlInt(window, kOsciloPrimSec));
    }

    uiDisplayPanel(window);
    const int barra = uiGetCtrlInt(window, kOsciloMaxMin);
    if (barra > 0) {
        vSetPnlMaxMin(barra);
        vMovePnlMaxMin();
        uiDisplayPanel(barra);
    }
    const int scroll = uiGetCtrlInt(window, kOsciloScroll);
    if (scroll > 0) {
        vSetPnlScroll(scroll);
        vMovePnlScroll();
        // A minimised window shows only its title bar: no scroll bar.
        const bool minimizado =
            barra > 0 && uiGetCtrlImage(barra, kMaxMinMinimizar).find("MINIMIZAR") == std::string::npos;
        if (minimizado)
            uiHidePanel(scroll);
        else
            uiDisplayPanel(scroll);
    }
}

int dAddGrafico(int superposed) {
    int window = dGetPnlOscilos();
    if (window < 1) {
        window = dAddPnlOscilos(superposed, "");
        if (window < 1) return -1;
        const std::vector<int> graficos = vGraficosVentana(window);
        return graficos.empty() ? -1 : graficos.front();
    }
    const int grafico = dCreateGrafico(window);
    if (grafico < 0) return -1;

    const int n = dNumGraficosVentana(window) + 1;
    const std::string nombre = sCortar(
        sCortar(sTextoIdiomaActual(kLangUi, "GRAFICO"), 15) + " " + std::to_string(n), kMaxNombreGrafico);

    vAnadirFilaGrafico(window, grafico);
    vAvisar(kAvisoGraficoCreado, {.ventana = window, .grafico = grafico, .nombre = nombre});

    // In a batch the others wait for the batch's layout; the new graph goes
    // below them at once, so that it is not drawn over them meanwhile.
    if (estadoWorkspace.lote.abiertos > 0) vColocarGraficoAlFinal(window, grafico);
    vRepositionAllGraficos();
    // A minimised or maximised window comes back to its normal state to show
    // the new graph; a window in its normal state keeps its place and size.
    const int barra = uiGetCtrlInt(window, kOsciloMaxMin);
    if (barra > 0) {
        vSetPnlMaxMin(barra);
        const bool normal = uiGetCtrlImage(barra, kMaxMinMinimizar).find("MINIMIZAR") != std::string::npos &&
                            uiGetCtrlImage(barra, kMaxMinMaximizar).find("MAXIMIZAR") != std::string::npos;
        if (!normal) vRestablecerPanel();
    }
    vSetGrafico(grafico);
    vSetNameGrafico(nombre);
    return grafico;
}

void vEraseGrafico(int graph) {
    const int window = dGetPnlOscilos();
    if (graph < 1 || window < 1) return;
    vAvisar(kAvisoGraficoBorrado, {.ventana = window, .grafico = graph});
    uiEnableMouseEvents(graph, kGrfGraph, false);
    vOlvidarPanel(graph);
    uiDiscardPanel(graph);
    if (dBorrarFilaGrafico(window, graph) < 2) {
        vErasePnlOscilos(window, 0);
        vActualizarHoraCursores();
    } else {
        vRepositionAllGraficos();
    }
}

void vQuitarGrafico(int graph) {
    const int window = dGetPnlOscilos();
    if (graph < 1 || !uiPanelExists(window)) return;
    if (vGraficosVentana(window).size() == 1) dAddGrafico(uiGetCtrlInt(window, kOsciloSuperpuesto));
    vSetPnlOscilos(window);
    vEraseGrafico(graph);
}

namespace {

bool bGraficoDe(int window, int graph) {
    const std::vector<int> graficos = vGraficosVentana(window);
    return std::find(graficos.begin(), graficos.end(), graph) != graficos.end();
}

} // namespace

int dApartarGrafico(int graph) {
    const int window = uiPanelParent(graph);
    if (graph < 1 || !uiPanelExists(window) || !bGraficoDe(window, graph)) return -1;
    vSetPnlOscilos(window);
    const int vacio =
        vGraficosVentana(window).size() == 1 ? dAddGrafico(uiGetCtrlInt(window, kOsciloSuperpuesto)) : -1;
    vSetPnlOscilos(window);
    vAvisar(kAvisoGraficoBorrado, {.ventana = window, .grafico = graph});
    uiEnableMouseEvents(graph, kGrfGraph, false);
    vOlvidarPanel(graph);
    uiHidePanel(graph);
    dBorrarFilaGrafico(window, graph);
    vRepositionAllGraficos();
    return vacio;
}

void vDevolverGrafico(int graph, int indice, int vacio) {
    const int window = uiPanelParent(graph);
    if (graph < 1 || !uiPanelExists(window) || bGraficoDe(window, graph)) return;
    vInsertarFilaGrafico(window, indice + 1, graph);
    uiEnableMouseEvents(graph, kGrfGraph, true, kMsRatonGrafico);
    uiDisplayPanel(graph);
    vAvisar(kAvisoGraficoCreado, {.ventana = window, .grafico = graph, .nombre = uiGetPanelTitle(graph)});
    vAnunciarCanales(graph);
    vSetPnlOscilos(window);
    if (vacio > 0 && bGraficoDe(window, vacio) && dNumCanalesGrafico(vacio) == 0) vEraseGrafico(vacio);
    uiSetCtrlInt(window, kOsciloSalvado, 0);
    vSetPnlOscilos(window);
    vSetGrafico(graph);
    vRepositionAllGraficos();
}

void vMoverGraficoVentana(int window, int graph, int destino) {
    if (!bMoverFilaGrafico(window, graph, destino)) return;
    vSetPnlOscilos(window);
    vRepositionAllGraficos();
    vAvisar(kAvisoGraficoMovido, {.ventana = window, .grafico = graph, .destino = destino});
}

void vSuperponerOscilo(int superposed) {
    const int window = dGetPnlOscilos();
    if (!uiPanelExists(window)) return;
    const std::string titulo = uiGetPanelTitle(window);
    // The rebuilt window keeps what the old one had not saved, the user's
    // choices of synchronisation, time unit and primary/secondary values, and
    // its alignment with other windows.
    const int salvado = uiGetCtrlInt(window, kOsciloSalvado);
    const int sincronizado = uiGetCtrlInt(window, kOsciloSincronizado);
    const int unidad = uiGetCtrlInt(window, kOsciloUnidad);
    const int primSec = uiGetCtrlInt(window, kOsciloPrimSec);
    const GrupoAlineado alineacion = tGrupoAlineado(window);
    std::vector<CanalSuperponer> canales = vCanalesVentana(window);
    if (superposed == 0) vOrdenRegistros(canales);
    const ConservarCalculados calculados;
    vVaciarVentana(window);

    const int nueva = dAddPnlOscilos(superposed, titulo);
    if (nueva < 1) return;
    vVisualizarOscilo(nueva, 0);
    uiSetCtrlInt(nueva, kOsciloSalvado, salvado);
    uiSetCtrlInt(nueva, kOsciloSincronizado, sincronizado);
    uiSetCtrlInt(nueva, kOsciloUnidad, unidad);
    vAnadirCanales(nueva, canales);
    // Channels come in primary values.
    vSetPnlOscilos(nueva);
    vChangeOsciloPrimarySecondary(primSec);
    vReponerGrupoAlineado(nueva, alineacion);

    // The first channel names a window after its record; the rebuilt window
    // keeps the title the user knew it by.
    if (uiPanelExists(nueva) && uiGetPanelTitle(nueva) != titulo) {
        vSetPnlOscilos(nueva);
        std::string nombre = titulo;
        vCheckOscilosName(nombre);
        vChangeNamePnlOscilo(nombre);
    }
    vVisualizarOscilo(nueva, 1);
    vSetPnlOscilos(nueva);
    vDisplayPnlOscilos();
}

void vChangeOsciloPrimarySecondary(int selection) {
    const int window = dGetPnlOscilos();
    if (!uiPanelExists(window) || uiGetCtrlInt(window, kOsciloPrimSec) == selection) return;
    uiSetCtrlInt(window, kOsciloPrimSec, selection);
    // Another view of the same values is no change to save.
    const int salvado = uiGetCtrlInt(window, kOsciloSalvado);
    for (int g : vGraficosVentana(window)) {
        if (uiGetCtrlInt(g, kGrfTipo) != 0) continue;
        // Every row is read first: switching a trace gives it a new plot handle.
        const std::vector<FilaCanal> filas = vCanalesGrafico(g);
        std::vector<double> factores;
        for (const FilaCanal& f : filas)
            factores.push_back(fChangePrimarySecondaryCanal(g, f.plot, f.path, f.numero, selection));
        vEscalarVistas(g, factores);
    }
    uiSetCtrlInt(window, kOsciloSalvado, salvado);
}

int dCrearInfoOsciloPanel() {
    const int window = dGetPnlOscilos();
    if (!uiPanelExists(window)) return -1;
    const int panel = uiLoadPanelByName(0, kFileMarbel, "pnlInfoOscilo");
    if (panel < 0) return -1;
    vSetPanelLabels(panel, configAct.dIdioma);
    constexpr int kTabla = 3;
    uiTableSetColumnLabel(panel, kTabla, 1, sTextoIdiomaActual(kLangUi, "INFOO_GRAFICO"));
    uiTableSetColumnLabel(panel, kTabla, 2, sTextoIdiomaActual(kLangUi, "INFOO_CANAL"));
    uiTableSetColumnLabel(panel, kTabla, 3, sTextoIdiomaActual(kLangUi, "INFOO_FILE"));

    std::string ultimoTitulo;
    bool primero = true;
    for (int g : vGraficosVentana(window)) {
        const std::string titulo = uiGetPanelTitle(g);
        const char* letra = uiGetCtrlInt(g, kGrfTipo) == 0 ? "A" : "D";
        for (const FilaCanal& canal : vCanalesGrafico(g)) {
            uiTableInsertRows(panel, kTabla, -1, 1);
            const int fila = uiTableRows(panel, kTabla);
            // Each graph's title stands on its first row only.
            const bool nuevo = primero || titulo != ultimoTitulo;
            uiTableSetText(panel, kTabla, 1, fila, nuevo ? titulo : std::string());
            ultimoTitulo = titulo;
            primero = false;
            uiTableSetText(panel, kTabla, 2, fila,
                           std::to_string(canal.numero) + " " + letra + " " + canal.etiqueta);
            uiTableSetText(panel, kTabla, 3, fila, canal.path);
        }
    }
    return panel;
}

void vShowInfoOsciloPanel() {
    if (dGetPnlOscilos() < 1) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
        return;
    }
    const int panel = dCrearInfoOsciloPanel();
    if (panel < 0) return;
    uiPopupPanel(panel);
    if (uiPanelExists(panel)) uiDiscardPanel(panel);
}

int dOsciloContieneCanal(const std::string& path, int channel, int kind) {
    for (int g : vGraficosVentana(dGetPnlOscilos())) {
        if (uiGetCtrlInt(g, kGrfTipo) != kind) continue;
        for (const FilaCanal& canal : vCanalesGrafico(g))
            if (canal.path == path && canal.numero == channel) return 1;
    }
    return 0;
}

void vGetPosMinimizedOscilo(int areaHeight, int barWidth, int& top, int& left) {
    std::vector<UiRect> ocupados;
    for (int w : vOscilosRegistrados()) ocupados.push_back(uiGetPanelRect(w));
    for (int fila = 0; fila < 25; ++fila) {
        for (int col = 0; col < 4; ++col) {
            top = areaHeight - 25 - 28 * fila;
            left = col * (barWidth + 10) + 3;
            const bool ocupado = std::any_of(ocupados.begin(), ocupados.end(),
                                             [&](const UiRect& o) { return o.top == top && o.left == left; });
            if (!ocupado) return;
        }
    }
    // Every slot taken: the last one tried.
}

// ---- Callbacks -----------------------------------------------------------

int pnlOscilos_pnlOscilos(int panel, int, int event, void*, int, int) {
    // Showing a window may raise its events again; one at a time.
    if (bEventoEnCurso) return 0;
    bEventoEnCurso = true;
    switch (event) {
    case UI_EVENT_GOT_FOCUS:
        vSetPnlOscilos(panel);
        vDisplayPnlOscilos();
        break;
    case UI_EVENT_PANEL_SIZE:
        vSetPnlOscilos(panel);
        vRepositionAllGraficos();
        vDisplayPnlOscilos();
        break;
    case UI_EVENT_PANEL_MOVE: {
        vSetPnlOscilos(panel);
        const UiRect r = uiGetPanelRect(panel);
        uiSetPanelPos(panel, std::max(kOsciloArriba, r.top), std::max(5, r.left));
        vDisplayPnlOscilos();
        break;
    }
    case UI_EVENT_CLOSE:
        // The window frame's close box does what its close control does.
        bEventoEnCurso = false;
        return pnlOscilo_close(panel, kOsciloCerrar, UI_EVENT_COMMIT, nullptr, 0, 0);
    default: break;
    }
    bEventoEnCurso = false;
    return 0;
}

int pnlOscilo_close(int panel, int, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    vErasePnlOscilos(panel, 1);
    vActualizarHoraCursores();
    return 0;
}

int pnlInfoOscilo_button(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) uiDiscardPanel(panel);
    return 0;
}

void vDisplayPnlGrafico() {
    const int g = dGetGraficoActivo();
    if (g < 1) return;
    vChangeScrollBar();
    vSetPnlOscilos(uiPanelParent(g));
    vDisplayPnlOscilos();
}

void vAvisoVentana(TipoAviso tipo, const Aviso&) {
    if (tipo == kAvisoGraficoElegido) vDisplayPnlGrafico();
}

int dServirGrafico(const Aviso& aviso) {
    return dAddGrafico(aviso.tipo);
}
