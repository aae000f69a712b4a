// The main window's menu bar, its timers and tooltips, the exit, and the
// ways of opening records beside the command line, driven through the
// engine's simulated menu events, ticks and drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/abrir.h"
#include "app/entorno_app.h"
#include "app/estado_app.h"
#include "app/inicio.h"
#include "app/principal.h"
#include "config/language.h"
#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "graph/zoom.h"
#include "tree/datos.h"
#include "tree/deshacer.h"
#include "tree/menu_datos.h"
#include "ui/help_viewer.h"
#include "workspace/iconos.h"
#include "workspace/ventana.h"

namespace {

namespace fs = std::filesystem;

// Fetched from the panel at each call, so no test keeps a menu bar handle of its own.
int dBarra() {
    return uiPanelMenuBar(pnlM_Menus);
}

std::string sTitulo(int window) {
    return uiGetPanelTitle(window);
}

UiRect tRect(int panel) {
    return uiGetPanelRect(panel);
}

// With an empty log this gives a blank static record, so an expectation on kind or title fails
// with a readable message where back() on an empty log would be undefined. Read the result at
// once: it refers into the log, which the next popup or uiClearPopupLog changes.
const UiPopupRecord& tUltimoPopup() {
    static const UiPopupRecord ninguno;
    return uiPopupLog().empty() ? ninguno : uiPopupLog().back();
}

// Every test starts from no window, the View switches on as at start-up
// (file explorer hidden) and zoom mode 1.
class Menus : public ::testing::Test {
protected:
    // The order counts: the windows go first, then the recent list is emptied, and vMenuRecientes
    // rebuilds the File menu from the empty list.
    void SetUp() override {
        vCerrarTodas();
        configAct.listaRecientes.clear();
        vMenuRecientes();
        // The language the panels were labelled in at start-up (another test
        // may have changed the running one).
        configAct.dIdioma = configAct.dIdiomaSiguiente;
        vViewExplorer(0);
        // Simulating a View item toggles it, so just the switches found off are run; running all
        // three blindly would turn off those already on.
        for (int item : {kItemViewTools, kItemViewTime, kItemViewData})
            if (!uiIsMenuChecked(dBarra(), item)) uiSimulateMenuItem(dBarra(), item);
        // The callback is called directly because choosing a zoom item that is already checked
        // does nothing. If Time were checked while dModoZoom held another value, a simulated
        // choice would leave that value in place.
        pnlM_Menus_Zoom(dBarra(), kItemZoomTime, nullptr, pnlM_Menus);
        // One folder per test, named after it, so records of the same name in two tests don't
        // meet. In a parameterised test the name contains a slash ("Runs.../New"), hence
        // create_directories, which makes the nested levels.
        dir =
            ::testing::TempDir() + "menus_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        // From here on dir ends in a slash, and file names are appended straight to it. A test
        // that needs the bare folder name has to take the slash off again.
        dir += "/";
    }
    // The scripted mouse is switched off so that its position doesn't reach the next test.
    void TearDown() override {
        uiScriptMouseOff();
        vCerrarTodas();
    }

public:
    // A window holding a record of its own, named NAME.cfg.
    int dVentanaConRegistro(const std::string& name) {
        // The record goes in as a command line argument would. Window rows count from 1, so the
        // number of windows is also the row of the newest one. An empty untouched window would be
        // reused for the record, and the count would then stay the same.
        vTratarArgumentos({sEscribirRegistro(name, dir)});
        return dGetPnlOscilosFila(dGetNumOscilos());
    }
    std::string dir;
};

// ---- Every item of File, View, Zoom, Window and Help ------------------------------

struct CasoMenu {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // just letters, digits or underscores, as GoogleTest requires.
    const char* nombre;
    int item;
    // Runs with the window "primera" already open, before the windows are counted and the popup
    // log is cleared; what it opens is therefore included in antes, and popups it causes are not
    // seen by comprobar.
    std::function<void(Menus&)> preparar;
    std::function<void(Menus&, int antes)> comprobar; // antes: windows before the item ran
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it the struct would
// be shown as raw bytes.
void PrintTo(const CasoMenu& c, std::ostream* os) {
    *os << c.nombre;
}

// Fills preparar where a case needs no preparation. An empty std::function there would throw when
// CadaItem calls it.
void vNada(Menus&) {}

// Checks that the stored mode and the check marks agree, with exactly one of the four zoom items
// marked. The loop relies on their identifiers running consecutively from kItemZoomTime to
// kItemZoomFactor.
void vZoom(int item, int modo) {
    EXPECT_EQ(configAct.dModoZoom, modo);
    for (int i = kItemZoomTime; i <= kItemZoomFactor; ++i) EXPECT_EQ(uiIsMenuChecked(dBarra(), i), i == item);
}

// Runs a View switch a second time and checks that it is back as it was.
void vVolver(int item) {
    // The expected mark follows from SetUp: the explorer starts off and the other View switches
    // start on, so after two runs the explorer must be unmarked and the others marked.
    uiSimulateMenuItem(dBarra(), item);
    EXPECT_EQ(uiIsMenuChecked(dBarra(), item), item != kItemViewExplorer);
}

// Each row becomes one test of CadaItem. SetUp leaves Time as the checked zoom mode, so the
// ZoomTime row first switches to Both; otherwise choosing Time would do nothing and the check
// would pass without the item having run.
const CasoMenu kCasosMenu[] = {
    {"New", kItemNew, vNada, [](Menus&, int antes) { EXPECT_EQ(dGetNumOscilos(), antes + 1); }},
    {"OpenShowsTheExplorer", kItemOpen, vNada,
     [](Menus&, int) {
         // Menu mark, panel and toolbar button are three separate places that must show the same
         // state.
         EXPECT_TRUE(uiIsMenuChecked(dBarra(), kItemViewExplorer));
         EXPECT_TRUE(uiIsPanelVisible(pnlM_TreeView));
         EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosExplorer), 1);
     }},
    {"OpenRecordWithTheFileDialog", kItemOpenFile,
     [](Menus& t) { uiScriptPush(sEscribirRegistro("elegido", t.dir)); },
     [](Menus& t, int antes) {
         // The window "primera" holds a record, so it isn't reused and the chosen file needs a new
         // one, in row antes + 1.
         ASSERT_EQ(dGetNumOscilos(), antes + 1);
         EXPECT_EQ(sTitulo(dGetPnlOscilosFila(antes + 1)), "elegido.cfg");
         // The remembered folder carries no final slash while t.dir does, so one is added for the
         // comparison.
         EXPECT_EQ(configAct.sDirAbrir + "/", t.dir);
         ASSERT_FALSE(configAct.listaRecientes.empty());
         EXPECT_EQ(configAct.listaRecientes.front(), t.dir + "elegido.cfg");
     }},
    {"Close", kItemClose, vNada, [](Menus&, int antes) { EXPECT_EQ(dGetNumOscilos(), antes - 1); }},
    {"Save", kItemSave, vNada,
     [](Menus&, int) {
         EXPECT_EQ(tUltimoPopup().kind, "panel");
         EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "DLG_SAVE"));
     }},
    {"PageSettings", kItemPage, vNada,
     [](Menus&, int) { EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "DLG_PRINT_SETUP")); }},
    {"PrintPreview", kItemPrint, [](Menus&) { uiScriptPush("cancel"); },
     [](Menus&, int) { EXPECT_EQ(tUltimoPopup().kind, "preview"); }},
    {"PrintWithPrinterChoice", kItemPrintTo, [](Menus&) { uiScriptPush("cancel"); },
     [](Menus&, int) { EXPECT_EQ(tUltimoPopup().kind, "printer"); }},
    {"Export", kItemExport, [](Menus&) { uiScriptPush(""); },
     [](Menus&, int) {
         EXPECT_EQ(tUltimoPopup().kind, "file");
         EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "DLG_EXPORT"));
     }},
    {"Information", kItemInfo, vNada,
     [](Menus&, int) { EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "DLG_INFO_OSCILO")); }},
    {"CalculatedChannel", kItemCalculado, vNada,
     [](Menus&, int) {
         EXPECT_EQ(tUltimoPopup().kind, "panel");
         EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "DLG_CALCULADO"));
     }},
    {"ViewExplorer", kItemViewExplorer, vNada,
     [](Menus&, int) {
         EXPECT_TRUE(uiIsPanelVisible(pnlM_TreeView));
         EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosExplorer), 1);
         vVolver(kItemViewExplorer);
         EXPECT_FALSE(uiIsPanelVisible(pnlM_TreeView));
     }},
    {"ViewTools", kItemViewTools, vNada,
     [](Menus&, int) {
         EXPECT_FALSE(uiIsMenuChecked(dBarra(), kItemViewTools));
         EXPECT_FALSE(uiIsPanelVisible(pnlIconos));
         // With the tools hidden, the time panel moves up to 2 px below their top edge and the
         // menu panel ends at its bottom. Were the tools at top 25 and the time panel 40 high, the
         // height would be 25 + 2 + 40 = 67.
         EXPECT_EQ(tRect(pnlM_Menus).height, tRect(pnlIconos).top + 2 + tRect(pnlTime).height);
         vVolver(kItemViewTools);
         EXPECT_TRUE(uiIsPanelVisible(pnlIconos));
     }},
    {"ViewTime", kItemViewTime, vNada,
     [](Menus&, int) {
         EXPECT_FALSE(uiIsPanelVisible(pnlTime));
         // Without the time panel, the menu panel ends exactly at the bottom of the tools.
         EXPECT_EQ(tRect(pnlM_Menus).height, tRect(pnlIconos).top + tRect(pnlIconos).height);
         vVolver(kItemViewTime);
         EXPECT_TRUE(uiIsPanelVisible(pnlTime));
     }},
    {"ViewDataTree", kItemViewData, vNada,
     [](Menus&, int) {
         // The data tree is a control inside pnlM_Explorer, not a panel of its own, so its
         // visibility is asked of the control.
         EXPECT_FALSE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
         EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosDatos), 0);
         vVolver(kItemViewData);
         EXPECT_TRUE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
     }},
    {"FullScreen", kItemViewFull,
     [](Menus&) {
         // Puts the window somewhere clearly different from the full-screen place, so the check
         // can't pass just because the window already lay there.
         const int w = dGetPnlOscilosFila(1);
         uiSetPanelPos(w, 60, 50);
         uiSetPanelSize(w, 100, 200);
     },
     [](Menus&, int) {
         const UiRect r = tRect(dGetPnlOscilosFila(1)), area = tRect(pnlM_Oscilos);
         // The window starts 20 px down and 2 px in, and is 40 px lower and 20 px narrower than
         // the area. An area of 600 by 800 gives a window 560 high and 780 wide.
         EXPECT_EQ(r.top, 20);
         EXPECT_EQ(r.left, 2);
         EXPECT_EQ(r.height, area.height - 40);
         EXPECT_EQ(r.width, area.width - 20);
     }},
    {"FitValues", kItemViewAjustar,
     [](Menus&) {
         // The analogue graph of the window (IA, beside the logic graph),
         // its first two samples (5 and 10 A) in view.
         vSetGrafico(vGraficosVentana(dGetPnlOscilosFila(1)).front());
         // Narrows the time range first, because the fit takes its limits from the samples in
         // view, not from the whole record.
         vZoomTiempo(0.0, 1000.0);
     },
     [](Menus&, int) {
         const int g = dGetGraficoActivoOscilo();
         ASSERT_GT(g, 0);
         // The number of zoom rows and the current row are both 4, so the fit was added as the
         // last step and is the one in force.
         EXPECT_EQ(dFilasZoom(g), 4);
         EXPECT_EQ(dGetCurrentZoom(), 4);
         double lo, hi;
         uiGetAxisRange(g, kGrfGraph, UI_AXIS_Y, lo, hi);
         // The samples in view span 5 to 10, a range of 5. A margin of 5 % of it, 0.25, is added
         // at each end: 5 - 0.25 = 4.75 and 10 + 0.25 = 10.25.
         EXPECT_DOUBLE_EQ(lo, 4.75);
         EXPECT_DOUBLE_EQ(hi, 10.25);
     }},
    {"ZoomTime", kItemZoomTime, [](Menus&) { pnlM_Menus_Zoom(dBarra(), kItemZoomBoth, nullptr, 0); },
     [](Menus&, int) { vZoom(kItemZoomTime, 1); }},
    {"ZoomValue", kItemZoomValue, vNada, [](Menus&, int) { vZoom(kItemZoomValue, 2); }},
    {"ZoomBoth", kItemZoomBoth, vNada, [](Menus&, int) { vZoom(kItemZoomBoth, 3); }},
    {"ZoomFactor", kItemZoomFactor, vNada, [](Menus&, int) { vZoom(kItemZoomFactor, 4); }},
    {"Tile", kItemTile, [](Menus& t) { t.dVentanaConRegistro("segunda"); },
     [](Menus&, int) {
         const UiRect a = tRect(dGetPnlOscilosFila(1)), b = tRect(dGetPnlOscilosFila(2));
         EXPECT_EQ(a.top, 20);
         // The windows are stacked, not set side by side: the second starts 20 px below the bottom
         // of the first, the same distance the first keeps from the top of the area.
         EXPECT_EQ(b.top, a.top + a.height + 20);
         EXPECT_EQ(a.left, b.left);
         EXPECT_EQ(a.width, tRect(pnlM_Oscilos).width - 20);
     }},
    {"Cascade", kItemCascade, [](Menus& t) { t.dVentanaConRegistro("segunda"); },
     [](Menus&, int) {
         const UiRect a = tRect(dGetPnlOscilosFila(1)), b = tRect(dGetPnlOscilosFila(2));
         // Each step of the cascade goes 20 px down and 40 px to the right.
         EXPECT_EQ(b.top - a.top, 20);
         EXPECT_EQ(b.left - a.left, 40);
     }},
    {"About", kItemAbout, [](Menus&) { uiScriptPush("6"); },
     [](Menus&, int) {
         EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "TIT_ABOUT"));
         EXPECT_EQ(uiScriptPending(), 0); // its button closed it
     }},
    {"Help", kItemHelp, vNada,
     [](Menus&, int) {
         // The language number is the prefix of the page's file name: language 1 gives
         // "/Help/1RORAD02J.html".
         const std::string pagina = "/Help/" + std::to_string(configAct.dIdioma) + "RORAD02J.html";
         EXPECT_EQ(uiHelpFileShown(), sGetProgramDir() + pagina);
     }},
};

