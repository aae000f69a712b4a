// Panels: loading from resources, copying, showing, nesting, discarding,
// and the activation of a panel when the user clicks into it.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "ui/impl/engine.h"
#include "ui/impl/panel_frame.h"

namespace uiimpl {

// Gives null when there is no frame, a case the tooltip lookups test for before they map
// coordinates.
QWidget* Panel::content() const {
    return frame ? frame->content() : nullptr;
}

namespace {

// Climbs the parent chain to the first object that carries the uiPanel property, so a widget deep
// inside nested panels yields the innermost panel. 0 means that no ancestor belongs to a panel.
int panelOfWidget(QObject* o) {
    for (; o; o = o->parent()) {
        const QVariant v = o->property("uiPanel");
        // An unset property reads as an invalid QVariant, so validity is the test. uiDiscardPanel
        // relies on this when it clears the property.
        if (v.isValid()) return v.toInt();
    }
    return 0;
}

// Brings a panel in front of its siblings. Without a display a window has
// no stacking to change.
void raiseFrame(PanelFrame* frame) {
    if (frame && (!frame->isTopLevelPanel() || !uiIsHeadless())) frame->raise();
}

// True when `w` is a control's widget or inside one, rather than the panel itself.
bool onControl(QObject* w) {
    // The nearest marker on the way up decides: a widget inside a control answers true, while the
    // bare area of a nested panel answers false even if that panel itself sits inside a control
    // further up.
    for (; w; w = w->parent()) {
        if (w->property("uiControl").isValid()) return true;
        if (w->property("uiPanel").isValid()) return false;
    }
    return false;
}

// Raising a widget only reorders it among its siblings, so each ancestor must be raised too, or a
// nested panel would stay covered together with its parent. The walk ends at the first parent
// handle that has no panel.
void raiseChain(int handle) {
    for (Panel* p = panelOf(handle); p; p = panelOf(p->parent)) raiseFrame(p->frame);
}

// A press on a floating panel (a tooltip the mouse has just reached, before
// the tooltip's timer hides it) is meant for the window under it: the panel
// goes and the press is given to that window. The window system may not
// honour the panel's transparency for input.
bool bPassedThroughFloating(QObject* watched, const QMouseEvent& me) {
    QWidget* floating = nullptr;
    // The press is seen at the native window, so the floating panel is found by comparing each
    // top-level widget's window handle with it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == watched && w->windowFlags().testFlag(Qt::WindowTransparentForInput))
            floating = w;
    const int handle = floating ? panelOfWidget(floating) : 0;
    if (!handle) return false;
    // Hidden before widgetAt is asked, so that the lookup finds what lies beneath and not the
    // floating panel itself.
    uiHidePanel(handle);
    QWidget* below = QApplication::widgetAt(me.globalPosition().toPoint());
    QWindow* window = below ? below->window()->windowHandle() : nullptr;
    // With nothing of this application underneath, the press is still used up, because the panel
    // it landed on has gone.
    if (!window) return true;
    // The local position has to be worked out anew for the window below; the global position,
    // buttons and modifiers carry over unchanged.
    QMouseEvent copy(me.type(), window->mapFromGlobal(me.globalPosition()), me.globalPosition(), me.button(),
                     me.buttons(), me.modifiers());
    // Delivery is immediate and goes through the application's event filters again, so the panel
    // underneath is activated by ActivationFilter in that nested call. The event can live on the
    // stack because sendEvent does not take ownership.
    QCoreApplication::sendEvent(window, &copy);
    return true;
}

// Makes a panel the active one when the user presses a mouse button in it,
// and gives the panel callback the click when it falls on the panel itself.
class ActivationFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Qt reports the second press of a double click as a MouseButtonDblClick, so a left double
        // click on a panel gives its callback a click first and then a double click.
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
        // Seen at the native window, once per press, before any widget gets it.
        if (!watched->isWindowType()) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (bPassedThroughFloating(watched, *me)) return true;
        // The watched object is a whole window here, so the widget under the pointer has to be
        // looked up by position.
        QWidget* target = QApplication::widgetAt(me->globalPosition().toPoint());
        if (!target) return false;
        const int handle = panelOfWidget(target);
        if (!handle || !panelOf(handle)) return false;
        raiseChain(handle);
        const int previous = st().activePanel;
        // Focus events are sent only when the active panel changes, so repeated clicks in one
        // panel do not repeat them.
        if (previous != handle && e->type() == QEvent::MouseButtonPress) {
            // Stored before either callback runs, so a callback that calls uiGetActivePanel
            // already sees the new panel.
            st().activePanel = handle;
            // The previous handle may be 0 or belong to a panel discarded since, and then nobody
            // is told.
            if (panelOf(previous)) dispatch(previous, 0, UI_EVENT_LOST_FOCUS);
            dispatch(handle, 0, UI_EVENT_GOT_FOCUS);
        }
        // Looked up again because the focus callbacks just run may have discarded the panel.
        Panel* p = panelOf(handle);
        if (p && !onControl(target)) {
            // The callback receives the position relative to the content area, row (y) first and
            // column (x) second.
            const QPoint local = p->content()->mapFromGlobal(me->globalPosition().toPoint());
            int event = UI_EVENT_NONE;
            if (e->type() == QEvent::MouseButtonDblClick)
                event = UI_EVENT_LEFT_DOUBLE_CLICK;
            else if (me->button() == Qt::LeftButton)
                event = UI_EVENT_LEFT_CLICK;
            else if (me->button() == Qt::RightButton)
                event = UI_EVENT_RIGHT_CLICK;
            // A single press of another button, such as the middle one, leaves UI_EVENT_NONE and
            // is not reported.
            if (event != UI_EVENT_NONE) dispatch(handle, 0, event, local.y(), local.x());
        }
        // The press still travels on to the widget, so activating a panel does not cost the user
        // the click on a button in it.
        return false;
    }
};

