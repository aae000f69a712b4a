// The command-line tool, run as a user would run it.
#include "comtrade_fixture.h"
#include "osctool_run.h"
#include "qor_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

class OscTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(OSC_RUNTIME_DIR) + "/osctool"))
            GTEST_SKIP() << "osctool is not built";
    }
    TempRecordDir dir;
};

TEST_F(OscTool, CsvOfARecord) {
    dir.write("r.cfg", joinLines({"STA,DEV,1999", "3,2A,1D", "1,I\"A,,,A,0.5,0,0,-9,9,1,1,P",
                                  "2,V 1,,,V,0.3333333333333333,0,0,-9,9,10,1,S", "1,TRIP,,,0", "50", "1",
                                  "1000,2", "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,3,1,1\r\n2,0,1.25,-3,0\r\n");
    const ToolRun r = run("csv '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "time_us,\"I\"\"A\",V 1,TRIP\r\n"
                     "0,1.5,3.333333333,1\r\n"
                     "1000,0.625,-10,0\r\n");

    const ToolRun info = run("info '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("STA"), std::string::npos);
    EXPECT_NE(info.out.find("TRIP"), std::string::npos);
}

// Rows are read and written by blocks: every row across the blocks' seams
// and the short last block is the row of its sample, in order.
TEST_F(OscTool, CsvOfARecordLongerThanABlockHasEveryRowInOrder) {
    const int n = 10001;
    dir.write("r.cfg",
              joinLines({"STA,DEV,1999", "3,2A,1D", "1,IA,,,A,0.5,1,0,-9,9,1,1,P",
                         "2,VA,,,V,1,0,0,-9,9,1,1,P", "1,TRIP,,,0", "50", "1", "1000," + std::to_string(n),
                         "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    std::string dat;
    auto row = [](int k) { // the row of sample k (from 0) as csv writes it
        return std::to_string(1000 * k) + "," + std::to_string(k / 2) + (k % 2 ? ".5" : "") + "," +
               (k % 7 == 0 ? "" : std::to_string(-k)) + "," + std::to_string(k % 3 == 0 ? 1 : 0) + "\r\n";
    };
    std::string expected = "time_us,IA,VA,TRIP\r\n";
    for (int k = 0; k < n; ++k) {
        dat += std::to_string(k + 1) + ",0," + std::to_string(k - 2) + "," +
               (k % 7 == 0 ? "" : std::to_string(-k)) + "," + (k % 3 == 0 ? "1" : "0") + "\r\n";
        expected += row(k);
    }
    dir.write("r.dat", dat);
    const ToolRun r = run("csv '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected) << "first difference at byte "
                                   << std::mismatch(r.out.begin(), r.out.end(), expected.begin()).first -
                                          r.out.begin();
}

TEST_F(OscTool, CsvGoesToAFileOrToStandardOutputForADash) {
    dir.write("r.cfg", joinLines({"STA,DEV,1999", "1,1A,0D", "1,IA,,,A,1,0,0,-9,9,1,1,P", "50", "1", "1000,2",
                                  "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,3\r\n2,0,4\r\n");
    const std::string expected = "time_us,IA\r\n0,3\r\n1000,4\r\n";
    const std::string record = "'" + dir.path("r.cfg") + "'";
    for (const std::string& to : {std::string(), std::string(" -")}) {
        const ToolRun r = run("csv " + record + to);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
    const std::string file = dir.path("salida ñ.csv");
    dir.write("salida ñ.csv", "older");
    ToolRun r = run("csv " + record + " '" + file + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(slurp(file), expected);

    // An output that cannot be written: a message, status 1, and no partial
    // file left beside the target.
    r = run("csv " + record + " '" + dir.path("no/such/folder.csv") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/folder.csv"), std::string::npos) << r.err;
    r = run("csv '" + dir.path("none.cfg") + "' '" + file + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(slurp(file), expected); // the record failed before the output was touched
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    EXPECT_EQ(entries, 3); // r.cfg, r.dat, the output
}

TEST_F(OscTool, HelpAndVersion) {
    struct Case {
        const char* args;
        const char* expected; // on standard output
    } cases[] = {
        {"--help", "usage: osctool COMMAND"},
        {"-h", "usage: osctool COMMAND"},
        {"--version", "osctool "},
        {"csv --help", "usage: osctool csv RECORD [OUTPUT|-] [--calc NAME=EXPR]...\n"},
        {"info x.cfg --help", "usage: osctool info RECORD\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out.rfind(c.expected, 0), 0u) << c.args << ": " << r.out;
        EXPECT_TRUE(r.err.empty()) << c.args;
    }
    EXPECT_TRUE(std::regex_match(run("--version").out, std::regex("osctool [0-9]+\\.[0-9]+\\.[0-9]+\n")));
    // Every command is listed with its line of help.
    const std::string help = run("--help").out;
    for (const char* command : {"osctool info RECORD", "osctool csv RECORD"})
        EXPECT_NE(help.find(command), std::string::npos) << command;
}

TEST_F(OscTool, FailuresAndUsage) {
    const ToolRun missing = run("csv '" + dir.path("none.cfg") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("none.cfg"), std::string::npos);
    dir.write("bad.cfg", "only one line\r\n");
    dir.write("bad.dat", "");
    const ToolRun bad = run("info '" + dir.path("bad.cfg") + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.empty());
    // A wrong command line: status 2, the usage on standard error only.
    for (const char* args : {"", "print x.cfg", "csv", "csv a.cfg b.csv c", "--colour"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_NE(r.err.find("usage: osctool"), std::string::npos) << args;
    }
}

// What a user reads: a 1991 record as revision 1991, names in UTF-8 whatever
// the record's code page, times as plain decimals (integers when whole).
TEST_F(OscTool, InfoAndCsvWriteUtf8NamesAndPlainTimes) {
    dir.write(
        "r.cfg",
        joinLines(
            {"\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0,DEV",
             "2,1A,1D", "1,1\xD1\xD8-110_\xD2\xCD_110\xEA\xC2,,,kV,1,0,0,-9,9", "1,\xD2\xCD,0", "50", "1",
             "0,3", "01/02/20,00:00:00.0", "01/02/20,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,100000,1,1\r\n2,100500.5,2,0\r\n3,12345678901,3,1\r\n");
    const ToolRun info = run("info '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("format: COMTRADE, revision 1991, ASCII data"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("station: Неизвестный регистратор"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("A1: 1СШ-110_ТН_110кВ |"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("D1: ТН |"), std::string::npos) << info.out;
    const ToolRun csv = run("csv '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, "time_us,1СШ-110_ТН_110кВ,ТН\r\n"
                       "100000,1,1\r\n"
                       "100500.5,2,0\r\n"
                       "12345678901,3,1\r\n");
}

// A cut data file gives the rows present and one warning naming the file; a
// record that cannot be read gives one line with the file and the reason.
TEST_F(OscTool, WarningsAndReasonsOnStandardError) {
    dir.write("r.cfg", joinLines({"STA,DEV,1999", "1,1A,0D", "1,IA,,,A,1,0,0,-9,9,1,1,P", "50", "1", "1000,3",
                                  "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,7\r\n");
    const ToolRun cut = run("csv '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.out, "time_us,IA\r\n0,7\r\n");
    EXPECT_EQ(cut.err, "osctool: warning: " + dir.path("r.dat") + " holds 1 of 3 samples\n");
    const ToolRun missing = run("info '" + dir.path("none.cfg") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "osctool: " + dir.path("none.cfg") + ": missing\n");
}

// Missing samples are empty fields; a field that is not a number is one too,
// with one warning naming the file, the line and the field.
TEST_F(OscTool, CsvLeavesGapsEmptyAndWarnsOfFieldsThatAreNotNumbers) {
    dir.write("r.cfg", joinLines({"STA,DEV,1999", "3,2A,1D", "1,IA,,,A,1,0,0,-9,9,1,1,P",
                                  "2,IB,,,A,1,0,0,-9,9,1,1,P", "1,TRIP,,,0", "50", "1", "1000,3",
                                  "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,99999,2,1\r\n2,0,,n/a,0\r\n3,0,-4,5,1\r\n");
    const ToolRun r = run("csv '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "time_us,IA,IB,TRIP\r\n0,,2,1\r\n1000,,,0\r\n2000,-4,5,1\r\n");
    EXPECT_EQ(r.err, "osctool: warning: " + dir.path("r.dat") +
                         ", line 2, field 4: \"n/a\" is not a number and is read as a gap\n");
}

// 1900 digital channels of 65535 samples in a 7.6 KB record: the rows are
// written from the packed bits, without a double per sample (1 GB).
TEST_F(OscTool, CsvOfManyDigitalChannelsStaysSmall) {
    qorfile::Osc o;
    o.D = 1900, o.n = 65535;
    for (unsigned c = 0; c < o.D; ++c) o.events.push_back({0, c % 255 + 1, c % 2 ? 2u : 1u});
    dir.write("many.osc", o.bytes());
    const ToolRun head = run("csv '" + dir.path("many.osc") + "' | head -n 3");
    std::string row = "\r\n0";
    for (unsigned c = 0; c < o.D; ++c) row += c % 2 ? ",1" : ",0";
    EXPECT_NE(head.out.find(row + "\r\n1000,0,1,"), std::string::npos);
    const std::string all =
        std::string(OSC_RUNTIME_DIR) + "/osctool csv '" + dir.path("many.osc") + "' >/dev/null";
    const int st = std::system(all.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
#ifndef __SANITIZE_ADDRESS__ // its quarantine keeps freed blocks, so peak memory says nothing there
    struct rusage use = {};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &use), 0);
    EXPECT_LT(use.ru_maxrss, 200L * 1024) << "kB"; // the largest child so far
#endif
}

} // namespace

// OUT is written through when it is not a regular file (a FIFO, a device, a
// link), and never when it is one of the record's own files.
TEST_F(OscTool, CsvWritesThroughWhatItIsGivenAndSparesTheRecord) {
    dir.write("r.cfg", joinLines({"STA,DEV,1999", "1,1A,0D", "1,IA,,,A,1,0,0,-9,9,1,1,P", "50", "1", "1000,2",
                                  "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,3\r\n2,0,4\r\n");
    const std::string expected = "time_us,IA\r\n0,3\r\n1000,4\r\n";
    const std::string record = "'" + dir.path("r.cfg") + "' ";

    // A FIFO: its reader gets the rows, and it stays a FIFO.
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] { piped = slurp(dir.path("pipe")); });
    ToolRun r = run("csv " + record + "'" + dir.path("pipe") + "'");
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(piped, expected);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path("pipe")));

    // Links: to a device, to a file (replaced, the link kept) and to a file
    // that does not exist yet.
    std::filesystem::create_symlink("/dev/null", dir.path("null.csv"));
    dir.write("real.csv", "older");
    std::filesystem::create_symlink("real.csv", dir.path("link.csv"));
    std::filesystem::create_symlink("later.csv", dir.path("dangling.csv"));
    for (const char* out : {"null.csv", "link.csv", "dangling.csv"}) {
        r = run("csv " + record + "'" + dir.path(out) + "'");
        EXPECT_EQ(r.status, 0) << out << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path(out))) << out;
    }
    EXPECT_EQ(slurp(dir.path("real.csv")), expected);
    EXPECT_EQ(slurp(dir.path("later.csv")), expected);

    // The record's own files, by any name.
    std::filesystem::create_symlink("r.dat", dir.path("data.csv"));
    for (const std::string& out :
         {dir.path("r.cfg"), dir.path("r.dat"), dir.path("./r.dat"), dir.path("data.csv")}) {
        r = run("csv " + record + "'" + out + "'");
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_NE(r.err.find("is one of the files of the record it would hold"), std::string::npos) << r.err;
    }
    EXPECT_EQ(slurp(dir.path("r.dat")), "1,0,3\r\n2,0,4\r\n");
    EXPECT_EQ(slurp(dir.path("r.cfg")).substr(0, 12), "STA,DEV,1999");
}

// Names from a record never reach the terminal as control characters, and
// a CSV text field a spreadsheet would run as a formula is defused; numbers
// keep their sign.
TEST_F(OscTool, RecordTextsCarryNoEscapesOrFormulas) {
    const std::string esc = "\x1b]0;owned\x07\x1b[2J";
    dir.write("r.cfg", joinLines({"ST" + esc + ",DEV,1999", "3,2A,1D",
                                  "1,=HYPERLINK(1),,,A" + esc + ",1,0,0,-9,9,1,1,P",
                                  "2,-V\xc2\x9b"
                                  "1,,,V,1,0,0,-9,9,1,1,P",
                                  "1,@TRIP" + esc + ",,,0", "50", "1", "1000,2", "01/02/2020,00:00:00.0",
                                  "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,-3,1,1\r\n2,0,4,-2,0\r\n");
    const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J";
    const ToolRun csv = run("csv '" + dir.path("r.cfg") + "' -");
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "time_us,'=HYPERLINK(1),'-V\\u009b1,'@TRIP" + shown +
                           "\r\n"
                           "0,-3,1,1\r\n1000,4,-2,0\r\n");
    dir.write("out.csv", "");
    ASSERT_EQ(run("csv '" + dir.path("r.cfg") + "' '" + dir.path("out.csv") + "'").status, 0);
    // A file keeps the bytes of the names; only formulas are defused.
    const std::string written = slurp(dir.path("out.csv"));
    EXPECT_EQ(written.substr(0, written.find("\r\n")), "time_us,'=HYPERLINK(1),'-V\xc2\x9b"
                                                       "1,'@TRIP" +
                                                           esc);

    const ToolRun info = run("info '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("station: ST" + shown + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("units A" + shown + " |"), std::string::npos) << info.out;
    const ToolRun phasors = run("phasors '" + dir.path("r.cfg") + "' 0");
    EXPECT_NE(phasors.out.find("\t-V\\u009b1\tV"), std::string::npos) << phasors.out;
    for (const ToolRun* r : {&csv, &info, &phasors}) {
        EXPECT_EQ(r->out.find('\x1b'), std::string::npos);
        EXPECT_EQ(r->out.find("\xc2\x9b"), std::string::npos);
    }
    // A path with control characters in an error message.
    const ToolRun missing = run("info '" + dir.path("a\x1b[2Jb.cfg") + "'");
    EXPECT_EQ(missing.err, "osctool: " + dir.path("a\\x1b[2Jb.cfg") + ": missing\n");
}
