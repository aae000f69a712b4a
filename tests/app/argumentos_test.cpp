/*
 * Checks, table by table, how a command line becomes record paths. Options are taken out of argv
 * first, the arguments left over are joined and split at bars, and a piece is cut after its record
 * extension; the pieces expected from the split, with their closing blank, have the form that the
 * path cases take as input. Each case struct pairs an input with its expected results, and the
 * PrintTo overloads label the cases in test reports. The tests share no state, as each builds its
 * own argv or strings.
 */
#include "app/argumentos.h"
#include "app/inicio.h"

#include <gtest/gtest.h>

#include <ostream>

using Pieces = std::vector<std::string>;

// The pieces are compared exactly, blanks included, since those blanks show where one argument
// ended.
struct SplitCase {
    Pieces args;
    Pieces pieces;
};

// Test names show the command line, not the bytes of the case.
void PrintTo(const SplitCase& c, std::ostream* os) {
    if (c.args.empty()) *os << "(no arguments)";
    for (const std::string& a : c.args) *os << '[' << a << ']';
}

class SplitArgumentos : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentos, SplitsAtRunsOfBars) {
    EXPECT_EQ(vSplitArgumentos(GetParam().args), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SplitArgumentos,
    ::testing::Values(SplitCase{{}, {}}, SplitCase{{"A.cfg|b.osc"}, {"A.cfg", "b.osc "}},
                      SplitCase{{"A.cfg||B.osc"}, {"A.cfg", "B.osc "}}, SplitCase{{"|"}, {" "}},
                      SplitCase{{"|A.cfg"}, {"A.cfg "}},
                      SplitCase{{"A.cfg", "|", "B.osc"}, {"A.cfg ", " B.osc "}},
                      // A path with a blank that the shell split in two comes back whole.
                      SplitCase{{"/home/me/My", "records/A.CFG"}, {"/home/me/My records/A.CFG "}},
                      SplitCase{{"A.cfg|"}, {"A.cfg", " "}}));

TEST(SplitArgumentos, LongPiecesStayWhole) {
    // A deep folder with non-ASCII names is longer in bytes than in letters.
    std::string longName;
    // Each round adds 14 letters but 16 bytes in UTF-8, so with the ending the name has 850
    // letters in 970 bytes.
    for (int i = 0; i < 60; ++i) longName += "/carpeta ñandú";
    longName += "/falla.cfg";
    const Pieces pieces = vSplitArgumentos({longName + "|b.osc"});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], longName);
    EXPECT_EQ(pieces[1], "b.osc ");
}

// When ok is false the path field is not compared; the test then expects the output string to be
// untouched.
struct PathCase {
    std::string name;
    bool ok;
    std::string path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '[' << c.name << ']';
}

class RecordPathFromName : public ::testing::TestWithParam<PathCase> {};

TEST_P(RecordPathFromName, CutsAfterTheExtension) {
    // A value no case yields, so a failed call that wrote to its output would be noticed.
    std::string path = "unchanged";
    EXPECT_EQ(bRecordPathFromName(GetParam().name, path), GetParam().ok);
    EXPECT_EQ(path, GetParam().ok ? GetParam().path : "unchanged");
}

// The extension matches in either case and whatever follows it is dropped: "/data/Rec.CFG.bak "
// gives "/data/Rec.CFG". The name "rec.osc.cfg" stays whole, so the cut must not fall after its
// first extension. A leading blank is kept.
INSTANTIATE_TEST_SUITE_P(Names, RecordPathFromName,
                         ::testing::Values(PathCase{"A.cfg ", true, "A.cfg"},
                                           PathCase{"b.osc ", true, "b.osc"},
                                           PathCase{"/data/Rec.CFG.bak ", true, "/data/Rec.CFG"},
                                           PathCase{"/data/rec.cff ", true, "/data/rec.cff"},
                                           // The extension is looked for in the last component only.
                                           PathCase{"/data/dir.cfg/rec.osc ", true, "/data/dir.cfg/rec.osc"},
                                           PathCase{"/data/x.osc/rec.cfg ", true, "/data/x.osc/rec.cfg"},
                                           PathCase{"rec.osc.cfg", true, "rec.osc.cfg"},
                                           PathCase{"notes.txt ", false, ""},
                                           PathCase{"/data/dir.cfg/notes.txt", false, ""},
                                           PathCase{" ", false, ""}, PathCase{" B.osc ", true, " B.osc"}));

