#include "ui/impl/graph_widget.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/impl/engine.h"

namespace uiimpl {

namespace {

constexpr int kMarginLabelsLeft = 60;
constexpr int kMarginPlain = 3;
constexpr int kTitleHeight = 16;
// Room between two tick labels, pixels.
constexpr double kLabelGap = 12.0;

// The font of tick labels: a little smaller than the widget's.
QFont tickFont(const QFont& base) {
    QFont small = base;
    small.setPointSizeF(std::max(6.0, base.pointSizeF() - 1.5));
    return small;
}

// Rows of the kept layers copied to the screen at a time.
constexpr int kFilasBanda = 64;

} // namespace

namespace {

// std::floor of a pixel coordinate (inside clampPixel's range, or NaN)
// without a call into the maths library.
inline double floorPixel(double v) {
    if (!(v == v)) return v;
    const double whole = static_cast<double>(static_cast<int64_t>(v));
    return whole > v ? whole - 1.0 : whole;
}

// clampPixel(m.toPixel(v[i])) of n values into out: the same arithmetic, so
// the same pixels, in loops the compiler runs on several values at once.
void toPixels(const uigeom::AxisMap& m, const double* v, std::size_t n, double* out) {
    const double d0 = m.d0, span = m.d1 - m.d0, p0 = m.p0, length = m.length;
    auto clamp = [](double p) { return p < -1e6 ? -1e6 : (1e6 < p ? 1e6 : p); };
    if (span == 0.0)
        for (std::size_t i = 0; i < n; ++i) out[i] = clampPixel(m.toPixel(v[i]));
    else if (m.inverted)
        for (std::size_t i = 0; i < n; ++i) out[i] = clamp(p0 + (1.0 - (v[i] - d0) / span) * length);
    else
        for (std::size_t i = 0; i < n; ++i) out[i] = clamp(p0 + ((v[i] - d0) / span) * length);
}

// The points of a line that fall in one pixel column, cut to those that
// shape it there: the first, the lowest, the highest and the last, in the
// order they come. The line through them covers the same pixels as the line
// through every point, so a column of many samples costs four points.
class ColumnaLinea {
public:
    explicit ColumnaLinea(QPolygonF& line) : line_(line) {}
    // The n points (px[i], py[i]) that follow, all in pixel column `column`
    // (floorPixel of their x: the column they light, below and right of it).
    void add(const double* px, const double* py, int n, double column) {
        if (count_ > 0 && column != column_) flush();
        int from = 0;
        if (count_ == 0) {
            column_ = column;
            first_ = low_ = high_ = last_ = QPointF(px[0], py[0]);
            lowAt_ = highAt_ = 0;
            count_ = from = 1;
        }
        if (from == n) return;
        // Pixel Y grows downwards: the lowest value has the largest Y. Of
        // equal ones the first is kept.
        double most = py[from], least = py[from];
        for (int i = from + 1; i < n; ++i) {
            most = std::max(most, py[i]);
            least = std::min(least, py[i]);
        }
        if (most > low_.y()) {
            const int at = static_cast<int>(std::find(py + from, py + n, most) - py);
            low_ = QPointF(px[at], py[at]);
            lowAt_ = count_ + at - from;
        }
        if (least < high_.y()) {
            const int at = static_cast<int>(std::find(py + from, py + n, least) - py);
            high_ = QPointF(px[at], py[at]);
            highAt_ = count_ + at - from;
        }
        last_ = QPointF(px[n - 1], py[n - 1]);
        count_ += n - from;
    }
    // A whole column at once: its first, lowest, highest (with their places
    // among the column's n points) and last points.
    void set(double column, const QPointF& first, const QPointF& low, int lowAt, const QPointF& high,
             int highAt, const QPointF& last, int n) {
        flush();
        column_ = column;
        first_ = first, low_ = low, high_ = high, last_ = last;
        lowAt_ = lowAt, highAt_ = highAt;
        count_ = n;
    }
    void flush() {
        if (count_ == 0) return;
        line_.append(first_);
        if (count_ > 1) {
            const bool lowFirst = lowAt_ <= highAt_;
            for (const QPointF& q : {lowFirst ? low_ : high_, lowFirst ? high_ : low_, last_})
                if (q != line_.back()) line_.append(q);
        }
        count_ = 0;
    }

private:
    QPolygonF& line_;
    int count_ = 0;
    double column_ = 0.0;
    QPointF first_, low_, high_, last_;
    int lowAt_ = 0, highAt_ = 0;
};

} // namespace

namespace {

inline double pixelOf(const uigeom::AxisMap& m, double v) {
    return clampPixel(m.toPixel(v));
}

// A margin in data units well beyond the rounding of a pixel position (a
// millionth of a pixel, and a few units in the last place of the values):
// a value further than it from the one of a pixel position lies on the
// same side of that position whichever way it is rounded.
double margin(const uigeom::AxisMap& m, double a, double b) {
    return 1e-6 * std::abs(m.d1 - m.d0) / m.length +
           1e-12 * (std::abs(a) + std::abs(b) + std::abs(m.d0) + std::abs(m.d1));
}

// The end of the run of samples from j on that light pixel column `column`,
// up to a gap, with the run's least and most value found on the way.
// Samples well before the next column's edge are taken by their time
// alone; only those near it have their pixel worked out.
std::size_t runEnd(const double* xs, const double* ys, std::size_t j, std::size_t n, double column,
                   const uigeom::AxisMap& xm, double& least, double& most) {
    double sure = -std::numeric_limits<double>::infinity(), past = std::numeric_limits<double>::infinity();
    if (!xm.inverted && xm.d1 != xm.d0 && std::abs(column) < 1e5) {
        const double edge = xm.d0 + (column + 1.0 - xm.p0) / xm.length * (xm.d1 - xm.d0);
        const double band = margin(xm, edge, xs[j]);
        sure = edge - band;
        past = edge + band;
    }
    double previous = xs[j];
    least = most = ys[j];
    std::size_t end = j + 1;
    for (; end < n && std::isfinite(ys[end]); ++end) {
        const double x = xs[end];
        const bool onwards = x >= previous;
        if (onwards && x >= past) break;
        if (!(onwards && x < sure) && floorPixel(pixelOf(xm, x)) != column) break;
        previous = x;
        least = std::min(least, ys[end]);
        most = std::max(most, ys[end]);
    }
    return end;
}

// The first of samples [j, end) whose value lies within `band` of `extreme`
// (towards the others) and whose pixel row is `row`.
std::size_t firstAtRow(const double* ys, std::size_t j, std::size_t end, double extreme, double band,
                       bool below, double row, const uigeom::AxisMap& ym) {
    for (std::size_t k = j; k < end; ++k)
        if ((below ? ys[k] <= extreme + band : ys[k] >= extreme - band) && pixelOf(ym, ys[k]) == row)
            return k;
    return end;
}

// Samples [j, end) of one pixel column, whose least and most values are
// given, into the column's points: only the few near the extremes mapped
// to their rows; pixel for pixel what mapping every sample gives.
void addColumn(ColumnaLinea& columna, const double* xs, const double* ys, std::size_t j, std::size_t end,
               double least, double most, double column, const uigeom::AxisMap& xm,
               const uigeom::AxisMap& ym) {
    const std::size_t n = end - j;
    // Pixel Y grows downwards: the least value has the largest row.
    const double lowRow = pixelOf(ym, least), highRow = pixelOf(ym, most);
    const bool plain =
        n > 2 && ym.inverted && ym.d1 != ym.d0 && std::abs(lowRow) < 1e6 && std::abs(highRow) < 1e6;
    std::size_t low = end, high = end;
    if (plain) {
        const double band = margin(ym, least, most);
        low = firstAtRow(ys, j, end, least, band, true, lowRow, ym);
        high = firstAtRow(ys, j, end, most, band, false, highRow, ym);
    }
    if (low == end || high == end) {
        // Every sample mapped, as the column's points are defined.
        std::vector<double>& px = st().trazo.px;
        std::vector<double>& py = st().trazo.py;
        px.resize(n);
        py.resize(n);
        for (std::size_t k = 0; k < n; ++k) px[k] = pixelOf(xm, xs[j + k]), py[k] = pixelOf(ym, ys[j + k]);
        columna.add(px.data(), py.data(), static_cast<int>(n), column);
        return;
    }
    auto point = [&](std::size_t k) { return QPointF(pixelOf(xm, xs[k]), pixelOf(ym, ys[k])); };
    columna.set(column, point(j), point(low), static_cast<int>(low - j), point(high),
                static_cast<int>(high - j), point(end - 1), static_cast<int>(n));
}

} // namespace

void drawSampleLine(QPainter& painter, const double* xs, const double* ys, std::size_t n, bool steps,
                    const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) {
    // Kept from call to call (its room too): a graph draws a few thousand points each time.
    QPolygonF& line = st().trazo.line;
    line.clear();
    ColumnaLinea columna(line);
    auto flush = [&] {
        columna.flush();
        if (line.size() == 1) painter.drawPoint(line.front());
        if (line.size() > 1) painter.drawPolyline(line);
        line.clear();
    };
    if (!steps) {
        for (std::size_t j = 0; j < n;) {
            if (!std::isfinite(ys[j])) {
                flush();
                ++j;
                continue;
            }
            // The samples that follow in the same pixel column, up to a gap.
            const double column = floorPixel(pixelOf(xm, xs[j]));
            double least = 0.0, most = 0.0;
            const std::size_t end = runEnd(xs, ys, j, n, column, xm, least, most);
            addColumn(columna, xs, ys, j, end, least, most, column, xm, ym);
            j = end;
        }
        flush();
        return;
    }
    // The pixels of a stretch of samples at a time, worked out together.
    constexpr std::size_t kTramo = 512;
    std::array<double, kTramo> px, py;
    for (std::size_t a = 0; a < n; a += kTramo) {
        const std::size_t m = std::min(kTramo, n - a);
        toPixels(xm, xs + a, m, px.data());
        toPixels(ym, ys + a, m, py.data());
        for (std::size_t j = 0; j < m; ++j) {
            if (!std::isfinite(ys[a + j])) {
                flush();
                continue;
            }
            // A step: the previous value runs on to this sample's time.
            if (!line.isEmpty()) line.append(QPointF(px[j], line.back().y()));
            line.append(QPointF(px[j], py[j]));
        }
    }
    flush();
}

void drawSerieLine(QPainter& painter, const UiSerie& serie, int64_t i0, int64_t i1, bool steps,
                   const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) {
    // Kept between paints: a graph on screen shows the same few thousand samples again and again.
    std::vector<double>& xs = st().trazo.xs;
    std::vector<double>& ys = st().trazo.ys;
    const auto n = static_cast<std::size_t>(i1 - i0);
    if (xs.size() < n) {
        xs.resize(n);
        ys.resize(n);
    }
    serie.xs(i0, i1, xs.data());
    serie.ys(i0, i1, ys.data());
    drawSampleLine(painter, xs.data(), ys.data(), n, steps, xm, ym);
}

namespace {

// Pixels of the image behind the painter that fillRects may write itself,
// with the rectangle they may be written in; null when the painter must
// draw.
QImage* writableImage(QPainter& painter, const QColor& colour, QRect& within) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || colour.alpha() != 255) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if (!painter.deviceTransform().isIdentity() || image->devicePixelRatio() != 1.0) return nullptr;
    within = image->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1) return nullptr;
        within &= clip.boundingRect();
    }
    return image;
}

} // namespace

