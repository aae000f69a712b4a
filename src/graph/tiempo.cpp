#include "graph/tiempo.h"

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "document/ruta_registro.h"
#include "graph/cursores.h"
#include "graph/estado_graficos.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "records/record.h"
#include "records/record_store.h"
#include "records/registro.h"
#include "records/registro_calculado.h"
#include "records/timestamps.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool bDentro(int graph, double x) {
    double xmin = 0.0, xmax = 0.0;
    uiGetAxisRange(graph, kGrfGraph, UI_AXIS_X, xmin, xmax);
    return x >= xmin && x <= xmax;
}

// Puts a cursor of the active graph back at its stored position: hidden when
// the position is outside [xmin, xmax] or the cursor was never placed, else
// placed (and, except for the trigger marker, shown in its colour) and
// announced to the readouts.
void vRecolocarCursor(int graph, int cursor, int control, int color, double xmin, double xmax, double ymid,
                      int propagate) {
    const double p = uiGetCtrlDouble(graph, control);
    if (p < xmin || p > xmax || (cursor != kCursorTrigger && !bCursorPuesto(graph, cursor))) {
        uiSetCursorColor(graph, kGrfGraph, cursor, UI_TRANSPARENT);
        return;
    }
    uiSetCursorPos(graph, kGrfGraph, cursor, p, ymid);
    if (color >= 0) uiSetCursorColor(graph, kGrfGraph, cursor, color);
    uiSetCtrlInt(graph, kGrfCursorMovil, cursor);
    vCursorChanged(propagate);
    uiSetCtrlInt(graph, kGrfCursorMovil, kCursorNinguno);
}

// The record file of a graph's first channel (a calculated channel's is the
// record it was calculated over); a path that names no record is reported
// and gives false.
bool bRegistroGrafico(int graph, std::string& path) {
    const std::string fichero = sRegistroBase(tFilaCanal(graph, 1).path);
    if (bRecordPathFromName(fichero, path)) return true;
    std::string texto;
    vGetLanguageString(kLangMensajes, "ERROR_PARAM_INI", configAct.dIdioma, texto);
    uiMessage("Error: " + fichero, texto);
    return false;
}

// The header of a graph's first record, from its handle as its files are now
// (a record written again shows its new times); a header that does
// not read is reported, and the caller goes on with an empty one. False when
// the path names no record (reported).
bool bCabeceraHora(int graph, GeneralHead& head) {
    std::string path;
    if (!bRegistroGrafico(graph, path)) return false;
    if (const std::shared_ptr<Registro> registro = pRegistro(path, true))
        head = registro->head();
    else
        vMostrarError("ERROR_READING_FILE");
    return true;
}

} // namespace

void vAplicarFormatoFecha(GeneralHead& head) {
    // COMTRADE 1991 and Qor records write the month first, 1999 and 2013 the day.
    const bool mesPrimero = head.format == 0 || !bRules1999(head);
    if (!bCambiarDiaMes(configAct.dIdioma, head.deviceId, mesPrimero)) return;
    vCambiarFormatoFecha(head.startDate);
    vCambiarFormatoFecha(head.triggerDate);
}

void vSetEscalaX(double xmin, double xmax, int propagate) {
    const int g = dGetGraficoActivo();
    if (g < 1 || dNumCanalesGrafico(g) < 1) return;
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, xmin, xmax);
    if (propagate == 1 && dSincronizado()) {
        for (int otro : vGraficosVentana(uiPanelParent(g)))
            uiSetAxisRange(otro, kGrfGraph, UI_AXIS_X, false, xmin, xmax);
    }
    const double ymid = fMitadY(g);
    vRecolocarCursor(g, kCursor1, kGrfPosCursor1, kColorCursor1, xmin, xmax, ymid, propagate);
    vRecolocarCursor(g, kCursor2, kGrfPosCursor2, kColorCursor2, xmin, xmax, ymid, propagate);
    vRecolocarCursor(g, kCursorTrigger, kGrfPosTrigger, -1, xmin, xmax, ymid, propagate);
}

