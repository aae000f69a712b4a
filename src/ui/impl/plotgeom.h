// Geometry of the graph control without widgets: data <-> pixel mapping,
// axis ticks, and the multi-level min/max envelope that lets a trace of
// millions of samples be drawn at a cost proportional to the pixel width.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace uigeom {

// Linear map of the data interval [d0, d1] onto `length` pixels starting at
// pixel `p0`. With `inverted`, d1 lands on p0 (a Y axis: the top is highest).
struct AxisMap {
    double d0 = 0.0, d1 = 1.0;
    double p0 = 0.0, length = 1.0;
    bool inverted = false;
    double toPixel(double v) const;
    double toData(double pixel) const;
};

// "Nice" tick values (1, 2 or 5 times a power of ten apart) inside [lo, hi],
// at most about `maxTicks` of them. Empty for an empty or non-finite range.
std::vector<double> tickPositions(double lo, double hi, int maxTicks);
// Text of a tick value with as many decimals as the tick step needs.
std::string formatTick(double value, double step);

// Widens a degenerate range (lo == hi, or nothing at all) so it can be drawn.
std::pair<double, double> paddedRange(double lo, double hi);

// Envelope levels: level k (k >= 1) holds the min and max of each block of
// 16^k consecutive samples (the last block may be short). Level 0 is the
// samples themselves and is not stored.
constexpr std::size_t kEnvelopeFanout = 16;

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

// Coarsest level whose blocks are not longer than `samplesPerPixel` samples.
int chooseLevel(double samplesPerPixel);

// Index range [first, last) of the samples with x inside [x0, x1] (x non-decreasing).
std::pair<std::size_t, std::size_t> visibleRange(const std::vector<double>& x, double x0, double x1);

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
std::vector<Column> columnMinMax(const std::vector<double>& x, const std::vector<double>& y,
                                 const Envelope& env, double x0, double x1, int columns);

} // namespace uigeom
