// Qor records: header and rate, event table, companions, scaling, store.
#include "records/qor.h"
#include "records/record.h"
#include "records/ruta.h"

#include "gap_values.h"
#include "qor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace qorfile;

// Gives each test a folder of its own, named after the test and the process, so that tests running
// side by side do not share files or find each other's companions.
class QorTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("oscview_qor_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process number may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Selects and reads the header through the facade.
    int open(const std::string& path, GeneralHead& head) {
        // Selecting comes first, since dReadHead takes no path and reads whatever record is
        // selected. If selecting fails, head is left as it was.
        if (dSetFiles(path) != 0) return -1;
        return dReadHead(head);
    }
};

// Channel numbers start at 1. EXPECT is used because ASSERT cannot leave a function that returns a
// value; after a failed read the caller's own comparison still runs.
std::vector<double> analog(const GeneralHead& h, int number) {
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllAnalogicValue(h, number, v, t), 0);
    return v;
}
std::vector<double> digital(const GeneralHead& h, int number) {
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllDigitalValue(h, number, v, t), 0);
    return v;
}

TEST_F(QorTest, HeaderGivesOneSegmentAndSampleTimesFromPeriod) {
    Osc o;
    o.A = 1;
    o.n = 2400;
    o.period = 1000;
    o.freq = 60;
    o.blocks.push_back(ramp("IA", 2400));
    const std::string path = write("r.osc", o.bytes());
    GeneralHead h;
    ASSERT_EQ(open(path, h), 0);
    EXPECT_EQ(h.format, 0);
    EXPECT_EQ(h.ruta, path);
    // ruta keeps the path as given, while cfgPath holds it in upper case, so only ruta can be
    // relied on to open the file where names are case-sensitive.
    EXPECT_EQ(h.cfgPath, sMayusculas(path));
    EXPECT_EQ(h.analogCount, 1);
    EXPECT_EQ(h.digitalCount, 0);
    EXPECT_EQ(h.totalChannels, 1);
    EXPECT_DOUBLE_EQ(h.lineFrequency, 60.0);
    ASSERT_EQ(h.rateCount, 1);
    ASSERT_EQ(h.rates.size(), 1u);
    // The header's period is in microseconds: 1000000 / 1000 gives 1000 samples per second.
    EXPECT_DOUBLE_EQ(h.rates[0].rate, 1000.0);
    EXPECT_EQ(h.rates[0].startSample, 0);
    EXPECT_EQ(h.rates[0].endSample, 2400);
    EXPECT_EQ(h.samplePeriod, 1000);
    EXPECT_STREQ(h.stationName, "QOR");
    EXPECT_STREQ(h.qorTag, ""); // byte 0 of the tag length is 0
    EXPECT_DOUBLE_EQ(h.timeMult, 1.0);
    int count = 0;
    vGetNumSamples(h, count);
    EXPECT_EQ(count, 2400);

    std::vector<double> v, t;
    ASSERT_EQ(dReadAllAnalogicValue(h, 1, v, t), 0);
    ASSERT_EQ(t.size(), 2400u);
    // Position 0 lies at the start (the .FH start time).
    EXPECT_DOUBLE_EQ(t.front(), 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1000.0);
    // The last of 2400 samples lies 2399 periods after the first, 2399 * 1000.
    EXPECT_DOUBLE_EQ(t.back(), 2399000.0);
    EXPECT_DOUBLE_EQ(v[1234], 1234.0);
}

// The period is exact: the rate is not rounded to a whole number, and the
// last of 65535 samples lies 65534 periods after the first.
TEST_F(QorTest, RateIsOneMillionOverThePeriodExactly) {
    // 65535 is the largest count the 16-bit field can hold. With a period of 600 the rate is
    // 1666.66..., and the last time is 65534 * 600 = 39320400. A rate rounded to 1667 would move
    // that time.
    Osc o;
    o.A = 1;
    o.n = 65535;
    o.period = 600;
    o.blocks.push_back(ramp("IA", 65535, 1));
    GeneralHead h;
    ASSERT_EQ(open(write("p.osc", o.bytes()), h), 0);
    EXPECT_DOUBLE_EQ(h.rates[0].rate, 1000000.0 / 600.0);
    std::vector<double> v, t;
    ASSERT_EQ(dReadAllAnalogicValue(h, 1, v, t), 0);
    EXPECT_DOUBLE_EQ(t.back(), 65534.0 * 600.0);
}

