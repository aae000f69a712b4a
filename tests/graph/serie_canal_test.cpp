// A record's channels as the graphs read them: sources over the record's
// store that give what the store delivers, and hold it while plotted.
#include "graph/entorno_grafico.h"

#include "graph/serie_canal.h"
#include "records/record_store.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMuestras = 5000; // over a block of reads and many envelope blocks

// Sample k of the record's three analogue channels: a noisy sine with a gap
// every 97 samples and a run of gaps, a channel of gaps only, a ramp.
int16_t iMuestra(int canal, int k) {
    if (canal == 0) {
        if (k % 97 == 5 || (k >= 3000 && k < 3300)) return -32768;
        return int16_t(std::lround(10000 * std::sin(k * 0.01)) + (k * 7919) % 101);
    }
    return canal == 1 ? int16_t(-32768) : int16_t(k - 2500);
}

// Digital channel d at sample k: runs of different lengths, one channel all 1.
bool bBit(int d, int k) {
    return d == 0 ? (k / 70) % 2 == 1 : d == 1 ? true : (k % 3 == 0);
}

// A BINARY record of three analogue channels (a factor of -0.5 and an offset
// on the first) and three digital ones, at 4800 samples a second.
std::string sEscribirBinario(const TempRecordDir& dir) {
    std::vector<std::string> cfg = {"EST,EQ,1999",
                                    "6,3A,3D",
                                    "1,IA,,,A,-0.5,3.25,0,-32767,32767,1,1,P",
                                    "2,IB,,,A,1,0,0,-32767,32767,1,1,P",
                                    "3,VA,,,V,2,0,0,-32767,32767,1,1,P",
                                    "1,D1,,,0",
                                    "2,D2,,,0",
                                    "3,D3,,,0",
                                    "50",
                                    "1",
                                    "4800," + std::to_string(kMuestras),
                                    "01/01/2000,10:00:00.000000",
                                    "01/01/2000,10:00:00.100000",
                                    "BINARY",
                                    "1"};
    dir.write("bin.cfg", joinLines(cfg));
    std::string dat;
    for (int k = 0; k < kMuestras; ++k) {
        putU32(dat, uint32_t(k + 1));
        putU32(dat, 0);
        for (int c = 0; c < 3; ++c) putU16(dat, uint16_t(iMuestra(c, k)));
        putU16(dat, uint16_t(bBit(0, k) | bBit(1, k) << 1 | bBit(2, k) << 2));
    }
    dir.write("bin.dat", dat);
    return dir.path("bin.cfg");
}

