// COMTRADE configuration files: header, rate table, channel lines, layouts
// of the revisions, and the shapes real files come in.
#include "records/comtrade_cfg.h"
#include "records/record.h"
#include "records/timestamps.h"

#include "comtrade_fixture.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// The parts of a configuration that reads without error, with one channel of each kind. A test
// replaces only the part it is about, and lines() puts the parts in file order.
struct CfgParts {
    std::string first = "STA,DEV,1999";
    std::vector<std::string> analog = {"1,IA,A,Line,A,0.01,0.5,2,-32767,32767,1000,5,S"};
    std::vector<std::string> digital = {"1,TRIP,A,Line,1"};
    std::string frequency = "50";
    // The number of segments, then one "rate,last sample" line for each. The lines are written as
    // given, so a test can make the number disagree with them.
    std::vector<std::string> rates = {"1", "1000,3000"};
    std::string start = "25/12/2004,13:45:07.123456";
    std::string trigger = "25/12/2004,13:45:07.223456";
    std::string type = "ASCII";
    // What follows the data type. The first line is the time multiplier; an empty list ends the
    // file at the type.
    std::vector<std::string> tail = {"1.0"};

    std::vector<std::string> lines() const {
        std::vector<std::string> l = {first};
        // The counts come from the lists, so the defaults give "2,1A,1D". A test that needs wrong
        // counts has to overwrite this line in the result.
        l.push_back(std::to_string(analog.size() + digital.size()) + "," + std::to_string(analog.size()) +
                    "A," + std::to_string(digital.size()) + "D");
        l.insert(l.end(), analog.begin(), analog.end());
        l.insert(l.end(), digital.begin(), digital.end());
        l.push_back(frequency);
        l.insert(l.end(), rates.begin(), rates.end());
        l.push_back(start);
        l.push_back(trigger);
        l.push_back(type);
        l.insert(l.end(), tail.begin(), tail.end());
        return l;
    }
};

class ComtradeCfg : public ::testing::Test {
protected:
    TempRecordDir dir;

    // Writes rec.cfg (and an empty rec.dat) and reads its header.
    int open(const std::string& cfgBytes, GeneralHead& head) {
        const std::string cfg = dir.write("rec.cfg", cfgBytes);
        dir.write("rec.dat", "");
        // -2 keeps a refusal by dSetFiles apart from the -1 of dReadHead, so a test that expects
        // -1 shows that it was the header that failed.
        if (dSetFiles(cfg) != 0) return -2;
        return dReadHead(head);
    }
    int open(const CfgParts& p, GeneralHead& head, const std::string& eol = "\r\n") {
        return open(joinLines(p.lines(), eol), head);
    }
};

TEST_F(ComtradeCfg, HeaderOf1999Record) {
    GeneralHead h;
    ASSERT_EQ(open(CfgParts{}, h), 0);
    EXPECT_EQ(h.format, 1);
    EXPECT_STREQ(h.stationName, "STA");
    EXPECT_STREQ(h.deviceId, "DEV");
    EXPECT_EQ(h.revisionYear, 1999);
    EXPECT_EQ(h.totalChannels, 2);
    EXPECT_EQ(h.analogCount, 1);
    EXPECT_EQ(h.digitalCount, 1);
    EXPECT_DOUBLE_EQ(h.lineFrequency, 50.0);
    ASSERT_EQ(h.rateCount, 1);
    ASSERT_EQ(h.rates.size(), 1u);
    EXPECT_DOUBLE_EQ(h.rates[0].rate, 1000.0);
    EXPECT_EQ(h.rates[0].startSample, 0);
    EXPECT_EQ(h.rates[0].endSample, 3000);
    EXPECT_STREQ(h.startDate, "25/12/2004,13:45:07.123456");
    EXPECT_STREQ(h.triggerDate, "25/12/2004,13:45:07.223456");
    EXPECT_EQ(h.dataFormat, kDataAscii);
    EXPECT_DOUBLE_EQ(h.timeMult, 1.0);
    int n = -1;
    // The number of samples is the end of the last segment, here 3000.
    vGetNumSamples(h, n);
    EXPECT_EQ(n, 3000);
    std::string upper = dir.path("rec.cfg");
    // The head holds the whole path in upper case, so the expected path is raised too. The cast
    // matters because toupper is undefined for negative char values other than EOF.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(h.cfgPath, upper);
    // Reading the header leaves this at 0 even though the rate table declares 3000 samples.
    EXPECT_EQ(h.sampleCount, 0);
}

