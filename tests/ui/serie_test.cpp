// Trace sources: what a source answers (by its own reads and over arrays),
// and a trace plotted from a source, drawn and read back as the same trace
// plotted from arrays.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <tuple>

#include "ui_fixture.h"

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

// Samples worked out from their index, answered by the base class's own
// search and block reads: x repeats every sample three times, y has a gap
// every seventh sample and a run of gaps from 5000 to 5100.
class Computed : public UiSerie {
public:
    explicit Computed(int64_t n) : n_(n) {}
    int64_t size() const override { return n_; }
    void xs(int64_t i0, int64_t i1, double* out) const override {
        for (int64_t i = i0; i < i1; ++i) *out++ = static_cast<double>(i / 3) * 10.0;
    }
    void ys(int64_t i0, int64_t i1, double* out) const override {
        for (int64_t i = i0; i < i1; ++i) *out++ = valueAt(i);
    }
    static double valueAt(int64_t i) {
        if (i % 7 == 0 || (i >= 5000 && i < 5100)) return kNan;
        return std::sin(0.001 * static_cast<double>(i)) * static_cast<double>(i % 11);
    }

private:
    int64_t n_;
};

struct Samples {
    UiArray x, y;
};

Samples samplesOf(const UiSerie& s) {
    std::vector<double> x(static_cast<std::size_t>(s.size())), y(x.size());
    s.xs(0, s.size(), x.data());
    s.ys(0, s.size(), y.data());
    return {std::make_shared<const std::vector<double>>(std::move(x)),
            std::make_shared<const std::vector<double>>(std::move(y))};
}

} // namespace

TEST(Serie, SearchesAndExtremesAreThoseOfTheSamples) {
    const auto computed = std::make_shared<const Computed>(10000);
    const Samples s = samplesOf(*computed);
    const UiSerieRef arrays = uiArraySerie(s.x, s.y);
    ASSERT_TRUE(arrays);
    for (const UiSerie* source : {static_cast<const UiSerie*>(computed.get()), arrays.get()}) {
        ASSERT_EQ(source->size(), 10000);
        EXPECT_EQ(source->x(4), 10.0);
        EXPECT_TRUE(std::isnan(source->y(7)));
        // Below the first, on a repeated x, between two, on the last, past it.
        for (double at : {-5.0, 0.0, 10.0, 15.0, 33330.0, 33331.0, 1e9}) {
            const int64_t expected = std::lower_bound(s.x->begin(), s.x->end(), at) - s.x->begin();
            EXPECT_EQ(source->lowerBound(at), expected) << at;
        }
        // Empty, one gap, gaps only, one value, across a block seam of the
        // base class's reads, the run of gaps and its edges, everything.
        for (auto [i0, i1] : {std::pair<int64_t, int64_t>{5, 5},
                              {7, 8},
                              {5010, 5090},
                              {8, 9},
                              {4000, 4200},
                              {4090, 8200},
                              {4999, 5101},
                              {0, 10000},
                              {9990, 10000}}) {
            double lo = 12345, hi = -12345;
            double wantLo = std::numeric_limits<double>::infinity(), wantHi = -wantLo;
            for (int64_t i = i0; i < i1; ++i)
                if (!std::isnan((*s.y)[i]))
                    wantLo = std::min(wantLo, (*s.y)[i]), wantHi = std::max(wantHi, (*s.y)[i]);
            const bool any = wantLo <= wantHi;
            ASSERT_EQ(source->minMax(i0, i1, lo, hi), any) << i0 << ".." << i1;
            if (any) {
                EXPECT_EQ(lo, wantLo) << i0 << ".." << i1;
                EXPECT_EQ(hi, wantHi) << i0 << ".." << i1;
            } else {
                EXPECT_EQ(lo, 12345); // left as it was
                EXPECT_EQ(hi, -12345);
            }
        }
    }
    EXPECT_FALSE(uiArraySerie(s.x, std::make_shared<const std::vector<double>>(3, 1.0)));
    EXPECT_FALSE(uiArraySerie(nullptr, s.y));
}

class PlottedSerie : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        p = load(1);
        ASSERT_GT(p, 0);
    }
    QImage drawn() {
        uiDisplayPanel(p);
        const std::string path = (std::filesystem::temp_directory_path() / "drawn.png").string();
        if (uiSavePanelImage(p, path) != 0) return {};
        QImage image(QString::fromStdString(path));
        std::filesystem::remove(path);
        return image;
    }
    int p = 0;
    static constexpr int g = 8;
};

TEST_F(PlottedSerie, ASourceIsDrawnAndReadBackAsTheSameSamplesFromArrays) {
    // Dense enough for min-max columns at the whole range, lines when zoomed.
    const auto source = std::make_shared<const Computed>(200000);
    const Samples s = samplesOf(*source);
    for (auto [x0, x1] : {std::pair<double, double>{0, 666660}, {12000, 14000}}) {
        uiDeletePlot(p, g, -1);
        uiSetAxisRange(p, g, UI_AXIS_X, false, x0, x1);
        const int fromArrays = uiPlotXY(p, g, s.x, s.y, 0xFF0000);
        ASSERT_GT(fromArrays, 0);
        double lo = 0, hi = 0;
        uiGetAxisRange(p, g, UI_AXIS_Y, lo, hi);
        const QImage want = drawn();
        uiDeletePlot(p, g, -1);
        const int plot = uiPlotSerie(p, g, source, 0xFF0000);
        ASSERT_GT(plot, 0);
        double lo2 = 0, hi2 = 0;
        uiGetAxisRange(p, g, UI_AXIS_Y, lo2, hi2);
        EXPECT_EQ(std::tie(lo, hi), std::tie(lo2, hi2)); // the automatic range is the samples'
        ASSERT_FALSE(want.isNull());
        EXPECT_TRUE(drawn() == want) << x0 << ".." << x1;
        EXPECT_EQ(uiGetPlotSerie(p, g, plot).get(), source.get());
        UiArray x, y;
        ASSERT_EQ(uiGetPlotData(p, g, plot, x, y), 0);
        EXPECT_EQ(*x, *s.x);
        EXPECT_TRUE(std::equal(y->begin(), y->end(), s.y->begin(), s.y->end(), [](double a, double b) {
            return a == b || (std::isnan(a) && std::isnan(b));
        }));
    }
    EXPECT_EQ(uiPlotSerie(p, g, nullptr, 0), -1);
    EXPECT_EQ(uiPlotSerie(p, 4, source, 0), -1); // not a graph
    EXPECT_FALSE(uiGetPlotSerie(p, g, 999));
}

TEST_F(PlottedSerie, EveryPlotFromArraysIsASourceOverThem) {
    auto x = std::make_shared<const std::vector<double>>(std::vector<double>{0, 10, 20, 30});
    auto y = std::make_shared<const std::vector<double>>(std::vector<double>{1, kNan, -4, 2});
    const int trace = uiPlotXY(p, g, x, y, 0);
    const int line = uiPlotLine(p, g, 5, 6, 7, 8, 0);
    const UiSerieRef t = uiGetPlotSerie(p, g, trace);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), 4);
    EXPECT_EQ(t->lowerBound(11), 2);
    double lo = 0, hi = 0;
    ASSERT_TRUE(t->minMax(0, 4, lo, hi));
    EXPECT_EQ(std::tie(lo, hi), std::make_tuple(-4.0, 2.0));
    const UiSerieRef l = uiGetPlotSerie(p, g, line);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 2);
    EXPECT_EQ(std::make_tuple(l->x(0), l->y(0), l->x(1), l->y(1)), std::make_tuple(5.0, 6.0, 7.0, 8.0));
}
