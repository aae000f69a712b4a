// Geometry of the graph control: mapping, ticks and the min/max envelope,
// checked against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "ui/impl/plotgeom.h"

using namespace uigeom;

namespace {

// Min and max of each column by looking at every sample.
std::vector<Column> bruteColumns(const std::vector<double>& x, const std::vector<double>& y, double x0,
                                 double x1, int columns) {
    // Each column starts empty and is marked with has once a sample falls in it.
    std::vector<Column> out(columns);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Both ends of the range count as inside, and gaps never reach the minimum or maximum,
        // where a NaN would spoil the comparisons.
        if (x[i] < x0 || x[i] > x1 || std::isnan(y[i])) continue;
        // Columns leave out their right edge, so a sample exactly at x1 is below no edge and stays
        // in the last column.
        int c = columns - 1;
        // A plain search from the left. With edges at 0, 10 and 20, a sample at 10 goes to the
        // second column. The edges come from columnEdge itself, so samples on a border are judged
        // with the same rounding as the library's edges.
        for (int k = 0; k < columns; ++k)
            if (x[i] < columnEdge(x0, x1, k + 1, columns)) {
                c = k;
                break;
            }
        Column& col = out[c];
        // The first sample sets both ends; comparing with the starting numbers could leave a value
        // that is in no sample.
        col.lo = col.has ? std::min(col.lo, y[i]) : y[i];
        col.hi = col.has ? std::max(col.hi, y[i]) : y[i];
        col.has = true;
    }
    return out;
}

struct Trace {
    std::vector<double> x, y;
    // A source over copies of the samples.
    UiSerieRef serie() const {
        // The source shares ownership of its own vectors, so it outlives the trace and does not
        // see later changes to x or y.
        return uiArraySerie(std::make_shared<const std::vector<double>>(x),
                            std::make_shared<const std::vector<double>>(y));
    }
};

// A source for tests that look only at the positions; the values are zeros, one per position
// because both arrays must match in length.
UiSerieRef serieOf(const std::vector<double>& x) {
    return uiArraySerie(std::make_shared<const std::vector<double>>(x),
                        std::make_shared<const std::vector<double>>(x.size(), 0.0));
}

// Noisy signal with spikes and repeated time stamps, so extremes sit anywhere.
Trace makeTrace(std::size_t n, unsigned seed) {
    // The same seed gives the same trace on each run, so a failing case can be repeated.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    Trace t;
    double time = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        t.x.push_back(time);
        // Time stands still after samples 3, 10, 17 and so on, so samples 3 and 4 share a stamp;
        // otherwise it moves on by 1 to 3. It never goes back, which the binary search over
        // positions needs.
        time += (i % 7 == 3) ? 0.0 : 1.0 + (rng() % 3);
        double v = std::sin(i * 0.01) * 100.0 + noise(rng);
        // About one sample in 997 gets a spike of up to 1000 either way, well outside the sine of
        // 100, so skipping a single sample can change a result.
        if (rng() % 997 == 0) v += 1000.0 * noise(rng);
        t.y.push_back(v);
    }
    return t;
}

} // namespace

TEST(PlotGeom, AxisMapRoundTripsAndInvertsForY) {
    // The fields are the low and high data values, the first pixel, the length in pixels and
    // whether the axis is turned over. Here -10..30 covers pixels 50 to 250.
    AxisMap x{-10.0, 30.0, 50.0, 200.0, false};
    EXPECT_DOUBLE_EQ(x.toPixel(-10.0), 50.0);
    EXPECT_DOUBLE_EQ(x.toPixel(30.0), 250.0);
    // Pixel 150 is halfway along the 200, so it gives -10 + 20 = 10.
    EXPECT_DOUBLE_EQ(x.toData(150.0), 10.0);
    AxisMap y{0.0, 1.0, 10.0, 100.0, true};
    EXPECT_DOUBLE_EQ(y.toPixel(1.0), 10.0); // the top is the highest value
    EXPECT_DOUBLE_EQ(y.toPixel(0.0), 110.0);
    EXPECT_DOUBLE_EQ(y.toData(y.toPixel(0.25)), 0.25);
    // A range of no width would divide by zero; the pixel must still be a finite number.
    AxisMap flat{5.0, 5.0, 0.0, 100.0, false};
    EXPECT_TRUE(std::isfinite(flat.toPixel(7.0)));
}