// Joins the fixture's start state with one row of kCasosMenu per test.
class CadaItem : public Menus, public ::testing::WithParamInterface<CasoMenu> {};

TEST_P(CadaItem, RunsItsOperationFromAStateWhereItCan) {
    const CasoMenu& c = GetParam();
    dVentanaConRegistro("primera");
    c.preparar(*this);
    // Cleared after preparar, so tUltimoPopup can only return something the menu item itself
    // caused.
    uiClearPopupLog();
    // Counted after preparar, since Tile and Cascade open a second window there.
    const int antes = dGetNumOscilos();
    // A dimmed item would not be a fair trial of its operation, so the test stops here before
    // simulating it.
    ASSERT_FALSE(uiIsMenuDimmed(dBarra(), c.item));
    ASSERT_EQ(uiSimulateMenuItem(dBarra(), c.item), 0);
    c.comprobar(*this, antes);
}

// The name generator replaces GoogleTest's numeric suffixes, so a failing case reads as, say,
// ".../ZoomBoth".
INSTANTIATE_TEST_SUITE_P(MenuPrincipal, CadaItem, ::testing::ValuesIn(kCasosMenu),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Menus, ALanguageChangeAppliesAtOnceToEveryOpenWindow) {
    const int w = dVentanaConRegistro("idioma");
    // The starting language is also the last one in the loop below, which leaves the program
    // speaking it again when the test ends.
    const int antes = configAct.dIdioma;
    // A dialog open while the language changes, and one opened after it.
    const int abierto = uiLoadPanelByName(0, kFilePaneles, "pnlFasores");
    // The dialog is labelled in the starting language first, so that the texts checked later can
    // only come from the language change.
    vSetPanelLabels(abierto, antes);
    // A change Edit > Undo names, in whichever language is spoken.
    vAccionNombreGrafico(dGraficoActivoVentana(w), "otro");
    std::string deshacer;
    for (int idioma : {3, 0, 2, antes}) {
        vCambiarIdioma(idioma);
        ASSERT_EQ(configAct.dIdioma, idioma);
        // The Undo item's text is put together from a pattern and the name of the action, and both
        // must be in the new language. The expected text is therefore rebuilt on each round.
        vFormatearTexto(sTexto(kLangUi, "MENU_EDIT_UNDO_ACCION"), {sTexto(kLangUi, "ACCION_NOMBRE")},
                        deshacer);
        // Pairs of shown and expected text, built after the change because sTexto answers in the
        // running language. They cover the menu bar, the right-click menu, titles, a toolbar
        // label, a list entry, the open dialog and the data tree's filter.
        const std::pair<std::string, std::string> textos[] = {
            {uiGetMenuName(dBarra(), kMenuWindow), sTexto(kLangUi, "MENU_WINDOW")},
            {uiGetMenuName(dBarra(), kItemViewAjustar), sTexto(kLangUi, "MENU_VIEW_AJUSTAR_VALORES")},
            {uiGetMenuName(dRightMenuBar, kMenuNodo), sTexto(kLangUi, "RMENU")},
            {uiGetPanelTitle(pnlMain), sTexto(kLangUi, "TIT_MAIN")},
            {uiGetCtrlLabel(pnlIconos, kIconosExplorer), sTexto(kLangUi, "ICO_EXPLORER")},
            {uiListLabel(pnlIconos, kIconosPrimary, 1), sTexto(kLangUi, "RING_SECONDARY")},
            {uiGetPanelTitle(abierto), sTexto(kLangUi, "DLG_PHASORS")},
            {uiTreeFilterCheckLabel(dPanelTreeDatos(), dControlTreeDatos()),
             sTexto(kLangUi, "FILTRO_DATOS_CAMBIAN")},
            {uiGetMenuName(dBarra(), kItemUndo), deshacer},
        };
        for (const auto& [shown, expected] : textos) EXPECT_EQ(shown, expected) << idioma;
        // Names of records stay; the time panel speaks the new language.
        EXPECT_EQ(uiGetPanelTitle(w), "idioma.cfg");
        // Tests just the beginning of the text, as the rest of it is not the label. rfind with
        // start 0 can match at position 0 alone, and gives npos otherwise.
        EXPECT_EQ(uiGetCtrlText(pnlTime, kTimeInicio).rfind(sTexto(kLangMensajes, "FECHAINICIO"), 0), 0u)
            << idioma;
        // The answer is queued before the item runs, since the About box takes it from the script
        // while it is open.
        uiScriptPush("6");
        uiSimulateMenuItem(dBarra(), kItemAbout);
        EXPECT_EQ(tUltimoPopup().title, sTexto(kLangUi, "TIT_ABOUT")) << idioma;
    }
    uiDiscardPanel(abierto);
}

