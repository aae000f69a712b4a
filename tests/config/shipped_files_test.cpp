// Checks of the configuration and language files that install/ ships.
#include "config/config.h"
#include "config/ini/ini.h"
#include "config/language.h"
#include "config_home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The shipped folder is reached by going up two levels from the test data folder, so moving either
// one breaks this path.
const std::string kInstall = std::string(OSC_TEST_DATA) + "/../../install";

// The keys the program's code asks for by name, by file.
const std::vector<std::string> kMensajesKeys = {
    "CHANNELS_NOMATCH_FREQ",
    "CHANNELS_NOT_SINCRONIZED",
    "CHANNELS_TIMEMULT",
    "CLOSE_OSCILO",
    "ERROR_CONFIG_SAVE",
    "ERROR_DATE_FORMAT",
    "ERROR_EXPORT",
    "ERROR_FDATA_COMTRADE",
    "ERROR_FOPEN",
    "ERROR_NAME_BLANK",
    "ERROR_NAME_OSCILO_BLANK",
    "ERROR_NAME_OSCILO_DUPLICATED",
    "ERROR_PARAM_INI",
    "ERROR_READING_FILE",
    "ERROR_SAVE_QOR_EXTENSION",
    "ERROR_SAVE_QOR_FREQ",
    "ERROR_SAVE_START",
    "ERROR_SAVE_YEAR_1991",
    "ERROR_ZOOM_NUMERIC",
    "FASOR_SELEC_DIGITAL",
    "FECHAINICIO",
    "FECHATRIGGER",
    "GENERATING_GRAPHS",
    "LANG_CHANGED",
    "NO_COLORS",
    "NO_IMPRESORA",
    "NO_OSCILO",
    "OSCILOS_NOT_SAVED",
    "READING_FILE",
    "SAVE_FLOAT32_GAPS",
};
// Looked up in kLangUi. The list is kept by hand, so a key newly used in the code is covered by
// the test only once it is added here.
const std::vector<std::string> kUiKeys = {
    "BTN_CANCEL",
    "BTN_DISCARD",
    "BTN_SAVE",
    "DISCO",
    "DLG_EXPORT",
    "DISCO_CD",
    "DISCO_LOCAL",
    "DISCO_RAM",
    "FASOR_ARMONICOS",
    "FASOR_SEC_CERO",
    "FASOR_SEC_NEGATIVA",
    "FASOR_SEC_POSITIVA",
    "FASOR_SECUENCIAS",
    "FILE_BACTUAL_NOTFOUND",
    "FILE_BACTUAL_TITLE",
    "FILE_BINI_NOTFOUND",
    "FILE_BINI_TITLE",
    "GRAFICO",
    "INFOO_CANAL",
    "INFOO_FILE",
    "INFOO_GRAFICO",
    "LISTVIEW_COL0",
    "LISTVIEW_COL1",
    "LISTVIEW_COL2",
    "LISTVIEW_COL3",
    "MENU_WINDOW",
    "MENU_ZOOM_25",
    "MENU_ZOOM_50",
    "MENU_ZOOM_75",
    "MENU_ZOOM_200",
    "PRINT_CURSOR",
    "PRINT_DURACION",
    "PRINT_PRIMARIO",
    "PRINT_SECUNDARIO",
    "RMENU_DELETE",
    "RMENU_DELETE_GRAFICO",
    "RMENU_INFO",
    "RMENU_INFO_GRAFICO",
    "RMENU_INFO_OSCILO",
    "RMENU_NAME",
    "RMENU_NAME_GRAFICO",
    "RMENU_NAME_OSCILO",
    "RMENU_NOVIEW",
    "RMENU_SELECT",
    "RMENU_SELECT_GRAFICO",
    "RMENU_SELECT_OSCILO",
    "RMENU_VIEW",
    "YES",
    "NO",
};
const std::vector<std::string> kTooltipKeys = {
    "DISPLAY_TOOLTIP",       "DEL_GRAFICO_TOOLTIP", "ADD_GRAFICO_TOOLTIP", "DEL_OSCILO_TOOLTIP",
    "ADD_OSCILO_TOOLTIP",    "EXPLORER_TOOLTIP",    "ZOOM_TOOLTIP",        "ZOOM_FIRST_TOOLTIP",
    "ZOOM_PREVIOUS_TOOLTIP", "ZOOM_NEXT_TOOLTIP",   "ZOOM_LAST_TOOLTIP",   "ZOOM_RESET_TOOLTIP",
    "ZOOM_AUTO_TOOLTIP",     "ZOOM_STRING_TOOLTIP", "SINCRONIZE_TOOLTIP",  "SUPERPTO_TOOLTIP",
    "DIFERENCIA_TOOLTIP",    "XMIN_TOOLTIP",        "XMAX_TOOLTIP",        "UNIT_TOOLTIP",
    "PRIMARY_TOOLTIP",
};

