/*
 * Runs the main window: its layout, menus, language, timers, tooltip and the images taken of it.
 * Menu choices, timer ticks, size events and notices from other modules end in a few shared
 * routines. The main one is vAjustarPanelMenus, which sizes the menu and tool strip and then has
 * vRedimensionarPaneles divide the height that remains. What must last between ticks is kept in
 * estadoApp, while the visible state is read back from the panels and from the check marks of the
 * View menu. The main panels must be loaded before the layout runs.
 */
#include "app/principal.h"

#include "app/abrir.h"
#include "app/estado_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "analisis/eventos.h"
#include "analisis/informacion.h"
#include "analisis/medicion.h"
#include "analisis/ventana_armonicos.h"
#include "analisis/ventana_impedancia.h"
#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "graph/zoom.h"
#include "phasors_ventana/ventana_fasores.h"
#include "print/impresion.h"
#include "records/piramide.h"
#include "tree/calculado.h"
#include "tree/seleccion.h"
#include "ui/help_viewer.h"
#include "ui/ui.h"
#include "workspace/alinear.h"
#include "workspace/csv_ventana.h"
#include "workspace/iconos.h"
#include "workspace/imagen.h"
#include "workspace/oscilos.h"
#include "workspace/salvar.h"
#include "workspace/ventana.h"

namespace {

// An alias of the shared state, not a copy: the start-up timer sets inicioHecho through it, and
// dGuardarInstantanea waits on the same flag.
EstadoTemporizador& mTemporizador = estadoApp.temporizador;

int dMenuPrincipal() {
    return uiPanelMenuBar(pnlM_Menus);
}

// The main window is the active window while the panel the user last
// clicked (or the program activated) lies inside it, whichever it is.
bool bVentanaPrincipalActiva() {
    int panel = uiGetActivePanel();
    while (panel > 0 && panel != pnlMain) panel = uiPanelParent(panel);
    // The climb stops either at pnlMain or at a handle of 0 or less, so a positive handle means
    // that the main window was reached.
    return panel > 0;
}

bool bDataTreeVisible() {
    return uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos);
}

void vMostrarPanel(int panel, bool show) {
    // Handles are negative until their panel is loaded, and vFinalizarPaneles sets them back to
    // -1.
    if (panel <= 0) return;
    if (show)
        uiDisplayPanel(panel);
    else
        uiHidePanel(panel);
}

} // namespace

// Fits the menu strip to the tools and times that are checked in the View menu. The check marks
// decide, not the visibility of the panels, so a caller that changes a mark must set it before
// calling this.
void vAjustarPanelMenus() {
    const int bar = dMenuPrincipal();
    const bool tools = uiIsMenuChecked(bar, kItemViewTools);
    const bool time = uiIsMenuChecked(bar, kItemViewTime);
    vMostrarPanel(pnlIconos, tools);
    vMostrarPanel(pnlTime, time);
    // The tools wrap into rows when the window is narrower than they are.
    if (tools && pnlMain > 0) dDisponerIconos(uiGetPanelRect(pnlMain).width - 3);
    // Read after the tools have been arranged, since wrapping them into more rows can change their
    // height.
    const UiRect iconos = pnlIconos > 0 ? uiGetPanelRect(pnlIconos) : UiRect{};
    const UiRect tiempo = pnlTime > 0 ? uiGetPanelRect(pnlTime) : UiRect{};
    const int t = iconos.top, ht = iconos.height, hp = tiempo.height;
    const UiRect menus = uiGetPanelRect(pnlM_Menus);
    int height = uiMenuBarHeight(pnlM_Menus);
    // With tools at top 25 and 30 high and a time panel 20 high, the time panel goes to 25 + 30 +
    // 2 = 57 and the strip is 77 high. With the times alone they move up to 27, just below where
    // the tools would start, and the strip is 47 high. With neither, the height of the menu bar is
    // kept.
    if (tools && time) {
        height = t + ht + 2 + hp;
        uiSetPanelPos(pnlTime, t + ht + 2, tiempo.left);
    } else if (tools) {
        height = t + ht;
    } else if (time) {
        height = t + 2 + hp;
        uiSetPanelPos(pnlTime, t + 2, tiempo.left);
    }
    uiSetPanelSize(pnlM_Menus, height, menus.width);
    // Comes last because it reads the height just set on pnlM_Menus and lays out everything below
    // it.
    vRedimensionarPaneles();
}

