/*
 * Checks how INI text is parsed, looked up, written back and replaced on disk. The syntax and
 * writer tests work in memory: text goes through Parse into an IniFile, values come out through
 * Get, and sIniSerialize turns the structure back into text that can be parsed again. The file
 * tests use a scratch folder and compare exact bytes as well as the names left in it. Much of it
 * rests on one convention: 0 is success, -1 is failure, and a failed call leaves the caller's
 * variable, buffer, structure or existing file as it was.
 */
#include "config/ini/ini.h"
#include "ini/scratch_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts from an empty IniFile on each call, so nothing from an earlier text can satisfy a lookup.
// Parsing reports no errors; a test sees a rejected line only by its absence from the result.
IniFile Parse(std::string_view text) {
    IniFile ini;
    vIniParse(ini, text);
    return ini;
}

// The result code is ignored on purpose: an absent item leaves the preset "<missing>" in place,
// which keeps it distinct from an item whose value is empty.
std::string Get(const IniFile& ini, std::string_view s, std::string_view i) {
    std::string out = "<missing>";
    dIniGetString(ini, s, i, out);
    return out;
}

// Binary mode keeps line ends and every other byte exact for comparison. A file that can't be
// opened gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces any earlier contents. The stream closes when the function returns, so the bytes are in
// the file before the next statement of the test runs.
void Spit(const fs::path& p, std::string_view text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// Gives each test its own folder, removed with its contents afterwards. Names sorts the entries
// because directory iteration has no defined order, so a test can compare the whole listing and
// notice a leftover temporary file.
class IniFiles : public ::testing::Test {
protected:
    void SetUp() override { dir = ScratchDir("osc_ini_"); }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Names() const {
        std::vector<std::string> v;
        for (auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename());
        std::sort(v.begin(), v.end());
        return v;
    }
    fs::path dir;
};

} // namespace

TEST(IniSyntax, SectionsAndItemsIgnoreCaseAndBlanksAroundNames) {
    IniFile ini = Parse("[  no_oscilo  ]\n"
                        "  0   =   \"No hay oscilo\"  \n"
                        "[Tree]\n"
                        "DIRECTORIO=\"/datos\"\n");
    EXPECT_EQ(Get(ini, "NO_OSCILO", "0"), "No hay oscilo");
    // Blanks and case are ignored in the names asked for too, not just in those read from the
    // text.
    EXPECT_EQ(Get(ini, " No_Oscilo", " 0 "), "No hay oscilo");
    EXPECT_EQ(Get(ini, "TREE", "directorio"), "/datos");
    // A longer name that starts with an existing one must not match it.
    EXPECT_EQ(Get(ini, "TREE", "Directorio2"), "<missing>");
    EXPECT_EQ(Get(ini, "NOSUCH", "0"), "<missing>");
}

TEST(IniSyntax, CommentsBlankAndMalformedLinesAreSkipped) {
    // A bad header does not let the previous section go on: "lost" and "lost2" must not end up in
    // A. Items are dropped until the next good header, here [B], whose trailing text is ignored.
    IniFile ini = Parse("orphan = 1\n" // before any section
                        "; [HIDDEN]\n"
                        "[A]\n"
                        "   ; x = 1\n"
                        "\n"
                        "line without equals\n"
                        " = no name\n"
                        "good = 2\n"
                        "[broken\n" // header without ']'
                        "lost = 3\n"
                        "[]\n"
                        "lost2 = 4\n"
                        "[B] trailing text\n"
                        "b = 5\n");
    EXPECT_FALSE(bIniHasSection(ini, "HIDDEN"));
    EXPECT_FALSE(bIniHasItem(ini, "A", "x"));
    EXPECT_FALSE(bIniHasItem(ini, "A", "orphan"));
    EXPECT_FALSE(bIniHasItem(ini, "A", "lost"));
    EXPECT_FALSE(bIniHasItem(ini, "A", "lost2"));
    EXPECT_EQ(Get(ini, "A", "good"), "2");
    EXPECT_EQ(Get(ini, "B", "b"), "5");
    // Only A and B count; neither the broken header nor the empty one creates a section.
    ASSERT_EQ(ini.sections.size(), 2u);
    EXPECT_EQ(ini.sections[0].items.size(), 1u);
}

