// The extremes the store keeps for each channel, taken while the data file is
// decoded, against those of the samples it delivers, for every data form and
// for data files shorter than their header says.
#include "records/record.h"

#include "comtrade_fixture.h"
#include "qor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One record: its files, and how many samples its data file holds.
struct Case {
    const char* name;
    std::string cfg;  // empty for a Qor record
    std::string data; // .dat, or the .osc file
    int present;
};

std::string cfg(const std::string& revision, const std::vector<std::string>& analog, int digital,
                const std::string& samples, const std::string& type) {
    std::vector<std::string> l = {"STA,DEV," + revision, std::to_string(analog.size() + size_t(digital)) +
                                                             "," + std::to_string(analog.size()) + "A," +
                                                             std::to_string(digital) + "D"};
    l.insert(l.end(), analog.begin(), analog.end());
    for (int d = 1; d <= digital; ++d) l.push_back(std::to_string(d) + ",D" + std::to_string(d) + ",,,0");
    for (const std::string& s :
         {std::string("50"), std::string("1"), "1000," + samples, std::string("01/02/2020,00:00:00.000000"),
          std::string("01/02/2020,00:00:00.000000"), type, std::string("1")})
        l.push_back(s);
    return joinLines(l);
}

// Channel n scaled by a and b; "S" channels are converted to primary values.
std::string analog(int n, const std::string& a, const std::string& b, char base = 'P') {
    return std::to_string(n) + ",C" + std::to_string(n) + ",,,V," + a + "," + b + ",0,-32768,32767,600,5," +
           base;
}

// Binary rows of 16-bit samples with one word of digital bits each.
std::string binary16(const std::vector<std::vector<int16_t>>& rows, const std::vector<uint16_t>& words) {
    std::string s;
    for (size_t k = 0; k < rows.size(); ++k) {
        putU32(s, uint32_t(k + 1));
        putU32(s, uint32_t(1000 * k));
        for (int16_t v : rows[k]) putU16(s, uint16_t(v));
        putU16(s, words[k]);
    }
    return s;
}

// Binary rows of 32-bit fields (integers, or the bits of floats).
std::string binary32(const std::vector<std::vector<uint32_t>>& rows) {
    std::string s;
    for (size_t k = 0; k < rows.size(); ++k) {
        putU32(s, uint32_t(k + 1));
        putU32(s, uint32_t(1000 * k));
        for (uint32_t v : rows[k]) putU32(s, v);
        putU16(s, uint16_t(k & 1));
    }
    return s;
}

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::string qor(const std::vector<qorfile::Block>& blocks, unsigned n, size_t cut = 0) {
    qorfile::Osc o;
    o.A = unsigned(blocks.size());
    o.D = 2;
    o.n = n;
    o.events = {{0, 1, 1}, {0, 2, 2}, {2, 1, 2}};
    o.blocks = blocks;
    std::string bytes = o.bytes();
    bytes.resize(bytes.size() - cut);
    return bytes;
}

qorfile::Block block(double s1, double s2, double s3, std::vector<int16_t> samples) {
    qorfile::Block b;
    b.s1 = s1, b.s2 = s2, b.s3 = s3;
    b.samples = std::move(samples);
    return b;
}

