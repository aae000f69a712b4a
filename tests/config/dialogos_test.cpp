// The configuration dialogs: the colour list, the explorer's directories and
// the language with the channel limits, driven as a user would through the
// engine's simulated events and scripted answers; what they leave in the
// configuration and in Config.ini.
#include "config/dialogos.h"

#include "config/config.h"
#include "config/language.h"
#include "ini/scratch_dir.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each test the same starting configuration, a scratch user folder and an empty script and
// popup log. Tests open a panel with dAbrir, set its controls, press buttons with vPulsar and then
// look at configAct, which shows whether the dialog stored or dropped the changes.
class Dialogos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so that the name and the array outlive this function, and closed with nullptr
        // like the arguments of main.
        static char nombre[] = "test";
        static char* argv[] = {nombre, nullptr};
        ASSERT_EQ(uiInit(1, argv), 0);
        // As the program's start-up binds them.
        uiRegisterCallback("pnlConfigColor_button", pnlConfigColor_button);
        // A colour list reports choices as well as its buttons, so that dialog has a second
        // callback.
        uiRegisterCallback("pnlConfigColor_list", pnlConfigColor_list);
        uiRegisterCallback("pnlConfigFile_button", pnlConfigFile_button);
        uiRegisterCallback("pnlConfigLang_button", pnlConfigLang_button);
    }
    void SetUp() override {
        dir_ = ScratchDir("osc_dlg_");
        fs::create_directories(dir_ / "datos" / "2004");
        ::setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
        // The program's folder points at the runtime files, while the user's folder is in the
        // scratch directory, so saving does not touch real settings.
        vSetProgramDir(OSC_RUNTIME_DIR);
        // Clears what an earlier test left in the global. The counts are then set by hand beside
        // their lists, because they are separate fields.
        configAct = ConfigType{};
        configAct.listaIdiomas = {{0, "Español"}, {1, "English"}, {2, "Português"}, {3, "Français"}};
        configAct.dNumIdiomas = 4;
        configAct.listaColores = {0x0000C0, 0xC00000, 0x008000};
        configAct.dNumColores = 3;
        configAct.dMaxAnalogicos = 6;
        configAct.dMaxDigitales = 16;
        configAct.sDirInicio = dir_.string();
        configAct.sDirActual = (dir_ / "datos").string();
        configAct.dGraficosPagina = 1;
        // An answer left unused by one test would otherwise be taken by the first popup of the
        // next.
        uiScriptClear();
        uiClearPopupLog();
    }
    void TearDown() override {
        // Most dialogs close themselves on their buttons, so only the panels still open are
        // discarded, such as after a refused entry or a failed check.
        for (int p : abiertos_)
            if (uiPanelExists(p)) uiDiscardPanel(p);
        // With an error code the removal does not throw, so a failure in cleaning up does not fail
        // the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Opens a panel without waiting for it to close and notes it for TearDown. The check cannot be
    // a fatal one, since those need a function that returns nothing.
    int dAbrir(int (*abrir)()) {
        const int p = abrir();
        EXPECT_GT(p, 0);
        abiertos_.push_back(p);
        return p;
    }
    // Sends the event that a pressed button gives. It runs the dialog's callback with whatever the
    // controls hold at that moment.
    static void vPulsar(int panel, int control) { uiSimulateEvent(panel, control, UI_EVENT_COMMIT); }
    // Collects the values in list order, so that one comparison covers both the content and the
    // order.
    static std::vector<int> vValores(int panel, int control) {
        std::vector<int> v;
        for (int i = 0; i < uiListCount(panel, control); ++i) v.push_back(uiListValue(panel, control, i));
        return v;
    }
    // Takes the expected wording from the language file, so that a change of text there does not
    // break the tests.
    static std::string sMensaje(const char* key, int idioma) {
        std::string text;
        vGetLanguageString(kLangMensajes, key, idioma, text);
        return text;
    }
    // Reads the text in language 0, the one that the fixture's configuration starts with.
    static std::string sUi(const char* key) {
        std::string text;
        vGetLanguageString(kLangUi, key, 0, text);
        return text;
    }

    fs::path dir_;
    std::vector<int> abiertos_;
};