// A read-only message lets the mouse through, so the control under it is
// asked for the tooltip: the message's whole text when it does not show
// whole, cut by its own width or its panel's edge.
std::string cutMessageAt(const Panel& p, QPoint at) {
    // Goes through the controls in panel order and returns the first cut message under the point.
    // Hidden messages and word-wrapped ones are passed over.
    for (int id : p.order) {
        const Control& c = *p.controls.at(id);
        auto* label = qobject_cast<QLabel*>(c.widget.data());
        if (c.kind != UI_CTRL_TEXTMSG || !label || !c.visible || label->wordWrap()) continue;
        if (!label->testAttribute(Qt::WA_TransparentForMouseEvents) || !label->geometry().contains(at))
            continue;
        const QString text = QString::fromStdString(c.as<TextValue>()->text);
        // The visible width is the smaller of the control's own width and what is left up to the
        // panel's edge. A message 200 wide at left 150 in a panel 300 wide shows min(200, 150) =
        // 150, so a text of 180 pixels counts as cut although it fits the control.
        const int shown = std::min(c.width, p.content()->width() - c.left);
        if (label->fontMetrics().horizontalAdvance(text) > shown) return text.toStdString();
    }
    // An empty string tells callers that no tooltip is due.
    return {};
}

// Answers tooltip requests at application level, because a label that is transparent to the mouse
// never receives one itself. The request arrives at the widget behind it, from which the panel and
// the position in its content are worked out.
class CutMessageTooltips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        Panel* p = panelOf(panelOfWidget(watched));
        if (!p || !p->content()) return false;
        auto* help = static_cast<QHelpEvent*>(e);
        const std::string text = cutMessageAt(*p, p->content()->mapFromGlobal(help->globalPos()));
        // Letting the event pass leaves the widget under the mouse free to show a tooltip of its
        // own.
        if (text.empty()) return false;
        QToolTip::showText(help->globalPos(), QString::fromStdString(text), static_cast<QWidget*>(watched));
        return true;
    }
};

// Runs for each new panel but installs the filters once: the reference writes the pointer back
// into the shared state. Without an application object nothing is stored, so the next panel tries
// again. Both filters are children of qApp, which deletes them.
void installActivationFilter() {
    QObject*& filter = st().activationFilter;
    if (!filter && qApp) {
        filter = new ActivationFilter(qApp);
        qApp->installEventFilter(filter);
        qApp->installEventFilter(new CutMessageTooltips(qApp));
    }
}