bool bIguales(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Lowest and highest of v[i0, i1), gaps left out; false when none.
bool bExtremos(const std::vector<double>& v, int64_t i0, int64_t i1, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (int64_t i = i0; i < i1; ++i)
        if (!std::isnan(v[size_t(i)])) lo = std::min(lo, v[size_t(i)]), hi = std::max(hi, v[size_t(i)]);
    return lo <= hi;
}

// Checks a source against the values and times the facade delivers.
void vComoElRegistro(const UiSerie& s, const std::vector<double>& valores,
                     const std::vector<double>& tiempos) {
    ASSERT_EQ(s.size(), int64_t(valores.size()));
    std::vector<double> x(valores.size()), y(valores.size());
    s.xs(0, s.size(), x.data());
    s.ys(0, s.size(), y.data());
    EXPECT_EQ(x, tiempos);
    EXPECT_TRUE(std::equal(y.begin(), y.end(), valores.begin(), bIguales));
    UiArray ax, ay;
    s.arrays(ax, ay);
    ASSERT_TRUE(ax && ay);
    EXPECT_EQ(*ax, tiempos);
    EXPECT_TRUE(std::equal(ay->begin(), ay->end(), valores.begin(), valores.end(), bIguales));
    // Before the first, on samples, between two, on the last, past it.
    for (double t : {-1.0, 0.0, tiempos[1], tiempos[1] + 1.0, tiempos[4095], tiempos[4096] - 1e-9,
                     tiempos.back(), tiempos.back() + 1.0}) {
        const int64_t want = std::lower_bound(tiempos.begin(), tiempos.end(), t) - tiempos.begin();
        EXPECT_EQ(s.lowerBound(t), want) << t;
    }
    std::mt19937 rng(7);
    std::vector<std::pair<int64_t, int64_t>> rangos = {{0, s.size()}, {0, 1},       {5, 6},
                                                       {2990, 3310},  {3000, 3300}, {4090, 4100},
                                                       {63, 65},      {64, 128},    {s.size() - 1, s.size()}};
    for (int i = 0; i < 200; ++i) {
        int64_t a = rng() % s.size(), b = rng() % (s.size() + 1);
        rangos.push_back({std::min(a, b), std::max(a, b)});
    }
    for (auto [i0, i1] : rangos) {
        double lo = 0, hi = 0, wlo = 0, whi = 0;
        const bool want = bExtremos(valores, i0, i1, wlo, whi);
        ASSERT_EQ(s.minMax(i0, i1, lo, hi), want) << i0 << ".." << i1;
        if (want) {
            EXPECT_EQ(lo, wlo) << i0 << ".." << i1;
            EXPECT_EQ(hi, whi) << i0 << ".." << i1;
        }
    }
}

class SerieCanal : public EntornoGrafico {};

TEST_F(SerieCanal, AChannelReadsAsTheRecordDeliversIt) {
    const std::string path = sEscribirBinario(dir_);
    ASSERT_EQ(dSetFiles(path), 0);
    GeneralHead head;
    ASSERT_EQ(dReadHead(head), 0);
    const std::shared_ptr<const RecordStore> store = pShareStore(head);
    ASSERT_TRUE(store);
    for (int canal = 1; canal <= 3; ++canal) {
        std::vector<double> v, t;
        ASSERT_EQ(dReadAllAnalogicValue(head, canal, v, t), 0);
        // As delivered, and times a display factor that turns the order.
        for (double factor : {1.0, -2.5}) {
            SCOPED_TRACE("analogue " + std::to_string(canal) + " x " + std::to_string(factor));
            std::vector<double> esperados = v;
            for (double& e : esperados) e *= factor;
            const UiSerieRef s = pSerieAnalogica(store, canal, factor);
            ASSERT_TRUE(s);
            vComoElRegistro(*s, esperados, t);
        }
    }
    for (int canal = 1; canal <= 3; ++canal) {
        SCOPED_TRACE("digital " + std::to_string(canal));
        std::vector<double> v, t;
        ASSERT_EQ(dReadAllDigitalValue(head, canal, v, t), 0);
        for (double& e : v) e += 6.0; // standing on its level
        const UiSerieRef s = pSerieDigital(store, canal, 6.0);
        ASSERT_TRUE(s);
        vComoElRegistro(*s, v, t);
    }
    EXPECT_FALSE(pSerieAnalogica(store, 4, 1.0));
    EXPECT_FALSE(pSerieDigital(store, 0, 0.0));
    EXPECT_FALSE(pSerieAnalogica(nullptr, 1, 1.0));
}

// A plotted channel holds its decode: the record's file rewritten and read
// again leaves the trace as it was plotted, and every reader of the trace
// gets those samples.
TEST_F(SerieCanal, APlottedChannelKeepsItsSamplesWhateverIsDecodedAfter) {
    const std::string path = sEscribirBinario(dir_);
    const int w = dVentana();
    vAbrir(path, 1, 0);
    const int g = vGraficos(w).front();
    const int plot = tFilaCanal(g, 1).plot;
    const UiSerieRef s = uiGetPlotSerie(g, kGrfGraph, plot);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), kMuestras);
    std::vector<double> antes(kMuestras);
    s->ys(0, kMuestras, antes.data());
    EXPECT_EQ(antes[1], -0.5 * iMuestra(0, 1) + 3.25);

    // The same record with other samples, decoded for another reader.
    std::string dat;
    for (int k = 0; k < kMuestras; ++k) {
        putU32(dat, uint32_t(k + 1));
        putU32(dat, 0);
        for (int c = 0; c < 3; ++c) putU16(dat, uint16_t(17));
        putU16(dat, 0);
    }
    dir_.write("bin.dat", dat);
    dir_.touchLater("bin.dat");
    ASSERT_EQ(dSetFiles(path), 0);
    GeneralHead head;
    ASSERT_EQ(dReadHead(head), 0);
    std::vector<double> v, t;
    ASSERT_EQ(dReadAllAnalogicValue(head, 1, v, t), 0);
    ASSERT_EQ(v[1], -0.5 * 17 + 3.25);

    std::vector<double> despues(kMuestras);
    s->ys(0, kMuestras, despues.data());
    EXPECT_TRUE(std::equal(despues.begin(), despues.end(), antes.begin(), bIguales));
    UiArray x, y;
    ASSERT_EQ(uiGetPlotData(g, kGrfGraph, plot, x, y), 0);
    ASSERT_TRUE(y);
    EXPECT_TRUE(std::equal(y->begin(), y->end(), antes.begin(), antes.end(), bIguales));
}

} // namespace
