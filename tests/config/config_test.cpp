/*
 * Checks how the settings in Config.ini reach the global configAct through vLeerConfig and go back
 * to disk through vGuardarConfig, and how the program's and the user's folders are found. A
 * typical test writes a defaults file beside the program, loads it and compares fields; tests of
 * saving then change fields, save, and look at the user's file or load again. Loading takes the
 * user's file when there is one and the defaults otherwise, while saving goes to the user's file.
 * configAct, the environment and the popup log are shared by the whole process, so the fixture
 * clears the locale variables before each test and tests that count popups empty the log first.
 */
#include "config/config.h"
#include "config/program_folder.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A program folder of its own for each test, with a Config subfolder, and
// a locale that each test sets.
class ConfigFile : public ProgramFolder {
protected:
    // These three variables decide the language when the file names none, so they are taken away
    // here; otherwise the locale of whoever runs the tests would change the results.
    void SetUp() override {
        ProgramFolder::SetUp();
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(v);
            // The value is copied because the pointer from getenv may not survive the unsetenv
            // that follows. nullopt keeps "not set" apart from "set to an empty text".
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
    }
    void TearDown() override {
        // A variable that was absent is removed again and not set to an empty text, so the next
        // test finds the environment as it was.
        for (auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        ProgramFolder::TearDown();
    }
    // The defaults beside the program, and the user's own file.
    fs::path File() const { return dir / "Config" / "Config.ini"; }
    fs::path UserFile() const { return userDir / "Config.ini"; }
    // Replaces the whole defaults file. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before a following vLeerConfig opens it.
    void Write(std::string_view text) const { std::ofstream(File(), std::ios::binary) << text; }
    // Reads the bytes as they are. A file that cannot be opened gives an empty string, so a
    // missing file shows up as a failed comparison.
    static std::string Slurp(const fs::path& file) {
        std::ifstream f(file, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Saving never goes where Write puts its text: Write fills the defaults, and this returns the
    // user's file that vGuardarConfig produced.
    std::string Read() const { return Slurp(UserFile()); }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Ties a language key to its index in the program. By the locale cases below, Spanish is 0,
// English 1, Portuguese 2 and French 3. Saving writes these same four pairs even when the file
// read had others or none.
const char kIdiomas[] = "[IDIOMAS]\n0a = 0\n09 = 1\n16 = 2\n0c = 3\n";

} // namespace

TEST_F(ConfigFile, MissingFileGivesZerosAndNoList) {
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1); // [IDIOMAS] is missing too: English
    // Values left from before are planted on purpose: loading must reset a field that has no item,
    // not leave it alone.
    configAct.dIdioma = 9;
    configAct.sDirInicio = "/left/over";
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 1);
    EXPECT_EQ(configAct.dIdiomaSiguiente, 1);
    EXPECT_EQ(configAct.dNumIdiomas, 0);
    EXPECT_TRUE(configAct.listaIdiomas.empty());
    EXPECT_EQ(configAct.sDirInicio, "");
    EXPECT_EQ(configAct.dNumColores, 0);
    EXPECT_TRUE(configAct.listaColores.empty());
    EXPECT_EQ(configAct.dGraficosPagina, 1);
    EXPECT_EQ(configAct.dModoZoom, 1);
    EXPECT_EQ(configAct.dImprimirColor, 0);
    EXPECT_EQ(configAct.dLandscape, 0);
    EXPECT_EQ(configAct.sTituloInforme, "");
    // A graph always takes at least one channel of each kind.
    EXPECT_EQ(configAct.dMaxAnalogicos, 1);
    EXPECT_EQ(configAct.dMaxDigitales, 1);
}

// The number in the file comes first, then the first locale variable that is set, in the order
// LC_ALL, LC_MESSAGES, LANG, and English last. With LC_MESSAGES at pt_BR and LANG at en_US, the
// result is 2.
TEST_F(ConfigFile, LanguageFromCurrentElseFromTheLocale) {
    struct Case {
        const char* current; // nullptr: no item
        const char *lcAll, *lcMessages, *lang;
        int expected;
    } cases[] = {
        {nullptr, "fr_FR.UTF-8", nullptr, nullptr, 3},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", 1},
        {nullptr, nullptr, "pt_BR", "en_US", 2}, // LC_MESSAGES before LANG
        {nullptr, "fr_CA", "pt_BR", "en_US", 3}, // LC_ALL before both
        {nullptr, nullptr, nullptr, "es_ES@euro", 0},
        // A locale without a configured language gives English.
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", 1},
        {nullptr, nullptr, nullptr, "C", 1},
        {nullptr, nullptr, nullptr, "C.UTF-8", 1},
        {nullptr, nullptr, nullptr, "POSIX", 1},
        {nullptr, nullptr, nullptr, nullptr, 1},
        {"", "fr_FR", nullptr, nullptr, 3},    // blank: as missing
        {"abc", "fr_FR", nullptr, nullptr, 3}, // not a number: as missing
        {"1", "fr_FR", nullptr, nullptr, 1},   // the file wins
        {"2", nullptr, nullptr, "en_US", 2},
    };
    for (const Case& c : cases) {
        std::string text = "[LANGUAGE]\n";
        // A null current leaves the item out altogether, while an empty one writes "Current = "
        // with nothing after it. Both must fall through to the locale.
        if (c.current) text += std::string("Current = ") + c.current + "\n";
        Write(text + kIdiomas);
        // Each variable is set or removed for every case. If LC_ALL stayed at fr_FR after the
        // first case, the second would give 3 and not the 1 that LANG asks for.
        for (auto [name, value] :
             {std::pair{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}}) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
        vLeerConfig();
        EXPECT_EQ(configAct.dIdioma, c.expected)
            << (c.current ? c.current : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
        // After loading, the language for the next start equals the one in use; a later difference
        // between them means a choice was made.
        EXPECT_EQ(configAct.dIdiomaSiguiente, configAct.dIdioma);
    }
}

// The section is written as [language] in small letters and its entries are still found, so the
// case of a section name does not matter. Actual, Visible and language 2 are left out to show what
// a missing item gives among present ones.
TEST_F(ConfigFile, ReadsEveryField) {
    Write("; a comment the program does not keep\n"
          "[language]\n"
          "current = 1\n"
          "Numero = 3\n"
          "0 = \"Español\"\n"
          "1 = \"English\"\n"
          "[TREE]\n"
          "Directorio = \"/datos/oscilos\"\n"
          "[CANALES]\n"
          "Analogico = 4\n"
          "Digital = 16\n"
          "[PRINT]\n"
          "Graficos = 3\n"
          "Color = 1\n"
          "Titulo = 0\n"
          "Landscape = 1\n"
          "Seleccion = 1\n"
          "[VISTA]\n"
          "TiempoDisparo = 1\n"
          "[TIT-IDI]\n"
          "0 = \"Informe\"\n"
          "1 = \"Report \\\"A\\\"\"\n"
          "[COLOR]\n"
          "Numero = 2\n"
          "0 = 16711680\n"
          "1 = 255\n");
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 1);
    ASSERT_EQ(configAct.dNumIdiomas, 3);
    // Numero sets the length, not the items present: 3 gives three entries although only 0 and 1
    // have names. The check is fatal because the lines below index the list.
    ASSERT_EQ(configAct.listaIdiomas.size(), 3u);
    EXPECT_EQ(configAct.listaIdiomas[0].sNombre, "Español");
    EXPECT_EQ(configAct.listaIdiomas[1].sNombre, "English");
    EXPECT_EQ(configAct.listaIdiomas[2].sNombre, ""); // missing item
    EXPECT_EQ(configAct.listaIdiomas[2].dNumero, 2);
    EXPECT_EQ(configAct.sDirInicio, "/datos/oscilos");
    EXPECT_EQ(configAct.sDirActual, "");
    EXPECT_EQ(configAct.dMaxAnalogicos, 4);
    EXPECT_EQ(configAct.dMaxDigitales, 16);
    EXPECT_EQ(configAct.dGraficosPagina, 3);
    EXPECT_EQ(configAct.dImprimirColor, 1);
    EXPECT_EQ(configAct.dLandscape, 1);
    EXPECT_EQ(configAct.dImprimirSeleccion, 1);
    EXPECT_EQ(configAct.dImprimirVisible, 0);
    EXPECT_EQ(configAct.dTiempoDisparo, 1);
    // The title is the [TIT-IDI] item whose number is the language in use, here 1, with its
    // escaped quotes turned back into plain ones.
    EXPECT_EQ(configAct.sTituloInforme, "Report \"A\""); // by the language
    EXPECT_EQ(configAct.dModoZoom, 1);
    // Colours are decimal in the file: 16711680 is 0xFF0000 and 255 is 0x0000FF.
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0xFF0000, 0x0000FF}));
    EXPECT_EQ(configAct.dNumColores, 2);
}