TEST(PlotGeom, TicksAreRoundStepsInsideTheRange) {
    struct Case {
        double lo, hi;
        int max;
        // The expected step is the next of 1, 2 or 5 times a power of ten that needs no more than
        // max steps. For -3..7 and 4, 10 / 4 = 2.5 goes up to 5.
        double step;
    } cases[] = {
        {0.0, 100.0, 5, 20.0}, {0.0, 1.0, 10, 0.1},      {-3.0, 7.0, 4, 5.0},
        {1e6, 2e6, 5, 2e5},    {0.013, 0.019, 3, 0.002},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = tickPositions(c.lo, c.hi, c.max);
        ASSERT_GE(t.size(), 2u) << c.lo << ".." << c.hi;
        // The limit counts steps, so there may be one tick more: 0..100 in five steps of 20 has
        // six ticks.
        EXPECT_LE(static_cast<int>(t.size()), c.max + 1);
        EXPECT_NEAR(t[1] - t[0], c.step, c.step * 1e-9);
        EXPECT_GE(t.front(), c.lo - c.step * 1e-9);
        EXPECT_LE(t.back(), c.hi + c.step * 1e-9);
        // std::remainder measures to the nearest multiple, so a tick a hair below one gives nearly
        // 0, where fmod would give nearly a whole step.
        for (double v : t) EXPECT_NEAR(std::remainder(v, c.step), 0.0, c.step * 1e-6);
    }
    EXPECT_TRUE(tickPositions(5.0, 5.0, 5).empty());
    EXPECT_TRUE(tickPositions(0.0, std::numeric_limits<double>::infinity(), 5).empty());
    // The step decides the decimals, which hides the rounding error of the sum.
    EXPECT_EQ(formatTick(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(formatTick(2e5, 2e5), "200000");
}

TEST(PlotGeom, PaddedRangeWidensDegenerateRanges) {
    EXPECT_EQ(paddedRange(2.0, 8.0), std::make_pair(2.0, 8.0));
    // A single value gets room on both sides, so it does not lie on an edge of the graph.
    const auto one = paddedRange(10.0, 10.0);
    EXPECT_LT(one.first, 10.0);
    EXPECT_GT(one.second, 10.0);
    // These are the starting values of a search that found no sample, with the low end above the
    // high one. They still have to give a range that can be drawn.
    const auto none =
        paddedRange(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
    EXPECT_LT(none.first, none.second);
}

TEST(PlotGeom, EnvelopeLevelsAreSixteenTimesCoarser) {
    const Trace t = makeTrace(5000, 1);
    const Envelope env(t.y);
    // Each level rounds up, as the last block may be partly full: 5000 / 16 gives 313, then 20, 2
    // and 1. Level 1 is the finest, and level 0 stands for the samples themselves.
    ASSERT_EQ(env.levels(), 4); // 313, 20, 2, 1 blocks
    EXPECT_EQ(env.mins(1).size(), 313u);
    EXPECT_EQ(env.mins(2).size(), 20u);
    EXPECT_EQ(env.maxs(4).size(), 1u);
    // The one block at the top covers the whole trace, so it must hold the extremes of all
    // samples, spikes included.
    EXPECT_EQ(env.maxs(4)[0], *std::max_element(t.y.begin(), t.y.end()));
    EXPECT_EQ(env.mins(4)[0], *std::min_element(t.y.begin(), t.y.end()));
}

TEST(PlotGeom, RangeMinMaxMatchesBruteForceAtEveryLevelLimit) {
    const Trace t = makeTrace(70000, 2);
    const Envelope env(t.y);
    std::mt19937 rng(3);
    for (int trial = 0; trial < 300; ++trial) {
        // The end is not part of the range, so b may equal the size while a may not; the swap puts
        // them in order.
        std::size_t a = rng() % t.y.size(), b = rng() % (t.y.size() + 1);
        if (a > b) std::swap(a, b);
        const auto [lo, hi] = std::minmax_element(t.y.begin() + a, t.y.begin() + b);
        // The level is the coarsest the search may use. It changes only the work done, so every
        // limit must give the same pair, down to 0, which reads just samples.
        for (int level = 0; level <= env.levels(); ++level) {
            const auto got = env.rangeMinMax(t.y, a, b, level);
            if (a == b) {
                // An empty range has no extremes and gives a pair of zeros; it is left here,
                // before lo and hi are read, since they point at no sample of the range.
                EXPECT_EQ(got, std::make_pair(0.0, 0.0));
                continue;
            }
            EXPECT_EQ(got.first, *lo) << a << ".." << b << " level " << level;
            EXPECT_EQ(got.second, *hi) << a << ".." << b << " level " << level;
        }
    }
}

TEST(PlotGeom, ColumnMinMaxEqualsBruteForce) {
    // The cases cover no samples, a single one, fewer samples than columns, many per column, and
    // windows that start before the data or end after it.
    struct Case {
        std::size_t samples;
        double from, to; // zoom as fractions of the time span
        int columns;
    } cases[] = {
        {0, 0.0, 1.0, 100},       {1, 0.0, 1.0, 50},         {1, 0.5, 2.0, 50},
        {2, 0.0, 1.0, 1},         {37, 0.0, 1.0, 300},       {1000, 0.0, 1.0, 7},
        {100000, 0.0, 1.0, 640},  {100000, 0.25, 0.26, 640}, {100000, -0.5, 0.1, 333},
        {100000, 0.9, 1.7, 1000}, {250000, 0.0, 1.0, 1},     {250000, 0.123, 0.125, 800},
    };
    for (const Case& c : cases) {
        const Trace t = makeTrace(c.samples, static_cast<unsigned>(c.samples + c.columns));
        // With no samples or just one the span would be 0, so it is held at 1 to give the window a
        // width. In the case of one sample seen from 0.5 to 2.0, the sample at 0 lies outside and
        // all columns stay empty.
        const double span = t.x.empty() ? 1.0 : std::max(1.0, t.x.back());
        const double x0 = c.from * span, x1 = c.to * span;
        const std::vector<Column> got = columnMinMax(*t.serie(), x0, x1, c.columns);
        const std::vector<Column> want = bruteColumns(t.x, t.y, x0, x1, c.columns);
        ASSERT_EQ(got.size(), want.size());
        for (int k = 0; k < c.columns; ++k) {
            ASSERT_EQ(got[k].has, want[k].has) << c.samples << " samples, column " << k;
            if (want[k].has) {
                // Exact equality is right here: both sides pick one of the samples and do no
                // arithmetic on it.
                EXPECT_EQ(got[k].lo, want[k].lo) << c.samples << " samples, column " << k;
                EXPECT_EQ(got[k].hi, want[k].hi) << c.samples << " samples, column " << k;
            }
        }
    }
}

// Gaps (NaN) are left out at every level, in runs shorter and longer than a
// block, at the start and at the end; a range of gaps only is empty.
TEST(PlotGeom, GapsAreLeftOutOfEnvelopesAndColumns) {
    Trace t = makeTrace(20000, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Turns the samples from the first index up to, but not including, the last into gaps.
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) t.y[i] = nan;
    };
    blank(0, 3);
    // This run lies inside one block of 16, which keeps real values on both sides.
    blank(100, 105);
    // 4096 is the start of a block at several levels, and 600 samples fill 37 blocks of 16 and two
    // of 256, so there are blocks with nothing but gaps above the first level as well.
    blank(4096, 4096 + 600);
    blank(19990, 20000);
    const Envelope env(t.y);
    std::mt19937 rng(5);
    for (int trial = 0; trial < 300; ++trial) {
        // b is at least a + 1, so the range is never empty, though it may hold only gaps.
        std::size_t a = rng() % t.y.size(), b = a + 1 + rng() % (t.y.size() - a);
        // If nothing but gaps is found, these stay at plus and minus infinity, and rangeMinMax
        // must give the same pair, not the zeros of an empty range.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (std::size_t i = a; i < b; ++i)
            if (!std::isnan(t.y[i])) lo = std::min(lo, t.y[i]), hi = std::max(hi, t.y[i]);
        for (int level = 0; level <= env.levels(); ++level) {
            const auto got = env.rangeMinMax(t.y, a, b, level);
            EXPECT_EQ(got.first, lo) << a << ".." << b << " level " << level;
            EXPECT_EQ(got.second, hi) << a << ".." << b << " level " << level;
        }
    }
    const auto all = env.rangeMinMax(t.y, 4096, 4096 + 600, env.levels());
    // A low end above the high one is how a range of gaps shows that it holds no value.
    EXPECT_GT(all.first, all.second);
    // About 2857, 31 and 4 samples per column on average, so that columns both wide and narrow
    // against a block meet the gaps.
    for (int columns : {7, 640, 5000}) {
        const std::vector<Column> got = columnMinMax(*t.serie(), 0, t.x.back(), columns);
        const std::vector<Column> want = bruteColumns(t.x, t.y, 0, t.x.back(), columns);
        for (int k = 0; k < columns; ++k) {
            ASSERT_EQ(got[k].has, want[k].has) << columns << " columns, column " << k;
            if (want[k].has) {
                EXPECT_EQ(got[k].lo, want[k].lo);
                EXPECT_EQ(got[k].hi, want[k].hi);
            }
        }
    }
}

TEST(PlotGeom, VisibleRangeFindsSamplesByBinarySearch) {
    using Range = std::pair<int64_t, int64_t>;
    const UiSerieRef x = serieOf({0, 10, 10, 20, 30});
    // The result is a pair of indices, the second one past the last sample. Both ends of the
    // window count, so 10..20 takes both tens and the twenty: 1 to 4.
    EXPECT_EQ(visibleRange(*x, 10, 20), Range(1, 4));
    // No sample lies in the window; the two equal indices mark where one would go.
    EXPECT_EQ(visibleRange(*x, 11, 19), Range(3, 3));
    EXPECT_EQ(visibleRange(*x, -5, 100), Range(0, 5));
    EXPECT_EQ(visibleRange(*x, 30, 30), Range(4, 5));
    EXPECT_EQ(visibleRange(*serieOf({}), 0, 1), Range(0, 0));
}

namespace {

// Tells whether a step is 1, 2 or 5 times a power of ten: 20000 divided by 10000 leaves 2, which
// passes. The small amount added before the floor keeps a logarithm just under a whole number from
// falling to the power below.
bool isRound(double step) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / magnitude;
    return std::fabs(m - 1.0) < 1e-9 || std::fabs(m - 2.0) < 1e-9 || std::fabs(m - 5.0) < 1e-9;
}

// Width of a label in a font of 6 pixels per character.
double sixPerChar(const std::string& text) {
    return 6.0 * static_cast<double>(text.size());
}

} // namespace

TEST(PlotGeom, ValueTicksAreRoundAndAtLeastThreeOnAnyHeight) {
    struct Case {
        double lo, hi, height;
    };
    const Case cases[] = {{-317.0, 317.0, 20.0}, {-317.0, 317.0, 300.0}, {0.0, 1.0, 25.0},
                          {0.0, 20000.0, 34.0},  {-0.004, 0.07, 40.0},   {26.5, 32.0, 200.0},
                          {-1e6, 3e6, 500.0},    {99.0, 101.0, 28.0},    {0.0, 5.0, 1000.0},
                          {-12.0, -3.0, 60.0},   {-2417.3, 1820.0, 34.0}};
    for (const Case& c : cases) {
        // The last argument is the least distance in pixels wanted between ticks; having three
        // ticks comes before it.
        const std::vector<double> t = valueTicks(c.lo, c.hi, c.height, 12.0);
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " on " << c.height << " px");
        ASSERT_GE(t.size(), 3u);
        const double step = t[1] - t[0];
        EXPECT_TRUE(isRound(step)) << step;
        for (double v : t) {
            EXPECT_GE(v, c.lo - 1e-9 * step);
            EXPECT_LE(v, c.hi + 1e-9 * step);
            // Dividing by the step must leave a whole number, so the ticks are multiples of it and
            // not just evenly spaced from the low end.
            EXPECT_NEAR(v / step, std::round(v / step), 1e-6);
        }
        // Labels keep their distance unless the next round step would
        // leave fewer than three.
        const double spacing = step * c.height / (c.hi - c.lo);
        if (spacing < 12.0 - 1e-9) {
            // The 1% added makes the search go past the present step. For -317..317 on 20 pixels
            // the step is 200, only 6.3 pixels apart; the next one, 500, would leave the single
            // tick at 0.
            const double wider = roundStepAtLeast(step * 1.01);
            EXPECT_LT(std::floor(c.hi / wider) - std::ceil(c.lo / wider) + 1.0, 3.0);
        }
        // And the count follows the height: twice the spacing would not do.
        EXPECT_LE(static_cast<double>(t.size()), c.height / 12.0 + 3.0);
    }
    // A range with no width or with an end that is not a number gives no ticks, and the call still
    // returns.
    EXPECT_TRUE(valueTicks(5.0, 5.0, 100.0, 12.0).empty());
    EXPECT_TRUE(valueTicks(0.0, std::nan(""), 100.0, 12.0).empty());
}

