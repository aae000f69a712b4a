// Graph controls (plots, axes, cursors) and canvas controls (free drawing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui_core.h"

using UiArray = std::shared_ptr<const std::vector<double>>;

// A trace source: samples i = 0 .. size() - 1, each an x (non-decreasing)
// and a y (NaN for a gap). A graph reads only the samples it shows, range by
// range into its own buffers, so a source need not hold its samples in
// memory. Ranges are half-open, 0 <= i0 <= i1 <= size(). A source is
// immutable once plotted, except that ready() may grow; it is read from the
// main thread, and one that fills itself in the background guards its own
// data.
class UiSerie {
public:
    virtual ~UiSerie() = default;
    virtual int64_t size() const = 0;
    // x of the samples [i0, i1) into out[0 .. i1 - i0).
    virtual void xs(int64_t i0, int64_t i1, double* out) const = 0;
    // y of the samples [i0, i1) into out[0 .. i1 - i0).
    virtual void ys(int64_t i0, int64_t i1, double* out) const = 0;
    // The first i whose x is not below `x` (size() when none). This one
    // searches by halves reading one x at a time.
    virtual int64_t lowerBound(double x) const;
    // Lowest and highest y of [i0, i1), gaps left out; false (lo, hi
    // untouched) when the range holds no value. This one reads the values
    // block by block; a source with an overview answers from it.
    virtual bool minMax(int64_t i0, int64_t i1, double& lo, double& hi) const;
    // Samples from the start that minMax answers exactly; past them its
    // answer may come from a preview (every few samples) until the overview
    // behind it is built. A graph showing a source with ready() < size()
    // draws again as ready() grows.
    virtual int64_t ready() const { return size(); }
    // Every sample as two arrays, for a reader that wants them whole
    // (uiGetPlotData). A source may share them with its other readers (the
    // channels of a record share one array of times); this one reads them
    // into new arrays.
    virtual void arrays(UiArray& x, UiArray& y) const;

    // One sample's x and y.
    double x(int64_t i) const;
    double y(int64_t i) const;
};
using UiSerieRef = std::shared_ptr<const UiSerie>;

// A source over two arrays of the same length (x non-decreasing), shared,
// never copied; its minMax answers from a min/max envelope built on first
// need. Null when the arrays are missing or their lengths differ.
UiSerieRef uiArraySerie(UiArray x, UiArray y);

enum UiLineStyle {
    UI_LINE_SOLID = 0,
    UI_LINE_DASH,
    UI_LINE_DOT,
    UI_LINE_DASH_DOT,
    UI_LINE_DASH_DOT_DOT,
};
enum UiAxis { UI_AXIS_X = 0, UI_AXIS_Y = 1 };
inline constexpr int UI_CURSORS = 5; // cursors are numbered 1..5

// Plots y against x (same length; x non-decreasing) as one trace; the arrays are
// shared, never copied. Plot handle (> 0) or -1.
int uiPlotXY(int panel, int control, UiArray x, UiArray y, int rgb, UiLineStyle style = UI_LINE_SOLID,
             int thickness = 1);
// Convenience form that takes the arrays over.
int uiPlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, int rgb,
             UiLineStyle style = UI_LINE_SOLID, int thickness = 1);
// Plots a source as one trace. Plot handle (> 0) or -1.
int uiPlotSerie(int panel, int control, UiSerieRef serie, int rgb, UiLineStyle style = UI_LINE_SOLID,
                int thickness = 1);
// Straight line between two data points. Plot handle or -1.
int uiPlotLine(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               UiLineStyle style = UI_LINE_SOLID);
// Rectangle between two data corners, border `rgb`, fill (UI_TRANSPARENT: none). Plot handle or -1.
int uiPlotRect(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               int fillRgb = UI_TRANSPARENT);
// Deletes one plot; plot -1 deletes all. 0 / -1.
int uiDeletePlot(int panel, int control, int plot);
// The arrays of a plot exactly as plotted (lines/rectangles: their two
// corners). A trace plotted from a source has its samples read into new
// arrays (all of them: prefer uiGetPlotSerie). 0 / -1.
int uiGetPlotData(int panel, int control, int plot, UiArray& x, UiArray& y);
// The source of a plot (a trace plotted from arrays: a source over them;
// lines/rectangles: their two corners). Null for no such plot.
UiSerieRef uiGetPlotSerie(int panel, int control, int plot);
// Handles of the graph's plots in drawing order.
int uiSetPlotColor(int panel, int control, int plot, int rgb);
int uiGetPlotColor(int panel, int control, int plot);
int uiSetPlotStyle(int panel, int control, int plot, UiLineStyle style);
int uiSetPlotThickness(int panel, int control, int plot, int thickness);
int uiSetPlotVisible(int panel, int control, int plot, bool visible);
bool uiIsPlotVisible(int panel, int control, int plot);

