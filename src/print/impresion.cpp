/*
 * Takes an oscillogram window to the printer, the preview, a PDF file or PNG images, and runs the
 * dialog that edits the page settings. Each route fills a UiReportSetup with its target, and
 * dInforme lays out the pages and gives uiReport a callback that draws one page per call. The
 * setup travels both ways: it comes back with the error, the failed path and the orientation,
 * which the callers read afterwards. Title, orientation and graphs per page come from configAct,
 * which the dialog changes on accept.
 */
#include "print/impresion.h"

#include <algorithm>
#include <cctype>

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "print/dibujo_informe.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"

namespace {

// Page-setup dialog controls (Impresion.uir panel 3).
enum : int {
    kConfigCancelar = 2,
    kConfigAceptar = 3,
    kConfigTitulo = 4,
    kConfigGraficos = 5,
    kConfigLandscape = 6,
    kConfigColor = 7,
    kConfigSeleccion = 8,
    kConfigVisible = 9,
    kConfigComentario = 10,
};
constexpr int kPanelConfig = 3;

// The message of a failed report: what failed, the file and why.
std::string sMotivo(const UiReportSetup& setup) {
    // A failure without a cause of its own, UI_REPORT_OK included, leaves the switch and gets the
    // general message about the pages.
    switch (setup.error) {
    case UI_REPORT_NO_PRINTER: return sTextoIdiomaActual(kLangMensajes, "NO_IMPRESORA");
    case UI_REPORT_NO_FOLDER: return sTextoIdiomaActual(kLangMensajes, "PRINT_ERR_CARPETA");
    case UI_REPORT_NO_PERMISSION: return sTextoIdiomaActual(kLangMensajes, "PRINT_ERR_PERMISO");
    case UI_REPORT_WRITE_FAILED: return sTextoIdiomaActual(kLangMensajes, "PRINT_ERR_ESCRITURA");
    case UI_REPORT_OK:
    case UI_REPORT_COMPOSE_FAILED: break;
    }
    return sTextoIdiomaActual(kLangMensajes, "PRINT_ERR_PAGINAS");
}

void vMostrarFallo(const UiReportSetup& setup) {
    // Without a printer there is no file to name, so the reason stands alone.
    if (setup.error == UI_REPORT_NO_PRINTER) {
        uiMessage("Error", sMotivo(setup));
        return;
    }
    std::string text = sTextoIdiomaActual(kLangMensajes, "ERROR_EXPORT");
    if (!setup.errorPath.empty()) text += "\n" + setup.errorPath;
    uiMessage("Error", text + "\n" + sMotivo(setup));
}

// The caller sets target and path beforehand; the rest of the setup is filled here. The result is
// uiReport's own, negative on failure.
int dInforme(int window, UiReportSetup& setup) {
    setup.title = configAct.sTituloInforme;
    setup.printLabel = sTextoIdiomaActual(kLangUi, "MENU_FILE_PRINT");
    uiSetWaitCursor(true);
    Informe informe = tInforme(window, configAct.dLandscape != 0);
    setup.landscape = informe.landscape;
    // Counted before the orientation is final. This holds because tInforme sizes its tables for a
    // landscape sheet either way, so a new layout gives the same number of pages.
    setup.pages = static_cast<int>(informe.paginas.size());
    uiSetWaitCursor(false);
    // The printer dialog may turn the sheet: the report is laid out again for it.
    return uiReport(setup, [&informe, window](int report, int page) {
        // `informe` is captured by reference, so a new layout made for one page serves the
        // following ones too. If the page size can't be read, the current layout stays.
        int alto = 0, ancho = 0;
        if (uiReportPageSize(report, alto, ancho) == 0 && ancho != informe.ancho)
            informe = tInforme(window, ancho > alto);
        return dDibujarPagina(report, informe, page);
    });
}

// Compares backwards from the last character, lowering `text` alone, so `end` must be given in
// lower case: "A.PDF" matches ".pdf". The length test comes first because std::equal reads
// end.size() characters of `text`.
bool bTerminaEn(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

void vImprimirOsciloActivo(int mode) {
    const int window = dGetPnlOscilosActivo();
    if (window <= 0) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
        return;
    }
    UiReportSetup setup;
    setup.target = mode == 1 ? UI_REPORT_PREVIEW : UI_REPORT_PRINTER;
    const int result = dInforme(window, setup);
    // Done before the result is looked at, so the orientation is kept even when printing fails. A
    // preview leaves the setting alone.
    if (setup.target == UI_REPORT_PRINTER) configAct.dLandscape = setup.landscape ? 1 : 0;
    if (result < 0) vMostrarFallo(setup);
}

int dExportarInforme(int window, const std::string& path) {
    UiReportSetup setup;
    setup.target = bTerminaEn(path, ".png") ? UI_REPORT_PNG : UI_REPORT_PDF;
    setup.path = path;
    if (dInforme(window, setup) == 0) return 0;
    // When the report names no failed file, the requested path is shown instead.
    if (setup.errorPath.empty()) setup.errorPath = path;
    vMostrarFallo(setup);
    return -1;
}

void vExportarOsciloActivo() {
    const int window = dGetPnlOscilosActivo();
    if (window <= 0) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
        return;
    }
    std::string path;
    if (uiFileSelect(sTextoIdiomaActual(kLangUi, "DLG_EXPORT"), configAct.sDirActual,
                     "PDF (*.pdf);;PNG (*.png)", true, path) != 1)
        return;
    // Another extension is kept and added to: "a.txt" becomes "a.txt.pdf", while "a.PNG" stays as
    // it is.
    if (!bTerminaEn(path, ".pdf") && !bTerminaEn(path, ".png")) path += ".pdf";
    dExportarInforme(window, path);
}

