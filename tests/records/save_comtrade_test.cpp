// The COMTRADE writer through the save engine: configuration lines, factors,
// missing codes, bits, stamps, dates and the files it leaves.
#include "records/atomic_file.h"
#include "records/comtrade_writer.h"
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Start shared by most of the source records. It is the reference for a later one: a record
// starting at 10:00:00.500000 begins 500 positions after it at 1000 Hz.
const char* kT0 = "01/01/2020,10:00:00.000000";

// Evenly spaced values that include both ends: rampa(11, -5.0, 5.0) steps by 1. n must be at least
// 2, because the step divides by n - 1. The product with i is already a double, so that division
// drops no fraction.
std::vector<double> rampa(int n, double from, double to) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = from + (to - from) * i / (n - 1);
    return v;
}

// Sets just the four fields that the tests have in common. Dates, trigger and the single-file
// switch keep their defaults unless a test sets them afterwards, so an untouched start means the
// stamp comes from the source.
OpcionesGrabado opciones(int revision, int form) {
    OpcionesGrabado o;
    o.revision = revision;
    o.dataForm = form;
    o.station = "ST";
    o.device = "DEV";
    return o;
}

// Little-endian fields of a BINARY record.
uint32_t u32(const std::string& s, size_t at) {
    // Copied with memcpy because a field can sit at an offset that is not aligned for its type.
    // The bytes are taken in the host's order, and nothing checks the bounds, so the caller must
    // keep at + 4 within the string.
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
// Signed, so that analogue codes such as -32768 compare directly. A word of digital bits has to be
// cast back to unsigned by the caller.
int16_t i16(const std::string& s, size_t at) {
    int16_t v;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

// GoogleTest builds a new fixture object for each test, so tests can reuse file names such as src
// without meeting each other's files.
class SaveComtrade : public ::testing::Test {
protected:
    TempRecordDir dir;
    // Receives the key of the failure and a path, or another detail such as a year. Read it only
    // after a call has returned nonzero.
    MensajeGrabado error;
};

// The lowest value must land on the form's lowest code and the highest on its highest. For the
// ramp from -5 to 5 the multiplier is therefore 10 / (H - L), for example 10 / 65534 in BINARY.
TEST_F(SaveComtrade, MultiplierAndOffsetFillTheIntegerRange) {
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, 11, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, rampa(11, -5.0, 5.0), 1, 1);
    // The code ranges stop short of the value that marks a missing sample: 99999 in ASCII, -32768
    // in 16 bits, and the lowest integer in 32 bits. Scaling onto one of those would turn a real
    // sample into a gap.
    struct Case {
        int revision, form;
        double span; // H - L
        int low, high;
    } cases[] = {{1991, kDataAscii, 199997, -99999, 99998},
                 {1999, kDataBinary, 65534, -32767, 32767},
                 {2013, kDataBinary32, 4294967294.0, -2147483647, 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.revision);
        // The number of the form goes into the name, so the three outputs stay side by side. The
        // check after the loop reads o0.dat and so relies on kDataAscii being 0.
        const std::string out = dir.path("o" + std::to_string(c.form) + ".cfg");
        ASSERT_EQ(dGrabar({src}, source, out, opciones(c.revision, c.form), error), 0) << error.key;
        const auto lines = vLineas(sLeerFichero(out));
        ASSERT_GE(lines.size(), 3u);
        double a = 0, b = 0;
        int low = 0, high = 0;
        // The skew is matched by %*f, which stores nothing and is not counted, hence 4 and not 5.
        // The literal text also pins the channel's name, phase, circuit and unit.
        ASSERT_EQ(
            std::sscanf(lines[2].c_str(), "1, A1, B, C1, kV,%lf, %lf, %*f, %d, %d", &a, &b, &low, &high), 4)
            << lines[2];
        EXPECT_DOUBLE_EQ(a, 10.0 / c.span);
        // c.span + c.low is the highest code, so this is the offset that maps it to 5. In ASCII
        // that gives 5 - 99998 * 10 / 199997, about 0.000025, because the range is not symmetric
        // around zero.
        EXPECT_NEAR(b, 5.0 - a * (c.span + c.low), 1e-12);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        AnalogicHead desc;
        const auto back = vLeerCanal(out, 0, 1, &desc);
        ASSERT_EQ(back.size(), 11u);
        // Half a step is the most that rounding to the nearest code can lose; cutting the code
        // instead would exceed it for some samples.
        for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], -5.0 + i, a / 2);
    }
    const auto ascii = vLineas(sLeerFichero(dir.path("o0.dat")));
    ASSERT_EQ(ascii.size(), 11u);
    EXPECT_EQ(ascii[0], "1 ,0 ,-99999"); // the first sample at the start
    // Ten intervals of 1000 µs after the start, with the ramp's maximum on the highest code.
    EXPECT_EQ(ascii[10], "11 ,10000 ,99998");
}

