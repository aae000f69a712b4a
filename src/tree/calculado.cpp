#include "tree/calculado.h"

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "records/record.h"
#include "records/registro_calculado.h"
#include "ui/ui.h"
#include "workspace/info_canal.h"
#include "workspace/oscilos.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

using Valores = std::shared_ptr<const std::vector<double>>;

// The channels a formula may name that lie on the times of one record file.
struct GrupoRegistro {
    std::string base;
    GeneralHead head;
    Valores tiempos;
    std::vector<Valores> propios; // keep the values the spans below look at
    std::vector<CanalFormula> canales;
};

std::string sNombreTraza(const std::string& etiqueta) {
    const size_t flecha = etiqueta.rfind(" -> (");
    const bool conUnidad = flecha != std::string::npos && !etiqueta.empty() && etiqueta.back() == ')';
    return conUnidad ? etiqueta.substr(0, flecha) : etiqueta;
}

std::string sRecortado(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The window's named channels with their values, grouped by the record file
// they lie on, in the order the groups first appear. -1 when one cannot be read.
int dGruposRegistro(const std::vector<CanalNombrado>& canales, std::vector<GrupoRegistro>& grupos) {
    for (const CanalNombrado& c : canales) {
        const std::string base = sRegistroBase(c.path);
        auto g = std::find_if(grupos.begin(), grupos.end(),
                              [&](const GrupoRegistro& x) { return x.base == base; });
        GeneralHead head;
        Valores valores, tiempos;
        if (dSetFiles(c.path) != 0 || dReadHead(head) != 0 ||
            dShareChannel(head, 0, c.numero, valores, tiempos) != 0)
            return -1;
        if (g == grupos.end()) {
            grupos.push_back({base, head, tiempos, {}, {}});
            g = grupos.end() - 1;
        }
        if (valores->size() != g->tiempos->size()) continue; // not on the record's times
        g->canales.push_back({c.nombre, *valores});
        g->propios.push_back(std::move(valores));
    }
    return 0;
}

// Works the formula out over the first group whose channels it names. -1
// with the refusal of the first group (or of the group whose names it found,
// when that one refused it for another reason).
int dCalcularEnGrupos(const std::string& formula, const std::vector<GrupoRegistro>& grupos,
                      std::vector<double>& valores, const GrupoRegistro*& elegido,
                      RechazoCalculado& rechazo) {
    rechazo = {"CALC_ERROR_FORMULA", {}};
    for (const GrupoRegistro& g : grupos) {
        ErrorFormula error;
        if (dCalcularFormula(formula, *g.tiempos, g.canales, g.head.lineFrequency, valores, error) == 0) {
            elegido = &g;
            return 0;
        }
        if (&g == &grupos.front() || error.fallo != FalloFormula::kCanalDesconocido) rechazo.error = error;
        if (error.fallo != FalloFormula::kCanalDesconocido) return -1;
    }
    // A name that is a channel of the window, but of another record.
    for (const GrupoRegistro& g : grupos)
        for (const CanalFormula& c : g.canales)
            if (c.nombre == rechazo.error.texto && &g != &grupos.front())
                rechazo.clave = "CALC_ERROR_OTRO_REGISTRO";
    return -1;
}

// The new channel's description: primary values, its name and units.
AnalogicHead tDescripcion(const std::string& nombre, const std::string& unidad) {
    AnalogicHead canal;
    vCopyText(canal.name, nombre);
    vCopyText(canal.units, unidad);
    canal.a = 1.0;
    canal.primary = canal.secondary = 1.0;
    canal.scaleBase = 'P';
    return canal;
}

// Adds the calculated record's channel to the window as a channel of a
// record is added; the window then has a change to save.
int dAnadirALaVentana(int window, const std::string& ruta) {
    vSetPnlOscilos(window);
    const int activo = dGraficoActivoVentana(window);
    const std::vector<int> graficos = vGraficosVentana(window);
    if (activo < 1 && graficos.empty()) return -1;
    vSetGrafico(activo > 0 ? activo : graficos.front());
    const int plot = dAddCanal(ruta, 1, 0, -1, -1, 1.0, 1);
    if (plot > 0) uiSetCtrlInt(window, kOsciloSalvado, 0);
    return plot;
}

// The text of a refused formula and whether it names what stands at the place.
struct TextoFallo {
    const char* clave;
    bool conTexto;
};
TextoFallo tTextoFallo(const RechazoCalculado& rechazo) {
    if (rechazo.clave == "CALC_ERROR_OTRO_REGISTRO") return {"CALC_ERROR_OTRO_REGISTRO", true};
    switch (rechazo.error.fallo) {
    case FalloFormula::kCanalDesconocido: return {"CALC_ERROR_CANAL", true};
    case FalloFormula::kArgumentos: return {"CALC_ERROR_ARGUMENTOS", true};
    case FalloFormula::kOrden: return {"CALC_ERROR_ORDEN", false};
    default: return {"CALC_ERROR_SINTAXIS", false};
    }
}

// Characters (not bytes) of a UTF-8 text up to byte `n`.
int dCaracteres(const std::string& s, size_t n) {
    int k = 0;
    for (size_t i = 0; i < std::min(n, s.size()); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++k;
    return k;
}

} // namespace

std::vector<CanalNombrado> vCanalesNombrados(int window) {
    std::vector<CanalNombrado> canales;
    for (int g : vGraficosVentana(window)) {
        if (uiGetCtrlInt(g, kGrfTipo) != 0) continue;
        for (const FilaCanal& f : vCanalesGrafico(g)) {
            const std::string nombre = sNombreTraza(f.etiqueta);
            const bool visto = std::any_of(canales.begin(), canales.end(),
                                           [&](const CanalNombrado& c) { return c.nombre == nombre; });
            if (!visto) canales.push_back({nombre, f.path, f.numero});
        }
    }
    return canales;
}

int dAnadirCanalCalculado(int window, const std::string& nombre, const std::string& unidad,
                          const std::string& formula, RechazoCalculado& rechazo) {
    rechazo = {};
    const std::string nuevo = sRecortado(nombre);
    if (nuevo.empty() || nuevo.find_first_of("[]") != std::string::npos) {
        rechazo.clave = "CALC_ERROR_NOMBRE";
        return -1;
    }
    const std::vector<CanalNombrado> canales = vCanalesNombrados(window);
    if (canales.empty()) {
        rechazo.clave = "CALC_ERROR_SIN_CANALES";
        return -1;
    }
    if (std::any_of(canales.begin(), canales.end(),
                    [&](const CanalNombrado& c) { return c.nombre == nuevo; })) {
        rechazo.clave = "CALC_ERROR_NOMBRE_REPETIDO";
        return -1;
    }
    std::vector<GrupoRegistro> grupos;
    if (dGruposRegistro(canales, grupos) != 0) {
        rechazo.clave = "ERROR_READING_FILE";
        return -1;
    }
    auto valores = std::make_shared<std::vector<double>>();
    const GrupoRegistro* grupo = nullptr;
    if (dCalcularEnGrupos(formula, grupos, *valores, grupo, rechazo) != 0) return -1;

    RegistroCalculado registro{grupo->base, grupo->head, tDescripcion(nuevo, sRecortado(unidad)),
                               std::move(valores), grupo->tiempos};
    std::string ruta;
    if (dRegistrarRegistroCalculado(std::move(registro), ruta) != 0) {
        rechazo.clave = "ERROR_READING_FILE";
        return -1;
    }
    const int plot = dAnadirALaVentana(window, ruta);
    if (plot < 0) {
        vQuitarCalculadosSinUso();
        rechazo.clave = "ERROR_READING_FILE";
    }
    return plot;
}

void vLugarRechazo(const std::string& formula, const ErrorFormula& error, int& inicio, int& largo) {
    const size_t desde = std::min(size_t(std::max(error.posicion, 0)), formula.size());
    inicio = dCaracteres(formula, desde);
    // What stands there: the text refused, a channel name in its brackets.
    size_t bytes = 0;
    for (const std::string& t : {"[" + error.texto + "]", error.texto})
        if (bytes == 0 && !error.texto.empty() && formula.compare(desde, t.size(), t) == 0) bytes = t.size();
    largo = std::max(1, dCaracteres(formula, desde + bytes) - inicio);
}

std::string sTextoRechazo(const RechazoCalculado& rechazo, const std::string& formula) {
    if (rechazo.clave != "CALC_ERROR_FORMULA" && rechazo.clave != "CALC_ERROR_OTRO_REGISTRO")
        return sTextoIdiomaActual(kLangMensajes, rechazo.clave);
    const TextoFallo t = tTextoFallo(rechazo);
    int inicio = 0, largo = 0;
    vLugarRechazo(formula, rechazo.error, inicio, largo);
    std::vector<std::string> valores;
    if (t.conTexto) valores.push_back(rechazo.error.texto);
    valores.push_back(std::to_string(inicio + 1));
    std::string texto;
    vFormatearTexto(sTextoIdiomaActual(kLangMensajes, t.clave), valores, texto);
    return texto;
}

// ---- The dialog ------------------------------------------------------------------

namespace {

// The formula again with a mark under the place it was read up to.
std::string sMarca(const std::string& formula, int inicio, int largo) {
    return formula + "\n" + std::string(size_t(inicio), ' ') + std::string(size_t(largo), '^');
}

void vLimpiarRechazo(int panel) {
    uiSetCtrlText(panel, kCalcMarca, "");
    uiSetCtrlText(panel, kCalcError, "");
}

// Says in the dialog why the channel was not added; a refused formula is
// marked at its place, in the field and under it.
void vMostrarRechazo(int panel, const RechazoCalculado& rechazo, const std::string& formula) {
    uiSetCtrlText(panel, kCalcError, sTextoRechazo(rechazo, formula));
    const bool enFormula =
        rechazo.clave == "CALC_ERROR_FORMULA" || rechazo.clave == "CALC_ERROR_OTRO_REGISTRO";
    if (!enFormula) {
        uiSetCtrlText(panel, kCalcMarca, "");
        const bool nombre = rechazo.clave.rfind("CALC_ERROR_NOMBRE", 0) == 0;
        if (nombre) uiSetCtrlSelection(panel, kCalcNombre, 0, int(uiGetCtrlText(panel, kCalcNombre).size()));
        return;
    }
    int inicio = 0, largo = 0;
    vLugarRechazo(formula, rechazo.error, inicio, largo);
    uiSetCtrlText(panel, kCalcMarca, sMarca(formula, inicio, largo));
    uiSetCtrlSelection(panel, kCalcFormula, inicio, largo);
}

// A channel name as a formula writes it: a plain word as it is, any other in brackets.
std::string sNombreEnFormula(const std::string& nombre) {
    const bool palabra = !nombre.empty() && std::all_of(nombre.begin(), nombre.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '.';
    });
    return palabra && !std::isdigit(static_cast<unsigned char>(nombre[0])) ? nombre : "[" + nombre + "]";
}

void vInsertarCanal(int panel) {
    const int i = uiListCurrentIndex(panel, kCalcCanales);
    if (i < 0) return;
    uiInsertCtrlText(panel, kCalcFormula, sNombreEnFormula(uiListLabel(panel, kCalcCanales, i)));
}

// Adds the channel; true when it was added (the dialog may go).
bool bAceptarCalculado(int panel) {
    const std::string formula = uiGetCtrlText(panel, kCalcFormula);
    RechazoCalculado rechazo;
    uiSetWaitCursor(true);
    const int plot =
        dAnadirCanalCalculado(uiGetCtrlInt(panel, kCalcOscilo), uiGetCtrlText(panel, kCalcNombre),
                              uiGetCtrlText(panel, kCalcUnidad), formula, rechazo);
    uiSetWaitCursor(false);
    if (plot > 0) return true;
    vMostrarRechazo(panel, rechazo, formula);
    return false;
}

} // namespace

