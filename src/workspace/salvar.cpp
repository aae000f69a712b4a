/*
 * Decides whether an oscillogram window holds unsaved changes and carries a save from dialog to
 * file. Opening the dialog first collects the headers of the active window's records in
 * estadoWorkspace.grabado and checks them. The dialog is then filled from those headers, and each
 * change of format or revision passes through vAplicarFormato, which adjusts the choices and
 * redisplays the dates. The save button reads the options, asks for a file and writes it from the
 * same shared lists, so these must stay filled while the dialog is open. The window's
 * kOsciloSalvado mark links the two halves: a save sets it and a deletion clears it.
 */
#include "workspace/salvar.h"

#include <algorithm>

#include <strings.h>

#include <cctype>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/language.h"
#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "records/record.h"
#include "records/ruta.h"
#include "records/save_engine.h"
#include "records/timestamps.h"
#include "ui/ui.h"
#include "workspace/fuente_ventana.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

int dOsciloSalvar() {
    const int window = dGetPnlOscilos();
    if (window < 1) return 0;
    // A window without channels holds nothing a save could write.
    const std::vector<int> graficos = vGraficosVentana(window);
    // A window with no graphs ends here too, so graficos.front() below has an element to return.
    if (std::none_of(graficos.begin(), graficos.end(), [](int g) { return dNumCanalesGrafico(g) > 0; }))
        return 0;
    // The mark has three meanings: 1 is saved, 0 is changed, and any other value leaves the answer
    // to the comparison below.
    const int estado = uiGetCtrlInt(window, kOsciloSalvado);
    if (estado == 1) return 0;
    if (estado == 0) return 1;

    // Undetermined: the window is unchanged when it shows exactly one record
    // with every one of its channels.
    if (dNumCanalesGrafico(graficos.front()) < 1) return 0;
    // The first channel chooses the record to compare with; one channel from another file is
    // enough to count the window as changed.
    const std::string path = tFilaCanal(graficos.front(), 1).path;
    for (int g : graficos)
        for (const FilaCanal& canal : vCanalesGrafico(g))
            if (canal.path != path) return 1;

    GeneralHead head;
    // A record that cannot be opened or read cannot prove the window unchanged, so the answer is
    // 1.
    if (dSetFiles(path) != 0 || dReadHead(head) != 0) return 1;
    for (int n = 1; n <= head.analogCount; ++n) {
        AnalogicHead canal;
        // A channel whose header cannot be read is skipped and does not count as missing. The last
        // argument is the graph type, 0 for analogue and 1 below for digital.
        if (dReadAnalogicHead(n, head, canal) == 0 && dOsciloContieneCanal(path, n, 0) == 0) return 1;
    }
    for (int n = 1; n <= head.digitalCount; ++n) {
        DigitalHead canal;
        if (dReadDigitalHead(n, head, canal) == 0 && dOsciloContieneCanal(path, n, 1) == 0) return 1;
    }
    return 0;
}

// With the path "a.cfg", a text "Cannot read %s" gives "Cannot read a.cfg" and a text "Cannot
// read" gives "Cannot read (a.cfg)". Without a path, a text that has no %s is returned as it is.
std::string sTextoMensaje(const MensajeGrabado& m) {
    const std::string formato = sTextoIdiomaActual(kLangMensajes, m.key);
    if (formato.find("%s") == std::string::npos)
        return m.path.empty() ? formato : formato + " (" + m.path + ")";
    std::string texto;
    vFormatearTexto(formato, std::vector<std::string>{m.path}, texto);
    return texto;
}