// The ratio 0.0001 to 1e-07 is 1000 to 1, so secondary values 1, 2, 3 stand for primary values
// 1000, 2000, 3000. A revision with the P or S flag keeps the values as shown and marks them; one
// without it needs them converted.
TEST_F(SaveComtrade, PrimaryAndSecondaryValues) {
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, 3, kT0, "0.0001,1e-07,P");
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {1.0, 2.0, 3.0}, 1, 1);
    source.seleccion = 2; // the window shows secondary values

    ASSERT_EQ(dGrabar({src}, source, dir.path("s99.cfg"), opciones(1999, kDataBinary), error), 0);
    AnalogicHead desc;
    const auto line = vLineas(sLeerFichero(dir.path("s99.cfg")))[2];
    // The source says P but the values handed over are secondary, so the flag has to change to S
    // while the ratio stays as it was. Keeping P would make a reader take the numbers as 1000
    // times too small.
    EXPECT_NE(line.find(",0.0001, 1e-07,S"), std::string::npos) << line;
    ASSERT_EQ(vLeerCanal(dir.path("s99.cfg"), 0, 1, &desc).size(), 3u);
    EXPECT_EQ(desc.primary, 0.0001);
    EXPECT_EQ(desc.secondary, 1e-07);
    EXPECT_EQ(desc.scaleBase, 'S');

    // 1991 has no flag: the file holds primary values.
    ASSERT_EQ(dGrabar({src}, source, dir.path("s91.cfg"), opciones(1991, kDataAscii), error), 0);
    const auto back = vLeerCanal(dir.path("s91.cfg"), 0, 1, &desc);
    ASSERT_EQ(back.size(), 3u);
    // The tolerance is 0.03, about three steps of a scale that spreads 2000 over 199997 codes.
    EXPECT_NEAR(back[2], 3000.0, 3000.0 * 1e-5);
    // The lowest value gets one full step of tolerance, about 0.01.
    EXPECT_NEAR(back[0], 1000.0, 2000.0 / 199997);
}

// The later record starts 0.5 s after the first and has 200 samples, so on the common axis of 1000
// positions it covers 500 to 699. Outside that span its analogue channel must be a gap and its
// digital channel 0.
TEST_F(SaveComtrade, AllEqualChannelAndMissingValues) {
    const std::string first = sRegistroFuente(dir, "first", 1, 1, 1000, 1000, kT0);
    const std::string later = sRegistroFuente(dir, "later", 1, 1, 1000, 200, "01/01/2020,10:00:00.500000");
    FuenteMemoria source;
    source.vCanal(first, 0, 1, std::vector<double>(1000, 7.25), 1, 1);
    source.vCanal(later, 0, 1, rampa(200, 0, 1), 2, 1);
    source.vCanal(later, 1, 1, std::vector<double>(200, 1.0), 3, 1);
    for (int form : {kDataAscii, kDataBinary}) {
        SCOPED_TRACE(form);
        const std::string out = dir.path("m" + std::to_string(form) + ".cfg");
        ASSERT_EQ(dGrabar({first, later}, source, out, opciones(1999, form), error), 0) << error.key;
        const auto lines = vLineas(sLeerFichero(out));
        // With all values equal the range is zero, and a multiplier derived from it would be zero
        // too. The writer uses multiplier 1 and the value itself as offset, which makes every code
        // of the channel 0.
        EXPECT_NE(lines[2].find("1.000000000000000e+00, 7.250000000000000e+00"), std::string::npos)
            << lines[2];
        const auto flat = vLeerCanal(out, 0, 1);
        ASSERT_EQ(flat.size(), 1000u);
        // Exact comparison is possible here: 1 * 0 + 7.25 has no rounding.
        EXPECT_EQ(flat[0], 7.25);
        EXPECT_EQ(flat[999], 7.25);
        const auto bits = vLeerCanal(out, 1, 1);
        EXPECT_EQ(bits[499], 0.0); // before the later record starts
        EXPECT_EQ(bits[500], 1.0);
        EXPECT_EQ(bits[699], 1.0);
        EXPECT_EQ(bits[700], 0.0); // after it ends
    }
    // Positions where the later record has no sample hold the missing code.
    const auto ascii = vLineas(sLeerFichero(dir.path("m0.dat")));
    EXPECT_EQ(ascii[499], "500 ,499000 ,0,99999,0");
    // The later record's ramp starts at 0, its minimum, so its first sample has the lowest valid
    // code. That is one position after a row with the missing code 99999, which lies just past the
    // other end of the range.
    EXPECT_EQ(ascii[500], "501 ,500000 ,0,-99999,1");
    EXPECT_EQ(ascii[700], "701 ,700000 ,0,99999,0");
    const std::string bin = sLeerFichero(dir.path("m1.dat"));
    // Sample number and stamp take 8 bytes, the two analogue codes 2 each, and the single digital
    // channel a whole 16-bit word: 14 bytes in all. The second analogue code is therefore at
    // offset 10.
    const size_t record = 8 + 2 * 2 + 2;
    ASSERT_EQ(bin.size(), 1000 * record);
    EXPECT_EQ(i16(bin, 499 * record + 10), -32768);
    EXPECT_EQ(i16(bin, 500 * record + 10), -32767);
    EXPECT_EQ(i16(bin, 999 * record + 10), -32768);
}