// Numbers outside their range are moved to its nearest end, text that is no number counts as
// missing, and long strings are cut. Nothing here makes the load fail.
TEST_F(ConfigFile, LimitsAndCutsOnLoading) {
    struct Case {
        const char* graficos;
        int expected;
    } cases[] = {{"0", 1}, {"-5", 1}, {"1", 1}, {"6", 6}, {"x", 1}};
    for (const Case& c : cases) {
        // The channel counts 0 and -3 go along in each case and must both come up to 1, whatever
        // Graficos holds.
        Write(std::string("[PRINT]\nGraficos = ") + c.graficos +
              "\n[CANALES]\nAnalogico = 0\nDigital = -3\n");
        vLeerConfig();
        EXPECT_EQ(configAct.dGraficosPagina, c.expected) << c.graficos;
        EXPECT_EQ(configAct.dMaxAnalogicos, 1);
        EXPECT_EQ(configAct.dMaxDigitales, 1);
    }

    // Values beyond what the program can use are brought within its range
    // (a digital level count near INT_MAX overflowed where traces are placed).
    struct Limite {
        const char* section;
        const char* item;
        const char* value;
        // A pointer to member lets one loop check a different field for each row, through
        // configAct.*l.field.
        int ConfigType::*field;
        int expected;
    } limites[] = {
        {"CANALES", "Digital", "2147483647", &ConfigType::dMaxDigitales, kConfigMaxCanales},
        {"CANALES", "Analogico", "99999999999", &ConfigType::dMaxAnalogicos, 1},
        {"CANALES", "Analogico", "1000", &ConfigType::dMaxAnalogicos, kConfigMaxCanales},
        {"CANALES", "Digital", "999", &ConfigType::dMaxDigitales, 999},
        {"PRINT", "Graficos", "2147483647", &ConfigType::dGraficosPagina, kConfigMaxGraficosPagina},
        {"PRINT", "Color", "-2147483648", &ConfigType::dImprimirColor, 0},
        {"VISTA", "TiempoDisparo", "7", &ConfigType::dTiempoDisparo, 1},
        {"PRINT", "Color", "7", &ConfigType::dImprimirColor, 1},
        {"PRINT", "Landscape", "2147483647", &ConfigType::dLandscape, 1},
    };
    // 2147483647 fits an int and is cut to the maximum, but 99999999999 does not fit and gives 1,
    // the same as a missing item. For the on/off fields, 7 becomes 1 and a negative number becomes
    // 0.
    for (const Limite& l : limites) {
        Write(std::string("[") + l.section + "]\n" + l.item + " = " + l.value + "\n");
        vLeerConfig();
        EXPECT_EQ(configAct.*l.field, l.expected) << l.item << " = " << l.value;
    }
    // Colours are held between 0 and 0xFFFFFF, so -1 becomes 0 and 2147483647 becomes 0xFFFFFF.
    Write("[COLOR]\nNumero = 2\n0 = -1\n1 = 2147483647\n");
    vLeerConfig();
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{0, 0xFFFFFF}));

    // Each text is longer than what is kept: 400 letters of a name become 299, 1200 of a directory
    // 999, and 350 of a title 299. Current = 0 makes title 0 the one that is loaded.
    Write("[LANGUAGE]\nCurrent = 0\nNumero = 1\n0 = \"" + std::string(400, 'n') +
          "\"\n[TREE]\nDirectorio = \"" + std::string(1200, 'd') + "\"\n[TIT-IDI]\n0 = \"" +
          std::string(350, 't') + "\"\n");
    vLeerConfig();
    EXPECT_EQ(configAct.listaIdiomas.at(0).sNombre.size(), 299u);
    EXPECT_EQ(configAct.sDirInicio.size(), 999u);
    EXPECT_EQ(configAct.sTituloInforme.size(), 299u);
}