TEST(PlotGeom, TimeLabelsCountFromTheOriginGiven) {
    // Time axes in µs labelled from a trigger: round values counted from
    // the origin, "0" exactly on it, the same spacing as without an origin.
    struct Case {
        double x0, x1, unit, origin;
        const char* zero; // the text at the origin
    };
    const Case cases[] = {
        {0.0, 400000.0, 1000.0, 100000.0, "0"},     {0.0, 400000.0, 1000.0, 12345.0, "0"},
        {95000.0, 105000.0, 1000.0, 100000.0, "0"}, {0.0, 400000.0, 1e6, 250000.0, "0.00"},
        {0.0, 400000.0, 1.0, 333.0, "0"},
    };
    // A fixed width, whatever the text, so the minus signs and digits that the origin brings don't
    // change the step chosen.
    const auto thirty = [](const std::string&) { return 30.0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " from " << c.origin);
        const AxisMap m{c.x0, c.x1, 0.0, 500.0, false};
        const std::vector<AxisLabel> labels = timeLabels(m, c.unit, 12.0, thirty, c.origin);
        const std::vector<AxisLabel> plain = timeLabels(m, c.unit, 12.0, thirty);
        ASSERT_GE(labels.size(), 3u);
        ASSERT_GE(plain.size(), 3u);
        // The step: the closest two labels (one between may be left out).
        const auto fStep = [&](const std::vector<AxisLabel>& ls) {
            double d = 1e300;
            for (size_t i = 1; i < ls.size(); ++i) d = std::min(d, (ls[i].value - ls[i - 1].value) / c.unit);
            return d;
        };
        const double step = fStep(labels);
        EXPECT_NEAR(step, fStep(plain), 1e-9 * step);
        bool zero = false;
        for (const AxisLabel& l : labels) {
            // The number shown is counted from the origin and in the unit. It is this number, not
            // the position on the axis, that has to be a multiple of the step.
            const double shown = (l.value - c.origin) / c.unit;
            EXPECT_NEAR(shown / step, std::round(shown / step), 1e-9) << l.text;
            EXPECT_EQ(l.text, formatTick(shown, step));
            EXPECT_GE(l.value, c.x0);
            EXPECT_LE(l.value, c.x1);
            // Compared exactly: the label must sit on the origin itself, not a rounding error
            // away. If none does, zero stays false and the check after the loop fails.
            if (l.value == c.origin) zero = (l.text == c.zero);
        }
        EXPECT_TRUE(zero) << "no label " << c.zero << " at the origin";
        // Before the origin the labels are negative.
        EXPECT_EQ(labels.front().text[0] == '-', labels.front().value < c.origin);
    }
    // No origin is the plain axis; an origin that is not a number is none.
    const AxisMap m{0.0, 400000.0, 0.0, 500.0, false};
    const auto a = timeLabels(m, 1000.0, 12.0, thirty, std::nan(""));
    const auto b = timeLabels(m, 1000.0, 12.0, thirty);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].text, b[i].text);
}

