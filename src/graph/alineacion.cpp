/*
 * Keeps the links between aligned windows in the windows' own controls, and carries cursors and
 * time ranges across them. Each follower is linked straight to its group's head, so one hop finds
 * the head and two stored offsets convert a time between members. Links are read through
 * tAlineacion; a change rewrites them first and then relabels the axes of the windows touched.
 * Cursor notices enter at vAvisoAlineacion and go on through vCompartir, whose flag keeps them
 * from coming round again.
 */
#include "graph/alineacion.h"

#include "document/paneles.h"
#include "document/registros.h"
#include "document/ruta_registro.h"
#include "graph/cursores.h"
#include "graph/estado_graficos.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "graph/zoom.h"
#include "records/record.h"
#include "records/registro.h"
#include "records/registro_calculado.h"
#include "records/timestamps.h"
#include "ui/ui.h"

#include <algorithm>
#include <memory>

namespace {

bool bVentana(int window) {
    return window > 0 && uiPanelExists(window) && dFilaOscilo(window) > 0;
}

// The three controls are written together, so a default Alineacion clears a link without leaving
// an old mode or offset behind.
void vEscribirAlineacion(int window, const Alineacion& a) {
    uiSetCtrlInt(window, kOsciloAlineadaCon, a.referencia);
    uiSetCtrlInt(window, kOsciloAlineacion, a.modo);
    uiSetCtrlDouble(window, kOsciloDesfase, a.desfase);
}

// The windows that follow `window`, in registry order.
std::vector<int> vSeguidores(int window) {
    std::vector<int> seguidores;
    for (int w : vOscilosRegistrados())
        if (w != window && tAlineacion(w).referencia == window) seguidores.push_back(w);
    return seguidores;
}

// The window a group is aligned on: the one `window` follows, else itself.
int dCabeza(int window) {
    const int referencia = tAlineacion(window).referencia;
    return referencia > 0 ? referencia : window;
}

// The first graph of a window when it holds a channel, else -1.
int dPrimerGrafico(int window) {
    const std::vector<int> graficos = vGraficosVentana(window);
    // front() is reached only when bVentanaConCanales has found the list not empty.
    return bVentanaConCanales(window) ? graficos.front() : -1;
}

// Header of the record of the window's first channel.
bool bCabeceraVentana(int window, GeneralHead& head) {
    const int g = dPrimerGrafico(window);
    std::string path;
    if (g < 1 || !bRecordPathFromName(sRegistroBase(tFilaCanal(g, 1).path), path)) return false;
    const std::shared_ptr<Registro> registro = pRegistro(path, true);
    if (registro) head = registro->head();
    return registro != nullptr;
}

// Times a window's records cover: the full views of its graphs.
bool bSpanVentana(int window, Rango& span) {
    bool alguno = false;
    for (int g : vGraficosVentana(window)) {
        if (dNumCanalesGrafico(g) < 1 || dFilasZoom(g) < 1) continue;
        const FilaZoom completa = tFilaZoom(g, 1);
        // The first graph that counts sets both ends and later ones widen them. If none counts,
        // span stays as it was and the result is false.
        span.lo = alguno ? std::min(span.lo, completa.xmin) : completa.xmin;
        span.hi = alguno ? std::max(span.hi, completa.xmax) : completa.xmax;
        alguno = true;
    }
    return alguno;
}

bool& mbCompartiendo = estadoGraficos.compartiendoCursor;

// Moves the cursors of other windows of a group; what they tell of their own
// moves goes no further.
void vCompartir(int graph, const std::vector<CursorSeguido>& destinos) {
    if (destinos.empty()) return;
    // vSeguirCursores ends cursor moves, and the end of a move sends kAvisoCursorCambiado, which
    // vAvisoAlineacion listens to. While the flag is up it ignores the notice; otherwise aligned
    // windows could keep answering one another.
    mbCompartiendo = true;
    vSeguirCursores(graph, destinos);
    mbCompartiendo = false;
}

// Every graph of the windows labels its time axis anew.
void vRotular(const std::vector<int>& windows) {
    for (int w : windows) {
        if (!bVentana(w)) continue;
        const int unidad = std::max(1, uiGetCtrlInt(w, kOsciloUnidad));
        for (int g : vGraficosVentana(w)) vUnidadEjeTiempo(g, unidad);
    }
    // The tool panel's times count on the same axis as the labels, so they are rewritten too.
    const int activo = dGetGraficoActivo();
    if (activo > 0) vCursoresIconos(activo);
}

// `window`, just aligned, shows the instants its group's head shows: in every
// graph the time range of the head's active graph, and its cursors.
void vVerComoCabeza(int window) {
    const int cabeza = dCabeza(window);
    const int desde =
        dGraficoActivoVentana(cabeza) > 0 ? dGraficoActivoVentana(cabeza) : dPrimerGrafico(cabeza);
    if (desde < 1 || !bVentanaConCanales(window)) return;
    double x0 = 0.0, x1 = 0.0;
    uiGetAxisRange(desde, kGrfGraph, UI_AXIS_X, x0, x1);
    // The loop below changes the active graph, so the present one is kept and put back before the
    // cursors are shared.
    const int antes = dGetGraficoActivo();
    const int activo = dGraficoActivoVentana(window);
    for (int g : vGraficosVentana(window)) {
        if (dNumCanalesGrafico(g) < 1) continue;
        vSetGrafico(g);
        // The head's own offset is 0: with this window at offset 300, a head time of 1000 becomes
        // 700 here.
        vZoomTiempo(fTiempoEnVentana(x0, cabeza, window), fTiempoEnVentana(x1, cabeza, window));
    }
    // The window gets its own active graph back first, then the graph that was active before the
    // call.
    if (activo > 0) vSetGrafico(activo);
    std::vector<CursorSeguido> cursores;
    for (int c : {kCursor1, kCursor2})
        if (bCursorPuesto(desde, c))
            cursores.push_back(
                {window, c, fTiempoEnVentana(uiGetCtrlDouble(desde, dControlPosicion(c)), cabeza, window)});
    vSetGrafico(antes);
    vCompartir(antes, cursores);
}

} // namespace