void vActualizarHoraCursores() {
    if (pnlTime < 1) return;
    const int g = dGetGraficoActivo();
    if (g < 1 || dNumCanalesGrafico(g) < 1) {
        for (int c : {kTimeInicio, kTimeTrigger, kTimeCursor1, kTimeCursor2}) uiSetCtrlText(pnlTime, c, "");
        return;
    }
    GeneralHead head;
    if (!bCabeceraHora(g, head)) return;
    vAplicarFormatoFecha(head);
    std::string clave;
    vGetLanguageString(kLangMensajes, "FECHAINICIO", configAct.dIdioma, clave);
    uiSetCtrlText(pnlTime, kTimeInicio, head.startDate[0] ? clave + head.startDate : std::string());
    vGetLanguageString(kLangMensajes, "FECHATRIGGER", configAct.dIdioma, clave);
    uiSetCtrlText(pnlTime, kTimeTrigger, head.triggerDate[0] ? clave + head.triggerDate : std::string());
    const struct {
        int campo, texto;
    } cursores[] = {{kIconosCursor1, kTimeCursor1}, {kIconosCursor2, kTimeCursor2}};
    for (const auto& c : cursores) {
        const double x = fPosicionEje(g, pnlIconos > 0 ? uiGetCtrlDouble(pnlIconos, c.campo) : 0.0);
        char hora[20] = {};
        if (bTimeAFecha(std::floor(x + 0.5), head.startDate, hora)) uiSetCtrlText(pnlTime, c.texto, hora);
    }
}

void vAvisoIdiomaTiempo(TipoAviso, const Aviso&) {
    vActualizarHoraCursores();
}

void vMostrarHoraInicio(int graph) {
    if (graph < 1 || !uiPanelExists(graph)) return;
    const bool visible = uiIsCtrlVisible(graph, kGrfTextoTrigger);
    uiSetCtrlVisible(graph, kGrfTextoTrigger, !visible);
    vMostrarCursorInicio(graph, visible ? 1 : 0);
}

void vMostrarCursorInicio(int /*graph*/, int wasShown) {
    const int activo = dGetGraficoActivo();
    if (activo < 1 || dNumCanalesGrafico(activo) < 1) return;
    // The marker belongs to the graph's own record, whichever was selected last.
    GeneralHead head;
    if (!bCabeceraHora(activo, head)) return;
    const double disparo = fTriggerOffset(head.startDate, head.triggerDate);
    uiSetWaitCursor(true);
    const std::vector<int> graficos =
        dSincronizado() ? vGraficosVentana(uiPanelParent(activo)) : std::vector<int>{activo};
    for (int g : graficos) {
        vSetGrafico(g);
        if (!bDentro(g, disparo) || wasShown != 0) {
            uiSetCursorColor(g, kGrfGraph, kCursorTrigger, UI_TRANSPARENT);
            continue;
        }
        uiSetCursorColor(g, kGrfGraph, kCursorTrigger, kColorTrigger);
        uiSetCursorPos(g, kGrfGraph, kCursorTrigger, disparo, fMitadY(g));
        uiSetCtrlInt(g, kGrfCursorMovil, kCursorTrigger);
        vCursorChanged(0);
        uiSetCtrlInt(g, kGrfCursorMovil, kCursorNinguno);
    }
    vSetGrafico(activo);
    uiSetWaitCursor(false);
}

void vEliminarHoraInicio() {
    const int activo = dGetGraficoActivo();
    if (activo < 1) return;
    uiSetWaitCursor(true);
    for (int g : vGraficosVentana(uiPanelParent(activo))) {
        uiSetCtrlVisible(g, kGrfTextoTrigger, false);
        uiSetCursorColor(g, kGrfGraph, kCursorTrigger, UI_TRANSPARENT);
    }
    uiSetWaitCursor(false);
}
