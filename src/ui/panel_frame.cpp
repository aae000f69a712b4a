#include "ui/impl/panel_frame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include "ui/impl/engine.h"

namespace uiimpl {

// A part of the frame that the user drags with the left button.
class DragHandle : public QWidget {
public:
    using QWidget::QWidget;

protected:
    virtual void dragged(const QPoint& delta) = 0;
    virtual void dropped() = 0;
    void mousePressEvent(QMouseEvent* e) override {
        dragging_ = e->button() == Qt::LeftButton;
        last_ = e->globalPosition().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        const QPoint now = e->globalPosition().toPoint();
        dragged(now - last_);
        last_ = now;
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (dragging_) {
            dragging_ = false;
            dropped();
        }
    }

private:
    bool dragging_ = false;
    QPoint last_;
};

// Title bar of a child panel: shows the title on the title colour and lets
// the user drag the panel inside its parent.
class TitleBar : public DragHandle {
public:
    explicit TitleBar(PanelFrame* frame) : DragHandle(frame), frame_(frame) {}
    QString text;
    QColor color = QColor(0, 0, 125);

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color);
        p.setPen(Qt::white);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    void dragged(const QPoint& delta) override { frame_->userMove(delta); }
    void dropped() override { frame_->userMoveDone(); }

private:
    PanelFrame* frame_;
};

// Bottom-right corner handle that resizes a child panel.
class ResizeGrip : public DragHandle {
public:
    explicit ResizeGrip(PanelFrame* frame) : DragHandle(frame), frame_(frame) {
        setCursor(Qt::SizeFDiagCursor);
        resize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(110, 110, 110));
        for (int i = 3; i < 10; i += 3) p.drawLine(width() - i, height() - 1, width() - 1, height() - i);
    }
    void dragged(const QPoint& delta) override { frame_->userResize(delta); }
    void dropped() override { frame_->userResizeDone(); }

private:
    PanelFrame* frame_;
};

PanelFrame::PanelFrame(int handle, QWidget* parentContent) : QWidget(parentContent), handle_(handle) {
    setProperty("uiPanel", handle);
    // A child panel's content lies in the frame itself until the panel first
    // scrolls: a scroll area and its bars for every graph of a large window
    // would be most of the graph's widgets. A window keeps one from the start
    // (it is where the window's keyboard focus rests).
    content_ = new QWidget(this);
    content_->setAutoFillBackground(true);
    content_->setProperty("uiPanel", handle);
    if (!parentContent) makeScrollArea();
    if (parentContent) {
        title_ = new TitleBar(this);
        grip_ = new ResizeGrip(this);
        setAutoFillBackground(false);
    }
    followContentColor();
    hide();
}

void PanelFrame::followContentColor() {
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !isTopLevelPanel() && content_->palette().color(QPalette::Window).alpha() == 255);
}

void PanelFrame::setClientGeometry(int top, int left, int height, int width) {
    height = std::max(0, height);
    width = std::max(0, width);
    ++programmatic_;
    if (isTopLevelPanel()) {
        setGeometry(left, top, width, height);
    } else {
        const int th = titleShown_ ? kTitleHeight : 0;
        setGeometry(left, top - th, width, height + th);
    }
    lastSet_ = QRect(left, top, width, height);
    layoutParts();
    --programmatic_;
}

QRect PanelFrame::clientGeometry() const {
    if (isTopLevelPanel()) return geometry();
    const int th = titleShown_ ? kTitleHeight : 0;
    const QRect g = geometry();
    return QRect(g.left(), g.top() + th, g.width(), g.height() - th);
}

void PanelFrame::setTitle(const QString& title) {
    setWindowTitle(title);
    if (title_) {
        title_->text = title;
        title_->update();
    }
}

void PanelFrame::setTitleBarShown(bool shown) {
    if (shown == titleShown_) return;
    const QRect client = clientGeometry();
    titleShown_ = shown;
    if (!isHidden()) parentForgetsDepth();
    if (isTopLevelPanel()) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, !shown);
        if (wasVisible) show();
    }
    setClientGeometry(client.top(), client.left(), client.height(), client.width());
}

void PanelFrame::setTitleColor(const QColor& c) {
    if (title_) {
        title_->color = c;
        title_->update();
    }
}

void PanelFrame::setResizable(bool on) {
    resizable_ = on;
    if (grip_) grip_->setVisible(on);
}

void PanelFrame::setFloating(bool on) {
    if (!isTopLevelPanel()) return;
    setWindowFlag(Qt::ToolTip, on);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, on);
    // Clicks go through to the window under it: a tooltip the mouse has just
    // left may still stand over the button the user clicks.
    setWindowFlag(Qt::WindowTransparentForInput, on);
    setAttribute(Qt::WA_ShowWithoutActivating, on);
}

void PanelFrame::setAcceptsFiles(bool on) {
    setAcceptDrops(on);
}

namespace {

std::vector<std::string> localFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

} // namespace

void PanelFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (!localFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void PanelFrame::dropEvent(QDropEvent* e) {
    const std::vector<std::string> paths = localFiles(e->mimeData());
    if (paths.empty()) return;
    e->acceptProposedAction();
    // Told once the drop is over, so that the program that dragged the files
    // is not kept waiting while they open.
    QMetaObject::invokeMethod(
        this, [h = handle_, paths] { tellDroppedFiles(h, paths); }, Qt::QueuedConnection);
}

void PanelFrame::setMenuBar(QMenuBar* bar) {
    menuBar_ = bar;
    if (bar) {
        bar->setParent(this);
        bar->show();
    }
    layoutParts();
}

int PanelFrame::menuBarHeight() const {
    return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void PanelFrame::layoutParts() {
    const int th = (!isTopLevelPanel() && titleShown_) ? kTitleHeight : 0;
    if (title_) {
        title_->setGeometry(0, 0, width(), th);
        title_->setVisible(th > 0);
    }
    if (scroll_)
        scroll_->setGeometry(0, th, width(), height() - th);
    else
        content_->move(0, th);
    if (menuBar_) {
        menuBar_->setGeometry(0, th, width(), menuBarHeight());
        menuBar_->raise();
    }
    if (grip_) {
        grip_->move(width() - grip_->width(), height() - grip_->height());
        grip_->setVisible(resizable_);
        grip_->raise();
    }
    fitContent();
}

void PanelFrame::setScrollable(bool on) {
    scrollable_ = on;
    if (on && !scroll_) {
        makeScrollArea();
        layoutParts();
    }
    // Only vertically: the panel's own children are laid out to its width,
    // and the bar covers their right margin.
    if (scroll_) scroll_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    fitContent();
}

void PanelFrame::scrollTo(QWidget* child) {
    if (!scrollable_ || !child || !content_->isAncestorOf(child)) return;
    // Worked out here rather than by the scroll area, whose bar follows the
    // content only while the panel is shown.
    const int view = scroll_->contentsRect().height();
    const QRect r(child->mapTo(content_, QPoint(0, 0)), child->size());
    QScrollBar* bar = scroll_->verticalScrollBar();
    bar->setRange(0, std::max(0, content_->height() - view));
    int top = bar->value();
    if (r.top() < top)
        top = r.top();
    else if (r.bottom() + 1 > top + view)
        top = std::min(r.top(), r.bottom() + 1 - view);
    bar->setValue(top);
}

namespace {

// A panel scrolls only up and down: its children are laid out to its width
// and its bar covers their right margin, so the arrows that would move it
// sideways by the bar's width (after a click in a graph, whose window then
// has the focus) are left to others.
class PanelScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
            e->ignore();
            return;
        }
        QScrollArea::keyPressEvent(e);
    }
};

} // namespace

void PanelFrame::makeScrollArea() {
    scroll_ = new PanelScroll(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(content_);
    content_->move(0, 0);
    scroll_->lower(); // under the title bar, grip and menu bar
    scroll_->show();
}

int PanelFrame::scrollTop() const {
    return scroll_ ? scroll_->verticalScrollBar()->value() : 0;
}

QSize PanelFrame::clientSize() const {
    if (scroll_) return scroll_->contentsRect().size();
    const int th = (!isTopLevelPanel() && titleShown_) ? kTitleHeight : 0;
    return QSize(width(), std::max(0, height() - th));
}

void PanelFrame::fitContent() {
    depth_ = -1;
    if (scrollable_) {
        depth_ = 0;
        for (QObject* o : content_->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isHidden()) continue;
            depth_ = std::max(depth_, w->geometry().bottom() + 1);
        }
    }
    fitDepth();
}

void PanelFrame::fitDepth() {
    // Measured on the scroll area, not its viewport: the viewport's size lags
    // while the panel is hidden.
    QSize need = clientSize();
    need.setHeight(std::max(need.height(), depth_));
    if (need != content_->size()) content_->resize(need);
}

void PanelFrame::childChanged(QWidget* child, int bottomBefore) {
    const int bottom = shownBottom(child);
    if (!scrollable_ || depth_ < 0 || (bottomBefore >= depth_ && bottom < depth_)) {
        fitContent();
        return;
    }
    depth_ = std::max(depth_, bottom);
    fitDepth();
}

// The parent's content no longer knows how deep its children reach.
void PanelFrame::parentForgetsDepth() const {
    if (Panel* p = panelOf(handle_); p && p->parent)
        if (Panel* parent = panelOf(p->parent); parent && parent->frame) parent->frame->forgetDepth();
}

void PanelFrame::userMove(const QPoint& delta) {
    move(pos() + delta);
    parentForgetsDepth();
}

void PanelFrame::userMoveDone() {
    const int h = handle_;
    dispatch(h, 0, UI_EVENT_PANEL_MOVE);
}

void PanelFrame::userResize(const QPoint& delta) {
    if (!resizable_) return;
    resize(std::max(40, width() + delta.x()), std::max(kTitleHeight + 10, height() + delta.y()));
    parentForgetsDepth();
    layoutParts();
}

void PanelFrame::userResizeDone() {
    if (Panel* p = panelOf(handle_); p && p->parent)
        if (Panel* parent = panelOf(p->parent))
            if (parent->frame) parent->frame->fitContent();
    dispatch(handle_, 0, UI_EVENT_PANEL_SIZE);
}

void PanelFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutParts();
    // Window-manager resizes of a top-level panel are the user's.
    if (isTopLevelPanel() && programmatic_ == 0 && isVisible() && size() != lastSet_.size()) {
        lastSet_.setSize(size());
        dispatch(handle_, 0, UI_EVENT_PANEL_SIZE);
    }
}

void PanelFrame::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (isTopLevelPanel() && programmatic_ == 0 && isVisible() && pos() != lastSet_.topLeft()) {
        lastSet_.moveTopLeft(pos());
        dispatch(handle_, 0, UI_EVENT_PANEL_MOVE);
    }
}

void PanelFrame::closeEvent(QCloseEvent* e) {
    // The program decides: its close handler hides or discards the panel.
    e->ignore();
    dispatch(handle_, 0, UI_EVENT_CLOSE);
}

} // namespace uiimpl
