// Start-up, the main window's layout, the command line and opening records,
// driven through the program's own operations on the real resources.
#include "records/qor_fixture.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/entorno_app.h"
#include "app/inicio.h"
#include "app/principal.h"
#include "config/config.h"
#include "config/language.h"
#include "config_home.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "ui/help_viewer.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"

namespace {

// Starts the application once, before the first test. The tests then work on the same panels,
// windows and configuration, which is why they close windows and put sizes back.
class App : public ::testing::Environment {
public:
    void SetUp() override {
        // Static storage keeps the argument pointers valid after SetUp returns.
        static char name[] = "oscview";
        static char* argv[] = {name, nullptr};
        // This comes before the start-up call so that the application is prepared with the test
        // configuration already in place.
        vUsarConfigDePrueba();
        ASSERT_EQ(dPrepararAplicacion(1, argv), 0);
    }
};
// The initializer registers the environment before main runs the tests. GoogleTest takes ownership
// of the object and deletes it, so it must not be deleted here.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new App);

} // namespace

TEST(Inicio, LoadsTheMainPanelsIntoTheirParents) {
    for (int panel : {pnlMain, pnlM_Menus, pnlM_Explorer, pnlM_TreeView, pnlM_Oscilos, pnlTooltip,
                      pnlPlantillaOscilo, pnlPlantillaMaxMin, pnlPlantillaScroll})
        EXPECT_GT(panel, 0);
    EXPECT_EQ(uiPanelParent(pnlMain), 0);
    EXPECT_EQ(uiPanelParent(pnlM_Menus), pnlMain);
    EXPECT_EQ(uiPanelParent(pnlM_Explorer), pnlMain);
    EXPECT_EQ(uiPanelParent(pnlM_TreeView), pnlM_Explorer);
    EXPECT_EQ(uiPanelParent(pnlM_Oscilos), pnlM_Explorer);
    EXPECT_FALSE(uiIsPanelVisible(pnlTooltip));
    EXPECT_GT(pnlIconos, 0);
    EXPECT_GT(pnlTime, 0);
    EXPECT_GT(dRightMenuBar, 0);
}

// On a screen of 1920 by 1080 the main panel is 1919 by 1060 and the area 1440 wide. The three
// quarters are taken from the screen's width, as 3 * 1919 / 4 would give 1439. The test needs the
// main panel at its start-up size, so tests that resize it must restore it.
TEST(Inicio, FillsTheScreenAndGivesTheAreaThreeQuartersOfTheWidth) {
    int h = 0, w = 0;
    uiScreenSize(h, w);
    const UiRect main = uiGetPanelRect(pnlMain);
    EXPECT_EQ(main.height, h - 20);
    EXPECT_EQ(main.width, w - 1);
    EXPECT_EQ(uiGetPanelRect(pnlM_Oscilos).width, 3 * w / 4);
}

TEST(Inicio, MenusAndPanelsReadInTheConfiguredLanguage) {
    const int bar = uiPanelMenuBar(pnlM_Menus);
    EXPECT_EQ(uiGetMenuName(bar, kMenuWindow), sTexto(kLangUi, "MENU_WINDOW"));
    // If both lookups fell back to the key itself, the comparison above would still hold; this one
    // rules that out.
    EXPECT_NE(uiGetMenuName(bar, kMenuWindow), "MENU_WINDOW");
    EXPECT_EQ(uiGetMenuName(bar, kItemExit), sTexto(kLangUi, "MENU_FILE_EXIT"));
    EXPECT_EQ(uiGetPanelTitle(pnlMain), sTexto(kLangUi, "TIT_MAIN"));
}

// A height asked for the menu panel and the height the layout leaves it with.
struct AlturaMenus {
    int pedida;
    int resultante;
};
void PrintTo(const AlturaMenus& a, std::ostream* os) {
    *os << a.pedida << "->" << a.resultante;
}
class Redimensionar : public ::testing::TestWithParam<AlturaMenus> {};