int dCrearCalculadoPanel(int window) {
    if (window < 1 || !uiPanelExists(window) || dFilaOscilo(window) == 0) return -1;
    const int panel = dCargarDialogoPaneles("pnlCalculado");
    if (panel < 1) return -1;
    uiSetCtrlInt(panel, kCalcOscilo, window);
    std::vector<std::string> nombres;
    for (const CanalNombrado& c : vCanalesNombrados(window)) nombres.push_back(c.nombre);
    uiListSetItems(panel, kCalcCanales, nombres, 0);
    vLimpiarRechazo(panel);
    return panel;
}

void vShowCalculadoPanel() {
    const int window = dGetPnlOscilos();
    if (window < 1) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
        return;
    }
    vMostrarDialogoModal(dCrearCalculadoPanel(window));
}

int pnlCalculado_ctrl(int panel, int control, int event, void*, int, int) {
    if (event == UI_EVENT_VALUE_CHANGED && control == kCalcFormula) vLimpiarRechazo(panel);
    if (event != UI_EVENT_COMMIT) return 0;
    switch (control) {
    case kCalcCanales:
    case kCalcInsertar: vInsertarCanal(panel); break;
    case kCalcCancelar: uiDiscardPanel(panel); break;
    // Enter in a field accepts, as the button does.
    case kCalcFormula:
    case kCalcNombre:
    case kCalcUnidad:
    case kCalcAceptar:
        if (bAceptarCalculado(panel)) uiDiscardPanel(panel);
        break;
    default: break;
    }
    return 0;
}