TEST_F(Menus, WindowItemBringsThatWindowForward) {
    const int a = dVentanaConRegistro("una");
    const int b = dVentanaConRegistro("otra");
    // The record opened last would already be the current window; going back to the first makes
    // sure the menu item has something to change.
    vSetPnlOscilos(a);
    int item = 0;
    // Window items are found by their title, as they have no fixed identifier to name here. If
    // none matches, item stays 0 and the assertion below stops the test.
    for (int i = uiFirstMenuItem(dBarra(), kMenuWindow); i; i = uiNextMenuItem(dBarra(), i))
        if (uiGetMenuName(dBarra(), i) == "otra.cfg") item = i;
    ASSERT_GT(item, 0);
    uiSimulateMenuItem(dBarra(), item);
    // The current window and the active one are kept separately, and the item must move both.
    EXPECT_EQ(dGetPnlOscilos(), b);
    EXPECT_EQ(dGetPnlOscilosActivo(), b);
}

TEST_F(Menus, ChoosingTheCheckedZoomModeAgainChangesNothing) {
    uiSimulateMenuItem(dBarra(), kItemZoomBoth);
    configAct.dModoZoom = 2; // were the item run again, the mode would become 3
    uiSimulateMenuItem(dBarra(), kItemZoomBoth);
    EXPECT_EQ(configAct.dModoZoom, 2);
    EXPECT_TRUE(uiIsMenuChecked(dBarra(), kItemZoomBoth));
}