// Fixes an axis to [minimum, maximum], or lets it follow the visible plots (autoscale).
int uiSetAxisRange(int panel, int control, UiAxis axis, bool autoscale, double minimum = 0.0,
                   double maximum = 0.0);
// The range the axis shows now. 0 / -1.
int uiGetAxisRange(int panel, int control, UiAxis axis, double& minimum, double& maximum);
// Tick labels of an axis in units of `unit` data units, with the unit's
// name beside them (a time axis of microseconds labelled in milliseconds),
// counted from `origin` data units (a time axis labelled from the trigger).
int uiSetAxisUnit(int panel, int control, UiAxis axis, double unit, const std::string& unitName,
                  double origin = 0.0);
// Makes a trace a logic trace: drawn as steps (each value held until the
// next sample), standing at `level` under the name `name`. A graph whose
// visible logic traces have names shows them on its value axis instead of
// numbers.
int uiSetPlotLogic(int panel, int control, int plot, double level, const std::string& name);
// The name a trace shows in the graph's legend, in the trace's colour, at the
// top left of the plotting area; "" leaves it out. Visible named traces only.
int uiSetPlotLegend(int panel, int control, int plot, const std::string& name);
std::string uiGetPlotLegend(int panel, int control, int plot);
// Background of the plotting area.
int uiSetPlotAreaColor(int panel, int control, int rgb);
int uiGetPlotAreaColor(int panel, int control);
// Plotting area in pixels relative to the control (for mouse-to-data mapping).
UiRect uiGetPlotArea(int panel, int control);

// Cursors 1..5: vertical lines at x (y is kept for the crossing mark).
int uiSetCursorPos(int panel, int control, int cursor, double x, double y);
int uiGetCursorPos(int panel, int control, int cursor, double& x, double& y);
// Colour; UI_TRANSPARENT hides the cursor.
int uiSetCursorColor(int panel, int control, int cursor, int rgb);
int uiGetCursorColor(int panel, int control, int cursor);
// A movable cursor follows the mouse while the left button is held in the
// plotting area (raising VALUE_CHANGED).
int uiSetCursorMovable(int panel, int control, int cursor, bool movable);
bool uiIsCursorMovable(int panel, int control, int cursor);
// The cursor that keyboard and mouse act on first.
int uiSetActiveCursor(int panel, int control, int cursor);

// ---------------------------------------------------------------------------
// Canvas (pixel coordinates relative to the control)
// ---------------------------------------------------------------------------

int uiCanvasClear(int panel, int control);
// Pen used by the drawing calls below.
int uiCanvasSetPen(int panel, int control, int rgb, int width, UiLineStyle style);
int uiCanvasLine(int panel, int control, int x0, int y0, int x1, int y1);
// Oval inside the rectangle; filled with `fillRgb` unless UI_TRANSPARENT.
int uiCanvasOval(int panel, int control, UiRect bounds, int fillRgb = UI_TRANSPARENT);
// Rectangle, its border in the pen; filled with `fillRgb` unless
// UI_TRANSPARENT, hatched with diagonal lines in the pen's colour when
// `hatched`.
int uiCanvasRect(int panel, int control, UiRect bounds, int fillRgb = UI_TRANSPARENT, bool hatched = false);
// Where a canvas text lies against its point.
enum UiTextAnchor {
    UI_ANCHOR_LEFT = 0, // the point at the text's top left
    UI_ANCHOR_CENTRE,   // at the middle of its top edge
    UI_ANCHOR_RIGHT,    // at its top right
};
// One line of text in the pen's colour and the control's font.
int uiCanvasText(int panel, int control, int x, int y, const std::string& text,
                 UiTextAnchor anchor = UI_ANCHOR_LEFT);
// Writes the canvas's drawing to an SVG drawing (strokes and texts as
// vectors), or a PNG or BMP image, by extension; whole or not at all. 0 / -1.
int uiCanvasSaveImage(int panel, int control, const std::string& path);
