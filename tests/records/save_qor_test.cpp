// The Qor writer through the save engine: header, events, blocks, scales,
// refusals and the companions of an earlier record.
#include "records/atomic_file.h"
#include "records/qor.h"
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A Qor record of A analogue channels (scales 10, 2, 5: a count is worth
// 1.0) and D digital signals 1..D, n samples at `period` microseconds.
std::string sQor(const TempRecordDir& dir, const std::string& name, int A, int D, int n, int period) {
    std::string f;
    // Writes the highest byte first, so be(1000, 2) appends 03 E8.
    auto be = [&](uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) f.push_back(char(v >> (8 * i)));
    };
    auto dbl = [&](double d) {
        uint64_t bits;
        // Copies the bit pattern of the double, so that be can write it as an integer, highest
        // byte first.
        std::memcpy(&bits, &d, 8);
        be(bits, 8);
    };
    // Texts are preceded by their length in four bytes.
    be(3, 4);
    f += "OSC";
    f.append(8, '\0');
    // These five numbers start at 4 + 3 + 8 = 15, two bytes each. With the four zero bytes after
    // them the header ends at 29, where the events begin.
    for (int v : {A, D, n, period, 50}) be(uint64_t(v), 2);
    be(0, 4);
    if (D > 0) {
        // An event is a 16-bit position, a signal byte and a state byte, 1 for off and 2 for on.
        // Here each signal starts off at position 0, and an event of zeros closes the list.
        for (int d = 1; d <= D; ++d) be((uint64_t(d) << 8) | 1, 4);
        be(0, 4);
    }
    for (int a = 1; a <= A; ++a) {
        be(4, 4);
        // The length 4 above holds for a one-digit channel number, so A must stay below 10.
        f += "I" + std::to_string(a) + "  ";
        be(3, 4);
        f += "A  ";
        dbl(10);
        dbl(2);
        dbl(5);
        be(uint64_t(n), 4);
        // Each sample's count is its own index, stored as a signed 16-bit number.
        for (int i = 0; i < n; ++i) be(uint64_t(uint16_t(int16_t(i))), 2);
    }
    return dir.write(name, f);
}

uint16_t u16(const std::string& s, size_t at) {
    // The casts keep a byte such as E8 from turning negative where char is signed; 03 E8 must give
    // 1000.
    return uint16_t((uint8_t(s[at]) << 8) | uint8_t(s[at + 1]));
}

OpcionesGrabado qor() {
    OpcionesGrabado o;
    o.format = 0;
    return o;
}

class SaveQor : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so neither files nor messages carry over from one
    // to another.
    TempRecordDir dir;
    MensajeGrabado error;
};