void fillRects(QPainter& painter, const std::vector<QRect>& rects, const QColor& colour) {
    if (rects.empty()) return;
    QRect within;
    QImage* image = writableImage(painter, colour, within);
    if (!image) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
        painter.restore();
        return;
    }
    const QRgb pixel = colour.rgba(); // opaque: the same in every 32-bit form
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& r : rects) {
        const QRect cut = r & within;
        if (cut.isEmpty()) continue;
        for (int y = cut.top(); y <= cut.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(row + cut.left(), row + cut.right() + 1, pixel);
        }
    }
}

std::vector<uigeom::AxisLabel> timeAxisLabels(const uigeom::AxisMap& xm, double unit, double gap,
                                              const QFont& textFont, double origin) {
    std::vector<TimeAxisKept>& kept = st().timeAxes;
    const QString font = textFont.key();
    for (const TimeAxisKept& k : kept)
        if (k.d0 == xm.d0 && k.d1 == xm.d1 && k.p0 == xm.p0 && k.length == xm.length && k.unit == unit &&
            k.gap == gap && k.origin == origin && k.font == font)
            return k.labels;
    // A few axes: the windows shown side by side, each with its own range.
    constexpr std::size_t kAxes = 8;
    if (kept.size() >= kAxes) kept.erase(kept.begin());
    TimeAxisKept k{xm.d0, xm.d1, xm.p0, xm.length, unit, gap, origin, font, {}};
    const QFontMetrics metrics(textFont);
    k.labels = uigeom::timeLabels(
        xm, unit, gap,
        [&metrics](const std::string& text) {
            return static_cast<double>(metrics.horizontalAdvance(QString::fromStdString(text)));
        },
        origin);
    kept.push_back(std::move(k));
    return kept.back().labels;
}

