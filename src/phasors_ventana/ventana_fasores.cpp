#include "phasors_ventana/ventana_fasores.h"

#include "config/config.h"
#include "config/language.h"
#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/lectura_serie.h"
#include "graph/zoom.h"
#include "phasors/diagrama.h"
#include "records/record.h"
#include "records/registro.h"
#include "records/registro_calculado.h"
#include "ui/ui.h"
#include "workspace/iconos.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLargoFlecha = 8; // pixels of an arrow head's strokes

// One row of the window: what it shows, and the trace it comes from for the
// harmonics of the reference.
struct FilaVentana {
    FilaFasor fila;
    TramoSerie tramo1;                  // the samples read at the first cursor
    std::shared_ptr<Registro> registro; // null when its header does not read
    double t1 = 0.0;
};

// Texts of the analysis list, looked up when the window is loaded (the
// language changes only at the next start).
struct TextosFasores {
    std::string secuencias, positiva, negativa, cero, armonicos;
};

struct EstadoFasores {
    int panel = 0; // the window, 0 while it is closed
    std::vector<FilaVentana> filas;
    // The handles of the records of this refresh, by path.
    std::map<std::string, std::shared_ptr<Registro>> registros;
    TextosFasores textos;
};
EstadoFasores mFasores;

} // namespace

int& pnlFasores = mFasores.panel;