// Shared first step for loaded, copied and empty panels. Returns null before initialisation or
// when a non-zero parent is unknown; parent 0 makes a top-level panel.
Panel* newPanel(int parent, const std::string& title) {
    if (!st().initialised) return nullptr;
    Panel* parentPanel = nullptr;
    if (parent != 0) {
        parentPanel = panelOf(parent);
        if (!parentPanel) return nullptr;
    }
    installActivationFilter();
    auto panel = std::make_unique<Panel>();
    // The raw pointer stays valid after the unique_ptr is moved into the table, since the move
    // passes on ownership without relocating the panel.
    Panel* p = panel.get();
    p->handle = st().nextPanel++;
    p->parent = parent;
    p->title = title;
    // A nested frame becomes a Qt child of the parent's content, which places, stacks and clips it
    // there.
    p->frame = new PanelFrame(p->handle, parentPanel ? parentPanel->content() : nullptr);
    p->frame->setTitle(QString::fromStdString(title));
    st().panels[p->handle] = std::move(panel);
    // The parent's list and the child's parent field must agree; uiDiscardPanel removes this entry
    // again.
    if (parentPanel) parentPanel->children.push_back(p->handle);
    return p;
}

void applyPanelLook(Panel& p) {
    p.frame->setTitleColor(toQColor(p.titleColor));
    // A negative colour means the panel has none of its own, and the palette is left as it is.
    if (p.color >= 0) {
        QPalette pal = p.content()->palette();
        pal.setColor(QPalette::Window, toQColor(p.color));
        p.content()->setPalette(pal);
    }
    // Comes last, after the content's palette may have changed.
    p.frame->followContentColor();
}

} // namespace

// Turns a definition into a live panel and returns its handle, or -1. If a control or the menu bar
// fails, the half-built panel is discarded, so a caller never has to clean up.
int buildPanel(int parent, const uires::Panel& def, const uires::File* file, const std::string& fileName) {
    Panel* p = newPanel(parent, def.title);
    if (!p) return -1;
    const int handle = p->handle;
    p->name = def.name;
    p->file = fileName;
    p->titleBar = def.titleBar;
    // A negative title colour in the definition keeps the default that the new Panel came with.
    p->titleColor = def.titleColor >= 0 ? def.titleColor : p->titleColor;
    p->color = def.color;
    p->resizable = def.resizable;
    p->scrollable = def.scrollable;
    p->callback = def.callback;
    p->help = def.help;
    p->frame->setTitleBarShown(def.titleBar);
    p->frame->setResizable(def.resizable);
    p->frame->setScrollable(def.scrollable);
    p->frame->setFloating(def.floating);
    p->frame->setClientGeometry(def.top, def.left, def.height, def.width);
    applyPanelLook(*p);
    for (const uires::Control& c : def.controls) {
        if (!addControl(*p, c, file)) {
            uiDiscardPanel(handle);
            return -1;
        }
        p = panelOf(handle); // tab pages may have grown the panel table
    }
    if (def.menuBar > 0) {
        // The menu bar is looked up by number in the same resource file as the panel; a number of
        // 0 or less means there is none.
        if (uiLoadMenuBar(handle, fileName, def.menuBar) < 0) {
            uiDiscardPanel(handle);
            return -1;
        }
    }
    // Done after all controls exist, so that the fit takes in the last of them.
    updateContentSize(*panelOf(handle));
    return handle;
}

void updateContentSize(Panel& p) {
    if (p.frame) p.frame->fitContent();
}

namespace {

// The row below a panel's frame in its parent, 0 while it is hidden.
int shownBottom(const Panel& p) {
    return PanelFrame::shownBottom(p.frame);
}

void childPlaced(const Panel& p, int bottomBefore) {
    // Callers must read shownBottom before they move, show or hide the panel, since the old bottom
    // row cannot be recovered afterwards. Top-level panels have no parent to tell.
    if (Panel* parent = panelOf(p.parent); parent && parent->frame && p.frame)
        parent->frame->childChanged(p.frame, bottomBefore);
}

} // namespace