void forgetTimeAxisLabels() {
    st().timeAxes.clear();
}

GraphWidget::GraphWidget(int panel, int control, QWidget* parent)
    : QWidget(parent), panel_(panel), control_(control) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    for (int i = 0; i < UI_CURSORS; ++i) cursors_[i] = Cursor{};
    followBackground();
}

void GraphWidget::followBackground() {
    setAttribute(Qt::WA_OpaquePaintEvent, palette().color(QPalette::Window).alpha() == 255);
}

int GraphWidget::addPlot(Plot plot) {
    const int handle = nextHandle_++;
    const bool trace = plot.kind == Kind::Trace;
    UiSerieRef serie = plot.serie;
    plots_[handle] = std::move(plot);
    order_.push_back(handle);
    const Plot& p = plots_[handle];
    if (!(trace ? setPlotSerie(handle, std::move(serie)) : setPlotData(handle, p.x, p.y))) {
        plots_.erase(handle);
        order_.pop_back();
        return -1;
    }
    return handle;
}

bool GraphWidget::setPlotSerie(int handle, UiSerieRef serie) {
    Plot* p = plot(handle);
    if (!p || p->kind != Kind::Trace || !serie) return false;
    p->serie = std::move(serie);
    p->arrays = std::dynamic_pointer_cast<const ArraySerie>(p->serie);
    const int64_t n = p->serie->size();
    p->hasExtent = n > 0;
    if (p->hasExtent) {
        p->xMin = p->serie->x(0);
        p->xMax = p->serie->x(n - 1);
    }
    plotChanged(handle);
    return true;
}