namespace {

void vAcercaDe() {
    const int about = uiLoadPanelByName(0, kFilePaneles, "pnlAbout");
    if (about < 0) return;
    vSetPanelLabels(about, configAct.dIdioma);
    uiSetCtrlImage(about, 2, sRutaPrograma("Iconos/LogoQor.bmp"));
    uiPopupPanel(about);
    // pnlAbout_ctrl discards the panel itself on a commit, so it is discarded here only when it
    // still exists; otherwise it would be released twice.
    if (uiPanelExists(about)) uiDiscardPanel(about);
}

// The language number starts the file name: 1 gives "Help/1RORAD02J.html". The buffer has room for
// an int of any length.
std::string sGuiaIdioma(int idioma) {
    char name[64];
    std::snprintf(name, sizeof name, "Help/%dRORAD02J.html", idioma);
    return sRutaPrograma(name);
}

} // namespace

void vAbrirGuia(const std::string& seccion) {
    // A language added to Config.ini without a guide of its own gets the
    // English one rather than a page that says the file is missing.
    constexpr int kGuiaIngles = 1;
    std::string guia = sGuiaIdioma(configAct.dIdioma);
    if (!std::filesystem::is_regular_file(guia)) guia = sGuiaIdioma(kGuiaIngles);
    uiShowHelpFile(guia, sTextoIdiomaActual(kLangUi, "MENU_HELP_CONTENTS"), seccion);
}

// Places the menu strip at the top and gives the rest of the main window to pnlM_Explorer, with
// the oscillogram area on the left and the data tree on the right. It does nothing until the main
// window, the menu strip and the explorer panel are all loaded.
void vRedimensionarPaneles() {
    if (pnlMain <= 0 || pnlM_Menus <= 0 || pnlM_Explorer <= 0) return;
    const UiRect main = uiGetPanelRect(pnlMain);
    const bool treeVisible = uiIsPanelVisible(pnlM_TreeView);

    const UiRect menus = uiGetPanelRect(pnlM_Menus);
    // Room for the menu bar, three rows of tools and the time panel.
    const int h = std::clamp(menus.height, 20, 160);
    const int w = main.width - 3;
    uiSetPanelPos(pnlM_Menus, 1, 1);
    uiSetPanelSize(pnlM_Menus, h, w);

    // In a main window 800 high with a strip of 77, e is 716. The explorer panel starts at 1 + 77
    // + 5 = 83 and ends at 799, one pixel short of the bottom.
    const int e = main.height - h - 7;
    uiSetPanelPos(pnlM_Explorer, 1 + h + 5, 1);
    uiSetPanelSize(pnlM_Explorer, e, w);
    const UiRect tree = uiGetPanelRect(pnlM_TreeView);
    uiSetPanelSize(pnlM_TreeView, e, tree.width);

    if (!bDataTreeVisible()) {
        uiSetPanelPos(pnlM_Oscilos, 0, 0);
        uiSetPanelSize(pnlM_Oscilos, e, w);
    } else {
        // The oscillogram area keeps its width and the tree takes what is left. With w = 997 and a
        // = 700, the tree starts at 703 and is 997 - 703 - 3 = 291 wide. In a window too narrow
        // for both, the width stops at 0 instead of going negative.
        const int a = uiGetPanelRect(pnlM_Oscilos).width;
        uiSetCtrlPos(pnlM_Explorer, kExplorerTreeDatos, 15, a + 3);
        uiSetCtrlSize(pnlM_Explorer, kExplorerTreeDatos, e - 18, std::max(0, w - (a + 3) - 3));
        uiSetPanelPos(pnlM_Oscilos, 0, 0);
        uiSetPanelSize(pnlM_Oscilos, e, a);
    }
    uiDisplayPanel(pnlM_Oscilos);
    uiDisplayPanel(pnlM_Explorer);
    uiDisplayPanel(pnlM_Menus);
    // The file explorer is displayed again only if it was visible on entry, so a new layout does
    // not open it by itself.
    if (treeVisible) uiDisplayPanel(pnlM_TreeView);
    vSeguirPantallaCompleta();
}