namespace {

// The handle of the record `path`, looked at on its first row of this
// refresh: a record whose files have gone does not read.
std::shared_ptr<Registro> pRegistroFila(const std::string& path) {
    const auto [it, nuevo] = mFasores.registros.try_emplace(path);
    if (nuevo) it->second = pRegistro(path, true);
    return it->second;
}

// The phase field of an analogue channel.
std::string sFase(Registro& registro, int numero) {
    AnalogicHead canal;
    return registro.dAnalogico(numero, canal) == 0 ? std::string(canal.phase) : "";
}

// Reads one selection row's trace and computes its phasors. False when the
// row's record header does not read.
bool bLeerFila(const FilaSeleccion& s, FilaVentana& v) {
    FilaFasor& f = v.fila;
    f.color = s.color;
    f.analogica = s.tipo == 0;
    f.grafico = s.grafico;
    f.registro = s.path;
    const int fila = dFilaCanal(s.grafico, s.plot);
    if (fila > 0) f.etiqueta = tFilaCanal(s.grafico, fila).etiqueta;
    if (!f.analogica) return true;
    f.clase = uiGetCtrlInt(s.grafico, kGrfClase);
    v.t1 = uiGetCtrlDouble(s.grafico, kGrfPosCursor1);
    const double t2 = uiGetCtrlDouble(s.grafico, kGrfPosCursor2);
    v.registro = pRegistroFila(s.path);
    if (!v.registro) return false;
    f.fase = sFase(*v.registro, s.numero);
    const UiSerieRef serie = pSerieTraza(s.grafico, s.plot);
    if (!serie) return true;
    const GeneralHead& head = v.registro->head();
    v.tramo1 = tTramoCursor(*serie, head.lineFrequency, v.t1);
    vFasorCursor(v.tramo1.x, v.tramo1.y, head, v.t1, f.fasor1);
    const TramoSerie tramo2 = tTramoCursor(*serie, head.lineFrequency, t2);
    vFasorCursor(tramo2.x, tramo2.y, head, t2, f.fasor2);
    return true;
}

// Reads every selection row, in the selection's order. Gives whether an
// analogue row was found, and the message to show at the end.
bool bLeerFilas(int mode, std::string& pendiente) {
    mFasores.filas.assign(dFilasSeleccion(), FilaVentana{});
    mFasores.registros.clear();
    bool analogica = false, error = false;
    for (int i = 0; i < static_cast<int>(mFasores.filas.size()); ++i) {
        const FilaSeleccion s = tFilaSeleccion(i + 1);
        analogica = analogica || s.tipo == 0;
        if (!bLeerFila(s, mFasores.filas[i]) && !error) {
            // Once per refresh, however many rows the record has.
            error = true;
            uiMessage("Error", sTextoIdiomaActual(kLangMensajes, "ERROR_READING_FILE"));
        }
        if (s.tipo != 0 && mode == 1) pendiente = sTextoIdiomaActual(kLangMensajes, "FASOR_SELEC_DIGITAL");
    }
    return analogica;
}

std::vector<FilaFasor> vFilas() {
    std::vector<FilaFasor> filas;
    filas.reserve(mFasores.filas.size());
    for (const FilaVentana& v : mFasores.filas) filas.push_back(v.fila);
    return filas;
}

// The texts of the window's lists, gathered while the diagrams are drawn and
// written into the lists at once.
struct TextosListas {
    std::vector<std::string> lista1, lista2, analisis;
};

// One phasor of a row: its line with an arrow head; gives its list text.
std::string sDibujarCursor(int panel, int canvas, int r, const FilaFasor& f, const Fasor& fasor,
                           double maximo, int referencia) {
    const bool conValor = !f.analogica || fasor.computed;
    int x = r, y = r;
    vPuntaFasor(fasor, maximo, referencia, r, x, y);
    uiCanvasSetPen(panel, canvas, f.color, 2, UI_LINE_SOLID);
    uiCanvasLine(panel, canvas, r, r, x, y);
    int puntas[4];
    if (bFlechaFasor(r, r, x, y, kLargoFlecha, puntas)) {
        uiCanvasLine(panel, canvas, x, y, puntas[0], puntas[1]);
        uiCanvasLine(panel, canvas, x, y, puntas[2], puntas[3]);
    }
    return uiColorLabel(f.color, sTextoFasor(fasor, conValor, maximo, referencia, f.etiqueta));
}

// One row in both diagrams and both lists' texts.
void vDibujarFasor(int panel, int radius, int row, int referencia, double maximo1, double maximo2,
                   TextosListas& textos) {
    const FilaFasor& f = mFasores.filas[row].fila;
    textos.lista1.push_back(sDibujarCursor(panel, kFasDiagrama1, radius, f, f.fasor1, maximo1, referencia));
    textos.lista2.push_back(sDibujarCursor(panel, kFasDiagrama2, radius, f, f.fasor2, maximo2, referencia));
}

void vDibujarFilas(int panel, int radius, int referencia, TextosListas& textos) {
    double maximo1 = 1.0, maximo2 = 1.0;
    vMaximosFasores(vFilas(), maximo1, maximo2);
    for (int i = 0; i < static_cast<int>(mFasores.filas.size()); ++i)
        vDibujarFasor(panel, radius, i, referencia, maximo1, maximo2, textos);
}

// The lists take their texts, row k selected in `listControl` and none in
// the other lists.
void vEscribirListas(int panel, const TextosListas& textos, int listControl, int k) {
    uiListSetItems(panel, kFasLista1, textos.lista1, listControl == kFasLista1 ? k : -1);
    uiListSetItems(panel, kFasLista2, textos.lista2, listControl == kFasLista2 ? k : -1);
    uiListSetItems(panel, kFasAnalisis, textos.analisis, -1);
    estadoWorkspace.fasores = TablaFasores{panel, textos.lista1, textos.lista2, textos.analisis};
}

// "magnitude angle" relative to the reference, or dashes without a value.
std::string sMagnitudAngulo(const Fasor& fasor, int referencia) {
    if (!fasor.computed) return "         \u2014       \u2014";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.4f   %*d", 10, fasor.magnitude, 5,
                  dAnguloRelativo(fasor.angle, referencia));
    return buf;
}

// Positive, negative and zero sequence of every three-phase set, at both cursors.
void vListarSecuencias(const std::vector<FilaFasor>& filas, int referencia,
                       std::vector<std::string>& analisis) {
    for (const TrioFases& t : vTriosFases(filas)) {
        const TextosFasores& textos = mFasores.textos;
        analisis.push_back(textos.secuencias + ": " + filas[t.a].etiqueta + " / " + filas[t.b].etiqueta +
                           " / " + filas[t.c].etiqueta);
        Secuencias s1, s2;
        vComponentesSecuencia(filas[t.a].fasor1, filas[t.b].fasor1, filas[t.c].fasor1, s1);
        vComponentesSecuencia(filas[t.a].fasor2, filas[t.b].fasor2, filas[t.c].fasor2, s2);
        const struct {
            const std::string& texto;
            const Fasor& f1;
            const Fasor& f2;
        } componentes[] = {{textos.positiva, s1.positiva, s2.positiva},
                           {textos.negativa, s1.negativa, s2.negativa},
                           {textos.cero, s1.cero, s2.cero}};
        for (const auto& l : componentes) {
            char nombre[48];
            std::snprintf(nombre, sizeof nombre, "    %-12s", l.texto.c_str());
            analisis.push_back(nombre + sMagnitudAngulo(l.f1, referencia) + "      " +
                               sMagnitudAngulo(l.f2, referencia));
        }
    }
}

