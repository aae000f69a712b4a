// The graph control: plots read back exactly, shared arrays, attributes,
// axis ranges, cursors, the plotting area and the mouse.
#include <QFile>
#include <QImage>
#include <QTransform>
#include <QXmlStreamReader>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>

#include "ui_fixture.h"

class Graph : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        uiRegisterCallback("cbGraph", recordEvent);
        p = load(1);
        ASSERT_GT(p, 0);
    }
    int p = 0;
    static constexpr int g = 8;
};

TEST_F(Graph, PlotsReadBackTheVeryArraysPlotted) {
    auto x = std::make_shared<const std::vector<double>>(std::vector<double>{0, 1000, 2000, 3000});
    auto y = std::make_shared<const std::vector<double>>(std::vector<double>{0.1, -2.5, 1e9, 7});
    const int plot = uiPlotXY(p, g, x, y, 0x0000FF);
    ASSERT_GT(plot, 0);
    UiArray rx, ry;
    ASSERT_EQ(uiGetPlotData(p, g, plot, rx, ry), 0);
    EXPECT_EQ(rx.get(), x.get()); // not even copied
    EXPECT_EQ(*ry, *y);
    EXPECT_EQ(uiGetPlotPointCount(p, g, plot), 4);
}

TEST_F(Graph, TracesShareOneTimeArray) {
    auto t = std::make_shared<const std::vector<double>>(std::vector<double>{0, 1, 2});
    const int a =
        uiPlotXY(p, g, t, std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3}), 1);
    const long perTrace = t.use_count() - 1;
    EXPECT_GE(perTrace, 1);
    const int b =
        uiPlotXY(p, g, t, std::make_shared<const std::vector<double>>(std::vector<double>{4, 5, 6}), 2);
    EXPECT_EQ(t.use_count(), 1 + 2 * perTrace); // ours and the same per trace: not copied
    UiArray xa, ya, xb, yb;
    uiGetPlotData(p, g, a, xa, ya);
    uiGetPlotData(p, g, b, xb, yb);
    EXPECT_EQ(xa.get(), xb.get());
    xa.reset();
    xb.reset();
    uiDeletePlot(p, g, a);
    EXPECT_EQ(t.use_count(), 1 + perTrace); // a deleted trace lets go of the array
}

TEST_F(Graph, ConvenienceFormTakesVectorsAndRefusesMismatchedLengths) {
    const int plot = uiPlotXY(p, g, std::vector<double>{1, 2}, std::vector<double>{3, 4}, 0);
    ASSERT_GT(plot, 0);
    UiArray x, y;
    uiGetPlotData(p, g, plot, x, y);
    EXPECT_EQ(*y, (std::vector<double>{3, 4}));
    EXPECT_EQ(uiPlotXY(p, g, std::vector<double>{1, 2}, std::vector<double>{3}, 0), -1);
    EXPECT_EQ(uiPlotXY(p, 4, std::vector<double>{1}, std::vector<double>{3}, 0), -1); // not a graph
    // An empty trace is a valid plot with nothing to draw.
    const int empty = uiPlotXY(p, g, std::vector<double>{}, std::vector<double>{}, 0);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(uiGetPlotPointCount(p, g, empty), 0);
}

TEST_F(Graph, HandlesStayUniqueAcrossDeletes) {
    const int a = uiPlotLine(p, g, 0, 0, 10, 0, 0xC0C0C0);
    const int b = uiPlotRect(p, g, 1, 1, 2, 2, 0xFFFFFF);
    ASSERT_EQ(uiDeletePlot(p, g, a), 0);
    const int c = uiPlotLine(p, g, 0, 1, 1, 1, 0);
    EXPECT_NE(c, a);
    EXPECT_EQ(uiGetPlots(p, g), (std::vector<int>{b, c}));
    EXPECT_EQ(uiDeletePlot(p, g, a), -1);
    UiArray x, y;
    ASSERT_EQ(uiGetPlotData(p, g, b, x, y), 0);
    EXPECT_EQ(*x, (std::vector<double>{1, 2}));
    ASSERT_EQ(uiDeletePlot(p, g, -1), 0);
    EXPECT_TRUE(uiGetPlots(p, g).empty());
}

TEST_F(Graph, TraceAttributes) {
    const int plot =
        uiPlotXY(p, g, std::vector<double>{0, 1}, std::vector<double>{0, 1}, 0x112233, UI_LINE_DOT, 2);
    EXPECT_EQ(uiGetPlotColor(p, g, plot), 0x112233);
    EXPECT_EQ(uiGetPlotStyle(p, g, plot), UI_LINE_DOT);
    EXPECT_EQ(uiGetPlotThickness(p, g, plot), 2);
    EXPECT_TRUE(uiIsPlotVisible(p, g, plot));
    uiSetPlotColor(p, g, plot, 0xFF0000);
    uiSetPlotStyle(p, g, plot, UI_LINE_DASH_DOT_DOT);
    uiSetPlotThickness(p, g, plot, 3);
    uiSetPlotVisible(p, g, plot, false);
    EXPECT_EQ(uiGetPlotColor(p, g, plot), 0xFF0000);
    EXPECT_EQ(uiGetPlotStyle(p, g, plot), UI_LINE_DASH_DOT_DOT);
    EXPECT_EQ(uiGetPlotThickness(p, g, plot), 3);
    EXPECT_FALSE(uiIsPlotVisible(p, g, plot));
    EXPECT_EQ(uiSetPlotThickness(p, g, plot, 0), -1);
    EXPECT_EQ(uiGetPlotColor(p, g, 999), -1);
}