void vCambiarIdioma(int idioma) {
    const int anterior = configAct.dIdioma;
    if (idioma == anterior) return;
    // Set before the labels and the notice, because the code they reach reads the current language
    // from configAct and would otherwise still use the old one.
    configAct.dIdioma = idioma;
    // Built once from the old and the new language, then used for all open panels and menu bars.
    const Retraduccion r = tRetraduccion(anterior, idioma);
    for (int panel : uiPanels()) vRetraducirPanel(panel, r);
    for (int barra : uiMenuBars()) vRetraducirMenu(barra, r);
    // The notice carries the previous language, as configAct already holds the new one.
    vAvisar(kAvisoIdiomaCambiado, {.tipo = anterior});
}

void vAvisoIdiomaPrincipal(TipoAviso, const Aviso&) {
    // The title of the help window follows at its next opening.
    vAjustarPanelMenus();
}

void vAvisoPrincipal(TipoAviso, const Aviso&) {
    vAjustarPanelMenus();
}

// Keeps three things in step: the check mark of the View menu, the button of the tool panel and
// the file explorer itself. The first two are set even while the explorer panel is not loaded.
void vViewExplorer(int show) {
    const int barra = dMenuPrincipal();
    if (barra > 0) uiSetMenuChecked(barra, kItemViewExplorer, show != 0);
    if (pnlIconos > 0) uiSetCtrlInt(pnlIconos, kIconosExplorer, show != 0 ? 1 : 0);
    if (pnlM_TreeView < 1) return;
    if (show != 0)
        uiDisplayPanel(pnlM_TreeView);
    else
        uiHidePanel(pnlM_TreeView);
}

// Shows or hides the data tree and shares out the width again. It leaves the check mark to its
// callers, because vActivarAutoHideTrees also shows the tree for a moment without the user having
// chosen it, and tells the two cases apart by that mark.
void vViewData(int show) {
    if (pnlM_Explorer < 1 || pnlM_Oscilos < 1) return;
    const bool visible = uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos);
    // A repeated call must change nothing: showing the tree takes a quarter off the oscillogram
    // area, and a second pass would take a quarter of what remains.
    if (visible == (show != 0)) return;
    uiSetCtrlVisible(pnlM_Explorer, kExplorerTreeDatos, show != 0);
    // An area 1000 wide shrinks to 750 when the tree appears. When a tree 244 wide goes, the area
    // grows to 750 + 244 = 994, and the layout that follows gives it the full width.
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    const int ancho =
        show != 0 ? 3 * area.width / 4 : area.width + uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width;
    uiSetPanelSize(pnlM_Oscilos, area.height, ancho);
    // A size set by the program raises no size event, so the panels are laid
    // out here as the oscillogram area's size event would.
    vAvisar(kAvisoDisposicionCambiada, {});
}

void vAvisoVista(TipoAviso tipo, const Aviso& aviso) {
    if (tipo == kAvisoVerExplorador) {
        vViewExplorer(aviso.tipo);
    } else if (tipo == kAvisoVerDatos) {
        if (const int barra = dMenuPrincipal(); barra > 0)
            uiSetMenuChecked(barra, kItemViewData, aviso.tipo != 0);
        // The mark has been set just above because vViewData does not touch it; vViewExplorer sets
        // its own.
        vViewData(aviso.tipo);
    }
}