// Every line end form reads the same; the line end never reaches a text.
TEST_F(ComtradeCfg, LineEndsAreNeverPartOfATextAndALastLineWithoutEndIsRead) {
    CfgParts p;
    p.first = "STA,DEV"; // 1991: the device name ends the line
    p.tail = {"0.25"};
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        GeneralHead h;
        std::string bytes = joinLines(p.lines(), eol);
        bytes.resize(bytes.size() - eol.size()); // last line without its end
        ASSERT_EQ(open(bytes, h), 0);
        // A line end cut in the wrong place would show here as "DEV\r" or "DEV\n", since the name
        // is the last field of its line.
        EXPECT_STREQ(h.deviceId, "DEV");
        // 0 stands for a first line without a year.
        EXPECT_EQ(h.revisionYear, 0);
        EXPECT_STREQ(h.startDate, "25/12/2004,13:45:07.123456");
        EXPECT_DOUBLE_EQ(h.timeMult, 0.25);
    }
}

// A small configuration is read from memory with every line marked, a large
// one from the file with a mark every few lines: both find each line alike.
TEST_F(ComtradeCfg, ChannelLinesAreFoundAlikeInSmallAndLargeConfigurations) {
    // 150 lines with 9000 bytes of filler make about 1.35 million bytes, above the 1 MiB (1048576
    // bytes) checked below; without filler the file has only a few thousand.
    for (const size_t relleno : {size_t(0), size_t(9000)}) {
        CfgParts p;
        p.tail = {"0.5"};
        p.analog.clear();
        for (int k = 1; k <= 150; ++k)
            p.analog.push_back(std::to_string(k) + ",CH" + std::to_string(k) + ",A," +
                               std::string(relleno, 'x') + ",A,1,0,0,-32767,32767,1,1,P");
        for (const std::string eol : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(testing::PrintToString(eol) + " " + std::to_string(relleno));
            GeneralHead h;
            std::string bytes = joinLines(p.lines(), eol);
            bytes.resize(bytes.size() - eol.size()); // last line without its end
            // Guards the test itself: if the filler or the number of channels changes, both sizes
            // must still lie on their own side of 1 MiB, or one of the two ways of reading goes
            // untested.
            ASSERT_EQ(relleno > 0, bytes.size() > (size_t(1) << 20));
            ASSERT_EQ(open(bytes, h), 0);
            EXPECT_EQ(h.analogCount, 150);
            EXPECT_STREQ(h.triggerDate, "25/12/2004,13:45:07.223456");
            EXPECT_DOUBLE_EQ(h.timeMult, 0.5);
            // The numbers jump forward and back, so a line must also be found when it lies before
            // the one read last.
            for (const int k : {150, 1, 64, 65, 129, 2}) {
                AnalogicHead a;
                ASSERT_EQ(dReadAnalogicHead(k, h, a), 0) << k;
                EXPECT_EQ(std::string(a.name), "CH" + std::to_string(k));
            }
            // Digital channels are numbered from 1 by themselves, so this is the 151st channel
            // line of the file.
            DigitalHead d;
            ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
            EXPECT_STREQ(d.name, "TRIP");
        }
    }
}