TEST(PlotGeom, TimeLabelsAreRoundInTheUnitAndStayInsideTheWidth) {
    struct Case {
        double x0, x1, unit, width;
        const char* first; // text of the first label
    };
    const Case cases[] = {{0.0, 500000.0, 1000.0, 500.0, "0"},     {0.0, 500000.0, 1.0, 500.0, "0"},
                          {0.0, 500000.0, 1e6, 1500.0, "0.00"},    {0.0, 500000.0, 1000.0, 120.0, "0"},
                          {123456.0, 123789.0, 1000.0, 900.0, ""}, {-20000.0, 2.5e6, 1000.0, 700.0, "0"},
                          {0.0, 499999.0, 1000.0, 1500.0, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " unit " << c.unit << " on " << c.width);
        // The axis starts at pixel 60, so a label placed as if it began at 0 would be noticed.
        const AxisMap m{c.x0, c.x1, 60.0, c.width, false};
        const std::vector<AxisLabel> labels = timeLabels(m, c.unit, 12.0, sixPerChar);
        ASSERT_GE(labels.size(), 2u);
        if (*c.first) EXPECT_EQ(labels.front().text, c.first);
        // Far to the left, so the first label passes the check on the gap.
        double before = -1e300;
        for (const AxisLabel& l : labels) {
            EXPECT_GE(l.left, 60.0);
            EXPECT_LE(l.left + l.width, 60.0 + c.width + 1e-9);
            EXPECT_GE(l.left, before + 12.0 - 1e-9); // apart by the gap
            before = l.left + l.width;
            EXPECT_EQ(l.width, sixPerChar(l.text));
            const double shown = l.value / c.unit;
            // The step between the first two labels sets the decimals for all of them.
            EXPECT_EQ(l.text, formatTick(shown, std::fabs(labels[1].value - labels[0].value) / c.unit));
        }
        const double step = (labels.back().value - labels.front().value) / c.unit;
        EXPECT_GT(step, 0.0);
        // The count follows the width: a label at least every 200 px.
        EXPECT_GE(static_cast<double>(labels.size()), c.width / 200.0);
    }
    // The last label of a range ending on a tick is kept whole, not cut.
    const AxisMap m{0.0, 500000.0, 0.0, 800.0, false};
    const std::vector<AxisLabel> labels = timeLabels(m, 1000.0, 12.0, sixPerChar);
    EXPECT_EQ(labels.back().text, "500");
    // The text is 18 pixels wide and its tick is at 800. Centred it would run from 791 to 809, so
    // it is moved left to end with the axis.
    EXPECT_DOUBLE_EQ(labels.back().left + labels.back().width, 800.0);
}