namespace {

constexpr int kColorRojo = 0xFF0000;
constexpr int kColorNegro = 0x000000;
// These texts are both the hint shown beside a date and the key by which vGuardarFechaCompacta
// knows how the typed date must be read.
constexpr const char* kFormaCOM91 = "mm/dd/yy,hh:mm:ss.ssssss";
constexpr const char* kFormaCOM99 = "dd/mm/yyyy,hh:mm:ss.ssssss";

// The headers of the active window's records, one per file, sorted by start.
int dReadConfigsToSave(std::vector<GeneralHead>& records, MensajeGrabado& error) {
    records.clear();
    // The save works on the active window, whereas dOsciloSalvar above looks at the current one.
    const int window = dGetPnlOscilosActivo();
    if (window < 1) {
        error = {"NO_OSCILO", ""};
        return -1;
    }
    return dLeerFuentesGrabado(vRutasVentana(window), records, error);
}

bool bComtrade(int dialog) {
    return uiGetCtrlInt(dialog, kSaveFormato) == 1;
}

// The ring's value is the year itself, so it can be compared directly with 1991, 1999 or 2013.
int dRevision(int dialog) {
    return uiGetCtrlInt(dialog, kSaveRevision);
}

// Keeps a date the user typed (in the form shown beside it) as the compact
// date, so that a change of revision shows it again in the new form.
void vGuardarFechaCompacta(int dialog, int formControl, int compactControl, int dateControl) {
    // The form shown, not the revision ring, tells how the date was typed, because the ring may
    // already hold the new revision. While the form is empty no date has been shown, and the
    // compact date taken from the record must not be overwritten.
    const std::string forma = uiGetCtrlText(dialog, formControl);
    const std::string fecha = uiGetCtrlText(dialog, dateControl);
    if (forma.empty()) return;
    if (fecha.empty()) {
        uiSetCtrlText(dialog, compactControl, "");
        return;
    }
    char compacta[kFechaLen];
    if (forma == kFormaCOM91)
        vConvertirFechaFromCOM91(fecha.c_str(), compacta);
    else
        vConvertirFechaFromCOM99(fecha.c_str(), compacta);
    // A date that converts to nothing leaves the earlier compact date in place, and vMostrarFechas
    // then shows that one again.
    if (compacta[0] != '\0') uiSetCtrlText(dialog, compactControl, compacta);
}

// Both dates are stored before either is shown, because showing replaces the form needed to read
// the typed text. Going from 1991 to 1999, a date beginning 03/25 is read month first and comes
// back beginning 25/03.
void vMostrarFechas(int dialog) {
    vGuardarFechaCompacta(dialog, kSaveFormaDisparo, kSaveDisparoCompacto, kSaveDisparo);
    vGuardarFechaCompacta(dialog, kSaveFormaInicio, kSaveInicioCompacto, kSaveInicio);
    vSetPnlFechaFormato(dialog, kSaveFormaDisparo, kSaveDisparoCompacto, kSaveDisparo);
    vSetPnlFechaFormato(dialog, kSaveFormaInicio, kSaveInicioCompacto, kSaveInicio);
}

// The data forms the revision can write: ASCII alone for 1991, BINARY too
// for 1999, the 32-bit forms for 2013. The choice is kept where it fits.
void vOfrecerDatos(int dialog) {
    static const char* const kNombres[] = {"ASCII", "BINARY", "BINARY32", "FLOAT32"};
    const int revision = dRevision(dialog);
    // Gives 1 for Qor and for 1991, 4 for 2013 and 2 for the remaining revision. The names are
    // ordered so that each revision offers the first entries of the list.
    const int formas = !bComtrade(dialog) || revision == 1991 ? 1 : revision == 2013 ? 4 : 2;
    // Read before the list is emptied, since the selection has to be restored afterwards.
    const int actual = uiGetCtrlInt(dialog, kSaveDatos);
    uiListDelete(dialog, kSaveDatos, 0, uiListCount(dialog, kSaveDatos));
    for (int i = 0; i < formas; ++i) uiListInsert(dialog, kSaveDatos, i, kNombres[i], i);
    // A choice that no longer fits falls back to the last one offered: FLOAT32 (3) under 2013
    // becomes BINARY (1) under 1999, where formas is 2.
    uiSetCtrlInt(dialog, kSaveDatos, actual < formas ? actual : formas - 1);
}

// Dims what the chosen format and revision do not use.
void vAplicarFormato(int dialog) {
    const bool comtrade = bComtrade(dialog);
    const int revision = dRevision(dialog);
    for (int c : {kSaveRevision, kSaveEstacion, kSaveEquipo, kSaveInicio, kSaveDisparo})
        uiSetCtrlDimmed(dialog, c, !comtrade);
    vOfrecerDatos(dialog);
    uiSetCtrlDimmed(dialog, kSaveDatos, !comtrade || revision == 1991);
    const bool cff = comtrade && revision == 2013;
    // The box is cleared as well as dimmed, so a tick made under 2013 does not come back when the
    // user returns to that revision.
    if (!cff) uiSetCtrlInt(dialog, kSaveCff, 0);
    uiSetCtrlDimmed(dialog, kSaveCff, !cff);
    vMostrarFechas(dialog);
}

// COMTRADE sources can only be saved as COMTRADE; a single record lends its
// texts and its trigger, the first one its start.
void vLlenarPanelSave(int dialog, const std::vector<GeneralHead>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const GeneralHead& r = records[i];
        // Records of another format lend nothing to the dialog.
        if (r.format != 1) continue;
        uiSetCtrlInt(dialog, kSaveFormato, 1);
        uiSetCtrlDimmed(dialog, kSaveFormato, true);
        if (records.size() == 1) {
            uiSetCtrlText(dialog, kSaveEstacion, r.stationName);
            uiSetCtrlText(dialog, kSaveEquipo, r.deviceId);
            uiSetCtrlText(dialog, kSaveDisparoCompacto, r.triggerStamp);
        }
        // The records are sorted by start, so the first one has the earliest start. The compact
        // dates must be set before vAplicarFormato, which turns them into the visible ones.
        if (i == 0) uiSetCtrlText(dialog, kSaveInicioCompacto, r.startStamp);
    }
    vAplicarFormato(dialog);
}