// Harmonics 2 .. 15 of the reference row at the first cursor, and the distortion.
void vListarArmonicos(int row, std::vector<std::string>& analisis) {
    if (row < 0 || row >= static_cast<int>(mFasores.filas.size())) return;
    const FilaVentana& v = mFasores.filas[row];
    if (!v.fila.analogica || v.tramo1.x.empty() || !v.registro) return;
    Armonicos a;
    vArmonicosCursor(v.tramo1.x, v.tramo1.y, v.registro->head(), v.t1, a);
    std::string texto = mFasores.textos.armonicos + ": " + v.fila.etiqueta;
    if (!a.computed) {
        analisis.push_back(texto + "   \u2014");
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "   THD %.2f %%", a.thd);
    analisis.push_back(texto + buf);
    texto = "   ";
    for (int h = 2; h <= kArmonicoMax; ++h) {
        if (a.valido[h])
            std::snprintf(buf, sizeof buf, "  %d: %.2f %%", h, a.porcentaje[h]);
        else
            std::snprintf(buf, sizeof buf, "  %d: \u2014", h);
        texto += buf;
        if (h == 8) {
            analisis.push_back(texto);
            texto = "   ";
        }
    }
    analisis.push_back(texto);
}

int dListaReferencia(int panel) {
    return uiGetCtrlInt(panel, kFasReferencia) == kFasLista2 ? kFasLista2 : kFasLista1;
}

// Both diagrams emptied: the circle and the axes. Gives r, half the first
// diagram's height.
int dDiagramasVacios(int panel) {
    const int r = uiGetCtrlRect(panel, kFasDiagrama1).height / 2;
    for (int canvas : {kFasDiagrama1, kFasDiagrama2}) {
        uiCanvasClear(panel, canvas);
        uiCanvasSetPen(panel, canvas, 0x000000, 1, UI_LINE_SOLID);
        uiCanvasOval(panel, canvas, UiRect{0, 0, 2 * r, 2 * r}, 0x00FFFF);
        uiCanvasSetPen(panel, canvas, 0x000000, 1, UI_LINE_DOT);
        uiCanvasLine(panel, canvas, 0, r, 2 * r, r);
        uiCanvasLine(panel, canvas, r, 0, r, 2 * r);
    }
    return r;
}

} // namespace

void vInicializarFasores(int panel, int& radius, int& centre) {
    for (int lista : {kFasLista1, kFasLista2, kFasAnalisis}) uiListDelete(panel, lista, 0, -1);
    radius = centre = dDiagramasVacios(panel);
}

int dLoadPanelFasores(int& radius, int& centre) {
    if (pnlFasores <= 0 || !uiPanelExists(pnlFasores)) {
        pnlFasores = uiLoadPanelByName(0, kFilePaneles, "pnlFasores");
        if (pnlFasores < 0) {
            pnlFasores = 0;
            return -1;
        }
        vSetPanelLabels(pnlFasores, configAct.dIdioma);
        mFasores.textos = {sTextoIdiomaActual(kLangUi, "FASOR_SECUENCIAS"),
                           sTextoIdiomaActual(kLangUi, "FASOR_SEC_POSITIVA"),
                           sTextoIdiomaActual(kLangUi, "FASOR_SEC_NEGATIVA"),
                           sTextoIdiomaActual(kLangUi, "FASOR_SEC_CERO"),
                           sTextoIdiomaActual(kLangUi, "FASOR_ARMONICOS")};
    }
    vInicializarFasores(pnlFasores, radius, centre);
    return pnlFasores;
}