// Ranges a deep zoom or a wide one reaches: the ticks stay few and the
// loops end (a step finer than the numbers' precision used to repeat one
// tick until memory ran out).
TEST(PlotGeom, TicksOfAnyRangeAreBoundedAndDistinct) {
    // Near 100000 doubles are about 1.5e-11 apart, so the first range has no number between its
    // ends. The others come close to the largest and smallest doubles or leave a few representable
    // steps.
    const struct {
        double lo, hi;
    } ranges[] = {
        {100000.0, 100000.0 + 1e-11},  {1e15, 1e15 + 0.25}, {-1e300, 1e300}, {1e-300, 2e-300}, {0.0, 1e-320},
        {123456.789, 123456.789000001}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.lo << ".." << r.hi);
        for (const std::vector<double>& t :
             {tickPositions(r.lo, r.hi, 10), valueTicks(r.lo, r.hi, 400.0, 12.0)}) {
            // An upper bound on the count, whatever the range; an empty list is accepted as well.
            EXPECT_LE(t.size(), 10001u);
            // Strictly growing, so a tick that rounds to the one before it may not appear twice.
            for (size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]);
        }
        const AxisMap m{r.lo, r.hi, 0.0, 800.0, false};
        const std::vector<AxisLabel> labels = timeLabels(m, 1.0, 12.0, sixPerChar);
        // Labels are kept at least 12 pixels apart, so 800 pixels hold no more than 66.
        EXPECT_LE(labels.size(), 800u / 12u);
        for (size_t i = 1; i < labels.size(); ++i) EXPECT_GT(labels[i].value, labels[i - 1].value);
    }
    // Where the range still has room for distinct round values they are found.
    EXPECT_EQ(tickPositions(1e15, 1e15 + 4.0, 4),
              (std::vector<double>{1e15, 1e15 + 1, 1e15 + 2, 1e15 + 3, 1e15 + 4}));
}