TEST_F(SaveQor, HeaderEventsAndBlocks) {
    const std::string src = sQor(dir, "src.osc", 2, 3, 2400, 1000);
    FuenteMemoria source;
    std::vector<double> i1(2400), i2(2400, 6.0), d1(2400, 0.0), d2(2400, 0.0), d3(2400, 1.0);
    // Whole numbers from -50 to 49 at 1.0 per count lose nothing in the file, which allows the
    // exact comparison below.
    for (int i = 0; i < 2400; ++i) i1[size_t(i)] = i % 100 - 50;
    // On from 120 to 299, so the file must hold a change at 120 and another at 300.
    for (int i = 120; i < 300; ++i) d1[size_t(i)] = 1.0;
    d2[2399] = 1.0; // a change at the last position
    source.vCanal(src, 0, 1, i1, 1, 1);
    source.vCanal(src, 0, 2, i2, 2, 1, "I2", 2.0); // multiplied by 2 in the window
    // vCanal leaves the signal number at 0; the events expected below carry the numbers in the
    // labels.
    source.vCanal(src, 1, 1, d1, 3, 1, "D1");
    source.vCanal(src, 1, 2, d2, 3, 2, "D2");
    source.vCanal(src, 1, 3, d3, 3, 3, "D3");
    const std::string out = dir.path("out.osc");
    ASSERT_EQ(dGrabar({src}, source, out, qor(), error), 0) << error.key;
    const std::string f = sLeerFichero(out);
    EXPECT_EQ(f.substr(4, 3), "OSC");
    EXPECT_EQ(u16(f, 15), 2);
    EXPECT_EQ(u16(f, 17), 3);
    EXPECT_EQ(u16(f, 19), 2400);
    EXPECT_EQ(u16(f, 21), 1000);
    EXPECT_EQ(u16(f, 23), 50);
    // Initial states, then the changes in position order, then the end.
    const std::vector<std::vector<int>> events = {{0, 1, 1},   {0, 2, 1},    {0, 3, 2}, {120, 1, 2},
                                                  {300, 1, 1}, {2399, 2, 2}, {0, 0, 0}};
    for (size_t e = 0; e < events.size(); ++e) {
        // Four bytes per event, so the change at 120, the fourth event, lies at 29 + 12 = 41.
        const size_t at = 29 + 4 * e;
        EXPECT_EQ((std::vector<int>{u16(f, at), uint8_t(f[at + 2]), uint8_t(f[at + 3])}), events[e]) << e;
    }
    EXPECT_EQ(vLeerCanal(out, 0, 1), i1);
    EXPECT_EQ(vLeerCanal(out, 0, 2), i2); // counts kept, third scale halved
    EXPECT_EQ(vLeerCanal(out, 1, 1), d1);
    EXPECT_EQ(vLeerCanal(out, 1, 2), d2);
    GeneralHead h;
    AnalogicHead a;
    ASSERT_EQ(dSetFiles(out), 0);
    ASSERT_EQ(dReadHead(h), 0);
    ASSERT_EQ(dReadAnalogicHead(2, h, a), 0);
    // Halving the third scale from 5 to 2.5 doubles the worth of a count to 2.0, so the 6.0 shown
    // in the window is stored as 3.
    EXPECT_EQ(a.qorScale3, 2.5);
}

TEST_F(SaveQor, GapsAndNonFiniteValuesAreTheEmptySampleAndNoValueIsTakenForIt) {
    // Scales 10, 2, 5: a count is worth 1.0.
    const std::string src = sQor(dir, "g.osc", 1, 0, 5, 1000);
    FuenteMemoria source;
    // 8192 is the code for an empty sample. Both 8192.2 and 8191.6 would round to it and are held
    // at 8191, while NaN and infinity are written as the code itself.
    source.vCanal(src, 0, 1, {8192.2, std::nan(""), INFINITY, -7.0, 8191.6}, 1, 1);
    const std::string out = dir.path("gout.osc");
    ASSERT_EQ(dGrabar({src}, source, out, qor(), error), 0) << error.key;
    const std::string f = sLeerFichero(out);
    // The analogue block: 43 bytes of descriptor, then the counts.
    const size_t at = f.size() - 5 * 2;
    const std::vector<uint16_t> counts = {u16(f, at), u16(f, at + 2), u16(f, at + 4), u16(f, at + 6),
                                          u16(f, at + 8)};
    EXPECT_EQ(counts, (std::vector<uint16_t>{8191, 8192, 8192, uint16_t(int16_t(-7)), 8191}));
}

