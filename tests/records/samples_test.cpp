// Real records written by other tools and devices: each opens, holds the
// number of samples its configuration declares, and gives the values its
// configuration's scaling makes of the raw data. The raw samples below were
// read off the data files (ASCII lines, or little-endian words of the binary
// records); a, b and the primary/secondary ratio are those of the channel's
// configuration line.
#include "records/record.h"
#include "records/timestamps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace {

struct Spot {
    int kind; // 0 analogue, 1 digital
    int channel;
    int sample; // from 1
    double raw; // analogue sample as stored, or the digital state
    double a = 1.0, b = 0.0, ratio = 1.0;
    double stamp = 0.0; // time stamp of the row, for records without a rate
};

struct SampleRecord {
    std::string path;
    int samples, analog, digital, revision, dataFormat;
    double rate; // one rate for the whole record, 0 when timed by stamps
    std::vector<Spot> spots;
};

const std::vector<SampleRecord>& records() {
    // Channel lines quoted for the scaling used.
    static const double aIA = 0.1138916015625, bIA = 0.05694580078125; // sample_ascii "IA/IB ... 933,1,s"
    static const std::vector<SampleRecord> r = {
        {"basic/sample_ascii.cfg",
         40,
         4,
         4,
         2013,
         kDataAscii,
         1200,
         {{0, 1, 1, -83, aIA, bIA, 933},
          {0, 2, 14, 236, aIA, bIA, 933},
          {0, 1, 40, -169, aIA, bIA, 933},
          {1, 1, 1, 0},
          {1, 1, 14, 1},
          {1, 4, 40, 1}}},
        {"basic/sample_ascii.cff",
         40,
         4,
         4,
         2013,
         kDataAscii,
         1200,
         {{0, 1, 1, -83, aIA, bIA, 933}, {0, 2, 14, 236, aIA, bIA, 933}, {1, 4, 40, 1}}},
        {"basic/sample_iso8859-1.cfg",
         40,
         4,
         4,
         2013,
         kDataAscii,
         1200,
         {{0, 1, 40, -169, aIA, bIA, 933}, {1, 1, 14, 1}}},
        // "1,VA,A,obj,kV,0.000361849,0,...,120,1,P", "4,VN,...,0.000016493,...,60,1,P"
        {"basic/sample_bin.cfg",
         5,
         4,
         16,
         1999,
         kDataBinary,
         15360,
         {{0, 1, 1, -24979, 0.000361849},
          {0, 1, 5, -22790, 0.000361849},
          {0, 4, 1, 12313, 0.000016493},
          {1, 16, 5, 0}}},
        // "1,IA ,,, A,0.000832454560204436,3.64453125,...,933,1,s"
        // "3,IC ,,, A,6.60402365089114E-05,0.05694580078125,...,933,1,s"
        {"basic/sample_iso8859-1_bin.cfg",
         40,
         4,
         4,
         2013,
         kDataBinary,
         1200,
         {{0, 1, 1, -15665, 0.000832454560204436, 3.64453125, 933},
          {0, 3, 40, 31042, 6.60402365089114E-05, 0.05694580078125, 933},
          {1, 2, 1, 0},
          {1, 2, 40, 1},
          {1, 4, 40, 1}}},
        // "1,test/out1,,,none,1.000000,0.000000,...,p"; float samples
        {"basic/sample_float32.cff",
         301,
         1,
         1,
         2013,
         kDataFloat32,
         100,
         {{0, 1, 1, double(2.8096930980682373f)},
          {0, 1, 150, double(17.472707748413086f)},
          {0, 1, 301, double(44.93144607543945f)},
          {1, 1, 301, 0}}},
        // "1,UAC_RMS_A,,,,0.0000001813467270,0.0861599668860435,...,1,1,S"
        // "71,UAC_IN_L3_OV,,,,0.0000038605252600,-0.0948733724653721,...,1,1,S"
        {"hvdc/SS_S2P1CCPA1_57084_20231006_075240_117_Child0.CFG",
         10000,
         71,
         46,
         1999,
         kDataBinary,
         2500,
         {{0, 1, 1, 10429, 0.0000001813467270, 0.0861599668860435},
          {0, 1, 5000, -10898, 0.0000001813467270, 0.0861599668860435},
          {0, 71, 10000, -16383, 0.0000038605252600, -0.0948733724653721},
          {1, 46, 10000, 0}}},
        // "1,Ia1,A,,A,0.001000,0,0,-1000000,1000000" (1991, eight segments of 1200/s)
        {"multirate-1991/ascii_1991.cfg",
         2131,
         24,
         37,
         0,
         kDataAscii,
         1200,
         {{0, 1, 1, -1, 0.001}, {0, 24, 2131, -1, 0.001}, {1, 1, 290, 1}, {1, 37, 2131, 0}}},
        // "1,Ia,,,A,0.00618221921336894,-317.518127441406,...,1,1,P"
        // "6,Vc,,,V,0.261353206712372,-11661.3544921875,...,1,1,P"
        {"pq-1999/1999-ascii-pq.cfg",
         3584,
         6,
         0,
         1999,
         kDataAscii,
         7678.4833984375,
         {{0, 1, 1, 67707, 0.00618221921336894, -317.518127441406},
          {0, 6, 3584, 59347, 0.261353206712372, -11661.3544921875}}},
        // "1,Ua_1...,kV,0.06160031,0,0,-2048,2048,1100.0000,1,P"; "56,3Io...,A,3.38605153,0,841,...,80,1,P"
        {"recorder/2.cfg",
         19679,
         55,
         112,
         1999,
         kDataBinary,
         1200,
         {{0, 1, 1, 1228, 0.06160031},
          {0, 1, 19679, 910, 0.06160031},
          {0, 55, 19679, 2, 3.38605153},
          {1, 112, 19679, 0}}},
        // Revision 1997 with the 1999 channel lines; one row more than declared.
        // "1,I1,7,1,A,2.836798e+000,-1.021247e+002,...", "6,Vo,6,8,V,6.294743e-001,-2.266107e+001,..."
        {"recorder/4.CFG",
         2399,
         6,
         16,
         1997,
         kDataBinary,
         600,
         {{0, 1, 1, 43, 2.836798, -102.1247},
          {0, 6, 2399, 51, 0.6294743, -22.66107},
          {1, 1, 2399, 1},
          {1, 16, 2399, 0}}},
        // "5, Ie, 1, , A, 0.000001, 0.0, ..., 1, 1, S", "37, Curr_Contr_Switch, ..., 0.001, 0.0, ..., 1, 1,
        // S"
        {"recorder/5.cfg",
         202,
         37,
         300,
         2013,
         kDataBinary32,
         2000,
         {{0, 5, 2, -2135, 0.000001}, {0, 37, 202, 29, 0.001}, {1, 1, 202, 1}, {1, 300, 202, 0}}},
        // Timed by its stamps: "1,J1 -IA ...,0.009766,0,...,125.0,5.0,S", "6,J2 -VA
        // ...,0.013000,0,...,399.3,110.0,S"
        {"relay-1999-bin/real_1999_bin.cfg",
         8000,
         24,
         64,
         1999,
         kDataBinary,
         0,
         {{0, 1, 1, 207, 0.009766, 0, 125.0 / 5.0, 0},
          {0, 1, 2, 221, 0.009766, 0, 125.0 / 5.0, 624},
          {0, 6, 8000, -13617, 0.013, 0, 399.3 / 110.0, 4995215},
          {1, 64, 8000, 0, 1, 0, 1, 4995215}}},
        // "1,IA,,,A,0.00079208,-395.00000000,0,0,999900", "24,ICT,,,A,0.01142314,-5633.00000000,0,0,999900"
        {"sel-1991/1991-ascii-sel.cfg",
         480,
         24,
         592,
         0,
         kDataAscii,
         960,
         {{0, 1, 1, 156550, 0.00079208, -395.0},
          {0, 24, 480, 493121, 0.01142314, -5633.0},
          {1, 1, 480, 1},
          {1, 592, 480, 0}}},
    };
    return r;
}