// Checks a date field: red and the message when it does not read in the
// revision's form, else black and rewritten in its normal form.
int dChequearFecha(int dialog, int control, int revision, std::string& date, std::string& error) {
    date = uiGetCtrlText(dialog, control);
    MensajeGrabado m;
    // The check also rewrites date in its normal form, which goes back to the field and on to the
    // caller. On failure the field keeps what the user typed.
    if (dChequearFormatoFecha(date, revision, m) != 0) {
        uiSetCtrlTextColor(dialog, control, kColorRojo);
        error = sTextoMensaje(m);
        return -1;
    }
    uiSetCtrlTextColor(dialog, control, kColorNegro);
    uiSetCtrlText(dialog, control, date);
    return 0;
}

int dLeerOpciones(int dialog, OpcionesGrabado& o, std::string& error) {
    o = OpcionesGrabado{};
    o.format = bComtrade(dialog) ? 1 : 0;
    // Qor returns before the dates are checked, so an unreadable text in a dimmed date field
    // cannot stop the save.
    if (o.format == 0) {
        o.revision = 0;
        o.dataForm = kDataAscii;
        return 0;
    }
    o.revision = dRevision(dialog);
    o.dataForm = uiGetCtrlInt(dialog, kSaveDatos);
    o.cff = o.revision == 2013 && uiGetCtrlInt(dialog, kSaveCff) != 0;
    o.station = uiGetCtrlText(dialog, kSaveEstacion);
    o.device = uiGetCtrlText(dialog, kSaveEquipo);
    // The start is checked first; when it fails, the trigger is not looked at and keeps its
    // colour.
    if (dChequearFecha(dialog, kSaveInicio, o.revision, o.start, error) != 0) return -1;
    return dChequearFecha(dialog, kSaveDisparo, o.revision, o.trigger, error);
}

// The name of the record to write, with the extension of its format; false
// when the user cancels.
bool bPreguntarFichero(const OpcionesGrabado& o, std::string& path) {
    const std::string ext = o.format == 0 ? ".osc" : o.cff ? ".cff" : ".cfg";
    std::string mayusculas = ext;
    for (char& c : mayusculas) c = char(std::toupper(static_cast<unsigned char>(c)));
    // For ".cfg" this gives "*.CFG (*.cfg *.CFG)", which covers both spellings where file names
    // are case-sensitive.
    const std::string filtro = "*" + mayusculas + " (*" + ext + " *" + mayusculas + ")";
    if (uiFileSelect("", "", filtro, true, path) != 1 || path.empty()) return false;
    const std::string nombre = sNombreBase(path);
    // The extension is compared without regard to case: "REC.CFG" stays as it is, "rec" becomes
    // "rec.cfg" and "rec.osc" becomes "rec.osc.cfg". A name that is only the extension gets it
    // added too.
    if (nombre.size() <= ext.size() ||
        strcasecmp(nombre.c_str() + nombre.size() - ext.size(), ext.c_str()) != 0)
        path += ext;
    return true;
}

void vMostrarEstado(int dialog, const std::string& texto) {
    uiSetCtrlText(dialog, kSaveEstado, texto);
}

} // namespace

// Does nothing for Qor. Without a compact date only the form is updated and the text in
// dateControl stays. What the user typed must be stored first, as vMostrarFechas does, or it is
// overwritten here.
void vSetPnlFechaFormato(int dialog, int formControl, int compactControl, int dateControl) {
    if (!bComtrade(dialog)) return;
    const bool com91 = dRevision(dialog) == 1991;
    uiSetCtrlText(dialog, formControl, com91 ? kFormaCOM91 : kFormaCOM99);
    const std::string compacta = uiGetCtrlText(dialog, compactControl);
    if (compacta.empty()) return;
    char fecha[kFechaLen];
    if (com91)
        vConvertirFechaToCOM91(compacta.c_str(), fecha);
    else
        vConvertirFechaToCOM99(compacta.c_str(), fecha);
    uiSetCtrlText(dialog, dateControl, fecha);
}

// Fills the shared lists and checks them before loading the panel, so a refused window never gets
// a dialog. On success the caller owns the panel and has to discard it.
int dCrearPanelSave() {
    EstadoGrabado& e = estadoWorkspace.grabado;
    uiSetWaitCursor(true);
    MensajeGrabado m;
    int result = dReadConfigsToSave(e.listaConfigGrabar, m);
    if (result == 0) result = dCondicionesGrabado(e.listaConfigGrabar, e.listaFrecGrabar, m);
    const int dialog = result == 0 ? uiLoadPanelByName(0, kFilePaneles, "pnlSave") : -1;
    if (dialog > 0) {
        vSetPanelLabels(dialog, configAct.dIdioma);
        vLlenarPanelSave(dialog, e.listaConfigGrabar);
    }
    uiSetWaitCursor(false);
    if (result != 0) uiMessage("ERROR", sTextoMensaje(m));
    return dialog;
}