bool GraphWidget::setPlotData(int handle, UiArray x, UiArray y) {
    Plot* p = plot(handle);
    if (!p || !x || !y || x->size() != y->size()) return false;
    if (p->kind == Kind::Trace) return setPlotSerie(handle, uiArraySerie(std::move(x), std::move(y)));
    p->x = std::move(x);
    p->y = std::move(y);
    const std::vector<double>& xs = *p->x;
    const std::vector<double>& ys = *p->y;
    p->hasExtent = !xs.empty();
    if (p->hasExtent) {
        const auto [xl, xh] = std::minmax_element(xs.begin(), xs.end());
        const auto [yl, yh] = std::minmax_element(ys.begin(), ys.end());
        p->xMin = *xl;
        p->xMax = *xh;
        p->yMin = *yl;
        p->yMax = *yh;
    }
    plotChanged(handle);
    return true;
}

std::pair<double, double> GraphWidget::valueExtent(const Plot& p) {
    if (p.kind != Kind::Trace) return {p.yMin, p.yMax};
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    p.serie->minMax(0, p.serie->size(), lo, hi);
    return {lo, hi};
}

GraphWidget::Plot* GraphWidget::plot(int handle) {
    auto it = plots_.find(handle);
    return it == plots_.end() ? nullptr : &it->second;
}

void GraphWidget::plotChanged(int handle) {
    const Plot* p = plot(handle);
    // Rectangles are drawn over the layers, not in them.
    if (p && p->kind == Kind::Rect)
        update();
    else
        layersChanged();
}

bool GraphWidget::deletePlot(int handle) {
    plotChanged(handle);
    if (!plots_.erase(handle)) return false;
    std::erase(order_, handle);
    return true;
}

void GraphWidget::deleteAllPlots() {
    plots_.clear();
    order_.clear();
    layersChanged();
}

void GraphWidget::setAxis(UiAxis axis, bool autoscale, double lo, double hi) {
    Axis& a = axes_[axis];
    a.autoscale = autoscale;
    if (!autoscale) {
        a.lo = std::min(lo, hi);
        a.hi = std::max(lo, hi);
    }
    layersChanged();
}

std::pair<double, double> GraphWidget::axisRange(UiAxis axis) const {
    const Axis& a = axes_[axis];
    if (!a.autoscale) return {a.lo, a.hi};
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int h : order_) {
        const Plot& p = plots_.at(h);
        if (!p.visible || !p.hasExtent) continue;
        const auto [plo, phi] = axis == UI_AXIS_X ? std::make_pair(p.xMin, p.xMax) : valueExtent(p);
        lo = std::min(lo, plo);
        hi = std::max(hi, phi);
    }
    return uigeom::paddedRange(lo, hi);
}

void GraphWidget::setAxisLabels(UiAxis axis, bool shown) {
    axes_[axis].labels = shown;
    layersChanged();
}

void GraphWidget::setAxisUnit(UiAxis axis, double unit, const std::string& name, double origin) {
    axes_[axis].unit = unit > 0.0 ? unit : 1.0;
    axes_[axis].origin = std::isfinite(origin) ? origin : 0.0;
    axes_[axis].unitName = name;
    layersChanged();
}

std::vector<std::string> GraphWidget::timeLabelTexts() const {
    std::vector<std::string> texts;
    for (const uigeom::AxisLabel& l : timeLabels(xMap(), tickFont(font()))) texts.push_back(l.text);
    return texts;
}

void GraphWidget::setPlotAreaColor(int rgb) {
    // Compared when painting: a graph made active and inactive again in
    // one pass draws nothing anew.
    areaColor_ = rgb;
    update();
}

void GraphWidget::setTitle(const QString& title) {
    title_ = title;
    layersChanged();
}