void tellDroppedFiles(int panel, const std::vector<std::string>& paths) {
    // The paths are in the shared state only while the callback runs. It fetches them with
    // uiDroppedFiles, which returns a copy, and after the dispatch the list is empty again.
    st().droppedFiles = paths;
    dispatch(panel, 0, UI_EVENT_FILES_DROPPED);
    st().droppedFiles.clear();
}

} // namespace uiimpl

using namespace uiimpl;

int uiLoadPanel(int parent, const std::string& file, int number) {
    auto res = uires::load(file);
    const uires::Panel* def = res ? res->panelByNumber(number) : nullptr;
    // The definition points into the loaded resource, so the resource is held until buildPanel has
    // returned.
    return def ? buildPanel(parent, *def, res.get(), file) : -1;
}

int uiLoadPanelByName(int parent, const std::string& file, const std::string& name) {
    auto res = uires::load(file);
    const uires::Panel* def = res ? res->panelByName(name) : nullptr;
    return def ? buildPanel(parent, *def, res.get(), file) : -1;
}

// Describes the live panel as a definition, builds that the way a loaded panel is built, then
// copies the controls' state across. Title, position and parent come from the caller, the rest
// from the source as it is now.
int uiDuplicatePanel(int source, int parent, const std::string& title, int top, int left) {
    Panel* src = panelOf(source);
    if (!src) return -1;
    uires::Panel def;
    def.title = title;
    def.top = top;
    def.left = left;
    // The size is read from the frame, so a panel resized since it was created is copied at its
    // present size.
    const QRect client = src->frame->clientGeometry();
    def.height = client.height();
    def.width = client.width();
    def.titleBar = src->titleBar;
    def.titleColor = src->titleColor;
    def.color = src->color;
    def.resizable = src->resizable;
    def.scrollable = src->scrollable;
    def.callback = src->callback;
    def.help = src->help;
    for (int id : src->order) def.controls.push_back(describeControl(*src->controls.at(id)));
    auto res = uires::load(src->file);
    const int handle = buildPanel(parent, def, res.get(), src->file);
    if (handle < 0) return -1;
    // Both panels are looked up after the build, which may have changed the panel table.
    src = panelOf(source);
    Panel* dst = panelOf(handle);
    // Needs every copied control to have the same id as its source, because at() throws for an id
    // that is not there.
    for (int id : src->order) copyControlState(*src->controls.at(id), *dst->controls.at(id));
    return handle;
}

int uiNewPanel(int parent, const std::string& title, int top, int left, int height, int width) {
    Panel* p = newPanel(parent, title);
    if (!p) return -1;
    p->frame->setClientGeometry(top, left, height, width);
    applyPanelLook(*p);
    return p->handle;
}

int uiDisplayPanel(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // Taken before the frame is shown: a hidden panel counts as bottom 0, which tells the parent
    // that this one is newly placed.
    const int before = shownBottom(*p);
    p->visible = true;
    p->frame->show();
    // Displaying a panel that is already shown therefore brings it to the front, which
    // uiSetPanelVisible does not do.
    raiseFrame(p->frame);
    childPlaced(*p, before);
    return 0;
}

int uiHidePanel(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    const int before = shownBottom(*p);
    p->visible = false;
    p->frame->hide();
    childPlaced(*p, before);
    return 0;
}

