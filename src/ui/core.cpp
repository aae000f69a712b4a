// Start-up, the callback registry, event dispatch, the event loop, the
// mouse pointer and the helpers the other engine sources share.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"
#include "ui/impl/panel_frame.h"

namespace uiimpl {

// Everything below works on the one State held here, built on first use. Integer handles are
// resolved to panels and controls through it on each call, dispatch finds application callbacks in
// it by name, and the event loops, the pointer and the scripted mouse keep their values in it
// between calls.
State& st() {
    static State s;
    return s;
}

// The map keeps ownership. The returned pointer is valid only while the panel stays registered, so
// look it up again after running application code.
Panel* panelOf(int handle) {
    auto& panels = st().panels;
    auto it = panels.find(handle);
    return it == panels.end() ? nullptr : it->second.get();
}

Control* ctrlOf(int panel, int control) {
    Panel* p = panelOf(panel);
    if (!p) return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.get();
}

// A control of another kind is treated like a missing one, so callers need a single null test.
Control* ctrlOf(int panel, int control, UiCtrlKind kind) {
    Control* c = ctrlOf(panel, control);
    return c && c->kind == kind ? c : nullptr;
}

// Control 0 addresses the panel itself, which has no callback data and passes null. Nothing is
// read from the panel or control once the callback starts. A result of 0 means either that nothing
// was called or that the callback returned 0.
int dispatch(int panel, int control, int event, int data1, int data2) {
    std::string name;
    void* data = nullptr;
    if (control == 0) {
        Panel* p = panelOf(panel);
        if (!p) return 0;
        name = p->callback;
    } else {
        Control* c = ctrlOf(panel, control);
        if (!c) return 0;
        name = c->callback;
        data = c->callbackData;
    }
    if (name.empty()) return 0;
    auto it = st().callbacks.find(name);
    // A name may be set before it is registered, or be registered with an empty function; both
    // count as no callback.
    if (it == st().callbacks.end() || !it->second) return 0;
    return it->second(panel, control, event, data, data1, data2);
}

QColor toQColor(int rgb) {
    QColor c((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    // UI_TRANSPARENT is compared as a whole value first, so it keeps full alpha even if it shares
    // the translucent bit.
    if (rgb != UI_TRANSPARENT && (rgb & UI_TRANSLUCENT) != 0) c.setAlpha(150);
    return c;
}

Qt::PenStyle toPenStyle(UiLineStyle style) {
    switch (style) {
    case UI_LINE_DASH: return Qt::DashLine;
    case UI_LINE_DOT: return Qt::DotLine;
    case UI_LINE_DASH_DOT: return Qt::DashDotLine;
    case UI_LINE_DASH_DOT_DOT: return Qt::DashDotDotLine;
    case UI_LINE_SOLID: break;
    }
    return Qt::SolidLine;
}

// Alpha is dropped, so a translucent colour does not survive the round trip through toQColor.
int fromQColor(const QColor& c) {
    return (c.red() << 16) | (c.green() << 8) | c.blue();
}

// An escape followed by FF0000Stop gives rgb 0xFF0000 and returns "Stop". Without a complete,
// valid prefix, rgb stays -1 and the label comes back whole.
std::string stripColor(const std::string& label, int& rgb) {
    rgb = -1;
    const std::string esc = UI_COLOR_ESCAPE;
    if (label.compare(0, esc.size(), esc) != 0 || label.size() < esc.size() + 6) return label;
    const std::string hex = label.substr(esc.size(), 6);
    // Checked before the conversion because std::stoul throws when no digit leads and silently
    // stops at a later bad one. Six hex digits reach at most 0xFFFFFF, which fits an int.
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return label;
    rgb = static_cast<int>(std::stoul(hex, nullptr, 16));
    return label.substr(esc.size() + 6);
}

// Backslashes become slashes and absolute paths are returned as they are. A relative path goes to
// the resource lookup first; if that finds nothing, a\b.txt becomes a/b.txt under the program
// directory.
std::string programPath(const std::string& path) {
    if (path.empty()) return path;
    std::string p = path;
    for (char& ch : p)
        if (ch == '\\') ch = '/';
    if (p[0] == '/') return p;
    const std::string resolved = uires::resolvePath(p);
    return resolved.empty() ? uiProgramDir() + "/" + p : resolved;
}

// This is wall-clock time, so it follows changes to the system clock.
long long nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

QPoint mouseGlobalPos() {
    return st().mouseScripted ? st().mouseGlobal : QCursor::pos();
}

Qt::KeyboardModifiers currentModifiers() {
    if (st().mouseScripted) {
        Qt::KeyboardModifiers m;
        if (st().modifiers & UI_MOD_SHIFT) m |= Qt::ShiftModifier;
        if (st().modifiers & UI_MOD_CTRL) m |= Qt::ControlModifier;
        if (st().modifiers & UI_MOD_ALT) m |= Qt::AltModifier;
        return m;
    }
    // Asks for the present keyboard state; keyboardModifiers() would only reflect the last event
    // processed.
    return QGuiApplication::queryKeyboardModifiers();
}

int toUiModifiers(Qt::KeyboardModifiers m) {
    int r = 0;
    if (m & Qt::ShiftModifier) r |= UI_MOD_SHIFT;
    if (m & Qt::ControlModifier) r |= UI_MOD_CTRL;
    if (m & Qt::AltModifier) r |= UI_MOD_ALT;
    return r;
}

// For control 0 this is the panel's content widget, so panel coordinates start at the content's
// corner. Null means an unknown handle or no widget.
QWidget* positionWidget(int panel, int control) {
    if (control == 0) {
        Panel* p = panelOf(panel);
        return p ? p->content() : nullptr;
    }
    Control* c = ctrlOf(panel, control);
    return c ? c->widget.data() : nullptr;
}

static QCursor zoomCursor() {
    // A magnifier: there is no stock shape for it.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawEllipse(QRectF(2, 2, 13, 13));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(13.5, 13.5), QPointF(21, 21));
    painter.end();
    // The hot spot lies at the middle of the lens, whose circle spans 2 to 15 on both axes.
    return QCursor(pm, 8, 8);
}

static QCursor cursorFor(UiPointer shape) {
    switch (shape) {
    case UI_POINTER_CROSS: return QCursor(Qt::CrossCursor);
    case UI_POINTER_ZOOM: return zoomCursor();
    case UI_POINTER_DRAG: return QCursor(Qt::DragCopyCursor);
    case UI_POINTER_WAIT: return QCursor(Qt::WaitCursor);
    case UI_POINTER_HAND: return QCursor(Qt::OpenHandCursor);
    case UI_POINTER_SYNC: return QCursor(Qt::BusyCursor);
    case UI_POINTER_CUSTOM: return QCursor(Qt::PointingHandCursor);
    case UI_POINTER_DEFAULT: break;
    }
    return QCursor(Qt::ArrowCursor);
}

// Qt stacks override cursors. overrideSet keeps this code to one entry: the first shape pushes,
// later ones replace it, and returning to the default pops it. A wait in progress hides the chosen
// pointer without forgetting it.
void applyPointer() {
    State& s = st();
    if (!s.initialised) return;
    const bool want = s.waitDepth > 0 || s.pointer != UI_POINTER_DEFAULT;
    const QCursor cursor = cursorFor(s.waitDepth > 0 ? UI_POINTER_WAIT : s.pointer);
    if (want && !s.overrideSet) {
        QGuiApplication::setOverrideCursor(cursor);
        s.overrideSet = true;
    } else if (want) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else if (s.overrideSet) {
        QGuiApplication::restoreOverrideCursor();
        s.overrideSet = false;
    }
}

} // namespace uiimpl

using namespace uiimpl;

// Registering a name again replaces its function. Controls hold only the name, so the new function
// takes effect at the next dispatch.
int uiRegisterCallback(const std::string& name, UiCallback fn) {
    if (name.empty()) return -1;
    st().callbacks[name] = fn;
    return 0;
}

int uiRegisterMenuCallback(const std::string& name, UiMenuCallback fn) {
    if (name.empty()) return -1;
    st().menuCallbacks[name] = fn;
    return 0;
}

// Calling this again after success does nothing. An application object that already exists is
// adopted instead of creating a second one.
int uiInit(int argc, char** argv) {
    State& s = st();
    if (s.initialised) return 0;
    if (!QApplication::instance()) {
        // QApplication keeps references to argc and argv, so both live in State and not on this
        // stack frame. With argc 0, the count becomes 1 and the program name fills the only slot.
        s.argc = argc > 0 ? argc : 1;
        s.argv.assign(argv && argc > 0 ? argv : nullptr, argv && argc > 0 ? argv + argc : nullptr);
        if (s.argv.empty()) s.argv.push_back(s.programName.data());
        // The closing null is not counted in argc.
        s.argv.push_back(nullptr);
        new QApplication(s.argc, s.argv.data());
    }
    // An adopted instance may be a plain QCoreApplication, which cannot show widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
    // Otherwise closing the last window would quit the application and end a running loop without
    // uiQuitLoop.
    QApplication::setQuitOnLastWindowClosed(false);
    s.initialised = true;
    return 0;
}

// Worked out once and cached, including the "." used when the link cannot be read.
std::string uiProgramDir() {
    std::string& dir = st().programDir;
    if (dir.empty())
        dir = [] {
            namespace fs = std::filesystem;
            std::error_code ec;
            const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
            if (ec) return std::string(".");
            const fs::path bin = exe.parent_path();
            // Installed, the executables are in bin/ and their files in
            // share/oscview beside it; a build tree keeps them together.
            const fs::path shared = bin.parent_path() / "share" / "oscview";
            // A Config beside the executable wins. For /opt/x/bin/app without one,
            // /opt/x/share/oscview is used if it holds Config. The error_code overloads keep a
            // failed test from throwing.
            if (!fs::is_directory(bin / "Config", ec) && fs::is_directory(shared / "Config", ec))
                return shared.string();
            return bin.string();
        }();
    return dir;
}

bool uiIsHeadless() {
    const QString name = QGuiApplication::platformName();
    // The name is empty before the application object exists, which also counts as headless.
    return name == "offscreen" || name == "minimal" || name.isEmpty();
}

int uiClipboardPutText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return -1;
    clipboard->setText(QString::fromStdString(text));
    return 0;
}

std::string uiClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

bool uiPopupOpen() {
    return QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr;
}

void uiScreenSize(int& height, int& width) {
    height = width = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out space reserved by the desktop, such as task bars.
        const QRect r = screen->availableGeometry();
        height = r.height();
        width = r.width();
    }
}

