// The widget behind a panel: an optional title bar, a scrolling client area
// that holds controls and child panels, and a resize grip. A top-level panel
// is a window whose client area is the whole window.
#pragma once

#include <QWidget>

class QScrollArea;
class QMenuBar;

namespace uiimpl {

class TitleBar;
class ResizeGrip;

class PanelFrame : public QWidget {
    Q_OBJECT
public:
    PanelFrame(int handle, QWidget* parentContent);
    int handle() const { return handle_; }
    bool isTopLevelPanel() const { return parentWidget() == nullptr; }
    QWidget* content() const { return content_; }

    // Client-area rectangle in the parent's content (screen for top level).
    void setClientGeometry(int top, int left, int height, int width);
    QRect clientGeometry() const;
    void setTitle(const QString& title);
    void setTitleBarShown(bool shown);
    bool titleBarShown() const { return titleShown_; }
    void setTitleColor(const QColor& c);
    void setResizable(bool on);
    // A top-level panel that floats above the program's windows without
    // ever taking the focus (tooltips).
    void setFloating(bool on);
    // Takes files dropped from other programs and tells the panel callback.
    void setAcceptsFiles(bool on);
    void setMenuBar(QMenuBar* bar);
    int menuBarHeight() const;
    // A scrollable panel shows a vertical scroll bar when its children reach
    // below its client area (the wheel scrolls it too); any other panel
    // clips them.
    void setScrollable(bool on);
    // Sizes the content to the client area, or as deep as all children when
    // scrollable.
    void fitContent();
    // The place or visibility of `child` changed; `bottomBefore` is the row
    // below it before (0 while it was hidden). The content follows as
    // fitContent would, measuring every child again only when this one was
    // the lowest and rose: a window of thousands of graphs places each in turn.
    void childChanged(QWidget* child, int bottomBefore);
    // The row below `child` (a widget of the content), 0 when it is hidden or null.
    static int shownBottom(const QWidget* child) {
        return child && !child->isHidden() ? child->geometry().bottom() + 1 : 0;
    }
    // A child moved without childChanged: the next fit measures every child.
    void forgetDepth() { depth_ = -1; }
    // A child panel whose content is opaque covers its whole frame (title
    // bar and content): what lies under it is not painted for a repaint of
    // something in it.
    void followContentColor();
    // Scrolls so that `child` (a widget of the content) is in view.
    void scrollTo(QWidget* child);
    // Vertical scroll offset of the content, 0 when not scrolled.
    int scrollTop() const;

    static constexpr int kTitleHeight = 18;

    // Called by the title bar and grip while the user moves or sizes the panel.
    void userMove(const QPoint& delta);
    void userMoveDone();
    void userResize(const QPoint& delta);
    void userResizeDone();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void layoutParts();
    // Sizes the content to the client area and the depth last measured.
    void fitDepth();
    // Size of the client area under the title bar.
    QSize clientSize() const;
    // Puts the content in a scroll area, its bars off.
    void makeScrollArea();
    void parentForgetsDepth() const;
    int handle_;
    bool titleShown_ = true;
    bool resizable_ = true;
    bool scrollable_ = false;
    int programmatic_ = 0; // > 0 while the program itself moves or sizes the panel
    QRect lastSet_;
    int depth_ = -1; // row below the lowest shown child as last measured, -1 when not known
    TitleBar* title_ = nullptr;
    ResizeGrip* grip_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QRect moveStart_;
};

} // namespace uiimpl
