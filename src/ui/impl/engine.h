// Engine internals shared by the src/ui sources: the handle tables and the
// Qt widgets behind them. Only the engine and its tests include this.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/impl/plotgeom.h"
#include "ui/impl/resource.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

class QLabel;
class QTimer;
class QScrollArea;
class QMenuBar;
class QMenu;
class QAction;
class QEventLoop;

namespace uiimpl {

class PanelFrame;
class FontGlyphs; // row_text.cpp
class GraphWidget;
class TableModel;
class CanvasWidget;

struct ListItem {
    std::string label;
    int value = 0;
};

// What a control kind keeps beside its widget; the kind table (kinds.cpp)
// says which one each kind holds. Graphs, canvases and trees keep theirs in
// the widget.
struct NumberValue { // numeric fields
    double value = 0.0;
    bool isDouble = false;
    int precision = -1; // -1: 0 for integers, 2 for doubles
    double increment = 1.0;
    double min = -1e15, max = 1e15;
    bool indicator = false;
};
struct TextValue { // strings, text boxes, messages; pictures: the image path
    std::string text;
};
struct ButtonValue { // command and toggle buttons, check boxes
    bool on = false;
    std::string image;
};
struct ListValue { // rings, list boxes, combo boxes
    std::vector<ListItem> items;
    int current = -1;
    std::string text; // combo boxes: the text typed or chosen
};
struct TableValue {
    std::unique_ptr<TableModel> model;
};
struct TimerValue {
    QTimer* timer = nullptr;
    int interval = 1000;
    bool enabled = true;
};
struct ScrollValue {
    int value = 0, min = 0, max = 100, pageSize = 10;
};
struct TabValue {
    int shown = 0;          // index of the page shown
    std::vector<int> pages; // page panel handles
};
using KindValue = std::variant<std::monostate, NumberValue, TextValue, ButtonValue, ListValue, TableValue,
                               TimerValue, ScrollValue, TabValue>;

struct Control {
    int id = 0;
    UiCtrlKind kind = UI_CTRL_NONE;
    std::string name;
    std::string label;
    int top = 0, left = 0, height = 20, width = 80;
    bool visible = true;
    bool dimmed = false;
    bool valuePending = false; // hidden: the widget shows the kept value once visible
    int textColor = 0x000000;
    int backColor = -1; // -1: the style's default
    std::string fontFamily;
    int fontPoints = 0;
    bool fontBold = false;
    std::string callback;
    std::string help; // section of the guide (F1)
    void* callbackData = nullptr;
    int mouseMs = -1; // -1: no mouse-move / button-up events
    long long lastMoveMs = 0;
    UiPointer pointer = UI_POINTER_DEFAULT;
    KindValue value;

    QPointer<QWidget> widget;     // the control itself (null for timers, and for hidden tables,
                                  // numerics and messages until first shown)
    QPointer<QLabel> labelWidget; // caption shown above it, when any

    ~Control();
    // The kind's value, or null when the control keeps another.
    template <class T>
    T* as() {
        return std::get_if<T>(&value);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    GraphWidget* graph() const;
    CanvasWidget* canvas() const;
};

struct Panel {
    int handle = 0;
    int parent = 0;
    std::string name;
    std::string file; // resource it came from (tab pages are found there)
    std::string title;
    bool titleBar = true;
    int titleColor = 0x00007D;
    int color = -1;
    bool resizable = true;
    bool scrollable = false;
    bool visible = false;
    std::string callback; // panel callbacks get no data
    std::string help;     // section of the guide (F1)
    int menuBar = 0;
    UiPointer pointer = UI_POINTER_DEFAULT;
    std::map<int, std::unique_ptr<Control>> controls;
    std::vector<int> order;    // control ids in panel order
    std::vector<int> children; // child panel handles in creation order
    QPointer<PanelFrame> frame;

