// Records read on demand: a binary record larger than its cache keeps its
// data file open, reads the blocks it is asked for into a bounded cache and
// builds its overview on a thread of its own; what it answers is what the
// file holds.
#include "records/piramide.h"
#include "records/record.h"
#include "records/record_store.h"

#include "comtrade_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr int kA = 8, kD = 3;
constexpr int64_t kN = 300000; // more than four blocks of the store

// The raw sample of channel c at row k: both signs, the type's ends, and a
// gap now and then on channel 1.
int32_t raw(int c, int64_t k, bool gaps) {
    if (gaps && c == 1 && k % 1009 == 7) return INT32_MIN;
    const int64_t m = (k * (2 * c + 7919)) % 60001 - 30000;
    if (k % 99991 == 13) return c % 2 ? 32767 : -32767;
    return int32_t(m);
}
bool bit(int d, int64_t k) {
    return ((k / (d + 3)) ^ (k >> 12)) & 1;
}

struct Forma {
    const char* type;
    int width;
};

std::string cfg(const Forma& f) {
    std::vector<std::string> l = {"STA,DEV,1999", std::to_string(kA + kD) + "," + std::to_string(kA) + "A," +
                                                      std::to_string(kD) + "D"};
    for (int c = 1; c <= kA; ++c)
        l.push_back(std::to_string(c) + ",C" + std::to_string(c) + ",,,V," + (c == 3 ? "-0.5" : "0.25") +
                    ",1,0,-32768,32767,1,1,P");
    for (int d = 1; d <= kD; ++d) l.push_back(std::to_string(d) + ",D" + std::to_string(d) + ",,,0");
    l.insert(l.end(), {"50", "1", "1000," + std::to_string(kN), "01/02/2020,00:00:00.000000",
                       "01/02/2020,00:00:00.000000", f.type, "1"});
    return joinLines(l);
}

std::string dat(const Forma& f) {
    std::string bin;
    bin.reserve(size_t(kN) * size_t(8 + kA * f.width + 2));
    for (int64_t k = 0; k < kN; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, 0);
        for (int c = 0; c < kA; ++c) {
            const bool gaps = f.width == 2 || std::string(f.type) == "BINARY32";
            const int32_t r = raw(c, k, gaps);
            if (f.width == 2) {
                putU16(bin, uint16_t(int16_t(r == INT32_MIN ? INT16_MIN : r)));
            } else if (std::string(f.type) == "FLOAT32") {
                const float v = float(r);
                uint32_t u;
                std::memcpy(&u, &v, 4);
                putU32(bin, u);
            } else {
                putU32(bin, uint32_t(r));
            }
        }
        unsigned word = 0;
        for (int d = 0; d < kD; ++d) word |= unsigned(bit(d, k)) << d;
        putU16(bin, uint16_t(word));
    }
    return bin;
}

double expected(const Forma& f, int c, int64_t k) {
    const bool gaps = f.width == 2 || std::string(f.type) == "BINARY32";
    const int32_t r = raw(c, k, gaps);
    if (r == INT32_MIN) return kGap;
    return 1.0 + (c == 2 ? -0.5 : 0.25) * double(r);
}

bool bSame(double a, double b) {
    return std::isnan(b) ? std::isnan(a) : a == b;
}

std::shared_ptr<const RecordStore> pOpen(const std::string& cfgPath, GeneralHead& head) {
    if (dSetFiles(cfgPath) != 0 || dReadHead(head) != 0) return nullptr;
    return pShareStore(head);
}

