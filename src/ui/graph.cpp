// The graph control's public operations: plots, axes and cursors.
#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"

#include <new>

using namespace uiimpl;

namespace {

// Resolves a panel and control number to a graph widget and, where needed, a plot handle to the
// plot inside it, then reads or changes that object. New plots go through the widget's addPlot,
// which returns the handle later calls use. Setters that write plot fields directly must then call
// plotChanged, while axis, cursor and area setters leave the repaint to the widget. A failed
// lookup leaves everything untouched and comes back as -1, or as an empty, null, false or default
// value where the return type has no room for an error.
GraphWidget* graphOf(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_GRAPH);
    return c ? c->graph() : nullptr;
}

// The result points into the widget's own storage, so it must not be used after the plot is
// deleted.
GraphWidget::Plot* plotOf(int panel, int control, int plot) {
    GraphWidget* g = graphOf(panel, control);
    return g ? g->plot(plot) : nullptr;
}

// Cursors count from 1. The widget indexes its array with number - 1 and checks nothing, so each
// cursor number has to pass here first.
bool validCursor(int cursor) {
    return cursor >= 1 && cursor <= UI_CURSORS;
}

// Stores a shape as two points, {x0, x1} and {y0, y1}, because drawShape reads elements 0 and 1 of
// both arrays. The ends may come in any order: x0 = 5 and x1 = 2 give an extent of 2 to 5.
int addShape(int panel, int control, GraphWidget::Kind kind, double x0, double y0, double x1, double y1,
             int rgb, UiLineStyle style, int fill) {
    GraphWidget* g = graphOf(panel, control);
    if (!g) return -1;
    GraphWidget::Plot p;
    p.kind = kind;
    p.x = std::make_shared<const std::vector<double>>(std::vector<double>{x0, x1});
    p.y = std::make_shared<const std::vector<double>>(std::vector<double>{y0, y1});
    p.color = rgb;
    p.style = style;
    p.fill = fill;
    return g->addPlot(std::move(p));
}

} // namespace

int uiPlotXY(int panel, int control, UiArray x, UiArray y, int rgb, UiLineStyle style, int thickness) {
    return uiPlotSerie(panel, control, uiArraySerie(std::move(x), std::move(y)), rgb, style, thickness);
}

// Moves both vectors into shared constant arrays, so the samples are not copied again on their way
// to the overload above.
int uiPlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, int rgb, UiLineStyle style,
             int thickness) {
    return uiPlotXY(panel, control, std::make_shared<const std::vector<double>>(std::move(x)),
                    std::make_shared<const std::vector<double>>(std::move(y)), rgb, style, thickness);
}

int uiPlotSerie(int panel, int control, UiSerieRef serie, int rgb, UiLineStyle style, int thickness) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || !serie) return -1;
    GraphWidget::Plot p;
    p.serie = std::move(serie);
    p.color = rgb;
    p.style = style;
    // A thickness of 0 or -3 becomes 1 here, whereas uiSetPlotThickness refuses it.
    p.thickness = std::max(1, thickness);
    // For a trace the widget takes the X extent from the first and last sample alone, so
    // autoscaling relies on X values in ascending order.
    return g->addPlot(std::move(p));
}

int uiPlotLine(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               UiLineStyle style) {
    // The fill is only a placeholder: drawShape returns before it reaches the brush when the kind
    // is Line.
    return addShape(panel, control, GraphWidget::Kind::Line, x0, y0, x1, y1, rgb, style, UI_TRANSPARENT);
}

int uiPlotRect(int panel, int control, double x0, double y0, double x1, double y1, int rgb, int fillRgb) {
    return addShape(panel, control, GraphWidget::Kind::Rect, x0, y0, x1, y1, rgb, UI_LINE_SOLID, fillRgb);
}

int uiSetPlotData(int panel, int control, int plot, UiArray x, UiArray y) {
    GraphWidget* g = graphOf(panel, control);
    GraphWidget::Plot* p = g ? g->plot(plot) : nullptr;
    // Shapes are refused because they must keep exactly two points, and setPlotData would accept
    // any equal lengths for them.
    if (!p || p->kind != GraphWidget::Kind::Trace) return -1;
    // Null arrays or different lengths fail before anything is replaced, so the plot keeps its old
    // data.
    return g->setPlotData(plot, std::move(x), std::move(y)) ? 0 : -1;
}

int uiDeletePlot(int panel, int control, int plot) {
    GraphWidget* g = graphOf(panel, control);
    if (!g) return -1;
    // Handle -1 means every plot, and succeeds even when the graph has none.
    if (plot == -1) {
        g->deleteAllPlots();
        return 0;
    }
    return g->deletePlot(plot) ? 0 : -1;
}