void vShowConfigPag() {
    const int panel = uiLoadPanel(0, kFileImpresion, kPanelConfig);
    if (panel < 0) return;
    vSetPanelLabels(panel, configAct.dIdioma);
    uiSetCtrlText(panel, kConfigTitulo, configAct.sTituloInforme);
    uiSetCtrlInt(panel, kConfigGraficos, std::max(1, configAct.dGraficosPagina));
    uiSetCtrlInt(panel, kConfigLandscape, configAct.dLandscape != 0 ? 1 : 0);
    uiSetCtrlInt(panel, kConfigColor, configAct.dImprimirColor != 0 ? 1 : 0);
    uiSetCtrlInt(panel, kConfigSeleccion, configAct.dImprimirSeleccion != 0 ? 1 : 0);
    uiSetCtrlInt(panel, kConfigVisible, configAct.dImprimirVisible != 0 ? 1 : 0);
    uiSetCtrlText(panel, kConfigComentario, configAct.sComentarioInforme);
    uiPopupPanel(panel);
    // pnlConfigPrint_button has already discarded the panel after accept or cancel; this covers a
    // popup that ended in another way.
    if (uiPanelExists(panel)) uiDiscardPanel(panel);
}

int pnlConfigPrint_button(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    if (control == kConfigAceptar) {
        std::string title = uiGetCtrlText(panel, kConfigTitulo);
        // The size is tested first because resize alone would pad a shorter title with null
        // characters.
        if (title.size() > kConfigNombreLen - 1) title.resize(kConfigNombreLen - 1);
        configAct.sTituloInforme = title;
        // The layout divides by it: never fewer than one graph per page.
        configAct.dGraficosPagina = std::max(1, uiGetCtrlInt(panel, kConfigGraficos));
        configAct.dLandscape = uiGetCtrlInt(panel, kConfigLandscape) != 0 ? 1 : 0;
        configAct.dImprimirColor = uiGetCtrlInt(panel, kConfigColor) != 0 ? 1 : 0;
        configAct.dImprimirSeleccion = uiGetCtrlInt(panel, kConfigSeleccion) != 0 ? 1 : 0;
        configAct.dImprimirVisible = uiGetCtrlInt(panel, kConfigVisible) != 0 ? 1 : 0;
        std::string comment = uiGetCtrlText(panel, kConfigComentario);
        if (comment.size() > kConfigNombreLen - 1) comment.resize(kConfigNombreLen - 1);
        configAct.sComentarioInforme = comment;
    }
    // Comes last, since the accept branch still reads the panel's controls. Cancel arrives here
    // with configAct untouched.
    if (control == kConfigAceptar || control == kConfigCancelar) uiDiscardPanel(panel);
    return 0;
}