int uiDiscardPanel(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // Children first, so every handle below this one dies with it.
    const std::vector<int> children = p->children;
    // Loops over a copy, because each nested call erases its own handle from this panel's child
    // list.
    for (int child : children) uiDiscardPanel(child);
    p = panelOf(panel);
    stopTimers(*p);
    discardMenuBarsOf(panel);
    if (Panel* parent = panelOf(p->parent)) {
        // When the parent is itself being discarded it is still in the table at this point, since
        // a panel is erased only after its children.
        std::erase(parent->children, panel);
        if (parent->frame) parent->frame->forgetDepth();
    }
    // The active panel is cleared without a lost-focus event.
    if (st().activePanel == panel) st().activePanel = 0;
    // A QPointer turns null if the frame is destroyed during the steps below, which is why it is
    // tested before use.
    QPointer<PanelFrame> frame = p->frame;
    // Controls go before their widgets: models and views must not outlive each other.
    p->controls.clear();
    st().panels.erase(panel);
    if (frame) {
        frame->hide();
        // A callback of this very panel may be on the stack; Qt deletes it later.
        frame->setProperty("uiPanel", QVariant());
        // With the property cleared on frame and content, widgets awaiting deletion no longer lead
        // panelOfWidget to the dead handle.
        frame->content()->setProperty("uiPanel", QVariant());
        frame->deleteLater();
    }
    return 0;
}

bool uiPanelExists(int panel) {
    return panelOf(panel) != nullptr;
}

int uiPanelParent(int panel) {
    Panel* p = panelOf(panel);
    // 0 means a top-level panel, -1 an unknown one.
    return p ? p->parent : -1;
}

std::vector<int> uiPanels() {
    std::vector<int> all;
    for (auto& [h, p] : st().panels) all.push_back(h);
    return all;
}

std::vector<int> uiChildPanels(int panel) {
    // Handle 0 stands for the root, so the top-level panels are gathered from the whole table.
    // Otherwise an unknown panel and a childless one both give an empty list.
    if (panel == 0) {
        std::vector<int> top;
        for (auto& [h, p] : st().panels)
            if (p->parent == 0) top.push_back(h);
        return top;
    }
    Panel* p = panelOf(panel);
    return p ? p->children : std::vector<int>{};
}

std::string uiPanelName(int panel) {
    Panel* p = panelOf(panel);
    return p ? p->name : std::string();
}

int uiSetPanelPos(int panel, int top, int left) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // The frame sets position and size together, so the present size is read and handed back
    // unchanged; uiSetPanelSize does the same with the position.
    const QRect c = p->frame->clientGeometry();
    const int before = shownBottom(*p);
    p->frame->setClientGeometry(top, left, c.height(), c.width());
    childPlaced(*p, before);
    return 0;
}

int uiSetPanelSize(int panel, int height, int width) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    const QRect c = p->frame->clientGeometry();
    const int before = shownBottom(*p);
    p->frame->setClientGeometry(c.top(), c.left(), height, width);
    childPlaced(*p, before);
    return 0;
}

UiRect uiGetPanelRect(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return {};
    const QRect c = p->frame->clientGeometry();
    return UiRect{c.top(), c.left(), c.height(), c.width()};
}

int uiSetPanelTitle(int panel, const std::string& title) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->title = title;
    p->frame->setTitle(QString::fromStdString(title));
    return 0;
}

std::string uiGetPanelTitle(int panel) {
    Panel* p = panelOf(panel);
    return p ? p->title : std::string();
}

int uiSetPanelTitleBar(int panel, bool visible) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->titleBar = visible;
    p->frame->setTitleBarShown(visible);
    return 0;
}

bool uiPanelHasTitleBar(int panel) {
    Panel* p = panelOf(panel);
    return p && p->titleBar;
}

int uiSetPanelTitleBarColor(int panel, int rgb) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->titleColor = rgb;
    applyPanelLook(*p);
    return 0;
}

int uiGetPanelTitleBarColor(int panel) {
    Panel* p = panelOf(panel);
    return p ? p->titleColor : -1;
}

int uiSetPanelColor(int panel, int rgb) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->color = rgb;
    applyPanelLook(*p);
    return 0;
}

int uiGetPanelColor(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // Without a colour of its own the panel reports the window colour from its palette.
    return p->color >= 0 ? p->color : fromQColor(p->content()->palette().color(QPalette::Window));
}

int uiSetPanelVisible(int panel, bool visible) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    const int before = shownBottom(*p);
    p->visible = visible;
    p->frame->setVisible(visible);
    childPlaced(*p, before);
    return 0;
}

