// COMTRADE data files: sample times, scaling, the data forms, the shapes real
// files come in, and the store that answers repeated requests.
#include "records/comtrade_dat.h"
#include "records/record.h"
#include "records/record_store.h"
#include "records/registro.h"

#include "comtrade_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A record of A analogue channels (a = 1, b = 0 unless given) and D digital
// channels.
struct Rec {
    std::string first = "STA,DEV,1999";
    std::vector<std::string> analog;
    int digital = 0;
    std::vector<std::string> rates = {"1", "1000,3"};
    std::string type = "ASCII";
    std::string mult = "1";

    std::string cfg() const {
        std::vector<std::string> l = {first, std::to_string(analog.size() + size_t(digital)) + "," +
                                                 std::to_string(analog.size()) + "A," +
                                                 std::to_string(digital) + "D"};
        l.insert(l.end(), analog.begin(), analog.end());
        for (int d = 1; d <= digital; ++d) l.push_back(std::to_string(d) + ",D" + std::to_string(d) + ",,,0");
        l.push_back("50");
        l.insert(l.end(), rates.begin(), rates.end());
        l.push_back("01/02/2020,00:00:00.000000");
        l.push_back("01/02/2020,00:00:00.000000");
        l.push_back(type);
        l.push_back(mult);
        return joinLines(l);
    }
};

std::string plainAnalog(int n, const std::string& a = "1", const std::string& b = "0") {
    return std::to_string(n) + ",C" + std::to_string(n) + ",,,V," + a + "," + b + ",0,-32768,32767,1,1,P";
}

class ComtradeDat : public ::testing::Test {
protected:
    TempRecordDir dir;
    GeneralHead head;

    int open(const Rec& r, const std::string& dat, const std::string& name = "rec") {
        dir.write(name + ".cfg", r.cfg());
        dir.write(name + ".dat", dat);
        if (dSetFiles(dir.path(name + ".cfg")) != 0) return -2;
        return dReadHead(head);
    }
    std::vector<double> values(int kind, int number, std::vector<double>* times = nullptr) {
        std::vector<double> v, t;
        const int rc =
            kind == 0 ? dReadAllAnalogicValue(head, number, v, t) : dReadAllDigitalValue(head, number, v, t);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(v.size(), t.size());
        if (times) *times = t;
        return v;
    }
};

TEST_F(ComtradeDat, TimesFromTheRateTable) {
    Rec r;
    r.analog = {plainAnalog(1)};
    r.rates = {"2", "1000,500", "500,800"};
    std::string dat;
    for (int k = 1; k <= 800; ++k) dat += std::to_string(k) + ",999," + std::to_string(k) + "\r\n";
    ASSERT_EQ(open(r, dat), 0);
    std::vector<double> t;
    const auto v = values(0, 1, &t);
    ASSERT_EQ(t.size(), 800u);
    // Sample 1 at the start; the second segment starts where the first ends.
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1000.0);
    EXPECT_DOUBLE_EQ(t[499], 499000.0);
    EXPECT_DOUBLE_EQ(t[500], 500000.0);
    EXPECT_DOUBLE_EQ(t[501], 502000.0);
    EXPECT_DOUBLE_EQ(t[799], 1098000.0);
    EXPECT_DOUBLE_EQ(v[799], 800.0);
}

TEST_F(ComtradeDat, TimesFromTimeStamps) {
    Rec r;
    r.analog = {plainAnalog(1)};
    r.rates = {"0", "0,3"};
    r.mult = "0.5";
    ASSERT_EQ(open(r, "1,10,1\r\n2,30,2\r\n3,70,3\r\n"), 0);
    std::vector<double> t;
    values(0, 1, &t);
    EXPECT_EQ(t, (std::vector<double>{5.0, 15.0, 35.0}));

    // Binary time stamps are unsigned.
    r.type = "BINARY";
    r.mult = "1";
    std::string bin;
    for (uint32_t k = 0; k < 3; ++k) {
        putU32(bin, k + 1);
        putU32(bin, 0xFFFFFFF0u + k);
        putU16(bin, 7);
    }
    ASSERT_EQ(open(r, bin, "bin"), 0);
    values(0, 1, &t);
    EXPECT_EQ(t, (std::vector<double>{4294967280.0, 4294967281.0, 4294967282.0}));
}