// The layout keeps the menu panel between 20 and 160 high, so 200 becomes 160, 10 becomes 20 and
// 64 stays. With a main height of 1060 and menus of 160, the explorer starts at 1 + 160 + 5 = 166
// and is 1060 - 160 - 7 = 893 high, ending at 1059, one short of the main panel's height.
TEST_P(Redimensionar, LimitsTheMenuPanelAndStacksTheExplorerBelowIt) {
    const UiRect before = uiGetPanelRect(pnlM_Menus);
    uiSetPanelSize(pnlM_Menus, GetParam().pedida, before.width);
    vRedimensionarPaneles();
    const UiRect main = uiGetPanelRect(pnlMain);
    const UiRect menus = uiGetPanelRect(pnlM_Menus);
    const UiRect explorer = uiGetPanelRect(pnlM_Explorer);
    EXPECT_EQ(menus.height, GetParam().resultante);
    EXPECT_EQ(menus.top, 1);
    EXPECT_EQ(menus.width, main.width - 3);
    EXPECT_EQ(explorer.top, menus.top + menus.height + 5);
    EXPECT_EQ(explorer.height, main.height - menus.height - 7);
    EXPECT_EQ(uiGetPanelRect(pnlM_TreeView).height, explorer.height);
    // The old height goes back through a second layout, so the panels below move back as well.
    uiSetPanelSize(pnlM_Menus, before.height, before.width);
    vRedimensionarPaneles();
}

INSTANTIATE_TEST_SUITE_P(Alturas, Redimensionar,
                         ::testing::Values(AlturaMenus{200, 160}, AlturaMenus{10, 20}, AlturaMenus{64, 64}));

// The tree keeps a gap of 3 to the area and margins of 3 at the right and the bottom. With an
// explorer 1900 wide and an area of 1440, it starts at 1443 and is 1900 - 1443 - 3 = 454 wide. Its
// height is the explorer's less 18: the top offset of 15 plus the bottom margin.
TEST(Redimensionar, PutsTheDataTreeRightOfTheArea) {
    vRedimensionarPaneles();
    const UiRect explorer = uiGetPanelRect(pnlM_Explorer);
    const UiRect area = uiGetPanelRect(pnlM_Oscilos);
    ASSERT_TRUE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
    const UiRect tree = uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos);
    EXPECT_EQ(tree.top, 15);
    EXPECT_EQ(tree.left, area.width + 3);
    EXPECT_EQ(tree.height, explorer.height - 18);
    EXPECT_EQ(tree.width, explorer.width - (area.width + 3) - 3);
    EXPECT_EQ(area.height, explorer.height);
}

TEST(Redimensionar, ResizingTheMainWindowKeepsTheProportions) {
    vRedimensionarPaneles();
    const int a = uiGetPanelRect(pnlM_Oscilos).width;
    const int d = uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width;
    const UiRect main = uiGetPanelRect(pnlMain);
    // Twice the sum of both widths makes the area's share come out without rounding. With a = 1440
    // and d = 470 the new width is 3820, and 3820 * 1440 / 1910 is 2880, which is a * 2.
    const int newWidth = (a + d) * 2;
    uiSetPanelSize(pnlMain, main.height, newWidth);
    // The size event is raised explicitly so that the main panel's handler shares out the new
    // width.
    uiSimulateEvent(pnlMain, 0, UI_EVENT_PANEL_SIZE);
    EXPECT_EQ(uiGetPanelRect(pnlM_Oscilos).width, a * 2);
    // The area's own size event lays the panels out again: the tree follows it.
    EXPECT_EQ(uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).left, a * 2 + 3);
    uiSetPanelSize(pnlMain, main.height, main.width);
    uiSimulateEvent(pnlMain, 0, UI_EVENT_PANEL_SIZE);
}

// The tool panel at a main window's width: a small screen, a 1920 screen at
// twice the scale (960), a wide screen, and narrower still.
class HerramientasEnFilas : public ::testing::TestWithParam<int> {};

