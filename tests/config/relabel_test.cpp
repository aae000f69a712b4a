// Relabelling loaded panels and menu bars in the configured language.
#include "config/config.h"
#include "config/language.h"
#include "config/program_folder.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The gaps are deliberate: EMPTY_TEXT and MENU_B have no text for language 0, so there the key
// must show. HIDDEN_LABEL and DECO do have a text, so a relabelling that wrongly touches them is
// noticed.
const char kTexts[] = "[TITULO]\n0 = \"Título\"\n1 = \"Title\"\n"
                      "[MSG]\n0 = \"Mensaje\\nen dos líneas\"\n1 = \"Message\"\n"
                      "[HIDDEN_LABEL]\n1 = \"must not show\"\n"
                      "[DECO]\n1 = \"must not show\"\n"
                      "[LBL]\n0 = \"Etiqueta\"\n1 = \"Label\"\n"
                      "[EMPTY_TEXT]\n1 = \"\"\n"
                      "[MENU_A]\n0 = \"Archivo\"\n1 = \"File\"\n"
                      "[ITEM_1]\n0 = \"Abrir\"\n1 = \"Open\"\n"
                      "[SUB]\n0 = \"Escala\"\n1 = \"Scale\"\n"
                      "[SUB_ITEM]\n0 = \"Restablecer\"\n1 = \"Reset\"\n"
                      "[MENU_B]\n1 = \"Help\"\n";

// Titles, labels and menu names hold keys of kTexts, apart from a few plain words and NO_SUCH_KEY,
// which must come through unchanged. The number after each name is the id by which the tests load
// or query that element, so a renumbering here must be repeated there.
const char kResource[] = "panel pnlPrueba 1\n"
                         "  title \"TITULO\"\n"
                         "  control ctrlMsg 2 textmsg\n"
                         "    label \"HIDDEN_LABEL\"\n"
                         "    text \"MSG\"\n"
                         "  end\n"
                         "  control ctrlDeco 3 decoration\n"
                         "    label \"DECO\"\n"
                         "  end\n"
                         "  control ctrlNum 4 numeric\n"
                         "    label \"LBL\"\n"
                         "  end\n"
                         "  control ctrlCmd 5 command\n"
                         "    label \"Plain words\"\n"
                         "  end\n"
                         "  control ctrlEmpty 6 toggle\n"
                         "    label \"EMPTY_TEXT\"\n"
                         "  end\n"
                         "end\n"
                         "panel pnlSinClave 2\n"
                         "  title \"Not a key\"\n"
                         "end\n"
                         "menubar mnuPrueba 1\n"
                         "  menu mnuA 2 \"MENU_A\"\n"
                         "    item mnuA1 3 \"ITEM_1\"\n"
                         "    separator 4\n"
                         "    submenu mnuSub 5 \"SUB\"\n"
                         "      item mnuSub1 6 \"SUB_ITEM\"\n"
                         "    end\n"
                         "  end\n"
                         "  menu mnuB 7 \"MENU_B\"\n"
                         "    item mnuB1 8 \"NO_SUCH_KEY\"\n"
                         "  end\n"
                         "end\n";

// Adds a language file and a resource file to the program folder of each test, while the user
// interface is started once for the whole suite.
class Relabel : public ProgramFolder {
protected:
    // The last argument 0 of setenv keeps a platform already chosen in the environment; otherwise
    // Qt runs offscreen and needs no display.
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static arrays stay valid after this function returns, and they are writable, as the
        // elements of argv are expected to be.
        static char arg0[] = "test_config";
        static char* argv[] = {arg0, nullptr};
        ASSERT_EQ(uiInit(1, argv), 0);
    }
    void SetUp() override {
        // The base class comes first, because it creates dir and its Config folder, into which the
        // two files are then written.
        ProgramFolder::SetUp();
        std::ofstream(dir / "Config" / "LangUi.ini") << kTexts;
        std::ofstream(dir / "prueba.uir") << kResource;
    }
    std::string Resource() const { return (dir / "prueba.uir").string(); }
};

} // namespace