// Asks about unsaved changes in all the windows together. A refusal leaves the event loop running;
// otherwise only the loop ends here, and dEjecutarAplicacion goes on to write the settings and
// release the panels.
void vSalirAplicacion() {
    std::vector<int> windows;
    for (int row = 1; row <= dGetNumOscilos(); ++row) windows.push_back(dGetPnlOscilosFila(row));
    if (bCambiosAtendidos(windows, "OSCILOS_NOT_SAVED")) uiQuitLoop(0);
}

// Runs on each tick of the cursor timer. A tree that is not checked in the View menu appears when
// the mouse touches its edge of the window, the file explorer on the left and the data tree on the
// right.
void vActivarAutoHideTrees() {
    if (!bVentanaPrincipalActiva()) return;
    const int bar = dMenuPrincipal();
    const bool explorer = uiIsMenuChecked(bar, kItemViewExplorer);
    const bool datos = uiIsMenuChecked(bar, kItemViewData);
    // A checked explorer is closed once another panel stands in front of it. The local flag keeps
    // its old value, so the edge test below cannot reopen it in the same tick.
    if (explorer && !uiIsPanelFrontmost(pnlM_TreeView)) vViewExplorer(0);
    if (explorer && datos) return;
    const int under = uiPanelAtMouse();
    // Over the tools or the menu strip both trees stay as they are, so reaching for a button does
    // not open or close them.
    if (under == pnlIconos || under == pnlM_Menus) return;
    int x = 0, y = 0;
    uiGetMousePos(pnlM_Explorer, 0, x, y);
    const UiRect area = uiGetPanelRect(pnlM_Explorer);
    const int e = area.height, wx = area.width;
    if (!explorer) {
        const int strip =
            uiIsPanelVisible(pnlM_TreeView) ? std::max(2, uiGetPanelRect(pnlM_TreeView).width) : 2;
        // Opening it this way also sets its check mark, so from the next tick on the front test
        // above decides when it closes.
        vViewExplorer(x >= 0 && x <= strip && y >= 0 && y <= e ? 1 : 0);
    }
    if (!datos) {
        // The strip is 2 pixels wide while the tree is hidden and as wide as the tree once it
        // shows. In a panel 1000 wide with a tree of 250, the tree opens at x = 998 and stays
        // until the mouse goes left of 750. With a fixed narrow strip it would close as soon as
        // the mouse moved into it.
        const int strip =
            bDataTreeVisible() ? std::max(2, uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width) : 2;
        vViewData(x >= wx - strip && x <= wx && y >= 0 && y <= e ? 1 : 0);
    }
}

void vActivarFormaCursor() {
    if (!uiIsPanelVisible(pnlM_Oscilos)) return;
    int x = 0, y = 0;
    uiGetMousePos(pnlM_Oscilos, 0, x, y);
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    // Inside the area with the zoom tool off, neither branch runs and the pointer stays as other
    // code has set it.
    if (x < 0 || x > area.width || y < 0 || y > area.height)
        uiSetPointer(UI_POINTER_DEFAULT);
    else if (pnlIconos > 0 && uiGetCtrlInt(pnlIconos, kIconosZoom) != 0)
        uiSetPointer(UI_POINTER_ZOOM);
}