// Seventeen digital channels are one more than a 16-bit word holds, so each record needs a second
// word. Each channel is on at a single position of its own, which shows any bit that ends up in
// the wrong place.
TEST_F(SaveComtrade, StampsAcrossTwoRateGroupsAndDigitalBits) {
    const std::string src = sRegistroFuente(dir, "src", 0, 17, 1000, 800, kT0);
    FuenteMemoria source;
    for (int d = 1; d <= 17; ++d) {
        std::vector<double> v(800, 0.0);
        v[size_t(d)] = 1.0; // channel d is on at position d only
        source.vCanal(src, 1, d, v, 1, d);
    }
    std::vector<GeneralHead> records;
    // The records are read here and the rate groups written by hand, instead of going through
    // dGrabar, because one source at a single rate would not yield two groups.
    ASSERT_EQ(dLeerFuentesGrabado({src}, records, error), 0);
    // Each group is a rate, its first position and the position after its last one. The groups
    // must join without a gap: 0 to 499 at 1000 Hz, then 500 to 799 at 500 Hz.
    const std::vector<GrupoFrecuencia> groups = {{1000.0, 0, 500}, {500.0, 500, 800}};
    const std::string out = dir.path("t.cfg");
    ASSERT_EQ(dGrabarFichero(records, groups, out, opciones(1999, kDataBinary), source, error), 0)
        << error.key;
    const std::string bin = sLeerFichero(dir.path("t.dat"));
    const size_t record = 8 + 2 * 2;
    ASSERT_EQ(bin.size(), 800 * record);
    EXPECT_EQ(u32(bin, 0), 1u);
    EXPECT_EQ(u32(bin, 4), 0u);
    EXPECT_EQ(u32(bin, 499 * record + 4), 499000u);
    EXPECT_EQ(u32(bin, 500 * record + 4), 500000u);
    // The second group starts at 500000 µs and advances 2000 µs a sample: 500000 + 299 * 2000 =
    // 1098000. Using one rate for the whole file would give 799000.
    EXPECT_EQ(u32(bin, 799 * record + 4), 1098000u);
    // Word w of the record at position p, after the 8 bytes of number and stamp. The cast to
    // unsigned matters for bit 15, which would otherwise come out negative and differ from 1u <<
    // 15.
    auto word = [&](size_t p, int w) { return uint16_t(i16(bin, p * record + 8 + 2 * size_t(w))); };
    EXPECT_EQ(word(8, 0), 1u << 7);   // channel 8: bit 7 of the first word
    EXPECT_EQ(word(16, 0), 1u << 15); // channel 16: bit 15
    EXPECT_EQ(word(17, 1), 1u);       // channel 17: bit 0 of the second word
    EXPECT_EQ(word(17, 0), 0u);
    const auto lines = vLineas(sLeerFichero(out));
    // Two heading lines, 17 channel lines and the line frequency come before the number of rates,
    // which puts it at index 20.
    EXPECT_EQ(lines[2 + 17 + 1], "2");
    EXPECT_EQ(lines[2 + 17 + 2], "1000.000000,500");
    // The second field is the number of the last sample at that rate, counted from the start of
    // the file: 800, not the 300 samples of the group.
    EXPECT_EQ(lines[2 + 17 + 3], "500.000000,800");
}

// One infinity let into the minimum or maximum would make the multiplier infinite and spoil the
// whole channel. The range must come from -5 and 5 alone, while the three non-finite samples
// become the missing code of each form.
TEST_F(SaveComtrade, NonFiniteValuesAreGapsAndTheScaleComesFromTheFiniteOnes) {
    const std::string src = sRegistroFuente(dir, "inf", 1, 0, 1000, 5, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {-5.0, INFINITY, 5.0, -INFINITY, std::nan("")}, 1, 1);
    const struct {
        int form;
        int64_t missing;
    } forms[] = {{kDataAscii, 99999}, {kDataBinary, -32768}, {kDataBinary32, INT32_MIN}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const std::string out = dir.path("inf" + std::to_string(f.form) + ".cfg");
        ASSERT_EQ(dGrabar({src}, source, out, opciones(f.form == kDataBinary32 ? 2013 : 1999, f.form), error),
                  0)
            << error.key;
        const auto line = vLineas(sLeerFichero(out))[2];
        double a = 0, b = 0;
        // The asterisked conversions skip the channel number and the four text fields without
        // being counted. %[^,] fails on an empty field, so this pattern needs all four texts to be
        // present.
        ASSERT_EQ(std::sscanf(line.c_str(), "%*d, %*[^,], %*[^,], %*[^,], %*[^,], %lf, %lf", &a, &b), 2)
            << line;
        EXPECT_TRUE(std::isfinite(a) && a > 0 && std::isfinite(b)) << line;
        const RangoDatos range = rRangoDatos(f.form);
        EXPECT_NEAR(a, 10.0 / (range.largest - range.smallest), 1e-12);
        const std::string dat = sLeerFichero(sRutaDatosComtrade(out));
        // Held in 64 bits so that text, 16-bit and 32-bit codes can all be checked by the same
        // lines below.
        std::vector<int64_t> codes;
        if (f.form == kDataAscii) {
            // The source has one analogue channel and no digital ones, so the code is whatever
            // follows the last comma.
            for (const auto& l : vLineas(dat)) codes.push_back(std::stoll(l.substr(l.rfind(',') + 1)));
        } else {
            const size_t bytes = f.form == kDataBinary ? 2 : 4, record = 8 + bytes;
            for (size_t p = 0; p < 5; ++p)
                codes.push_back(bytes == 2 ? int64_t(i16(dat, p * record + 8))
                                           : int64_t(int32_t(u32(dat, p * record + 8))));
        }
        ASSERT_EQ(codes.size(), 5u);
        EXPECT_EQ(codes[1], f.missing);
        EXPECT_EQ(codes[3], f.missing);
        EXPECT_EQ(codes[4], f.missing);
        // Decoding with the multiplier and offset read from the file shows that the finite
        // neighbours of the gaps kept their own values, to within one step.
        EXPECT_NEAR(a * double(codes[2]) + b, 5.0, a);
        EXPECT_NEAR(a * double(codes[0]) + b, -5.0, a);
    }
}