bool uiIsPanelVisible(int panel) {
    Panel* p = panelOf(panel);
    // Reports the panel's own flag, so a panel set visible inside a hidden parent still answers
    // true.
    return p && p->visible;
}

int uiSetPanelResizable(int panel, bool resizable) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->resizable = resizable;
    p->frame->setResizable(resizable);
    return 0;
}

int uiSetPanelScrollable(int panel, bool scrollable) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->scrollable = scrollable;
    p->frame->setScrollable(scrollable);
    return 0;
}

int uiScrollToPanel(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // A top-level panel has nothing to scroll within, and the call still succeeds.
    if (Panel* parent = panelOf(p->parent)) parent->frame->scrollTo(p->frame);
    return 0;
}

int uiPanelScrollTop(int panel) {
    Panel* p = panelOf(panel);
    return p ? p->frame->scrollTop() : 0;
}

int uiSetActivePanel(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // Unlike a mouse press, this sends no focus events to either panel's callback.
    st().activePanel = panel;
    raiseChain(panel);
    // A panel not on screen still becomes the active one, but window activation and keyboard focus
    // are left alone.
    if (p->frame->isVisible()) {
        p->frame->window()->activateWindow();
        p->content()->setFocus();
    }
    return 0;
}

int uiAcceptFileDrops(int panel) {
    Panel* p = panelOf(panel);
    if (!p || !p->frame->isTopLevelPanel()) return -1;
    p->frame->setAcceptsFiles(true);
    return 0;
}

std::vector<std::string> uiDroppedFiles() {
    return st().droppedFiles;
}

int uiSimulateFileDrop(int panel, const std::vector<std::string>& paths) {
    Panel* p = panelOf(panel);
    // Refused unless the frame accepts drops; after that the paths take the same route through
    // tellDroppedFiles to the callback.
    if (!p || !p->frame->acceptDrops()) return -1;
    tellDroppedFiles(panel, paths);
    return 0;
}

int uiGetActivePanel() {
    // The stored handle is checked against the table, so a panel that no longer exists reads as 0.
    return panelOf(st().activePanel) ? st().activePanel : 0;
}

bool uiIsPanelFrontmost(int panel) {
    Panel* p = panelOf(panel);
    if (!p || !p->frame) return false;
    QWidget* parent = p->frame->parentWidget();
    // A top-level panel has no siblings to compare and counts as frontmost.
    if (!parent) return true;
    // Siblings later in the child list are stacked above.
    const QObjectList& siblings = parent->children();
    const QRect mine = p->frame->geometry();
    for (qsizetype i = siblings.indexOf(p->frame.data()) + 1; i < siblings.size(); ++i) {
        auto* frame = qobject_cast<PanelFrame*>(siblings[i]);
        // A later sibling covers this panel only if it is shown, still alive and overlapping.
        // isVisibleTo ignores whether the parent itself is shown, so the answer also holds inside
        // a hidden parent.
        if (frame && frame->isVisibleTo(parent) && panelOf(frame->handle()) &&
            frame->geometry().intersects(mine))
            return false;
    }
    return true;
}

int uiPanelAtMouse() {
    const QPoint global = mouseGlobalPos();
    // Top-level panels in handle order; inside a panel, children by stacking order.
    int found = 0;
    for (auto& [h, p] : st().panels) {
        if (p->parent != 0 || !p->frame || !p->frame->isVisible()) continue;
        // A later match replaces an earlier one, so where top-level panels overlap the higher
        // handle wins.
        if (p->frame->rect().contains(p->frame->mapFromGlobal(global))) found = h;
    }
    // Goes one level deeper on each pass and stops when no child panel holds the pointer, leaving
    // the innermost panel found.
    while (found) {
        Panel* p = panelOf(found);
        int inner = 0;
        const QObjectList& kids = p->content()->children();
        // The last child is stacked on top, so searching backwards makes the first hit the one the
        // user sees.
        for (qsizetype i = kids.size() - 1; i >= 0 && !inner; --i) {
            auto* frame = qobject_cast<PanelFrame*>(kids[i]);
            // Controls drop out at the cast, and frames of discarded panels still awaiting
            // deletion drop out at the panelOf test.
            if (frame && frame->isVisible() && panelOf(frame->handle()) &&
                frame->rect().contains(frame->mapFromGlobal(global)))
                inner = frame->handle();
        }
        if (!inner) break;
        found = inner;
    }
    return found;
}