TEST_F(ComtradeDat, ScalingToPrimaryValues) {
    struct Case {
        std::string first, line;
        double expected; // for the sample 500
    };
    const Case cases[] = {
        {"STA,DEV,1999", "1,I,,,A,0.01,0,0,-32767,32767,1000,5,S", 5.0 * 200.0},
        {"STA,DEV,2013", "1,I,,,A,0.01,0,0,-32767,32767,1000,5,s", 5.0 * 200.0},
        {"STA,DEV,1999", "1,I,,,A,0.01,2,0,-32767,32767,1000,5,P", 7.0},
        {"STA,DEV,1999", "1,I,,,A,0.01,0,0,-32767,32767,0,5,S", 5.0}, // no factor: kept
        {"STA,DEV,1999", "1,I,,,A,0.01,0,0,-32767,32767,1000,0,S", 5.0},
        {"STA,DEV,1991", "1,I,,,A,0.01,0,0,-32767,32767,1000,5,S", 5.0}, // 1991 has no factors
        // Another year with the 1999 fields is read by the 1999 rules.
        {"STA,DEV,1997", "1,I,,,A,0.01,0,0,-32767,32767,1000,5,S", 5.0 * 200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " | " + c.line);
        Rec r;
        r.first = c.first;
        r.analog = {c.line};
        r.rates = {"1", "1000,1"};
        ASSERT_EQ(open(r, "1,0,500\r\n"), 0);
        EXPECT_DOUBLE_EQ(values(0, 1)[0], c.expected);
    }
}

// Line ends of every form, blanks, signs, empty fields, a last line without
// its end, blank lines, rows beyond the count and an end-of-file mark.
TEST_F(ComtradeDat, AsciiShapesOfRealFiles) {
    Rec r;
    r.analog = {plainAnalog(1, "2", "1"), plainAnalog(2)};
    r.digital = 2;
    r.rates = {"1", "1000,4"};
    const std::string dat = "  1,  0, +10, -3,1, 0\n"
                            "\n"
                            "2,0,,4.5e1,0,1,99\r"
                            "3,0,7\r\n"
                            "4,0,1,2,1,1\r\n"
                            "5,0,100,100,1,1\r\n"
                            "\x1A\x1A";
    ASSERT_EQ(open(r, dat), 0);
    std::vector<double> t;
    // An empty field, and one the line lacks, is no sample.
    EXPECT_EQ(withGaps(values(0, 1, &t)), (Samples{21.0, gap, 15.0, 3.0}));
    EXPECT_EQ(t, (std::vector<double>{0.0, 1000.0, 2000.0, 3000.0}));
    EXPECT_EQ(withGaps(values(0, 2)), (Samples{-3.0, 45.0, gap, 2.0}));
    EXPECT_EQ(values(1, 1), (std::vector<double>{1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(values(1, 2), (std::vector<double>{0.0, 1.0, 0.0, 1.0}));

    // The last line is used without its line end.
    ASSERT_EQ(open(r, "1,0,1\r\n2,0,2\r\n3,0,3\r\n4,0,4", "last"), 0);
    EXPECT_EQ(values(0, 1), (std::vector<double>{3.0, 5.0, 7.0, 9.0}));

    // A short file gives the samples present, with their times, and says so.
    ASSERT_EQ(open(r, "1,0,1\r\n", "short"), 0);
    EXPECT_EQ(values(0, 1, &t), (std::vector<double>{3.0}));
    EXPECT_EQ(t, (std::vector<double>{0.0}));
    EXPECT_EQ(sShortDataWarning(head), dir.path("short.dat") + " holds 1 of 4 samples");
}

TEST_F(ComtradeDat, AsciiLinesThatCannotBeRead) {
    Rec r;
    r.analog = {plainAnalog(1)};
    r.rates = {"1", "1000,3"};
    std::vector<double> v, t;
    ASSERT_EQ(open(r, "1,0,1\r\n2\r\n3,0,3\r\n"), 0); // no time-stamp field
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
    // After the last sample a broken line does not matter.
    ASSERT_EQ(open(r, "1,0,1\r\n2,0,2\r\n3,0,3\r\ngarbage\r\n", "tail"), 0);
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), 0);
    // A record timed by its stamps cannot do without one.
    r.rates = {"0", "0,2"};
    ASSERT_EQ(open(r, "1,5,1\r\n2,,2\r\n", "stamp"), 0);
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
}

TEST_F(ComtradeDat, BinaryRecords) {
    Rec r;
    r.type = "BINARY";
    r.analog = {plainAnalog(1, "0.5", "1")};
    r.digital = 17;
    r.rates = {"1", "1000,3"};
    std::string bin;
    const int16_t samples[3] = {-32767, 0, 32767};
    const uint16_t word0[3] = {0x0001, 0x8000, 0xFFFF};
    const uint16_t word1[3] = {0x0001, 0x0000, 0xFFFE}; // bits beyond 17 are not channels
    for (int k = 0; k < 3; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, 0);
        putU16(bin, uint16_t(samples[k]));
        putU16(bin, word0[k]);
        putU16(bin, word1[k]);
    }
    bin += "\x1A\x1A\x1A"; // padding shorter than a record
    ASSERT_EQ(open(r, bin), 0);
    EXPECT_EQ(values(0, 1), (std::vector<double>{1.0 + 0.5 * -32767, 1.0, 1.0 + 0.5 * 32767}));
    EXPECT_EQ(values(1, 1), (std::vector<double>{1.0, 0.0, 1.0}));
    EXPECT_EQ(values(1, 16), (std::vector<double>{0.0, 1.0, 1.0}));
    EXPECT_EQ(values(1, 17), (std::vector<double>{1.0, 0.0, 0.0}));
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllDigitalValue(head, 18, v, t), -1);
    EXPECT_EQ(dReadAllAnalogicValue(head, 0, v, t), -1);
}