TEST(IniSyntax, EveryLineEndAndAByteOrderMark) {
    for (std::string_view eol : {"\n", "\r\n", "\r"}) {
        // The byte order mark has to be skipped, or the first line would not begin with '[' and
        // both items would be orphans.
        std::string text = "\xEF\xBB\xBF[S]";
        text += eol;
        text += "a = 1";
        text += eol;
        text += "b = \"x\""; // last line without an end
        IniFile ini = Parse(text);
        EXPECT_EQ(Get(ini, "S", "a"), "1") << "eol " << eol.size();
        EXPECT_EQ(Get(ini, "S", "b"), "x") << "eol " << eol.size();
    }
}

TEST(IniSyntax, RepeatedSectionContinuesAndRepeatedItemKeepsFirst) {
    // [s] reopens S, so b joins a there. "A = 3" names the existing item a and is ignored, the
    // reverse of the vIniPut functions, where a later value replaces the earlier one.
    IniFile ini = Parse("[S]\na = 1\n[T]\n[s]\nb = 2\nA = 3\n");
    EXPECT_EQ(Get(ini, "S", "a"), "1");
    EXPECT_EQ(Get(ini, "S", "b"), "2");
    EXPECT_EQ(ini.sections.size(), 2u);
}

TEST(IniSyntax, ValuesAreUnquotedAndUnescaped) {
    // raw is what follows "k = " in the file, so each backslash meant for the parser is doubled
    // here by C++ escaping.
    struct Case {
        const char *raw, *text;
    } cases[] = {
        {"\"plain\"", "plain"},
        {"plain", "plain"},
        {"\"\"", ""},
        {"", ""},
        {"\"", "\""}, // one character: not a quoted value
        {"\"a\\\"b\"", "a\"b"},
        {"\"C:\\\\Datos\\\\x\"", "C:\\Datos\\x"},
        {"\"line1\\nline2\"", "line1\nline2"},
        {"\"t\\tr\\r\"", "t\tr\r"},
        {"\"\\x41\\x7e\\x1b\"", "A~\x1b"},
        {"\"\\xZ1\"", "xZ1"}, // not two hex digits: the x itself
        {"\"\\q\\;\"", "q;"}, // any other character gives itself
        {"unquoted\\nescape", "unquoted\nescape"},
        {"\"trailing\\\"", "trailing\\"}, // a lone final backslash stays
        {"\"  inner blanks  \"", "  inner blanks  "},
        {"\"semi ; colon = sign\"", "semi ; colon = sign"},
        {"\"ñandú çà\"", "ñandú çà"},
    };
    for (const Case& c : cases) {
        IniFile ini = Parse(std::string("[S]\nk = ") + c.raw + "\n");
        EXPECT_EQ(Get(ini, "S", "k"), c.text) << "raw: " << c.raw;
    }
}

TEST(IniSyntax, QuotingEscapesWhatItMustAndRoundTripsEveryByte) {
    // In the input literal, \x01 can be followed by g because g is not a hex digit; a digit or a
    // letter from a to f would be swallowed into the escape.
    EXPECT_EQ(sIniQuote("a\"b\\c\td\ne\rf\x01g\x7f"), "\"a\\\"b\\\\c\\td\\ne\\rf\\x01g\\x7f\"");
    EXPECT_EQ(sIniQuote("áé ;="), "\"áé ;=\"");
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(char(c));
    EXPECT_EQ(sIniUnquote(sIniQuote(all)), all);

    // Through a whole file as well: put, write out, read back.
    IniFile out;
    // The value holds line ends, quotes and a zero byte. Unless they were escaped, the line ends
    // would split the item over several lines when read back.
    vIniPutString(out, "S", "all", all);
    vIniPutString(out, "S", "blanks", "  x  ");
    IniFile in = Parse(sIniSerialize(out));
    EXPECT_EQ(Get(in, "S", "all"), all);
    EXPECT_EQ(Get(in, "S", "blanks"), "  x  ");
}