// Sets the main panel to the width under test, then checks the position of every listed tool, the
// panels below them and the longest texts. It changes units, field values and the list on shared
// panels, so each part resets what it touched.
TEST_P(HerramientasEnFilas, ToolsWrapInsideTheWindowAndShowLongValuesWhole) {
    const UiRect main = uiGetPanelRect(pnlMain);
    uiSetPanelSize(pnlMain, main.height, GetParam());
    uiSimulateEvent(pnlMain, 0, UI_EVENT_PANEL_SIZE);
    const int tools[] = {kIconosExplorer,   kIconosDatos,      kIconosAddOscilo,  kIconosDelOscilo,
                         kIconosAddGrafico, kIconosDelGrafico, kIconosSuperponer, kIconosSincronize,
                         kIconosPrimary,    kIconosZoom,       kIconosZoomFirst,  kIconosZoomPrevious,
                         kIconosZoomNext,   kIconosZoomLast,   kIconosZoomAuto,   kIconosZoomReset,
                         kIconosZoomString, kIconosUnits,      kIconosCursor1,    kIconosCursor2,
                         kIconosDiferencia, kIconosXmin,       kIconosXmax};
    const UiRect menus = uiGetPanelRect(pnlM_Menus);
    const UiRect iconos = uiGetPanelRect(pnlIconos);
    std::vector<UiRect> rects;
    std::set<int> rows;
    for (int t : tools) {
        const UiRect r = uiGetCtrlRect(pnlIconos, t);
        // A tool's position is relative to the tool panel, whose own left offset must be added
        // before comparing with the menu panel's width.
        EXPECT_LE(iconos.left + r.left + r.width, menus.width) << t;
        EXPECT_LE(r.top + r.height, iconos.height) << t;
        // Two rectangles are apart when one ends before the other starts, in either direction.
        // Touching edges are allowed. Each tool is compared with those already collected, so every
        // pair is tested once.
        for (const UiRect& o : rects)
            EXPECT_TRUE(r.left >= o.left + o.width || o.left >= r.left + r.width ||
                        r.top >= o.top + o.height || o.top >= r.top + r.height)
                << t << " overlaps another tool";
        rects.push_back(r);
        rows.insert(r.top);
    }
    // Tools in one row share the same top, so the set's size is the number of rows. Of the widths
    // tested only 1920 must fit them in one; 1024, 960 and 600 need more.
    if (GetParam() >= 1900)
        EXPECT_EQ(rows.size(), 1u);
    else
        EXPECT_GT(rows.size(), 1u);
    // The time panel and the explorer stand below every row.
    EXPECT_GE(uiGetPanelRect(pnlTime).top, iconos.top + iconos.height);
    // The time panel's position is compared with the menu panel's height, so a menu panel that did
    // not grow with the rows would cut it off.
    EXPECT_GE(menus.height, uiGetPanelRect(pnlTime).top + uiGetPanelRect(pnlTime).height);

    // Long times, negative ones, in milliseconds and microseconds, and the
    // longer item of the Primary/Secondary list are shown whole.
    const int unidad = uiGetCtrlInt(pnlIconos, kIconosUnits);
    // The same instant is written in both units: 99993.281 for 1000 and 99993281 for 1. The
    // negative value adds the sign, which makes the text longer still.
    for (const int u : {1000, 1}) {
        uiSetCtrlInt(pnlIconos, kIconosUnits, u);
        // The arguments are the old unit and the new one. Both passes can start from unidad
        // because the end of the loop switches back to it.
        vSetUnitIconos(unidad, u);
        const double t = 99993281.0 / u;
        for (int campo : {kIconosCursor1, kIconosCursor2, kIconosDiferencia, kIconosXmin, kIconosXmax}) {
            for (double v : {t, -t}) {
                uiSetCtrlDouble(pnlIconos, campo, v);
                EXPECT_FALSE(uiIsCtrlTextCut(pnlIconos, campo)) << campo << " " << v;
            }
            // Zero goes in before the unit is switched back, so no long value is left for the next
            // pass or for later tests.
            uiSetCtrlDouble(pnlIconos, campo, 0.0);
        }
        vSetUnitIconos(u, unidad);
        uiSetCtrlInt(pnlIconos, kIconosUnits, unidad);
    }
    for (int i = 0; i < uiListCount(pnlIconos, kIconosPrimary); ++i) {
        uiListSetCurrentIndex(pnlIconos, kIconosPrimary, i);
        EXPECT_FALSE(uiIsCtrlTextCut(pnlIconos, kIconosPrimary)) << i;
    }
    // The list is left at its first item for the tests that follow.
    uiListSetCurrentIndex(pnlIconos, kIconosPrimary, 0);
    uiSetPanelSize(pnlMain, main.height, main.width);
    uiSimulateEvent(pnlMain, 0, UI_EVENT_PANEL_SIZE);
}

