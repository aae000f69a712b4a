#include "app/inicio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/abrir.h"
#include "app/argumentos.h"
#include "app/arranque.h"
#include "app/estado_app.h"
#include "app/principal.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "explorer/explorador.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "print/impresion.h"
#include "tree/datos.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"

namespace {

// The record readers show their progress through the engine's dialog.
void vInstalarProgresoLectura() {
    vSetProgressHook([](ProgressEvent event, const std::string& title, int percent) {
        int& progreso = estadoApp.progresoLectura;
        switch (event) {
        case ProgressEvent::Begin: {
            std::string label;
            vGetLanguageString(kLangMensajes, "READING_FILE", configAct.dIdioma, label);
            progreso = uiProgressOpen(title, label, false);
            break;
        }
        case ProgressEvent::Update:
            if (progreso > 0) uiProgressUpdate(progreso, percent, false);
            break;
        case ProgressEvent::End:
            if (progreso > 0) uiProgressClose(progreso);
            progreso = -1;
            break;
        }
    });
}

// Places the main window on the screen and gives the oscillogram area three
// quarters of the width, the data tree the rest.
void vColocarVentanaPrincipal() {
    int h = 0, w = 0;
    uiScreenSize(h, w);
    uiSetPanelPos(pnlMain, 20, 1);
    uiSetPanelSize(pnlMain, h - 20, w - 1);
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    uiSetPanelSize(pnlM_Oscilos, area.height, 3 * w / 4);
    uiSetPanelPos(pnlM_TreeView, 0, 0);
}

void vMostrarLogo() {
    uiSetCtrlImage(pnlM_Oscilos, kOscilosLogo, sRutaPrograma("Iconos/LogoQor.bmp"));
}

// A snapshot run has no user to read its messages: they go to standard
// error, and the run fails when there was any. 0 / -1.
int dInformarMensajes() {
    int shown = 0;
    for (const UiPopupRecord& popup : uiPopupLog())
        if (popup.kind == "message") {
            std::fprintf(stderr, "oscview: %s: %s\n", popup.title.c_str(), popup.text.c_str());
            ++shown;
        }
    return shown ? -1 : 0;
}

// The report of the first record's window, with the configured page
// settings; the path on standard output when written. 0 / -1.
int dImprimirPdf(const std::string& path) {
    const int window = dGetNumOscilos() > 0 ? dGetPnlOscilosFila(1) : -1;
    if (window <= 0 || dExportarInforme(window, path) != 0) return -1;
    std::printf("%s\n", path.c_str());
    return 0;
}

} // namespace

const char* sVersionPrograma() {
    return OSC_VERSION;
}

namespace {

// An option that names a file, as "--name FILE" or "--name=FILE": true when
// `a` is one (the file in `fichero`, or the reason in `error` when it is
// missing).
bool bOpcionFichero(const std::string& a, const std::string& nombre, const char* tipo, int argc, char** argv,
                    int& i, std::string& fichero, std::string& error) {
    if (a == nombre) {
        if (i + 1 >= argc)
            error = nombre + " needs the path of the " + tipo + " file to write";
        else
            fichero = argv[++i];
        return true;
    }
    if (a.rfind(nombre + "=", 0) != 0) return false;
    fichero = a.substr(nombre.size() + 1);
    return true;
}

} // namespace

OpcionesInicio tOpcionesInicio(int argc, char** argv) {
    OpcionesInicio op;
    bool opciones = true; // until "--"
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!opciones || (a.rfind("--", 0) != 0 && a != "-h"))
            op.args.push_back(a);
        else if (a == "--")
            opciones = false;
        else if (a == "--help" || a == "-h")
            op.help = true;
        else if (a == "--version")
            op.version = true;
        else if (!bOpcionFichero(a, "--snapshot", "PNG", argc, argv, i, op.snapshot, op.error) &&
                 !bOpcionFichero(a, "--first-paint", "PNG", argc, argv, i, op.firstPaint, op.error) &&
                 !bOpcionFichero(a, "--print-pdf", "PDF", argc, argv, i, op.printPdf, op.error) &&
                 op.error.empty())
            op.error = "unknown option " + a + " (--help lists the options)";
    }
    return op;
}

int dLoadMainPanels() {
    vRegistrarArranque();
    // In this order, each into its parent (0: top level).
    const struct {
        int* handle;
        const int* parent;
        const char* name;
    } panels[] = {
        {&pnlMain, nullptr, "pnlMain"},
        {&pnlM_Menus, &pnlMain, "pnlM_Menus"},
        {&pnlM_Explorer, &pnlMain, "pnlM_Explorer"},
        {&pnlM_TreeView, &pnlM_Explorer, "pnlM_TreeView"},
        {&pnlM_Oscilos, &pnlM_Explorer, "pnlM_Oscilos"},
    };
    for (const auto& p : panels) {
        *p.handle = uiLoadPanelByName(p.parent ? *p.parent : 0, kFilePaneles, p.name);
        if (*p.handle < 0) return -1;
    }
    return 0;
}