// ---- Enabling, check marks and shortcuts ---------------------------------------------

TEST_F(Menus, WindowCommandsAreOfferedExactlyWhileAWindowExists) {
    const int siempre[] = {kItemNew,          kItemOpen,      kItemOpenFile,   kItemPage,     kItemExit,
                           kItemViewExplorer, kItemViewTools, kItemViewTime,   kItemViewData, kItemZoomTime,
                           kItemZoomValue,    kItemZoomBoth,  kItemZoomFactor, kItemAbout,    kItemHelp};
    // These are checked in three states: no window, one window, and none again after Close. The
    // last state shows that closing updates the menu as well as opening does.
    const int conVentana[] = {kItemClose,   kItemSave,      kItemPrint,      kItemPrintTo,
                              kItemExport,  kItemInfo,      kItemViewFull,   kItemTile,
                              kItemCascade, kItemCalculado, kItemViewAjustar};
    for (int item : siempre) EXPECT_FALSE(uiIsMenuDimmed(dBarra(), item)) << item;
    for (int item : conVentana) EXPECT_TRUE(uiIsMenuDimmed(dBarra(), item)) << item;
    dVentanaConRegistro("hay");
    for (int item : conVentana) EXPECT_FALSE(uiIsMenuDimmed(dBarra(), item)) << item;
    uiSimulateMenuItem(dBarra(), kItemClose);
    for (int item : conVentana) EXPECT_TRUE(uiIsMenuDimmed(dBarra(), item)) << item;
}

TEST_F(Menus, OnlyTheViewSwitchesAndTheZoomModesCarryCheckMarks) {
    // The complete list of markable items. A new switch in the menu bar has to be added here too,
    // or the walk below reports it.
    const std::vector<int> marcables = {kItemViewExplorer, kItemViewTools,   kItemViewTime,
                                        kItemViewData,     kItemViewDisparo, kItemZoomTime,
                                        kItemZoomValue,    kItemZoomBoth,    kItemZoomFactor};
    dVentanaConRegistro("marcas");
    int items = 0;
    // Walks every menu and every item in it; an identifier of 0 ends each level. Separators count
    // as items in this walk and are skipped.
    for (int m = uiFirstMenu(dBarra()); m; m = uiNextMenu(dBarra(), m))
        for (int i = uiFirstMenuItem(dBarra(), m); i; i = uiNextMenuItem(dBarra(), i)) {
            if (uiIsMenuSeparator(dBarra(), i)) continue;
            ++items;
            const bool marcable = std::find(marcables.begin(), marcables.end(), i) != marcables.end();
            EXPECT_EQ(uiIsMenuCheckable(dBarra(), i), marcable) << uiGetMenuName(dBarra(), i);
        }
    // Guards the walk itself: if it ended early, the expectations inside it would pass without
    // having looked at much.
    EXPECT_GT(items, 25);
    // Choosing a plain command must not leave a mark on it either.
    uiSimulateMenuItem(dBarra(), kItemTile);
    EXPECT_FALSE(uiIsMenuChecked(dBarra(), kItemTile));
}