TEST(PlotGeom, LevelLabelsNameEachVisibleLevelOnce) {
    // Three channels of a logic graph at levels 30, 28 and 26 (name at +0.5).
    const std::vector<Level> levels = {{30.5, "TRIP"}, {28.5, "START"}, {26.5, "BREAKER"}};
    // 60 pixels for 6.5 units is about 9.2 each, so names two units apart are some 18 pixels from
    // each other, more than the 10 a name needs.
    const AxisMap tall{25.5, 32.0, 0.0, 60.0, true};
    const std::vector<AxisLabel> shown = levelLabels(levels, tall, 10.0);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "TRIP"); // top first
    EXPECT_EQ(shown[2].text, "BREAKER");
    // On this upright axis left and width run downwards, and each name is centred on its level.
    for (const AxisLabel& l : shown) EXPECT_NEAR(l.left + l.width / 2.0, tall.toPixel(l.value), 1e-9);
    // Squeezed into 12 pixels, every other name gives way.
    EXPECT_EQ(levelLabels(levels, AxisMap{25.5, 32.0, 0.0, 12.0, true}, 10.0).size(), 1u);
    // A level outside the range is not named.
    EXPECT_EQ(levelLabels(levels, AxisMap{28.0, 32.0, 0.0, 60.0, true}, 10.0).size(), 2u);
}
