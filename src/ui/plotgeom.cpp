#include "ui/impl/plotgeom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace uigeom {

double AxisMap::toData(double pixel) const {
    double t = length != 0.0 ? (pixel - p0) / length : 0.0;
    if (inverted) t = 1.0 - t;
    return d0 + t * (d1 - d0);
}

std::string formatTick(double value, double step) {
    int decimals = 0;
    if (step > 0.0 && step < 1.0)
        decimals = std::min(12, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

namespace {

// No axis is drawn with more ticks than this; a step finer than that is of
// no use to a caller, which widens it.
constexpr double kMaxTicks = 10000.0;

// Multiples of `step` inside [lo, hi]. Computed from their index, not
// accumulated, so they stay exact multiples however many there are. None
// when there would be more than kMaxTicks, or when the step is too fine
// for the indices to be told apart (a deep zoom far from 0).
std::vector<double> multiplesInside(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (!(step > 0.0) || !std::isfinite(step)) return ticks;
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > kMaxTicks || first + 1.0 == first ||
        last + 1.0 == last)
        return ticks;
    for (double k = first;; k += 1.0) {
        double v = k * step;
        if (v > hi + step * 1e-9) break;
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        ticks.push_back(v);
    }
    return ticks;
}

bool validRange(double lo, double hi) {
    return std::isfinite(lo) && std::isfinite(hi) && hi > lo;
}

} // namespace

double roundStepAtLeast(double raw) {
    if (!(raw > 0.0) || !std::isfinite(raw)) return 0.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw * (1.0 - 1e-12)) return m * magnitude;
    return 10.0 * magnitude;
}

double roundStepBelow(double step) {
    if (!(step > 0.0) || !std::isfinite(step)) return 0.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = std::round(step / magnitude);
    return m >= 5.0 ? 2.0 * magnitude : m >= 2.0 ? magnitude : 0.5 * magnitude;
}

std::vector<double> tickPositions(double lo, double hi, int maxTicks) {
    if (!validRange(lo, hi) || maxTicks < 1) return {};
    return multiplesInside(lo, hi, roundStepAtLeast((hi - lo) / maxTicks));
}

std::vector<double> valueTicks(double lo, double hi, double length, double minSpacing) {
    if (!validRange(lo, hi) || !(length > 0.0)) return {};
    double step = roundStepAtLeast(std::max(minSpacing, 1.0) * (hi - lo) / length);
    std::vector<double> ticks = multiplesInside(lo, hi, step);
    // Three round values always fit in a range three steps wide.
    while (ticks.size() < 3 && step > (hi - lo) / 3.0) {
        step = roundStepBelow(step);
        ticks = multiplesInside(lo, hi, step);
    }
    return ticks;
}

std::vector<AxisLabel> timeLabels(const AxisMap& m, double unit, double gap,
                                  const std::function<double(const std::string&)>& textWidth, double origin) {
    std::vector<AxisLabel> labels;
    if (!std::isfinite(origin)) origin = 0.0;
    const double lo = (std::min(m.d0, m.d1) - origin) / unit, hi = (std::max(m.d0, m.d1) - origin) / unit;
    if (!(unit > 0.0) || !validRange(lo, hi) || !(m.length > 0.0)) return labels;
    const double pixelsPerUnit = m.length / (hi - lo);
    // Widen the step until the widest label and its gap fit between ticks.
    double step = roundStepAtLeast(40.0 / pixelsPerUnit);
    for (int tries = 0; tries < 64 && step > 0.0; ++tries) {
        labels.clear();
        double widest = 0.0;
        for (double v : multiplesInside(lo, hi, step)) {
            AxisLabel l{v * unit + origin, formatTick(v == 0.0 ? 0.0 : v, step), 0.0, 0.0};
            l.width = textWidth(l.text);
            widest = std::max(widest, l.width);
            labels.push_back(std::move(l));
        }
        if (widest + gap <= step * pixelsPerUnit) break;
        step = roundStepAtLeast(step * 1.5);
    }
    // Labels at the ends slide inward; one that would then touch its
    // neighbour is left out.
    std::vector<AxisLabel> placed;
    const double right = m.p0 + m.length;
    for (AxisLabel& l : labels) {
        l.left = std::clamp(m.toPixel(l.value) - l.width / 2.0, m.p0, std::max(m.p0, right - l.width));
        if (l.left + l.width > right + 0.5) continue;
        if (!placed.empty() && l.left < placed.back().left + placed.back().width + gap) continue;
        placed.push_back(std::move(l));
    }
    return placed;
}

std::vector<AxisLabel> levelLabels(const std::vector<Level>& levels, const AxisMap& m, double minSpacing) {
    std::vector<Level> sorted = levels;
    std::sort(sorted.begin(), sorted.end(), [](const Level& a, const Level& b) { return a.level > b.level; });
    const double lo = std::min(m.d0, m.d1), hi = std::max(m.d0, m.d1);
    std::vector<AxisLabel> labels;
    for (const Level& l : sorted) {
        if (l.level < lo || l.level > hi) continue;
        const double at = m.toPixel(l.level);
        if (!labels.empty() && std::fabs(at - (labels.back().left + minSpacing / 2.0)) < minSpacing) continue;
        labels.push_back(AxisLabel{l.level, l.name, at - minSpacing / 2.0, minSpacing});
    }
    return labels;
}