namespace {

// The tooltip key of the tool under the mouse, nullptr for none.
const char* sClaveTooltip() {
    if (pnlIconos <= 0 || !uiIsPanelVisible(pnlIconos)) return nullptr;
    for (int i = 0; i < kNumTooltipsIconos; ++i) {
        const int control = kTooltipsIconos[i].control;
        int cx = 0, cy = 0;
        // The position is relative to the control being tested, so it is compared with 0 and the
        // control's size, not with its place in the panel.
        uiGetMousePos(pnlIconos, control, cx, cy);
        const UiRect r = uiGetCtrlRect(pnlIconos, control);
        if (cx >= 0 && cy >= 0 && cx <= r.width && cy <= r.height) return kTooltipsIconos[i].key;
    }
    return nullptr;
}

// The tooltip as wide as its text, wrapped at half the screen, below right
// of the mouse and kept on the screen.
void vColocarTooltip(int y, int x, const std::string& texto) {
    int alto = 0, ancho = 0;
    uiScreenSize(alto, ancho);
    uiSetCtrlText(pnlTooltip, kTooltipTexto, texto);
    uiFitCtrlToText(pnlTooltip, kTooltipTexto, std::max(200, ancho / 2));
    const UiRect t = uiGetCtrlRect(pnlTooltip, kTooltipTexto);
    // The margins above and to the left of the text are repeated below and to the right: a text 20
    // high at top 4 gives a panel 28 high.
    const int h = t.top * 2 + t.height, w = t.left * 2 + t.width;
    uiSetPanelSize(pnlTooltip, h, w);
    const UiRect main = uiGetPanelRect(pnlMain);
    // The mouse position is relative to the main window, while the tooltip is a top-level panel,
    // so the window's own position is added.
    const int top = y + main.top + 2, left = x + main.left + 2;
    // On a screen 1080 high, a tooltip 40 high wanted at 1060 moves up to 1040. One that is as
    // large as the screen or larger stays at the mouse, since moving it back would give a position
    // of 0 or less.
    uiSetPanelPos(pnlTooltip, alto > h ? std::min(top, alto - h) : top,
                  ancho > w ? std::min(left, ancho - w) : left);
}

} // namespace

void vActivarTooltip(int y, int x) {
    // Nothing floats over a modal dialog or an open list.
    const char* key = bVentanaPrincipalActiva() && !uiPopupOpen() ? sClaveTooltip() : nullptr;
    if (key == nullptr) {
        uiHidePanel(pnlTooltip);
        return;
    }
    vColocarTooltip(y, x, sTextoIdiomaActual(kLangTooltip, key));
    // The tooltip floats above the main window without taking the focus, so
    // the focus stays where the user left it.
    uiDisplayPanel(pnlTooltip);
}

void vPrepararMenuPrincipal() {
    const int bar = dMenuPrincipal();
    // The configured mode is brought into 1 to 4, so a stored 0 counts as 1 and a 9 as 4. Mode 3
    // then checks item kItemZoomTime + 2 and clears the others, which needs the zoom items to have
    // consecutive numbers.
    const int mode = std::clamp(configAct.dModoZoom, 1, 4);
    for (int item = kItemZoomTime; item <= kItemZoomFactor; ++item)
        uiSetMenuChecked(bar, item, item == kItemZoomTime + mode - 1);
    uiSetMenuChecked(bar, kItemViewDisparo, configAct.dTiempoDisparo != 0);
    // Copy, cut, paste and phasors follow the selection and the clipboard.
    vSetMenuSeleccion();
    // Called directly to set the first dimming. The type only has to differ from
    // kAvisoOsciloCerrado, so that no window is taken off the count.
    vAvisoMenuArchivo(kAvisoDisposicionCambiada, {});
    vMenuRecientes();
}