TEST_F(Graph, ReplacingDataKeepsHandleAndAttributes) {
    const int plot =
        uiPlotXY(p, g, std::vector<double>{0, 1}, std::vector<double>{1, 2}, 0x00FF00, UI_LINE_DASH, 2);
    auto x = std::make_shared<const std::vector<double>>(std::vector<double>{0, 1});
    auto y = std::make_shared<const std::vector<double>>(std::vector<double>{10, 20});
    ASSERT_EQ(uiSetPlotData(p, g, plot, x, y), 0);
    UiArray rx, ry;
    uiGetPlotData(p, g, plot, rx, ry);
    EXPECT_EQ(ry.get(), y.get());
    EXPECT_EQ(uiGetPlotColor(p, g, plot), 0x00FF00);
    EXPECT_EQ(uiGetPlotStyle(p, g, plot), UI_LINE_DASH);
    EXPECT_EQ(uiSetPlotData(p, g, plot, x, std::make_shared<const std::vector<double>>()), -1);
}

TEST_F(Graph, AxesFollowVisiblePlotsUntilFixed) {
    double lo = 0, hi = 0;
    // The resource fixes X to 0..100 and leaves Y automatic.
    EXPECT_FALSE(uiIsAxisAuto(p, g, UI_AXIS_X));
    ASSERT_EQ(uiGetAxisRange(p, g, UI_AXIS_X, lo, hi), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 100.0);
    EXPECT_TRUE(uiIsAxisAuto(p, g, UI_AXIS_Y));
    const int a = uiPlotXY(p, g, std::vector<double>{200, 300, 400}, std::vector<double>{-5, 8, 2}, 0);
    const int b = uiPlotXY(p, g, std::vector<double>{0, 10}, std::vector<double>{30, 31}, 0);
    uiGetAxisRange(p, g, UI_AXIS_Y, lo, hi);
    EXPECT_EQ(lo, -5.0);
    EXPECT_EQ(hi, 31.0);
    uiSetPlotVisible(p, g, b, false);
    uiGetAxisRange(p, g, UI_AXIS_Y, lo, hi);
    EXPECT_EQ(hi, 8.0);
    ASSERT_EQ(uiSetAxisRange(p, g, UI_AXIS_X, true), 0);
    uiGetAxisRange(p, g, UI_AXIS_X, lo, hi);
    EXPECT_EQ(lo, 200.0);
    EXPECT_EQ(hi, 400.0);
    ASSERT_EQ(uiSetAxisRange(p, g, UI_AXIS_Y, false, 10, -10), 0); // corners in any order
    uiGetAxisRange(p, g, UI_AXIS_Y, lo, hi);
    EXPECT_EQ(lo, -10.0);
    EXPECT_EQ(hi, 10.0);
    uiDeletePlot(p, g, a);
    uiSetAxisRange(p, g, UI_AXIS_X, true);
    uiGetAxisRange(p, g, UI_AXIS_X, lo, hi);
    EXPECT_LT(lo, hi); // nothing visible: still a usable range
}

TEST_F(Graph, FiveCursorsWithPositionColourAndMovableFlag) {
    for (int c = 1; c <= UI_CURSORS; ++c) {
        EXPECT_EQ(uiGetCursorColor(p, g, c), UI_TRANSPARENT) << c; // hidden until coloured
        ASSERT_EQ(uiSetCursorPos(p, g, c, c * 10.0, -c), 0);
        uiSetCursorColor(p, g, c, c * 0x10);
        uiSetCursorMovable(p, g, c, c % 2 == 1);
    }
    for (int c = 1; c <= UI_CURSORS; ++c) {
        double x = 0, y = 0;
        ASSERT_EQ(uiGetCursorPos(p, g, c, x, y), 0);
        EXPECT_EQ(x, c * 10.0);
        EXPECT_EQ(y, -c);
        EXPECT_EQ(uiGetCursorColor(p, g, c), c * 0x10);
        EXPECT_EQ(uiIsCursorMovable(p, g, c), c % 2 == 1);
    }
    EXPECT_EQ(uiSetCursorPos(p, g, 0, 1, 1), -1);
    EXPECT_EQ(uiSetCursorPos(p, g, 6, 1, 1), -1);
    ASSERT_EQ(uiSetActiveCursor(p, g, 3), 0);
    EXPECT_EQ(uiGetActiveCursor(p, g), 3);
}