TEST_F(SaveQor, PeriodSecondaryValuesAndLaterSource) {
    const std::string first = sQor(dir, "a.osc", 1, 0, 600, 1667);
    const std::string later = sQor(dir, "b.osc", 1, 1, 300, 1667);
    dir.write("a.fh", "\"01/01/20,10:00:00.000000\"\r\n\"01/01/20,10:00:00.000000\"\r\n");
    // The .fh files carry the start times. 166700 microseconds at 1667 per sample put the later
    // record at sample 100, and its 300 samples end at 400.
    dir.write("b.fh", "\"01/01/20,10:00:00.166700\"\r\n\"01/01/20,10:00:00.166700\"\r\n");
    FuenteMemoria source;
    source.seleccion = 2; // secondary shown; the record's ratio is (10/5) / (2/5) = 5
    source.vCanal(first, 0, 1, std::vector<double>(600, 2.0), 1, 1);
    source.vCanal(later, 0, 1, std::vector<double>(300, 4.0), 2, 1);
    source.vCanal(later, 1, 1, std::vector<double>(300, 1.0), 3, 1, "D1");
    const std::string out = dir.path("out.osc");
    ASSERT_EQ(dGrabar({first, later}, source, out, qor(), error), 0) << error.key;
    const std::string f = sLeerFichero(out);
    // The later record ends at 400, inside the first, so the length stays at 600.
    EXPECT_EQ(u16(f, 19), 600);
    // 1667 microseconds is about 599.88 samples per second, and the period must come back exact
    // although the axis is kept as a rate.
    EXPECT_EQ(u16(f, 21), 1667);
    const auto a1 = vLeerCanal(out, 0, 1);
    ASSERT_EQ(a1.size(), 600u);
    EXPECT_EQ(a1[0], 10.0); // 2.0 secondary is 10.0 primary
    const auto a2 = vLeerCanal(out, 0, 2);
    EXPECT_TRUE(std::isnan(a2[99])); // no sample of the later record yet: the empty sample, a gap
    // 4.0 secondary times the ratio 5.
    EXPECT_EQ(a2[100], 20.0);
    EXPECT_EQ(a2[399], 20.0);
    EXPECT_TRUE(std::isnan(a2[400]));
    const auto d = vLeerCanal(out, 1, 1);
    // Where the analogue channel has a gap, the digital signal reads 0.
    EXPECT_EQ(d[99], 0.0);
    EXPECT_EQ(d[100], 1.0);
}

