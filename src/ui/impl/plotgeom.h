// Geometry of the graph control without widgets: data <-> pixel mapping,
// axis ticks, and the multi-level min/max envelope that lets a trace of
// millions of samples be drawn at a cost proportional to the pixel width.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/ui_graph.h"

namespace uigeom {

// Linear map of the data interval [d0, d1] onto `length` pixels starting at
// pixel `p0`. With `inverted`, d1 lands on p0 (a Y axis: the top is highest).
struct AxisMap {
    double d0 = 0.0, d1 = 1.0;
    double p0 = 0.0, length = 1.0;
    bool inverted = false;
    // Inline: a trace drawn as lines maps every sample on screen.
    double toPixel(double v) const {
        const double span = d1 - d0;
        double t = span != 0.0 ? (v - d0) / span : 0.0;
        if (inverted) t = 1.0 - t;
        return p0 + t * length;
    }
    double toData(double pixel) const;
};

// "Nice" tick values (1, 2 or 5 times a power of ten apart) inside [lo, hi],
// at most about `maxTicks` of them. Empty for an empty or non-finite range.
std::vector<double> tickPositions(double lo, double hi, int maxTicks);
// Text of a tick value with as many decimals as the tick step needs.
std::string formatTick(double value, double step);

// Round tick steps: 1, 2 or 5 times a power of ten.
double roundStepAtLeast(double raw);
double roundStepBelow(double step);

// Ticks of a value axis `length` pixels long: round values at least
// `minSpacing` pixels apart, yet at least three whenever the range holds
// three round values (a short axis lets them come closer instead).
std::vector<double> valueTicks(double lo, double hi, double length, double minSpacing);

// One label of an axis: the tick's data value, its text, and the label's
// left edge and width along the axis, in pixels.
struct AxisLabel {
    double value = 0.0;
    std::string text;
    double left = 0.0, width = 0.0;
};

// Labels of a time axis whose data are microseconds, shown in units of
// `unit` microseconds: ticks at round values of the unit, as many as fit
// the width with `gap` pixels between labels, every label kept inside
// [m.p0, m.p0 + m.length]. `textWidth` measures a label. Labels count from
// `origin` (data units): the time v is labelled (v - origin) / unit.
std::vector<AxisLabel> timeLabels(const AxisMap& m, double unit, double gap,
                                  const std::function<double(const std::string&)>& textWidth,
                                  double origin = 0.0);

// A named level of a logic graph (a channel standing at `level`).
struct Level {
    double level = 0.0;
    std::string name;
};
// The levels that get their name on a value axis: those inside the axis,
// each at least `minSpacing` pixels from the one named before it, highest
// first; `left` and `width` are the name's rows along the axis.
std::vector<AxisLabel> levelLabels(const std::vector<Level>& levels, const AxisMap& m, double minSpacing);

// Widens a degenerate range (lo == hi, or nothing at all) so it can be drawn.
std::pair<double, double> paddedRange(double lo, double hi);

// Envelope levels: level k (k >= 1) holds the min and max of each block of
// 16^k consecutive samples (the last block may be short). Level 0 is the
// samples themselves and is not stored. Gaps (NaN samples) are left out: a
// range or block of gaps only has lo > hi.
constexpr std::size_t kEnvelopeFanout = 16;
constexpr int kEnvelopeFanoutBits = 4; // kEnvelopeFanout == 1 << kEnvelopeFanoutBits
static_assert(kEnvelopeFanout == std::size_t(1) << kEnvelopeFanoutBits);

class Envelope {
public:
    Envelope() = default;
    explicit Envelope(const std::vector<double>& y);
    int levels() const { return static_cast<int>(mins_.size()); } // stored levels (k = 1..levels())
    const std::vector<double>& mins(int level) const { return mins_[level - 1]; }
    const std::vector<double>& maxs(int level) const { return maxs_[level - 1]; }
    // Min and max of y[i0, i1) using blocks no coarser than `maxLevel`; (0, 0) for an empty range.
    std::pair<double, double> rangeMinMax(const std::vector<double>& y, std::size_t i0, std::size_t i1,
                                          int maxLevel) const;

private:
    std::vector<std::vector<double>> mins_, maxs_;
};

// Index range [first, last) of the samples with x inside [x0, x1].
std::pair<int64_t, int64_t> visibleRange(const UiSerie& serie, double x0, double x1);

// Below this many samples per pixel a trace is drawn as lines between samples.
constexpr double kLineDrawLimit = 64.0;

// One pixel column of a trace: whether samples fall in it and their extent.
struct Column {
    bool has = false;
    double lo = 0.0, hi = 0.0;
};

// Left edge of pixel column c: x0 + (x1 - x0) * c / columns.
double columnEdge(double x0, double x1, int c, int columns);
// Min and max of y per pixel column: column c covers x in
// [columnEdge(c), columnEdge(c + 1)), the last column also x1.
std::vector<Column> columnMinMax(const UiSerie& serie, double x0, double x1, int columns);

} // namespace uigeom