TEST_F(Graph, PlotAreaMapsPixelsToData) {
    const UiRect area = uiGetPlotArea(p, g);
    EXPECT_GT(area.left, 0);
    EXPECT_GT(area.width, 100);
    EXPECT_LE(area.left + area.width, 300);
    EXPECT_LE(area.top + area.height, 150);
    uiSetAxisLabelsVisible(p, g, UI_AXIS_Y, false);
    const UiRect wider = uiGetPlotArea(p, g);
    EXPECT_GT(wider.width, area.width);
    ASSERT_EQ(uiSetPlotAreaColor(p, g, 0x64FFFF), 0);
    EXPECT_EQ(uiGetPlotAreaColor(p, g), 0x64FFFF);
}

TEST_F(Graph, MovableCursorsFollowALeftDragAndRaiseValueChanged) {
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 100);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -1, 1);
    uiSetCursorMovable(p, g, 1, true);
    const UiRect a = uiGetPlotArea(p, g);
    const int x = a.left + a.width / 4, y = a.top + a.height / 2;
    uiSimulateGraphMouse(p, g, UI_EVENT_LEFT_CLICK, x, y);
    uiSimulateGraphMouse(p, g, UI_EVENT_MOUSE_MOVE, x, y);
    uiSimulateGraphMouse(p, g, UI_EVENT_LEFT_BUTTON_UP, x, y);
    double cx = 0, cy = 0;
    uiGetCursorPos(p, g, 1, cx, cy);
    EXPECT_NEAR(cx, 25.0, 100.0 / a.width);
    EXPECT_NEAR(cy, 0.0, 2.0 / a.height);
    double other = 0;
    uiGetCursorPos(p, g, 2, other, cy);
    EXPECT_EQ(other, 0.0); // not movable: stays
    std::vector<int> kinds;
    for (const SeenEvent& e : seenEvents()) kinds.push_back(e.event);
    EXPECT_EQ(kinds, (std::vector<int>{UI_EVENT_LEFT_CLICK, UI_EVENT_VALUE_CHANGED, UI_EVENT_MOUSE_MOVE,
                                       UI_EVENT_LEFT_BUTTON_UP}));
    // Mouse data: vertical first, relative to the control.
    EXPECT_EQ(seenEvents()[0].data1, y);
    EXPECT_EQ(seenEvents()[0].data2, x);
}

TEST_F(Graph, MouseMovesOnlyWhenAskedFor) {
    ASSERT_EQ(uiEnableMouseEvents(p, g, false), 0);
    uiSimulateGraphMouse(p, g, UI_EVENT_MOUSE_MOVE, 50, 50);
    uiSimulateGraphMouse(p, g, UI_EVENT_LEFT_BUTTON_UP, 50, 50);
    uiSimulateGraphMouse(p, g, UI_EVENT_RIGHT_CLICK, 50, 50);
    uiSimulateGraphMouse(p, g, UI_EVENT_LEFT_DOUBLE_CLICK, 50, 50);
    ASSERT_EQ(seenEvents().size(), 2u);
    EXPECT_EQ(seenEvents()[0].event, UI_EVENT_RIGHT_CLICK);
    EXPECT_EQ(seenEvents()[1].event, UI_EVENT_LEFT_DOUBLE_CLICK);
}

namespace {

// Rows of the plotting area in which column `x` of the image has the colour.
std::vector<int> rowsWithColour(const QImage& image, int x, QColor colour, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top; y <= bottom; ++y)
        if (image.pixelColor(x, y) == colour) rows.push_back(y);
    return rows;
}

} // namespace

TEST_F(Graph, DenseTraceIsDrawnAsColumnEnvelopesWithoutGaps) {
    // 200000 samples of a square wave: far above the line-drawing limit.
    std::vector<double> x(200000), y(200000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i);
        y[i] = (i / 25000) % 2 ? 1.0 : -1.0;
    }
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 199999);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -2, 2);
    uiPlotXY(p, g, std::move(x), std::move(y), 0xFF0000);
    uiDisplayPanel(p);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ui_graph_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_EQ(uiSavePanelImage(p, path), 0);
    QImage image(QString::fromStdString(path));
    std::filesystem::remove(path);
    const UiRect area = uiGetPlotArea(p, g);
    const UiRect ctrl = uiGetCtrlRect(p, g);
    const int top = ctrl.top + area.top, bottom = top + area.height - 1;
    const int left = ctrl.left + area.left;
    // Inside a flat stretch the trace is one short stroke; at an edge the
    // stroke spans from low to high so the step is joined.
    int edges = 0;
    for (int c = 2; c < area.width - 2; ++c) {
        const std::vector<int> rows = rowsWithColour(image, left + c, QColor(255, 0, 0), top, bottom);
        ASSERT_FALSE(rows.empty()) << "gap at column " << c;
        if (rows.back() - rows.front() > area.height / 3) ++edges;
    }
    EXPECT_GE(edges, 7); // the wave changes level 7 times
    EXPECT_LE(edges, 14);
}