// The sample the writer puts where a channel has no value is a gap, left out
// of the channel's range; a channel of gaps only has the range 0 to 0.
TEST_F(QorTest, TheEmptySampleIsAGap) {
    Osc o;
    o.A = 2;
    o.n = 3;
    Block b;
    b.s1 = 10.0;
    // Only 8192 itself marks a gap: 8191, just below it, is still a value and gives 81910 with the
    // factor 10.
    b.samples = {8192, 25, 8191};
    o.blocks.push_back(b);
    b.samples = {8192, 8192, 8192};
    o.blocks.push_back(b);
    GeneralHead h;
    ASSERT_EQ(open(write("e.osc", o.bytes()), h), 0);
    EXPECT_EQ(withGaps(analog(h, 1)), (Samples{gap, 250.0, 81910.0}));
    EXPECT_EQ(withGaps(analog(h, 2)), (Samples{gap, gap, gap}));
    // Both start at 1 so that the 0 expected of the empty channel must really have been written.
    double lo = 1, hi = 1;
    ASSERT_EQ(dReadChannelRange(h, 0, 1, &lo, &hi), 0);
    EXPECT_EQ(lo, 250.0);
    EXPECT_EQ(hi, 81910.0);
    ASSERT_EQ(dReadChannelRange(h, 0, 2, &lo, &hi), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);

    // A factor whose product overflows gives no value there: a gap, not an infinity.
    o.A = 1;
    o.blocks = {b};
    // -2 * 1e305 still fits a double, but 30000 * 1e305 = 3e309 lies beyond its largest value of
    // about 1.8e308. The range leaves that sample out too, which makes 0 the maximum.
    o.blocks[0].s1 = 1e305;
    o.blocks[0].samples = {-2, 0, 30000};
    ASSERT_EQ(open(write("o.osc", o.bytes()), h), 0);
    EXPECT_EQ(withGaps(analog(h, 1)), (Samples{-2e305, 0.0, gap}));
    ASSERT_EQ(dReadChannelRange(h, 0, 1, &lo, &hi), 0);
    EXPECT_EQ(lo, -2e305);
    EXPECT_EQ(hi, 0.0);
}

TEST_F(QorTest, EventTableGivesInitialStatesAndChanges) {
    Osc o;
    o.D = 2;
    o.n = 300;
    // Entries at position 0 open the channels in table order: signal 7 becomes channel 1 and
    // signal 9 channel 2. State 1 is off and 2 is on, so channel 1 rises at sample 120 and channel
    // 2 stays on.
    o.events = {{0, 7, 1}, {0, 9, 2}, {120, 7, 2}};
    GeneralHead h;
    ASSERT_EQ(open(write("e.osc", o.bytes()), h), 0);
    const auto c1 = digital(h, 1), c2 = digital(h, 2);
    ASSERT_EQ(c1.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(c1[size_t(i)], i < 120 ? 0.0 : 1.0) << i;
        EXPECT_EQ(c2[size_t(i)], 1.0) << i;
    }
    double lo = -1, hi = -1;
    ASSERT_EQ(dReadChannelRange(h, 1, 1, &lo, &hi), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
    // A channel that never changes has equal limits, here 1 and 1, and not the full 0 to 1.
    ASSERT_EQ(dReadChannelRange(h, 1, 2, &lo, &hi), 0);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
}

TEST_F(QorTest, ChangesApplyInTableOrderAndUnknownSignalsAreIgnored) {
    Osc o;
    o.D = 2;
    o.n = 200;
    // Signal 7: on from 50, then (later in the table) off from 30, then on
    // from 150; signal 5 has no channel; entries after the end are not read.
    o.events = {{0, 7, 1}, {0, 3, 1}, {50, 7, 2}, {30, 7, 1}, {150, 7, 2}, {10, 5, 2}, {0, 0, 0}, {20, 3, 2}};
    GeneralHead h;
    ASSERT_EQ(open(write("o.osc", o.bytes()), h), 0);
    const auto c1 = digital(h, 1), c2 = digital(h, 2);
    // Each change sets the state from its position to the end of the record, so the later entry at
    // 30 wipes out the one at 50 and only the one at 150 shows. Sorting the table by position
    // would turn channel 1 on from 50 and fail here. Channel 2 stays off because its change stands
    // after the end entry.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(c1[size_t(i)], i >= 150 ? 1.0 : 0.0) << i;
        EXPECT_EQ(c2[size_t(i)], 0.0) << i;
    }
}