// A record decoded whole, timed by its stamps, of more rows than the reader
// takes at a time: every sample, bit and time lands at its own row, also
// where one batch of rows ends and the next begins.
TEST_F(ComtradeDat, EveryRowOfALongStampedBinaryRecordIsItsOwn) {
    constexpr int kRows = 1000, kA = 3, kD = 19;
    Rec r;
    r.type = "BINARY";
    for (int c = 1; c <= kA; ++c) r.analog.push_back(plainAnalog(c));
    r.digital = kD;
    r.rates = {"0", "0," + std::to_string(kRows)};
    auto sample = [](int c, int k) { return int16_t((k * (37 + 11 * c)) % 65521 - 32760); };
    auto bit = [](int d, int k) { return ((k * 7 + d * 13) / (d + 1)) % 3 == 0; };
    auto stamp = [](int k) { return uint32_t(10 * k + k % 7); };
    std::string bin;
    for (int k = 0; k < kRows; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, stamp(k));
        for (int c = 0; c < kA; ++c) putU16(bin, uint16_t(sample(c, k)));
        for (int w = 0; w < (kD + 15) / 16; ++w) {
            unsigned word = 0;
            for (int j = 0; j < 16 && 16 * w + j < kD; ++j) word |= unsigned(bit(16 * w + j, k)) << j;
            putU16(bin, uint16_t(word));
        }
    }
    ASSERT_EQ(open(r, bin), 0);
    std::vector<double> t;
    for (int c = 0; c < kA; ++c) {
        const std::vector<double> v = values(0, c + 1, &t);
        ASSERT_EQ(v.size(), size_t(kRows));
        for (int k = 0; k < kRows; ++k) {
            ASSERT_EQ(v[size_t(k)], double(sample(c, k))) << "channel " << c << " row " << k;
            ASSERT_EQ(t[size_t(k)], double(stamp(k))) << "row " << k;
        }
    }
    for (int d = 0; d < kD; ++d) {
        const std::vector<double> v = values(1, d + 1);
        ASSERT_EQ(v.size(), size_t(kRows));
        for (int k = 0; k < kRows; ++k)
            ASSERT_EQ(v[size_t(k)], bit(d, k) ? 1.0 : 0.0) << "bit " << d << " row " << k;
    }
}

TEST_F(ComtradeDat, ThirtyTwoBitForms) {
    Rec r;
    r.first = "STA,DEV,2013";
    r.analog = {plainAnalog(1, "0.001", "0"), plainAnalog(2, "2", "1")};
    r.digital = 1;
    r.rates = {"1", "1000,2"};

    r.type = "BINARY32";
    std::string bin;
    const int32_t big[2] = {-2147483647, 123456789};
    for (int k = 0; k < 2; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, 0);
        putU32(bin, uint32_t(big[k]));
        putU32(bin, uint32_t(-5 * (k + 1)));
        putU16(bin, uint16_t(k));
    }
    ASSERT_EQ(open(r, bin, "b32"), 0);
    EXPECT_EQ(head.dataFormat, kDataBinary32);
    EXPECT_EQ(values(0, 1), (std::vector<double>{0.001 * -2147483647.0, 0.001 * 123456789.0}));
    EXPECT_EQ(values(0, 2), (std::vector<double>{1.0 + 2 * -5.0, 1.0 + 2 * -10.0}));
    EXPECT_EQ(values(1, 1), (std::vector<double>{0.0, 1.0}));

    r.type = "FLOAT32";
    bin.clear();
    const float f[4] = {1.5f, -2.25e6f, 3.0e-3f, 0.0f};
    for (int k = 0; k < 2; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, 0);
        for (int c = 0; c < 2; ++c) {
            uint32_t u;
            std::memcpy(&u, &f[2 * k + c], 4);
            putU32(bin, u);
        }
        putU16(bin, 1);
    }
    ASSERT_EQ(open(r, bin, "f32"), 0);
    EXPECT_EQ(head.dataFormat, kDataFloat32);
    EXPECT_EQ(values(0, 1), (std::vector<double>{0.001 * double(1.5f), 0.001 * double(3.0e-3f)}));
    EXPECT_EQ(values(0, 2), (std::vector<double>{1.0 + 2 * double(-2.25e6f), 1.0}));
}