// A float ends near 3.4e38, so 1e39 and -1e300 are finite in the source but cannot be stored. They
// are written as gaps and reported by number, so the loss can be told apart from gaps the source
// already had.
TEST_F(SaveComtrade, Float32ValuesBeyondAFloatAreGapsAndCounted) {
    const std::string src = sRegistroFuente(dir, "big", 1, 0, 1000, 5, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {1.0, 1e39, -2.0, -1e300, INFINITY}, 1, 1);
    std::vector<GeneralHead> records;
    std::vector<GrupoFrecuencia> groups;
    ASSERT_EQ(dLeerFuentesGrabado({src}, records, error), 0);
    // Derives the rate groups from the records that were just read; dGrabarFichero needs both, so
    // the order of these three calls is fixed.
    ASSERT_EQ(dCondicionesGrabado(records, groups, error), 0);
    InformeGrabado report;
    const std::string out = dir.path("bigo.cfg");
    ASSERT_EQ(dGrabarFichero(records, groups, out, opciones(2013, kDataFloat32), source, error, &report), 0)
        << error.key << " " << error.path;
    EXPECT_EQ(report.fueraDeFloat32, 2); // the infinity is a gap of its own, not counted
    const std::string dat = sLeerFichero(dir.path("bigo.dat"));
    // Each record is 8 bytes of number and stamp plus one 4-byte float.
    ASSERT_EQ(dat.size(), 5 * 12u);
    auto valor = [&](size_t p) {
        float f;
        std::memcpy(&f, dat.data() + p * 12 + 8, 4);
        return f;
    };
    EXPECT_EQ(valor(0), 1.0f);
    EXPECT_EQ(valor(2), -2.0f);
    // This form has no integer code for a missing sample; a gap is a NaN.
    for (size_t p : {1, 3, 4}) EXPECT_TRUE(std::isnan(valor(p))) << p;
    // The range line holds the finite values that were written.
    EXPECT_NE(vLineas(sLeerFichero(out))[2].find(", -2, 1,"), std::string::npos)
        << vLineas(sLeerFichero(out))[2];
}

TEST_F(SaveComtrade, AsciiRowsHoldAnalogueCodesThenDigitalValuesCutTowardZero) {
    // Digital channels first in the list, the analogue one after them: each
    // row still holds the analogue code first. Digital values are cut toward
    // zero (a gap is 0), and the long rows of the first block of rows leave
    // nothing behind in the shorter rows of the next one.
    const int n = 4100;
    // One analogue and two digital channels. The 4100 rows leave four rows after the first 4096,
    // and those four have a much shorter first digital value.
    const std::string src = sRegistroFuente(dir, "src", 1, 2, 1000, n, kT0);
    std::vector<double> d1(n, 123456.0), d2(n, 1.0);
    // 2.7 must become 2 and -3.7 become -3. Rounding to the nearest would give 3 and -4, and
    // rounding down would give -4 for the second. The 0.4 at the end of d2 covers the cut to 0.
    d1[0] = 2.7;
    d1[1] = -3.7;
    d1[2] = std::nan("");
    for (int i = 4096; i < n; ++i) d1[size_t(i)] = 0.0;
    d1[n - 1] = 1.0;
    d2[n - 1] = 0.4;
    FuenteMemoria source;
    source.vCanal(src, 1, 1, d1, 1, 1);
    source.vCanal(src, 1, 2, d2, 1, 2);
    source.vCanal(src, 0, 1, rampa(n, -5.0, 5.0), 2, 1);
    ASSERT_EQ(dGrabar({src}, source, dir.path("d.cfg"), opciones(1999, kDataAscii), error), 0) << error.key;
    const auto lines = vLineas(sLeerFichero(dir.path("d.dat")));
    ASSERT_EQ(lines.size(), size_t(n));
    EXPECT_EQ(lines[0], "1 ,0 ,-99999,2,1");
    EXPECT_EQ(lines[n - 1], "4100 ,4099000 ,99998,1,0");
    // The last two fields of a row, with the comma before them.
    const auto digitales = [&](int row) {
        const std::string& line = lines[size_t(row)];
        // The inner search finds the last comma; the outer one starts just before it and finds the
        // comma ahead of the previous field.
        return line.substr(line.rfind(',', line.rfind(',') - 1));
    };
    EXPECT_EQ(digitales(1), ",-3,1");
    EXPECT_EQ(digitales(2), ",0,1");
    EXPECT_EQ(digitales(4095), ",123456,1");
    // Digits of 123456 left over from the row in the same place of the previous block would show
    // up here.
    EXPECT_EQ(digitales(4096), ",0,1");
    EXPECT_EQ(lines[4096].substr(0, 14), "4097 ,4096000 ");
}

TEST_F(SaveComtrade, AsciiStampsAreRoundedToTheNearestMicrosecond) {
    // 3 samples a millisecond: 333.33.. and 666.66.. µs.
    const std::string src = sRegistroFuente(dir, "r3", 1, 0, 3000, 3, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {1, 2, 3}, 1, 1);
    ASSERT_EQ(dGrabar({src}, source, dir.path("r3o.cfg"), opciones(1999, kDataAscii), error), 0);
    const auto lines = vLineas(sLeerFichero(dir.path("r3o.dat")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 7), "2 ,333 ");
    // Cutting the stamp would give 666 here; the row before, at 333.33, cannot tell rounding from
    // cutting.
    EXPECT_EQ(lines[2].substr(0, 7), "3 ,667 ");
}