void vWaitForOverview(const RecordStore& s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!s.bCompleta() && s.sFallo().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class OnDemand : public ::testing::TestWithParam<Forma> {
protected:
    void SetUp() override {
        // A budget of 16 MB: a cache of 4 MB, below what the record holds.
        vSetMemoryLimit(int64_t(16) << 20);
    }
    void TearDown() override { vSetMemoryLimit(0); }
    TempRecordDir dir;
    GeneralHead head;
};

TEST_P(OnDemand, ReadsWhatTheFileHoldsWithinItsCache) {
    const Forma f = GetParam();
    dir.write("r.cfg", cfg(f));
    dir.write("r.dat", dat(f));
    const auto store = pOpen(dir.path("r.cfg"), head);
    ASSERT_TRUE(store) << sReadFailure();
    ASSERT_EQ(store->n(), kN);
    // Every value, in pieces that cross the blocks, twice over (the second
    // pass reads blocks the first one pushed out of the cache).
    std::vector<double> v(static_cast<size_t>(kN)), t(3);
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 0; c < kA; ++c) {
            for (int64_t k0 = 0; k0 < kN; k0 += 70001) {
                const int64_t k1 = std::min(kN, k0 + 70001);
                ASSERT_TRUE(store->bValores(c, k0, k1, v.data() + k0));
            }
            int64_t wrong = 0;
            for (int64_t k = 0; k < kN; ++k)
                if (!bSame(v[size_t(k)], expected(f, c, k)) && wrong++ < 3)
                    ADD_FAILURE() << "channel " << c << " sample " << k << ": " << v[size_t(k)];
            ASSERT_EQ(wrong, 0);
        }
    EXPECT_GT(store->dLecturas(), 2 * (kN / kFilasBloque));
    EXPECT_LE(store->bytes(), dCapacidadCache() + kFilasBloque * (kA * f.width + 1));
    for (int d = 0; d < kD; ++d) {
        ASSERT_TRUE(store->bDigitales(d, 65530, 65600, v.data()));
        for (int64_t k = 65530; k < 65600; ++k) EXPECT_EQ(v[size_t(k - 65530)], bit(d, k) ? 1.0 : 0.0);
    }
    store->vTiempos(kN - 3, kN, t.data());
    EXPECT_EQ(
        t, (std::vector<double>{double(kN - 3) * 1000.0, double(kN - 2) * 1000.0, double(kN - 1) * 1000.0}));

    // Once the overview is built, the extremes of any span are those of its
    // values, at the overview's resolution where the ends are not held.
    vWaitForOverview(*store);
    ASSERT_TRUE(store->bCompleta()) << store->sFallo();
    EXPECT_EQ(store->dListos(), kN);
    for (int c : {0, 1, 2}) {
        for (const auto& [k0, k1] :
             {std::pair<int64_t, int64_t>{0, kN},
              {5, 2000},
              {1024, 4096},
              {1500, 250000},
              {100004, 199000}}) { // the last: the extremes lie in its first, partial block
            double lo, hi;
            ASSERT_EQ(store->dMinMax(0, c, k0, k1, lo, hi), 0);
            // The widest the answer may be: the ends out to whole overview blocks.
            double elo = INFINITY, ehi = -INFINITY, wlo = INFINITY, whi = -INFINITY;
            const int64_t w0 = k0 / kFilasPiramide * kFilasPiramide,
                          w1 = std::min(kN, (k1 + kFilasPiramide - 1) / kFilasPiramide * kFilasPiramide);
            for (int64_t k = w0; k < w1; ++k) {
                const double e = expected(f, c, k);
                if (std::isnan(e)) continue;
                wlo = std::min(wlo, e), whi = std::max(whi, e);
                if (k >= k0 && k < k1) elo = std::min(elo, e), ehi = std::max(ehi, e);
            }
            EXPECT_LE(lo, elo) << c << " " << k0;
            EXPECT_GE(hi, ehi) << c << " " << k0;
            EXPECT_GE(lo, wlo) << c << " " << k0;
            EXPECT_LE(hi, whi) << c << " " << k0;
            if (k1 - k0 <= 2 * kFilasPiramide)
                EXPECT_EQ(std::pair(lo, hi), std::pair(elo, ehi)) << c << " " << k0;
        }
        double lo, hi;
        ASSERT_EQ(dReadChannelRange(head, 0, c + 1, &lo, &hi), 0);
        double elo = INFINITY, ehi = -INFINITY;
        for (int64_t k = 0; k < kN; ++k)
            if (!std::isnan(expected(f, c, k)))
                elo = std::min(elo, expected(f, c, k)), ehi = std::max(ehi, expected(f, c, k));
        EXPECT_EQ(std::pair(lo, hi), std::pair(elo, ehi)) << c;
    }
    double lo, hi;
    ASSERT_EQ(store->dMinMax(1, 0, 0, kN, lo, hi), 0);
    EXPECT_EQ(std::pair(lo, hi), std::pair(0.0, 1.0));
}