// ---- Colours ------------------------------------------------------------------

TEST_F(Dialogos, ColoursAreAddedReplacedRemovedAndKeptInListOrder) {
    const int p = dAbrir(dAbrirConfigColor);
    EXPECT_EQ(vValores(p, kColoresLista), (std::vector<int>{0x0000C0, 0xC00000, 0x008000}));
    EXPECT_NE(uiListLabel(p, kColoresLista, 1).find("#C00000"), std::string::npos);

    // Choosing an item gives the picker its colour.
    uiListSetCurrentIndex(p, kColoresLista, 1);
    // The index was set by code, so the event that a user's choice would send is given separately
    // to run the callback.
    uiSimulateEvent(p, kColoresLista, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(uiGetCtrlInt(p, kColoresSelector), 0xC00000);

    // From 0x0000C0, 0xC00000, 0x008000, the change puts 0x123456 in second place, the removal
    // takes the first away, and the addition goes to the end.
    uiSetCtrlInt(p, kColoresSelector, 0x123456);
    vPulsar(p, kColoresCambiar); // item 1 becomes 0x123456
    uiListSetCurrentIndex(p, kColoresLista, 0);
    vPulsar(p, kColoresBorrar); // 0x0000C0 goes
    uiSetCtrlInt(p, kColoresSelector, 0xABCDEF);
    vPulsar(p, kColoresAnadir);
    EXPECT_EQ(vValores(p, kColoresLista), (std::vector<int>{0x123456, 0x008000, 0xABCDEF}));
    // Nothing changes before the dialog is accepted.
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0x0000C0, 0xC00000, 0x008000}));

    vPulsar(p, kColoresAceptar);
    EXPECT_FALSE(uiPanelExists(p));
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0x123456, 0x008000, 0xABCDEF}));
    EXPECT_EQ(configAct.dNumColores, 3);
}

// The list is the order in which new traces take their colours.
TEST_F(Dialogos, AColourMovesUpOrDownTheOrderAndStaysChosen) {
    const int p = dAbrir(dAbrirConfigColor);
    EXPECT_EQ(uiGetCtrlLabel(p, kColoresSubir), sUi("BTN_UP"));
    // The steps run one after the other on the same panel, so each expected list is the start of
    // the next step. In the first, item 2 moves up past 0xC00000 and is then item 1.
    const struct {
        int elegido, boton;
        std::vector<int> lista;
        int elegidoDespues;
    } pasos[] = {
        {2, kColoresSubir, {0x0000C0, 0x008000, 0xC00000}, 1},
        {1, kColoresSubir, {0x008000, 0x0000C0, 0xC00000}, 0},
        {0, kColoresSubir, {0x008000, 0x0000C0, 0xC00000}, 0}, // already first
        {0, kColoresBajar, {0x0000C0, 0x008000, 0xC00000}, 1},
        {2, kColoresBajar, {0x0000C0, 0x008000, 0xC00000}, 2}, // already last
    };
    for (const auto& paso : pasos) {
        uiListSetCurrentIndex(p, kColoresLista, paso.elegido);
        vPulsar(p, paso.boton);
        EXPECT_EQ(vValores(p, kColoresLista), paso.lista) << paso.elegido << " " << paso.boton;
        // The choice goes along with the moved colour, so pressing the button again moves the same
        // one further. At either end nothing changes.
        EXPECT_EQ(uiListCurrentIndex(p, kColoresLista), paso.elegidoDespues);
    }
    // The values checked above would not show a label left behind at its old place.
    EXPECT_NE(uiListLabel(p, kColoresLista, 0).find("#0000C0"), std::string::npos); // the label moves too
    vPulsar(p, kColoresAceptar);
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0x0000C0, 0x008000, 0xC00000}));
}

TEST_F(Dialogos, CancellingTheColoursKeepsTheList) {
    const int p = dAbrir(dAbrirConfigColor);
    uiSetCtrlInt(p, kColoresSelector, 0x111111);
    vPulsar(p, kColoresAnadir);
    // The added colour was only in the panel's list, and that goes away with the panel.
    vPulsar(p, kColoresCancelar);
    EXPECT_FALSE(uiPanelExists(p));
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0x0000C0, 0xC00000, 0x008000}));
}