    QWidget* content() const; // where controls and child panels live
};

struct MenuNode {
    uires::MenuNode::Kind kind = uires::MenuNode::Item;
    int id = 0;
    int parent = 0; // the menu or submenu holding it (0 for a menu of the bar)
    std::string name;
    std::string callback;
    void* callbackData = nullptr;
    bool checked = false;
    bool checkable = false;
    bool dimmed = false;
    std::vector<int> children;
    QAction* action = nullptr; // items, and the entries of menus/submenus
    QMenu* menu = nullptr;     // menus and submenus
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    std::vector<int> menus;
    std::map<int, MenuNode> nodes;
    QPointer<QMenuBar> bar; // when shown on a panel
    std::vector<std::unique_ptr<QMenu>> ownedMenus;
    ~MenuBar();
};

// The page of a report being drawn (report.cpp).
struct ReportPage;

// The labels of one time axis: its mapping, unit, gap, origin and font, and
// what they gave.
struct TimeAxisKept {
    double d0 = 0, d1 = 0, p0 = 0, length = 0, unit = 0, gap = 0, origin = 0;
    QString font;
    std::vector<uigeom::AxisLabel> labels;
};

struct State {
    bool initialised = false;
    // Reports: one is made at a time; the page being drawn, while it is.
    bool reportBusy = false;
    ReportPage* reportPage = nullptr;
    std::map<int, std::unique_ptr<Panel>> panels;
    int nextPanel = 1;
    std::map<std::string, UiCallback> callbacks;
    std::map<std::string, UiMenuCallback> menuCallbacks;
    std::map<int, std::unique_ptr<MenuBar>> menuBars;
    int nextMenuBar = 1;
    int activePanel = 0;
    // Event loops.
    std::vector<QEventLoop*> loops;
    int quitValue = 0;
    // Pointer.
    UiPointer pointer = UI_POINTER_DEFAULT;
    int waitDepth = 0;
    bool overrideSet = false;
    // Scripted mouse.
    bool mouseScripted = false;
    QPoint mouseGlobal;
    int mouseButtons = 0;
    int modifiers = 0;
    // Pop-up scripting.
    std::deque<std::string> script;
    std::vector<UiPopupRecord> popupLog;
    std::map<int, std::unique_ptr<QWidget>> progress; // null widget without a display
    std::map<int, bool> progressCancellable;
    int nextProgress = 1;
    // The drop being told to a panel callback.
    std::vector<std::string> droppedFiles;
    std::chrono::steady_clock::time_point progressShown; // last time a progress let the screen follow
    std::chrono::steady_clock::duration progressCost{};  // and how long the screen took then
    // The command line QApplication was given: it keeps a reference to
    // argc, so they outlive it.
    int argc = 0;
    std::vector<char*> argv;
    std::string programName = "oscview";
    // The program's own folder, found once.
    std::string programDir;
    // The help viewer, the file and section it shows, and who opens the
    // guide when the user presses F1.
    QPointer<QWidget> help;
    std::string helpShown, helpSectionShown;
    void (*helpKey)(const std::string& section) = nullptr;
    // The filter that tells panels of their activation, once installed.
    QObject* activationFilter = nullptr;
    // Resource files as parsed, by path: a file is read once per run.
    std::map<std::string, std::shared_ptr<const uires::File>> resources;
    // Time-axis labels as last worked out, a few axes' worth (graph_widget.cpp).
    std::vector<TimeAxisKept> timeAxes;
    // What uiRenderPanel paints into (render.cpp).
    QImage renderTarget;
    // Room a trace drawn as lines reuses from paint to paint (graph_widget.cpp):
    // its visible samples, one column's pixels, the polyline.
    struct TrazoLinea {
        std::vector<double> xs, ys;
        std::vector<double> px, py;
        QPolygonF line;
    } trazo;
    // The glyphs of the fonts list rows were drawn in last (row_text.cpp).
    std::deque<std::shared_ptr<FontGlyphs>> rowFonts;
};

// How often at most a progress lets the screen follow.
inline constexpr std::chrono::milliseconds kProgressRefresh{100};

State& st();

Panel* panelOf(int handle);
Control* ctrlOf(int panel, int control);
// Control of a kind, or null.
Control* ctrlOf(int panel, int control, UiCtrlKind kind);

// Calls a control's (control 0: the panel's) callback by its bound name.
int dispatch(int panel, int control, int event, int data1 = 0, int data2 = 0);
// Tells a panel callback of files dropped on it (UI_EVENT_FILES_DROPPED).
void tellDroppedFiles(int panel, const std::vector<std::string>& paths);
// Calls a menu item's callback (its own, else its menu's).
void dispatchMenu(int menuBar, int item);

QColor toQColor(int rgb);
Qt::PenStyle toPenStyle(UiLineStyle style);
int fromQColor(const QColor& c);
// Splits a "\033fgRRGGBB" colour escape off a label; colour -1 when none.
std::string stripColor(const std::string& label, int& rgb);
// Absolute path of an image or resource beside the program.
std::string programPath(const std::string& path);

// How one control kind is made, shown and described (kinds.cpp).
struct ControlKind {
    int height, width; // default size
    bool captionAbove; // the label stands above the control
    // Makes the kind's value and widget from a description; false when a
    // part it names (a tab page) is missing.
    bool (*build)(Panel& p, Control& c, const uires::Control& def, const uires::File* file);
    // Shows the kept value on the widget.
    void (*show)(Control& c);
    // Writes the kept value into a description (copies of panels).
    void (*describe)(const Control& c, uires::Control& def);
    // Kinds whose widget waits until the control is first shown (a graph
    // panel's hidden fields are its memory, thousands of them in a large
    // record): makes the widget. Null for kinds that always have one.
    void (*make)(Panel& p, Control& c);
};
const ControlKind& controlKind(UiCtrlKind kind);
// Decimals a numeric field shows.
int shownDecimals(const NumberValue& n);

// Builds controls and panels (panels.cpp, controls.cpp).
int buildPanel(int parent, const uires::Panel& def, const uires::File* file, const std::string& fileName);
Control* addControl(Panel& p, const uires::Control& def, const uires::File* file);
uires::Control describeControl(const Control& c);
void copyControlState(const Control& from, Control& to);
// Makes the widget of a control whose kind waits until it is shown, stacked
// where it would have been (under the controls after it and the child
// panels) with the control's look, its kept value shown once visible. A
// control shown is given its widget by applyGeometry.
void makeWaitingWidget(Panel& p, Control& c);
void applyGeometry(Panel& p, Control& c);
void applyLook(Control& c);
void refreshControlValue(Control& c);
QWidget* newCanvasWidget(QWidget* parent);
void updateContentSize(Panel& p);
void attachMenuBar(Panel& p, MenuBar& bar);
void discardMenuBarsOf(int panel);
void stopTimers(Panel& p);
void createTableView(Panel& p, Control& c);
QWidget* newTreeWidget(Panel& p, Control& c, bool multiSelect);
bool treeMultiSelect(const Control& c);
void applyListItems(Control& c);
// Adds an empty page to a tab control; its panel handle or -1.
int addTabPage(int panel, int control, const std::string& label);

// Pop-up scripting (popups.cpp).
bool scriptTake(std::string& answer);
void logPopup(const std::string& kind, const std::string& title, const std::string& text,
              const std::string& answer);
// The window a dialog belongs to (the active one): the window manager keeps
// the dialog above it, so a click on the window cannot hide a modal dialog.
QWidget* dialogOwner();

// Mouse (core.cpp).
QPoint mouseGlobalPos();
Qt::KeyboardModifiers currentModifiers();
int toUiModifiers(Qt::KeyboardModifiers m);
void applyPointer();
// Widget for positions relative to a panel (control 0) or a control.
QWidget* positionWidget(int panel, int control);

long long nowMs();

} // namespace uiimpl