namespace {

// The panel as drawn now, and the plotting area's rectangle in it.
struct Drawn {
    QImage image;
    int top = 0, bottom = 0, left = 0, right = 0;
};

Drawn drawPanel(int panel, int control) {
    uiDisplayPanel(panel);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ui_graph_drawn_" + std::to_string(::getpid()) + ".png"))
            .string();
    Drawn d;
    if (uiSavePanelImage(panel, path) != 0) return d;
    d.image = QImage(QString::fromStdString(path));
    std::filesystem::remove(path);
    const UiRect area = uiGetPlotArea(panel, control);
    const UiRect ctrl = uiGetCtrlRect(panel, control);
    d.top = ctrl.top + area.top;
    d.bottom = d.top + area.height - 1;
    d.left = ctrl.left + area.left;
    d.right = d.left + area.width - 1;
    return d;
}

} // namespace

TEST_F(Graph, FlatTraceStaysVisibleUnderReferenceLinesAndOnTheEdge) {
    // A trace of zeros with a grey zero line plotted after it, once in the
    // middle of the range and once on its lowest value (the area's edge).
    for (double lo : {-1.0, 0.0}) {
        uiDeletePlot(p, g, -1);
        uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 1000);
        uiSetAxisRange(p, g, UI_AXIS_Y, false, lo, 1.0);
        uiPlotXY(p, g, std::vector<double>{0, 500, 1000}, std::vector<double>{0, 0, 0}, 0xFF0000);
        uiPlotLine(p, g, 0, 0, 1000, 0, 0xC0C0C0);
        const Drawn d = drawPanel(p, g);
        ASSERT_FALSE(d.image.isNull());
        for (int c = d.left + 2; c < d.right - 2; c += 7)
            ASSERT_FALSE(rowsWithColour(d.image, c, QColor(255, 0, 0), d.top, d.bottom).empty())
                << "range from " << lo << ", column " << c;
    }
}

TEST_F(Graph, LogicTraceStepsWithAVerticalEdgeAtTheTransition) {
    // 0 until 600, then 1: a step, not a ramp from the sample at 500.
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 1000);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -0.5, 2.0);
    const int plot =
        uiPlotXY(p, g, std::vector<double>{0, 500, 600, 1000}, std::vector<double>{0, 0, 1, 1}, 0x00A000);
    ASSERT_EQ(uiSetPlotLogic(p, g, plot, 0.0, "TRIP"), 0);
    const Drawn d = drawPanel(p, g);
    ASSERT_FALSE(d.image.isNull());
    const UiRect area = uiGetPlotArea(p, g);
    const int edge = d.left + static_cast<int>(std::lround(600.0 / 1000.0 * area.width));
    const QColor green(0, 0xA0, 0);
    int tallest = 0, at = -1;
    for (int c = d.left; c <= d.right; ++c) {
        const std::vector<int> rows = rowsWithColour(d.image, c, green, d.top, d.bottom);
        const int span = rows.empty() ? 0 : rows.back() - rows.front();
        if (span > tallest) {
            tallest = span;
            at = c;
        }
    }
    EXPECT_NEAR(at, edge, 1);
    EXPECT_GE(tallest, area.height / 3);
    // Between the samples at 500 and 600 the trace stays low: one row only.
    const int between = d.left + static_cast<int>(std::lround(0.55 * area.width));
    EXPECT_EQ(rowsWithColour(d.image, between, green, d.top, d.bottom).size(), 1u);
}

// Pixels leaning to a colour in the top left quarter of the plotting area,
// where the legend stands (the traces lie low, away from it). Text is
// smoothed: its pixels are blends of the colour and the background.
static int legendPixels(const Drawn& d, QColor colour) {
    int n = 0;
    for (int y = d.top; y < (d.top + d.bottom) / 2; ++y)
        for (int x = d.left; x < (d.left + d.right) / 2; ++x) {
            const QColor c = d.image.pixelColor(x, y);
            const int toward = colour.red() ? c.red() : c.blue();
            const int away = colour.red() ? std::max(c.green(), c.blue()) : std::max(c.red(), c.green());
            n += toward > 120 && toward - away > 60;
        }
    return n;
}

TEST_F(Graph, LegendNamesTheVisibleNamedTracesInTheirColours) {
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 10);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, 0, 10);
    const std::vector<double> x{0, 10};
    const int red = uiPlotXY(p, g, x, std::vector<double>{1, 1}, 0xFF0000);
    const int blue = uiPlotXY(p, g, x, std::vector<double>{2, 2}, 0x0000FF);
    const QColor redQ(255, 0, 0), blueQ(0, 0, 255); // the two test colours only
    Drawn d = drawPanel(p, g);
    EXPECT_EQ(legendPixels(d, redQ), 0);
    EXPECT_EQ(legendPixels(d, blueQ), 0);

    ASSERT_EQ(uiSetPlotLegend(p, g, red, "IA"), 0);
    ASSERT_EQ(uiSetPlotLegend(p, g, blue, "IB"), 0);
    EXPECT_EQ(uiGetPlotLegend(p, g, blue), "IB");
    d = drawPanel(p, g);
    EXPECT_GT(legendPixels(d, redQ), 5);
    EXPECT_GT(legendPixels(d, blueQ), 5);

    // A hidden trace and a trace whose name was taken back leave the legend.
    uiSetPlotVisible(p, g, red, false);
    uiSetPlotLegend(p, g, blue, "");
    d = drawPanel(p, g);
    EXPECT_EQ(legendPixels(d, redQ), 0);
    EXPECT_EQ(legendPixels(d, blueQ), 0);
    // Only traces have a legend name.
    EXPECT_EQ(uiSetPlotLegend(p, g, uiPlotLine(p, g, 0, 5, 10, 5, 0x00FF00), "L"), -1);
}

