/*
 * Exercises the lookup of language texts, the removal of trailing blanks and the filling of
 * placeholders. The lookup tests run in a folder made new for each test, with a language file
 * written by the fixture, and go through both the char buffer and the std::string form of the
 * call. A lookup that finds no text gives back the key itself, which the expected values rely on.
 * The other two groups need no files.
 */
#include "config/config.h"
#include "config/ini/ini.h"
#include "config/language.h"
#include "config/program_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class LanguageLookup : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        // The first section name has inner blanks and lower case, so finding it as NO_OSCILO
        // proves that both are ignored. LONG holds 500 characters to overrun the text limit, and
        // [BROKEN lacks its bracket, so its text must stay unreachable.
        std::ofstream(dir / "Config" / "LangMensajes.ini", std::ios::binary)
            << "; UTF-8\n"
               "[ no_oscilo ]\n"
               "0 = \"No hay ningún oscilo activo\"\n"
               "1 = \"No active oscillogram\"\n"
               "[YES]\n"
               "0 = \"Sí\"\n"
               "1 = \"Yes\"\n"
               "[TWO_LINES]\n"
               "1 = \"first\\nsecond\"\n"
               "[EMPTY]\n"
               "1 = \"\"\n"
               "[LONG]\n"
               "1 = \"" +
                   std::string(500, 'L') +
                   "\"\n"
                   "[BROKEN\n"
                   "1 = \"never seen\"\n";
    }
};

std::string Lookup(const char* file, const char* key, int language) {
    // The buffer starts full of x, so a missing terminator or a stray byte shows up in the result.
    char out[kLangTextLen];
    std::memset(out, 'x', sizeof out);
    vGetLanguageString(file, key, language, out);
    return out;
}

} // namespace

TEST_F(LanguageLookup, TextOrTheKeyItself) {
    struct Case {
        const char *file, *key;
        int language;
        std::string expected;
    } cases[] = {
        {kLangMensajes, "NO_OSCILO", 0, "No hay ningún oscilo activo"},
        {kLangMensajes, "no_oscilo", 1, "No active oscillogram"},
        {".\\Config\\LangMensajes.ini", "  NO_OSCILO ", 1, "No active oscillogram"},
        {kLangMensajes, "NO_OSCILO", 7, "NO_OSCILO"}, // no such language
        {kLangMensajes, "YES", 2, "YES"},             // languages 0 and 1 only
        {kLangMensajes, "YES", -1, "YES"},
        {kLangMensajes, "MISSING_KEY", 0, "MISSING_KEY"},
        {kLangMensajes, "TWO_LINES", 1, "first\nsecond"},
        {kLangMensajes, "EMPTY", 1, ""}, // empty text, not the key
        {kLangMensajes, "LONG", 1, std::string(299, 'L')},
        {kLangMensajes, "BROKEN", 1, "BROKEN"},
        {kLangUi, "NO_OSCILO", 0, "NO_OSCILO"}, // file missing
        {"Config/LangMensajes.ini", "YES", 0, "Sí"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lookup(c.file, c.key, c.language), c.expected)
            << c.file << " " << c.key << " " << c.language;
        // The old content must go even when the new text is empty, and the string form is cut to
        // 299 characters just like the buffer form.
        std::string s = "stale";
        vGetLanguageString(c.file, c.key, c.language, s);
        EXPECT_EQ(s, c.expected) << c.key;
    }
    // A key that serves as a text is cut like any text.
    std::string longKey(400, 'K');
    EXPECT_EQ(Lookup(kLangMensajes, longKey.c_str(), 0), std::string(299, 'K'));
}

TEST_F(LanguageLookup, UnreadableFileShowsKeysAndEditsShowAtOnce) {
    fs::path f = dir / "Config" / "LangMensajes.ini";
    fs::remove(f);
    fs::create_directory(f); // a folder where the file should be
    EXPECT_EQ(Lookup(kLangMensajes, "NO_OSCILO", 0), "NO_OSCILO");
    // fs::remove also deletes an empty folder, which frees the path for the real file.
    fs::remove(f);
    std::ofstream(f) << "[NO_OSCILO]\n0 = \"otra\"\n";
    EXPECT_EQ(Lookup(kLangMensajes, "NO_OSCILO", 0), "otra"); // no cache
}

TEST(EliminarBlancos, RemovesTrailingSpacesOnly) {
    // Only spaces count as blanks: "abc\t " loses its last space and stops at the tab, while "abc
    // \t" ends in a tab and stays whole.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"abc   ", "abc"}, {"a b ", "a b"}, {"abc\t ", "abc\t"}, {"abc \t", "abc \t"},
        {"    ", ""},      {"", ""},        {"  x", "  x"},
    };
    for (const Case& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        vEliminarBlancos(buf);
        EXPECT_STREQ(buf, c.out) << '"' << c.in << '"';
        std::string s = c.in;
        vEliminarBlancos(s);
        EXPECT_EQ(s, c.out) << '"' << c.in << '"';
    }
}

TEST(FormatearTexto, FillsOnlyTheExpectedPlaceholders) {
    // Values are used up in order, and only by placeholders of their own type: in "%s %d %n %p %f"
    // the first four stay as written and %f still gets the first value, 0. A width of 64 puts 56
    // blanks before the 8 characters of 0.000000.
    struct Case {
        const char* format;
        const char* expected;
    } doubles[] = {
        {"Entre %f y %f", "Entre 0.000000 y 10000.000000"},
        {"Between %g and %g.", "Between 0 and 10000."},
        {"%.1lf..%8.2f", "0.0..10000.00"},
        {"%f %f %f", "0.000000 10000.000000 %f"}, // no third value
        {"%s %d %n %p %f", "%s %d %n %p 0.000000"},
        {"100%% %f", "100% 0.000000"},
        {"%999999999f|", "                                                    "
                         "    0.000000|"}, // width bounded to 64
        {"trailing %", "trailing %"},
        {"%.", "%."},
    };
    for (const Case& c : doubles) {
        std::string out;
        vFormatearTexto(c.format, std::vector<double>{0.0, 10000.0}, out);
        EXPECT_EQ(out, c.expected) << c.format;
    }
    // "/d/x.osc" has 8 characters, so %-10s adds two blanks after it.
    Case strings[] = {
        {"No se puede crear %s", "No se puede crear /d/x.osc"},
        {"%d %f %s %s", "%d %f /d/x.osc %s"},
        {"[%-10s]", "[/d/x.osc  ]"},
        {"[%.3s]", "[/d/]"},
        {"no placeholder", "no placeholder"},
    };
    for (const Case& c : strings) {
        std::string out;
        vFormatearTexto(c.format, std::vector<std::string>{"/d/x.osc"}, out);
        EXPECT_EQ(out, c.expected) << c.format;
    }
}