TEST_F(Menus, ShortcutsAreTheOnesDesktopUsersExpect) {
    const struct {
        int item;
        const char* teclas;
    } atajos[] = {{kItemOpenFile, "Ctrl+O"},  {kItemSave, "Ctrl+S"},  {kItemPrint, "Ctrl+P"},
                  {kItemClose, "Ctrl+W"},     {kItemExit, "Ctrl+Q"},  {kItemCopy, "Ctrl+C"},
                  {kItemCut, "Ctrl+X"},       {kItemPaste, "Ctrl+V"}, {kItemSelectAll, "Ctrl+A"},
                  {kItemDelete, "Del"},       {kItemViewFull, "F11"}, {kItemUndo, "Ctrl+Z"},
                  {kItemRedo, "Ctrl+Shift+Z"}};
    for (const auto& a : atajos) EXPECT_EQ(uiGetMenuShortcut(dBarra(), a.item), a.teclas) << a.item;
    // kItemOpen just shows the file explorer, so Ctrl+O belongs to kItemOpenFile and this item has
    // no shortcut.
    EXPECT_EQ(uiGetMenuShortcut(dBarra(), kItemOpen), "");
}

TEST_F(Menus, TheAboutTextsFitTheirBoxInEveryLanguage) {
    for (int idioma = 0; idioma < 4; ++idioma) {
        // The box is loaded anew for each language and labelled with the number passed in, so the
        // running language doesn't have to change.
        const int about = uiLoadPanelByName(0, kFilePaneles, "pnlAbout");
        ASSERT_GT(about, 0);
        vSetPanelLabels(about, idioma);
        // A text that is cut off counts as a failure, so a longer translation may need a larger
        // box.
        for (int control : {3, 4, 5})
            EXPECT_FALSE(uiIsCtrlTextCut(about, control)) << idioma << " " << control;
        uiDiscardPanel(about);
    }
}

// ---- Records opened lately, the file dialog and dropped files ------------------------

std::vector<std::string> vItemsRecientes() {
    std::vector<std::string> nombres;
    bool dentro = false;
    // The recent records lie between kSepRecientes and kSepSalir. The end is tested first and the
    // start last, so neither separator gets into the result. With nothing between them the result
    // is empty.
    for (int i = uiFirstMenuItem(dBarra(), kMenuFile); i; i = uiNextMenuItem(dBarra(), i)) {
        if (i == kSepSalir) break;
        if (dentro) nombres.push_back(uiGetMenuName(dBarra(), i));
        if (i == kSepRecientes) dentro = true;
    }
    return nombres;
}

TEST_F(Menus, RecordsOpenedLatelyAreListedNewestFirstOnceEachUpToSix) {
    for (int i = 1; i <= 7; ++i) dVentanaConRegistro("r" + std::to_string(i));
    // After seven records the list is r7 to r2, r1 having dropped off the end. Opening r3 again
    // moves it to the front instead of adding it twice: r3, r7, r6, r5, r4, r2, still six.
    dVentanaConRegistro("r3");
    const std::vector<std::string> esperados = {dir + "r3.cfg", dir + "r7.cfg", dir + "r6.cfg",
                                                dir + "r5.cfg", dir + "r4.cfg", dir + "r2.cfg"};
    EXPECT_EQ(configAct.listaRecientes, esperados);
    // The menu shows the names, each with its folder as the tooltip.
    EXPECT_EQ(vItemsRecientes(),
              (std::vector<std::string>{"r3.cfg", "r7.cfg", "r6.cfg", "r5.cfg", "r4.cfg", "r2.cfg"}));
    // Tooltips show the folder without its final slash.
    std::string carpeta = dir;
    carpeta.pop_back();
    for (int i = uiNextMenuItem(dBarra(), kSepRecientes); i && i != kSepSalir;
         i = uiNextMenuItem(dBarra(), i))
        EXPECT_EQ(uiGetMenuTooltip(dBarra(), i), carpeta);

    // Choosing one opens it in a new window, as from the command line.
    int item = uiNextMenuItem(dBarra(), kSepRecientes);
    // The second entry is chosen on purpose: r3 is already at the front, so choosing it would not
    // show that the list is reordered.
    item = uiNextMenuItem(dBarra(), item); // r7
    const int antes = dGetNumOscilos();
    uiSimulateMenuItem(dBarra(), item);
    ASSERT_EQ(dGetNumOscilos(), antes + 1);
    EXPECT_EQ(sTitulo(dGetPnlOscilosFila(antes + 1)), "r7.cfg (1)"); // r7.cfg is open already
    // Choosing from the menu counts as opening, so r7 moves to the front of both the list and the
    // menu.
    EXPECT_EQ(configAct.listaRecientes.front(), dir + "r7.cfg");
    EXPECT_EQ(vItemsRecientes().front(), "r7.cfg");
}

// An empty window nobody has touched (the one of start-up) takes the record
// opened next; a window emptied by the user, or of the other kind, does not.
TEST_F(Menus, OpeningARecordReusesAnEmptyUntouchedWindow) {
    const std::string path = sEscribirRegistro("reusado", dir);
    // Each case starts from one empty window and changes at most one condition for reusing it. One
    // window afterwards means it was reused, two mean the record got its own.
    const struct {
        const char* caso;
        void (*preparar)(int window);
        int ventanas; // windows afterwards
    } casos[] = {
        {"untouched", [](int) {}, 1},
        {"emptied by the user", [](int w) { uiSetCtrlInt(w, kOsciloSalvado, 0); }, 2},
        {"of the other kind", [](int) { uiSetCtrlInt(pnlIconos, kIconosSuperponer, 1); }, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Removes the windows of the case before, so the count at the end belongs to this case
        // alone.
        vCerrarTodas();
        const int w = dAddPnlOscilos(0, "");
        c.preparar(w);
        uiScriptPush(path);
        uiSimulateMenuItem(dBarra(), kItemOpenFile);
        // The button is put back at once, because SetUp doesn't reset it and a later case or test
        // would open windows of the other kind.
        uiSetCtrlInt(pnlIconos, kIconosSuperponer, 0);
        EXPECT_EQ(dGetNumOscilos(), c.ventanas);
        // The record is in the last row either way: row 1 when the empty window was reused, row 2
        // when a new one was added.
        EXPECT_EQ(sTitulo(dGetPnlOscilosFila(c.ventanas)), "reusado.cfg");
    }
}

TEST_F(Menus, ARecordThatCannotBeReadIsNotListed) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program tries to read it.
    std::ofstream(dir + "roto.cfg") << "not a record\n";
    vTratarArgumentos({dir + "roto.cfg"});
    EXPECT_TRUE(configAct.listaRecientes.empty());
    EXPECT_TRUE(vItemsRecientes().empty());
}