// A 1991 date has a two-digit year, which is read back as one of the hundred years from 1991 to
// 2090. 1970 would return as 2070 and 2091 as 1991, so both are refused; the two accepted cases
// are the ends of the range.
TEST_F(SaveComtrade, A1991CopyRefusesAYearItCannotWriteBack) {
    const struct {
        const char* start;
        bool written;
    } cases[] = {{"01/01/1970,00:00:00.000000", false},
                 {"01/01/2091,00:00:00.000000", false},
                 {"01/01/1991,00:00:00.000000", true},
                 {"31/12/2090,00:00:00.000000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const std::string src = sRegistroFuente(dir, "y", 1, 0, 1000, 3, c.start);
        FuenteMemoria source;
        source.vCanal(src, 0, 1, {1, 2, 3}, 1, 1);
        const std::string out = dir.path("y91.cfg");
        // All the cases share this target and some of them write it. Without the removal, a file
        // from an earlier case would defeat the check that a refused save leaves none.
        std::filesystem::remove(out);
        const int result = dGrabar({src}, source, out, opciones(1991, kDataAscii), error);
        if (!c.written) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.key, "ERROR_SAVE_YEAR_1991");
            // For this error the path field carries the four-digit year, taken from the characters
            // after dd/mm/ in the source's stamp.
            EXPECT_EQ(error.path, std::string(c.start).substr(6, 4));
            EXPECT_FALSE(std::filesystem::exists(out));
            // A date typed in the dialog is written as typed.
            OpcionesGrabado typed = opciones(1991, kDataAscii);
            typed.start = typed.trigger = "01/01/70,00:00:00.000000";
            EXPECT_EQ(dGrabar({src}, source, out, typed, error), 0) << error.key;
            continue;
        }
        ASSERT_EQ(result, 0) << error.key;
        GeneralHead h;
        ASSERT_EQ(dSetFiles(out), 0);
        ASSERT_EQ(dReadHead(h), 0);
        vCalcularDatosGrabado(h);
        // The file is read back through the reader: startStamp begins with the year in full, so a
        // wrong century would show.
        EXPECT_EQ(std::string(h.startStamp).substr(0, 4), std::string(c.start).substr(6, 4));
    }
}

// The header can gain or lose detail with the revision. Going to 2013, Western bytes become UTF-8
// and absent time codes are filled with zeros; in a 1999 copy the name keeps its original byte.
TEST_F(SaveComtrade, A2013CopyKeepsTheTimeCodesAndWritesUtf8) {
    // A 2013 source with its time codes, and a 1999 one whose names are Western bytes.
    dir.write("t13.cfg", joinLines({"S,D,2013", "1,1A,0D", "1,IA,,,A,1,0,0,-9,9,1,1,P", "50", "1", "1000,3",
                                    "01/01/2020,10:00:00.000000", "01/01/2020,10:00:00.000000", "ASCII", "1",
                                    "-5h30,-5h30", "B,3"}));
    dir.write("t13.dat", "1,0,1\r\n2,1000,2\r\n3,2000,3\r\n");
    // The channel name is split into two literals because a hexadecimal escape takes every hex
    // digit that follows it, and the a of the next part would be read as one.
    dir.write("w99.cfg", joinLines({"Subestaci\xf3n,D,1999", "1,1A,0D",
                                    "1,Se\xf1"
                                    "al,,,A,1,0,0,-9,9,1,1,P",
                                    "50", "1", "1000,3", "01/01/2020,10:00:00.000000",
                                    "01/01/2020,10:00:00.000000", "ASCII", "1"}));
    dir.write("w99.dat", "1,0,1\r\n2,1000,2\r\n3,2000,3\r\n");
    const struct {
        const char* source;
        int revision;
        std::vector<std::string> expected; // substrings of the configuration
    } cases[] = {
        {"t13.cfg", 2013, {"\r\n-5h30,-5h30\r\nB,3\r\n"}},
        {"w99.cfg",
         2013,
         {"Subestaci\xc3\xb3n",
          "Se\xc3\xb1"
          "al",
          "\r\n0,0\r\n0,0\r\n"}},
        {"w99.cfg",
         1999,
         {"Se\xf1"
          "al"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.revision));
        const std::string src = dir.path(c.source);
        GeneralHead h;
        ASSERT_EQ(dSetFiles(src), 0);
        ASSERT_EQ(dReadHead(h), 0);
        FuenteMemoria source;
        source.vCanal(src, 0, 1, {1, 2, 3}, 1, 1);
        OpcionesGrabado o = opciones(c.revision, kDataAscii);
        // The station is passed in as an option, so it has to be taken from the source's header
        // for its bytes to reach the copy. The channel's name comes from the record itself.
        o.station = h.stationName;
        // The revision is part of the name because w99.cfg is copied twice, and the prefix keeps
        // the copy from landing on its own source.
        const std::string out = dir.path("copy" + std::to_string(c.revision) + c.source);
        ASSERT_EQ(dGrabar({src}, source, out, o, error), 0) << error.key;
        const std::string cfg = sLeerFichero(out);
        for (const std::string& e : c.expected) EXPECT_NE(cfg.find(e), std::string::npos) << cfg;
    }
}