INSTANTIATE_TEST_SUITE_P(Anchos, HerramientasEnFilas, ::testing::Values(1024, 960, 1920, 600));

TEST(Argumentos, OneWindowPerPieceInCommandLineOrder) {
    vCerrarTodas();
    const std::string a = sEscribirRegistro("cmd_a");
    const std::string b = sEscribirRegistro("cmd_b");
    // A run of bars counts as one separator, so no empty third window appears between the two
    // records.
    vTratarArgumentos({a + "||" + b});
    ASSERT_EQ(dGetNumOscilos(), 2);
    EXPECT_EQ(uiGetPanelTitle(dGetPnlOscilosFila(1)), "cmd_a.cfg");
    EXPECT_EQ(uiGetPanelTitle(dGetPnlOscilosFila(2)), "cmd_b.cfg");
    // The log may hold popups of other kinds, so only a last entry of kind "message" counts as a
    // failure.
    EXPECT_TRUE(uiPopupLog().empty() || uiPopupLog().back().kind != "message");
}

// The piece left by a bar alone is a single blank, which names no record, yet its window is still
// made.
TEST(Argumentos, ABarAloneGivesOneEmptyWindowAndTheParameterMessage) {
    vCerrarTodas();
    vTratarArgumentos({"|"});
    EXPECT_EQ(dGetNumOscilos(), 1);
    ASSERT_FALSE(uiPopupLog().empty());
    // The title is "Error: " followed by the name, and the name here is that one blank, hence the
    // two blanks at the end.
    EXPECT_EQ(uiPopupLog().back().title, "Error:  ");
    EXPECT_EQ(uiPopupLog().back().text, sTexto(kLangMensajes, "ERROR_PARAM_INI"));
}

TEST(Argumentos, AMissingRecordLeavesAnEmptyWindowAndGoesOn) {
    vCerrarTodas();
    const std::string good = sEscribirRegistro("cmd_good");
    const std::string missing = ::testing::TempDir() + "no_such_record.cfg";
    vTratarArgumentos({missing + "|" + good});
    // The count includes the window of the missing record, so the good one must be found in row 2.
    ASSERT_EQ(dGetNumOscilos(), 2);
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().front().title, "Error: " + missing);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the heading and a line break. The reason follows on the next line.
    EXPECT_EQ(uiPopupLog().front().text.rfind(sTexto(kLangMensajes, "ERROR_READING_FILE") + "\n", 0), 0u);
    EXPECT_NE(uiPopupLog().front().text.find("no_such_record"), std::string::npos);
    EXPECT_EQ(uiGetPanelTitle(dGetPnlOscilosFila(2)), "cmd_good.cfg");
}