// Numero alone sets the length, and an item without a usable number takes the colour before it.
// With Numero = 3 and items 0 and 2 given, item 1 repeats 10, so the list is 10, 10, 30. The first
// item has none before it and takes 0x0000C0. A negative count gives an empty list, as zero does.
TEST_F(ConfigFile, ColourList) {
    struct Case {
        const char* items;
        std::vector<int> expected;
    } cases[] = {
        {"Numero = 0\n0 = 5\n", {}},
        {"Numero = -2\n", {}},
        {"Numero = 3\n0 = 10\n2 = 30\n", {10, 10, 30}},  // a gap repeats
        {"Numero = 2\n0 = bad\n1 = 7\n", {0x0000C0, 7}}, // first: the default
        {"Numero = 2\n", {0x0000C0, 0x0000C0}},
    };
    for (const Case& c : cases) {
        Write(std::string("[COLOR]\n") + c.items);
        vLeerConfig();
        EXPECT_EQ(configAct.listaColores, c.expected) << c.items;
        // The count is a field apart from the vector, so it has to be checked against the vector's
        // length.
        EXPECT_EQ(configAct.dNumColores, int(c.expected.size())) << c.items;
    }
    // A count the file cannot back is not allocated.
    Write("[COLOR]\nNumero = 2000000000\n0 = 1\n[LANGUAGE]\nNumero = 2000000000\n");
    vLeerConfig();
    // The count is cut together with the list, so that the two still agree; the languages have the
    // same limit.
    EXPECT_EQ(configAct.dNumColores, kConfigMaxEntradas);
    EXPECT_EQ(configAct.listaColores.size(), std::size_t(kConfigMaxEntradas));
    EXPECT_EQ(configAct.listaIdiomas.size(), std::size_t(kConfigMaxEntradas));
}