TEST_F(QorTest, AnalogueBlocksFollowEventTable) {
    Osc o;
    o.A = 2;
    o.D = 1;
    o.n = 4;
    // Two events and the end entry take 12 bytes, which the reader must pass to reach the first
    // analogue block. Signal 1 starts on and goes off at sample 2.
    o.events = {{0, 1, 2}, {2, 1, 1}};
    o.blocks.push_back(ramp("IA", 4, 1));
    o.blocks.push_back(ramp("VB", 4, 10));
    GeneralHead h;
    ASSERT_EQ(open(write("ad.osc", o.bytes()), h), 0);
    EXPECT_EQ(analog(h, 2), (std::vector<double>{0, 10, 20, 30}));
    EXPECT_EQ(digital(h, 1), (std::vector<double>{1, 1, 0, 0}));
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(2, h, a), 0);
    EXPECT_STREQ(a.name, "VB");
    EXPECT_EQ(a.number, 2);
}

TEST_F(QorTest, ScalesGivePrimaryValuesAndRatio) {
    Osc o;
    o.A = 1;
    o.n = 3;
    Block b;
    // The padding spaces must be gone from the name that is read, as must the zero byte that fills
    // "kV" up to three characters.
    b.name = "IA  ";
    b.units = "kV";
    b.s1 = 100.0;
    b.s2 = 1.0;
    b.s3 = 10.0;
    b.samples = {25, -32768, 32767};
    o.blocks.push_back(b);
    GeneralHead h;
    ASSERT_EQ(open(write("s.osc", o.bytes()), h), 0);
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_STREQ(a.name, "IA");
    EXPECT_STREQ(a.units, "kV");
    // The file's scales are already applied to the values handed out, so a and b stay at 1 and 0;
    // applying the factor again would scale twice.
    EXPECT_DOUBLE_EQ(a.a, 1.0);
    EXPECT_DOUBLE_EQ(a.b, 0.0);
    EXPECT_DOUBLE_EQ(a.qorScale1, 100.0);
    EXPECT_DOUBLE_EQ(a.qorScale3, 10.0);
    EXPECT_DOUBLE_EQ(a.primary, 10.0);
    EXPECT_DOUBLE_EQ(a.secondary, 0.1);
    EXPECT_EQ(a.scaleBase, 'P');
    // The factor is 100 / 10 = 10, so 25 gives 250. Both ends of the 16-bit range are ordinary
    // values, not gaps.
    EXPECT_EQ(analog(h, 1), (std::vector<double>{250.0, -327680.0, 327670.0}));
    double lo = 0, hi = 0;
    ASSERT_EQ(dReadChannelRange(h, 0, 1, &lo, &hi), 0);
    EXPECT_EQ(lo, -327680.0);
    EXPECT_EQ(hi, 327670.0);
}

// With zero divisors the whole factor falls back to 1: 7 stays 7 and does not become 35, although
// s1 is 5. The ratio fields must stay finite as well.
TEST_F(QorTest, ZeroScalesKeepSamplesInsteadOfDividingByZero) {
    Osc o;
    o.A = 1;
    o.n = 2;
    Block b;
    b.s1 = 5.0;
    b.s2 = 0.0;
    b.s3 = 0.0;
    b.samples = {7, -3};
    o.blocks.push_back(b);
    GeneralHead h;
    ASSERT_EQ(open(write("z.osc", o.bytes()), h), 0);
    EXPECT_EQ(analog(h, 1), (std::vector<double>{7.0, -3.0}));
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_TRUE(std::isfinite(a.primary));
    EXPECT_TRUE(std::isfinite(a.secondary));
}