// Each form's missing code, and any value that is not finite, is no sample;
// the channel's range is that of the samples there are.
TEST_F(ComtradeDat, MissingCodesAndValuesThatAreNotFiniteAreGaps) {
    auto f32 = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string type;
        std::vector<uint32_t> raw; // three samples; ASCII takes them as signed
        Samples expected;
    };
    const Case cases[] = {
        {"BINARY", {0x8000u, 0x8001u, 5}, {gap, -32767.0, 5.0}},
        {"BINARY32", {0x80000000u, 0x80000001u, 5}, {gap, -2147483647.0, 5.0}},
        {"FLOAT32", {f32(std::nanf("")), f32(inf), f32(-2.5f)}, {gap, gap, -2.5}},
        {"FLOAT32", {0xFFFFFFFFu, f32(-inf), f32(4.0f)}, {gap, gap, 4.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rec r;
        r.first = "STA,DEV,2013";
        r.type = c.type;
        r.analog = {plainAnalog(1)};
        std::string bin;
        for (int k = 0; k < 3; ++k) {
            putU32(bin, uint32_t(k + 1));
            putU32(bin, 0);
            if (c.type == "BINARY")
                putU16(bin, uint16_t(c.raw[size_t(k)]));
            else
                putU32(bin, c.raw[size_t(k)]);
        }
        ASSERT_EQ(open(r, bin, c.type + std::to_string(c.raw[0])), 0);
        EXPECT_EQ(withGaps(values(0, 1)), c.expected);
        double lo = 0, hi = 0;
        ASSERT_EQ(dReadChannelRange(head, 0, 1, &lo, &hi), 0);
        EXPECT_EQ(lo, c.expected[1].value_or(*c.expected[2]));
        EXPECT_EQ(hi, *c.expected[2]);
    }

    // ASCII: 99999 and an empty field (not -99999); a scaling that overflows.
    Rec r;
    r.first = "STA,DEV";
    r.analog = {plainAnalog(1, "2", "1"), plainAnalog(2, "1e308")};
    ASSERT_EQ(open(r, "1,0,99999,1\r\n2,0,-99999,10\r\n3,0,,-1\r\n", "ascii"), 0);
    EXPECT_EQ(withGaps(values(0, 1)), (Samples{gap, 1.0 - 2 * 99999.0, gap}));
    EXPECT_EQ(withGaps(values(0, 2)), (Samples{1e308, gap, -1e308}));
    EXPECT_EQ(sShortDataWarning(head), "");
}

// A field that does not read as a number is a gap (a digital one 0) and the
// record carries one warning naming the first; a minus may be an en dash or
// the minus sign, in UTF-8 or as the en dash of Windows-1252.
TEST_F(ComtradeDat, FieldsThatAreNotNumbersAreGapsWithOneWarning) {
    Rec r;
    r.analog = {plainAnalog(1)};
    r.digital = 1;
    r.rates = {"1", "1000,5"};
    const std::string dat = "1,0,abc,1\r\n"
                            "2,0,\xE2\x80\x93"
                            "5,1\r\n"
                            "3,0,\xE2\x88\x92"
                            "7.5,x\r\n"
                            "4,0, \x96"
                            "2 ,1\r\n"
                            "5,0,1.2.3,1\r\n";
    ASSERT_EQ(open(r, dat), 0);
    EXPECT_EQ(withGaps(values(0, 1)), (Samples{gap, -5.0, -7.5, -2.0, gap}));
    EXPECT_EQ(values(1, 1), (std::vector<double>{1.0, 1.0, 0.0, 1.0, 1.0}));
    EXPECT_EQ(sShortDataWarning(head), dir.path("rec.dat") +
                                           ", line 1, field 3: \"abc\" is not a number and is read as a gap"
                                           " (3 such fields)");
    // A sign alone, or twice, is not a number.
    ASSERT_EQ(open(r, "1,0,-\r\n2,0,--1\r\n3,0,\xE2\x80\x93-1\r\n4,0,+-1\r\n5,0,-0\r\n", "signs"), 0);
    EXPECT_EQ(withGaps(values(0, 1)), (Samples{gap, gap, gap, gap, 0.0}));
}

TEST_F(ComtradeDat, SingleFileRecordWithBinaryDataSection) {
    Rec r;
    r.first = "STA,DEV,2013";
    r.type = "BINARY";
    r.analog = {plainAnalog(1)};
    r.rates = {"1", "1000,3"};
    std::string bin;
    for (int k = 0; k < 2; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, 0);
        putU16(bin, uint16_t(10 * (k + 1)));
    }
    // The section gives its size; what follows it is not data.
    const std::string cff =
        "--- file type: CFG ---\r\n" + r.cfg() + "--- file type: INF ---\r\n\r\n" +
        "--- file type: HDR ---\r\n\r\n--- file type: DAT BINARY: " + std::to_string(bin.size()) +
        " ---\r\n" + bin + "\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13";
    dir.write("rec.cff", cff);
    ASSERT_EQ(dSetFiles(dir.path("rec.cff")), 0);
    ASSERT_EQ(dReadHead(head), 0);
    EXPECT_EQ(values(0, 1), (std::vector<double>{10.0, 20.0}));
}

