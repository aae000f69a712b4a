/*
 * Builds the information dialogs by loading a panel, labelling its tabs and filling them from the
 * record's files. The record tab has to be filled first, because the header it reads is also
 * needed to read the channel and decode its texts. The dCrear functions return the filled panel
 * without showing it, and the vShow functions pass that panel on to be popped up and discarded.
 */
#include "workspace/info_canal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "records/codepage.h"
#include "records/record.h"
#include "ui/ui.h"

#include <string>

namespace {

// Controls of the information tabs.
enum : int {
    kRegFichero = 6,
    kRegEstacion = 5,
    kRegEquipo = 4,
    kRegRevision = 7,
    kRegInicio = 3,
    kRegDisparo = 2,
};
// Each tab numbers its controls separately, so 6 is the file field in all three lists while the
// other numbers differ. Use a constant only with its own kind of tab.
enum : int {
    kAnaFichero = 6,
    kAnaNumero = 8,
    kAnaNombre = 7,
    kAnaFase = 3,
    kAnaCircuito = 5,
    kAnaUnidades = 4,
    kAnaA = 15,
    kAnaB = 9,
    kAnaMin = 13,
    kAnaMax = 12,
    kAnaSkew = 14,
    kAnaPrimario = 11,
    kAnaSecundario = 10,
    kAnaBase = 2,
};
enum : int {
    kDigFichero = 6,
    kDigNumero = 5,
    kDigNombre = 4,
    kDigFase = 2,
    kDigCircuito = 3,
    kDigNormal = 7,
};

// Texts stay in the record's own encoding until shown, so `head` must already have been read for
// the conversion to UTF-8 to be right.
std::string sTextoRegistro(const char* text, const GeneralHead& head) {
    return sTextoUtf8(text, head.textEncoding);
}

// Reads the record's header into the record tab; the header stays in `head`
// for the channel tab. False (and the message told) when it cannot be read.
bool bLlenarRegistro(int tab, const std::string& path, GeneralHead& head) {
    uiSetCtrlText(tab, kRegFichero, path);
    // A path with no dot at all is turned down without a message, leaving just the path on the
    // tab.
    if (path.find('.') == std::string::npos) return false;
    // dReadHead takes no path: it depends on dSetFiles having selected the record just before, and
    // the || skips it when that fails.
    if (dSetFiles(path) != 0 || dReadHead(head) != 0) {
        vMostrarError("ERROR_READING_FILE");
        return false;
    }
    // The dates are reformatted in a copy, so the header handed back to the caller keeps them as
    // read.
    GeneralHead fechas = head;
    vAplicarFormatoFecha(fechas);
    uiSetCtrlText(tab, kRegEstacion, sTextoRegistro(head.stationName, head));
    uiSetCtrlText(tab, kRegEquipo, sTextoRegistro(head.deviceId, head));
    // A 1991 COMTRADE configuration names no revision year.
    uiSetCtrlInt(tab, kRegRevision, head.format == 1 && head.revisionYear < 1991 ? 1991 : head.revisionYear);
    uiSetCtrlText(tab, kRegInicio, fechas.startDate);
    uiSetCtrlText(tab, kRegDisparo, fechas.triggerDate);
    return true;
}

void vLlenarAnalogico(int tab, const std::string& path, int number, const GeneralHead& head) {
    // File and number are written before the read, so they still identify the channel when its
    // description cannot be read.
    uiSetCtrlText(tab, kAnaFichero, path);
    uiSetCtrlInt(tab, kAnaNumero, number);
    AnalogicHead c;
    if (dReadAnalogicHead(number, head, c) != 0) {
        vMostrarError("ERROR_READING_FILE");
        return;
    }
    uiSetCtrlText(tab, kAnaNombre, sTextoRegistro(c.name, head));
    uiSetCtrlText(tab, kAnaFase, sTextoRegistro(c.phase, head));
    uiSetCtrlText(tab, kAnaCircuito, sTextoRegistro(c.circuit, head));
    uiSetCtrlText(tab, kAnaUnidades, sTextoRegistro(c.units, head));
    // The factors with every digit the file gives (at least seven significant ones).
    for (const auto& [campo, valor] : {std::pair{kAnaA, c.a}, std::pair{kAnaB, c.b}}) {
        // The magnitude sets the decimals: 0.00123 has a log10 of about -2.9, floored to -3, which
        // gives 9 decimals and shows 0.001230000. Zero and non-finite values take 6 directly,
        // since their logarithm could not be converted to an int.
        const double m = std::fabs(valor);
        const int decimales =
            m > 0.0 && std::isfinite(m) ? 6 - static_cast<int>(std::floor(std::log10(m))) : 6;
        // The clamp keeps large factors at 6 decimals (250 would otherwise get 4) and stops tiny
        // ones at 15.
        uiSetCtrlPrecision(tab, campo, std::clamp(decimales, 6, 15));
        uiSetCtrlDouble(tab, campo, valor);
    }
    uiSetCtrlInt(tab, kAnaMin, c.min);
    uiSetCtrlInt(tab, kAnaMax, c.max);
    uiSetCtrlDouble(tab, kAnaSkew, c.skew);
    uiSetCtrlDouble(tab, kAnaPrimario, c.primary);
    uiSetCtrlDouble(tab, kAnaSecundario, c.secondary);
    // A zero scaleBase means none was given; the field is then emptied rather than filled with a
    // NUL character.
    uiSetCtrlText(tab, kAnaBase, c.scaleBase ? std::string(1, c.scaleBase) : std::string());
}

void vLlenarDigital(int tab, const std::string& path, int number, const GeneralHead& head) {
    uiSetCtrlText(tab, kDigFichero, path);
    uiSetCtrlInt(tab, kDigNumero, number);
    DigitalHead c;
    if (dReadDigitalHead(number, head, c) != 0) {
        vMostrarError("ERROR_READING_FILE");
        return;
    }
    uiSetCtrlText(tab, kDigNombre, sTextoRegistro(c.name, head));
    uiSetCtrlText(tab, kDigFase, sTextoRegistro(c.phase, head));
    uiSetCtrlText(tab, kDigCircuito, sTextoRegistro(c.circuit, head));
    uiSetCtrlInt(tab, kDigNormal, c.normalState);
}

// Loads an information container and labels its tabs; -1 on failure.
int dCargarInfo(const char* name) {
    const int panel = dCargarDialogoPaneles(name);
    if (panel < 1) return -1;
    // The number of tabs is not fixed here: the loop ends at the first index that has no page.
    for (int i = 0, tab; (tab = uiTabPagePanel(panel, kInfoTabs, i)) > 0; ++i) {
        vSetPanelLabels(tab, configAct.dIdioma);
        // The tab shows the page's title, a language key in the resource.
        std::string titulo;
        vGetLanguageString(kLangUi, uiGetPanelTitle(tab), configAct.dIdioma, titulo);
        // A key without a translation leaves the tab label from the resource in place.
        if (!titulo.empty()) uiSetTabPageLabel(panel, kInfoTabs, i, titulo);
    }
    return panel;
}

} // namespace