QRect GraphWidget::plotArea() const {
    const int left = axes_[UI_AXIS_Y].labels ? kMarginLabelsLeft : kMarginPlain;
    // Measured once per font: a move asks for the area several times.
    if (labelRow_ < 0) labelRow_ = QFontMetrics(tickFont(font())).height() + 2;
    const int labelRow = labelRow_;
    const int bottom = axes_[UI_AXIS_X].labels ? labelRow : kMarginPlain;
    const int top = title_.isEmpty() ? kMarginPlain + 3 : kTitleHeight;
    const int right = kMarginPlain + 5;
    return QRect(left, top, std::max(1, width() - left - right), std::max(1, height() - top - bottom));
}

uigeom::AxisMap GraphWidget::xMap() const {
    const QRect area = plotArea();
    const auto [lo, hi] = axisRange(UI_AXIS_X);
    return uigeom::AxisMap{lo, hi, static_cast<double>(area.left()), static_cast<double>(area.width()),
                           false};
}

uigeom::AxisMap GraphWidget::yMap() const {
    const QRect area = plotArea();
    const auto [lo, hi] = axisRange(UI_AXIS_Y);
    // The lowest value lands on the area's last row, not below it.
    return uigeom::AxisMap{lo, hi, static_cast<double>(area.top()), static_cast<double>(area.height() - 1),
                           true};
}

void GraphWidget::copySettingsFrom(const GraphWidget& other) {
    axes_ = other.axes_;
    cursors_ = other.cursors_;
    activeCursor = other.activeCursor;
    areaColor_ = other.areaColor_;
    title_ = other.title_;
    layersChanged();
}

void GraphWidget::drawTrace(QPainter& painter, const Plot& plot, const uigeom::AxisMap& xm,
                            const uigeom::AxisMap& ym) const {
    const UiSerie& serie = *plot.serie;
    const int64_t n = serie.size();
    if (n == 0) return;
    const double xlo = std::min(xm.d0, xm.d1), xhi = std::max(xm.d0, xm.d1);
    auto [i0, i1] = uigeom::visibleRange(serie, xlo, xhi);
    // One sample beyond each edge, so lines run to the border of the area.
    if (i0 > 0) --i0;
    if (i1 < n) ++i1;
    if (i0 >= i1) return;
    const int columns = std::max(1, static_cast<int>(std::lround(xm.length)));
    const double samplesPerPixel = static_cast<double>(i1 - i0) / columns;
    if (samplesPerPixel < uigeom::kLineDrawLimit) {
        QPen pen(toQColor(plot.color), plot.thickness, toPenStyle(plot.style));
        pen.setCosmetic(true);
        painter.setPen(pen);
        drawSerieLine(painter, serie, i0, i1, plot.steps, xm, ym);
        return;
    }
    // Dense: one vertical stroke per pixel column, stretched to meet the
    // previous column so that steep edges stay joined. Strokes are whole
    // pixel rows, so a flat stretch still shows one pixel per column.
    const QColor colour = toQColor(plot.color);
    const std::vector<uigeom::Column> cols = uigeom::columnMinMax(serie, xlo, xhi, columns);
    const int left = static_cast<int>(std::lround(xm.p0)) - (plot.thickness - 1) / 2;
    std::vector<QRect> strokes;
    strokes.reserve(cols.size());
    bool havePrev = false;
    double prevLo = 0.0, prevHi = 0.0;
    for (int c = 0; c < columns; ++c) {
        const uigeom::Column& col = cols[c];
        if (!col.has) {
            havePrev = false;
            continue;
        }
        double lo = col.lo, hi = col.hi;
        if (havePrev) {
            lo = std::min(lo, prevHi);
            hi = std::max(hi, prevLo);
        }
        const int top = static_cast<int>(std::floor(clampPixel(ym.toPixel(hi))));
        const int bottom = static_cast<int>(std::floor(clampPixel(ym.toPixel(lo))));
        strokes.emplace_back(left + c, top, plot.thickness, bottom - top + 1);
        havePrev = true;
        prevLo = col.lo;
        prevHi = col.hi;
    }
    fillRects(painter, strokes, colour);
}

std::vector<uigeom::Level> GraphWidget::namedLevels() const {
    std::vector<uigeom::Level> levels;
    for (int h : order_) {
        const Plot& p = plots_.at(h);
        if (p.visible && p.steps && !p.levelName.empty()) levels.push_back({p.level, p.levelName});
    }
    return levels;
}

void GraphWidget::drawGrid(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym,
                           const QRect& area) const {
    const QFontMetrics metrics(painter.font());
    painter.setPen(QColor(200, 200, 200));
    for (const uigeom::AxisLabel& l : timeLabels(xm, painter.font())) {
        const double at = std::round(xm.toPixel(l.value));
        painter.drawLine(QPointF(at, area.top()), QPointF(at, area.bottom()));
    }
    if (!namedLevels().empty()) return;
    for (double v : uigeom::valueTicks(ym.d0, ym.d1, ym.length, metrics.height() + 2)) {
        const double at = std::round(ym.toPixel(v));
        painter.drawLine(QPointF(area.left(), at), QPointF(area.right(), at));
    }
}