TEST(Argumentos, ARecordThatCannotBeReadIsToldOnceWithTheFileAndTheReason) {
    const std::string dir = ::testing::TempDir() + "ilegibles/";
    // Makes a folder whose name ends like a record's, and with it the parent folder that the other
    // files need.
    std::filesystem::create_directories(dir + "carpeta.cfg");
    const std::string cfg = std::filesystem::path(sEscribirRegistro("sin_dat", dir)).string();
    // What remains is a valid .cfg without its data file, so the message must name the .dat.
    std::filesystem::remove(dir + "sin_dat.dat");
    std::ofstream(dir + "texto.cfg") << "this is a note, not a record\n";
    std::ofstream(dir + "vacio.cfg");
    // 999 999 999 samples declared of 14 channels, one present: a cut file.
    std::ofstream(dir + "enorme.cfg") << "TEST,REC,1999\r\n14,14A,0D\r\n";
    {
        // Appends to the two header lines already written; without app mode they would be lost.
        std::ofstream f(dir + "enorme.cfg", std::ios::app);
        for (int i = 1; i <= 14; ++i) f << i << ",I" << i << ",,,A,1,0,0,-100,100,1,1,P\r\n";
        f << "50\r\n1\r\n1000,999999999\r\n01/02/2024,10:00:00.000000\r\n"
             "01/02/2024,10:00:00.002000\r\nBINARY\r\n1\r\n";
    }
    // A binary sample of 14 analogue channels takes 4 + 4 + 14 * 2 = 36 bytes, so 64 bytes hold
    // one whole sample and 28 bytes over. That is the 1 in the expected message.
    std::ofstream(dir + "enorme.dat") << std::string(64, '\0');
    // A Qor header declaring 65534 analogue channels over one block.
    qorfile::Osc qor;
    // Only one block follows the header, so reading must stop at channel 2 instead of trusting the
    // declared count.
    qor.A = 65534, qor.n = 3;
    qor.blocks.push_back({"IA", "A", 1.0, 1.0, 1.0, {1, 2, 3}});
    std::ofstream(dir + "muchos.osc", std::ios::binary) << qor.bytes();
    struct Caso {
        std::string record, nombrado; // the file the message names
        bool ilegible;                // else read with the samples present
    };
    for (const Caso& c :
         std::vector<Caso>{{cfg, "sin_dat.dat", true},
                           {dir + "texto.cfg", "texto.cfg", true},
                           {dir + "vacio.cfg", "vacio.cfg", true},
                           {dir + "carpeta.cfg", "carpeta.cfg", true},
                           {dir + "muchos.osc", "muchos.osc: has no analogue channel 2", true},
                           {dir + "enorme.cfg", "enorme.dat holds 1 of 999999999", false}}) {
        SCOPED_TRACE(c.record);
        // Closing everything also empties the popup log, so the messages counted below belong to
        // this case alone.
        vCerrarTodas();
        vTratarArgumentos({c.record});
        ASSERT_EQ(dGetNumOscilos(), 1);
        std::vector<UiPopupRecord> mensajes;
        for (const UiPopupRecord& p : uiPopupLog())
            if (p.kind == "message") mensajes.push_back(p);
        // Exactly one message is required: none would hide the failure, and two would tell it
        // twice. It is an ASSERT because the next line reads the first element.
        ASSERT_EQ(mensajes.size(), 1u);
        const std::string& texto = mensajes[0].text;
        // The heading is required only for records that could not be read; the cut one still opens
        // with its sample.
        if (c.ilegible) {
            EXPECT_EQ(texto.rfind(sTexto(kLangMensajes, "ERROR_READING_FILE") + "\n", 0), 0u) << texto;
        }
        EXPECT_NE(texto.find(c.nombrado), std::string::npos) << texto;
    }
}

TEST(Argumentos, ACutDataFileOpensWithTheSamplesItHoldsAndSaysSoOnce) {
    vCerrarTodas();
    const std::string cfg = sEscribirRegistro("cortado");
    // Replaces the data file with two of the four samples that the .cfg still declares.
    std::ofstream(::testing::TempDir() + "cortado.dat") << "1,0,10,0\n2,1000,20,1\n";
    vTratarArgumentos({cfg});
    ASSERT_EQ(dGetNumOscilos(), 1);
    std::vector<UiPopupRecord> mensajes;
    for (const UiPopupRecord& p : uiPopupLog())
        if (p.kind == "message") mensajes.push_back(p);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_NE(mensajes[0].text.find("cortado.dat holds 2 of 4 samples"), std::string::npos)
        << mensajes[0].text;
    // Every channel holds the two samples present, nothing padded.
    const int w = dGetPnlOscilosFila(1);
    int canales = 0;
    for (int g : vGraficosVentana(w))
        for (const FilaCanal& f : vCanalesGrafico(g)) {
            UiArray x, y;
            ASSERT_EQ(uiGetPlotData(g, kGrfGraph, f.plot, x, y), 0);
            EXPECT_EQ(y->size(), 2u);
            ++canales;
        }
    // The record's channels are IA and TRIP. Counting them also makes sure that the loops above
    // did not pass by finding nothing to check.
    EXPECT_EQ(canales, 2);
}