// Languages are numbered from 0, and the number is also the name of the entry within each section,
// so a text in French stands under 3. The order matches listaIdiomas as checked in
// ConfigurationDefaults.
const int kLanguages = 4; // Spanish, English, Portuguese, French

// Checks the structure of lead and continuation bytes, not the code points they encode. The lead
// byte gives the count n of bytes to follow: for "Sí", 0x53 gives 0 and i moves to 1, then 0xC3
// gives 1, 0xAD passes as a continuation, and i moves to 3, the end. A continuation byte in lead
// position gives -1 and fails.
bool bUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (n < 0) return false;
        // The bound is tested before the byte is read, so a character cut off at the end of the
        // text returns false.
        for (int k = 1; k <= n; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// Points the program at the shipped files instead of a scratch folder, so tests built on it must
// only read.
class ShippedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        vSetProgramDir(kInstall);
        vUsarConfigDePrueba(); // the defaults are read, never a user's file
    }
    // The program folder is a setting of the whole process and would otherwise stay on the shipped
    // files for later tests.
    void TearDown() override { vSetProgramDir(""); }
};

std::string Text(const char* file, const std::string& key, int language) {
    std::string out;
    vGetLanguageString(file, key, language, out);
    return out;
}

} // namespace

TEST_F(ShippedFiles, EveryKeyAskedForByNameHasATextInEveryLanguage) {
    struct File {
        const char* path;
        const std::vector<std::string>* keys;
    } files[] = {{kLangMensajes, &kMensajesKeys}, {kLangUi, &kUiKeys}, {kLangTooltip, &kTooltipKeys}};
    for (const File& f : files)
        for (const std::string& key : *f.keys)
            for (int lang = 0; lang < kLanguages; ++lang) {
                std::string text = Text(f.path, key, lang);
                EXPECT_FALSE(text.empty()) << f.path << " " << key << " " << lang;
                // A failed lookup returns the key, so a text equal to its key counts as missing.
                // An empty text would pass this comparison, hence the separate check before it.
                EXPECT_NE(text, key) << f.path << " " << key << " " << lang;
            }
}

TEST_F(ShippedFiles, EverySectionIsCompleteAndFitsItsBuffer) {
    for (const char* file : {kLangMensajes, kLangUi, kLangTooltip}) {
        IniFile ini;
        // Reads the file directly rather than through vGetLanguageString, which would cut long
        // texts and hide a missing one behind its key. This also covers sections that the key
        // lists above do not name.
        ASSERT_EQ(dIniReadFile(ini, sRutaPrograma(file)), 0) << file;
        ASSERT_FALSE(ini.sections.empty()) << file;
        for (const IniSection& s : ini.sections)
            for (int lang = 0; lang < kLanguages; ++lang) {
                std::string text;
                ASSERT_EQ(dIniGetString(ini, s.name, std::to_string(lang), text), 0)
                    << file << " [" << s.name << "] " << lang;
                EXPECT_FALSE(text.empty()) << s.name << " " << lang;
                // Strictly less, to leave room for the terminator. The size is in bytes, so an
                // accented letter such as é takes two.
                EXPECT_LT(text.size(), kLangTextLen) << s.name << " " << lang;
                EXPECT_TRUE(bUtf8(text)) << s.name << " " << lang;
            }
    }
}