// The error field only tells whether a message is expected, not its wording. The names are the
// arguments left over, in their order.
struct OptionCase {
    Pieces args;
    std::string snapshot;
    bool help, version;
    bool error;
    Pieces names;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    if (c.args.empty()) *os << "(no arguments)";
    for (const std::string& a : c.args) *os << '[' << a << ']';
}

class Opciones : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Opciones, AreTakenOutBeforeTheRecordNames) {
    std::vector<std::string> text = {"oscview"};
    for (const std::string& a : GetParam().args) text.push_back(a);
    std::vector<char*> argv;
    // Pointers are taken only once text is complete, because a later push_back could move the
    // strings and leave argv dangling.
    for (std::string& t : text) argv.push_back(t.data());
    const OpcionesInicio op = tOpcionesInicio(int(argv.size()), argv.data());
    EXPECT_EQ(op.snapshot, GetParam().snapshot);
    EXPECT_EQ(op.help, GetParam().help);
    EXPECT_EQ(op.version, GetParam().version);
    EXPECT_EQ(!op.error.empty(), GetParam().error) << op.error;
    EXPECT_EQ(op.args, GetParam().names);
}

// An option's value leaves the list with it: "a.cfg", "--snapshot", "o.png", "b.osc" leaves
// "a.cfg" and "b.osc". With no value after it, "--snapshot" is an error. An unknown long option is
// an error too, yet the names beside it are still returned.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Opciones,
    ::testing::Values(
        OptionCase{
            {"a.cfg", "--snapshot", "o.png", "b.osc"}, "o.png", false, false, false, {"a.cfg", "b.osc"}},
        OptionCase{{"--snapshot=x y.png"}, "x y.png", false, false, false, {}},
        OptionCase{{"--snapshot"}, "", false, false, true, {}},
        OptionCase{{"--help"}, "", true, false, false, {}}, OptionCase{{"-h"}, "", true, false, false, {}},
        OptionCase{{"--version"}, "", false, true, false, {}},
        OptionCase{{"--colour", "a.cfg"}, "", false, false, true, {"a.cfg"}},
        // After "--" every argument is a name, and a single
        // dash never starts an option but -h.
        OptionCase{{"--", "--help", "-x.cfg"}, "", false, false, false, {"--help", "-x.cfg"}},
        OptionCase{{"-x.cfg", "ñ dir/r.cfg"}, "", false, false, false, {"-x.cfg", "ñ dir/r.cfg"}}));

TEST(OpcionesPrimeraPintura, TakeTheirFileAndLeaveTheRecords) {
    struct Caso {
        std::vector<std::string> args;
        std::string fichero;
        bool error;
        std::vector<std::string> nombres;
    };
    const Caso casos[] = {
        {{"--first-paint", "p.png", "a.cfg"}, "p.png", false, {"a.cfg"}},
        {{"a.cfg", "--first-paint=x y.png"}, "x y.png", false, {"a.cfg"}},
        {{"--first-paint"}, "", true, {}},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> text = {"oscview"};
        text.insert(text.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& t : text) argv.push_back(t.data());
        const OpcionesInicio op = tOpcionesInicio(int(argv.size()), argv.data());
        EXPECT_EQ(op.firstPaint, c.fichero);
        // The two image options must fill separate fields, so this one leaves the snapshot name
        // empty.
        EXPECT_EQ(op.snapshot, "");
        EXPECT_EQ(!op.error.empty(), c.error) << op.error;
        EXPECT_EQ(op.args, c.nombres);
    }
}