// At 0.001 Hz the samples are 1000 s apart, so the sixth is at 5000000000 µs, above the 4294967295
// that an unsigned 32-bit field holds. Wrapping would give a false time, so BINARY is refused and
// leaves no files; ASCII writes the stamp as text.
TEST_F(SaveComtrade, StampsBeyond32BitsAreRefusedInBinaryOnly) {
    const std::string src = sRegistroFuente(dir, "slow", 1, 0, 0.001, 6, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {1, 2, 3, 4, 5, 6}, 1, 1);
    EXPECT_EQ(dGrabar({src}, source, dir.path("b.cfg"), opciones(1999, kDataBinary), error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_STAMP_RANGE");
    EXPECT_FALSE(std::filesystem::exists(dir.path("b.cfg")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("b.dat")));
    ASSERT_EQ(dGrabar({src}, source, dir.path("a.cfg"), opciones(1999, kDataAscii), error), 0);
    EXPECT_EQ(vLineas(sLeerFichero(dir.path("a.dat")))[5], "6 ,5000000000 ,99998");
}

TEST_F(SaveComtrade, ConfigurationLinesTextsAndDates) {
    const std::string src = sRegistroFuente(dir, "src", 1, 1, 1000, 2, "");
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {0, 1}, 1, 1);
    source.vCanal(src, 1, 1, {0, 1}, 2, 1);
    OpcionesGrabado o = opciones(1991, kDataAscii);
    // A comma or a line break inside a name would split the field or the line. Each such character
    // becomes one space, so the comma and the space after it leave two spaces, and so do CR and
    // LF.
    o.station = "North, yard";
    o.device = "relay\r\n7";
    InformeGrabado report;
    ASSERT_EQ(dGrabar({src}, source, dir.path("c91.cfg"), o, error, &report), 0);
    EXPECT_TRUE(report.textosCambiados);
    const std::string text = sLeerFichero(dir.path("c91.cfg"));
    // Every line ends in CR LF; no bare LF anywhere.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) EXPECT_EQ(text[at - 1], '\r');
    const auto lines = vLineas(text);
    // Station, channel counts, one analogue and one digital line, frequency, number of rates, the
    // rate, start, trigger and file type. Revision 1991 ends there, without a time multiplier.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "North  yard, relay  7");
    EXPECT_EQ(lines[1], "2, 1A, 1D");
    EXPECT_EQ(lines[3], "1, D1, 0");
    EXPECT_EQ(lines[4], "50.000000");
    EXPECT_EQ(lines[7], " , "); // no start time in the source
    EXPECT_EQ(lines[8], " , ");
    EXPECT_EQ(lines[9], "ASCII");

    // The dialog's dates are checked and written in the revision's form.
    o = opciones(1999, kDataBinary);
    // Read day first, as 1 April. The short fields are padded on writing, and .5 is a fraction of
    // a second, so it becomes 500000 µs and not 5.
    o.start = "1/4/2003,9:0:0.5";
    o.trigger = "01/04/2003,09:00:01.000000";
    ASSERT_EQ(dGrabar({src}, source, dir.path("c99.cfg"), o, error), 0);
    const auto l99 = vLineas(sLeerFichero(dir.path("c99.cfg")));
    EXPECT_EQ(l99[0], "ST, DEV,1999");
    EXPECT_EQ(l99[3], "1, D1, , , 0");
    EXPECT_EQ(l99[7], "01/04/2003,09:00:00.500000");
    EXPECT_EQ(l99[8], "01/04/2003,09:00:01.000000");
    EXPECT_EQ(l99[9], "BINARY");
    EXPECT_EQ(l99[10], "1.000000");
    // April has 30 days, so this fails although every field is within its own range.
    o.start = "31/04/2003,00:00:00";
    EXPECT_EQ(dGrabar({src}, source, dir.path("bad.cfg"), o, error), -1);
    EXPECT_EQ(error.key, "ERROR_DATE_FORMAT");
}

TEST_F(SaveComtrade, StartAndTriggerFromTheFirstSource) {
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, 2, "25/12/2004,13:45:07.123456");
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {0, 1}, 1, 1);
    ASSERT_EQ(dGrabar({src}, source, dir.path("r91.cfg"), opciones(1991, kDataAscii), error), 0);
    const auto lines = vLineas(sLeerFichero(dir.path("r91.cfg")));
    // In the 1991 form the month comes first and the year has two digits. Day 25 makes a swap of
    // day and month visible.
    EXPECT_EQ(lines[6], "12/25/04,13:45:07.123456");
    EXPECT_EQ(lines[7], "12/25/04,13:45:07.123456");
}

// The same channels are saved as a pair of files and as one combined file, and both must read back
// alike. Floats are stored without scaling, so the values can be compared exactly.
TEST_F(SaveComtrade, SingleFileAnd32BitForms) {
    const std::string src = sRegistroFuente(dir, "src", 2, 1, 1000, 4, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {0.1, -2.5, 1e6, 3.0}, 1, 1);
    source.vCanal(src, 0, 2, {1, 2, 3, 4}, 2, 1);
    source.vCanal(src, 1, 1, {0, 1, 1, 0}, 3, 1);
    for (bool cff : {false, true}) {
        OpcionesGrabado o = opciones(2013, kDataFloat32);
        o.cff = cff;
        const std::string out = dir.path(cff ? "f.cff" : "f.cfg");
        ASSERT_EQ(dGrabar({src}, source, out, o, error), 0) << error.key;
        const auto v = vLeerCanal(out, 0, 1);
        ASSERT_EQ(v.size(), 4u);
        // 0.1 has no exact float, so what returns is the nearest float widened to double, not 0.1
        // itself.
        EXPECT_EQ(v[0], double(0.1f));
        EXPECT_EQ(v[2], 1e6);
        EXPECT_EQ(vLeerCanal(out, 1, 1), (std::vector<double>{0, 1, 1, 0}));
    }
    const std::string cff = sLeerFichero(dir.path("f.cff"));
    // rfind from position 0 can match only at the very start, so this checks that the CFG section
    // opens the file.
    EXPECT_EQ(cff.rfind("--- file type: CFG ---\r\n", 0), 0u);
    // 4 records of 8 bytes, two floats and one digital word.
    EXPECT_NE(cff.find("--- file type: DAT FLOAT32: " + std::to_string(4 * (8 + 8 + 2)) + " ---\r\n"),
              std::string::npos);
}

