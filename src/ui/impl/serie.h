// The trace source over two shared arrays, which every trace plotted from
// arrays is.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ui/impl/plotgeom.h"
#include "ui/ui_graph.h"

namespace uiimpl {

class ArraySerie final : public UiSerie {
public:
    ArraySerie(UiArray x, UiArray y) : x_(std::move(x)), y_(std::move(y)) {}
    int64_t size() const override { return static_cast<int64_t>(x_->size()); }
    void xs(int64_t i0, int64_t i1, double* out) const override;
    void ys(int64_t i0, int64_t i1, double* out) const override;
    int64_t lowerBound(double x) const override;
    bool minMax(int64_t i0, int64_t i1, double& lo, double& hi) const override;
    void arrays(UiArray& x, UiArray& y) const override {
        x = x_;
        y = y_;
    }

    // The min/max envelope of y, built on first call.
    const uigeom::Envelope& envelope() const;

private:
    UiArray x_, y_;
    mutable std::once_flag built_;
    mutable std::unique_ptr<const uigeom::Envelope> envelope_;
};

} // namespace uiimpl
