// Trace sources: what every source can do from its reads alone, and the
// source over two arrays.
#include <algorithm>
#include <array>
#include <limits>

#include "ui/impl/serie.h"

namespace {

// Values read at a time when a source answers from its reads alone.
constexpr int64_t kBloqueLectura = 4096;

} // namespace

// Binary search that needs x to rise with the index. Gives the first index whose x is not below
// `at`, or size() when every x is below it. With x = 1, 3, 5 and at = 3 it probes index 1, then 0,
// and returns 1.
int64_t UiSerie::lowerBound(double at) const {
    int64_t lo = 0, hi = size();
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (x(mid) < at)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool UiSerie::minMax(int64_t i0, int64_t i1, double& lo, double& hi) const {
    std::array<double, kBloqueLectura> block;
    double l = std::numeric_limits<double>::infinity(), h = -l;
    for (int64_t a = i0; a < i1; a += kBloqueLectura) {
        // The last block may be shorter: a range of 5000 values is read as 4096 and then 904.
        const int64_t b = std::min(i1, a + kBloqueLectura);
        ys(a, b, block.data());
        // Gaps (NaN) compare false both ways and are left out.
        for (int64_t i = 0; i < b - a; ++i) {
            l = block[i] < l ? block[i] : l;
            h = block[i] > h ? block[i] : h;
        }
    }
    // The bounds start crossed (+inf, -inf) and stay so when the range is empty or holds only
    // gaps. The caller's lo and hi are then left untouched.
    if (!(l <= h)) return false;
    lo = l;
    hi = h;
    return true;
}

double UiSerie::x(int64_t i) const {
    double v = 0.0;
    xs(i, i + 1, &v);
    return v;
}

double UiSerie::y(int64_t i) const {
    double v = 0.0;
    ys(i, i + 1, &v);
    return v;
}

void UiSerie::arrays(UiArray& x, UiArray& y) const {
    std::vector<double> xv(static_cast<std::size_t>(size())), yv(xv.size());
    xs(0, size(), xv.data());
    ys(0, size(), yv.data());
    x = std::make_shared<const std::vector<double>>(std::move(xv));
    y = std::make_shared<const std::vector<double>>(std::move(yv));
}

UiSerieRef uiArraySerie(UiArray x, UiArray y) {
    // Both arrays must have one length, because ArraySerie reads either of them with the same
    // index range.
    if (!x || !y || x->size() != y->size()) return nullptr;
    return std::make_shared<const uiimpl::ArraySerie>(std::move(x), std::move(y));
}

namespace uiimpl {

void ArraySerie::xs(int64_t i0, int64_t i1, double* out) const {
    std::copy(x_->begin() + i0, x_->begin() + i1, out);
}

void ArraySerie::ys(int64_t i0, int64_t i1, double* out) const {
    std::copy(y_->begin() + i0, y_->begin() + i1, out);
}

int64_t ArraySerie::lowerBound(double at) const {
    return std::lower_bound(x_->begin(), x_->end(), at) - x_->begin();
}

bool ArraySerie::minMax(int64_t i0, int64_t i1, double& lo, double& hi) const {
    // Tested first, so that an empty range does not cause the envelope to be built.
    if (i0 >= i1) return false;
    const uigeom::Envelope& env = envelope();
    const auto [l, h] =
        env.rangeMinMax(*y_, static_cast<std::size_t>(i0), static_cast<std::size_t>(i1), env.levels());
    if (!(l <= h)) return false;
    lo = l;
    hi = h;
    return true;
}

const uigeom::Envelope& ArraySerie::envelope() const {
    // The envelope is built by the first call that needs it; call_once makes callers from other
    // threads wait for that one build.
    std::call_once(built_, [this] { envelope_ = std::make_unique<const uigeom::Envelope>(*y_); });
    return *envelope_;
}

} // namespace uiimpl