namespace {

// What the screen shows of a panel now: repaints limited to what changed
// leave everything else as it was painted before.
Drawn shownPanel(int panel, int control) {
    Drawn d = drawPanel(panel, control);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ui_graph_shown_" + std::to_string(::getpid()) + ".png"))
            .string();
    d.image = uiSaveShownPanelImage(panel, path) == 0 ? QImage(QString::fromStdString(path)) : QImage();
    std::filesystem::remove(path);
    return d;
}

int columnOf(const Drawn& d, double x, double x0, double x1) {
    return d.left + static_cast<int>(std::lround((x - x0) / (x1 - x0) * (d.right - d.left)));
}

} // namespace

// A gap (NaN) is no sample: the line breaks there, a sample alone between
// gaps is still a point, and columns of gaps only stay empty when the trace
// is drawn as envelopes.
TEST_F(Graph, GapsBreakTheTraceInLinesAndInEnvelopes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QColor red(255, 0, 0);
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 1000);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -1, 1);
    uiPlotXY(p, g, std::vector<double>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
             std::vector<double>{0, 0, 0, 0, nan, nan, 0, nan, 0.5, nan, 0}, 0xFF0000);
    Drawn d = drawPanel(p, g);
    ASSERT_FALSE(d.image.isNull());
    auto drawnAt = [&](double x, double x1) {
        return !rowsWithColour(d.image, columnOf(d, x, 0, x1), red, d.top, d.bottom).empty();
    };
    EXPECT_TRUE(drawnAt(150, 1000));
    EXPECT_FALSE(drawnAt(450, 1000));
    EXPECT_FALSE(drawnAt(550, 1000));
    EXPECT_FALSE(drawnAt(650, 1000)); // from the sample at 600 to a gap
    // Alone between two gaps: a point, one pixel wide.
    const int at = columnOf(d, 800, 0, 1000);
    int points = 0;
    for (int c = at - 1; c <= at + 1; ++c)
        points += int(rowsWithColour(d.image, c, red, d.top, d.bottom).size());
    EXPECT_GE(points, 1);
    EXPECT_FALSE(drawnAt(850, 1000));

    uiDeletePlot(p, g, -1);
    std::vector<double> x(200000), y(200000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i);
        y[i] = i >= 80000 && i < 120000 ? nan : std::sin(0.01 * static_cast<double>(i));
    }
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 199999);
    uiPlotXY(p, g, std::move(x), std::move(y), 0xFF0000);
    d = drawPanel(p, g);
    ASSERT_FALSE(d.image.isNull());
    EXPECT_TRUE(drawnAt(40000, 199999));
    EXPECT_FALSE(drawnAt(90000, 199999));
    EXPECT_FALSE(drawnAt(110000, 199999));
    EXPECT_TRUE(drawnAt(160000, 199999));
}

TEST_F(Graph, CursorMovesRepaintTheirColumnsOverTheKeptTraces) {
    // A flat red trace in the middle and the blue first cursor, painted
    // once; then the cursor moves without anything else changing.
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 1000);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -1, 1);
    uiPlotXY(p, g, std::vector<double>{0, 1000}, std::vector<double>{0, 0}, 0xFF0000);
    uiSetCursorPos(p, g, 1, 200, 0);
    uiSetCursorColor(p, g, 1, 0x0000FF);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    ASSERT_FALSE(shownPanel(p, g).image.isNull());
    const int before = uiGetPaintCount(p, g);
    uiSetCursorPos(p, g, 1, 700, 0);
    for (const Drawn& d : {shownPanel(p, g), drawPanel(p, g)}) {
        ASSERT_FALSE(d.image.isNull());
        const int at200 = columnOf(d, 200, 0, 1000), at700 = columnOf(d, 700, 0, 1000);
        EXPECT_GE(rowsWithColour(d.image, at700, blue, d.top, d.bottom).size(),
                  std::size_t(d.bottom - d.top));
        for (int c = at200 - 2; c <= at200 + 2; ++c) {
            EXPECT_TRUE(rowsWithColour(d.image, c, blue, d.top, d.bottom).empty()) << "old cursor at " << c;
            EXPECT_EQ(rowsWithColour(d.image, c, red, d.top, d.bottom).size(), 1u) << "trace at " << c;
        }
        EXPECT_EQ(rowsWithColour(d.image, at700 + 3, red, d.top, d.bottom).size(), 1u);
    }
    EXPECT_GT(uiGetPaintCount(p, g), before);
}