std::pair<double, double> paddedRange(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) return {0.0, 1.0};
    if (lo == hi) {
        const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        return {lo - pad, hi + pad};
    }
    return {lo, hi};
}

Envelope::Envelope(const std::vector<double>& y) {
    const std::vector<double>* srcMin = &y;
    const std::vector<double>* srcMax = &y;
    while (srcMin->size() > 1) {
        const std::size_t n = srcMin->size();
        const std::size_t blocks = (n + kEnvelopeFanout - 1) / kEnvelopeFanout;
        std::vector<double> mn(blocks), mx(blocks);
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t i0 = b * kEnvelopeFanout;
            const std::size_t i1 = std::min(n, i0 + kEnvelopeFanout);
            // Gaps (NaN) compare false both ways and are left out; a block
            // of gaps only is empty (lo > hi).
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            for (std::size_t i = i0; i < i1; ++i) {
                const double a = (*srcMin)[i], b = (*srcMax)[i];
                lo = a < lo ? a : lo;
                hi = b > hi ? b : hi;
            }
            mn[b] = lo;
            mx[b] = hi;
        }
        mins_.push_back(std::move(mn));
        maxs_.push_back(std::move(mx));
        srcMin = &mins_.back();
        srcMax = &maxs_.back();
    }
}

namespace {

// Lowest and highest of v[a, b) into lo and hi; gaps (NaN) compare false
// both ways and are left out.
void vSpanMinMax(const std::vector<double>& mins, const std::vector<double>& maxs, std::size_t a,
                 std::size_t b, double& lo, double& hi) {
    const double* mn = mins.data();
    const double* mx = maxs.data();
    for (std::size_t i = a; i < b; ++i) {
        lo = mn[i] < lo ? mn[i] : lo;
        hi = mx[i] > hi ? mx[i] : hi;
    }
}

} // namespace

std::pair<double, double> Envelope::rangeMinMax(const std::vector<double>& y, std::size_t i0, std::size_t i1,
                                                int maxLevel) const {
    i1 = std::min(i1, y.size());
    if (i0 >= i1) return {0.0, 0.0};
    maxLevel = std::clamp(maxLevel, 0, levels());
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    // Climb from single samples to coarser blocks: at each level the ends are
    // eaten until both are aligned to the next level's block size, so only
    // whole blocks are ever read and at most 2*15 per level. Blocks are
    // powers of two long: shifts and masks instead of divisions. Each end of
    // a level is one run of its array.
    std::size_t a = i0, b = i1;
    for (int level = 0, shift = 0; a < b; ++level, shift += kEnvelopeFanoutBits) {
        const std::vector<double>& mins = level == 0 ? y : mins_[level - 1];
        const std::vector<double>& maxs = level == 0 ? y : maxs_[level - 1];
        if (level == maxLevel) {
            vSpanMinMax(mins, maxs, a >> shift, ((b - 1) >> shift) + 1, lo, hi);
            break;
        }
        const std::size_t nextMask = (std::size_t(1) << (shift + kEnvelopeFanoutBits)) - 1;
        const std::size_t aUp = std::min(b, (a + nextMask) & ~nextMask);
        const std::size_t bDown = std::max(aUp, b & ~nextMask);
        vSpanMinMax(mins, maxs, a >> shift, aUp >> shift, lo, hi);
        vSpanMinMax(mins, maxs, bDown >> shift, b >> shift, lo, hi);
        a = aUp;
        b = bDown;
    }
    return {lo, hi};
}

std::pair<int64_t, int64_t> visibleRange(const UiSerie& serie, double x0, double x1) {
    const int64_t first = serie.lowerBound(x0);
    // The first x above x1 is the first not below the next double.
    const int64_t last = serie.lowerBound(std::nextafter(x1, std::numeric_limits<double>::infinity()));
    return {first, std::max(first, last)};
}

double columnEdge(double x0, double x1, int c, int columns) {
    return x0 + (x1 - x0) * c / columns;
}

std::vector<Column> columnMinMax(const UiSerie& serie, double x0, double x1, int columns) {
    std::vector<Column> out(columns > 0 ? columns : 0);
    if (columns <= 0 || serie.size() == 0 || !(x1 >= x0)) return out;
    const auto [v0, v1] = visibleRange(serie, x0, x1);
    int64_t start = v0;
    for (int c = 0; c < columns && start < v1; ++c) {
        const int64_t end =
            c + 1 == columns ? v1 : std::max(start, serie.lowerBound(columnEdge(x0, x1, c + 1, columns)));
        if (end > start) {
            Column& col = out[c];
            col.has = serie.minMax(start, end, col.lo, col.hi); // a column of gaps only has nothing to draw
            start = end;
        }
    }
    return out;
}

} // namespace uigeom