TEST(IniSyntax, Integers) {
    // The limits of int are accepted and one past the top is refused, not wrapped. The lowest
    // value is written as a subtraction because 2147483648 alone does not fit in an int.
    struct Case {
        const char* raw;
        int result;
        int value;
    } cases[] = {
        {"12", 0, 12},
        {"-3", 0, -3},
        {"0", 0, 0},
        {"\"5\"", 0, 5},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"2147483648", -1, 99},
        {"99999999999999999999", -1, 99},
        {"", -1, 99},
        {"-", -1, 99},
        {"abc", -1, 99},
        {"1.5", -1, 99},
        {"12abc", -1, 99},
        {"0x10", -1, 99},
    };
    for (const Case& c : cases) {
        IniFile ini = Parse(std::string("[S]\nk = ") + c.raw + "\n");
        // A refused value must leave this 99 untouched, which is why the failing rows expect it.
        int v = 99;
        EXPECT_EQ(dIniGetInt(ini, "S", "k", &v), c.result) << c.raw;
        EXPECT_EQ(v, c.value) << c.raw;
    }
    IniFile ini = Parse("[S]\n");
    int v = 7;
    EXPECT_EQ(dIniGetInt(ini, "S", "missing", &v), -1);
    EXPECT_EQ(v, 7);
}