// The saved file is built from configAct in a fixed order, not by editing the text that was read.
// That is why [EXTRA], the pair 07 = 9 and the old order of sections are gone from the result.
TEST_F(ConfigFile, SaveWritesEverySectionAndItemInOrder) {
    Write("[EXTRA]\nkeep = 1\n"
          "[LANGUAGE]\nCurrent = 0\nNumero = 2\n0 = \"Español\"\n1 = \"English\"\n"
          "[IDIOMAS]\n0a = 0\n07 = 9\n"
          "[TIT-IDI]\n0 = \"Mi título\"\n"
          "[PRINT]\nGraficos = 2\nColor = 1\nLandscape = 0\n"
          "[CANALES]\nAnalogico = 3\nDigital = 8\n"
          "[COLOR]\nNumero = 2\n0 = 255\n1 = 65280\n");
    vLeerConfig();
    ASSERT_EQ(configAct.sTituloInforme, "Mi título");
    // What the dialogs change during the run.
    configAct.dIdiomaSiguiente = 1;
    // The quotes in the directory must be escaped on writing and come back unchanged when the file
    // is loaded again.
    configAct.sDirInicio = "/home/u/\"x\"";
    configAct.sDirActual = "/datos/ultimo";
    // This title holds for the running program only. The file gets the four fixed titles, which
    // also replace the "Mi título" that was read.
    configAct.sTituloInforme = "Changed in the print dialog";
    configAct.dLandscape = 1;
    configAct.dImprimirVisible = 1;
    configAct.dTiempoDisparo = 1;
    configAct.listaColores.push_back(0xC00000);
    // Adding to the list does not change the count, so whoever adds a colour must raise both. The
    // new one, 0xC00000, appears in the file as 12582912.
    configAct.dNumColores = 3;
    // Recent records are numbered from 1 in the file, unlike the languages and colours, which
    // start at 0.
    configAct.listaRecientes = {"/r/falla a.cfg", "/r/x.osc"};
    configAct.sDirAbrir = "/r";
    vGuardarConfig();
    // The whole text is compared, so a change in order, spacing, quoting or blank lines shows
    // here. Current takes its value from dIdiomaSiguiente, 1, and not from dIdioma, still 0.
    EXPECT_EQ(Read(), "[LANGUAGE]\n"
                      "Current = 1\n"
                      "Numero = 2\n"
                      "0 = \"Español\"\n"
                      "1 = \"English\"\n"
                      "\n"
                      "[IDIOMAS]\n"
                      "0a = 0\n"
                      "09 = 1\n"
                      "16 = 2\n"
                      "0c = 3\n"
                      "\n"
                      "[TREE]\n"
                      "Directorio = \"/home/u/\\\"x\\\"\"\n"
                      "Actual = \"/datos/ultimo\"\n"
                      "\n"
                      "[CANALES]\n"
                      "Analogico = 3\n"
                      "Digital = 8\n"
                      "\n"
                      "[PRINT]\n"
                      "Graficos = 2\n"
                      "Color = 1\n"
                      "Titulo = 0\n"
                      "Landscape = 1\n"
                      "Seleccion = 0\n"
                      "Visible = 1\n"
                      "\n"
                      "[TIT-IDI]\n"
                      "0 = \"Informe sobre oscilos - QOR\"\n"
                      "1 = \"Oscillographic Report - QOR\"\n"
                      "2 = \"Informe de oscilos - QOR\"\n"
                      "3 = \"Rapport d'oscillogramme - QOR\"\n"
                      "\n"
                      "[VISTA]\n"
                      "TiempoDisparo = 1\n"
                      "\n"
                      "[COLOR]\n"
                      "Numero = 3\n"
                      "0 = 255\n"
                      "1 = 65280\n"
                      "2 = 12582912\n"
                      "\n"
                      "[RECIENTES]\n"
                      "Numero = 2\n"
                      "1 = \"/r/falla a.cfg\"\n"
                      "2 = \"/r/x.osc\"\n"
                      "Carpeta = \"/r\"\n");
    // The running program keeps its language; the next start takes the new one.
    EXPECT_EQ(configAct.dIdioma, 0);
    // This load finds the user's file just saved, so it proves the round trip and not a second
    // reading of the defaults written above.
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 1);
    EXPECT_EQ(configAct.sTituloInforme, "Oscillographic Report - QOR");
    EXPECT_EQ(configAct.sDirInicio, "/home/u/\"x\"");
    EXPECT_EQ(configAct.sDirActual, "/datos/ultimo");
    EXPECT_EQ(configAct.listaColores, (std::vector<int>{255, 65280, 0xC00000}));
    EXPECT_EQ(configAct.listaRecientes, (std::vector<std::string>{"/r/falla a.cfg", "/r/x.osc"}));
    EXPECT_EQ(configAct.sDirAbrir, "/r");
}