void vAvisoMenuArchivo(TipoAviso tipo, const Aviso& aviso) {
    // A closing window is still registered while its notice goes out.
    const int ventanas =
        dGetNumOscilos() - (tipo == kAvisoOsciloCerrado && dFilaOscilo(aviso.ventana) > 0 ? 1 : 0);
    // When the last window closes the count is 1 - 1 = 0 and these items are dimmed. When one of
    // two closes it is 1, so they stay enabled and only aligning is dimmed. The row test keeps a
    // window that has already left the registry from being subtracted twice.
    for (int item : {kItemClose, kItemSave, kItemPrint, kItemPrintTo, kItemExport, kItemInfo,
                     kItemImagenVentana, kItemImagenGrafico, kItemCsv, kItemCopiarVentana, kItemCopiarGrafico,
                     kItemViewFull, kItemViewAjustar, kItemTile, kItemCascade, kItemCalculado})
        uiSetMenuDimmed(dMenuPrincipal(), item, ventanas <= 0);
    // Aligning takes two windows.
    uiSetMenuDimmed(dMenuPrincipal(), kItemAlinear, ventanas <= 1);
}

void vAvisoMenuVentana(TipoAviso tipo, const Aviso& aviso) {
    const int bar = dMenuPrincipal();
    std::map<int, int>& items = estadoApp.itemsVentana;
    const auto item = items.find(aviso.ventana);
    switch (tipo) {
    case kAvisoOsciloCreado:
        // An item that could not be made is not stored, so later renames and the closing of that
        // window find nothing and do nothing.
        if (const int nuevo = uiNewMenuItem(bar, kMenuWindow, aviso.nombre, -1, "pnlM_Menus_Window");
            nuevo > 0)
            items[aviso.ventana] = nuevo;
        break;
    case kAvisoOsciloRenombrado:
        // pnlM_Menus_Window looks the window up by the text of its item, so an item left with the
        // old name would not lead to it.
        if (item != items.end()) uiSetMenuName(bar, item->second, aviso.nombre);
        break;
    case kAvisoOsciloCerrado:
        if (item == items.end()) break;
        // The item number is read before the entry is erased, because erasing makes the iterator
        // invalid.
        uiDiscardMenuItem(bar, item->second);
        items.erase(item);
        break;
    default: break;
    }
}