std::vector<uigeom::AxisLabel> GraphWidget::timeLabels(const uigeom::AxisMap& xm,
                                                       const QFont& textFont) const {
    return timeAxisLabels(xm, axes_[UI_AXIS_X].unit, kLabelGap, textFont, axes_[UI_AXIS_X].origin);
}

void GraphWidget::drawLabels(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym,
                             const QRect& area) const {
    const QFontMetrics metrics(painter.font());
    const int row = metrics.height();
    painter.setPen(palette().color(QPalette::WindowText));
    if (axes_[UI_AXIS_X].labels) {
        for (const uigeom::AxisLabel& l : timeLabels(xm, painter.font()))
            painter.drawText(QRectF(l.left, area.bottom() + 2, l.width + 1, row),
                             Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(l.text));
        // The unit sits under the value axis, where no time label goes.
        painter.drawText(QRectF(0, area.bottom() + 2, area.left() - 4, row), Qt::AlignRight | Qt::AlignTop,
                         QString::fromStdString(axes_[UI_AXIS_X].unitName));
    }
    if (!axes_[UI_AXIS_Y].labels) return;
    const double labelWidth = area.left() - 4;
    const std::vector<uigeom::Level> levels = namedLevels();
    if (!levels.empty()) {
        for (const uigeom::AxisLabel& l : uigeom::levelLabels(levels, ym, row)) {
            const QString name = metrics.elidedText(QString::fromStdString(l.text), Qt::ElideRight,
                                                    static_cast<int>(labelWidth));
            painter.drawText(QRectF(0, l.left, labelWidth, l.width), Qt::AlignRight | Qt::AlignVCenter, name);
        }
        return;
    }
    const std::vector<double> ticks = uigeom::valueTicks(ym.d0, ym.d1, ym.length, row + 2);
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
    // On a short axis the ticks come closer than a label's height: every
    // tick keeps its grid line, and a label that would touch the one above
    // it gives way.
    double above = -1e9;
    for (auto it = ticks.rbegin(); it != ticks.rend(); ++it) {
        const double at = ym.toPixel(*it);
        if (at - above < row) continue;
        above = at;
        painter.drawText(QRectF(0, at - row / 2.0, labelWidth, row), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(uigeom::formatTick(*it, step)));
    }
}

void GraphWidget::drawShape(QPainter& painter, const Plot& p, const uigeom::AxisMap& xm,
                            const uigeom::AxisMap& ym) const {
    QPen pen(toQColor(p.color), p.thickness, toPenStyle(p.style));
    pen.setCosmetic(true);
    painter.setPen(pen);
    const QPointF a(clampPixel(xm.toPixel((*p.x)[0])), clampPixel(ym.toPixel((*p.y)[0])));
    const QPointF b(clampPixel(xm.toPixel((*p.x)[1])), clampPixel(ym.toPixel((*p.y)[1])));
    if (p.kind == Kind::Line) {
        painter.drawLine(a, b);
        return;
    }
    painter.setBrush(p.fill == UI_TRANSPARENT ? QBrush(Qt::NoBrush) : QBrush(toQColor(p.fill)));
    painter.drawRect(QRectF(a, b).normalized());
    painter.setBrush(Qt::NoBrush);
}