// Failures leave no partial file and the earlier files untouched.
TEST_F(SaveComtrade, FailuresLeaveNothingBehind) {
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, 3000, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, rampa(3000, 0, 1), 1, 1);
    dir.write("old.cfg", "earlier cfg");
    dir.write("old.dat", "earlier dat");
    // A folder under the name of the target, so the configuration cannot be put in place there
    // although its parent folder exists.
    std::filesystem::create_directory(dir.path("folder.cfg"));
    // Sorted because a directory is iterated in no fixed order. It compares names only, so the
    // contents of the old pair are checked separately after the loop.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path("")))
            names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();
    // The cases differ in how far the save gets. With a missing folder the error names x.dat and
    // not x.cfg, as the data file is opened first. An empty path means that the error's path is
    // not checked.
    struct Case {
        const char* what;
        std::string target;
        bool fullDisk;
        const char* key;
        std::string path;
    } cases[] = {
        {"folder that does not exist", dir.path("nowhere/x.cfg"), false, "ERROR_FOPEN",
         dir.path("nowhere/x.dat")},
        {"target is a folder", dir.path("folder.cfg"), false, "ERROR_FOPEN", dir.path("folder.cfg")},
        {"disk full while the data is written", dir.path("old.cfg"), true, "ERROR_FWRITE",
         dir.path("old.dat")},
        {"no extension for the data file", dir.path("noext"), false, "ERROR_FDATA_COMTRADE",
         dir.path("noext")},
        {"onto the source's data file", dir.path("src.cfg"), false, "ERROR_SAVE_OVER_SOURCE", ""},
        {"onto a source by another spelling", dir.path("./folder.cfg/../src.cfg"), false,
         "ERROR_SAVE_OVER_SOURCE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The write hook stands in for a full disk: returning false makes the write fail.
        if (c.fullDisk) vSetGanchoEscritura([](const std::string&, int64_t, size_t) { return false; });
        EXPECT_EQ(dGrabar({src}, source, c.target, opciones(1999, kDataAscii), error), -1);
        // Cleared before the checks, so that a failing hook does not carry over into the next
        // case.
        vSetGanchoEscritura({});
        EXPECT_EQ(error.key, c.key);
        if (!c.path.empty()) {
            EXPECT_EQ(error.path, c.path);
        }
        EXPECT_EQ(listing(), before);
    }
    EXPECT_EQ(sLeerFichero(dir.path("old.cfg")), "earlier cfg");
    EXPECT_EQ(sLeerFichero(dir.path("old.dat")), "earlier dat");

    // A file an open window reads is refused as well.
    source.open = {sRegistroFuente(dir, "shown", 1, 0, 1000, 3, kT0)};
    EXPECT_EQ(dGrabar({src}, source, dir.path("shown.cfg"), opciones(1999, kDataAscii), error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_OVER_SOURCE");

    // Success replaces the earlier pair.
    ASSERT_EQ(dGrabar({src}, source, dir.path("old.cfg"), opciones(1999, kDataAscii), error), 0);
    EXPECT_NE(sLeerFichero(dir.path("old.cfg")), "earlier cfg");
    EXPECT_EQ(vLeerCanal(dir.path("old.cfg"), 0, 1).size(), 3000u);
}

// The channel list refers to two records but the save is given only one of them. The whole save is
// refused and names the absent record, rather than writing a file with a channel less.
TEST_F(SaveComtrade, ChannelWhoseRecordIsNotASource) {
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, 3, kT0);
    const std::string other = sRegistroFuente(dir, "other", 1, 0, 1000, 3, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {1, 2, 3}, 1, 1);
    source.vCanal(other, 0, 1, {1, 2, 3}, 2, 1);
    EXPECT_EQ(dGrabar({src}, source, dir.path("x.cfg"), opciones(1999, kDataAscii), error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_NO_SOURCE");
    EXPECT_EQ(error.path, other);
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.cfg")));
}

} // namespace

// A save that fails at any step of putting its files in place leaves the
// whole earlier record (or, where there was none, nothing), never the new
// data file beside the old configuration, and no temporary.
TEST_F(SaveComtrade, AFailureAtAnyStepLeavesTheWholeEarlierRecord) {
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, 5, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, {1, 2, 3, 4, 5}, 1, 1);
    std::filesystem::create_directory(dir.path("out"));
    // The outputs get a folder of their own, so a snapshot of it shows just what the save changed,
    // without the source files.
    const std::string cfg = dir.path("out/rec.cfg"), dat = dir.path("out/rec.dat");
    // Each step is tried for both files, because a failure on the configuration comes when work on
    // the data file may already have to be undone. The path is the file's final name at every
    // step.
    struct Case {
        const char* step;
        std::string path;
    } cases[] = {{"open", dat}, {"open", cfg}, {"sync", dat},   {"sync", cfg},
                 {"link", dat}, {"link", cfg}, {"rename", dat}, {"rename", cfg}};
    for (bool earlier : {true, false}) {
        // The second round must start from an empty folder: there the right outcome of a failure
        // is no file at all, not the earlier pair.
        std::filesystem::remove_all(dir.path("out"));
        std::filesystem::create_directory(dir.path("out"));
        if (earlier) {
            dir.write("out/rec.cfg", "earlier cfg");
            dir.write("out/rec.dat", "earlier dat");
        }
        const auto before = mContenidoCarpeta(dir.path("out"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.step) + " " + c.path + (earlier ? " over a record" : " new"));
            // Fails just the one step on the one file and lets the others through. It holds a
            // reference to the loop's case, so it is removed straight after the save.
            vSetGanchoSistema([&](const std::string& step, const std::string& path) {
                return !(step == c.step && path == c.path);
            });
            const int rc = dGrabar({src}, source, cfg, opciones(1999, kDataAscii), error);
            vSetGanchoSistema({});
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(error.key, std::string(c.step) == "open" ? "ERROR_FOPEN" : "ERROR_FWRITE");
            EXPECT_EQ(error.path, c.path);
            EXPECT_EQ(mContenidoCarpeta(dir.path("out")), before);
        }
    }
    // When even the way back fails, the message says the record is
    // incomplete rather than that nothing was saved.
    vSetGanchoSistema([&](const std::string& step, const std::string& path) {
        // Refusing the configuration's rename forces the save to go back, and refusing undo blocks
        // that way. The new data file then stays in place, and it is the path the error names.
        return !((step == "rename" && path == cfg) || step == "undo");
    });
    EXPECT_EQ(dGrabar({src}, source, cfg, opciones(1999, kDataAscii), error), -1);
    vSetGanchoSistema({});
    EXPECT_EQ(error.key, "ERROR_SAVE_MIXED");
    EXPECT_EQ(error.path, dat);

    // Without failures the new pair replaces the old one, and nothing else
    // is left beside it.
    ASSERT_EQ(dGrabar({src}, source, cfg, opciones(1999, kDataAscii), error), 0) << error.key;
    const auto v = vLeerCanal(cfg, 0, 1);
    ASSERT_EQ(v.size(), 5u);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], double(i + 1), 1e-3);
    const auto after = mContenidoCarpeta(dir.path("out"));
    // Exactly two entries: whatever the blocked undo left behind must be gone as well.
    EXPECT_EQ(after.size(), 2u);
    EXPECT_TRUE(after.count("rec.cfg") && after.count("rec.dat"));
}