int dInitiatePanels() {
    pnlTooltip = uiLoadPanelByName(0, kFilePaneles, "pnlTooltip");
    if (pnlTooltip < 0) return -1;
    uiSetPanelVisible(pnlTooltip, false);

    pnlPlantillaOscilo = uiLoadPanelByName(0, kFileMarbel, "pnlPlantillaOscilo");
    pnlPlantillaMaxMin = uiLoadPanelByName(0, kFileMarbel, "pnlPlantillaMaxMin");
    pnlPlantillaScroll = uiLoadPanelByName(0, kFileMarbel, "pnlPlantillaScroll");
    if (pnlPlantillaOscilo < 0 || pnlPlantillaMaxMin < 0 || pnlPlantillaScroll < 0) return -1;
    pnlPlantillaGrafico = uiLoadPanelByName(pnlPlantillaOscilo, kFileMarbel, "pnlPlantillaGrafico");
    if (pnlPlantillaGrafico < 0) return -1;
    uiSetPanelTitleBarColor(pnlPlantillaGrafico, 0x7D7D7D);

    vLeerConfig();

    dRightMenuBar = uiLoadMenuBar(0, kFilePaneles, 2);
    if (dRightMenuBar > 0) vInitiateMenu(dRightMenuBar);
    vInitiateMenu(uiPanelMenuBar(pnlM_Menus));
    vPrepararMenuPrincipal();

    pnlIconos = dCreatePanelIconos(pnlM_Menus);
    pnlTime = dCreatePanelTiempos(pnlM_Menus);

    vInitiateTreeExplorer();
    vInitiateTreeDatos();

    vColocarVentanaPrincipal();
    // Record files dropped from a file manager open as named on the command line.
    uiAcceptFileDrops(pnlMain);
    uiSetActivePanel(pnlM_TreeView);
    vMostrarLogo();
    return 0;
}

void vShowMainPanels() {
    for (int panel : {pnlMain, pnlM_Menus, pnlM_Explorer, pnlM_Oscilos, pnlM_TreeView})
        vSetPanelLabels(panel, configAct.dIdioma);
    for (int panel : {pnlMain, pnlM_Menus, pnlM_Explorer, pnlM_Oscilos, pnlM_TreeView}) uiDisplayPanel(panel);
    // The file explorer waits until the user asks for it (View menu).
    uiHidePanel(pnlM_TreeView);
    vAjustarPanelMenus();
}

void vFinalizarPaneles(bool guardarConfig) {
    if (pnlMain > 0) uiSetTimerEnabled(pnlMain, kMainTimerCursor, false);
    if (guardarConfig) vGuardarConfig();
    vFinalizeTreeExplorer();
    vFinalizeTreeDatos();
    for (int* panel :
         {&pnlTooltip, &pnlIconos, &pnlTime, &pnlM_Menus, &pnlM_TreeView, &pnlM_Oscilos, &pnlM_Explorer}) {
        if (*panel > 0) uiDiscardPanel(*panel);
        *panel = -1;
    }
}

void vTratarArgumentos(const std::vector<std::string>& args) {
    for (const std::string& piece : vSplitArgumentos(args)) vAbrirRegistro(piece);
}

void vInitiateAppFile(const std::string& name) {
    std::string path;
    if (!bRecordPathFromName(name, path)) {
        uiMessage("Error: " + name, sTextoIdiomaActual(kLangMensajes, "ERROR_PARAM_INI"));
        return;
    }
    path = sRutaSinBlancosSiFalta(path);
    // A record that cannot be read is told once, with the file and the
    // reason, rather than once per channel; a cut data file once, by the
    // samples it holds.
    GeneralHead head;
    int presentes = 0, declaradas = 0;
    if (dSetFiles(path) != 0 || dReadHead(head) != 0 || dReadSampleCounts(head, presentes, declaradas) != 0) {
        uiMessage("Error: " + name,
                  sTextoIdiomaActual(kLangMensajes, "ERROR_READING_FILE") + "\n" + sReadFailure());
        return;
    }
    if (const std::string aviso = sShortDataWarning(head); !aviso.empty()) uiMessage("Error: " + name, aviso);
    vAnotarReciente(path);
    const std::string title = sTextoIdiomaActual(kLangMensajes, "GENERATING_GRAPHS");
    const int progress = uiProgressOpen(title, title, false);
    const LoteGraficos lote;
    const int a = head.analogCount;
    const int d = head.digitalCount;
    const int total = a + d;
    if (total == 0) {
        uiProgressClose(progress);
        return;
    }
    // The first channel that cannot be read has told why; the others of the
    // same record would only tell it again.
    for (int k = 1; k <= total; ++k) {
        const bool analogico = k <= a;
        const int numero = analogico ? k : k - a;
        if (dAddCanal(path, numero, analogico ? 0 : 1, -1, -1, 1.0, numero == (analogico ? a : d) ? 1 : 0) <
            0)
            break;
        uiProgressUpdate(progress, 100 * k / total, true);
    }
    uiProgressClose(progress);
}

int dPrepararAplicacion(int argc, char** argv) {
    if (uiInit(argc, argv) != 0) return -1;
    vSetProgramDir(uiProgramDir());
    vInstalarProgresoLectura();
    if (dLoadMainPanels() != 0 || dInitiatePanels() != 0) return -1;
    vShowMainPanels();
    return 0;
}

int dEjecutarAplicacion(int argc, char** argv, const OpcionesInicio& opciones) {
    const bool informe = !opciones.printPdf.empty();
    // A report is made without a display.
    if (informe) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (dPrepararAplicacion(argc, argv) != 0) return -1;
    if (opciones.args.empty())
        dAddOsciloVacio();
    else
        vTratarArgumentos(opciones.args);
    const bool sinUsuario = informe || !opciones.snapshot.empty() || !opciones.firstPaint.empty();
    int result = 0;
    if (informe)
        result = dImprimirPdf(opciones.printPdf);
    else if (!opciones.firstPaint.empty())
        result = dGuardarPrimeraPintura(opciones.firstPaint);
    else
        result = opciones.snapshot.empty() ? uiRunLoop() : dGuardarInstantanea(opciones.snapshot);
    if (sinUsuario && dInformarMensajes() != 0) result = -1;
    // A snapshot or a report is no session of the user's: it leaves the settings alone.
    vFinalizarPaneles(!sinUsuario);
    return result < 0 ? result : 0;
}