TEST_F(SaveQor, Refusals) {
    const std::string src = sQor(dir, "src.osc", 1, 1, 10, 1000);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, std::vector<double>(10, 1.0), 1, 1);
    source.vCanal(src, 1, 1, std::vector<double>(10, 1.0), 2, 1, "D300");
    std::vector<GeneralHead> records;
    // The records are read once and the groups below are written by hand, so each refusal comes
    // from dGrabarFichero and not from the axis checks.
    ASSERT_EQ(dLeerFuentesGrabado({src}, records, error), 0);
    // Signal 300 does not fit its byte.
    EXPECT_EQ(dGrabarFichero(records, {{1000.0, 0, 10}}, dir.path("a.osc"), qor(), source, error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_QOR_LIMITS");
    // Drops the D300 channel, so that the next refusals have causes of their own: 70000 samples
    // exceed the 65535 a 16-bit field can hold, and two rates do not fit a single period.
    source.channels.pop_back();
    EXPECT_EQ(dGrabarFichero(records, {{1000.0, 0, 70000}}, dir.path("b.osc"), qor(), source, error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_QOR_LIMITS");
    EXPECT_EQ(
        dGrabarFichero(records, {{1000.0, 0, 5}, {500.0, 5, 10}}, dir.path("c.osc"), qor(), source, error),
        -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_QOR_FREQ");
    for (const char* name : {"a.osc", "b.osc", "c.osc"})
        EXPECT_FALSE(std::filesystem::exists(dir.path(name)));

    // COMTRADE sources cannot be written as Qor.
    const std::string cfg = sRegistroFuente(dir, "c", 1, 0, 1000, 3, "");
    FuenteMemoria comtrade;
    comtrade.vCanal(cfg, 0, 1, {1, 2, 3}, 1, 1);
    EXPECT_EQ(dGrabar({cfg}, comtrade, dir.path("d.osc"), qor(), error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_QOR_EXTENSION");
}

TEST_F(SaveQor, StaleCompanionsAreMovedAside) {
    const std::string src = sQor(dir, "src.osc", 1, 1, 10, 1000);
    sQor(dir, "old.osc", 1, 1, 10, 1000);
    dir.write("old.fh", "\"01/01/20,10:00:00.000000\"\r\n\"01/01/20,10:00:00.000000\"\r\n");
    // Upper case on purpose: the companion must be found although the target is named old.osc, and
    // it keeps its case when ".old" is added.
    dir.write("OLD.DIG", "\"1,Breaker\"\r\n");
    FuenteMemoria source;
    source.vCanal(src, 0, 1, std::vector<double>(10, 1.0), 1, 1);
    ASSERT_EQ(dGrabar({src}, source, dir.path("old.osc"), qor(), error), 0) << error.key;
    EXPECT_FALSE(std::filesystem::exists(dir.path("old.fh")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("OLD.DIG")));
    EXPECT_TRUE(std::filesystem::exists(dir.path("old.fh.old")));
    EXPECT_TRUE(std::filesystem::exists(dir.path("OLD.DIG.old")));
    GeneralHead h;
    ASSERT_EQ(dSetFiles(dir.path("old.osc")), 0);
    ASSERT_EQ(dReadHead(h), 0);
    // The source has no .fh, so the new record has no start. Had the earlier .fh stayed in place,
    // its date would now be read as this record's.
    EXPECT_STREQ(h.startDate, "");
}

} // namespace

// Moving the companions aside belongs to the save: when any step fails, the
// earlier record is whole (its .OSC, .FH and .DIG as they were) and no
// ".old" or temporary is left.
TEST_F(SaveQor, AFailureAtAnyStepLeavesTheWholeEarlierRecord) {
    const std::string src = sQor(dir, "src.osc", 1, 1, 10, 1000);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, std::vector<double>(10, 1.0), 1, 1);
    std::filesystem::create_directory(dir.path("out"));
    // Two channels and four samples, unlike the record being saved, so that any mixture of the two
    // shows in the bytes. The source lies outside "out" and stays out of the comparison.
    const std::string osc = sQor(dir, "out/rec.osc", 2, 0, 4, 500);
    dir.write("out/rec.fh", "\"01/01/20,10:00:00.000000\"\r\n\"01/01/20,10:00:00.000000\"\r\n");
    dir.write("out/REC.DIG", "\"1,Breaker\"\r\n");
    // A backup from before must survive a failed save as well, and give way when a save succeeds.
    dir.write("out/REC.DIG.old", "from a save before");
    const auto before = mContenidoCarpeta(dir.path("out"));
    // One failure at each rename target: the record itself and the backup of each companion.
    for (const std::string& failing : {osc, dir.path("out/rec.fh.old"), dir.path("out/REC.DIG.old")}) {
        SCOPED_TRACE(failing);
        // Returning false makes that step fail; other steps go ahead.
        vSetGanchoSistema([&](const std::string& step, const std::string& path) {
            return !(step == "rename" && path == failing);
        });
        EXPECT_EQ(dGrabar({src}, source, osc, qor(), error), -1);
        // Removed before the next pass, because the hook stays set between calls and refers to
        // this pass's `failing`.
        vSetGanchoSistema({});
        EXPECT_EQ(error.key, "ERROR_FWRITE");
        EXPECT_EQ(error.path, failing);
        // Compares names and bytes of the whole folder, so a leftover temporary, a lost backup or
        // a half-written file would show.
        EXPECT_EQ(mContenidoCarpeta(dir.path("out")), before);
    }
    // The same save now succeeds, so the failed ones left nothing in its way.
    ASSERT_EQ(dGrabar({src}, source, osc, qor(), error), 0) << error.key;
    const auto after = mContenidoCarpeta(dir.path("out"));
    // The new rec.osc and the two backups.
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(after.at("rec.fh.old"), before.at("rec.fh"));
    // The earlier record's own .DIG has replaced the older backup text.
    EXPECT_EQ(after.at("REC.DIG.old"), before.at("REC.DIG"));
    EXPECT_EQ(vLeerCanal(osc, 0, 1), std::vector<double>(10, 1.0));
}