TEST_F(QorTest, CompanionsFoundBesideRecordWithoutRegardToCase) {
    Osc o;
    o.D = 3;
    o.n = 5;
    o.events = {{0, 7, 1}, {0, 9, 1}}; // no initial entry for channel 3
    // The record and its two companions differ in the case of both stem and extension, so an exact
    // match of names would find neither.
    const std::string path = write("falla.osc", o.bytes());
    write("FALLA.FH", "\"12/25/04,13:45:07.123456\"\n\"12/25/04,13:45:07.223456\"\n");
    write("Falla.Dig", "\"7,Breaker open\"\r\n\"9,Trip\"\r\n");
    GeneralHead h;
    ASSERT_EQ(open(path, h), 0);
    // The dates are kept as the text between the quotes, neither parsed nor reordered.
    EXPECT_STREQ(h.startDate, "12/25/04,13:45:07.123456");
    EXPECT_STREQ(h.triggerDate, "12/25/04,13:45:07.223456");
    DigitalHead d;
    // Descriptions are looked up by signal but numbered by channel: signal 7 is channel 1, and its
    // d.number is 1.
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    EXPECT_STREQ(d.name, "Breaker open");
    EXPECT_EQ(d.number, 1);
    EXPECT_EQ(d.normalState, 0);
    ASSERT_EQ(dReadDigitalHead(2, h, d), 0);
    EXPECT_STREQ(d.name, "Trip");
    ASSERT_EQ(dReadDigitalHead(3, h, d), 0);
    // With no initial entry there is no signal to look up, so the name is made from the channel
    // number.
    EXPECT_STREQ(d.name, "D3");
    // Numbers run from 1 to digitalCount; 4 and 0 fall just outside.
    EXPECT_EQ(dReadDigitalHead(4, h, d), -1);
    EXPECT_EQ(dReadDigitalHead(0, h, d), -1);
}

TEST_F(QorTest, WithoutCompanionsTimesAreEmptyAndNamesNumbered) {
    Osc o;
    o.D = 1;
    o.n = 5;
    o.events = {{0, 12, 2}};
    GeneralHead h;
    ASSERT_EQ(open(write("solo.osc", o.bytes()), h), 0);
    EXPECT_STREQ(h.startDate, "");
    EXPECT_STREQ(h.triggerDate, "");
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    // Here the channel has a signal, 12, but no .DIG names it: the substitute name carries the
    // signal's number, not the channel's.
    EXPECT_STREQ(d.name, "D12");
}

// The result is 1 when the signal is found and 0 when it is not. The search expects ascending
// numbers and gives up at the first greater one, so 7 after 9 is never reached. Only the first
// comma separates, which lets a description hold commas of its own.
TEST(QorDigFile, LookupRules) {
    // These tests have no fixture folder, so the process number keeps the name apart and the file
    // is removed by hand.
    const fs::path p = fs::temp_directory_path() / ("oscview_dig_" + std::to_string(::getpid()) + ".DIG");
    struct Case {
        const char* text;
        int signal;
        int result;
        const char* name;
    } cases[] = {
        {"\"7,Breaker open\"\n", 7, 1, "Breaker open"},
        {"\"7,Breaker open\n", 7, 0, "-"},                // no closing quote
        {"\"3,A\"\n\"9,B\"\n\"7,C\"\n", 7, 0, "-"},       // listed after a greater number
        {"\"3,A\"\n\n\"7,C\"\n", 7, 1, "C"},              // blank line skipped
        {"\"3,A\"\nno comma here\n\"7,C\"\n", 7, 0, "-"}, // a line without comma ends it
        {"\"7,Breaker, open\"", 7, 1, "Breaker, open"},   // last line without its end
        {"\"7,Interruptor abierto de la posici\xF3n\"\n", 7, 1, "Interruptor abierto de la posici\xF3n"},
    };
    for (const Case& c : cases) {
        std::ofstream(p, std::ios::binary) << c.text;
        DigitalHead d;
        // A mark set beforehand shows that a failed search leaves the name untouched.
        vCopyText(d.name, "-");
        EXPECT_EQ(DescripcionCanalDigital(p.string(), c.signal, d), c.result) << c.text;
        EXPECT_STREQ(d.name, c.name) << c.text;
    }
    DigitalHead d;
    std::string longName(200, 'x');
    std::ofstream(p, std::ios::binary) << "\"1," << longName << "\"\n";
    EXPECT_EQ(DescripcionCanalDigital(p.string(), 1, d), 1);
    // A description of 200 characters is cut to 64.
    EXPECT_EQ(std::strlen(d.name), 64u);
    fs::remove(p);
    // A missing file counts as a signal not found, not as an error.
    EXPECT_EQ(DescripcionCanalDigital(p.string(), 1, d), 0);
}