TEST_F(ShippedFiles, TextsUsedAsFormatsCarryExactlyTheirPlaceholders) {
    for (int lang = 0; lang < kLanguages; ++lang) {
        std::string out;
        // vFormatearTexto leaves a placeholder it cannot fill as it stands, so a remaining %
        // reveals one too many or one of the wrong type. Finding 10000 shows that the second value
        // was used as well.
        vFormatearTexto(Text(kLangMensajes, "ERROR_ZOOM_NUMERIC", lang), std::vector<double>{0.0, 10000.0},
                        out);
        EXPECT_EQ(out.find('%'), std::string::npos) << out;
        EXPECT_NE(out.find("10000"), std::string::npos) << out;

        for (const char* key : {"ERROR_FOPEN", "ERROR_CONFIG_SAVE"}) {
            // Two strings are offered though one is expected: a second %s would pull in /d/OTHER
            // and fail the last check, and a missing one would leave out /d/REC.CFG.
            vFormatearTexto(Text(kLangMensajes, key, lang),
                            std::vector<std::string>{"/d/REC.CFG", "/d/OTHER"}, out);
            EXPECT_EQ(out.find('%'), std::string::npos) << out;
            EXPECT_NE(out.find("/d/REC.CFG"), std::string::npos) << out;
            EXPECT_EQ(out.find("/d/OTHER"), std::string::npos) << out;
        }

        // Captions that a date or a duration follows directly end in a blank.
        for (const char* key : {"FECHAINICIO", "FECHATRIGGER"})
            EXPECT_EQ(Text(kLangMensajes, key, lang).back(), ' ') << key << lang;
        EXPECT_EQ(Text(kLangUi, "PRINT_DURACION", lang).back(), ' ') << lang;

        // The zoom list items read as percentages.
        for (auto [key, percent] : {std::pair{"MENU_ZOOM_25", 25},
                                    {"MENU_ZOOM_50", 50},
                                    {"MENU_ZOOM_75", 75},
                                    {"MENU_ZOOM_200", 200}})
            EXPECT_EQ(std::atoi(Text(kLangUi, key, lang).c_str()), percent) << key;
    }
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white, for a colour packed as
// 0xRRGGBB. Each channel is made linear before it is weighted.
double Luminance(int rgb) {
    auto channel = [](int v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 255) + 0.7152 * channel((rgb >> 8) & 255) +
           0.0722 * channel(rgb & 255);
}

// WCAG contrast ratio. The swap puts the lighter colour on top, so the order of the arguments does
// not matter and the result is at least 1. Black on white gives 1.05 / 0.05 = 21.
double Contrast(int a, int b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

} // namespace

TEST_F(ShippedFiles, ConfigurationDefaults) {
    // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale rules, so they are
    // cleared for the value set next to decide the language.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(v);
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    vLeerConfig();
    ::unsetenv("LANG");
    EXPECT_EQ(configAct.dIdioma, 2); // the first start follows the system
    // Stops the test on a wrong size, since the loop below indexes four entries.
    ASSERT_EQ(configAct.listaIdiomas.size(), 4u);
    const char* names[] = {"Español", "English", "Português", "Français"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(configAct.listaIdiomas[i].sNombre, names[i]);
        EXPECT_EQ(configAct.listaIdiomas[i].dNumero, i);
    }
    EXPECT_EQ(configAct.sTituloInforme, "Informe de oscilos - QOR");
    EXPECT_GE(configAct.dMaxAnalogicos, 1);
    EXPECT_GE(configAct.dMaxDigitales, 1);
    EXPECT_GE(configAct.dGraficosPagina, 1);

    // At least eight distinct trace colours, each clearly visible on both the
    // plotting-area backgrounds of a graph (active and inactive).
    std::set<int> distinct(configAct.listaColores.begin(), configAct.listaColores.end());
    EXPECT_GE(distinct.size(), 8u);
    // The set drops repeated colours, so equal sizes mean that no colour is listed twice.
    EXPECT_EQ(distinct.size(), configAct.listaColores.size());
    for (int c : configAct.listaColores) {
        // 0xC8FFFF has a luminance of about 0.91, so a trace passes up to about 0.27. The other
        // background, at about 0.81, is stricter and allows about 0.24.
        EXPECT_GE(Contrast(c, 0xC8FFFF), 3.0) << std::hex << c;
        EXPECT_GE(Contrast(c, 0x64FFFF), 3.0) << std::hex << c;
        // No bit above the lower 24 may be set, which also rules out negative values.
        EXPECT_EQ(c & ~0xFFFFFF, 0) << c;
    }
}