TEST_F(Dialogos, AnEmptyColourListIsRefusedAndTheDialogStays) {
    const int p = dAbrir(dAbrirConfigColor);
    for (int i = 0; i < 3; ++i) {
        // Index 0 is chosen each time because the remaining colours move up after a removal.
        uiListSetCurrentIndex(p, kColoresLista, 0);
        vPulsar(p, kColoresBorrar);
    }
    ASSERT_EQ(uiListCount(p, kColoresLista), 0);
    vPulsar(p, kColoresAceptar);
    ASSERT_TRUE(uiPanelExists(p));
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().title, "");
    EXPECT_EQ(uiLastMessage(), sMensaje("NO_COLORS", 0));
    // If a text that is not found came back as its key, both sides above would be equal without
    // any message to show.
    EXPECT_NE(uiLastMessage(), "NO_COLORS");
    EXPECT_EQ(configAct.listaColores.size(), 3u);
}

TEST_F(Dialogos, TheConfigMenuDialogOpensModallyAndClosesOnItsButtons) {
    // The answer is queued first because the call below returns only when the dialog has closed.
    // It is the number of the button to press.
    uiScriptPush(std::to_string(kColoresAceptar));
    vShowConfigColor();
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().kind, "panel");
    // Nothing pending means that the dialog really took the answer.
    EXPECT_EQ(uiScriptPending(), 0);
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0x0000C0, 0xC00000, 0x008000}));
}

// ---- Directories -----------------------------------------------------------------------

TEST_F(Dialogos, DirectoriesAreStoredWithoutTrailingBlanksAndSlashes) {
    const int p = dAbrir(dAbrirConfigFile);
    EXPECT_EQ(uiGetCtrlText(p, kDirInicio), dir_.string());
    EXPECT_EQ(uiGetCtrlText(p, kDirActual), (dir_ / "datos").string());
    // Blanks after slashes make sure that both are removed, in whichever order they come.
    uiSetCtrlText(p, kDirInicio, (dir_ / "datos").string() + "//  ");
    uiSetCtrlText(p, kDirActual, (dir_ / "datos" / "2004").string() + "/");
    vPulsar(p, kDirAceptar);
    EXPECT_FALSE(uiPanelExists(p));
    EXPECT_EQ(configAct.sDirInicio, (dir_ / "datos").string());
    EXPECT_EQ(configAct.sDirActual, (dir_ / "datos" / "2004").string());
}

TEST_F(Dialogos, AMissingDirectoryIsRefusedWithItsMessage) {
    const std::string inicio = configAct.sDirInicio, actual = configAct.sDirActual;
    // Kept to show, at the end, that looking for the directories did not change the working
    // directory of the process.
    const fs::path proceso = fs::current_path();
    const int p = dAbrir(dAbrirConfigFile);
    uiSetCtrlText(p, kDirInicio, (dir_ / "no_such").string());
    vPulsar(p, kDirAceptar);
    ASSERT_TRUE(uiPanelExists(p));
    EXPECT_EQ(uiPopupLog().back().title, "Error");
    EXPECT_EQ(uiLastMessage(), sUi("FILE_BINI_NOTFOUND"));
    EXPECT_EQ(configAct.sDirInicio, inicio);

    // A good start directory is kept even when the current one is refused.
    uiSetCtrlText(p, kDirInicio, (dir_ / "datos" / "2004").string());
    // The start directory is good and the current one is not: the first is stored before the
    // second is looked at, so one press can store half of the panel.
    uiSetCtrlText(p, kDirActual, (dir_ / "gone").string());
    vPulsar(p, kDirAceptar);
    ASSERT_TRUE(uiPanelExists(p));
    EXPECT_EQ(uiLastMessage(), sUi("FILE_BACTUAL_NOTFOUND"));
    EXPECT_EQ(configAct.sDirInicio, (dir_ / "datos" / "2004").string());
    EXPECT_EQ(configAct.sDirActual, actual);
    EXPECT_EQ(fs::current_path(), proceso);
}