// The first line gives the start and the second the trigger. One line alone gives -1 yet still
// fills the start, while a line without its closing quote gives an empty text and the result stays
// 1. Texts are cut to 29 characters.
TEST(QorFhFile, LinesAndQuotes) {
    const fs::path p = fs::temp_directory_path() / ("oscview_fh_" + std::to_string(::getpid()) + ".FH");
    struct Case {
        const char* text;
        int result;
        const char* start;
        const char* trigger;
    } cases[] = {
        {"\"01/02/03,04:05:06.000007\"\r\n\"01/02/03,04:05:06.500000\"\r\n", 1, "01/02/03,04:05:06.000007",
         "01/02/03,04:05:06.500000"},
        {"\"a\"\r\"b\"", 1, "a", "b"}, // CR alone, last line without end
        {"\"only one\"\n", -1, "only one", ""},
        {"\"no end quote\n\"b\"\n", 1, "", "b"},
        {"\"0123456789012345678901234567890123\"\n\"x\"\n", 1, "01234567890123456789012345678", "x"},
    };
    for (const Case& c : cases) {
        std::ofstream(p, std::ios::binary) << c.text;
        // A fresh head for each case, so that a text left by the previous one cannot pass for a
        // result.
        GeneralHead h;
        EXPECT_EQ(LeerFicheroFechas(p.string(), h), c.result) << c.text;
        EXPECT_STREQ(h.startDate, c.start) << c.text;
        EXPECT_STREQ(h.triggerDate, c.trigger) << c.text;
    }
    fs::remove(p);
    GeneralHead h;
    // Unlike the .DIG lookup, a missing file is reported as -1.
    EXPECT_EQ(LeerFicheroFechas(p.string(), h), -1);
}

TEST_F(QorTest, StoreIsReusedAndRefreshedWhenFileChanges) {
    Osc o;
    o.A = 2;
    o.n = 100;
    o.blocks.push_back(ramp("IA", 100, 1));
    o.blocks.push_back(ramp("IB", 100, 2));
    const std::string path = write("st.osc", o.bytes());
    GeneralHead h;
    ASSERT_EQ(open(path, h), 0);
    // The counter runs on across the records read by this process, so only its growth from here is
    // compared.
    const long before = dQorDecodeCount();
    EXPECT_EQ(analog(h, 1)[10], 10.0);
    EXPECT_EQ(analog(h, 2)[10], 20.0);
    EXPECT_EQ(analog(h, 1)[99], 99.0);
    // Three reads over two channels cost one decoding: the first read decodes the whole record and
    // the others take it from the store.
    EXPECT_EQ(dQorDecodeCount(), before + 1);

    // Shared arrays of one record use one times array.
    std::shared_ptr<const std::vector<double>> v1, v2, t1, t2;
    ASSERT_EQ(dShareChannel(h, 0, 1, v1, t1), 0);
    ASSERT_EQ(dShareChannel(h, 0, 2, v2, t2), 0);
    // Pointers are compared, not contents: equal copies of the times would not do.
    EXPECT_EQ(t1.get(), t2.get());
    EXPECT_EQ(dQorDecodeCount(), before + 1);

    // Same size, new content, new modification time.
    o.blocks[0] = ramp("IX", 100, 3);
    std::ofstream(path, std::ios::binary) << o.bytes();
    // A time set by hand is sure to differ from that of the first write, even when both writes
    // fall within one tick of the file system's clock. The size cannot reveal the change, since
    // both contents are equally long.
    struct timeval tv[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes(path.c_str(), tv), 0);
    // The record is not selected again: the read itself notices the new time and decodes once
    // more. Sample 10 of the new ramp is 10 * 3.
    EXPECT_EQ(analog(h, 1)[10], 30.0);
    EXPECT_EQ(dQorDecodeCount(), before + 2);
    EXPECT_EQ((*v1)[10], 10.0); // arrays handed out earlier are unchanged
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_STREQ(a.name, "IX"); // descriptions follow the file too
}