TEST_F(Menus, TheFileDialogOffersRecordsFromTheLastFolderAndMayBeCancelled) {
    // A recognisable folder that differs from the test's own, to show that the dialog starts from
    // the remembered one and that cancelling doesn't replace it.
    configAct.sDirAbrir = "/somewhere/else";
    uiScriptPush("");
    uiSimulateMenuItem(dBarra(), kItemOpenFile);
    EXPECT_EQ(dGetNumOscilos(), 0);
    ASSERT_EQ(tUltimoPopup().kind, "file");
    EXPECT_EQ(tUltimoPopup().text, "/somewhere/else"); // the folder it opened in
    EXPECT_EQ(configAct.sDirAbrir, "/somewhere/else");
}

TEST_F(Menus, DroppedRecordFilesOpenEachInAWindowAndOtherFilesAreLeftAlone) {
    const std::string a = sEscribirRegistro("soltado_a", dir);
    const std::string b = sEscribirRegistro("soltado_b", dir);
    std::ofstream(dir + "notas.txt") << "x\n";
    // Four files are dropped but two windows are expected: the .dat that goes with the first
    // record must not open it a second time, and the text file is passed over.
    ASSERT_EQ(uiSimulateFileDrop(pnlMain, {a, dir + "soltado_a.dat", dir + "notas.txt", b}), 0);
    ASSERT_EQ(dGetNumOscilos(), 2);
    EXPECT_EQ(sTitulo(dGetPnlOscilosFila(1)), "soltado_a.cfg");
    EXPECT_EQ(sTitulo(dGetPnlOscilosFila(2)), "soltado_b.cfg");
    // Files that aren't records are skipped quietly, without a message to the user.
    for (const UiPopupRecord& p : uiPopupLog()) EXPECT_NE(p.kind, "message") << p.text;
}

// ---- The cursor timer from the start-up state ----------------------------------------

class Temporizador : public Menus {
protected:
    // Runs the common SetUp first, since that closes windows and switches panels, and then sets
    // the state the timer starts from.
    void SetUp() override {
        Menus::SetUp();
        // As start-up leaves it: the file explorer's panel was the last one activated.
        uiSetActivePanel(pnlM_TreeView);
        uiHidePanel(pnlTooltip);
        // A fresh timer state, so that resting ticks counted in an earlier test don't bring a
        // tooltip up too soon.
        estadoApp.temporizador = {};
    }
    // One tick of the cursor timer, sent by hand. The tests count ticks and so don't depend on
    // real time.
    static void vTic() { uiSimulateEvent(pnlMain, kMainTimerCursor, UI_EVENT_TIMER_TICK); }
    static void vRaton(int panel, int control, int x, int y) { uiScriptMouse(panel, control, x, y); }
};

TEST_F(Temporizador, ATooltipShowsAfterTwoRestingTicksBelowRightOfTheMouseAndHidesOnAMove) {
    vRaton(pnlIconos, kIconosZoom, 3, 4);
    // One tick is not enough for the tooltip; it takes a second one with the mouse in the same
    // place.
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
    vTic();
    ASSERT_TRUE(uiIsPanelVisible(pnlTooltip));
    EXPECT_EQ(uiGetCtrlText(pnlTooltip, kTooltipTexto), sTexto(kLangTooltip, "ZOOM_TOOLTIP"));
    int x = 0, y = 0;
    // The position comes relative to the main window, while the tooltip is placed on the screen,
    // so the window's corner is added. With the window at left 50 and the mouse at x 100, the
    // tooltip's left is 152.
    uiGetMousePos(pnlMain, 0, x, y);
    const UiRect main = tRect(pnlMain), tip = tRect(pnlTooltip);
    EXPECT_EQ(tip.top, y + main.top + 2);
    EXPECT_EQ(tip.left, x + main.left + 2);
    // The focus stays where the user left it.
    EXPECT_EQ(uiGetActivePanel(), pnlM_TreeView);
    // Further ticks at rest must leave the tooltip up, not switch it on and off.
    vTic();
    EXPECT_TRUE(uiIsPanelVisible(pnlTooltip));
    // A move of one pixel within the same button is enough to hide it.
    vRaton(pnlIconos, kIconosZoom, 4, 4);
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
}

TEST_F(Temporizador, NoTooltipAwayFromTheToolsOrWhileAnotherWindowIsActive) {
    vRaton(pnlM_Oscilos, 0, 40, 40);
    vTic();
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
    // A panel that isn't part of the main window. While it is active, the same button that shows a
    // tooltip in the test above must show none.
    const int otra = uiNewPanel(0, "otra", 10, 10, 50, 50);
    uiDisplayPanel(otra);
    uiSetActivePanel(otra);
    vRaton(pnlIconos, kIconosZoom, 3, 3);
    vTic();
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
    uiDiscardPanel(otra);
}