void GraphWidget::drawLegend(QPainter& painter, const QRect& area) const {
    std::vector<const Plot*> named;
    for (int h : order_) {
        const Plot& p = plots_.at(h);
        if (p.kind == Kind::Trace && p.visible && !p.legend.empty()) named.push_back(&p);
    }
    if (named.empty()) return;
    const QFontMetrics metrics(painter.font());
    const int row = metrics.height();
    const int maxWidth = std::max(area.width() / 2, 40);
    int width = 0;
    for (const Plot* p : named)
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(p->legend)));
    width = std::min(width, maxWidth);
    // As many rows as the area holds; the box keeps the traces beneath readable.
    const int rows = std::min(static_cast<int>(named.size()), std::max(1, (area.height() - 6) / row));
    const QRect box(area.left() + 4, area.top() + 3, width + 8, rows * row + 4);
    QColor back = toQColor(areaColor_);
    back.setAlpha(210);
    painter.fillRect(box, back);
    for (int i = 0; i < rows; ++i) {
        painter.setPen(toQColor(named[i]->color));
        const QString text =
            metrics.elidedText(QString::fromStdString(named[i]->legend), Qt::ElideRight, width);
        painter.drawText(QRect(box.left() + 4, box.top() + 2 + i * row, width, row),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void GraphWidget::paintLayers(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) const {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect area = plotArea();
    painter.fillRect(area, toQColor(areaColor_));
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(area.adjusted(-1, -1, 0, 0));
    painter.setFont(tickFont(font()));
    drawLabels(painter, xm, ym, area);
    if (!title_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(area.left(), 0, area.width(), kTitleHeight), Qt::AlignCenter, title_);
    }
    // Grid and reference lines first, then the traces. Nothing but the
    // marks covers a trace.
    painter.save();
    painter.setClipRect(area);
    drawGrid(painter, xm, ym, area);
    for (Kind kind : {Kind::Line, Kind::Trace}) {
        for (int h : order_) {
            const Plot& p = plots_.at(h);
            if (p.kind != kind || !p.visible || !p.hasExtent) continue;
            if (kind == Kind::Trace)
                drawTrace(painter, p, xm, ym);
            else
                drawShape(painter, p, xm, ym);
        }
    }
    drawLegend(painter, area);
    painter.restore();
}

void GraphWidget::paintMarks(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) const {
    const QRect area = plotArea();
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    for (int h : order_) {
        const Plot& p = plots_.at(h);
        if (p.kind == Kind::Rect && p.visible && p.hasExtent) drawShape(painter, p, xm, ym);
    }
    for (const Cursor& c : cursors_) {
        if (c.color == UI_TRANSPARENT) continue;
        painter.setPen(QPen(toQColor(c.color), 1));
        const double px = std::round(clampPixel(xm.toPixel(c.x)));
        painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
    }
    painter.restore();
}

const QImage& GraphWidget::cachedLayers(const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    Layers& l = layers_;
    // Automatic ranges follow the plots, so the ranges are checked as well.
    if (l.valid && l.image.size() == pixels && l.areaColor == areaColor_ && l.x0 == xm.d0 && l.x1 == xm.d1 &&
        l.y0 == ym.d0 && l.y1 == ym.d1)
        return l.image;
    // Painted over whole: the pixels of the last drawing can stay.
    if (l.image.size() != pixels || l.image.devicePixelRatio() != ratio) {
        l.image = QImage(pixels, QImage::Format_RGB32);
        l.image.setDevicePixelRatio(ratio);
    }
    QPainter painter(&l.image);
    readyDrawn_ = readySamples();
    paintLayers(painter, xm, ym);
    l.valid = true;
    l.areaColor = areaColor_;
    l.x0 = xm.d0;
    l.x1 = xm.d1;
    l.y0 = ym.d0;
    l.y1 = ym.d1;
    return l.image;
}

void GraphWidget::layersChanged() {
    layers_.valid = false;
    update();
}

void GraphWidget::changeEvent(QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == QEvent::FontChange || t == QEvent::StyleChange) labelRow_ = -1;
    if (t == QEvent::FontChange || t == QEvent::PaletteChange || t == QEvent::StyleChange) layersChanged();
    if (t == QEvent::PaletteChange) followBackground();
    QWidget::changeEvent(e);
}

void GraphWidget::updateCursorColumn(const Cursor& c) {
    const QRect area = plotArea();
    const long px = std::lround(clampPixel(xMap().toPixel(c.x)));
    if (px < area.left() - 1 || px > area.right() + 1) return;
    update(QRect(static_cast<int>(px) - 1, area.top(), 3, area.height()));
}

void GraphWidget::setCursor(int number, double x, double y) {
    Cursor& c = cursors_[number - 1];
    updateCursorColumn(c);
    c.x = x;
    c.y = y;
    updateCursorColumn(c);
}

void GraphWidget::setCursorColor(int number, int rgb) {
    Cursor& c = cursors_[number - 1];
    c.color = rgb;
    updateCursorColumn(c);
}

int64_t GraphWidget::readySamples() const {
    int64_t ready = 0;
    for (int h : order_) {
        const Plot& p = plots_.at(h);
        if (p.kind == Kind::Trace && p.visible) ready += p.serie->ready();
    }
    return ready;
}

void GraphWidget::watchReady() {
    bool filling = false;
    for (int h : order_) {
        const Plot& p = plots_.at(h);
        filling = filling || (p.kind == Kind::Trace && p.visible && p.serie->ready() < p.serie->size());
    }
    if (!filling) {
        if (readyTimer_) readyTimer_->stop();
        return;
    }
    if (!readyTimer_) {
        // A tenth of a second: the picture sharpens smoothly and a paint costs
        // a few milliseconds, so the filling runs on almost undisturbed.
        constexpr int kReadyMs = 100;
        readyTimer_ = new QTimer(this);
        readyTimer_->setInterval(kReadyMs);
        connect(readyTimer_, &QTimer::timeout, this, [this] {
            if (readySamples() != readyDrawn_) layersChanged();
            watchReady();
        });
    }
    if (!readyTimer_->isActive()) readyTimer_->start();
}