TEST_F(Graph, TraceChangesAreDrawnAfterAKeptPaint) {
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 1000);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -1, 1);
    const int plot = uiPlotXY(p, g, std::vector<double>{0, 1000}, std::vector<double>{0.5, 0.5}, 0xFF0000);
    ASSERT_GT(plot, 0);
    const QColor red(255, 0, 0), green(0, 0xA0, 0);
    const Drawn first = shownPanel(p, g);
    ASSERT_FALSE(first.image.isNull());
    const int column = (first.left + first.right) / 2;
    const std::vector<int> high = rowsWithColour(first.image, column, red, first.top, first.bottom);
    ASSERT_EQ(high.size(), 1u);
    auto pair = [](double a, double b) {
        return std::make_shared<const std::vector<double>>(std::vector<double>{a, b});
    };
    // Each change in turn, seen both on screen and in a fresh paint: the
    // trace's colour after it (none: hidden), and whether its row moved.
    const struct {
        const char* what;
        std::function<void()> change;
        QColor colour;
        bool moves;
    } changes[] = {
        {"new data", [&] { uiSetPlotData(p, g, plot, pair(0, 1000), pair(-0.5, -0.5)); }, red, true},
        {"colour", [&] { uiSetPlotColor(p, g, plot, 0x00A000); }, green, false},
        {"range", [&] { uiSetAxisRange(p, g, UI_AXIS_Y, false, -0.6, 1); }, green, true},
        {"hidden", [&] { uiSetPlotVisible(p, g, plot, false); }, QColor(), false},
    };
    int previous = high.front();
    for (const auto& c : changes) {
        c.change();
        int row = previous;
        for (const Drawn& d : {shownPanel(p, g), drawPanel(p, g)}) {
            ASSERT_FALSE(d.image.isNull()) << c.what;
            const std::vector<int> reds = rowsWithColour(d.image, column, red, d.top, d.bottom);
            const std::vector<int> greens = rowsWithColour(d.image, column, green, d.top, d.bottom);
            EXPECT_EQ(reds.size(), c.colour == red ? 1u : 0u) << c.what;
            EXPECT_EQ(greens.size(), c.colour == green ? 1u : 0u) << c.what;
            if (!c.colour.isValid() || reds.size() + greens.size() != 1) continue;
            row = reds.empty() ? greens.front() : reds.front();
            EXPECT_EQ(row != previous, c.moves) << c.what;
        }
        previous = row;
    }
}

namespace {

// A source still being filled in: past ready() its extremes come from every
// thousandth sample only, which misses the one spike of an otherwise flat
// trace.
class Filling : public UiSerie {
public:
    static constexpr int64_t kSamples = 200000, kSpike = 150500;
    int64_t size() const override { return kSamples; }
    void xs(int64_t i0, int64_t i1, double* out) const override {
        for (int64_t i = i0; i < i1; ++i) *out++ = static_cast<double>(i);
    }
    void ys(int64_t i0, int64_t i1, double* out) const override {
        for (int64_t i = i0; i < i1; ++i) *out++ = valueAt(i);
    }
    bool minMax(int64_t i0, int64_t i1, double& lo, double& hi) const override {
        bool any = false;
        for (int64_t i = i0; i < i1; ++i) {
            if (i >= ready_ && i % 1000 != 0) continue;
            lo = any ? std::min(lo, valueAt(i)) : valueAt(i);
            hi = any ? std::max(hi, valueAt(i)) : valueAt(i);
            any = true;
        }
        return any;
    }
    int64_t ready() const override { return ready_; }
    std::atomic<int64_t> ready_{0};

private:
    static double valueAt(int64_t i) { return i == kSpike ? 1.0 : 0.0; }
};

} // namespace

// The graph draws again by itself as its source gets ready, until it is.
TEST_F(Graph, ATraceIsDrawnAgainAsItsSourceFillsIn) {
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, Filling::kSamples - 1);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -2, 2);
    auto source = std::make_shared<Filling>();
    ASSERT_GT(uiPlotSerie(p, g, source, 0xFF0000), 0);
    const QColor red(255, 0, 0);
    // The tallest red stroke about the spike's column.
    auto spikeHeight = [&](const Drawn& d) {
        const int at = columnOf(d, Filling::kSpike, 0, Filling::kSamples - 1);
        std::size_t tallest = 0;
        for (int c = at - 2; c <= at + 2; ++c)
            tallest = std::max(tallest, rowsWithColour(d.image, c, red, d.top, d.bottom).size());
        return tallest;
    };
    Drawn d = shownPanel(p, g);
    ASSERT_FALSE(d.image.isNull());
    const std::size_t quarter = static_cast<std::size_t>(d.bottom - d.top) / 4;
    EXPECT_LT(spikeHeight(d), quarter); // the preview misses it
    source->ready_ = Filling::kSamples;
    const int paints = uiGetPaintCount(p, g);
    for (int i = 0; i < 250 && uiGetPaintCount(p, g) == paints; ++i) {
        uiProcessEvents();
        ::usleep(20000);
    }
    d = shownPanel(p, g);
    EXPECT_GE(spikeHeight(d), quarter);
    // Once ready, nothing more is drawn unasked.
    const int settled = uiGetPaintCount(p, g);
    for (int i = 0; i < 15; ++i) {
        uiProcessEvents();
        ::usleep(20000);
    }
    EXPECT_EQ(uiGetPaintCount(p, g), settled);
}