// A save killed while it writes leaves no file behind; temporaries that an
// earlier program left under a name of ours are removed by the next save to
// that name, those of a running process are not.
TEST_F(SaveComtrade, AKilledSaveLeavesNothingAndStaleTemporariesGo) {
    const int n = 200000; // a data file of several blocks
    const std::string src = sRegistroFuente(dir, "src", 1, 0, 1000, n, kT0);
    FuenteMemoria source;
    source.vCanal(src, 0, 1, rampa(n, 0, 1), 1, 1);
    std::filesystem::create_directory(dir.path("out"));
    const std::string cfg = dir.path("out/rec.cfg");
    dir.write("out/rec.cfg", "earlier cfg");
    const auto before = mContenidoCarpeta(dir.path("out"));
    // The save runs in a child process because it has to die in the middle. The hook is set in the
    // child alone, so the parent's later save runs without it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first block, at offset 0, is let through and the process dies at the next one, when
        // data has already been written. SIGKILL cannot be caught, so no clean-up code of the
        // process gets to run.
        vSetGanchoEscritura([](const std::string&, int64_t offset, size_t) {
            if (offset > 0) ::raise(SIGKILL);
            return true;
        });
        MensajeGrabado e;
        dGrabar({src}, source, cfg, opciones(1999, kDataAscii), e);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that got to its normal exit would mean that the data went out in one block and the
    // save was not interrupted, which would make the next check meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The killed process could not delete anything, so the folder can be unchanged only if the
    // unfinished file had no name in it.
    EXPECT_EQ(mContenidoCarpeta(dir.path("out")), before);

    // A dead process's temporaries (a save's and a csv output's) go, a live
    // one's stay; others' files are never touched.
    const std::string dead = std::to_string(child);
    const std::string live = std::to_string(::getpid());
    dir.write("out/.rec.dat.~" + dead + "~a1B2c3", "stale");
    dir.write("out/rec.dat.tmp" + dead + "_0", "stale");
    dir.write("out/.rec.dat.~" + live + "~a1B2c3", "running");
    // Same pattern and a dead process, but the ending has eight characters where the removed one
    // has six. A name that only resembles a temporary must stay.
    dir.write("out/.rec.dat.~" + dead + "~toolong7", "not ours");
    dir.write("out/.rec.dat.mine", "not ours");
    ASSERT_EQ(dGrabar({src}, source, cfg, opciones(1999, kDataAscii), error), 0) << error.key;
    const auto after = mContenidoCarpeta(dir.path("out"));
    EXPECT_FALSE(after.count(".rec.dat.~" + dead + "~a1B2c3"));
    EXPECT_FALSE(after.count("rec.dat.tmp" + dead + "_0"));
    EXPECT_TRUE(after.count(".rec.dat.~" + live + "~a1B2c3"));
    EXPECT_TRUE(after.count(".rec.dat.~" + dead + "~toolong7"));
    EXPECT_TRUE(after.count(".rec.dat.mine"));
    // The new pair, the live process's temporary and the two foreign files.
    EXPECT_EQ(after.size(), 5u);
}