TEST_F(ConfigFile, RecentRecordsAreKeptUpToSixAndOlderFilesHaveNone) {
    Write(kIdiomas);
    vLeerConfig();
    EXPECT_TRUE(configAct.listaRecientes.empty());
    EXPECT_EQ(configAct.sDirAbrir, "");
    std::string text = std::string(kIdiomas) + "[RECIENTES]\nNumero = 8\n2 = \n";
    // Item 2 is already in the text as an empty entry, so the loop writes 1 and 3 to 8.
    for (int i = 1; i <= 8; ++i)
        if (i != 2) text += std::to_string(i) + " = /r/" + std::to_string(i) + ".cfg\n";
    Write(text);
    vLeerConfig();
    // An empty entry is skipped; the seventh and later are not read.
    EXPECT_EQ(configAct.listaRecientes,
              (std::vector<std::string>{"/r/1.cfg", "/r/3.cfg", "/r/4.cfg", "/r/5.cfg", "/r/6.cfg"}));
}

// A blank Current means that the language comes from the locale at each start. Saving must keep it
// blank while nobody has chosen, and write a number once somebody has.
TEST_F(ConfigFile, ALanguageFollowingTheSystemStaysSoUntilOneIsChosen) {
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    Write(std::string("[LANGUAGE]\nCurrent =\n") + kIdiomas);
    vLeerConfig();
    ASSERT_EQ(configAct.dIdioma, 2);
    vGuardarConfig();
    // Writing the 2 found for pt_BR would tie the user to Portuguese, and the change of LANG below
    // would have no effect.
    EXPECT_NE(Read().find("[LANGUAGE]\nCurrent = \"\"\n"), std::string::npos) << Read();
    ::setenv("LANG", "fr_FR.UTF-8", 1); // the next start follows the system again
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 3);
    // The load has just set this field to 3, so 1 is a real change and the save writes it as a
    // number.
    configAct.dIdiomaSiguiente = 1; // chosen in the language dialog
    vGuardarConfig();
    EXPECT_NE(Read().find("[LANGUAGE]\nCurrent = 1\n"), std::string::npos) << Read();
    vLeerConfig();
    // LANG still asks for French, but the number in the file now wins.
    EXPECT_EQ(configAct.dIdioma, 1);
}