// The tooltip is as wide as its text in every language (the longest are
// well past the old fixed 260 px), and stays on the screen.
TEST_F(Temporizador, ATooltipIsAsWideAsItsText) {
    // Keeps the widest tooltip over the four languages, for the check after the loop.
    int ancho = 0;
    for (int idioma = 0; idioma < 4; ++idioma) {
        SCOPED_TRACE(idioma);
        configAct.dIdioma = idioma;
        uiHidePanel(pnlTooltip);
        estadoApp.temporizador = {};
        // The mouse rests one pixel lower in each round, so every language starts from a move and
        // the tooltip is built again.
        vRaton(pnlIconos, kIconosZoom, 3, 4 + idioma);
        vTic();
        vTic();
        ASSERT_TRUE(uiIsPanelVisible(pnlTooltip));
        const UiRect tip = tRect(pnlTooltip), texto = uiGetCtrlRect(pnlTooltip, kTooltipTexto);
        EXPECT_GE(tip.width, texto.left + texto.width);
        EXPECT_GE(tip.height, texto.top + texto.height);
        ancho = std::max(ancho, tip.width);
        int alto = 0, pantalla = 0;
        // The height comes first and the width second; pantalla is the width of the screen.
        uiScreenSize(alto, pantalla);
        EXPECT_LE(tip.left + tip.width, pantalla);
    }
    configAct.dIdioma = 1;
    EXPECT_GT(ancho, 260);
}

// A window that takes over under a resting mouse takes the tooltip away; it
// comes back only once the mouse moves.
TEST_F(Temporizador, ATooltipGoesWhenAnotherWindowTakesOverUnderTheRestingMouse) {
    vRaton(pnlIconos, kIconosZoom, 3, 4);
    vTic();
    vTic();
    ASSERT_TRUE(uiIsPanelVisible(pnlTooltip));
    const int otra = uiNewPanel(0, "otra", 10, 10, 50, 50);
    uiDisplayPanel(otra);
    uiSetActivePanel(otra);
    // A single tick takes the tooltip away, although the mouse has not moved.
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
    uiDiscardPanel(otra);
    uiSetActivePanel(pnlM_TreeView);
    // Getting the focus back is not a move of the mouse, so the tooltip stays away.
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
    vRaton(pnlIconos, kIconosZoom, 4, 4);
    vTic();
    // After the move the usual two ticks are needed again.
    vTic();
    EXPECT_TRUE(uiIsPanelVisible(pnlTooltip));
}

TEST_F(Temporizador, AnUnmarkedTreeSlidesInAtItsEdgeAndOutWhenTheMouseLeaves) {
    // The data tree: its View item unmarked and the tree hidden.
    uiSimulateMenuItem(dBarra(), kItemViewData);
    ASSERT_FALSE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
    const UiRect explorer = tRect(pnlM_Explorer);
    // The last pixel column of the explorer panel is the edge where the data tree slides in.
    vRaton(pnlM_Explorer, 0, explorer.width - 1, 100);
    vTic();
    EXPECT_TRUE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
    // Sliding in is temporary, so the View item stays unmarked.
    EXPECT_FALSE(uiIsMenuChecked(dBarra(), kItemViewData));
    const int ancho = uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width;
    // The tree lies against the right edge, so its left side is at width - ancho. With a panel of
    // 1000 and a tree of 200 that is 800: x 802 is still over the tree, and x 795 below is outside
    // it.
    vRaton(pnlM_Explorer, 0, explorer.width - ancho + 2, 100); // still over it
    vTic();
    EXPECT_TRUE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
    vRaton(pnlM_Explorer, 0, explorer.width - ancho - 5, 100);
    vTic();
    EXPECT_FALSE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));

    // The file explorer at the left edge: shown and marked, then hidden
    // once another panel comes in front of it.
    vRaton(pnlM_Explorer, 0, 1, 100);
    vTic();
    EXPECT_TRUE(uiIsPanelVisible(pnlM_TreeView));
    EXPECT_TRUE(uiIsMenuChecked(dBarra(), kItemViewExplorer));
    // Unlike the data tree, the file explorer stays when the mouse merely leaves it.
    vRaton(pnlM_Explorer, 0, explorer.width / 2, 100);
    vTic();
    EXPECT_TRUE(uiIsPanelVisible(pnlM_TreeView));
    uiSetActivePanel(pnlM_Oscilos); // a click into the oscillogram area
    vTic();
    EXPECT_FALSE(uiIsPanelVisible(pnlM_TreeView));
    EXPECT_FALSE(uiIsMenuChecked(dBarra(), kItemViewExplorer));
}

TEST_F(Temporizador, WithBothTreesMarkedTheEdgesChangeNothing) {
    // SetUp has the data tree marked already; this marks the file explorer as well.
    uiSimulateMenuItem(dBarra(), kItemViewExplorer);
    ASSERT_TRUE(uiIsPanelVisible(pnlM_TreeView));
    const UiRect explorer = tRect(pnlM_Explorer);
    // The left edge, the middle and the right edge: with both trees marked, none of them may slide
    // in or hide anything.
    for (int x : {1, explorer.width / 2, explorer.width - 1}) {
        vRaton(pnlM_Explorer, 0, x, 100);
        vTic();
        EXPECT_TRUE(uiIsPanelVisible(pnlM_TreeView)) << x;
        EXPECT_TRUE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos)) << x;
    }
}

TEST_F(Temporizador, TheZoomPointerShowsOverTheOscillogramAreaInZoomMode) {
    uiSetCtrlInt(pnlIconos, kIconosZoom, 1);
    // Starts from a known pointer, so that the zoom pointer can only come from the tick.
    uiSetPointer(UI_POINTER_DEFAULT);
    vRaton(pnlM_Oscilos, 0, 30, 30);
    vTic();
    EXPECT_EQ(uiGetPointer(), UI_POINTER_ZOOM);
    // A negative x is just left of the area, where the normal pointer has to return.
    vRaton(pnlM_Oscilos, 0, -5, 30);
    vTic();
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
    uiSetCtrlInt(pnlIconos, kIconosZoom, 0);
    // The same place as at first, now with the zoom button off: the button decides, not the
    // position alone.
    vRaton(pnlM_Oscilos, 0, 30, 30);
    vTic();
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
}

// ---- Arrangements that follow the main window ------------------------------------------