TEST_F(ComtradeCfg, RateTables) {
    // For a refused table the expected list stays empty, as the head is not looked at after a
    // failed read. Each case needs at least two lines, because the trace below reads rates[1].
    struct Case {
        std::vector<std::string> rates;
        int result;
        std::vector<GrupoFrecuencia> expected;
    };
    const Case cases[] = {
        // A count of 0 is one line: the record is timed by its time stamps.
        {{"0", "0,2400"}, 0, {{0.0, 0, 2400}}},
        {{"2", "1000,500", "500,800"}, 0, {{1000.0, 0, 500}, {500.0, 500, 800}}},
        {{" 1 ", " 7678.4833984375 , 3584 "}, 0, {{7678.4833984375, 0, 3584}}},
        {{"2", "1000,500", "500,400"}, -1, {}}, // segment end going back
        {{"1", "1000,0"}, -1, {}},              // no samples
        {{"-1", "1000,10"}, -1, {}},
        {{"3", "1000,10"}, -1, {}}, // rate lines eat the dates: header ends early
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rates[0] + " / " + c.rates[1]);
        CfgParts p;
        p.rates = c.rates;
        GeneralHead h;
        ASSERT_EQ(open(p, h), c.result);
        if (c.result != 0) continue;
        ASSERT_EQ(h.rates.size(), c.expected.size());
        EXPECT_EQ(h.rateCount, int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(h.rates[i].rate, c.expected[i].rate);
            // A segment starts at the end of the one before: "1000,500" and "500,800" give 0 to
            // 500 and 500 to 800.
            EXPECT_EQ(h.rates[i].startSample, c.expected[i].startSample);
            EXPECT_EQ(h.rates[i].endSample, c.expected[i].endSample);
        }
    }
}

TEST_F(ComtradeCfg, DataFileTypesAndTimeMultiplier) {
    struct Case {
        std::string type;
        std::vector<std::string> tail;
        int format;
        double mult;
    };
    const Case cases[] = {
        {"ASCII", {"1"}, kDataAscii, 1.0},
        {"ascii", {"2.5"}, kDataAscii, 2.5},
        {"binary", {"1"}, kDataBinary, 1.0},
        {"Binary", {}, kDataBinary, 1.0}, // file ends: 1.0
        {"BINARY32 ", {"1 "}, kDataBinary32, 1.0},
        {"float32", {"1"}, kDataFloat32, 1.0},
        {"BINARY", {"abc"}, kDataBinary, 1.0},                   // not a number
        {"BINARY", {"0"}, kDataBinary, 1.0},                     // would put every stamp at 0
        {"BINARY", {"0.001", "0,0", "0,0"}, kDataBinary, 0.001}, // 2013 lines after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CfgParts p;
        p.type = c.type;
        // An empty tail leaves the type as the last line of the file, and the multiplier must then
        // be 1.0, the same value that "abc" and "0" fall back to.
        p.tail = c.tail;
        GeneralHead h;
        ASSERT_EQ(open(p, h), 0);
        EXPECT_EQ(h.dataFormat, c.format);
        EXPECT_DOUBLE_EQ(h.timeMult, c.mult);
    }
}

TEST_F(ComtradeCfg, HeaderThatEndsEarlyFails) {
    const std::vector<std::string> full = CfgParts{}.lines();
    // Cut after: line 1, the channel lines, the rate lines, the start line,
    // the trigger line.
    for (size_t keep : {size_t(0), size_t(1), size_t(4), size_t(7), size_t(8), size_t(9)}) {
        // The full list has 11 lines. Keeping 10 is left out on purpose, since only the multiplier
        // would be absent and that is allowed; 0 gives a configuration without lines.
        SCOPED_TRACE(keep);
        std::vector<std::string> l(full.begin(), full.begin() + keep);
        GeneralHead h;
        EXPECT_EQ(open(joinLines(l), h), -1);
    }
}

TEST_F(ComtradeCfg, CountsTheFileCannotHoldAreRefused) {
    // The first total does not match its parts. In the second the sum is right, -1 + 4 = 3, but
    // one count is negative. In the third 1 + 2147483647 does not fit in a 32-bit int, so a plain
    // int sum would overflow.
    for (const std::string counts : {"2,2000000000A,0D", "3,-1A,4D", "4,1A,2147483647D"}) {
        SCOPED_TRACE(counts);
        auto l = CfgParts{}.lines();
        // Replaces the counts that lines() worked out from the lists, while the channel lines stay
        // as they were.
        l[1] = counts;
        GeneralHead h;
        EXPECT_EQ(open(joinLines(l), h), -1);
    }
}

