// The graph control's widget: plots over shared arrays, two axes with
// numeric ticks, five cursors and the mouse handling that moves them.
#pragma once

#include <QImage>
#include <QWidget>

class QFont;
class QPainter;
class QTimer;

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/impl/plotgeom.h"
#include "ui/impl/serie.h"
#include "ui/ui.h"

namespace uiimpl {

// Keeps pixel coordinates of far-off data inside what a painter handles.
inline double clampPixel(double v) {
    return std::clamp(v, -1e6, 1e6);
}

// The n samples (xs[i], ys[i]) as lines (steps for a logic trace) with the
// painter's pen, broken at gaps; a sample alone between gaps is a point.
void drawSampleLine(QPainter& painter, const double* xs, const double* ys, std::size_t n, bool steps,
                    const uigeom::AxisMap& xm, const uigeom::AxisMap& ym);
// The samples [i0, i1) of a source so, read into buffers kept from call to call.
void drawSerieLine(QPainter& painter, const UiSerie& serie, int64_t i0, int64_t i1, bool steps,
                   const uigeom::AxisMap& xm, const uigeom::AxisMap& ym);

// Fills each of `rects` (whole pixels, none empty) in `colour`, as a
// fillRect of each would. Written straight into the pixels of a 32-bit image
// when nothing stands between (no transform, an opaque colour, a
// rectangular clip or none): a few stores a rectangle instead of a call.
void fillRects(QPainter& painter, const std::vector<QRect>& rects, const QColor& colour);

// The labels of a time axis for a font (uigeom::timeLabels, text measured in
// `font`). The graphs of a window share their time axis: the labels are
// worked out once for all of them and kept while that axis stays as it was.
std::vector<uigeom::AxisLabel> timeAxisLabels(const uigeom::AxisMap& xm, double unit, double gap,
                                              const QFont& font, double origin = 0.0);
// Drops the kept time-axis labels (for the benchmarks: what a change of range costs).
void forgetTimeAxisLabels();

class GraphWidget : public QWidget {
public:
    enum class Kind { Trace, Line, Rect };
    struct Plot {
        Kind kind = Kind::Trace;
        UiArray x, y; // lines and rectangles: their two corners
        // Traces only: the source plotted; the same source when it is one
        // over arrays (null otherwise).
        UiSerieRef serie;
        std::shared_ptr<const ArraySerie> arrays;
        // A trace's samples as whole arrays once a reader has asked for them
        // so (uiGetPlotData), kept with the trace.
        mutable UiArray wholeX, wholeY;
        int color = 0;
        UiLineStyle style = UI_LINE_SOLID;
        int thickness = 1;
        bool visible = true;
        int fill = UI_TRANSPARENT;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0; // extent (a trace's Y: from its envelope)
        bool hasExtent = false;
        bool steps = false;    // each value held until the next sample
        double level = 0.0;    // a logic trace's base level ...
        std::string levelName; // ... and the name the value axis shows there
        std::string legend;    // the name the legend shows, "" for none
    };
    struct Cursor {
        double x = 0.0, y = 0.0;
        int color = UI_TRANSPARENT;
        bool movable = false;
    };

    GraphWidget(int panel, int control, QWidget* parent);

    // Takes the extent of a plot (a trace: of its source; a line or
    // rectangle: of its corners) and adds it; its handle or -1.
    int addPlot(Plot plot);
    // Replaces a trace's source, or a line's or rectangle's corners (new extent).
    bool setPlotSerie(int handle, UiSerieRef serie);
    bool setPlotData(int handle, UiArray x, UiArray y);
    Plot* plot(int handle);
    // A plot's attributes were changed through plot(): repaints what shows it.
    void plotChanged(int handle);
    bool deletePlot(int handle);
    void deleteAllPlots();
    std::vector<int> plotHandles() const { return order_; }

    void setAxis(UiAxis axis, bool autoscale, double lo, double hi);
    bool axisAuto(UiAxis axis) const { return axes_[axis].autoscale; }
    // The range shown now (automatic ranges from the visible plots).
    std::pair<double, double> axisRange(UiAxis axis) const;
    void setAxisLabels(UiAxis axis, bool shown);
    // Labels in units of `unit` data units, the unit's name beside them.
    void setAxisUnit(UiAxis axis, double unit, const std::string& name, double origin = 0.0);
    bool axisLabels(UiAxis axis) const { return axes_[axis].labels; }
    // The time axis's labels as drawn now, left to right.
    std::vector<std::string> timeLabelTexts() const;
    void setPlotAreaColor(int rgb);
    int plotAreaColor() const { return areaColor_; }
    void setTitle(const QString& title);
    // Plotting area in widget pixels.
    QRect plotArea() const;