int uiGetPlotData(int panel, int control, int plot, UiArray& x, UiArray& y) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p) return -1;
    if (p->kind != GraphWidget::Kind::Trace) {
        x = p->x;
        y = p->y;
    } else if (p->arrays) {
        p->arrays->arrays(x, y); // its very arrays
    } else {
        // A serie not backed by arrays is expanded on the first request and kept in the plot, so
        // later calls hand out the same two arrays.
        if (!p->wholeX || !p->wholeY) {
            try {
                p->serie->arrays(p->wholeX, p->wholeY);
            } catch (const std::bad_alloc&) {
                // Drops both halves, so that a partly built pair is not kept and the next call
                // tries again.
                p->wholeX.reset();
                p->wholeY.reset();
            }
        }
        // x and y are assigned only after this check, so the caller's arrays stay as they were on
        // failure.
        if (!p->wholeX || !p->wholeY) return -1;
        x = p->wholeX;
        y = p->wholeY;
    }
    return 0;
}

UiSerieRef uiGetPlotSerie(int panel, int control, int plot) {
    const GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p) return nullptr;
    // A shape has no serie of its own, so one is made from its two points on each call.
    return p->kind == GraphWidget::Kind::Trace ? p->serie : uiArraySerie(p->x, p->y);
}

int uiGetPlotPointCount(int panel, int control, int plot) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p) return -1;
    return p->kind == GraphWidget::Kind::Trace ? static_cast<int>(p->serie->size()) : 2;
}

std::vector<int> uiGetPlots(int panel, int control) {
    GraphWidget* g = graphOf(panel, control);
    return g ? g->plotHandles() : std::vector<int>{};
}

int uiSetPlotColor(int panel, int control, int plot, int rgb) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p) return -1;
    p->color = rgb;
    // The colour was written behind the widget's back. Without this call the kept image of traces
    // and lines would go on showing the old one; a rectangle needs only a repaint.
    graphOf(panel, control)->plotChanged(plot);
    return 0;
}

int uiGetPlotColor(int panel, int control, int plot) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    return p ? p->color : -1;
}

int uiSetPlotStyle(int panel, int control, int plot, UiLineStyle style) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p) return -1;
    p->style = style;
    graphOf(panel, control)->plotChanged(plot);
    return 0;
}

UiLineStyle uiGetPlotStyle(int panel, int control, int plot) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    // A missing plot also reads as solid, so this result cannot tell whether the plot exists.
    return p ? p->style : UI_LINE_SOLID;
}

int uiSetPlotThickness(int panel, int control, int plot, int thickness) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p || thickness < 1) return -1;
    p->thickness = thickness;
    graphOf(panel, control)->plotChanged(plot);
    return 0;
}

int uiGetPlotThickness(int panel, int control, int plot) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    return p ? p->thickness : -1;
}

int uiSetPlotVisible(int panel, int control, int plot, bool visible) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p) return -1;
    // A hidden plot also stops counting towards automatic axis ranges, so hiding one can rescale
    // the others.
    p->visible = visible;
    graphOf(panel, control)->plotChanged(plot);
    return 0;
}

bool uiIsPlotVisible(int panel, int control, int plot) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    return p && p->visible;
}

int uiSetAxisRange(int panel, int control, UiAxis axis, bool autoscale, double minimum, double maximum) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || (axis != UI_AXIS_X && axis != UI_AXIS_Y)) return -1;
    // With autoscale on, the limits are ignored and the stored ones stay. Otherwise they are put
    // in order: 10 and 2 are kept as 2 to 10.
    g->setAxis(axis, autoscale, minimum, maximum);
    return 0;
}

int uiGetAxisRange(int panel, int control, UiAxis axis, double& minimum, double& maximum) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || (axis != UI_AXIS_X && axis != UI_AXIS_Y)) return -1;
    // An automatic range is worked out now from the visible plots and padded, so it can be wider
    // than the data.
    std::tie(minimum, maximum) = g->axisRange(axis);
    return 0;
}

bool uiIsAxisAuto(int panel, int control, UiAxis axis) {
    GraphWidget* g = graphOf(panel, control);
    return g && (axis == UI_AXIS_X || axis == UI_AXIS_Y) && g->axisAuto(axis);
}

std::vector<std::string> uiGetTimeLabels(int panel, int control) {
    GraphWidget* g = graphOf(panel, control);
    // The labels are laid out for the current width, range and font, so resizing the graph can
    // change the list.
    return g ? g->timeLabelTexts() : std::vector<std::string>{};
}