TEST_F(Menus, CascadedWindowsKeepTheirButtonsInsideTheArea) {
    // Six windows make the offsets add up. At 20 px down and 40 px right per step, the sixth would
    // lie 100 px lower and 200 px further right than the first, so the windows must be small
    // enough to leave room for that.
    for (int i = 0; i < 6; ++i) dVentanaConRegistro("cascada" + std::to_string(i));
    uiSimulateMenuItem(dBarra(), kItemCascade);
    const UiRect area = tRect(pnlM_Oscilos);
    for (int row = 1; row <= dGetNumOscilos(); ++row) {
        const UiRect r = tRect(dGetPnlOscilosFila(row));
        // Leaves 13 px free at the right and 20 px at the bottom of the area, for the last window
        // of the cascade too.
        EXPECT_LE(r.left + r.width, area.width - 13) << row;
        EXPECT_LE(r.top + r.height, area.height - 20) << row;
        EXPECT_EQ(r.width, tRect(dGetPnlOscilosFila(1)).width);
    }
}

TEST_F(Menus, AFullScreenWindowFollowsTheMainWindowUntilTheUserPlacesIt) {
    const int w = dVentanaConRegistro("sigue");
    uiSimulateMenuItem(dBarra(), kItemViewFull);
    const UiRect main = tRect(pnlMain);
    // The size is set by a call and the size event is then sent explicitly, so that the main
    // window's handler arranges the windows inside it.
    auto redimensionar = [](int height, int width) {
        uiSetPanelSize(pnlMain, height, width);
        uiSimulateEvent(pnlMain, 0, UI_EVENT_PANEL_SIZE);
    };
    redimensionar(main.height - 100, main.width - 200);
    // Read after the resize: the window has to fit the shrunk area, not the one it was first
    // fitted to.
    const UiRect area = tRect(pnlM_Oscilos);
    EXPECT_EQ(tRect(w).width, area.width - 20);
    EXPECT_EQ(tRect(w).height, area.height - 40);
    // Its scroll bar stays on its bottom edge, within the shrunk area.
    const UiRect barra = tRect(uiGetCtrlInt(w, kOsciloScroll));
    EXPECT_EQ(barra.top + barra.height, tRect(w).top + tRect(w).height);
    EXPECT_EQ(barra.width, tRect(w).width - 20);

    uiSetPanelPos(w, 70, 90); // the user moves it
    redimensionar(main.height, main.width);
    EXPECT_EQ(tRect(w).top, 70);
    // area still holds the shrunk size, so the window has kept its width although the main window
    // grew back.
    EXPECT_EQ(tRect(w).width, area.width - 20);
    // Shows that the area did change; otherwise the unchanged width above would prove nothing.
    EXPECT_NE(tRect(pnlM_Oscilos).width, area.width);
}

// ---- The way out -------------------------------------------------------------------------

// Runs the event loop; on the cursor timer's first tick runs `accion`, on the
// second ends the loop with 7. The loop's result: 0 when `accion` ended it.
int dBucleCon(std::function<void()> accion) {
    // Static, because the callback captures nothing and can reach the action and the counter only
    // this way. Both are set again at each call, so the function can be used several times in a
    // test.
    static std::function<void()> pendiente;
    static int tics = 0;
    pendiente = std::move(accion);
    tics = 0;
    // Takes the place of the program's own timer handler under the same name while the loop runs.
    uiRegisterCallback("pnlMain_CursorTimerEvents", [](int, int, int event, void*, int, int) {
        if (event != UI_EVENT_TIMER_TICK) return 0;
        // The second tick is the way out when the action didn't end the loop: without it a
        // cancelled exit would leave the test running for ever. A result of 7 therefore means that
        // the program carried on.
        if (++tics == 1)
            pendiente();
        else
            uiQuitLoop(7);
        return 0;
    });
    const int result = uiRunLoop();
    // Puts the program's handler back; left out, later timer tests would reach this lambda
    // instead.
    uiRegisterCallback("pnlMain_CursorTimerEvents", pnlMain_CursorTimerEvents);
    return result;
}

TEST_F(Menus, ExitEndsTheLoopWithoutAQuestionWhenEverythingIsSaved) {
    // Marked as saved explicitly, so the exit finds no window to ask about.
    uiSetCtrlInt(dVentanaConRegistro("guardado"), kOsciloSalvado, 1);
    EXPECT_EQ(dBucleCon([] { uiSimulateMenuItem(dBarra(), kItemExit); }), 0);
    for (const UiPopupRecord& p : uiPopupLog()) EXPECT_NE(p.kind, "choice");
}

TEST_F(Menus, ExitAsksOnceForUnsavedWindowsAndCancelKeepsTheProgram) {
    const int a = dVentanaConRegistro("salvado");
    const int b = dVentanaConRegistro("cambiado");
    uiSetCtrlInt(a, kOsciloSalvado, 1);
    uiSetCtrlInt(b, kOsciloSalvado, 0);
    // The saved window is made current, so that finding the other one current at the end shows
    // that the exit itself brought the unsaved window forward.
    vSetPnlOscilos(a);
    uiScriptPush("3");
    // The answer "3" cancels the exit, so the loop lives on to the second tick and returns 7.
    EXPECT_EQ(dBucleCon([] { uiSimulateMenuItem(dBarra(), kItemExit); }), 7);
    int preguntas = 0;
    for (const UiPopupRecord& p : uiPopupLog())
        if (p.kind == "choice") {
            ++preguntas;
            EXPECT_EQ(p.title, "");
            EXPECT_EQ(p.text, sTexto(kLangMensajes, "OSCILOS_NOT_SAVED"));
        }
    // One question for the whole exit, although two windows are open.
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(dGetPnlOscilos(), b);

    // Closing the main window asks the same; Discard ends the loop.
    uiClearPopupLog();
    uiScriptPush("2");
    // The window is still unsaved after the cancelled exit, so the question comes up again; this
    // time the loop ends on the first tick with 0.
    EXPECT_EQ(dBucleCon([] { uiSimulateEvent(pnlMain, 0, UI_EVENT_CLOSE); }), 0);
    EXPECT_EQ(tUltimoPopup().kind, "choice");
}

} // namespace