class Samples : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(OSC_SAMPLES_DIR))
            GTEST_SKIP() << "no samples folder " << OSC_SAMPLES_DIR;
    }
};

TEST_F(Samples, EveryRecordOpensWithItsDeclaredCountsAndScaledValues) {
    for (const auto& rec : records()) {
        SCOPED_TRACE(rec.path);
        const std::string path = std::string(OSC_SAMPLES_DIR) + "/" + rec.path;
        ASSERT_EQ(dSetFiles(path), 0);
        GeneralHead h;
        ASSERT_EQ(dReadHead(h), 0);
        int n = 0;
        vGetNumSamples(h, n);
        EXPECT_EQ(n, rec.samples);
        EXPECT_EQ(h.analogCount, rec.analog);
        EXPECT_EQ(h.digitalCount, rec.digital);
        EXPECT_EQ(h.revisionYear, rec.revision);
        EXPECT_EQ(h.dataFormat, rec.dataFormat);
        for (int c = 1; c <= h.analogCount; ++c) {
            AnalogicHead a;
            ASSERT_EQ(dReadAnalogicHead(c, h, a), 0) << c;
        }
        for (int c = 1; c <= h.digitalCount; ++c) {
            DigitalHead d;
            ASSERT_EQ(dReadDigitalHead(c, h, d), 0) << c;
        }
        std::vector<double> v, t;
        ASSERT_EQ(dReadAllAnalogicValue(h, 1, v, t), 0);
        ASSERT_EQ(v.size(), size_t(rec.samples));
        ASSERT_EQ(t.size(), size_t(rec.samples));
        for (const auto& s : rec.spots) {
            SCOPED_TRACE(testing::Message() << (s.kind ? "D" : "A") << s.channel << " sample " << s.sample);
            const int rc = s.kind == 0 ? dReadAllAnalogicValue(h, s.channel, v, t)
                                       : dReadAllDigitalValue(h, s.channel, v, t);
            ASSERT_EQ(rc, 0);
            const double got = v[size_t(s.sample - 1)];
            if (s.kind == 0) {
                const double expected = (s.b + s.a * s.raw) * s.ratio;
                EXPECT_NEAR(got, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
            } else {
                EXPECT_EQ(got, s.raw);
            }
            // Sample 1 lies at the start.
            const double time = rec.rate > 0 ? 1e6 * (s.sample - 1) / rec.rate : s.stamp * h.timeMult;
            EXPECT_NEAR(t[size_t(s.sample - 1)], time, 1e-6 * std::max(1.0, time));
        }
    }
}

// A recorder writes the year 1997 over 1999 channel lines
// ("1,I1,7,1,A,...,1.250000e+003,1.000000e+000,P", "1,I11,1,,0"): its ratio,
// its digital normal states and its day-first dates are those lines'.
TEST_F(Samples, UnknownYearIsReadByTheLayoutOfItsChannelLines) {
    ASSERT_EQ(dSetFiles(std::string(OSC_SAMPLES_DIR) + "/recorder/4.CFG"), 0);
    GeneralHead h;
    ASSERT_EQ(dReadHead(h), 0);
    EXPECT_EQ(h.revisionYear, 1997);
    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_DOUBLE_EQ(a.primary, 1250.0);
    EXPECT_DOUBLE_EQ(a.secondary, 1.0);
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(1, h, d), 0);
    EXPECT_EQ(d.normalState, 0);
    vConvertirFechasFormato(&h);
    EXPECT_STREQ(h.startStamp, "20141204070148.813000");
}

// Every COMTRADE record of the folder is in the table above, so that a new
// sample is not left unchecked.
TEST_F(Samples, TableCoversTheFolder) {
    std::set<std::string> listed;
    for (const auto& rec : records()) listed.insert(rec.path);
    for (const auto& e : std::filesystem::recursive_directory_iterator(OSC_SAMPLES_DIR)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".cfg" && ext != ".cff") continue;
        const std::string rel = std::filesystem::relative(e.path(), OSC_SAMPLES_DIR).string();
        EXPECT_TRUE(listed.count(rel)) << rel;
    }
}

} // namespace