// A dense trace's strokes are drawn anew over the kept drawing when the
// range moves: nothing of the strokes of the range before stays.
TEST_F(Graph, DenseStrokesFollowARangeChangeOverTheKeptDrawing) {
    // High in the first half, low in the second: 200000 samples.
    std::vector<double> x(200000), y(200000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i);
        y[i] = (i < 100000 ? 0.5 : -0.5) + 0.01 * std::sin(0.3 * static_cast<double>(i));
    }
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 199999);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -1, 1);
    uiPlotXY(p, g, std::move(x), std::move(y), 0xFF0000);
    const QColor red(255, 0, 0);
    // Rows of the trace in the columns of the plotting area: those above
    // the middle and those below it.
    auto rows = [&](const Drawn& d) {
        std::pair<int, int> highLow{0, 0};
        const int middle = (d.top + d.bottom) / 2;
        for (int c = d.left + 2; c < d.right - 2; ++c)
            for (int r : rowsWithColour(d.image, c, red, d.top, d.bottom))
                (r < middle ? highLow.first : highLow.second)++;
        return highLow;
    };
    const Drawn whole = shownPanel(p, g);
    ASSERT_FALSE(whole.image.isNull());
    const auto [high, low] = rows(whole);
    EXPECT_GT(high, 0);
    EXPECT_GT(low, 0);
    for (auto [from, to, highShown] :
         {std::tuple{120000.0, 199999.0, false}, std::tuple{0.0, 90000.0, true}}) {
        uiSetAxisRange(p, g, UI_AXIS_X, false, from, to);
        for (const Drawn& d : {shownPanel(p, g), drawPanel(p, g)}) {
            ASSERT_FALSE(d.image.isNull());
            const auto [h, l] = rows(d);
            EXPECT_EQ(h > 0, highShown) << from << ".." << to;
            EXPECT_EQ(l > 0, !highShown) << from << ".." << to;
        }
    }
}

namespace {

// The polylines of an SVG drawing with the stroke colour they are drawn in
// in the panel's coordinates (the generator puts the pen and the place on
// the enclosing group).
struct Polilinea {
    QString stroke;
    std::vector<QPointF> points;
};

bool bLeerSvg(const QString& path, std::vector<Polilinea>& lines, QSize& size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&file);
    struct Grupo {
        QString stroke;
        QTransform transform;
    };
    std::vector<Grupo> grupos{Grupo{}};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"g") grupos.pop_back();
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            const QStringList box = a.value("viewBox").toString().split(' ');
            if (box.size() == 4) size = QSize(box[2].toInt(), box[3].toInt());
        }
        if (xml.name() == u"g") {
            Grupo grupo = grupos.back();
            if (a.hasAttribute("stroke")) grupo.stroke = a.value("stroke").toString();
            // transform="matrix(a,b,c,d,e,f)"
            const QString m = a.value("transform").toString();
            if (m.startsWith("matrix(")) {
                const QStringList v = m.mid(7, m.size() - 8).split(',');
                if (v.size() == 6)
                    grupo.transform = QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(),
                                                 v[3].toDouble(), v[4].toDouble(), v[5].toDouble()) *
                                      grupo.transform;
            }
            grupos.push_back(grupo);
        }
        if (xml.name() != u"polyline") continue;
        Polilinea line{grupos.back().stroke, {}};
        for (const QString& pair : a.value("points").toString().split(' ', Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(',');
            if (xy.size() == 2)
                line.points.push_back(
                    grupos.back().transform.map(QPointF(xy[0].toDouble(), xy[1].toDouble())));
        }
        lines.push_back(std::move(line));
    }
    return !xml.hasError();
}

} // namespace