TEST(Argumentos, APathWithBlanksAndNonAsciiLettersOpensWhole) {
    // As a file manager passes it (one argument), and as a shell split it.
    const std::string dir = ::testing::TempDir() + "Registros  de línea ñ/";
    // The folder's name has two blanks in a row, which must survive the joining of split
    // arguments.
    std::filesystem::create_directories(dir);
    const std::string record = sEscribirRegistro("Falla fase–tierra", dir);
    // The second form puts one of the two blanks at the start of its second argument. Joining adds
    // the other: "Registros" + " " + " de línea ñ/Falla" + " " + "fase–tierra.cfg" gives back the
    // full path.
    const std::vector<std::vector<std::string>> commandLines = {
        {record}, {::testing::TempDir() + "Registros", " de línea ñ/Falla", "fase–tierra.cfg"}};
    for (const auto& args : commandLines) {
        vCerrarTodas();
        vTratarArgumentos(args);
        ASSERT_EQ(dGetNumOscilos(), 1);
        EXPECT_EQ(uiGetPanelTitle(dGetPnlOscilosFila(1)), "Falla fase–tierra.cfg");
        for (const UiPopupRecord& popup : uiPopupLog()) EXPECT_NE(popup.kind, "message") << popup.title;
    }
}

TEST(Argumentos, BlanksAroundABarAreDroppedWhenTheNameIsMissingWithThem) {
    vCerrarTodas();
    const std::string a = sEscribirRegistro("blank_a");
    const std::string b = sEscribirRegistro("blank_b");
    // Joined, this reads a, blank, bar, blank, b, so the second name starts with a blank. No file
    // has that name, and the record must open under the name without it.
    vTratarArgumentos({a, "|", b});
    ASSERT_EQ(dGetNumOscilos(), 2);
    EXPECT_EQ(uiGetPanelTitle(dGetPnlOscilosFila(2)), "blank_b.cfg");
    for (const UiPopupRecord& popup : uiPopupLog()) EXPECT_NE(popup.kind, "message") << popup.title;
}

// A window just added holds no changes, so leaving must not log a popup of kind "choice", the kind
// a question would have.
TEST(Salir, QuestionOnlyWhenAWindowHoldsUnsavedChanges) {
    vCerrarTodas();
    dAddPnlOscilos(0, "");
    vSalirAplicacion();
    for (const UiPopupRecord& popup : uiPopupLog()) EXPECT_NE(popup.kind, "choice");
}

namespace {

// A file that cannot be opened gives an empty string, so the callers' searches and emptiness
// checks fail for a missing guide.
std::string sLeerFichero(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the first capture group of every match in the order of the text, duplicates included.
// The expression must have at least one group.
std::vector<std::string> vGrupos(const std::string& text, const std::regex& re) {
    std::vector<std::string> found;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator(); ++m)
        found.push_back((*m)[1]);
    return found;
}

} // namespace