namespace {

// Every row drawn on emptied diagrams, with row k of list `listControl` as
// the reference.
void vDibujarReferencia(int panel, int radius, int listControl, int k) {
    uiSetCtrlInt(panel, kFasReferencia, listControl);
    const std::vector<FilaFasor> filas = vFilas();
    const int referencia = dAnguloReferencia(filas, listControl == kFasLista1, k);
    TextosListas textos;
    vDibujarFilas(panel, radius, referencia, textos);
    vListarSecuencias(filas, referencia, textos.analisis);
    // Item i holds row i: row k, or the first.
    const int fila = k < static_cast<int>(filas.size()) ? k : 0;
    vListarArmonicos(fila, textos.analisis);
    vEscribirListas(panel, textos, listControl, fila);
}

// Row k of list `listControl` as the reference: everything drawn again.
void vAplicarReferencia(int panel, int listControl, int k) {
    vDibujarReferencia(panel, dDiagramasVacios(panel), listControl, k);
}

// The value of a list is its selected item's: a row index.
int dFilaElegida(int panel, int listControl) {
    return uiListCount(panel, listControl) > 0 ? std::max(0, uiGetCtrlInt(panel, listControl)) : 0;
}

} // namespace

void vSetFasorReferencia(int panel, int listControl) {
    vAplicarReferencia(panel, listControl, dFilaElegida(panel, listControl));
}

void vShowFasoresSeleccionPanel(int mode) {
    int lista = kFasLista1, valor = 0;
    if (mode == 0) {
        if (pnlFasores <= 0 || !uiIsPanelVisible(pnlFasores)) return;
        lista = dListaReferencia(pnlFasores);
        valor = dFilaElegida(pnlFasores, lista);
    }
    if (pnlIconos > 0) uiSetCtrlInt(pnlIconos, kIconosZoom, 0);
    vActivarZoom(0);
    if (dFilasSeleccion() == 0) return;
    uiSetWaitCursor(true);
    // Opening clears the window; a refresh writes its lists over their rows.
    int radius = 0, centre = 0;
    if (mode == 0) {
        radius = dDiagramasVacios(pnlFasores);
    } else if (dLoadPanelFasores(radius, centre) < 0) {
        uiSetWaitCursor(false);
        return;
    }
    // The channels of one graph listed together.
    vOrdenarSeleccionPorGrafico();
    std::string pendiente;
    const bool analogica = bLeerFilas(mode, pendiente);
    // A remembered row the selection no longer has gives way to the first.
    const int k = valor < static_cast<int>(mFasores.filas.size()) ? valor : 0;
    // Digital rows only: zeroed rows without a reference, and no window shown.
    if (!analogica) {
        TextosListas textos;
        vDibujarFilas(pnlFasores, radius, 0, textos);
        vEscribirListas(pnlFasores, textos, lista, k);
    }
    uiSetWaitCursor(false);
    if (!pendiente.empty()) uiMessage("", pendiente);
    if (!analogica) return;
    vDibujarReferencia(pnlFasores, radius, lista, k);
    uiDisplayPanel(pnlFasores);
}

int pnlFasores_ctrlList(int panel, int control, int event, void*, int, int) {
    if (event == UI_EVENT_VALUE_CHANGED || event == UI_EVENT_GOT_FOCUS) vSetFasorReferencia(panel, control);
    return 0;
}

std::string sTextoFasores(int panel) {
    std::string texto;
    for (const auto [titulo, lista] : {std::pair{kFasTitulo1, kFasLista1}, std::pair{kFasTitulo2, kFasLista2},
                                       std::pair{kFasTitulo3, kFasAnalisis}}) {
        texto += (texto.empty() ? "" : "\n") + uiGetCtrlText(panel, titulo) + '\n';
        for (int i = 0, n = uiListCount(panel, lista); i < n; ++i) {
            const std::string fila = uiListLabel(panel, lista, i);
            // A row in a trace's colour starts with the colour's escape.
            const bool color = fila.rfind(UI_COLOR_ESCAPE, 0) == 0;
            texto += (color ? fila.substr(9) : fila) + '\n';
        }
    }
    return texto;
}

int pnlFasores_ctrlCopiar(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) uiClipboardPutText(sTextoFasores(panel));
    return 0;
}

int pnlFasores_pnlFasores(int panel, int, int event, void*, int, int) {
    if (event != UI_EVENT_CLOSE) return 0;
    mFasores = EstadoFasores{};
    estadoWorkspace.fasores = TablaFasores{};
    uiDiscardPanel(panel);
    pnlFasores = 0;
    return 0;
}

void vAvisoFasores(TipoAviso tipo, const Aviso&) {
    if (tipo == kAvisoCursoresColocados || tipo == kAvisoColorCanal) vShowFasoresSeleccionPanel(0);
}