bool bVentanaConCanales(int window) {
    const std::vector<int> graficos = vGraficosVentana(window);
    return !graficos.empty() && dNumCanalesGrafico(graficos.front()) > 0;
}

Alineacion tAlineacion(int window) {
    Alineacion a;
    if (!bVentana(window)) return a;
    a.referencia = uiGetCtrlInt(window, kOsciloAlineadaCon);
    // A link to a window that is gone reads as no link at all, mode and offset included.
    if (a.referencia < 1 || !bVentana(a.referencia)) return Alineacion{};
    a.modo = uiGetCtrlInt(window, kOsciloAlineacion);
    a.desfase = uiGetCtrlDouble(window, kOsciloDesfase);
    return a;
}

bool bDesfaseVentanas(int window, int referencia, int modo, double& desfase) {
    if (modo == kAlineacionDisparo) {
        const int g = dPrimerGrafico(window), r = dPrimerGrafico(referencia);
        if (g < 1 || r < 1) return false;
        // The result is added to this window's times: with triggers at 5000 in the reference and
        // 3000 here it is 2000, and 3000 + 2000 meets 5000.
        desfase = uiGetCtrlDouble(r, kGrfPosTrigger) - uiGetCtrlDouble(g, kGrfPosTrigger);
        return true;
    }
    GeneralHead propia, otra;
    // Modes other than these two fail here, before any header is read.
    return modo == kAlineacionHora && bCabeceraVentana(window, propia) &&
           bCabeceraVentana(referencia, otra) && bDesfaseInicios(propia, otra, &desfase);
}

int dAlinearVentana(int window, int referencia, int modo) {
    if (!bVentana(window) || !bVentana(referencia) || window == referencia) return kSinAlinear;
    double desfase = 0.0;
    // Worked out before any link is written, so a failure leaves the groups as they were.
    if (!bDesfaseVentanas(window, referencia, modo, desfase)) return kSinAlinear;
    // Taken before the links change: a window that leaves a group can no longer find its old
    // companions afterwards.
    std::vector<int> tocadas = vVentanasAlineadas(window);
    const int cabeza = dCabeza(referencia);
    if (cabeza == window) {
        // `referencia` follows `window`: it becomes the head of the group.
        const double suyo = tAlineacion(referencia).desfase;
        // Offsets to `window` are recounted to `referencia`: if that one stood at 200, a follower
        // at 500 becomes 300. The list is a copy, so rewriting links does not disturb the loop.
        for (int s : vSeguidores(window)) {
            if (s == referencia) continue;
            Alineacion a = tAlineacion(s);
            a.referencia = referencia;
            a.desfase -= suyo;
            vEscribirAlineacion(s, a);
        }
        vEscribirAlineacion(referencia, Alineacion{});
        vEscribirAlineacion(window, {referencia, modo, desfase});
    } else {
        // Offsets add up on the way to the head: 100 to `referencia`, itself at 400, gives 500,
        // and a follower of `window` at 50 ends at 550.
        const double hastaCabeza = desfase + fDesfaseVentana(referencia);
        for (int s : vSeguidores(window)) {
            Alineacion a = tAlineacion(s);
            a.referencia = cabeza;
            a.desfase += hastaCabeza;
            vEscribirAlineacion(s, a);
        }
        vEscribirAlineacion(window, {cabeza, modo, hastaCabeza});
    }
    for (int w : vVentanasAlineadas(window))
        if (std::find(tocadas.begin(), tocadas.end(), w) == tocadas.end()) tocadas.push_back(w);
    vRotular(tocadas);
    vVerComoCabeza(window);
    // Tested once the links are written, since the comparison converts times with the new offsets.
    return bSolapanVentanas(window, dCabeza(window)) ? kAlineada : kAlineadaSinSolape;
}