// Loops may nest, each run pushing its own. The pointer refers to a local, so it must be popped
// before returning.
int uiRunLoop() {
    QEventLoop loop;
    st().loops.push_back(&loop);
    // Cleared before exec so that a value from an earlier loop is not returned.
    st().quitValue = 0;
    loop.exec();
    st().loops.pop_back();
    return st().quitValue;
}

// Ends only the innermost loop; outer ones go on running. With no loop running, the value is
// stored but the next uiRunLoop resets it.
void uiQuitLoop(int value) {
    st().quitValue = value;
    if (!st().loops.empty()) st().loops.back()->quit();
}

void uiProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool uiProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer plazo(timeoutMs);
    // Wakes the wait below when the time is up and nothing else came.
    QTimer despertador;
    despertador.setSingleShot(true);
    despertador.start(timeoutMs);
    // The condition is tested before the deadline, so one met by the last batch of events still
    // returns true, as does one already met on entry.
    while (!done()) {
        if (plazo.hasExpired()) return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int uiSimulateEvent(int panel, int control, int event, int eventData1, int eventData2) {
    if (!panelOf(panel) || (control != 0 && !ctrlOf(panel, control))) return 0;
    return dispatch(panel, control, event, eventData1, eventData2);
}

int uiSimulateGraphMouse(int panel, int control, int event, int x, int y) {
    Control* c = ctrlOf(panel, control, UI_CTRL_GRAPH);
    if (!c || !c->graph()) return -1;
    c->graph()->simulateMouse(event, x, y);
    return 0;
}

void uiSetPointer(UiPointer shape) {
    st().pointer = shape;
    applyPointer();
}

UiPointer uiGetPointer() {
    return st().pointer;
}

int uiSetCtrlPointer(int panel, int control, UiPointer shape) {
    QWidget* w = positionWidget(panel, control);
    // A control without a widget still passes and has its shape recorded. For control 0, passing
    // this test means the panel exists, so the lookup below needs no null check.
    if (!w && !ctrlOf(panel, control)) return -1;
    if (control == 0)
        panelOf(panel)->pointer = shape;
    else
        ctrlOf(panel, control)->pointer = shape;
    if (w) {
        // Unsetting lets the widget inherit its parent's cursor; an explicit arrow would hide a
        // shape set on the panel.
        if (shape == UI_POINTER_DEFAULT)
            w->unsetCursor();
        else
            w->setCursor(cursorFor(shape));
    }
    return 0;
}

UiPointer uiGetCtrlPointer(int panel, int control) {
    if (control == 0) {
        Panel* p = panelOf(panel);
        return p ? p->pointer : UI_POINTER_DEFAULT;
    }
    Control* c = ctrlOf(panel, control);
    return c ? c->pointer : UI_POINTER_DEFAULT;
}

void uiSetWaitCursor(bool on) {
    State& s = st();
    // Calls nest: on, on, off leaves depth 1 and the wait cursor showing. The floor at 0 keeps a
    // surplus off from cancelling the next on.
    s.waitDepth = on ? s.waitDepth + 1 : std::max(0, s.waitDepth - 1);
    applyPointer();
}

// The position is relative to the widget and may be negative or beyond its size. On failure x and
// y are left untouched.
int uiGetMousePos(int panel, int control, int& x, int& y) {
    QWidget* w = positionWidget(panel, control);
    if (!w) return -1;
    const QPoint p = w->mapFromGlobal(mouseGlobalPos());
    x = p.x();
    y = p.y();
    return 0;
}

int uiMouseButtons() {
    if (st().mouseScripted) return st().mouseButtons;
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    // Left is 1, right is 2 and both together 3; other buttons are ignored.
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0);
}

int uiKeyModifiers() {
    return toUiModifiers(currentModifiers());
}

// Only State changes: no event is sent and the real pointer does not move. The script then answers
// position, button and modifier queries until uiScriptMouseOff.
int uiScriptMouse(int panel, int control, int x, int y, int buttons, int modifiers) {
    QWidget* w = positionWidget(panel, control);
    if (!w) return -1;
    State& s = st();
    s.mouseScripted = true;
    // Converted once, so if the widget moves later, its relative mouse position changes.
    s.mouseGlobal = w->mapToGlobal(QPoint(x, y));
    s.mouseButtons = buttons;
    s.modifiers = modifiers;
    return 0;
}

void uiScriptMouseOff() {
    st().mouseScripted = false;
}