TEST_F(ComtradeCfg, AnalogueChannelByRevision) {
    // The first ten fields are the same in each case; only the year and what follows the maximum
    // differ, and the expected factors and base depend on both.
    struct Case {
        std::string first, line;
        double primary, secondary;
        char base;
    };
    const Case cases[] = {
        {"STA,DEV,1999", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,1000,5,s", 1000, 5, 'S'},
        {"STA,DEV,2013", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,1000,5,s", 1000, 5, 'S'},
        // 1991 lines end at the maximum; whatever follows is not read.
        {"STA,DEV,1991", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,1000,5,S", 1.0, 1.0, 'P'},
        {"STA,DEV,1997", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767", 1.0, 1.0, 'P'},
        {"STA,DEV", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767", 1.0, 1.0, 'P'},
        // Another year, or none, with the 1999 fields is read by the 1999 rules.
        {"STA,DEV,1997", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,1250,1,P", 1250, 1, 'P'},
        {"STA,DEV", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,1000,5,S", 1000, 5, 'S'},
        // A 1999 line without the factors: no ratio, primary values.
        {"STA,DEV,1999", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767", 1.0, 1.0, 'P'},
        {"STA,DEV,1999", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,,,", 1.0, 1.0, 'P'},
        {"STA,DEV,1999", "1,IA,A,Line,kA,0.01,0.5,2,-32767,32767,0,5,S", 0.0, 5, 'S'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " | " + c.line);
        CfgParts p;
        p.first = c.first;
        p.analog = {c.line};
        GeneralHead h;
        ASSERT_EQ(open(p, h), 0);
        AnalogicHead a;
        ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
        EXPECT_EQ(a.number, 1);
        EXPECT_STREQ(a.name, "IA");
        EXPECT_STREQ(a.phase, "A");
        EXPECT_STREQ(a.circuit, "Line");
        EXPECT_STREQ(a.units, "kA");
        EXPECT_DOUBLE_EQ(a.a, 0.01);
        EXPECT_DOUBLE_EQ(a.b, 0.5);
        EXPECT_DOUBLE_EQ(a.skew, 2.0);
        EXPECT_EQ(a.min, -32767);
        EXPECT_EQ(a.max, 32767);
        // A factor written as 0 is kept as 0, while an empty or absent one becomes 1.0. Code that
        // divides by or multiplies with the factors has to allow for that 0.
        EXPECT_DOUBLE_EQ(a.primary, c.primary);
        EXPECT_DOUBLE_EQ(a.secondary, c.secondary);
        // The base is reported in upper case, so the "s" of the first two cases reads as 'S'.
        EXPECT_EQ(a.scaleBase, c.base);
        EXPECT_EQ(a.qorScale1, 0.0);
    }
}

// Blanks around fields and empty fields, as real writers leave them; an
// empty field does not stop the fields after it.
TEST_F(ComtradeCfg, BlanksAndEmptyFields) {
    CfgParts p;
    p.first = "Relay 1    , 850-EP5 ,  1999 ";
    p.analog = {"  1,J1 -IA   ,,,A     ,     0.009766,  ,,-32767,32767,    125.0,  5.0,S"};
    p.digital = {" 7, Breaker , , ,  1 "};
    GeneralHead h;
    ASSERT_EQ(open(p, h), 0);
    EXPECT_STREQ(h.stationName, "Relay 1");
    EXPECT_STREQ(h.deviceId, "850-EP5");
    EXPECT_EQ(h.revisionYear, 1999);
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    // Only the blanks around a field are removed; the one inside the name stays.
    EXPECT_STREQ(a.name, "J1 -IA");
    EXPECT_STREQ(a.phase, "");
    EXPECT_STREQ(a.units, "A");
    EXPECT_DOUBLE_EQ(a.a, 0.009766);
    // An empty number reads as 0, and the minimum and maximum after it still land in their own
    // fields.
    EXPECT_EQ(a.b, 0.0);
    EXPECT_EQ(a.min, -32767);
    EXPECT_DOUBLE_EQ(a.primary, 125.0);
    EXPECT_DOUBLE_EQ(a.secondary, 5.0);
    EXPECT_EQ(a.scaleBase, 'S');
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    // The channel is asked for by its position, 1, but the number reported is the one written in
    // its line, 7.
    EXPECT_EQ(d.number, 7);
    EXPECT_STREQ(d.name, "Breaker");
    EXPECT_EQ(d.normalState, 1);
}

TEST_F(ComtradeCfg, DigitalChannelByRevision) {
    for (const bool is1999 : {true, false}) {
        SCOPED_TRACE(is1999);
        CfgParts p;
        p.first = is1999 ? "STA,DEV,1999" : "STA,DEV";
        // The channel lines have to change together with the year, because a year outside the
        // named revisions is judged by the layout of its lines.
        p.analog = is1999 ? std::vector<std::string>{"1,IA,A,,A,1,0,0,0,0,1,1,P", "2,IB,B,,A,1,0,0,0,0,1,1,P"}
                          : std::vector<std::string>{"1,IA,A,,A,1,0,0,0,0", "2,IB,B,,A,1,0,0,0,0"};
        p.digital = is1999 ? std::vector<std::string>{"1,TRIP,A,Line,0", "2,CLOSE,B,Bay,1"}
                           : std::vector<std::string>{"1,TRIP,0", "2,CLOSE,1"};
        GeneralHead h;
        ASSERT_EQ(open(p, h), 0);
        DigitalHead d;
        ASSERT_EQ(dReadDigitalHead(2, h, d), 0);
        EXPECT_EQ(d.number, 2);
        EXPECT_STREQ(d.name, "CLOSE");
        // The short form has just number, name and normal state, so phase and circuit must come
        // back empty and "1" must not be taken for a phase.
        EXPECT_STREQ(d.phase, is1999 ? "B" : "");
        EXPECT_STREQ(d.circuit, is1999 ? "Bay" : "");
        EXPECT_EQ(d.normalState, 1);
        AnalogicHead a;
        ASSERT_EQ(dReadAnalogicHead(2, h, a), 0);
        EXPECT_STREQ(a.name, "IB");
    }
}

// A year the rules do not name (a recorder writes 1997) with the 1999 channel
// lines: digital lines, "S" scaling and the day-first dates follow 1999.
TEST_F(ComtradeCfg, UnknownYearWithThe1999LayoutIsReadAs1999) {
    CfgParts p;
    p.first = "STA,DEV,1997";
    p.digital = {"1,TRIP,A,Line,0", "2,CLOSE,B,Bay,1"};
    GeneralHead h;
    ASSERT_EQ(open(p, h), 0);
    EXPECT_EQ(h.revisionYear, 1997);
    // The year in the head stays 1997 as written; which rules apply is a separate answer that
    // bRules1999 gives from the head.
    EXPECT_TRUE(bRules1999(h));
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    EXPECT_STREQ(d.circuit, "Line");
    EXPECT_EQ(d.normalState, 0);
    ASSERT_EQ(dReadDigitalHead(2, h, d), 0);
    EXPECT_EQ(d.normalState, 1);
    // Day first: "25/12/2004" becomes 20041225, followed by the time without its colons.
    vConvertirFechasFormato(&h);
    EXPECT_STREQ(h.startStamp, "20041225134507.123456");

    // The same year with 1991 lines keeps the 1991 rules.
    p.analog = {"1,IA,A,Line,A,0.01,0.5,2,-32767,32767"};
    p.digital = {"1,TRIP,1"};
    // Month first with a two-digit year, as the 1991 rules have it, so the same day as above is
    // expected from a different text.
    p.start = "12/25/04,13:45:07.123456";
    // The head of the first read is used again, so this also shows that its 1999 rules do not
    // survive into the second read.
    ASSERT_EQ(open(p, h), 0);
    EXPECT_FALSE(bRules1999(h));
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    EXPECT_EQ(d.normalState, 1);
    vConvertirFechasFormato(&h);
    EXPECT_STREQ(h.startStamp, "20041225134507.123456");
}

TEST_F(ComtradeCfg, ChannelNumbersOutsideTheirKindFail) {
    GeneralHead h;
    // One analogue and one digital channel, two in total. Number 2 is thus within the total but
    // outside either kind, and must be refused for both.
    ASSERT_EQ(open(CfgParts{}, h), 0);
    AnalogicHead a;
    DigitalHead d;
    EXPECT_EQ(dReadAnalogicHead(0, h, a), -1);
    EXPECT_EQ(dReadAnalogicHead(2, h, a), -1); // not the last channel
    EXPECT_EQ(dReadDigitalHead(0, h, d), -1);
    EXPECT_EQ(dReadDigitalHead(2, h, d), -1);
    // A refused number leaves the head usable for the next request.
    EXPECT_EQ(dReadDigitalHead(1, h, d), 0);
}

TEST_F(ComtradeCfg, TextsAreCutToTheirFieldsAndKeepTheirBytes) {
    CfgParts p;
    const std::string longName(70, 'x');
    // Latin-1 "Estação" and a UTF-8 name whose cut would fall inside "é".
    const std::string latin1 = "Esta\xE7\xE3o";
    // 63 + 2 = 65 bytes, one more than the 64 a name can hold. A plain cut at 64 would leave the
    // lone lead byte C3, so the whole character has to go and 63 bytes remain.
    const std::string utf8 = std::string(63, 'n') + "\xC3\xA9";
    p.first = latin1 + "," + longName + ",1999";
    p.analog = {"1," + utf8 + ",ABC,Line,kilovolts-per-something-very-long-unit-name,1,0,0,0,0,1,1,P"};
    GeneralHead h;
    ASSERT_EQ(open(p, h), 0);
    EXPECT_EQ(std::string(h.stationName), latin1);
    // Text of single-byte characters fills the field: 64 of the 70 are kept.
    EXPECT_EQ(std::string(h.deviceId), std::string(64, 'x'));
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_EQ(std::string(a.name), std::string(63, 'n'));
    // The phase holds two characters, so "ABC" loses its last.
    EXPECT_STREQ(a.phase, "AB");
    // The unit is 43 bytes long as written and is cut to 38.
    EXPECT_EQ(std::string(a.units).size(), 38u);
    // The head keeps the raw Latin-1 bytes; they become UTF-8 only here, where E7 turns into C3 A7
    // and E3 into C3 A3.
    EXPECT_EQ(sTextoUtf8(h.stationName), "Esta\xC3\xA7\xC3\xA3o");
    EXPECT_EQ(sTextoUtf8("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9"); // UTF-8 stays
}

TEST_F(ComtradeCfg, SingleFileRecordSections) {
    CfgParts p;
    // All sections share one file, each opened by its marker line. The configuration has to end at
    // the INF marker, although more lines follow.
    const std::string cff = "--- file type: CFG ---\r\n" + joinLines(p.lines()) +
                            "--- file type: INF ---\r\n[x]\r\n--- file type: HDR ---\r\nnotes\r\n"
                            "--- file type: DAT ASCII ---\r\n1,0,5,1\r\n";
    const std::string path = dir.write("one.CFF", cff);
    ASSERT_EQ(dSetFiles(path), 0);
    GeneralHead h;
    ASSERT_EQ(dReadHead(h), 0);
    EXPECT_EQ(h.format, 1);
    EXPECT_EQ(h.analogCount, 1);
    // The multiplier is the last line before the next marker, so this is the field that would
    // suffer if the section ran on too far.
    EXPECT_DOUBLE_EQ(h.timeMult, 1.0);
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_STREQ(a.name, "IA");

    // Without a CFG section, or without a DAT section, it is not a record.
    EXPECT_EQ(dSetFiles(dir.write("nocfg.cff", "--- file type: DAT ASCII ---\r\n1,0\r\n")), -1);
    // Both files are refused by dSetFiles already, before any header is read.
    EXPECT_EQ(dSetFiles(dir.write("nodat.cff", "--- file type: CFG ---\r\n" + joinLines(p.lines()))), -1);
}

} // namespace