void vSepararVentana(int window) {
    if (!bVentana(window)) return;
    std::vector<int> tocadas = vVentanasAlineadas(window);
    const std::vector<int> seguidores = vSeguidores(window);
    if (!seguidores.empty()) {
        // The first follower heads the others.
        const int cabeza = seguidores.front();
        const double suyo = tAlineacion(cabeza).desfase;
        // With followers at 200 and 700, the first becomes head at 0 and the second moves to 500,
        // so they stay 500 apart.
        for (size_t i = 1; i < seguidores.size(); ++i) {
            Alineacion a = tAlineacion(seguidores[i]);
            a.referencia = cabeza;
            a.desfase -= suyo;
            vEscribirAlineacion(seguidores[i], a);
        }
        vEscribirAlineacion(cabeza, Alineacion{});
    }
    vEscribirAlineacion(window, Alineacion{});
    vRotular(tocadas);
}

std::vector<int> vVentanasAlineadas(int window) {
    if (!bVentana(window)) return {};
    const int cabeza = dCabeza(window);
    std::vector<int> grupo = vSeguidores(cabeza);
    // A window without a link is its own head; with no followers either, it forms no group.
    if (grupo.empty()) return {};
    grupo.insert(grupo.begin(), cabeza);
    return grupo;
}

double fDesfaseVentana(int window) {
    return tAlineacion(window).desfase;
}

double fTiempoEnVentana(double x, int desde, int hacia) {
    if (desde == hacia || dCabeza(desde) != dCabeza(hacia)) return x;
    // Goes through the head's axis: 1000 in a window at offset 300 is 1300 there, and 800 in a
    // window at 500.
    return x + fDesfaseVentana(desde) - fDesfaseVentana(hacia);
}

bool bSolapanVentanas(int a, int b) {
    Rango ra, rb;
    if (!bSpanVentana(a, ra) || !bSpanVentana(b, rb)) return false;
    // Both spans are compared in b's times, and touching at a single instant counts as overlap.
    const double lo = std::max(fTiempoEnVentana(ra.lo, a, b), rb.lo);
    const double hi = std::min(fTiempoEnVentana(ra.hi, a, b), rb.hi);
    return lo <= hi;
}

GrupoAlineado tGrupoAlineado(int window) {
    GrupoAlineado grupo{tAlineacion(window), {}};
    for (int s : vSeguidores(window)) grupo.seguidores.emplace_back(s, tAlineacion(s));
    return grupo;
}

void vReponerGrupoAlineado(int window, const GrupoAlineado& grupo) {
    if (!bVentana(window)) return;
    std::vector<int> tocadas{window};
    // A window that followed none has reference 0 here, which bVentana refuses, so nothing is
    // written for it.
    if (bVentana(grupo.propia.referencia)) {
        vEscribirAlineacion(window, grupo.propia);
        tocadas.push_back(grupo.propia.referencia);
    }
    // The old window's closing made its first follower head the others: all
    // of them follow the new window again.
    for (const auto& [s, a] : grupo.seguidores) {
        if (!bVentana(s)) continue;
        // The saved offsets were counted to the old window, so they replace the ones recounted
        // when it closed.
        vEscribirAlineacion(s, {window, a.modo, a.desfase});
        tocadas.push_back(s);
    }
    vRotular(tocadas);
}

void vAvisoAlineacion(TipoAviso tipo, const Aviso& aviso) {
    if (tipo == kAvisoOsciloCerrado) {
        vSepararVentana(aviso.ventana);
        return;
    }
    if (tipo != kAvisoCursorCambiado || mbCompartiendo || aviso.grafico < 1 || !uiPanelExists(aviso.grafico))
        return;
    const int ventana = uiPanelParent(aviso.grafico);
    std::vector<CursorSeguido> destinos;
    for (int otra : vVentanasAlineadas(ventana)) {
        if (otra == ventana || !bSolapanVentanas(ventana, otra)) continue;
        // Both cursors: a double click places the two and names one.
        for (int c : {kCursor1, kCursor2}) {
            if (!bCursorPuesto(aviso.grafico, c)) continue;
            const double x =
                fTiempoEnVentana(uiGetCtrlDouble(aviso.grafico, dControlPosicion(c)), ventana, otra);
            const int g = dGraficoActivoVentana(otra);
            // A cursor already at that exact time is left out, so it causes no further move.
            if (g > 0 && bCursorPuesto(g, c) && uiGetCtrlDouble(g, dControlPosicion(c)) == x) continue;
            destinos.push_back({otra, c, x});
        }
    }
    vCompartir(aviso.grafico, destinos);
}