int dCargarDialogoPaneles(const char* name) {
    const int panel = uiLoadPanelByName(0, kFilePaneles, name);
    if (panel > 0) vSetPanelLabels(panel, configAct.dIdioma);
    return panel;
}

void vMostrarDialogoModal(int panel) {
    if (panel < 1) return;
    uiPopupPanel(panel);
    // pnlInfo_button may already have discarded the panel during the pop-up, hence the check
    // before discarding it here.
    if (uiPanelExists(panel)) uiDiscardPanel(panel);
}

// ---- Information -------------------------------------------------------------

int dCrearInfoCanalPanel(const std::string& path, int number, int type) {
    uiSetWaitCursor(true);
    const int panel = dCargarInfo(type == 0 ? "pnlInfoCanalAnalogico" : "pnlInfoCanalDigital");
    if (panel > 0) {
        const int registro = uiTabPagePanel(panel, kInfoTabs, 0);
        const int canal = uiTabPagePanel(panel, kInfoTabs, 1);
        GeneralHead head;
        // The record tab reports a header that cannot be read; the channel
        // tab then shows what it can (its file and number).
        const bool leido = bLlenarRegistro(registro, path, head);
        // The channel is read only after a good header; any type other than 0 is handled as
        // digital.
        if (leido && type == 0)
            vLlenarAnalogico(canal, path, number, head);
        else if (leido)
            vLlenarDigital(canal, path, number, head);
        else
            uiSetCtrlText(canal, type == 0 ? int{kAnaFichero} : int{kDigFichero}, path);
    }
    uiSetWaitCursor(false);
    return panel;
}

int dCrearInfoRegistroPanel(const std::string& path) {
    uiSetWaitCursor(true);
    const int panel = dCargarInfo("pnlInfoFichero");
    GeneralHead head;
    // The result is ignored on purpose: the panel is returned even when the header could not be
    // read.
    if (panel > 0) bLlenarRegistro(uiTabPagePanel(panel, kInfoTabs, 0), path, head);
    uiSetWaitCursor(false);
    return panel;
}

void vShowInfoCanalPanel(const std::string& path, int number, int type) {
    vMostrarDialogoModal(dCrearInfoCanalPanel(path, number, type));
}

void vShowInfoRegistroPanel(const std::string& path) {
    vMostrarDialogoModal(dCrearInfoRegistroPanel(path));
}

int pnlInfo_button(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) uiDiscardPanel(panel);
    return 0;
}