void vShowPanelSave() {
    const int dialog = dCrearPanelSave();
    if (dialog < 1) return;
    uiPopupPanel(dialog);
    // The buttons may already have discarded the panel. The shared lists are cleared only now,
    // because the save button needs them until the dialog closes.
    if (uiPanelExists(dialog)) uiDiscardPanel(dialog);
    estadoWorkspace.grabado = {};
}

// Relies on the lists that dCrearPanelSave filled for this same window. The options come before
// the file question, so a wrong date is reported before the user picks a name. After a cancelled
// question neither the window's mark nor informeGrabado is touched, so a result of 0 alone does
// not prove that a file was written.
int dProcedimientoGrabadoOscilo(int window, int dialog, std::string& error, InformeGrabado* informeGrabado) {
    if (window < 1) {
        error = sTextoMensaje({"NO_OSCILO", ""});
        return -1;
    }
    OpcionesGrabado o;
    if (dLeerOpciones(dialog, o, error) != 0) return -1;
    std::string path;
    if (!bPreguntarFichero(o, path)) return 0;

    EstadoGrabado& e = estadoWorkspace.grabado;
    FuenteVentana fuente(window);
    MensajeGrabado m;
    InformeGrabado informe;
    uiSetWaitCursor(true);
    const int result = dGrabarFichero(e.listaConfigGrabar, e.listaFrecGrabar, path, o, fuente, m, &informe);
    uiSetWaitCursor(false);
    if (result != 0) {
        error = sTextoMensaje(m);
        return -1;
    }
    // Set only after the file has been written; from here dOsciloSalvar answers 0 until something
    // resets the mark.
    uiSetCtrlInt(window, kOsciloSalvado, 1);
    if (informeGrabado) *informeGrabado = informe;
    return 0;
}

int pnlSave_tipo(int panel, int, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    if (!bComtrade(panel)) {
        MensajeGrabado m;
        if (dCondicionGrabadoQOR(estadoWorkspace.grabado.listaConfigGrabar, m) != 0) {
            uiMessage("ERROR", sTextoMensaje(m));
            // Records that do not meet the Qor conditions put the ring back to COMTRADE, before
            // vAplicarFormato reads it to dim the controls.
            uiSetCtrlInt(panel, kSaveFormato, 1);
        }
    }
    vAplicarFormato(panel);
    return 0;
}

int pnlSave_version(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) vAplicarFormato(panel);
    return 0;
}

int pnlSave_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    // Every control other than the save button just closes the dialog.
    if (control != kSaveGuardar) {
        uiDiscardPanel(panel);
        return 0;
    }
    vMostrarEstado(panel, "");
    std::string error;
    InformeGrabado informe;
    // After an error the dialog stays open with its entries, so the user can correct them and try
    // again.
    if (dProcedimientoGrabadoOscilo(dGetPnlOscilosActivo(), panel, error, &informe) != 0) {
        uiMessage("Error", error);
        return 0;
    }
    if (!informe.textosCambiados && informe.fueraDeFloat32 == 0) {
        uiDiscardPanel(panel);
        return 0;
    }
    // Saved, but not everything as shown: the dialog stays to say so.
    std::string aviso;
    if (informe.textosCambiados) aviso = sTextoIdiomaActual(kLangMensajes, "ERROR_SAVE_TEXTS_CHANGED");
    if (informe.fueraDeFloat32 > 0)
        aviso += (aviso.empty() ? "" : " ") +
                 sTextoMensaje({"SAVE_FLOAT32_GAPS", std::to_string(informe.fueraDeFloat32)});
    vMostrarEstado(panel, aviso);
    // The file is already written, so only closing is left; the cancel button takes the label for
    // that.
    uiSetCtrlDimmed(panel, kSaveGuardar, true);
    uiSetCtrlLabel(panel, kSaveCancelar, sTextoIdiomaActual(kLangUi, "BTN_CLOSE"));
    return 0;
}

// Creation notices are not handled here, which is why vDevolverGrafico clears the mark itself.
// vSuperponerOscilo reads the mark before emptying the old window, since the deletions would reset
// it.
void vAvisoSalvar(TipoAviso tipo, const Aviso& aviso) {
    if (tipo != kAvisoCanalBorrado && tipo != kAvisoGraficoBorrado) return;
    if (aviso.ventana > 0 && uiPanelExists(aviso.ventana)) uiSetCtrlInt(aviso.ventana, kOsciloSalvado, 0);
}