// Every channel is cut to the shortest block: IB has 12 - 5 = 7 bytes left, three whole samples,
// so IA also gives three although all six of its own are there.
TEST_F(QorTest, ShortRecordGivesTheSamplesPresent) {
    Osc o;
    o.A = 3;
    o.n = 6;
    o.blocks.push_back(ramp("IA", 6, 1));
    o.blocks.push_back(ramp("IB", 6, 1));
    std::string bytes = o.bytes();
    bytes.resize(bytes.size() - 5); // IB keeps three whole samples and half of one
    GeneralHead h;
    ASSERT_EQ(open(write("short.osc", bytes), h), 0);
    EXPECT_EQ(analog(h, 1), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(analog(h, 2), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(sShortDataWarning(h), (dir / "short.osc").string() + " holds 3 of 6 samples");
    AnalogicHead a;
    EXPECT_EQ(dReadAnalogicHead(3, h, a), -1); // its block is not there
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllAnalogicValue(h, 3, v, t), -1);
}

// The next block is found from each block's own count, not from n: stepping over 4 samples instead
// of 6 would read the name of NEXT out of the samples of LONG. Both channels then give 2 samples,
// the shortest count present.
TEST_F(QorTest, BlocksOfOtherLengthsKeepNamesWithTheirValues) {
    Osc o;
    o.A = 2;
    o.n = 4;
    o.blocks.push_back(ramp("LONG", 6, 1)); // two samples beyond n
    o.blocks.push_back(ramp("NEXT", 2, 5)); // two short
    GeneralHead h;
    ASSERT_EQ(open(write("len.osc", o.bytes()), h), 0);
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(2, h, a), 0);
    EXPECT_STREQ(a.name, "NEXT");
    EXPECT_EQ(analog(h, 1), (std::vector<double>{0, 1}));
    EXPECT_EQ(analog(h, 2), (std::vector<double>{0, 5}));
}

TEST_F(QorTest, BadInputIsRefused) {
    Osc good;
    good.A = 1;
    good.n = 4;
    good.blocks.push_back(ramp("IA", 4));
    // Each bad record is a copy of the good one with a single change, so a refusal can come only
    // from that change.
    Osc badTag = good;
    badTag.tag = "CSO";
    Osc noSamples = good;
    noSamples.n = 0;
    Osc noPeriod = good;
    noPeriod.period = 0;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short", good.bytes().substr(0, 28)},
        {"tag", badTag.bytes()},
        {"nosamples", noSamples.bytes()},
        {"noperiod", noPeriod.bytes()},
    };
    for (const Case& c : cases) {
        GeneralHead h;
        // The header takes 29 bytes, so the case cut to 28 lacks just its last one.
        EXPECT_EQ(open(write(std::string(c.name) + ".osc", c.bytes), h), -1) << c.name;
        std::vector<double> v, t;
        // After a refused header, reads through the same head must fail too, rather than serve
        // data from a record opened before.
        EXPECT_EQ(dReadAllAnalogicValue(h, 1, v, t), -1) << c.name;
        AnalogicHead a;
        EXPECT_EQ(dReadAnalogicHead(1, h, a), -1) << c.name;
    }
    GeneralHead h;
    EXPECT_EQ(dSetFiles((dir / "missing.osc").string()), -1);
    // With the selection failed, there is no record left for dReadHead to describe.
    EXPECT_EQ(dReadHead(h), -1);
    EXPECT_EQ(dSetFiles(dir.string() + "/"), -1); // a folder is no record
}

// The file has only 37 bytes: the header, one event and the end entry. The header alone is
// accepted, but the reads fail, since 65535 channels of 65535 samples would be over four thousand
// million values for a file that holds no block at all.
TEST_F(QorTest, HeaderClaimingFarMoreThanTheFileHoldsIsRefused) {
    Osc o;
    o.A = 65535;
    o.D = 65535;
    o.n = 65535;
    o.events = {{0, 1, 2}};
    GeneralHead h;
    ASSERT_EQ(open(write("huge.osc", o.bytes()), h), 0);
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllAnalogicValue(h, 1, v, t), -1);
    EXPECT_EQ(dReadAllDigitalValue(h, 1, v, t), -1);
}

TEST_F(QorTest, ChannelNumbersOutsideTheRecordAreRefused) {
    Osc o;
    o.A = 2;
    o.D = 1;
    o.n = 3;
    o.events = {{0, 1, 2}};
    o.blocks.push_back(ramp("IA", 3));
    o.blocks.push_back(ramp("IB", 3));
    GeneralHead h;
    ASSERT_EQ(open(write("num.osc", o.bytes()), h), 0);
    std::vector<double> v, t;
    // Zero, one past the last and a negative number, the three ways to miss the range 1 to 2.
    for (int bad : {0, 3, -1}) {
        EXPECT_EQ(dReadAllAnalogicValue(h, bad, v, t), -1) << bad;
        AnalogicHead a;
        EXPECT_EQ(dReadAnalogicHead(bad, h, a), -1) << bad;
    }
    EXPECT_EQ(dReadAllDigitalValue(h, 2, v, t), -1);
    // A valid number still reads after the refusals, so they leave the record usable.
    EXPECT_EQ(dReadAllDigitalValue(h, 1, v, t), 0);
}