TEST_F(Dialogos, BrowsingStartsAtTheConfiguredDirectoryAndFillsTheField) {
    const int p = dAbrir(dAbrirConfigFile);
    // Typed text that is not yet accepted does not decide where browsing starts; the record below
    // must show the configured directory.
    uiSetCtrlText(p, kDirInicio, "/typed/elsewhere");
    uiScriptPush((dir_ / "datos" / "2004").string());
    vPulsar(p, kDirBuscarInicio);
    // A reference into the log, so it is read before the next button adds another popup.
    const UiPopupRecord& dir = uiPopupLog().back();
    EXPECT_EQ(dir.kind, "dir");
    EXPECT_EQ(dir.title, sUi("FILE_BINI_TITLE"));
    EXPECT_EQ(dir.text, configAct.sDirInicio);
    EXPECT_EQ(uiGetCtrlText(p, kDirInicio), (dir_ / "datos" / "2004").string());
    // A cancelled choice leaves the field.
    uiScriptPush("");
    vPulsar(p, kDirBuscarActual);
    EXPECT_EQ(uiPopupLog().back().title, sUi("FILE_BACTUAL_TITLE"));
    EXPECT_EQ(uiGetCtrlText(p, kDirActual), (dir_ / "datos").string());
    vPulsar(p, kDirCancelar);
    EXPECT_FALSE(uiPanelExists(p));
    // The chosen folder had only reached the field, so cancelling leaves the configuration as it
    // was.
    EXPECT_EQ(configAct.sDirInicio, dir_.string());
}