TEST_F(ComtradeDat, StoreAnswersRepeatedRequestsAndNoticesAChangedFile) {
    Rec r;
    r.analog = {plainAnalog(1), plainAnalog(2)};
    r.digital = 1;
    r.rates = {"1", "1000,3"};
    ASSERT_EQ(open(r, "1,0,1,-4,0\r\n2,0,2,9,1\r\n3,0,3,-7,0\r\n"), 0);
    const long before = dComtradeDecodeCount();
    EXPECT_EQ(values(0, 1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(values(0, 2), (std::vector<double>{-4, 9, -7}));
    EXPECT_EQ(values(1, 1), (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(dComtradeDecodeCount(), before + 1);

    std::shared_ptr<const std::vector<double>> v1, t1, v2, t2;
    ASSERT_EQ(dShareChannel(head, 0, 1, v1, t1), 0);
    ASSERT_EQ(dShareChannel(head, 0, 2, v2, t2), 0);
    EXPECT_EQ(t1.get(), t2.get()); // one time array per record
    EXPECT_EQ(*v2, (std::vector<double>{-4, 9, -7}));
    double lo = 0, hi = 0;
    ASSERT_EQ(dReadChannelRange(head, 0, 2, &lo, &hi), 0);
    EXPECT_EQ(lo, -7.0);
    EXPECT_EQ(hi, 9.0);
    ASSERT_EQ(dReadChannelRange(head, 1, 1, &lo, &hi), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
    EXPECT_EQ(dReadChannelRange(head, 1, 2, &lo, &hi), -1);
    EXPECT_EQ(dComtradeDecodeCount(), before + 1);

    // A touched data file is decoded again; arrays already handed out stay.
    dir.write("rec.dat", "1,0,5,0,1\r\n2,0,6,0,1\r\n3,0,7,0,1\r\n");
    dir.touchLater("rec.dat");
    EXPECT_EQ(values(0, 1), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(values(1, 1), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(dComtradeDecodeCount(), before + 2);
    EXPECT_EQ(*v2, (std::vector<double>{-4, 9, -7}));

    // So is the record when only its configuration changes.
    r.analog = {plainAnalog(1, "10"), plainAnalog(2)};
    dir.write("rec.cfg", r.cfg());
    dir.touchLater("rec.cfg");
    EXPECT_EQ(values(0, 1), (std::vector<double>{50, 60, 70}));
    EXPECT_EQ(dComtradeDecodeCount(), before + 3);
}

// The store keeps the samples in the width of their form and scales them on
// each read; an ASCII column stays integer until a field needs more, and
// its earlier samples and gaps read the same after it turned.
TEST_F(ComtradeDat, SamplesAreHeldAsTheFileHoldsThemAndScaledWhenRead) {
    struct Case {
        const char* type;
        int width; // bytes per analogue sample in the store
    };
    for (const Case& c : {Case{"BINARY", 2}, Case{"BINARY32", 4}, Case{"FLOAT32", 4}}) {
        SCOPED_TRACE(c.type);
        Rec r;
        r.first = "STA,DEV,2013";
        r.type = c.type;
        r.analog = {plainAnalog(1, "0.1", "3"), plainAnalog(2, "-2", "0.5")};
        r.digital = 3;
        r.rates = {"1", "1000,1000"};
        std::string bin;
        for (int k = 0; k < 1000; ++k) {
            putU32(bin, uint32_t(k + 1));
            putU32(bin, 0);
            for (int ch = 0; ch < 2; ++ch) {
                const int raw = ch == 0 ? k - 500 : 7 * k;
                float f = float(raw);
                uint32_t u;
                std::memcpy(&u, &f, 4);
                if (std::string(c.type) == "BINARY")
                    putU16(bin, uint16_t(int16_t(raw)));
                else
                    putU32(bin, std::string(c.type) == "FLOAT32" ? u : uint32_t(raw));
            }
            putU16(bin, uint16_t(k & 7));
        }
        ASSERT_EQ(open(r, bin, c.type), 0);
        const std::vector<double> v1 = values(0, 1), v2 = values(0, 2);
        ASSERT_EQ(v1.size(), 1000u);
        for (int k : {0, 1, 499, 500, 999}) {
            EXPECT_EQ(v1[size_t(k)], 3.0 + 0.1 * double(k - 500));
            EXPECT_EQ(v2[size_t(k)], 0.5 + -2.0 * double(7 * k));
        }
        const RecordStore* store = pRegistro(head.ruta)->pStore();
        ASSERT_NE(store, nullptr);
        // No time array for a record timed by its rates: samples and bits only.
        EXPECT_EQ(store->bytes(), 2 * 1000 * c.width + 3 * 16 * 8);
        double lo = 0, hi = 0;
        ASSERT_EQ(dReadChannelRange(head, 0, 2, &lo, &hi), 0);
        EXPECT_EQ(lo, 0.5 + -2.0 * 6993.0); // a negative factor turns the order
        EXPECT_EQ(hi, 0.5);
    }

    Rec r;
    r.analog = {plainAnalog(1, "2", "1"), plainAnalog(2)};
    r.rates = {"1", "1000,6"};
    ASSERT_EQ(open(r,
                   "1,0,4,-2147483648\r\n2,0,99999,3000000000\r\n3,0,,1\r\n"
                   "4,0,2.5,2\r\n5,0,-7,3\r\n6,0,99999,4\r\n",
                   "mixed"),
              0);
    EXPECT_EQ(withGaps(values(0, 1)), (Samples{9.0, gap, gap, 6.0, -13.0, gap}));
    // The smallest int32 is a sample as written, not the store's gap code.
    EXPECT_EQ(withGaps(values(0, 2)), (Samples{-2147483648.0, 3000000000.0, 1.0, 2.0, 3.0, 4.0}));
}

// Values handed out as arrays are made once and shared while they are held.
TEST_F(ComtradeDat, SharedArraysAreMadeOnceWhileHeld) {
    Rec r;
    r.analog = {plainAnalog(1)};
    ASSERT_EQ(open(r, "1,0,1\r\n2,0,2\r\n3,0,3\r\n"), 0);
    std::shared_ptr<const std::vector<double>> v1, t1, v2, t2;
    ASSERT_EQ(dShareChannel(head, 0, 1, v1, t1), 0);
    ASSERT_EQ(dShareChannel(head, 0, 1, v2, t2), 0);
    EXPECT_EQ(v1.get(), v2.get());
    EXPECT_EQ(t1.get(), t2.get());
    v1.reset();
    v2.reset();
    ASSERT_EQ(dShareChannel(head, 0, 1, v1, t1), 0);
    EXPECT_EQ(*v1, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(*t1, (std::vector<double>{0, 1000, 2000}));
}

TEST_F(ComtradeDat, RoomIsMadeOnlyForWhatTheDataFileHolds) {
    // Two thousand million declared samples over one line and one record.
    Rec r;
    r.analog = {plainAnalog(1), plainAnalog(2)};
    r.rates = {"1", "1000,2000000000"};
    for (const char* type : {"ASCII", "BINARY"}) {
        r.type = type;
        std::string bin;
        putU32(bin, 1), putU32(bin, 0), putU16(bin, 1), putU16(bin, 2);
        ASSERT_EQ(open(r, r.type == "ASCII" ? "1,0,1,2\r\n" : bin, type), 0);
        std::vector<double> t;
        EXPECT_EQ(values(0, 2, &t), (std::vector<double>{2.0})) << type;
        EXPECT_EQ(t, (std::vector<double>{0.0})) << type;
        int present = 0, declared = 0;
        ASSERT_EQ(dReadSampleCounts(head, present, declared), 0);
        EXPECT_EQ(present, 1) << type;
        EXPECT_EQ(declared, 2000000000) << type;
    }
    // A data file that holds nothing, and one whose samples would not fit in
    // memory, are refused with the reason.
    std::vector<double> v, t;
    r.type = "ASCII";
    ASSERT_EQ(open(r, "\r\n", "empty"), 0);
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
    EXPECT_EQ(sReadFailure(), dir.path("empty.dat") + ": holds none of the 2000000000 samples");
    vSetMemoryLimit(16);
    ASSERT_EQ(open(r, "1,0,1,2\r\n2,0,1,2\r\n", "big"), 0);
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
    vSetMemoryLimit(0);
    EXPECT_NE(sReadFailure().find("big.dat: its samples need"), std::string::npos) << sReadFailure();
    EXPECT_TRUE(v.empty());
}

TEST_F(ComtradeDat, ProgressIsReportedOnlyWhileDecoding) {
    std::vector<ProgressEvent> events;
    std::string title;
    vSetProgressHook([&](ProgressEvent e, const std::string& t, int) {
        events.push_back(e);
        if (e == ProgressEvent::Begin) title = t;
    });
    Rec r;
    r.analog = {plainAnalog(1)};
    ASSERT_EQ(open(r, "1,0,1\r\n2,0,2\r\n3,0,3\r\n"), 0);
    values(0, 1);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), ProgressEvent::Begin);
    EXPECT_EQ(events.back(), ProgressEvent::End);
    EXPECT_EQ(title, dir.path("rec.cfg"));
    events.clear();
    values(0, 1);
    EXPECT_TRUE(events.empty());
    vSetProgressHook(nullptr);
}

} // namespace

TEST(MemoryBudget, IsWhatIsAvailableWithinTheAddressSpaceLimit) {
    struct Caso {
        const char* meminfo;
        int64_t bytes;
    };
    const Caso casos[] = {
        {"MemTotal:       24000000 kB\nMemFree:    100 kB\nMemAvailable:    2048 kB\nBuffers: 1 kB\n",
         2048 * 1024},
        {"MemAvailable: 7 kB", 7 * 1024}, // the last line, without its end
        {"MemTotal: 24000000 kB\nMemFree: 100 kB\n", -1},
        {"XMemAvailable: 5 kB\n", -1},
        {"MemAvailable: many kB\n", -1},
        {"MemAvailable: 99999999999999999999 kB\n", -1},
        {"", -1},
    };
    for (const Caso& c : casos) EXPECT_EQ(dMemAvailable(c.meminfo), c.bytes) << c.meminfo;

    // Under an address-space limit the budget is no larger than the limit.
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        const rlimit as{rlim_t(1) << 30, rlim_t(1) << 30};
        const bool ok = ::setrlimit(RLIMIT_AS, &as) == 0 && dMemoryBudget() <= (int64_t(1) << 30) &&
                        dMemoryBudget() > 0 && !sMemoryRefusal(int64_t(2) << 30).empty();
        ::_exit(ok ? 0 : 1);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

// Every form of scaling, over a column long enough to run on whole vectors
// with a remainder, reads what each sample means by itself: (b + a x s) x
// ratio, a gap for the form's missing code and for a value that is not
// finite; the extremes are those of the values that are not gaps.
TEST(ColumnaAnalogica, EachSampleReadsAsItsOwnScalingWhateverTheFormAndType) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char* name;
        Almacen tipo;
        Escala escala;
        bool hayVacio;
        int32_t vacio;
    };
    const Caso casos[] = {
        {"int16 a b", Almacen::I16, {0.25, -3.0, 1.0, true, false}, true, INT16_MIN},
        {"int16 a x ratio, no b", Almacen::I16, {-0.5, 7.0, 40.0, false, true}, true, 8192},
        {"int16 a b ratio", Almacen::I16, {1e-3, 2.0, 1e3, true, true}, false, 0},
        {"int16 overflowing for large samples", Almacen::I16, {1e305, 0.0, 1.0, true, false}, false, 0},
        {"int32 a b, gap code", Almacen::I32, {3.0, 0.5, 1.0, true, false}, true, INT32_MIN},
        {"int32 overflowing at the ends only", Almacen::I32, {1e299, 0.0, 1.0, true, false}, true, INT32_MIN},
        {"int32 infinite offset", Almacen::I32, {1.0, inf, 1.0, true, false}, false, 0},
        {"float32 a x", Almacen::F32, {-2.0, 0.0, 1.0, false, false}, false, 0},
        {"float64 a b ratio", Almacen::F64, {1.5, -1.0, 2.0, true, true}, false, 0},
    };
    constexpr int64_t n = 1003;
    auto muestra = [inf](Almacen tipo, int64_t k) -> double {
        // Both signs, zero, the type's ends, non-finite values for floats.
        const int64_t m = (k * 7919) % 2001 - 1000;
        if (tipo == Almacen::I16) return k % 97 == 5 ? INT16_MAX : k % 89 == 3 ? INT16_MIN + 1 : double(m);
        if (tipo == Almacen::I32)
            return k % 97 == 5 ? INT32_MAX : k % 89 == 3 ? INT32_MIN + 1 : double(m) * 1e5;
        if (k % 83 == 1) return std::numeric_limits<double>::quiet_NaN();
        if (k % 79 == 2) return k % 2 ? inf : -inf;
        return double(m) / 8;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        ColumnaAnalogica col;
        col.vReservar(c.tipo, n, c.escala, c.hayVacio, c.vacio);
        std::vector<double> esperado(n);
        double lo = inf, hi = -inf;
        for (int64_t k = 0; k < n; ++k) {
            const bool vacio = c.hayVacio && k % 13 == 4;
            const double s = vacio ? double(c.vacio) : muestra(c.tipo, k);
            switch (c.tipo) {
            case Almacen::I16: col.p16()[k] = int16_t(s); break;
            case Almacen::I32: col.p32()[k] = int32_t(s); break;
            case Almacen::F32: col.pF32()[k] = float(s); break;
            case Almacen::F64: col.pF64()[k] = s; break;
            }
            const double v = c.escala.apply(c.tipo == Almacen::F32 ? double(float(s)) : s);
            esperado[size_t(k)] = vacio || !std::isfinite(v) ? kGap : v;
            if (!std::isnan(esperado[size_t(k)])) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Whole, and from an odd start to an odd end.
        for (const auto& [k0, k1] : {std::pair<int64_t, int64_t>{0, n}, {3, n - 2}}) {
            std::vector<double> leidos(size_t(k1 - k0));
            col.vValores(k0, k1, leidos.data());
            int distintos = 0;
            for (int64_t k = k0; k < k1; ++k) {
                const double a = leidos[size_t(k - k0)], e = esperado[size_t(k)];
                const bool igual = std::isnan(e) ? std::isnan(a) : std::memcmp(&a, &e, sizeof a) == 0;
                if (!igual && distintos++ < 3) ADD_FAILURE() << "sample " << k << ": " << a << " for " << e;
            }
            EXPECT_EQ(distintos, 0) << "[" << k0 << ", " << k1 << ")";
        }
        double clo = 0, chi = 0;
        col.vExtremos(n, clo, chi);
        EXPECT_EQ(clo, lo);
        EXPECT_EQ(chi, hi);
    }
}

// The first sample from a time on, as a search of the times gives it:
// segments of whole, fractional and uneven periods, and stamps that repeat.
TEST_F(ComtradeDat, TheFirstSampleFromATimeIsTheOneTheTimesGive) {
    struct Case {
        const char* name;
        std::vector<std::string> rates;
        std::string dat;
    };
    std::string tramos, marcas;
    for (int k = 1; k <= 60; ++k) tramos += std::to_string(k) + ",999," + std::to_string(k) + "\r\n";
    for (int k = 1; k <= 40; ++k) marcas += std::to_string(k) + "," + std::to_string((k / 3) * 7) + ",1\r\n";
    for (const Case& c : {Case{"segments", {"3", "1000,20", "333.3,45", "4800,60"}, tramos},
                          Case{"stamps", {"0", "0,40"}, marcas}}) {
        SCOPED_TRACE(c.name);
        Rec r;
        r.analog = {plainAnalog(1)};
        r.rates = c.rates;
        ASSERT_EQ(open(r, c.dat, c.name), 0);
        const std::shared_ptr<const RecordStore> store = pShareStore(head);
        ASSERT_TRUE(store);
        std::vector<double> t(size_t(store->n()));
        store->vTiempos(0, store->n(), t.data());
        std::vector<double> probes = {-1e300, -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::infinity(), t.back() + 1e-6};
        for (size_t k = 0; k < t.size(); ++k)
            for (double d : {-1e-7, 0.0, 1e-7, 0.5})
                probes.push_back(k + 1 < t.size() && d == 0.5 ? (t[k] + t[k + 1]) / 2 : t[k] + d);
        for (double at : probes)
            EXPECT_EQ(store->dPrimeraDesde(at), std::lower_bound(t.begin(), t.end(), at) - t.begin()) << at;
        EXPECT_EQ(store->dPrimeraDesde(std::nan("")), 0);
    }
}