// With neither file present, loading gives usable values and saving creates the user's file from
// them.
TEST_F(ConfigFile, MissingFilesGiveAUserFileAtExit) {
    vLeerConfig();
    vGuardarConfig();
    vLeerConfig();
    EXPECT_EQ(configAct.dGraficosPagina, 1);
    EXPECT_NE(Read().find("[IDIOMAS]\n0a = 0\n09 = 1\n16 = 2\n0c = 3\n"), std::string::npos);
    // Saving left nothing in the program's own folder, not even a copy of the defaults.
    EXPECT_TRUE(fs::is_empty(dir / "Config"));
    // The new user folder can be read, written and entered by its owner and by nobody else.
    EXPECT_EQ(fs::status(userDir).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(ConfigFile, FirstRunSeedsTheUserFolderFromTheDefaults) {
    Write("[LANGUAGE]\nCurrent = 2\nNumero = 1\n0 = \"Uno\"\n"
          "[CANALES]\nAnalogico = 5\nDigital = 7\n[COLOR]\nNumero = 1\n0 = 4660\n");
    // The rest has meaning only as a first run, so a user folder that already exists ends the test
    // here.
    ASSERT_FALSE(fs::exists(userDir));
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 2);
    EXPECT_EQ(configAct.dMaxAnalogicos, 5);
    EXPECT_FALSE(fs::exists(userDir)); // reading writes nothing
    vGuardarConfig();
    const std::string seeded = Read();
    // The user's file receives what was loaded from the defaults, though the test changed nothing
    // in between.
    EXPECT_NE(seeded.find("Current = 2\nNumero = 1\n0 = \"Uno\"\n"), std::string::npos);
    EXPECT_NE(seeded.find("Analogico = 5\nDigital = 7\n"), std::string::npos);
    EXPECT_NE(seeded.find("[COLOR]\nNumero = 1\n0 = 4660\n"), std::string::npos);
    // From now on the user's file rules; a later change of the defaults
    // does not reach a user who already has settings.
    Write("[CANALES]\nAnalogico = 9\n");
    vLeerConfig();
    // The defaults now say 9, but the 5 saved in the user's file stands.
    EXPECT_EQ(configAct.dMaxAnalogicos, 5);
}

// An installed program usually lies in a folder that the user cannot write. Saving must work all
// the same and without a message.
TEST_F(ConfigFile, AnUnwritableProgramFolderChangesNothingForTheUser) {
    const std::string defaults = "[LANGUAGE]\nCurrent = 0\n[PRINT]\nGraficos = 3\n";
    Write(defaults);
    // The folders stay readable and can be entered, so the defaults still load; only writing is
    // taken away.
    fs::permissions(dir / "Config", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    vLeerConfig();
    configAct.dIdiomaSiguiente = 3;
    configAct.dGraficosPagina = 6;
    uiClearPopupLog();
    vGuardarConfig();
    EXPECT_TRUE(uiPopupLog().empty());
    vLeerConfig();
    EXPECT_EQ(configAct.dIdioma, 3);
    EXPECT_EQ(configAct.dGraficosPagina, 6);
    // The program's folder holds exactly what it held.
    EXPECT_EQ(Slurp(File()), defaults);
    // Counts the entries in the folder, a default-made iterator being the end. Config.ini must be
    // the only one, so no temporary file was left either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Config"), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, TwoUsersKeepTheirOwnSettings) {
    Write("[PRINT]\nGraficos = 2\n");
    const fs::path ana = dir / "ana", luis = dir / "luis";
    for (auto [home, pages] : {std::pair{ana, 5}, std::pair{luis, 8}}) {
        UseUserConfig(home);
        vLeerConfig();
        // The second user must see 2 and not the 5 that the first has just saved.
        EXPECT_EQ(configAct.dGraficosPagina, 2) << home; // both start from the defaults
        configAct.dGraficosPagina = pages;
        vGuardarConfig();
    }
    // The check waits for a second pass, after both have saved; otherwise a save by the second
    // user over the first one's file would go unseen.
    for (auto [home, pages] : {std::pair{ana, 5}, std::pair{luis, 8}}) {
        UseUserConfig(home);
        vLeerConfig();
        EXPECT_EQ(configAct.dGraficosPagina, pages) << home;
    }
    EXPECT_EQ(Slurp(File()), "[PRINT]\nGraficos = 2\n");
}

// Saving over a file that could not be read would destroy settings the program never saw. So
// vGuardarConfig has to leave it as it is, even though configAct holds values ready to write.
TEST_F(ConfigFile, UnreadableFileIsNotReplaced) {
    // A file the reader refuses (too large to be a settings file) stands for
    // one that exists but cannot be read, the user's or, on a first run, the
    // defaults.
    for (const fs::path& file : {UserFile(), File()}) {
        SCOPED_TRACE(file);
        // Both files are removed first, so that each round has just the one under test and the
        // load that follows finds none.
        fs::remove_all(userDir);
        fs::remove(File());
        vLeerConfig();
        const int sinFichero = configAct.dIdioma; // the locale's language
        fs::create_directories(file.parent_path());
        // The text asks for language 2, while the fixture clears the locale and so makes the
        // fallback 1. If the file were read after all, the two would differ.
        std::ofstream(file, std::ios::binary) << "[LANGUAGE]\nCurrent = 2\n";
        // Growing the file adds zero bytes after the text, so its start can still be compared
        // after the save.
        fs::resize_file(file, 64u * 1024u * 1024u); // sparse, cheap
        vLeerConfig();
        EXPECT_EQ(configAct.dIdioma, sinFichero); // nothing was read
        configAct.dIdiomaSiguiente = 1;
        vGuardarConfig();
        EXPECT_EQ(fs::file_size(file), 64u * 1024u * 1024u);
        std::ifstream f(file, std::ios::binary);
        // 23 is the length of the text written above: 11 characters for the section line and 12
        // for the item, line ends included.
        std::string head(23, '\0');
        f.read(head.data(), 23);
        EXPECT_EQ(head, "[LANGUAGE]\nCurrent = 2\n");
        // A user file made now would hold fallback values, and later starts would take it in place
        // of the defaults even once these could be read again.
        if (file == File()) {
            EXPECT_FALSE(fs::exists(userDir));
        }
        fs::remove(file);
    }
}

namespace {

// Takes away the powers of a superuser for the scope, so that permissions
// apply to the test as they do to a user.
class SinPrivilegios {
public:
    // The superuser without its power to override file permissions meets a
    // read-only folder as any owner does, and still reads what it owns
    // wherever the caller's temporary folder lies (a user switch would not).
    SinPrivilegios() {
        // An ordinary user needs no change. If capget fails, cambiado stays false and bActivo
        // tells a superuser's test that the limits do not apply.
        if (::geteuid() != 0 || ::syscall(SYS_capget, &cabecera, antes) != 0) return;
        // Version 3 of the interface splits the capabilities over two structures, so both are
        // copied and handed back, though one bit changes.
        __user_cap_data_struct sin[2] = {antes[0], antes[1]};
        // Only the effective set loses the bit. The permitted set keeps it, which is what lets the
        // destructor raise it again.
        sin[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        cambiado = ::syscall(SYS_capset, &cabecera, sin) == 0;
    }
    ~SinPrivilegios() {
        // Gives the saved sets back, and only when they were really changed.
        if (cambiado) (void)::syscall(SYS_capset, &cabecera, antes);
    }
    // A copy would run the destructor too and give the powers back while the first object still
    // counts on their absence.
    SinPrivilegios(const SinPrivilegios&) = delete;
    SinPrivilegios& operator=(const SinPrivilegios&) = delete;
    // True when file permissions bind the process, either because the power was dropped or because
    // it never had a superuser's.
    bool bActivo() const { return cambiado || ::geteuid() != 0; }

private:
    // A process number of 0 means the calling thread, so the change does not reach other threads.
    __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes[2] = {};
    bool cambiado = false;
};

} // namespace

// Without write permission on the folder no entry can be created, renamed or removed in it, yet
// the file itself stays writable. The test therefore expects saving to go through a new file: a
// save that rewrote Config.ini in place would succeed here and fail the checks.
TEST_F(ConfigFile, AReadOnlyUserFolderGivesAMessageAndKeepsTheFile) {
    Write(kIdiomas);
    fs::copy_file(std::string(OSC_TEST_DATA) + "/../../install/Config/LangMensajes.ini",
                  dir / "Config" / "LangMensajes.ini");
    fs::create_directories(userDir);
    const std::string before = "[LANGUAGE]\nCurrent = 1\n[PRINT]\nGraficos = 3\n";
    // Written before the folder loses its write permission, as it could not be created afterwards.
    std::ofstream(UserFile(), std::ios::binary) << before;
    vLeerConfig();
    ASSERT_EQ(configAct.dGraficosPagina, 3);
    // Differs from the 3 in the file, so that a save which got through would show.
    configAct.dGraficosPagina = 7;
    fs::permissions(userDir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    uiClearPopupLog();
    {
        // The object lives only in this block: the powers are back before the checks and the
        // clean-up, and also when the skip leaves the test early.
        SinPrivilegios usuario;
        if (!usuario.bActivo()) GTEST_SKIP() << "cannot drop the superuser's powers";
        vGuardarConfig();
    }
    EXPECT_EQ(Slurp(UserFile()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(userDir), fs::directory_iterator()), 1); // no leftovers
    // Fatal, because the lines below read the first record.
    ASSERT_EQ(uiPopupLog().size(), 1u);
    EXPECT_EQ(uiPopupLog()[0].title, "Error");
    // The message names the file that could not be written.
    EXPECT_NE(uiPopupLog()[0].text.find(UserFile().string()), std::string::npos) << uiPopupLog()[0].text;
}

TEST_F(ConfigFile, NoHomeFolderLeavesNothingWrittenAndSaysSo) {
    // XDG_CONFIG_HOME pointing at a file: the folder cannot be made.
    std::ofstream(dir / "plain") << "x";
    // No folder can exist below an ordinary file, so this fails for a superuser as well and needs
    // no change of powers.
    UseUserConfig(dir / "plain");
    vLeerConfig();
    // Cleared after the load, so that the one message counted below belongs to the save.
    uiClearPopupLog();
    vGuardarConfig();
    EXPECT_EQ(Slurp(dir / "plain"), "x");
    EXPECT_EQ(uiPopupLog().size(), 1u);
}

// An absolute XDG_CONFIG_HOME is used with /oscview added. When it is unset, empty or relative,
// the folder is .config/oscview below HOME.
TEST(ConfigPaths, UserFolderFollowsXdgConfigHomeElseHome) {
    struct Case {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/x/conf", "/home/ana", "/x/conf/oscview"},
        {nullptr, "/home/ana", "/home/ana/.config/oscview"},
        {"", "/home/ana", "/home/ana/.config/oscview"},
        {"relative/conf", "/home/ana", "/home/ana/.config/oscview"}, // relative: ignored
    };
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Both values are copied before the loop, since its setenv calls may make the pointers from
    // getenv invalid.
    const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    for (const Case& c : cases) {
        if (c.xdg)
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(sCarpetaConfigUsuario(), c.expected) << (c.xdg ? c.xdg : "-");
    }
    // The pairs hold pointers to the saved values, hence the two stars: one reaches the optional,
    // the other arrow its text.
    for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", &savedXdg}, {"HOME", &savedHome}}) {
        if (*value)
            ::setenv(name, (*value)->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

// Names may come with backslashes, a leading ".\" or a leading "\"; all of them end up as a path
// with slashes below the program's folder.
TEST(ConfigPaths, ProgramFilesAreFoundFromTheProgramDirectory) {
    vSetProgramDir("/opt/osc");
    EXPECT_EQ(sRutaPrograma(".\\Config\\LangUi.ini"), "/opt/osc/Config/LangUi.ini");
    EXPECT_EQ(sRutaPrograma("Config/Config.ini"), "/opt/osc/Config/Config.ini");
    EXPECT_EQ(sRutaPrograma("\\Iconos\\MINIMIZAR.ico"), "/opt/osc/Iconos/MINIMIZAR.ico");
    // A slash at the end of the folder must not be doubled in the result.
    vSetProgramDir("/opt/osc/");
    EXPECT_EQ(sRutaPrograma("Help"), "/opt/osc/Help");
    // An empty text brings back the default, which also keeps /opt/osc from reaching later tests
    // in the same process.
    vSetProgramDir("");
    // By default: the folder of the running executable (tests/ in the build).
    EXPECT_EQ(fs::path(sGetProgramDir()), fs::canonical("/proc/self/exe").parent_path());
}
