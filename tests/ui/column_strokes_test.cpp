// What a dense trace's strokes and the shared time axis give: the strokes
// written straight into an image light the pixels a fillRect of each would,
// and the time-axis labels kept for one axis are never handed to another.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/impl/graph_widget.h"
#include "ui_fixture.h"

namespace {

constexpr int kWidth = 90, kHeight = 60;

// Strokes of all sizes, some past the image's edges or the clip.
std::vector<QRect> someStrokes(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<QRect> rects;
    for (int i = 0; i < 300; ++i) {
        const int left = int(rng() % (kWidth + 20)) - 10, top = int(rng() % (kHeight + 20)) - 10;
        rects.emplace_back(left, top, 1 + int(rng() % 3), 1 + int(rng() % 40));
    }
    return rects;
}

// The image after `paint`, from a background with a pattern, so that
// every pixel left alone is told from one written.
template <class F>
QImage paintedOn(QImage::Format format, F&& paint) {
    QImage image(kWidth, kHeight, format);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 11) % 256, 90));
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ColumnStrokes, LightThePixelsThatAFillRectOfEachWould) {
    ensureUi();
    struct Case {
        const char* name;
        QImage::Format format;
        QColor colour;
        bool clip;
        QTransform transform;
    };
    const Case cases[] = {
        {"plain", QImage::Format_RGB32, QColor(200, 30, 0), false, {}},
        {"clipped", QImage::Format_RGB32, QColor(0, 90, 200), true, {}},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, QColor(10, 160, 10), true, {}},
        // Not written straight: through the painter, to the same effect.
        {"translucent", QImage::Format_RGB32, QColor(200, 30, 0, 120), true, {}},
        {"moved", QImage::Format_RGB32, QColor(200, 30, 0), true, QTransform::fromTranslate(3, -2)},
        {"24-bit", QImage::Format_RGB888, QColor(90, 90, 0), true, {}},
    };
    const QRect clip(7, 5, 61, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> rects = someStrokes(unsigned(c.format) * 31 + unsigned(c.colour.alpha()));
        auto prepare = [&](QPainter& painter) {
            painter.setTransform(c.transform);
            if (c.clip) painter.setClipRect(clip);
        };
        const QImage want = paintedOn(c.format, [&](QPainter& painter) {
            prepare(painter);
            for (const QRect& r : rects) painter.fillRect(r, c.colour);
        });
        const QImage got = paintedOn(c.format, [&](QPainter& painter) {
            prepare(painter);
            uiimpl::fillRects(painter, rects, c.colour);
        });
        int differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) differ += got.pixel(x, y) != want.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(TimeAxisLabels, EachAxisGetsItsOwnLabelsWhateverWasKept) {
    ensureUi();
    QFont small;
    small.setPointSizeF(7);
    QFont large;
    large.setPointSizeF(14);
    struct Axis {
        uigeom::AxisMap map;
        double unit;
        const QFont* font;
        double origin = 0.0;
    };
    // Each differs from the one before in one thing only; the last ones
    // come back to axes seen before, once the few kept have turned over.
    std::vector<Axis> axes = {
        {{0, 1000000, 60, 1200, false}, 1000, &small}, {{0, 1000000, 60, 1200, false}, 1, &small},
        {{0, 1000000, 60, 400, false}, 1, &small},     {{0, 1000000, 3, 400, false}, 1, &small},
        {{0, 2000, 3, 400, false}, 1, &small},         {{500, 2000, 3, 400, false}, 1, &small},
        {{500, 2000, 3, 400, false}, 1, &large},       {{500, 2000, 3, 400, false}, 1, &large, 700},
    };
    for (int i = 0; i < 12; ++i) axes.push_back({{0, 1000.0 * (i + 2), 3, 700, false}, 1, &large});
    axes.push_back(axes[0]);
    axes.push_back(axes[7]);
    uiimpl::forgetTimeAxisLabels();
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const Axis& a = axes[i];
            const QFontMetrics metrics(*a.font);
            const std::vector<uigeom::AxisLabel> want = uigeom::timeLabels(
                a.map, a.unit, 12.0,
                [&metrics](const std::string& text) {
                    return double(metrics.horizontalAdvance(QString::fromStdString(text)));
                },
                a.origin);
            const std::vector<uigeom::AxisLabel> got =
                uiimpl::timeAxisLabels(a.map, a.unit, 12.0, *a.font, a.origin);
            ASSERT_FALSE(want.empty()) << "axis " << i;
            ASSERT_EQ(got.size(), want.size()) << "axis " << i << ", round " << round;
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(got[k].text, want[k].text) << "axis " << i << ", label " << k;
                EXPECT_EQ(got[k].left, want[k].left) << "axis " << i << ", label " << k;
                EXPECT_EQ(got[k].width, want[k].width) << "axis " << i << ", label " << k;
            }
        }
}
