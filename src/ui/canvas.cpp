// Canvas controls: free drawing kept in an image, so it survives repaints.
#include <QImage>
#include <QPainter>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"

namespace uiimpl {

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(QWidget* parent) : QWidget(parent) {}
    QPen pen{Qt::black};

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
        painter_->setPen(pen);
        return painter_.get();
    }
    void end() { update(); }
    void clear() {
        painter_.reset();
        // The same image when the size is the same: a diagram cleared on
        // every cursor move takes no new memory.
        const QSize wanted = size().expandedTo(QSize(1, 1));
        if (image_.size() != wanted) image_ = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
        image_.fill(background());
        update();
    }
    bool save(const QString& path, const char* format) {
        painter_.reset();
        return image_.save(path, format);
    }
    // Times painted, for the benchmarks.
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints_;
        painter_.reset();
        QPainter p(this);
        p.fillRect(rect(), background());
        p.drawImage(0, 0, image_);
    }

private:
    QColor background() const { return palette().color(QPalette::Window); }
    QImage image_;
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
    c->begin()->drawLine(x0, y0, x1, y1);
    c->end();
    return 0;
}

int uiCanvasOval(int panel, int control, UiRect bounds, int fillRgb) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    QPainter* p = c->begin();
    p->setBrush(fillRgb == UI_TRANSPARENT ? QBrush(Qt::NoBrush) : QBrush(toQColor(fillRgb)));
    p->drawEllipse(QRect(bounds.left, bounds.top, bounds.width, bounds.height));
    c->end();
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
    QPainter* p = c->begin();
    const QRect r(bounds.left, bounds.top, bounds.width, bounds.height);
    if (fillRgb != UI_TRANSPARENT) p->fillRect(r, toQColor(fillRgb));
    if (hatched) p->fillRect(r, QBrush(p->pen().color(), Qt::BDiagPattern));
    p->setBrush(Qt::NoBrush);
    p->drawRect(r);
    c->end();
    return 0;
}

int uiCanvasText(int panel, int control, int x, int y, const std::string& text, UiTextAnchor anchor) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    QPainter* p = c->begin();
    p->setFont(c->font());
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(c->font());
    const int width = metrics.horizontalAdvance(s);
    const int left = anchor == UI_ANCHOR_RIGHT ? x - width : anchor == UI_ANCHOR_CENTRE ? x - width / 2 : x;
    p->drawText(QRect(left, y, width + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop, s);
    c->end();
    return 0;
}

int uiCanvasSaveImage(int panel, int control, const std::string& path) {
    CanvasWidget* c = canvasOf(panel, control);
    if (!c) return -1;
    c->begin();
    const QString file = QString::fromStdString(path);
    return c->save(file, file.endsWith(".bmp", Qt::CaseInsensitive) ? "BMP" : "PNG") ? 0 : -1;
}