TEST_F(Relabel, PanelTitleTextMessagesAndLabelsButNotDecorations) {
    int panel = uiLoadPanel(0, Resource(), 1);
    ASSERT_GT(panel, 0);
    vSetPanelLabels(panel, 1);
    EXPECT_EQ(uiGetPanelTitle(panel), "Title");
    EXPECT_EQ(uiGetCtrlText(panel, 2), "Message");
    // For a text message the key in its text is translated, not the one in its label, although
    // HIDDEN_LABEL has a text in this language.
    EXPECT_EQ(uiGetCtrlLabel(panel, 2), "HIDDEN_LABEL"); // not its label
    EXPECT_EQ(uiGetCtrlLabel(panel, 3), "DECO");         // left alone
    EXPECT_EQ(uiGetCtrlLabel(panel, 4), "Label");
    EXPECT_EQ(uiGetCtrlLabel(panel, 5), "Plain words"); // not a key: kept
    EXPECT_EQ(uiGetCtrlLabel(panel, 6), "");            // an empty text
    uiDiscardPanel(panel);

    // After the first pass the panel holds texts instead of keys, so it is loaded afresh to have
    // keys to look up in language 0.
    panel = uiLoadPanel(0, Resource(), 1);
    vSetPanelLabels(panel, 0);
    EXPECT_EQ(uiGetPanelTitle(panel), "Título");
    EXPECT_EQ(uiGetCtrlText(panel, 2), "Mensaje\nen dos líneas");
    EXPECT_EQ(uiGetCtrlLabel(panel, 6), "EMPTY_TEXT"); // no Spanish text
    uiDiscardPanel(panel);

    panel = uiLoadPanel(0, Resource(), 2);
    vSetPanelLabels(panel, 1);
    // The title matches no section, so the lookup returns it as it was and the panel keeps its
    // plain words.
    EXPECT_EQ(uiGetPanelTitle(panel), "Not a key");
    uiDiscardPanel(panel);
}

TEST_F(Relabel, MissingLanguageFileShowsTheKeys) {
    // SetUp has just written this file; without it each lookup falls back to the key, so the panel
    // looks as it did when loaded.
    fs::remove(dir / "Config" / "LangUi.ini");
    int panel = uiLoadPanel(0, Resource(), 1);
    ASSERT_GT(panel, 0);
    vSetPanelLabels(panel, 1);
    EXPECT_EQ(uiGetPanelTitle(panel), "TITULO");
    EXPECT_EQ(uiGetCtrlText(panel, 2), "MSG");
    EXPECT_EQ(uiGetCtrlLabel(panel, 4), "LBL");
    uiDiscardPanel(panel);
}

TEST_F(Relabel, MenuBarInTheRunningLanguage) {
    struct Case {
        int language;
        const char* names[6]; // ids 2, 3, 5, 6, 7, 8
    } cases[] = {
        {1, {"File", "Open", "Scale", "Reset", "Help", "NO_SUCH_KEY"}},
        {0, {"Archivo", "Abrir", "Escala", "Restablecer", "MENU_B", "NO_SUCH_KEY"}},
    };
    // Runs parallel to names: position 2 pairs id 5 with "Scale" or "Escala". Id 4 is left out
    // because it is the separator, checked on its own below.
    const int ids[] = {2, 3, 5, 6, 7, 8};
    for (const Case& c : cases) {
        // vInitiateMenu takes no language argument and works from this global setting, so it has
        // to be set before the call. The bar is loaded anew in each round to start from the keys
        // again.
        configAct.dIdioma = c.language;
        int bar = uiLoadMenuBar(0, Resource(), 1);
        ASSERT_GT(bar, 0);
        vInitiateMenu(bar);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(uiGetMenuName(bar, ids[i]), c.names[i])
                << "language " << c.language << " id " << ids[i];
        EXPECT_TRUE(uiIsMenuSeparator(bar, 4));
        uiDiscardMenuBar(bar);
    }
    // configAct outlives the test, so the language goes back to 0 for the tests that run after it
    // in the same process.
    configAct.dIdioma = 0;
}