// A data file that shrinks after it was opened gives gaps where its rows
// have gone and says why, as the readers' failure; the rows still there and
// blocks already held read as before.
TEST_P(OnDemand, AFileCutAfterItWasOpenedReadsAsGapsWithTheReason) {
    const Forma f = GetParam();
    dir.write("r.cfg", cfg(f));
    const std::string data = dat(f);
    dir.write("r.dat", data);
    const auto store = pOpen(dir.path("r.cfg"), head);
    ASSERT_TRUE(store) << sReadFailure();
    std::vector<double> v(100);
    ASSERT_TRUE(store->bValores(0, 0, 100, v.data()));
    std::filesystem::resize_file(dir.path("r.dat"), data.size() / 3);
    const int64_t last = kN - 100;
    EXPECT_FALSE(store->bValores(0, last, kN, v.data()));
    for (double x : v) EXPECT_TRUE(std::isnan(x));
    EXPECT_NE(store->sFallo().find("could not be read to its end"), std::string::npos) << store->sFallo();
    EXPECT_EQ(sReadFailure().rfind(dir.path("r.dat") + ": ", 0), 0u) << sReadFailure();
    EXPECT_FALSE(store->bDigitales(0, last, kN, v.data()));
    for (double x : v) EXPECT_EQ(x, 0.0);
    ASSERT_TRUE(store->bValores(0, 0, 100, v.data()));
    for (int64_t k = 0; k < 100; ++k) EXPECT_TRUE(bSame(v[size_t(k)], expected(f, 0, k)));
    vWaitForOverview(*store); // the thread ends at the cut, without a crash
    double lo, hi;
    EXPECT_GE(store->dMinMax(0, 0, 0, kN, lo, hi), 0);
    // The facade notices the changed file and reads what is left.
    std::vector<double> all, times;
    ASSERT_EQ(dReadAllAnalogicValue(head, 1, all, times), 0) << sReadFailure();
    EXPECT_EQ(int64_t(all.size()), int64_t(data.size() / 3) / (8 + kA * f.width + 2));
}

INSTANTIATE_TEST_SUITE_P(Forms, OnDemand,
                         ::testing::Values(Forma{"BINARY", 2}, Forma{"BINARY32", 4}, Forma{"FLOAT32", 4}),
                         [](const auto& i) { return std::string(i.param.type); });

// A record whose data file is well within the cache, but whose samples
// decoded whole would not fit in memory (64 digital channels each become a
// column of doubles), is read on demand rather than refused.
TEST(OnDemandChoice, ARecordThatWouldNotFitDecodedWholeIsReadOnDemand) {
    constexpr int kDigitales = 64;
    constexpr int64_t kFilas = 100000; // 1 MB of data; about 50 MB decoded whole
    vSetMemoryLimit(int64_t(16) << 20);
    TempRecordDir dir;
    std::vector<std::string> l = {"STA,DEV,1999",
                                  std::to_string(1 + kDigitales) + ",1A," + std::to_string(kDigitales) + "D",
                                  "1,C1,,,V,0.5,0,0,-32768,32767,1,1,P"};
    for (int d = 1; d <= kDigitales; ++d) l.push_back(std::to_string(d) + ",D" + std::to_string(d) + ",,,0");
    l.insert(l.end(), {"50", "1", "1000," + std::to_string(kFilas), "01/02/2020,00:00:00.000000",
                       "01/02/2020,00:00:00.000000", "BINARY", "1"});
    dir.write("r.cfg", joinLines(l));
    std::string bin;
    for (int64_t k = 0; k < kFilas; ++k) {
        putU32(bin, uint32_t(k + 1));
        putU32(bin, 0);
        putU16(bin, uint16_t(int16_t(k % 2001 - 1000)));
        for (int w = 0; w < kDigitales / 16; ++w) putU16(bin, uint16_t(k >> w));
    }
    dir.write("r.dat", bin);
    ASSERT_GT(dRecordMemory(kFilas, 2.0 + kDigitales / 8.0, 1, kDigitales), dMemoryBudget());
    GeneralHead head;
    const auto store = pOpen(dir.path("r.cfg"), head);
    vSetMemoryLimit(0);
    ASSERT_TRUE(store) << sReadFailure();
    EXPECT_TRUE(store->bBajoDemanda());
    std::vector<double> v(3);
    ASSERT_TRUE(store->bValores(0, kFilas - 3, kFilas, v.data()));
    for (int64_t k = kFilas - 3; k < kFilas; ++k)
        EXPECT_EQ(v[size_t(k - kFilas + 3)], 0.5 * double(k % 2001 - 1000));
    ASSERT_TRUE(store->bDigitales(17, 70000, 70003, v.data()));
    for (int64_t k = 70000; k < 70003; ++k)
        EXPECT_EQ(v[size_t(k - 70000)], double((k >> 1 >> 1) & 1)) << k; // word 1, bit 1
}

