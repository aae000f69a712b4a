#include "app/argumentos.h"

#include <gtest/gtest.h>

#include <ostream>

using Pieces = std::vector<std::string>;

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

TEST(SplitArgumentos, CutsLongPiecesTo259Characters) {
    const std::string longName(400, 'x');
    const Pieces pieces = vSplitArgumentos({longName + "|b.osc"});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(259, 'x'));
    EXPECT_EQ(pieces[1], "b.osc ");
}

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
    std::string path = "unchanged";
    EXPECT_EQ(bRecordPathFromName(GetParam().name, path), GetParam().ok);
    EXPECT_EQ(path, GetParam().ok ? GetParam().path : "unchanged");
}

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