namespace {

// The panel painted afresh, as a file or the clipboard receives it.
QPixmap panelImage(Panel* p) {
    p->frame->ensurePolished();
    // grab renders the widget itself instead of copying the screen, so this also works for a panel
    // that is hidden or covered.
    return p->frame->grab();
}

} // namespace

int uiSavePanelImage(int panel, const std::string& path) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    const QString file = QString::fromStdString(path);
    // Only a .bmp ending, in upper or lower case, selects BMP; a path without an extension is
    // written as PNG.
    const char* format = file.endsWith(".bmp", Qt::CaseInsensitive) ? "BMP" : "PNG";
    return panelImage(p).save(file, format) ? 0 : -1;
}

int uiSavePanelSvg(int panel, const std::string& path) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    p->frame->ensurePolished();
    QByteArray drawing;
    QBuffer buffer(&drawing);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(p->frame->size());
    // View box and size match, so one drawing unit equals one panel pixel.
    svg.setViewBox(p->frame->rect());
    svg.setTitle(p->frame->windowTitle());
    {
        // The inner block ends the painter before the buffer is used, because the generator
        // completes the document only when painting ends.
        QPainter painter(&svg);
        if (!painter.isActive()) return -1;
        p->frame->render(&painter);
    }
    // Whole or not at all: a failed write leaves any earlier file as it was.
    QSaveFile file(QString::fromStdString(path));
    // Returning before commit discards the temporary file, so a short write never replaces the
    // target.
    if (!file.open(QIODevice::WriteOnly) || file.write(drawing) != drawing.size()) return -1;
    return file.commit() ? 0 : -1;
}

int uiClipboardPutPanelImage(int panel) {
    Panel* p = panelOf(panel);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!p || !clipboard) return -1;
    clipboard->setImage(panelImage(p).toImage());
    return 0;
}

std::string uiTooltipAt(int panel, int x, int y) {
    Panel* p = panelOf(panel);
    // Takes a position in content coordinates and applies the same test as the mouse tooltip,
    // without needing a mouse event.
    return p && p->content() ? cutMessageAt(*p, QPoint(x, y)) : std::string();
}

// Returns the control's id, 0 for the panel's own bare area, and -1 for an unknown panel, a point
// outside the content or a point on a nested panel.
int uiControlAt(int panel, int x, int y) {
    Panel* p = panelOf(panel);
    if (!p || !p->content()->rect().contains(x, y)) return -1;
    // childAt may give a part inside a composite control, so the search climbs until it meets a
    // marker or the content itself.
    for (QWidget* w = p->content()->childAt(x, y); w && w != p->content(); w = w->parentWidget()) {
        if (w->property("uiControl").isValid()) return w->property("uiControl").toInt();
        if (w->property("uiPanel").isValid()) return -1;
    }
    return 0;
}

int uiSaveShownPanelImage(int panel, const std::string& path) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    // A repaint may wait for the window's next frame, a short timer that a
    // busy machine fires late: give pending repaints time to happen.
    QElapsedTimer waited;
    waited.start();
    do {
        // Each pass handles events for up to 10 ms, and passes repeat until 60 ms have gone by.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (waited.elapsed() < 60);
    QWidget* window = p->frame->window();
    QScreen* screen = window->screen();
    if (!screen || !window->isVisible()) return -1;
    // The capture is addressed by native window, so a nested panel needs its offset within that
    // window.
    const QPoint at = p->frame->mapTo(window, QPoint(0, 0));
    const QPixmap shown =
        screen->grabWindow(window->winId(), at.x(), at.y(), p->frame->width(), p->frame->height());
    // Some platforms refuse to capture the screen and give a null pixmap, which counts as failure.
    return !shown.isNull() && shown.save(QString::fromStdString(path), "PNG") ? 0 : -1;
}