// Uses a record kept with the test data instead of one built by Osc, so a mistake shared by the
// builder and the reader would show here.
TEST_F(QorTest, FixtureRecordWithUpperCaseCompanions) {
    const std::string path = std::string(OSC_TEST_DATA) + "/qor/rele.osc";
    GeneralHead h;
    ASSERT_EQ(open(path, h), 0);
    EXPECT_EQ(h.analogCount, 2);
    EXPECT_EQ(h.digitalCount, 2);
    EXPECT_STREQ(h.startDate, "03/14/21,10:20:30.000500");
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(2, h, d), 0);
    EXPECT_STREQ(d.name, "Disparo");
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(2, h, a), 0);
    EXPECT_STREQ(a.name, "VA");
    const auto va = analog(h, 2);
    // Checked before indexing, since va[1] on a shorter result would be undefined.
    ASSERT_EQ(va.size(), 8u);
    EXPECT_DOUBLE_EQ(va[1], 1.5);
}

} // namespace

namespace {

// A record of 65535 digital channels named by a .DIG of 65535 lines: the
// descriptions are read once per version of the file, not once per channel.
TEST_F(QorTest, EveryChannelIsNamedFromOneReadingOfALargeDig) {
    Osc o;
    o.D = 65535;
    o.n = 10;
    // The signal has one byte in the file, so the numbers cycle through 1 to 255. Each entry at
    // position 0 still opens a channel of its own, even when its signal repeats: channel 256 has
    // signal 1 again.
    for (unsigned c = 0; c < o.D; ++c) o.events.push_back({0, c % 255 + 1, 1});
    std::string dig;
    for (int s = 1; s <= 65535; ++s)
        dig += "\"" + std::to_string(s) + ",Signal " + std::to_string(s) + "\"\r\n";
    write("big.DIG", dig);
    GeneralHead h;
    ASSERT_EQ(open(write("big.osc", o.bytes()), h), 0);
    // Reading the .DIG again for each channel would mean up to 65535 * 65535 lines, far too slow
    // for a test.
    for (int c = 1; c <= 65535; ++c) {
        DigitalHead d;
        ASSERT_EQ(dReadDigitalHead(c, h, d), 0);
        // ASSERT stops at the first wrong name instead of printing thousands of failures.
        ASSERT_STREQ(d.name, ("Signal " + std::to_string((c - 1) % 255 + 1)).c_str()) << c;
    }
    // An edited .DIG is read when the record is selected again.
    write("big.DIG", "\"1,Breaker\"\r\n");
    ASSERT_EQ(open(dir.string() + "/big.osc", h), 0);
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    EXPECT_STREQ(d.name, "Breaker");
    ASSERT_EQ(dReadDigitalHead(2, h, d), 0);
    // The new .DIG lists only signal 1, so channel 2 falls back to its numbered name; "Signal 2"
    // here would mean the old descriptions were still in use.
    EXPECT_STREQ(d.name, "D2");
}

// States other than 1 (off) and 2 (on) read as off: state - 1 would draw a
// value of 2 on the next channel's level.
TEST_F(QorTest, EventStatesOtherThanOneAndTwoReadAsOff) {
    Osc o;
    o.D = 3;
    o.n = 4;
    // Signal 1 starts with state 3 and reads as off, goes on at sample 1 and off again at 3
    // through state 255, which gives 0, 1, 1, 0. Signal 3 starts on, and state 7 turns it off at
    // sample 2. The entry {0, 2, 0} is not the end of the table, because its signal is not 0.
    o.events = {{0, 1, 3}, {0, 2, 0}, {0, 3, 2}, {2, 3, 7}, {1, 1, 2}, {3, 1, 255}};
    GeneralHead h;
    ASSERT_EQ(open(write("states.osc", o.bytes()), h), 0);
    EXPECT_EQ(digital(h, 1), (std::vector<double>{0, 1, 1, 0}));
    EXPECT_EQ(digital(h, 2), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(digital(h, 3), (std::vector<double>{1, 1, 0, 0}));
}

} // namespace