namespace {

int dGuardarImagen(const std::string& path) {
    // Lets pending events, such as repaints, run before the panel is copied to the image.
    uiProcessEvents();
    if (uiSavePanelImage(pnlMain, path) != 0) {
        std::fprintf(stderr, "oscview: cannot write %s\n", path.c_str());
        return -1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

// Lets events run while `esperar` holds, at most `limite`.
template <class Esperar>
void vEsperarCon(Esperar esperar, std::chrono::milliseconds limite) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    // The condition is tested before the first pause, so nothing is lost when it no longer holds.
    // Events run in this same loop, which is what lets timers fire and change the condition. A
    // limit of 250 ms gives at most 25 passes.
    while (esperar() && std::chrono::steady_clock::now() < fin) {
        uiProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Time for a graph to see that its source has grown and draw it again.
constexpr std::chrono::milliseconds kRedibujo(250);

} // namespace

int dGuardarInstantanea(const std::string& path) {
    // The image shows what a user sees once the start-up timer has given the
    // first window the whole area, and the overviews of records read on
    // demand are complete.
    vEsperarCon([] { return !mTemporizador.inicioHecho; }, std::chrono::hours(24));
    // Without overviews in progress no graph has a new source to draw, so the extra pause is
    // skipped.
    if (dPiramidesEnCurso() > 0) {
        vEsperarCon([] { return dPiramidesEnCurso() > 0; }, std::chrono::hours(24));
        // The condition is constant here, so the wait lasts the whole of kRedibujo while events go
        // on being handled.
        vEsperarCon([] { return true; }, kRedibujo);
    }
    return dGuardarImagen(path);
}

int dGuardarPrimeraPintura(const std::string& path) {
    // The window as first painted: its graphs from what is read so far,
    // which for a record read on demand is its overview's preview.
    if (dPiramidesSinVistaPrevia() > 0) {
        // Waits two seconds at most, and not for the start-up timer. If a preview takes longer,
        // the image shows what the graphs have by then.
        vEsperarCon([] { return dPiramidesSinVistaPrevia() > 0; }, std::chrono::seconds(2));
        vEsperarCon([] { return true; }, kRedibujo);
    }
    return dGuardarImagen(path);
}

int pnlMain_pnlMain(int panel, int control, int event, void*, int, int) {
    if (event == UI_EVENT_CLOSE) {
        vSalirAplicacion();
    } else if (event == UI_EVENT_FILES_DROPPED) {
        vAbrirSoltados();
    } else if (event == UI_EVENT_PANEL_SIZE) {
        const int a = uiGetPanelRect(pnlM_Oscilos).width;
        const int d = uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width;
        const int shown = pnlIconos > 0 ? uiGetCtrlInt(pnlIconos, kIconosDatos) : 1;
        // The control's value, 0 or 1, decides whether the tree counts in the old width. With 600
        // for the area, 200 for a shown tree and a new width of 1000, f is 1.25 and they become
        // 750 and 250. With the tree off, an area of 800 becomes 1000. A base of 0 is skipped, as
        // it would divide by zero.
        const int base = a + shown * d;
        if (base > 0) {
            const double f = static_cast<double>(uiGetPanelRect(panel).width) / base;
            const int newA = static_cast<int>(a * f);
            const UiRect area = uiGetPanelRect(pnlM_Oscilos);
            uiSetPanelPos(pnlM_Oscilos, area.top, 0);
            uiSetPanelSize(pnlM_Oscilos, area.height, newA);
            const UiRect tree = uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos);
            uiSetCtrlSize(pnlM_Explorer, kExplorerTreeDatos, tree.height, static_cast<int>(d * f));
            uiSetCtrlPos(pnlM_Explorer, kExplorerTreeDatos, tree.top, newA);
        }
        // Only widths are scaled above; this sets the heights and wraps the tools to the new
        // width.
        vAjustarPanelMenus();
    }
    return 0;
}

int pnlMain_InitTimerEvent(int panel, int control, int event, void*, int, int) {
    if (event != UI_EVENT_TIMER_TICK) return 0;
    // Stopped before the layout work, so the timer acts only once.
    uiSetTimerEnabled(panel, control, false);
    vShowOsciloFullScreen();
    // Set after the layout, because dGuardarInstantanea takes this flag as the sign that the
    // window is ready for its image.
    mTemporizador.inicioHecho = true;
    return 0;
}

int pnlMain_CursorTimerEvents(int, int, int event, void*, int, int) {
    if (event != UI_EVENT_TIMER_TICK) return 0;
    vActivarAutoHideTrees();
    vActivarFormaCursor();
    int x = 0, y = 0;
    uiGetMousePos(pnlMain, 0, x, y);
    EstadoTemporizador& t = mTemporizador;
    // The mouse counts as resting when two ticks in a row find it at the same place; only then is
    // a tooltip looked for.
    if (x == t.mouseXAnterior && y == t.mouseYAnterior) {
        if (!t.tooltipMostrado) {
            vActivarTooltip(y, x);
            // Set even when there was no tool under the mouse, so the search runs once per rest
            // and not on each tick.
            t.tooltipMostrado = true;
        } else if (uiPopupOpen() || !bVentanaPrincipalActiva()) {
            // A dialog or a list opened under a resting mouse: the tooltip
            // goes, and comes back only after the mouse moves.
            uiHidePanel(pnlTooltip);
        }
    } else {
        uiHidePanel(pnlTooltip);
        t.tooltipMostrado = false;
    }
    t.mouseXAnterior = x;
    t.mouseYAnterior = y;
    return 0;
}

int pnlTreeView_pnlTreeView(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_PANEL_SIZE) uiSetCtrlFont(panel, 5, "", 10, false);
    return 0;
}

int pnlAbout_ctrl(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) uiDiscardPanel(panel);
    return 0;
}