// Each language's guide is what the Help item opens; the four carry the same
// sections, so that a link into one section reads alike in every language.
TEST(Ayuda, F1OpensTheGuideAtTheSectionOfTheWindowInUse) {
    configAct.dIdioma = 1;
    vCerrarTodas();
    // A record is opened so that a window and an active graph exist for the table below.
    vTratarArgumentos({sEscribirRegistro("ayuda")});
    const int ventana = dGetPnlOscilosFila(1);
    const int grafico = dGetGraficoActivoOscilo();
    ASSERT_GT(grafico, 0);
    std::vector<int> dialogos;
    // Loads a dialog and notes it for discarding at the end. All of them are loaded while the
    // table is being built, before the first case runs.
    const auto dDialogo = [&](const char* nombre) {
        dialogos.push_back(uiLoadPanelByName(0, kFilePaneles, nombre));
        return dialogos.back();
    };
    const struct {
        const char* donde;
        int panel, control;
        const char* seccion;
    } casos[] = {
        {"main window", pnlMain, 0, "main-window"},
        {"tool panel", pnlIconos, kIconosSincronize, "tool-panel"},
        {"data tree", pnlM_Explorer, kExplorerTreeDatos, "data-tree"},
        {"explorer", pnlM_TreeView, 0, "explorer"},
        {"window", ventana, 0, "graphs"},
        {"graph", grafico, kGrfGraph, "graphs"},
        {"phasor window", dDialogo("pnlFasores"), 0, "phasors"},
        {"measurement table", dDialogo("pnlMedidas"), 0, "measurement-table"},
        {"event list", dDialogo("pnlEventos"), 0, "event-list"},
        {"save dialog", dDialogo("pnlSave"), 0, "saving"},
        {"rename dialog", dDialogo("pnlChName"), 0, "data-tree"},
        {"language dialog", dDialogo("pnlConfigLang"), 0, "configuration"},
        {"print set-up", uiLoadPanelByName(0, kFileImpresion, "pnlConfigPrint"), 0, "printing"},
    };
    const std::string help = sGetProgramDir() + "/Help/";
    for (const auto& c : casos) {
        ASSERT_GT(c.panel, 0) << c.donde;
        // The panel is made active before the key is sent, since the help follows the window in
        // use.
        uiSetActivePanel(c.panel);
        ASSERT_EQ(uiSimulateHelpKey(c.panel, c.control), 0) << c.donde;
        EXPECT_EQ(uiHelpFileShown(), help + "1RORAD02J.html") << c.donde;
        EXPECT_EQ(uiHelpSectionShown(), c.seccion) << c.donde;
        // Every language's guide has the section.
        for (int idioma = 0; idioma < 4; ++idioma)
            EXPECT_NE(sLeerFichero(help + std::to_string(idioma) + "RORAD02J.html")
                          .find("id=\"" + std::string(c.seccion) + "\""),
                      std::string::npos)
                << c.donde << " " << idioma;
    }
    // The print set-up was loaded directly, not through dDialogo, so it is missing from dialogos
    // and is found as the table's last row. It must stay last, or another panel would be discarded
    // in its place.
    uiDiscardPanel(casos[std::size(casos) - 1].panel);
    for (int d : dialogos) uiDiscardPanel(d);
    // The Help menu opens the guide at its top.
    uiSimulateMenuItem(uiPanelMenuBar(pnlM_Menus), kItemHelp);
    // The cases before left a section shown, so the empty name proves that the menu item resets
    // it.
    EXPECT_EQ(uiHelpSectionShown(), "");
    vCerrarTodas();
}

TEST(Ayuda, HelpItemOpensTheGuideOfEachLanguage) {
    const std::string help = sGetProgramDir() + "/Help/";
    // The three expressions capture the page's anchors, its links into itself (those starting with
    // #) and the files of its images.
    const std::regex anchor(R"re(\bid="([^"]+)")re"), link(R"re(href="#([^"]+)")re"),
        image(R"re(<img\s[^>]*src="([^"]+)")re");
    std::vector<std::string> english;
    // Language 1 comes first because its anchors are the reference for the other three.
    for (int idioma : {1, 0, 2, 3}) {
        configAct.dIdioma = idioma;
        uiSimulateMenuItem(uiPanelMenuBar(pnlM_Menus), kItemHelp);
        const std::string shown = uiHelpFileShown();
        EXPECT_EQ(shown, help + std::to_string(idioma) + "RORAD02J.html");
        const std::string page = sLeerFichero(shown);
        ASSERT_FALSE(page.empty()) << shown;
        const std::vector<std::string> anchors = vGrupos(page, anchor);
        if (idioma == 1)
            english = anchors;
        else
            EXPECT_EQ(anchors, english) << shown;
        // Every link within the page must lead to an anchor of the same page.
        for (const std::string& target : vGrupos(page, link))
            EXPECT_NE(std::find(anchors.begin(), anchors.end(), target), anchors.end())
                << shown << ": #" << target;
        // Image paths are taken relative to the Help folder.
        for (const std::string& file : vGrupos(page, image))
            EXPECT_TRUE(std::filesystem::is_regular_file(help + file)) << shown << ": " << file;
    }
    // Guards the comparisons above: if the expression matched nothing, four empty lists would
    // agree.
    EXPECT_GE(english.size(), 12U);
    // A language listed in Config.ini without a guide of its own.
    configAct.dIdioma = 4;
    uiSimulateMenuItem(uiPanelMenuBar(pnlM_Menus), kItemHelp);
    // Without a guide for language 4, the one for language 1 is shown.
    EXPECT_EQ(uiHelpFileShown(), help + "1RORAD02J.html");
    // Texts are looked up in the current language at each call, so an existing one is left set for
    // later tests.
    configAct.dIdioma = 0;
}