// Blanks and slashes are taken from the end only: "a b/ " loses its last blank and then its slash,
// but keeps the blank inside. "//" stops at "/", so the root directory survives.
TEST(NormalizarDirectorio, DropsTrailingBlanksAndSlashesButNeverTheFirstCharacter) {
    const struct {
        const char* typed;
        const char* stored;
    } casos[] = {
        {"/datos/", "/datos"}, {"/datos//  ", "/datos"}, {"/", "/"}, {"//", "/"}, {"", ""}, {"a b/ ", "a b"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(sNormalizarDirectorio(c.typed), c.stored) << "\"" << c.typed << "\"";
}

// ---- Language and channels per graph ---------------------------------------------------------

TEST_F(Dialogos, ChoosingALanguageRecordsItForTheProgramToApply) {
    const int p = dAbrir(dAbrirConfigLanguage);
    ASSERT_EQ(uiListCount(p, kIdiomaLista), 4);
    EXPECT_EQ(uiListLabel(p, kIdiomaLista, 1), "English");
    // The list gives the value of the chosen language, its number, and not its label.
    EXPECT_EQ(uiGetCtrlInt(p, kIdiomaLista), 0);
    EXPECT_EQ(uiGetCtrlInt(p, kIdiomaAnalogicos), 6);
    EXPECT_EQ(uiGetCtrlInt(p, kIdiomaDigitales), 16);

    uiSetCtrlInt(p, kIdiomaLista, 1);
    uiSetCtrlInt(p, kIdiomaAnalogicos, 3);
    uiSetCtrlInt(p, kIdiomaDigitales, 9);
    vPulsar(p, kIdiomaAceptar);
    EXPECT_FALSE(uiPanelExists(p));
    // The choice goes to dIdiomaSiguiente only. dIdioma keeps the language that the open panels
    // were built with.
    EXPECT_EQ(configAct.dIdiomaSiguiente, 1);
    EXPECT_EQ(configAct.dIdioma, 0);
    EXPECT_EQ(configAct.dMaxAnalogicos, 3);
    EXPECT_EQ(configAct.dMaxDigitales, 9);
    // No word of a restart: the program applies it at once.
    EXPECT_TRUE(uiPopupLog().empty() || uiPopupLog().back().kind != "message");
}

TEST_F(Dialogos, TheSameLanguageStoresTheLimitsWithoutAMessage) {
    const int p = dAbrir(dAbrirConfigLanguage);
    uiSetCtrlInt(p, kIdiomaAnalogicos, 2);
    vPulsar(p, kIdiomaAceptar);
    EXPECT_EQ(configAct.dMaxAnalogicos, 2);
    // With the language untouched, accepting still stores the limits and leaves the next language
    // equal to the current one.
    EXPECT_EQ(configAct.dIdiomaSiguiente, 0);
    EXPECT_TRUE(uiPopupLog().empty() || uiPopupLog().back().kind != "message");
}

TEST_F(Dialogos, CancellingTheLanguageChangesNothing) {
    const int p = dAbrir(dAbrirConfigLanguage);
    uiSetCtrlInt(p, kIdiomaLista, 3);
    uiSetCtrlInt(p, kIdiomaAnalogicos, 1);
    // Both the list and the limit were changed in the panel, and neither may reach configAct.
    vPulsar(p, kIdiomaCancelar);
    EXPECT_FALSE(uiPanelExists(p));
    EXPECT_EQ(configAct.dIdiomaSiguiente, 0);
    EXPECT_EQ(configAct.dMaxAnalogicos, 6);
}

// ---- What reaches Config.ini ------------------------------------------------------------------

std::string sLeer(const fs::path& file) {
    // A file that cannot be opened gives an empty text, so the searches in the tests then fail.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A language taken from the system stays blank in the file until the user accepts one, even if it
// is the very same language.
TEST_F(Dialogos, AcceptingTheSystemsLanguageStillWritesItAsChosen) {
    // A first run: no language chosen yet, the locale's is taken.
    fs::create_directories(dir_ / "xdg" / "oscview");
    std::ofstream(dir_ / "xdg" / "oscview" / "Config.ini")
        << "[LANGUAGE]\nCurrent =\nNumero = 2\n0 = \"Español\"\n1 = \"English\"\n[IDIOMAS]\n0a = 0\n09 = 1\n";
    const char* antes = std::getenv("LC_MESSAGES");
    // The text is copied before setenv. Afterwards the pointer only tells whether the variable was
    // set, and the value put back comes from the copy.
    const std::string guardado = antes ? antes : "";
    ::setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
    vLeerConfig();
    // Put back right after the load, before a failed check could leave the test with the changed
    // locale.
    antes ? ::setenv("LC_MESSAGES", guardado.c_str(), 1) : ::unsetenv("LC_MESSAGES");
    ASSERT_EQ(configAct.dIdioma, 0);
    vGuardarConfig();
    EXPECT_NE(sLeer(dir_ / "xdg" / "oscview" / "Config.ini").find("Current = \"\""), std::string::npos);

    const int p = dAbrir(dAbrirConfigLanguage);
    // Nothing is changed before accepting. Both language fields are already 0, so comparing them
    // cannot tell this choice from none, and accepting has to record it in some other way.
    vPulsar(p, kIdiomaAceptar);
    vGuardarConfig();
    EXPECT_NE(sLeer(dir_ / "xdg" / "oscview" / "Config.ini").find("Current = 0"), std::string::npos);
}

// Two dialogs are accepted in turn and a single save writes both, which shows that the second does
// not undo the first.
TEST_F(Dialogos, TheChosenLanguageAndDirectoriesAreWrittenAtExit) {
    int p = dAbrir(dAbrirConfigLanguage);
    uiSetCtrlInt(p, kIdiomaLista, 3);
    vPulsar(p, kIdiomaAceptar);
    p = dAbrir(dAbrirConfigFile);
    uiSetCtrlText(p, kDirInicio, (dir_ / "datos").string());
    uiSetCtrlText(p, kDirActual, (dir_ / "datos" / "2004").string());
    vPulsar(p, kDirAceptar);
    vGuardarConfig();

    const std::string text = sLeer(dir_ / "xdg" / "oscview" / "Config.ini");
    EXPECT_NE(text.find("Current = 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Directorio = \"" + (dir_ / "datos").string() + "\""), std::string::npos);
    EXPECT_NE(text.find("Actual = \"" + (dir_ / "datos" / "2004").string() + "\""), std::string::npos);

    // Loading fills configAct from the file again, so the values below come from what was saved
    // and not from the dialogs.
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 3);
    EXPECT_EQ(configAct.sDirInicio, (dir_ / "datos").string());
    EXPECT_EQ(configAct.sDirActual, (dir_ / "datos" / "2004").string());
}

} // namespace