void GraphWidget::paintEvent(QPaintEvent* e) {
    ++paints_;
    QPainter painter(this);
    const uigeom::AxisMap xm = xMap();
    const uigeom::AxisMap ym = yMap();
    // The layers are kept at screen pixels; a scaled copy (a printed page)
    // is drawn in full at its own resolution,
    // and a drawing (SVG) gets the traces as lines, not the pixels.
    const QTransform t = painter.deviceTransform();
    const qreal ratio = devicePixelRatioF();
    const bool pixels = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::SVG;
    if (pixels && t.type() <= QTransform::TxScale && t.m11() == ratio && t.m22() == ratio) {
        // Rectangle by rectangle (the two columns of a moved cursor lie far
        // apart), in bands of at most 64 rows: the painter hands a taller
        // copy to other threads, which costs far more than copying a column.
        const QImage& layers = cachedLayers(xm, ym);
        for (const QRect& dirty : e->region())
            for (int top = dirty.top(); top <= dirty.bottom(); top += kFilasBanda) {
                const QRect banda(dirty.left(), top, dirty.width(),
                                  std::min(kFilasBanda, dirty.bottom() + 1 - top));
                painter.drawImage(banda, layers, QRect(banda.topLeft() * ratio, banda.size() * ratio));
            }
    } else {
        paintLayers(painter, xm, ym);
    }
    paintMarks(painter, xm, ym);
    watchReady();
}

void GraphWidget::press(Qt::MouseButton button, const QPoint& at) {
    if (button == Qt::LeftButton) {
        leftDown_ = true;
        dispatch(panel_, control_, UI_EVENT_LEFT_CLICK, at.y(), at.x());
    } else if (button == Qt::RightButton) {
        dispatch(panel_, control_, UI_EVENT_RIGHT_CLICK, at.y(), at.x());
    }
}

void GraphWidget::move(const QPoint& at, bool leftHeld, bool throttled) {
    // A callback may discard the panel; the widget then lives until Qt deletes it.
    const int panel = panel_, control = control_;
    if (leftHeld && plotArea().contains(at)) {
        const double x = xMap().toData(at.x());
        const double y = yMap().toData(at.y());
        bool moved = false;
        for (int n = 1; n <= UI_CURSORS; ++n) {
            if (cursors_[n - 1].movable) {
                setCursor(n, x, y);
                moved = true;
            }
        }
        if (moved) dispatch(panel, control, UI_EVENT_VALUE_CHANGED);
    }
    Control* c = ctrlOf(panel, control);
    if (!c || c->mouseMs < 0) return;
    const long long now = nowMs();
    if (throttled && c->mouseMs > 0 && now - c->lastMoveMs < c->mouseMs) return;
    c->lastMoveMs = now;
    dispatch(panel, control, UI_EVENT_MOUSE_MOVE, at.y(), at.x());
}

void GraphWidget::release(Qt::MouseButton button, const QPoint& at) {
    if (button != Qt::LeftButton) return;
    leftDown_ = false;
    Control* c = ctrlOf(panel_, control_);
    if (c && c->mouseMs >= 0) dispatch(panel_, control_, UI_EVENT_LEFT_BUTTON_UP, at.y(), at.x());
}

void GraphWidget::doubleClick(const QPoint& at) {
    dispatch(panel_, control_, UI_EVENT_LEFT_DOUBLE_CLICK, at.y(), at.x());
}

void GraphWidget::simulateMouse(int event, int x, int y) {
    const QPoint at(x, y);
    switch (event) {
    case UI_EVENT_LEFT_CLICK: press(Qt::LeftButton, at); break;
    case UI_EVENT_RIGHT_CLICK: press(Qt::RightButton, at); break;
    case UI_EVENT_LEFT_DOUBLE_CLICK: doubleClick(at); break;
    case UI_EVENT_MOUSE_MOVE: move(at, leftDown_, false); break;
    case UI_EVENT_LEFT_BUTTON_UP: release(Qt::LeftButton, at); break;
    default: break;
    }
}

void GraphWidget::mousePressEvent(QMouseEvent* e) {
    press(e->button(), e->position().toPoint());
}

void GraphWidget::mouseMoveEvent(QMouseEvent* e) {
    move(e->position().toPoint(), e->buttons() & Qt::LeftButton, true);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* e) {
    release(e->button(), e->position().toPoint());
}

void GraphWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) doubleClick(e->position().toPoint());
}

} // namespace uiimpl