void pnlM_Menus_File(int, int item, void*, int) {
    switch (item) {
    case kItemNew: dAddOsciloVacio(); break;
    // This item only brings up the file explorer; kItemOpenFile is the one that asks for a file in
    // a dialog.
    case kItemOpen: vViewExplorer(1); break;
    case kItemOpenFile: vAbrirConDialogo(); break;
    case kItemClose:
        vErasePnlOscilos(dGetPnlOscilosActivo(), 1);
        vActualizarHoraCursores();
        break;
    case kItemSave: vShowPanelSave(); break;
    case kItemPage: vShowConfigPag(); break;
    case kItemPrint: vImprimirOsciloActivo(1); break;
    case kItemPrintTo: vImprimirOsciloActivo(0); break;
    case kItemExport: vExportarOsciloActivo(); break;
    case kItemInfo: vShowInfoOsciloPanel(); break;
    case kItemInfoRegistro: vShowInformacionRegistro(); break;
    case kItemImagenVentana: vExportarImagen(ParteImagen::kVentana); break;
    case kItemImagenGrafico: vExportarImagen(ParteImagen::kGrafico); break;
    case kItemCsv: vExportarCsvVentana(); break;
    case kItemExit: vSalirAplicacion(); break;
    default: break;
    }
}

void pnlM_Menus_View(int menuBar, int item, void*, int) {
    // The wanted state is the opposite of the present mark. The cases that use it must write the
    // mark themselves or call a routine that does, as vViewExplorer does.
    const bool checked = !uiIsMenuChecked(menuBar, item);
    switch (item) {
    case kItemViewExplorer: vViewExplorer(checked ? 1 : 0); break;
    case kItemViewTools:
    case kItemViewTime:
        // Marked first, since vAjustarPanelMenus reads the marks to decide what to show.
        uiSetMenuChecked(menuBar, item, checked);
        vAjustarPanelMenus();
        break;
    case kItemViewData:
        uiSetMenuChecked(menuBar, item, checked);
        // The size event of the main window reads this control to tell whether the tree takes part
        // in the width, so it must follow the menu.
        if (pnlIconos > 0) uiSetCtrlInt(pnlIconos, kIconosDatos, checked ? 1 : 0);
        vViewData(checked ? 1 : 0);
        break;
    case kItemViewFull: vShowOsciloFullScreen(); break;
    case kItemViewAjustar:
        // The active graph of the current window.
        if (const int g = dGetGraficoActivoOscilo(); g > 0) {
            // vAjustarValoresVisibles takes no graph, so the one meant has to be made current
            // first.
            vSetGrafico(g);
            vAjustarValoresVisibles();
        }
        break;
    case kItemViewDisparo:
        uiSetMenuChecked(menuBar, item, checked);
        vTiempoDesdeDisparo(checked);
        break;
    default: break;
    }
}

// Any item other than the three commands is taken as a window's own and is looked up by its text,
// which vAvisoMenuVentana keeps equal to the window's name.
void pnlM_Menus_Window(int menuBar, int item, void*, int) {
    if (item == kItemTile)
        vShowOscilosVertical();
    else if (item == kItemCascade)
        vShowOscilosCascade();
    else if (item == kItemAlinear)
        vShowAlinearPanel();
    else
        vShowOscilo(uiGetMenuName(menuBar, item));
}

void pnlM_Menus_Tools(int, int item, void*, int) {
    if (item == kItemPhasors) vShowFasoresSeleccionPanel(1);
    if (item == kItemMedidas) vShowMedidasPanel(1);
    if (item == kItemEventos) vShowEventosPanel();
    if (item == kItemCalculado) vShowCalculadoPanel();
    if (item == kItemImpedancia) vShowImpedanciaPanel(1);
    if (item == kItemArmonicos) vShowArmonicosPanel(1);
}

void pnlM_Menus_Help(int, int item, void*, int) {
    if (item == kItemAbout)
        vAcercaDe();
    else if (item == kItemHelp)
        vAbrirGuia("");
}