int uiSetAxisLabelsVisible(int panel, int control, UiAxis axis, bool visible) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || (axis != UI_AXIS_X && axis != UI_AXIS_Y)) return -1;
    // This also moves the plot area: the left margin is 60 pixels with Y labels and 3 without.
    g->setAxisLabels(axis, visible);
    return 0;
}

int uiSetAxisUnit(int panel, int control, UiAxis axis, double unit, const std::string& unitName,
                  double origin) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || (axis != UI_AXIS_X && axis != UI_AXIS_Y)) return -1;
    // The widget replaces a unit that is not above zero with 1 and a non-finite origin with 0, and
    // the call still returns 0.
    g->setAxisUnit(axis, unit, unitName, origin);
    return 0;
}

int uiSetPlotLogic(int panel, int control, int plot, double level, const std::string& name) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p || p->kind != GraphWidget::Kind::Trace) return -1;
    // The level name, if not empty, takes the place of the numeric ticks on the Y axis and removes
    // the horizontal grid lines. Calling again with an empty name drops the label, but the trace
    // stays stepped.
    p->steps = true;
    p->level = level;
    p->levelName = name;
    graphOf(panel, control)->plotChanged(plot);
    return 0;
}

int uiSetPlotLegend(int panel, int control, int plot, const std::string& name) {
    GraphWidget::Plot* p = plotOf(panel, control, plot);
    if (!p || p->kind != GraphWidget::Kind::Trace) return -1;
    // An empty name takes the trace out of the legend.
    p->legend = name;
    graphOf(panel, control)->plotChanged(plot);
    return 0;
}

std::string uiGetPlotLegend(int panel, int control, int plot) {
    const GraphWidget::Plot* p = plotOf(panel, control, plot);
    return p ? p->legend : std::string();
}

int uiSetPlotAreaColor(int panel, int control, int rgb) {
    GraphWidget* g = graphOf(panel, control);
    if (!g) return -1;
    g->setPlotAreaColor(rgb);
    return 0;
}

int uiGetPlotAreaColor(int panel, int control) {
    GraphWidget* g = graphOf(panel, control);
    return g ? g->plotAreaColor() : -1;
}

UiRect uiGetPlotArea(int panel, int control) {
    GraphWidget* g = graphOf(panel, control);
    if (!g) return {};
    const QRect r = g->plotArea();
    // UiRect is filled in the order top, left, height, width, in widget pixels.
    return UiRect{r.top(), r.left(), r.height(), r.width()};
}

int uiSetCursorPos(int panel, int control, int cursor, double x, double y) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || !validCursor(cursor)) return -1;
    // Repaints just the narrow columns at the old and new X. No event is sent from here; the
    // value-changed event comes from dragging with the mouse.
    g->setCursor(cursor, x, y);
    return 0;
}

int uiGetCursorPos(int panel, int control, int cursor, double& x, double& y) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || !validCursor(cursor)) return -1;
    x = g->cursor(cursor).x;
    y = g->cursor(cursor).y;
    return 0;
}

int uiSetCursorColor(int panel, int control, int cursor, int rgb) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || !validCursor(cursor)) return -1;
    // UI_TRANSPARENT hides the cursor, since painting skips that colour.
    g->setCursorColor(cursor, rgb);
    return 0;
}

int uiGetCursorColor(int panel, int control, int cursor) {
    GraphWidget* g = graphOf(panel, control);
    return g && validCursor(cursor) ? g->cursor(cursor).color : -1;
}

int uiSetCursorMovable(int panel, int control, int cursor, bool movable) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || !validCursor(cursor)) return -1;
    // A drag moves every movable cursor to the mouse position, so two movable cursors end up on
    // the same point.
    g->setCursorMovable(cursor, movable);
    return 0;
}

bool uiIsCursorMovable(int panel, int control, int cursor) {
    GraphWidget* g = graphOf(panel, control);
    return g && validCursor(cursor) && g->cursor(cursor).movable;
}

int uiSetActiveCursor(int panel, int control, int cursor) {
    GraphWidget* g = graphOf(panel, control);
    if (!g || !validCursor(cursor)) return -1;
    // Only the number is kept, with no repaint. Dragging goes by the movable flags and not by this
    // value.
    g->activeCursor = cursor;
    return 0;
}

int uiGetActiveCursor(int panel, int control) {
    GraphWidget* g = graphOf(panel, control);
    return g ? g->activeCursor : -1;
}