std::vector<Case> cases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<int16_t> mixed = {-300, 7, 32767, -32768, 0};
    return {
        // A field that cannot be read and a line that ends early leave 0.
        {"ascii", cfg("1999", {analog(1, "0.5", "1"), analog(2, "1", "0")}, 1, "4", "ASCII"),
         "1,0,10,3,1\r\n2,1000,x,8,0\r\n\r\n3,2000,40\r\n4,3000,22,5,1\r\n", 4},
        {"binary", cfg("1999", {analog(1, "0.25", "-3", 'S'), analog(2, "-1", "0")}, 3, "4", "BINARY"),
         binary16({{-32768, 5}, {100, -7}, {32767, 0}, {0, 32767}}, {0x5, 0x0, 0x7, 0x2}), 4},
        {"binary32", cfg("2013", {analog(1, "0.001", "0"), analog(2, "-3", "2")}, 1, "3", "BINARY32"),
         binary32({{0x80000000u, 5u}, {123456789u, uint32_t(-9)}, {uint32_t(-1), 0u}}), 3},
        // NaN samples are left out; a channel of NaN alone has the range 0..0.
        {"float32",
         cfg("2013", {analog(1, "1", "0"), analog(2, "2", "1"), analog(3, "1", "0")}, 1, "3", "FLOAT32"),
         binary32({{bitsOf(1.5f), bitsOf(nan), bitsOf(nan)},
                   {bitsOf(-inf), bitsOf(-2.5e6f), bitsOf(nan)},
                   {bitsOf(3e-3f), bitsOf(nan), bitsOf(nan)}}),
         3},
        // Data files shorter than the header says: only the samples present.
        {"binary_cut", cfg("1999", {analog(1, "1", "0"), analog(2, "1", "0")}, 2, "6", "BINARY"),
         binary16({{-5, 9}, {4000, -2}, {7, 1}, {-9000, 30000}}, {1, 2, 3, 0}).substr(0, 3 * 14 + 9), 3},
        {"ascii_cut", cfg("1999", {analog(1, "1", "0")}, 1, "6", "ASCII"),
         "1,0,5,1\r\n2,1000,-6,0\r\n3,2000,2,0\r\n", 3},
        // Factors above, below and equal to 0.
        {"qor", "", qor({block(600, 5, 2, mixed), block(1, -1, 1, mixed), block(0, 1, 1, mixed)}, 5), 5},
        {"qor_cut", "", qor({block(600, 5, 2, mixed), block(-3, 1, 2, mixed)}, 5, 3), 3},
    };
}

// The extremes of the delivered samples, NaN left out; 0..0 without any.
std::pair<double, double> extremes(const std::vector<double>& values) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double v : values) {
        if (std::isnan(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return lo > hi ? std::make_pair(0.0, 0.0) : std::make_pair(lo, hi);
}

class ChannelRange : public ::testing::TestWithParam<Case> {
protected:
    TempRecordDir dir;
};

TEST_P(ChannelRange, EqualsTheExtremesOfTheDeliveredSamples) {
    const Case& c = GetParam();
    std::string record;
    if (c.cfg.empty()) {
        record = dir.write("rec.osc", c.data);
    } else {
        record = dir.write("rec.cfg", c.cfg);
        dir.write("rec.dat", c.data);
    }
    GeneralHead head;
    ASSERT_EQ(dSetFiles(record), 0);
    ASSERT_EQ(dReadHead(head), 0);
    int present = 0, declared = 0;
    ASSERT_EQ(dReadSampleCounts(head, present, declared), 0);
    EXPECT_EQ(present, c.present);
    for (int kind : {0, 1}) {
        const int count = kind == 0 ? head.analogCount : head.digitalCount;
        ASSERT_GT(count, 0);
        for (int n = 1; n <= count; ++n) {
            std::shared_ptr<const std::vector<double>> values, times;
            ASSERT_EQ(dShareChannel(head, kind, n, values, times), 0);
            ASSERT_EQ(values->size(), size_t(c.present));
            double lo = -1, hi = -1;
            ASSERT_EQ(dReadChannelRange(head, kind, n, &lo, &hi), 0);
            const auto [elo, ehi] = extremes(*values);
            EXPECT_EQ(lo, elo) << "kind " << kind << " channel " << n;
            EXPECT_EQ(hi, ehi) << "kind " << kind << " channel " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ChannelRange, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// Packed bits expanded onto a level, across byte and word boundaries.
TEST(ExpandBits, EveryBitOntoItsLevel) {
    const std::vector<uint64_t> words = {0x8000000000000001ull, 0x0123456789ABCDEFull, 0xF0F0F0F0F0F0F0F0ull};
    for (int64_t n : {0, 1, 7, 8, 9, 63, 64, 65, 127, 130}) {
        for (double base : {0.0, 6.0}) {
            std::vector<double> out(size_t(n) + 1, -1.0);
            vExpandBits(words.data(), n, base, out.data());
            for (int64_t k = 0; k < n; ++k)
                ASSERT_EQ(out[size_t(k)], base + double((words[size_t(k / 64)] >> (k % 64)) & 1))
                    << "n " << n << " sample " << k;
            EXPECT_EQ(out[size_t(n)], -1.0) << "n " << n; // nothing written beyond n
        }
    }
}
