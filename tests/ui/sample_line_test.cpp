// A trace drawn as lines: a pixel column of many samples is drawn through a
// few of them: every sample's pixel stays drawn, and nothing is drawn beyond
// what the line through every sample reaches.
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/impl/graph_widget.h"

namespace {

constexpr int kWidth = 120, kHeight = 80;
const QRgb kWhite = QColor(Qt::white).rgb();

QImage blank() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The line through every sample, broken at gaps: the reference drawing.
QImage everySample(const std::vector<double>& xs, const std::vector<double>& ys, const uigeom::AxisMap& xm,
                   const uigeom::AxisMap& ym) {
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    QPolygonF line;
    auto flush = [&] {
        if (line.size() == 1) painter.drawPoint(line.front());
        if (line.size() > 1) painter.drawPolyline(line);
        line.clear();
    };
    for (size_t i = 0; i < xs.size(); ++i) {
        if (std::isnan(ys[i])) {
            flush();
            continue;
        }
        line.append(QPointF(xm.toPixel(xs[i]), ym.toPixel(ys[i])));
    }
    flush();
    return image;
}

QImage drawn(const std::vector<double>& xs, const std::vector<double>& ys, const uigeom::AxisMap& xm,
             const uigeom::AxisMap& ym) {
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    uiimpl::drawSampleLine(painter, xs.data(), ys.data(), xs.size(), false, xm, ym);
    return image;
}

// Whether a pixel next to or at (px, py) is inked.
bool inkedNear(const QImage& image, double px, double py) {
    const int x0 = int(std::floor(px)), y0 = int(std::floor(py));
    for (int x = std::max(0, x0 - 1); x <= std::min(kWidth - 1, x0 + 1); ++x)
        for (int y = std::max(0, y0 - 1); y <= std::min(kHeight - 1, y0 + 1); ++y)
            if (image.pixel(x, y) != kWhite) return true;
    return false;
}

} // namespace

TEST(SampleLine, DenseColumnsCoverThePixelsOfTheLineThroughEverySample) {
    struct Case {
        const char* name;
        int n;            // samples over the width
        int gapEvery;     // a gap every so many samples, 0 none
        double amplitude; // of the noise on the sine
    };
    for (const Case& c : {Case{"sparse", 90, 0, 0.0}, Case{"dense noisy", 6000, 0, 0.4},
                          Case{"dense with gaps", 5000, 37, 0.3}, Case{"edges", 4000, 0, 0.0}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> xs, ys;
        unsigned seed = 12345;
        for (int i = 0; i < c.n; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = c.amplitude * (double(seed >> 16 & 0x7FFF) / 32767.0 - 0.5);
            double y = std::sin(i * 0.01) + noise;
            if (std::string(c.name) == "edges") y = (i / 500) % 2 ? 1.0 : -1.0; // square wave
            xs.push_back(i);
            ys.push_back(c.gapEvery && i % c.gapEvery == 0 ? std::numeric_limits<double>::quiet_NaN() : y);
        }
        const uigeom::AxisMap xm{0.0, double(c.n - 1), 5.0, kWidth - 10.0, false};
        const uigeom::AxisMap ym{-1.5, 1.5, 5.0, kHeight - 10.0, true};
        const QImage want = everySample(xs, ys, xm, ym), got = drawn(xs, ys, xm, ym);
        // Every sample is drawn at its place (give or take the pixel a line's
        // end may leave out): no extreme of a column is lost.
        int missed = 0;
        for (size_t i = 0; i < xs.size(); ++i)
            if (!std::isnan(ys[i]) && !inkedNear(got, xm.toPixel(xs[i]), ym.toPixel(ys[i]))) ++missed;
        EXPECT_EQ(missed, 0);
        // Where every column holds a sample or none, nothing is left out and
        // the drawing is the line through every sample.
        if (c.n < kWidth) EXPECT_TRUE(got == want);
        // Elsewhere nothing is drawn away from the full line: every pixel
        // drawn lies at or beside one of it.
        int astray = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (got.pixel(x, y) != kWhite && !inkedNear(want, x + 0.5, y + 0.5)) ++astray;
        EXPECT_EQ(astray, 0);
    }
}