TEST_F(Graph, SavedAsSvgTheTraceIsALineThroughItsSamples) {
    const std::vector<double> x{0, 250, 500, 750, 1000}, y{0, 1, -1, 0.5, 0};
    uiSetAxisRange(p, g, UI_AXIS_X, false, 0, 1000);
    uiSetAxisRange(p, g, UI_AXIS_Y, false, -2, 2);
    uiPlotXY(p, g, x, y, 0x00C000);
    uiDisplayPanel(p);
    const std::string path = (std::filesystem::temp_directory_path() / "graph.svg").string();
    ASSERT_EQ(uiSavePanelSvg(p, path), 0);
    std::vector<Polilinea> lines;
    QSize size;
    ASSERT_TRUE(bLeerSvg(QString::fromStdString(path), lines, size)) << "not well-formed XML";
    EXPECT_EQ(size.width(), uiGetPanelRect(p).width);
    EXPECT_GE(size.height(), uiGetPanelRect(p).height);
    // The trace, in its colour, through each sample's pixel (not a picture of it).
    const UiRect area = uiGetPlotArea(p, g);
    const UiRect ctrl = uiGetCtrlRect(p, g);
    const double left = ctrl.left + area.left, top = ctrl.top + area.top;
    const auto traza = std::find_if(lines.begin(), lines.end(), [](const Polilinea& l) {
        return l.stroke == "#00c000" && l.points.size() == 5;
    });
    ASSERT_NE(traza, lines.end()) << "no 5-point line in the trace colour among " << lines.size();
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(traza->points[i].x(), left + x[i] / 1000 * (area.width - 1), 1.5) << i;
        EXPECT_NEAR(traza->points[i].y(), top + (2 - y[i]) / 4 * (area.height - 1), 1.5) << i;
    }
    EXPECT_EQ(uiSavePanelSvg(p, "/no/such/dir/x.svg"), -1);
    EXPECT_EQ(uiSavePanelSvg(p + 1000, path), -1);
}

namespace {

// A panel's pixels, saved and read back through a folder of the test's own.
class PanelPictures {
public:
    PanelPictures()
        : dir_(std::filesystem::temp_directory_path() / ("ui_pictures_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~PanelPictures() { std::filesystem::remove_all(dir_); }
    // What the screen shows once pending repaints are done.
    QImage shown(int panel) const { return read(uiSaveShownPanelImage(panel, path()) == 0); }
    // The panel painted afresh, whole.
    QImage fresh(int panel) const { return read(uiSavePanelImage(panel, path()) == 0); }

private:
    std::string path() const { return (dir_ / "panel.png").string(); }
    QImage read(bool saved) const {
        return saved ? QImage(QString::fromStdString(path())).convertToFormat(QImage::Format_RGB32)
                     : QImage();
    }
    std::filesystem::path dir_;
};

} // namespace

// A cursor moving over a graph repaints its old and new columns only, and a
// message over the graph (a channel's name on its veil) only where they
// cross its text, in a child panel that covers what lies under it: after
// each move the screen shows what painting the whole panel afresh shows.
TEST_F(Graph, ACursorMoveLeavesTheScreenAsAWholeRepaintWould) {
    const int top = uiNewPanel(0, "moves", 40, 40, 260, 440);
    ASSERT_GT(top, 0);
    const int under = uiNewCtrl(top, UI_CTRL_TEXTMSG, "", 60, 40, 20, 300);
    uiSetCtrlText(top, under, "lies under the child panel");
    const int child = uiNewPanel(top, "child", 20, 10, 220, 420);
    ASSERT_GT(child, 0);
    const int graph = uiNewCtrl(child, UI_CTRL_GRAPH, "", 0, 0, 200, 400);
    const int name = uiNewCtrl(child, UI_CTRL_TEXTMSG, "", 8, 62, 15, 300);
    ASSERT_GT(graph, 0);
    ASSERT_GT(name, 0);
    uiSetCtrlText(child, name, "IA -> (A)");
    uiSetCtrlBackColor(child, name, 0x2FFFFFF);
    uiSetCtrlFont(child, name, "", 8, true);
    std::vector<double> x(2001), y(2001);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i) / 2;
        y[i] = std::sin(0.02 * static_cast<double>(i));
    }
    uiSetAxisRange(child, graph, UI_AXIS_X, false, 0, 1000);
    uiPlotXY(child, graph, std::move(x), std::move(y), 0xFF0000);
    uiSetCursorColor(child, graph, 1, 0x0000FF);
    uiSetCursorColor(child, graph, 2, 0x00A000);
    uiSetCursorPos(child, graph, 2, 600, 0);
    uiDisplayPanel(child);
    uiDisplayPanel(top);
    const PanelPictures pictures;
    const UiRect area = uiGetPlotArea(child, graph);
    // From the left edge over the name's text and veil, beyond it, onto the
    // second cursor and back over the text.
    for (double at : {0.0, 1.0, 4.0, 8.0, 12.0, 20.0, 45.0, 250.0, 600.0, 6.0, 999.0}) {
        uiSetCursorPos(child, graph, 1, at, 0);
        const QImage shown = pictures.shown(top), fresh = pictures.fresh(top);
        ASSERT_FALSE(shown.isNull());
        ASSERT_EQ(shown.size(), fresh.size());
        int differ = 0;
        for (int row = 0; row < shown.height(); ++row)
            for (int col = 0; col < shown.width(); ++col)
                differ += shown.pixel(col, row) != fresh.pixel(col, row);
        EXPECT_EQ(differ, 0) << "cursor at " << at << " (plot area from " << area.left << ")";
    }
    uiDiscardPanel(top);
}
