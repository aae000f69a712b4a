// Canvas controls: free drawing kept in an image, so it survives repaints,
// and as the list of its strokes, so that it can be written as a vector
// drawing.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <functional>
#include <vector>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"

namespace uiimpl {

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(QWidget* parent) : QWidget(parent) {}
    QPen pen{Qt::black};

    // One stroke with the pen and font it was drawn with: on the image at
    // once, and kept for a vector drawing.
    void draw(std::function<void(QPainter&)> stroke) {
        strokes_.push_back({pen, font(), std::move(stroke)});
        paint(*begin(), strokes_.back());
        update();
    }
    void clear() {
        painter_.reset();
        strokes_.clear();
        // The same image when the size is the same: a diagram cleared on
        // every cursor move takes no new memory.
        const QSize wanted = size().expandedTo(QSize(1, 1));
        if (image_.size() != wanted) image_ = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
        image_.fill(background());
        update();
    }
    // The drawing as an SVG file (by extension) or an image, whole or not at all.
    bool save(const QString& path) {
        begin();
        painter_.reset();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (path.endsWith(".svg", Qt::CaseInsensitive)) {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size());
            svg.setViewBox(rect());
            QPainter p(&svg);
            if (!p.isActive()) return false;
            replay(p);
        } else {
            const char* format = path.endsWith(".bmp", Qt::CaseInsensitive) ? "BMP" : "PNG";
            if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, format)) return false;
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
        return file.commit();
    }
    // Times painted, for the benchmarks.
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints_;
        painter_.reset();
        QPainter p(this);
        // Rendered into a device other than pixels (a vector drawing of the
        // panel): the strokes themselves.
        if (p.paintEngine() && p.paintEngine()->type() != QPaintEngine::Raster) {
            replay(p);
            return;
        }
        p.fillRect(rect(), background());
        p.drawImage(0, 0, image_);
    }

private:
    struct Stroke {
        QPen pen;
        QFont font;
        std::function<void(QPainter&)> draw;
    };
    static void paint(QPainter& p, const Stroke& s) {
        p.setPen(s.pen);
        p.setFont(s.font);
        p.setBrush(Qt::NoBrush);
        s.draw(p);
    }
    void replay(QPainter& p) const {
        p.fillRect(rect(), background());
        for (const Stroke& s : strokes_) paint(p, s);
    }
    // The painter stays open until the canvas is shown, so that the many
    // strokes of one drawing share it.
    QPainter* begin() {
        if (image_.size() != size()) {
            painter_.reset();
            QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            grown.fill(background());
            QPainter p(&grown);
            p.drawImage(0, 0, image_);
            image_ = grown;
        }
        if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
        return painter_.get();
    }
    QColor background() const { return palette().color(QPalette::Window); }
    QImage image_;
    std::vector<Stroke> strokes_;
    std::unique_ptr<QPainter> painter_;
    int paints_ = 0;
};

CanvasWidget* Control::canvas() const {
    return kind == UI_CTRL_CANVAS ? static_cast<CanvasWidget*>(widget.data()) : nullptr;
}

QWidget* newCanvasWidget(QWidget* parent) {
    auto* w = new CanvasWidget(parent);
    w->setAutoFillBackground(true);
    return w;
}

} // namespace uiimpl

using namespace uiimpl;

namespace {

CanvasWidget* canvasOf(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_CANVAS);
    return c ? c->canvas() : nullptr;
}

} // namespace

int uiCanvasClear(int panel, int control) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    c->clear();
    return 0;
}

int uiCanvasSetPen(int panel, int control, int rgb, int width, UiLineStyle style) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c || width < 0) return -1;
    c->pen = QPen(toQColor(rgb), width, toPenStyle(style));
    return 0;
}

int uiCanvasLine(int panel, int control, int x0, int y0, int x1, int y1) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    c->draw([=](QPainter& p) { p.drawLine(x0, y0, x1, y1); });
    return 0;
}

namespace {

QRect toQRect(UiRect r) {
    return QRect(r.left, r.top, r.width, r.height);
}

// Diagonal lines across a rectangle, as strokes of their own: a pattern
// brush would reach a vector drawing as a mask that many viewers fill black.
void hatch(QPainter& p, const QRect& r) {
    constexpr int kStep = 6;
    const int w = r.width(), h = r.height();
    for (int d = kStep; d < w + h; d += kStep) {
        const int a = std::min(d, w), b = std::min(d, h);
        p.drawLine(r.left() + a, r.top() + d - a, r.left() + d - b, r.top() + b);
    }
}

} // namespace

int uiCanvasOval(int panel, int control, UiRect bounds, int fillRgb) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    c->draw([r = toQRect(bounds), fillRgb](QPainter& p) {
        if (fillRgb != UI_TRANSPARENT) p.setBrush(toQColor(fillRgb));
        p.drawEllipse(r);
    });
    return 0;
}

int uiGetPaintCount(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (c && c->graph()) return c->graph()->paints();
    if (c && c->canvas()) return c->canvas()->paints();
    return -1;
}

int uiCanvasRect(int panel, int control, UiRect bounds, int fillRgb, bool hatched) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    c->draw([r = toQRect(bounds), fillRgb, hatched](QPainter& p) {
        if (fillRgb != UI_TRANSPARENT) p.fillRect(r, toQColor(fillRgb));
        if (hatched) hatch(p, r);
        p.drawRect(r);
    });
    return 0;
}

int uiCanvasText(int panel, int control, int x, int y, const std::string& text, UiTextAnchor anchor) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(c->font());
    const int width = metrics.horizontalAdvance(s);
    const int left = anchor == UI_ANCHOR_RIGHT ? x - width : anchor == UI_ANCHOR_CENTRE ? x - width / 2 : x;
    const QRect box(left, y, width + 1, metrics.height());
    c->draw([box, s](QPainter& p) { p.drawText(box, Qt::AlignLeft | Qt::AlignTop, s); });
    return 0;
}

int uiCanvasSaveImage(int panel, int control, const std::string& path) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    return c->save(QString::fromStdString(path)) ? 0 : -1;
}
