#include "ui/impl/plotgeom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace uigeom {

double AxisMap::toPixel(double v) const {
    const double span = d1 - d0;
    double t = span != 0.0 ? (v - d0) / span : 0.0;
    if (inverted) t = 1.0 - t;
    return p0 + t * length;
}

double AxisMap::toData(double pixel) const {
    double t = length != 0.0 ? (pixel - p0) / length : 0.0;
    if (inverted) t = 1.0 - t;
    return d0 + t * (d1 - d0);
}

std::vector<double> tickPositions(double lo, double hi, int maxTicks) {
    std::vector<double> ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo || maxTicks < 1) return ticks;
    const double raw = (hi - lo) / maxTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw) break;
    }
    if (!(step > 0.0) || !std::isfinite(step)) return ticks;
    // Ticks are computed from their index, not accumulated, so they stay exact
    // multiples of the step however many there are.
    const double first = std::ceil(lo / step - 1e-9);
    for (double k = first;; k += 1.0) {
        double v = k * step;
        if (v > hi + step * 1e-9) break;
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        ticks.push_back(v);
    }
    return ticks;
}

std::string formatTick(double value, double step) {
    int decimals = 0;
    if (step > 0.0 && step < 1.0)
        decimals = std::min(12, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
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
            double lo = (*srcMin)[i0], hi = (*srcMax)[i0];
            for (std::size_t i = i0 + 1; i < i1; ++i) {
                lo = std::min(lo, (*srcMin)[i]);
                hi = std::max(hi, (*srcMax)[i]);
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

std::pair<double, double> Envelope::rangeMinMax(const std::vector<double>& y, std::size_t i0, std::size_t i1,
                                                int maxLevel) const {
    i1 = std::min(i1, y.size());
    if (i0 >= i1) return {0.0, 0.0};
    maxLevel = std::clamp(maxLevel, 0, levels());
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    auto take = [&](int level, std::size_t index) {
        if (level == 0) {
            lo = std::min(lo, y[index]);
            hi = std::max(hi, y[index]);
        } else {
            lo = std::min(lo, mins_[level - 1][index]);
            hi = std::max(hi, maxs_[level - 1][index]);
        }
    };
    // Climb from single samples to coarser blocks: at each level the ends are
    // eaten until both are aligned to the next level's block size, so only
    // whole blocks are ever read and at most 2*15 per level.
    std::size_t a = i0, b = i1, block = 1;
    for (int level = 0; a < b; ++level) {
        const std::size_t next = block * kEnvelopeFanout;
        if (level == maxLevel) {
            for (; a < b; a += block) take(level, a / block);
            break;
        }
        while (a < b && a % next != 0) {
            take(level, a / block);
            a += block;
        }
        while (a < b && b % next != 0) {
            b -= block;
            take(level, b / block);
        }
        block = next;
    }
    return {lo, hi};
}

int chooseLevel(double samplesPerPixel) {
    int level = 0;
    double block = static_cast<double>(kEnvelopeFanout);
    while (block <= samplesPerPixel) {
        ++level;
        block *= static_cast<double>(kEnvelopeFanout);
    }
    return level;
}

std::pair<std::size_t, std::size_t> visibleRange(const std::vector<double>& x, double x0, double x1) {
    const auto first = std::lower_bound(x.begin(), x.end(), x0);
    const auto last = std::upper_bound(first, x.end(), x1);
    return {static_cast<std::size_t>(first - x.begin()), static_cast<std::size_t>(last - x.begin())};
}

double columnEdge(double x0, double x1, int c, int columns) {
    return x0 + (x1 - x0) * c / columns;
}

std::vector<Column> columnMinMax(const std::vector<double>& x, const std::vector<double>& y,
                                 const Envelope& env, double x0, double x1, int columns) {
    std::vector<Column> out(columns > 0 ? columns : 0);
    const std::size_t n = std::min(x.size(), y.size());
    if (columns <= 0 || n == 0 || !(x1 >= x0)) return out;
    const auto xEnd = x.begin() + static_cast<std::ptrdiff_t>(n);
    const auto [v0, v1] = visibleRange(x, x0, x1);
    const std::size_t visible = std::min(v1, n) - std::min(v0, n);
    const int maxLevel = chooseLevel(static_cast<double>(visible) / columns);
    std::size_t start = std::min(v0, n);
    for (int c = 0; c < columns; ++c) {
        std::size_t end;
        if (c + 1 == columns)
            end = static_cast<std::size_t>(std::upper_bound(x.begin() + start, xEnd, x1) - x.begin());
        else
            end = static_cast<std::size_t>(
                std::lower_bound(x.begin() + start, xEnd, columnEdge(x0, x1, c + 1, columns)) - x.begin());
        if (end > start) {
            const auto [lo, hi] = env.rangeMinMax(y, start, end, maxLevel);
            out[c] = Column{true, lo, hi};
            start = end;
        }
    }
    return out;
}

} // namespace uigeom