TEST(IniSyntax, BufferIsCutWithoutBreakingACharacter) {
    std::string longText(400, 'a');
    IniFile ini =
        Parse("[S]\nk = \"" + longText + "\"\nu = \"" + std::string(298, 'b') + "é\"\nz = \"ab\\x00cd\"\n");
    // Room for 299 characters and the final zero, so the 400 letters of k are cut to 299.
    char buf[300];
    ASSERT_EQ(dIniGetStringIntoBuffer(ini, "S", "k", buf, sizeof buf), 0);
    EXPECT_EQ(std::strlen(buf), 299u);
    // "é" is two bytes at 298..299: it would straddle the cut, so it goes.
    ASSERT_EQ(dIniGetStringIntoBuffer(ini, "S", "u", buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), std::string(298, 'b'));
    // The value is "ab", a zero byte, then "cd"; the escape takes exactly two hex digits. Read as
    // a C string it ends after "ab".
    ASSERT_EQ(dIniGetStringIntoBuffer(ini, "S", "z", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "ab");
    std::strcpy(buf, "kept");
    EXPECT_EQ(dIniGetStringIntoBuffer(ini, "S", "none", buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "kept");
}

TEST(IniSyntax, SurvivesArbitraryBytes) {
    // The fixed seed makes every run produce the same texts, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        std::string text(rng() % 4000, '\0');
        for (char& c : text) {
            unsigned r = rng() % 16;
            // About a quarter of the bytes are drawn from the eight syntax characters; purely
            // random bytes would seldom form headers, items or escapes.
            c = r < 4 ? "[]=;\\\"\n\r"[rng() % 8] : char(rng());
        }
        IniFile ini = Parse(text);
        // Everything that was read can be written and read back the same.
        IniFile again = Parse(sIniSerialize(ini));
        // Stops the test on a different section count, before the items are compared one by one.
        ASSERT_EQ(again.sections.size(), ini.sections.size());
        for (const IniSection& s : ini.sections)
            for (const IniItem& it : s.items)
                EXPECT_EQ(Get(again, s.name, it.name), Get(ini, s.name, it.name));
    }
    std::string huge = "[S]\nk = \"" + std::string(5'000'000, 'x') + "\"\n";
    EXPECT_EQ(Get(Parse(huge), "S", "k").size(), 5'000'000u);
}

TEST(IniWriter, KeepsInsertionOrderAndReplacesInPlace) {
    IniFile ini;
    vIniPutInt(ini, "LANGUAGE", "Current", 1);
    vIniPutInt(ini, "LANGUAGE", "Numero", 2);
    vIniPutInt(ini, "IDIOMAS", "0a", 0);
    vIniPutString(ini, "language", "0", "Español");
    // The value changes but the item keeps its place and its first spelling, "Current", just as
    // the section stays "LANGUAGE". The expected text also shows integers bare, strings quoted,
    // and a blank line between sections but not after the last.
    vIniPutInt(ini, "Language", "CURRENT", 3); // same item: value replaced
    vIniPutString(ini, "TREE", "Directorio", "/home/a \"b\"");
    EXPECT_EQ(sIniSerialize(ini), "[LANGUAGE]\n"
                                  "Current = 3\n"
                                  "Numero = 2\n"
                                  "0 = \"Español\"\n"
                                  "\n"
                                  "[IDIOMAS]\n"
                                  "0a = 0\n"
                                  "\n"
                                  "[TREE]\n"
                                  "Directorio = \"/home/a \\\"b\\\"\"\n");
}

TEST_F(IniFiles, ReadMissingUnreadableOrNotAFile) {
    IniFile ini;
    vIniParse(ini, "[S]\na = 1\n");
    EXPECT_EQ(dIniReadFile(ini, (dir / "missing.ini").string()), -1);
    EXPECT_EQ(dIniReadFile(ini, dir.string()), -1); // a directory
    // A reader that simply read up to the end of the file would never return from this one.
    EXPECT_EQ(dIniReadFile(ini, "/dev/zero"), -1);  // never ends
    EXPECT_EQ(Get(ini, "S", "a"), "1");             // left as it was
    Spit(dir / "ok.ini", "[T]\nb = 2\n");
    EXPECT_EQ(dIniReadFile(ini, (dir / "ok.ini").string()), 0);
    EXPECT_EQ(Get(ini, "T", "b"), "2");
}

TEST_F(IniFiles, WriteReplacesWholeAndKeepsMode) {
    fs::path p = dir / "Config.ini";
    Spit(p, "[OLD]\nx = 1\n");
    ::chmod(p.c_str(), 0640);
    IniFile ini;
    vIniPutInt(ini, "NEW", "y", 2);
    ASSERT_EQ(dIniWriteFile(ini, p.string()), 0);
    EXPECT_EQ(Slurp(p), "[NEW]\ny = 2\n");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. The replaced file must keep the
    // 0640 set above.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"Config.ini"});

    // Through a symbolic link the file it names is replaced; the link stays.
    fs::create_symlink(p, dir / "link.ini");
    ASSERT_EQ(dIniWriteFile(Parse("[L]\n"), (dir / "link.ini").string()), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(Slurp(p), "[L]\n");
}

TEST_F(IniFiles, FailedWriteLeavesOldFileAndNoTemporary) {
    fs::path p = dir / "Config.ini";
    Spit(p, "[OLD]\nx = 1\n");
    IniFile big;
    vIniPutString(big, "S", "k", std::string(100000, 'z'));

    // A file-size limit makes the write itself fail half-way.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignoring it first
    // makes the write return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges. 4096
    // bytes are far fewer than the 100000 of the value.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the handler, which apply to the
    // whole process, are restored before any of the checks on it.
    int rc = dIniWriteFile(big, p.string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(rc, -1);
    EXPECT_EQ(Slurp(p), "[OLD]\nx = 1\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"Config.ini"});

    // A missing folder, a directory in the way, an empty path.
    EXPECT_EQ(dIniWriteFile(big, (dir / "nofolder" / "x.ini").string()), -1);
    // A directory at the target path must make the write fail and still be a directory afterwards.
    fs::create_directory(dir / "adir");
    EXPECT_EQ(dIniWriteFile(big, (dir / "adir").string()), -1);
    EXPECT_TRUE(fs::is_directory(dir / "adir"));
    EXPECT_EQ(dIniWriteFile(big, ""), -1);
}