    const Cursor& cursor(int number) const { return cursors_[number - 1]; }
    // Moving or recolouring a cursor repaints only the columns it leaves and enters.
    void setCursor(int number, double x, double y);
    void setCursorColor(int number, int rgb);
    void setCursorMovable(int number, bool movable) { cursors_[number - 1].movable = movable; }
    int activeCursor = 1;
    // Times the widget has been painted, and its kept drawing dropped: for the benchmarks.
    int paints() const { return paints_; }
    void forgetLayers() { layers_.valid = false; }

    // Runs a mouse event at widget pixel (x, y) as a real one would, bypassing the rate limit.
    void simulateMouse(int event, int x, int y);
    // Axes, cursors and colours of another graph (not its plots).
    void copySettingsFrom(const GraphWidget& other);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    struct Axis {
        bool autoscale = true;
        double lo = 0.0, hi = 1.0;
        bool labels = true;
        double unit = 1.0;
        double origin = 0.0; // data value labelled 0
        std::string unitName;
    };
    void press(Qt::MouseButton button, const QPoint& at);
    void move(const QPoint& at, bool leftHeld, bool throttled);
    void release(Qt::MouseButton button, const QPoint& at);
    void doubleClick(const QPoint& at);
    uigeom::AxisMap xMap() const;
    uigeom::AxisMap yMap() const;
    // Lowest and highest value of a plot with an extent.
    static std::pair<double, double> valueExtent(const Plot& p);
    std::vector<uigeom::Level> namedLevels() const;
    std::vector<uigeom::AxisLabel> timeLabels(const uigeom::AxisMap& xm, const QFont& font) const;
    void drawGrid(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym,
                  const QRect& area) const;
    void drawLabels(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym,
                    const QRect& area) const;
    void drawShape(QPainter& painter, const Plot& p, const uigeom::AxisMap& xm,
                   const uigeom::AxisMap& ym) const;
    // The names of the visible named traces, each in its trace's colour.
    void drawLegend(QPainter& painter, const QRect& area) const;
    void drawTrace(QPainter& p, const Plot& plot, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) const;
    // What lies under the marks: frame, labels, title, grid, lines and traces.
    void paintLayers(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) const;
    // What marks the traces: rectangles (the zoom band) and cursors.
    void paintMarks(QPainter& painter, const uigeom::AxisMap& xm, const uigeom::AxisMap& ym) const;
    // The layers drawn for the present size and ranges, drawn again only when stale.
    const QImage& cachedLayers(const uigeom::AxisMap& xm, const uigeom::AxisMap& ym);
    // The layers no longer show what they should: drawn again at the next paint.
    void layersChanged();
    // Every pixel comes from the kept layers, background included, while the
    // background colour is opaque: what lies beneath is then not painted.
    void followBackground();
    void updateCursorColumn(const Cursor& c);
    // Samples the visible traces' sources answer exactly, all together.
    int64_t readySamples() const;
    // While a visible trace's source is still being filled, looks every so
    // often whether more is ready and draws again when it is.
    void watchReady();

    int panel_, control_;
    std::map<int, Plot> plots_;
    std::vector<int> order_;
    int nextHandle_ = 1;
    std::array<Axis, 2> axes_;
    std::array<Cursor, UI_CURSORS> cursors_;
    int areaColor_ = 0xFFFFFF;
    QString title_;
    bool leftDown_ = false;
    // The layers as last drawn, and the background and ranges they were
    // drawn for. A 32-bit image, kept while the size holds, so that strokes
    // can be written into its pixels.
    struct Layers {
        QImage image;
        bool valid = false;
        int areaColor = 0;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    Layers layers_;
    int paints_ = 0;
    // Height of the row of X labels under the plotting area (-1: not measured
    // in the present font).
    mutable int labelRow_ = -1;
    QTimer* readyTimer_ = nullptr;
    int64_t readyDrawn_ = 0; // readySamples() when the traces were last drawn
};

} // namespace uiimpl