// The overview answers what it has built: a block not built yet is said to
// be missing, and the nearest built block (of the preview, or of the run
// from the start) stands in for it.
TEST(Piramide, AnswersFromTheBlocksBuiltAndSaysWhichAreMissing) {
    std::vector<FormaCanal> formas(1);
    formas[0].tipo = Almacen::I16;
    formas[0].escala.a = -2.0; // the order of a block's extremes turns
    formas[0].hayVacio = true;
    formas[0].vacio = INT16_MIN;
    const int64_t n = 10 * kFilasPiramide + 5;
    auto filas = [&](int64_t j0, int64_t j1) {
        BloqueFilas b;
        const int64_t k1 = std::min(n, j1 * kFilasPiramide);
        b.vPreparar(formas, 1, j0 * kFilasPiramide, k1 - j0 * kFilasPiramide);
        for (int64_t i = 0; i < b.rows; ++i) {
            const int64_t k = b.k0 + i, j = k / kFilasPiramide;
            // Block j holds j and -j (block 4 only gaps); the digital channel is 1 in block 3 only.
            b.analog[0].p16()[i] = int16_t(j == 4 ? INT16_MIN : (i % 2 ? j : -j));
            if (j == 3) RecordStore::vSetBit(b.digital[0].data(), i);
        }
        return b;
    };
    Piramide p;
    p.vPreparar(n, formas, 1);
    EXPECT_EQ(p.bloques(), 11);
    EXPECT_EQ(p.dCercano(5), -1);
    // A preview of blocks 2 and 8; then the run of blocks 0 to 4 from the start.
    p.vTomar(filas(2, 3));
    p.vTomar(filas(8, 9));
    p.vMuestreoListo({2, 8});
    struct Caso {
        int kind;
        int64_t j0, j1;
        bool todos;
        double lo, hi;
    };
    const Caso antes[] = {
        {0, 2, 3, true, -4, 4}, {0, 0, 11, false, -16, 16}, {0, 3, 8, false, INFINITY, -INFINITY},
        {1, 2, 3, true, 0, 0},  {1, 0, 11, false, 0, 0},
    };
    for (const Caso& c : antes) {
        double lo = INFINITY, hi = -INFINITY;
        EXPECT_EQ(p.bPlegar(c.kind, 0, c.j0, c.j1, lo, hi), c.todos) << c.j0;
        EXPECT_EQ(std::pair(lo, hi), std::pair(c.lo, c.hi)) << c.kind << " " << c.j0 << " " << c.j1;
    }
    EXPECT_EQ(p.dCercano(4), 2);
    EXPECT_EQ(p.dCercano(6), 8);
    p.vTomar(filas(0, 5));
    EXPECT_EQ(p.dHechos(), 6);
    EXPECT_EQ(p.dCercano(6), 4); // the run's last block, as near as the preview's
    EXPECT_EQ(p.dCercano(7), 8);
    EXPECT_EQ(p.dCercano(3), 3);
    const Caso despues[] = {
        {0, 0, 5, true, -6, 6}, // block 4, all gaps, adds nothing
        {1, 0, 5, true, 0, 1},
        {0, 0, 11, false, -16, 16},
    };
    for (const Caso& c : despues) {
        double lo = INFINITY, hi = -INFINITY;
        EXPECT_EQ(p.bPlegar(c.kind, 0, c.j0, c.j1, lo, hi), c.todos) << c.j0;
        EXPECT_EQ(std::pair(lo, hi), std::pair(c.lo, c.hi)) << c.kind << " " << c.j0 << " " << c.j1;
    }
    // The last block is shorter than the others.
    p.vTomar(filas(5, 11));
    EXPECT_TRUE(p.bCompleta());
    double lo = INFINITY, hi = -INFINITY;
    EXPECT_TRUE(p.bPlegar(0, 0, 10, 11, lo, hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(-20.0, 20.0));
}

} // namespace
