// Graph controls (plots, axes, cursors) and canvas controls (free drawing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_core.h"

using UiArray = std::shared_ptr<const std::vector<double>>;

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
// Straight line between two data points. Plot handle or -1.
int uiPlotLine(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               UiLineStyle style = UI_LINE_SOLID);
// Rectangle between two data corners, border `rgb`, fill (UI_TRANSPARENT: none). Plot handle or -1.
int uiPlotRect(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               int fillRgb = UI_TRANSPARENT);
// Deletes one plot; plot -1 deletes all. 0 / -1.
int uiDeletePlot(int panel, int control, int plot);
// The arrays of a plot exactly as plotted (lines/rectangles: their two corners). 0 / -1.
int uiGetPlotData(int panel, int control, int plot, UiArray& x, UiArray& y);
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
