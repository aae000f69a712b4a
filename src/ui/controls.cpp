// Controls: creation from resource descriptions (through the kind table of
// kinds.cpp), values, common attributes, timers, scroll bars and tabs.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"
#include "ui/impl/panel_frame.h"
#include "ui/impl/row_text.h"
#include "ui/impl/table_model.h"

namespace uiimpl {

Control::~Control() {
    // Stopped first, so that the timer cannot fire for a control whose record is being destroyed.
    if (TimerValue* t = as<TimerValue>(); t && t->timer) t->timer->stop();
    // The view must let go of the model before the model dies.
    if (auto* view = qobject_cast<QTableView*>(widget.data())) view->setModel(nullptr);
}

// The kind check makes the static cast valid. The result is still null while a graph's widget has
// not been made or is already gone.
GraphWidget* Control::graph() const {
    return kind == UI_CTRL_GRAPH ? static_cast<GraphWidget*>(widget.data()) : nullptr;
}

namespace {

// Moves without a button held reach a widget only while it tracks the mouse.
void trackMouse(QWidget* w, bool on) {
    // Qt keeps tracking per widget, so a composite control needs it on its inner widgets as well.
    w->setMouseTracking(on);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setMouseTracking(on);
}

} // namespace

// Makes the widget of a control that has done without one until now. Calling it again is harmless:
// it returns when the widget exists or when the kind has no make function.
void makeWaitingWidget(Panel& p, Control& c) {
    const ControlKind& kind = controlKind(c.kind);
    if (c.widget || !kind.make) return;
    kind.make(p, c);
    if (!c.widget) return;
    // Qt puts a new child on top of its siblings, so a widget made late must be moved back to its
    // place in the panel's order. It goes under the next control that has a widget: with order 1,
    // 2, 3 and control 2 made last, it goes under 3. If no later control has one, it goes under
    // the first child panel's frame, and without that it stays on top.
    QWidget* above = nullptr;
    for (auto at = std::find(p.order.begin(), p.order.end(), c.id); !above && at != p.order.end(); ++at)
        if (const Control* next = ctrlOf(p.handle, *at); next && next != &c && next->widget)
            above = next->widget;
    for (size_t i = 0; !above && i < p.children.size(); ++i)
        if (const Panel* child = panelOf(p.children[i]); child && child->frame) above = child->frame;
    if (above) c.widget->stackUnder(above);
    // Mouse events may have been enabled before there was a widget to track; mouseMs kept the
    // request.
    if (c.mouseMs >= 0) trackMouse(c.widget, true);
    applyLook(c);
    // The new widget shows nothing of the record yet. applyGeometry, or the next refresh while
    // visible, brings the value over.
    c.valuePending = true;
}

// Brings the widget and its caption in line with the record's position, size and visibility. It is
// also where a control shown for the first time gets its widget and its pending value, so code
// that changes those fields calls this afterwards.
void applyGeometry(Panel& p, Control& c) {
    // Measured before anything moves, because childChanged at the end is given the earlier bottom
    // edge to go with the moved widget.
    const int before = PanelFrame::shownBottom(c.widget),
              labelBefore = PanelFrame::shownBottom(c.labelWidget);
    if (c.visible) makeWaitingWidget(p, c);
    if (c.widget) {
        // Negative sizes are cut to zero for the widget; the record keeps its own numbers.
        c.widget->setGeometry(c.left, c.top, std::max(0, c.width), std::max(0, c.height));
        c.widget->setVisible(c.visible);
        if (c.visible && c.valuePending) refreshControlValue(c);
    }
    // A text message with room for two lines wraps at words rather than
    // cutting its text at the right edge.
    if (auto* label = qobject_cast<QLabel*>(c.widget.data()); label && c.kind == UI_CTRL_TEXTMSG)
        label->setWordWrap(c.height >= 2 * label->fontMetrics().lineSpacing());
    // A caption whose text becomes empty is hidden, not deleted, and the same label serves again
    // when text returns.
    const bool caption = controlKind(c.kind).captionAbove && !c.label.empty() && c.widget;
    if (caption && !c.labelWidget) {
        c.labelWidget = new QLabel(p.content());
        // The caption carries the id of its control as a property, since it is a separate widget.
        c.labelWidget->setProperty("uiControl", c.id);
    }
    if (c.labelWidget) {
        c.labelWidget->setText(QString::fromStdString(c.label));
        c.labelWidget->adjustSize();
        // The caption's bottom edge sits on the control's top: a control at top 40 with a caption
        // 15 high puts it at 25. It needs adjustSize first, or the height would be that of the old
        // text.
        c.labelWidget->move(c.left, c.top - c.labelWidget->height());
        c.labelWidget->setVisible(caption && c.visible);
    }
    // Only the control's own widgets moved in the content.
    if (!p.frame) return;
    if (c.widget) p.frame->childChanged(c.widget, before);
    if (c.labelWidget) p.frame->childChanged(c.labelWidget, labelBefore);
}

// Puts colours, font and dimming from the record on the widget. With no widget it touches at most
// the caption; makeWaitingWidget calls it again once the widget exists.
void applyLook(Control& c) {
    if (c.widget) {
        c.widget->setEnabled(!c.dimmed);
        QPalette pal = c.widget->palette();
        const QColor fg = toQColor(c.textColor);
        pal.setColor(QPalette::WindowText, fg);
        pal.setColor(QPalette::Text, fg);
        pal.setColor(QPalette::ButtonText, fg);
        // Three cases: transparent stops the fill and clears the base colour, a colour of 0 or
        // more is painted, and any other value leaves the background of the widget's palette as it
        // is.
        if (c.backColor == UI_TRANSPARENT) {
            c.widget->setAutoFillBackground(false);
            pal.setColor(QPalette::Base, Qt::transparent);
        } else if (c.backColor >= 0) {
            const QColor bg = toQColor(c.backColor);
            pal.setColor(QPalette::Window, bg);
            pal.setColor(QPalette::Base, bg);
            pal.setColor(QPalette::Button, bg);
            // A translucent background is the widget's own to paint.
            c.widget->setAutoFillBackground(bg.alpha() == 255 && c.kind != UI_CTRL_COMMAND &&
                                            c.kind != UI_CTRL_TOGGLE);
        }
        c.widget->setPalette(pal);
        // Starts from the widget's present font, so an empty family or a size of 0 keeps what it
        // has.
        QFont f = c.widget->font();
        if (!c.fontFamily.empty()) f.setFamily(QString::fromStdString(c.fontFamily));
        if (c.fontPoints > 0) f.setPointSize(c.fontPoints);
        f.setBold(c.fontBold);
        c.widget->setFont(f);
    }
    if (c.labelWidget) c.labelWidget->setEnabled(!c.dimmed);
}

void refreshControlValue(Control& c) {
    if (!c.widget) return;
    // A hidden control's widget waits until it is shown: the graphs keep
    // their memory in hidden fields written on every cursor move.
    c.valuePending = !c.visible;
    // The record already holds the new value, so nothing is lost by returning here; applyGeometry
    // comes back when the control is shown.
    if (c.valuePending) return;
    // Setting a value from code must not look like the user's doing: the widget's own signals stay
    // silent while the kind writes to it.
    const QSignalBlocker block(c.widget.data());
    controlKind(c.kind).show(c);
}

Control* addControl(Panel& p, const uires::Control& def, const uires::File* file) {
    // Ids must be positive and unique within the panel; a repeated id is refused, not replaced.
    if (def.id <= 0 || p.controls.count(def.id) || def.kind == UI_CTRL_NONE) return nullptr;
    const ControlKind& kind = controlKind(def.kind);
    auto owned = std::make_unique<Control>();
    Control& c = *owned;
    c.id = def.id;
    c.kind = def.kind;
    c.name = def.name;
    c.label = def.label;
    c.top = def.top;
    c.left = def.left;
    // A negative size in the description means the kind's default; 0 is a real size and is kept.
    c.height = def.height >= 0 ? def.height : kind.height;
    c.width = def.width >= 0 ? def.width : kind.width;
    c.visible = !def.hidden;
    c.dimmed = def.dimmed;
    c.textColor = def.textColor >= 0 ? def.textColor : 0;
    c.backColor = def.backColor;
    c.fontFamily = def.fontFamily;
    c.fontPoints = def.fontPoints;
    c.fontBold = def.fontBold;
    c.callback = def.callback;
    c.help = def.help;
    c.mouseMs = def.mouseEventsMs;
    // The record enters the panel before build runs, so that build can find it by handle and id.
    // Moving the unique_ptr does not move the record, and c stays valid.
    p.controls[c.id] = std::move(owned);
    p.order.push_back(c.id);
    const int panelHandle = p.handle;
    if (!kind.build(p, c, def, file)) return nullptr;
    if (c.mouseMs >= 0) uiEnableMouseEvents(panelHandle, c.id, true, c.mouseMs);
    // The panel is looked up again by its handle, so that the steps below do not rely on p after
    // whatever build did to the panels.
    Panel* owner = panelOf(panelHandle);
    // Geometry comes first, as it may be what makes the widget that the look and the value are
    // then put on.
    applyGeometry(*owner, c);
    applyLook(c);
    refreshControlValue(c);
    return &c;
}

// Goes the other way from addControl: the common fields are read back into a description, then the
// kind adds what it alone knows. The callback data and the pointer are left to copyControlState.
uires::Control describeControl(const Control& c) {
    uires::Control s;
    s.name = c.name;
    s.id = c.id;
    s.kind = c.kind;
    s.label = c.label;
    s.top = c.top;
    s.left = c.left;
    s.height = c.height;
    s.width = c.width;
    s.callback = c.callback;
    s.help = c.help;
    s.hidden = !c.visible;
    s.dimmed = c.dimmed;
    s.textColor = c.textColor;
    s.backColor = c.backColor;
    s.fontFamily = c.fontFamily;
    s.fontPoints = c.fontPoints;
    s.fontBold = c.fontBold;
    s.mouseEventsMs = c.mouseMs;
    controlKind(c.kind).describe(c, s);
    return s;
}

// Carries over what a control gathered while running. The list position, table cells and graph
// settings are copied when both controls have such a part, so two controls of different kinds
// share no more than callback data and pointer.
void copyControlState(const Control& from, Control& to) {
    to.callbackData = from.callbackData;
    to.pointer = from.pointer;
    if (const ListValue* list = from.as<ListValue>(); list && to.as<ListValue>())
        to.as<ListValue>()->current = list->current;
    if (const TableValue* table = from.as<TableValue>(); table && to.as<TableValue>())
        to.as<TableValue>()->model->copyCellsFrom(*table->model);
    if (from.graph() && to.graph()) to.graph()->copySettingsFrom(*from.graph());
}

int addTabPage(int panel, int control, const std::string& label) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    if (!c) return -1;
    auto* tabs = static_cast<QTabWidget*>(c->widget.data());
    // The page is an ordinary child panel, stripped below of title bar and resizing because the
    // tab widget frames it.
    const int page = uiNewPanel(panel, label, 0, 0, c->height, c->width);
    if (page < 0) return -1;
    Panel* pp = panelOf(page);
    pp->frame->setTitleBarShown(false);
    pp->frame->setResizable(false);
    pp->titleBar = false;
    pp->resizable = false;
    pp->visible = true;
    tabs->addTab(pp->frame, QString::fromStdString(label));
    // The control is looked up again, since c was taken before uiNewPanel ran. Page and tab are
    // appended together, which keeps an index into pages equal to the tab's index;
    // uiSetTabPageLabel counts on that.
    ctrlOf(panel, control)->as<TabValue>()->pages.push_back(page);
    return page;
}

// Leaves the enabled flags alone, so uiIsTimerEnabled goes on telling what was asked for, not
// whether the timer is running.
void stopTimers(Panel& p) {
    for (auto& [id, c] : p.controls)
        if (TimerValue* t = c->as<TimerValue>(); t && t->timer) t->timer->stop();
}

} // namespace uiimpl

using namespace uiimpl;

int uiNewCtrl(int panel, UiCtrlKind kind, const std::string& label, int top, int left, int height,
              int width) {
    Panel* p = panelOf(panel);
    if (!p || kind == UI_CTRL_NONE) return -1;
    uires::Control def;
    // One above the highest id, with gaps left unfilled: ids 2 and 7 give 8. An id comes back into
    // use if the highest control is discarded.
    def.id = p->controls.empty() ? 1 : p->controls.rbegin()->first + 1;
    def.kind = kind;
    def.label = label;
    def.top = top;
    def.left = left;
    def.height = height;
    def.width = width;
    Control* c = addControl(*p, def, nullptr);
    if (c && p->frame->isVisible() && c->widget) c->widget->show();
    return c ? c->id : -1;
}

// Takes a control away in an order that matters: the pages of a tab, the record out of the panel,
// the record itself, and last the widgets, which are hidden now and deleted later.
int uiDiscardCtrl(int panel, int control) {
    Panel* p = panelOf(panel);
    if (!p || !p->controls.count(control)) return -1;
    Control& c = *p->controls.at(control);
    // Runs over a copy of the list, so that discarding a page cannot disturb the loop.
    if (const TabValue* tabs = c.as<TabValue>())
        for (int page : std::vector<int>(tabs->pages)) uiDiscardPanel(page);
    // Found again, because discarding pages may have changed the panels since p was taken.
    p = panelOf(panel);
    // Moved out before the erase, so that the record outlives its place in the map and is
    // destroyed at a chosen point below.
    auto owned = std::move(p->controls.at(control));
    p->controls.erase(control);
    std::erase(p->order, control);
    // QPointers turn null by themselves if a widget dies along the way, which the loop below
    // checks.
    QPointer<QWidget> w = owned->widget;
    QPointer<QLabel> l = owned->labelWidget;
    // The record goes while its widget still lives: its destructor has to detach a table view from
    // the model.
    owned.reset();
    for (QWidget* dead : {static_cast<QWidget*>(w.data()), static_cast<QWidget*>(l.data())}) {
        if (dead) {
            dead->hide();
            // Deletion waits for the event loop, so a control can be discarded from a callback of
            // its own widget.
            dead->deleteLater();
        }
    }
    return 0;
}

UiCtrlKind uiCtrlKind(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? c->kind : UI_CTRL_NONE;
}

int uiControlId(int panel, const std::string& name) {
    Panel* p = panelOf(panel);
    if (!p || name.empty()) return -1;
    // Names need not be unique here: the first match in the panel's order wins.
    for (int id : p->order)
        if (p->controls.at(id)->name == name) return id;
    return -1;
}

// 0 means no control, which cannot clash with an id because addControl refuses ids below 1.
// uiNextCtrl ends a walk in the same way.
int uiFirstCtrl(int panel) {
    Panel* p = panelOf(panel);
    return p && !p->order.empty() ? p->order.front() : 0;
}

int uiNextCtrl(int panel, int control) {
    Panel* p = panelOf(panel);
    if (!p) return 0;
    auto it = std::find(p->order.begin(), p->order.end(), control);
    // The increment runs when the control was found, so an unknown id and the last one both give
    // 0.
    if (it == p->order.end() || ++it == p->order.end()) return 0;
    return *it;
}

namespace {

// The text a control holds as its value: strings, text boxes, messages,
// pictures (the image path) and combo boxes; null for the other kinds.
std::string* textOf(Control& c) {
    if (TextValue* t = c.as<TextValue>()) return &t->text;
    if (ListValue* l = c.as<ListValue>(); l && c.kind == UI_CTRL_COMBO) return &l->text;
    return nullptr;
}

// Rings and list boxes, whose value is their current item's.
ListValue* itemsOf(Control& c) {
    ListValue* l = c.as<ListValue>();
    return l && c.kind != UI_CTRL_COMBO ? l : nullptr;
}

const ListItem* currentItem(const ListValue& l) {
    // Null for an empty list, and for a position before the first or past the last item; callers
    // turn that into 0 or an empty text.
    return l.current >= 0 && l.current < static_cast<int>(l.items.size()) ? &l.items[l.current] : nullptr;
}

// Numbers, buttons, scroll bars and tabs hold a number; false for the other kinds.
bool setHeldNumber(Control& c, double value) {
    // Each kind bends the number to what it can hold. Numbers and scroll bars are clamped to their
    // range, a scroll bar after dropping the fraction (7.9 becomes 7), and a button is on for
    // anything but 0.
    if (NumberValue* n = c.as<NumberValue>())
        n->value = std::clamp(value, n->min, n->max);
    else if (ButtonValue* b = c.as<ButtonValue>())
        b->on = value != 0;
    else if (ScrollValue* s = c.as<ScrollValue>())
        s->value = std::clamp(static_cast<int>(value), s->min, s->max);
    else if (TabValue* t = c.as<TabValue>())
        t->shown = static_cast<int>(value);
    else
        return false;
    return true;
}

double getNumber(Control& c) {
    if (ListValue* l = itemsOf(c)) {
        const ListItem* item = currentItem(*l);
        return item ? item->value : 0;
    }
    if (const NumberValue* n = c.as<NumberValue>()) return n->value;
    if (const ButtonValue* b = c.as<ButtonValue>()) return b->on ? 1 : 0;
    if (const ScrollValue* s = c.as<ScrollValue>()) return s->value;
    if (const TabValue* t = c.as<TabValue>()) return t->shown;
    const std::string* text = textOf(c);
    // Text gives the number it starts with: "12 kV" reads as 12, and text with no number in front
    // as 0.
    return text ? std::strtod(text->c_str(), nullptr) : 0.0;
}

// A ring or list box is set by the value of an item, not by its position. Other kinds take the
// number as it is, or as text.
int setNumber(int panel, int control, double value) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    if (ListValue* l = itemsOf(*c)) {
        for (std::size_t i = 0; i < l->items.size(); ++i)
            if (l->items[i].value == static_cast<int>(value)) {
                if (l->current != static_cast<int>(i)) {
                    l->current = static_cast<int>(i);
                    refreshControlValue(*c);
                }
                return 0;
            }
        return -1;
    }
    const double before = getNumber(*c);
    // Kinds without a number get it written as whole-number text, 3.7 as "3". uiSetCtrlText calls
    // back here for NumberValue controls alone, and setHeldNumber has dealt with those, so the two
    // cannot loop.
    if (!setHeldNumber(*c, value))
        return uiSetCtrlText(panel, control, std::to_string(static_cast<long long>(value)));
    // The widget shows an unchanged value already: readouts and switches are
    // set again on every cursor move.
    if (getNumber(*c) != before) refreshControlValue(*c);
    return 0;
}

} // namespace

int uiSetCtrlInt(int panel, int control, int value) {
    return setNumber(panel, control, value);
}

int uiGetCtrlInt(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. An
    // unknown control reads as 0, the same as a real zero.
    return c ? static_cast<int>(std::llround(getNumber(*c))) : 0;
}

int uiSetCtrlDouble(int panel, int control, double value) {
    return setNumber(panel, control, value);
}

double uiGetCtrlDouble(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? getNumber(*c) : 0.0;
}

// Sets a control by what it shows. A number field parses the text and clamps it, a ring or list
// box looks for an item with that label, and a text holder keeps it. Buttons, scroll bars and tabs
// fail.
int uiSetCtrlText(int panel, int control, const std::string& text) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    if (c->as<NumberValue>()) return setNumber(panel, control, std::strtod(text.c_str(), nullptr));
    if (ListValue* l = itemsOf(*c)) {
        for (std::size_t i = 0; i < l->items.size(); ++i) {
            int rgb;
            // A label matches with its colour mark or without it, so text got from uiGetCtrlText,
            // which strips the mark, can be set back.
            if (l->items[i].label == text || stripColor(l->items[i].label, rgb) == text) {
                l->current = static_cast<int>(i);
                refreshControlValue(*c);
                return 0;
            }
        }
        return -1;
    }
    std::string* held = textOf(*c);
    if (!held) return -1;
    *held = text;
    refreshControlValue(*c);
    return 0;
}

namespace {

// Null also for a string control whose widget is still waiting to be made, so the three functions
// below fail until it has been shown.
QLineEdit* lineEditOf(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_STRING);
    return c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
}

} // namespace

int uiSetCtrlSelection(int panel, int control, int start, int length) {
    QLineEdit* w = lineEditOf(panel, control);
    if (!w || start < 0 || length < 0) return -1;
    // Focus comes before the selection. Given for this reason, it does not make the line edit
    // select all its text, as arriving by Tab would.
    w->setFocus(Qt::OtherFocusReason);
    w->setSelection(start, length);
    return 0;
}

int uiGetCtrlSelection(int panel, int control, int& start, int& length) {
    QLineEdit* w = lineEditOf(panel, control);
    if (!w) return -1;
    // With nothing selected the start is the cursor's position and the length 0. Both count Qt's
    // UTF-16 units, not bytes of the UTF-8 text, so they differ once the text has accents.
    start = w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
    length = w->hasSelectedText() ? int(w->selectedText().size()) : 0;
    return 0;
}

int uiInsertCtrlText(int panel, int control, const std::string& text) {
    QLineEdit* w = lineEditOf(panel, control);
    std::string* held = w ? textOf(*ctrlOf(panel, control)) : nullptr;
    if (!held) return -1;
    // insert replaces whatever is selected, so the focus must not arrive in a way that selects the
    // whole text.
    w->setFocus(Qt::OtherFocusReason);
    // The record is then read back from the widget instead of being computed, since a length limit
    // or a validator may change what goes in.
    w->insert(QString::fromStdString(text));
    *held = w->text().toStdString();
    return 0;
}

std::string uiGetCtrlText(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (!c) return {};
    if (ListValue* l = itemsOf(*c)) {
        const ListItem* item = currentItem(*l);
        int rgb;
        return item ? stripColor(item->label, rgb) : std::string();
    }
    if (const NumberValue* n = c->as<NumberValue>()) {
        // A value that is not a number has no digits to show and reads as a dash.
        if (std::isnan(n->value)) return "-";
        char buf[64];
        // Uses the decimals the field shows: 1.5 with two decimals gives "1.50". snprintf cuts a
        // longer result at 63 characters.
        std::snprintf(buf, sizeof buf, "%.*f", shownDecimals(*n), n->value);
        return buf;
    }
    const std::string* held = textOf(*c);
    return held ? *held : std::string();
}

int uiSetCtrlLabel(int panel, int control, const std::string& label) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->label = label;
    Panel* p = panelOf(panel);
    // Moves, makes or hides the caption for the new text; the refresh after it runs the kind's own
    // show on the widget.
    applyGeometry(*p, *c);
    refreshControlValue(*c);
    return 0;
}

std::string uiGetCtrlLabel(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? c->label : std::string();
}

int uiSetCtrlVisible(int panel, int control, bool visible) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->visible = visible;
    // The first showing may make the widget and load its pending value. Hiding keeps the widget,
    // and values set meanwhile wait in the record.
    applyGeometry(*panelOf(panel), *c);
    return 0;
}

bool uiIsCtrlVisible(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c && c->visible;
}

int uiSetCtrlDimmed(int panel, int control, bool dimmed) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->dimmed = dimmed;
    applyLook(*c);
    return 0;
}

bool uiIsCtrlDimmed(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c && c->dimmed;
}

int uiSetCtrlPos(int panel, int control, int top, int left) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->top = top;
    c->left = left;
    applyGeometry(*panelOf(panel), *c);
    return 0;
}

int uiSetCtrlSize(int panel, int control, int height, int width) {
    Control* c = ctrlOf(panel, control);
    if (!c || height < 0 || width < 0) return -1;
    c->height = height;
    c->width = width;
    Panel* p = panelOf(panel);
    applyGeometry(*p, *c);
    // applyGeometry reloads a value when it is pending, so a visible picture has to be asked to
    // redraw itself for its new size.
    if (c->kind == UI_CTRL_PICTURE) refreshControlValue(*c);
    return 0;
}

// Sizes a text message to its text, on one line if that fits in maxWidth and wrapped at words if
// not.
int uiFitCtrlToText(int panel, int control, int maxWidth) {
    Control* c = ctrlOf(panel, control);
    if (!c || c->kind != UI_CTRL_TEXTMSG || maxWidth < 1) return -1;
    // A hidden message may have no widget yet, and the measuring needs its font.
    makeWaitingWidget(*panelOf(panel), *c);
    auto* label = static_cast<QLabel*>(c->widget.data());
    const QFontMetrics metrics(label->font());
    // The kept text: a hidden label's widget may not show it yet.
    const QString text = QString::fromStdString(c->as<TextValue>()->text);
    // Two pixels of slack are counted in: a text 99 wide fits in 101, while one of 100 wraps.
    const bool wrap = metrics.horizontalAdvance(text) + 2 > maxWidth;
    label->setWordWrap(wrap);
    // 1 << 20 stands for no limit: the height is free in both cases, and the width too when the
    // text stays on one line.
    const QRect need = metrics.boundingRect(QRect(0, 0, wrap ? maxWidth : 1 << 20, 1 << 20),
                                            wrap ? Qt::TextWordWrap : Qt::TextSingleLine, text);
    // applyGeometry, reached from here, decides the wrapping again from the height. The width is
    // capped because a word longer than maxWidth cannot be broken.
    return uiSetCtrlSize(panel, control, need.height() + 2, std::min(need.width() + 2, maxWidth));
}

// Width a control would need to show the text whole. The style adds frame, arrows and padding to
// the bare text size, so the answer follows the platform's look. Kinds other than numbers, combo
// boxes and buttons give -1, as does a control without a widget.
int uiCtrlWidthFor(int panel, int control, const std::string& text) {
    Control* c = ctrlOf(panel, control);
    if (!c || !c->widget) return -1;
    QWidget* w = c->widget;
    const QFontMetrics metrics(w->font());
    // Two pixels more keep the text cursor clear of the last character.
    const QSize content(metrics.horizontalAdvance(QString::fromStdString(text)) + 2, metrics.height());
    QStyle* style = w->style();
    if (const NumberValue* n = c->as<NumberValue>()) {
        QStyleOptionSpinBox option;
        option.initFrom(w);
        option.frame = true;
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        option.buttonSymbols = QAbstractSpinBox::NoButtons;
        // An indicator has no arrows; a field the user can change needs room for them.
        if (!n->indicator) {
            option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
            option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
        }
        return style->sizeFromContents(QStyle::CT_SpinBox, &option, content, w).width();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(w);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        return style->sizeFromContents(QStyle::CT_ComboBox, &option, content, w).width();
    }
    if (qobject_cast<QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(w);
        return style->sizeFromContents(QStyle::CT_PushButton, &option, content, w).width();
    }
    return -1;
}

UiRect uiGetCtrlRect(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? UiRect{c->top, c->left, c->height, c->width} : UiRect{};
}

int uiSetCtrlTextColor(int panel, int control, int rgb) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->textColor = rgb;
    applyLook(*c);
    return 0;
}

int uiGetCtrlTextColor(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? c->textColor : -1;
}

int uiSetCtrlBackColor(int panel, int control, int rgb) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->backColor = rgb;
    applyLook(*c);
    return 0;
}

namespace {

// Whether a number field or a ring shows its text whole in its edit field,
// and a list box every row whole (a scroll bar aside).
bool bFieldTextCut(Control& c) {
    // True means that some text is cut. The field is measured at the size in the record, with the
    // style asked how much the frame and buttons leave for text.
    QWidget* w = c.widget;
    QStyle* style = w->style();
    const QFontMetrics fm(w->font());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        QStyleOptionSpinBox option;
        option.initFrom(w);
        option.rect = QRect(0, 0, c.width, c.height);
        option.frame = true;
        option.buttonSymbols = spin->buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
            option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const QRect edit = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, w);
        // The line edit keeps two pixels each side of its text.
        return fm.horizontalAdvance(spin->text()) > edit.width() - 4;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(w);
        option.rect = QRect(0, 0, c.width, c.height);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect edit =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
        return fm.horizontalAdvance(combo->currentText()) > edit.width() - 2;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // A row's text keeps the focus frame's margin and a pixel each side.
        const int margin = 2 * rowTextMargin(w);
        // Room for a row once frame and margin are off: a list 120 wide with a frame of 1 and a
        // margin of 6 in all leaves 112.
        const int room = c.width - 2 * list->frameWidth() - margin;
        for (int i = 0; i < list->count(); ++i)
            if (fm.horizontalAdvance(list->item(i)->text()) > room) return true;
    }
    return false;
}

} // namespace

bool uiIsCtrlTextCut(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (c && c->widget && c->kind != UI_CTRL_TEXTMSG) return bFieldTextCut(*c);
    // Of the hidden controls, a text message gets its widget made for the measuring; other kinds
    // without one answer false.
    if (c && c->kind == UI_CTRL_TEXTMSG) makeWaitingWidget(*panelOf(panel), *c);
    auto* label = c ? qobject_cast<QLabel*>(c->widget.data()) : nullptr;
    if (!label) return false;
    const QFontMetrics fm(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    // The kept text: a hidden label's widget may not show it yet.
    const QString text = QString::fromStdString(c->as<TextValue>()->text);
    // The height is as good as unlimited, so the full need is measured. The width is compared too,
    // since a single word wider than the control does not wrap.
    const QRect need = fm.boundingRect(QRect(0, 0, c->width, 100000), flags, text);
    return need.width() > c->width || need.height() > c->height;
}

int uiGetCtrlBackColor(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    // A kept colour below 0 is answered with the Window colour of the widget's palette. Without a
    // widget the kept value itself comes back.
    if (c->backColor >= 0 || !c->widget) return c->backColor;
    return fromQColor(c->widget->palette().color(QPalette::Window));
}

int uiSetCtrlFont(int panel, int control, const std::string& family, int points, bool bold) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    // An empty family or a size below 1 keeps the present one, but bold is set on every call:
    // passing an empty family, 0 and true changes the weight alone.
    if (!family.empty()) c->fontFamily = family;
    if (points > 0) c->fontPoints = points;
    c->fontBold = bold;
    applyLook(*c);
    return 0;
}

int uiSetCtrlCallback(int panel, int control, const std::string& callbackName, void* callbackData) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->callback = callbackName;
    // Kept as a bare pointer, so what it points to stays the caller's to keep alive and to free.
    c->callbackData = callbackData;
    return 0;
}

namespace {

// Where a picture (its value) or a command or toggle button keeps its image path.
std::string* imageOf(Control& c) {
    // A picture's path is its text value, so uiSetCtrlText and uiSetCtrlImage change the same
    // string; buttons keep theirs apart from their on state.
    if (c.kind == UI_CTRL_PICTURE) return &c.as<TextValue>()->text;
    if (c.kind == UI_CTRL_COMMAND || c.kind == UI_CTRL_TOGGLE) return &c.as<ButtonValue>()->image;
    return nullptr;
}

} // namespace

int uiSetCtrlImage(int panel, int control, const std::string& path) {
    Control* c = ctrlOf(panel, control);
    std::string* image = c ? imageOf(*c) : nullptr;
    if (!image) return -1;
    *image = path;
    refreshControlValue(*c);
    return 0;
}

std::string uiGetCtrlImage(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    const std::string* image = c ? imageOf(*c) : nullptr;
    return image ? *image : std::string();
}

int uiSetCtrlPrecision(int panel, int control, int decimals) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    if (!c || decimals < 0 || decimals > 15) return -1;
    c->as<NumberValue>()->precision = decimals;
    refreshControlValue(*c);
    return 0;
}

int uiGetCtrlPrecision(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    return c ? shownDecimals(*c->as<NumberValue>()) : -1;
}

int uiSetCtrlIncrement(int panel, int control, double step) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    if (!c) return -1;
    c->as<NumberValue>()->increment = step;
    refreshControlValue(*c);
    return 0;
}

double uiGetCtrlIncrement(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    return c ? c->as<NumberValue>()->increment : 0.0;
}

int uiSetCtrlRange(int panel, int control, double minimum, double maximum) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    // A reversed range is refused, also because std::clamp needs its lower bound not above the
    // upper.
    if (!c || minimum > maximum) return -1;
    NumberValue& n = *c->as<NumberValue>();
    n.min = minimum;
    n.max = maximum;
    // The value follows the range: 80 in a new range of 0 to 50 becomes 50. The widget's signals
    // are blocked during the refresh.
    n.value = std::clamp(n.value, minimum, maximum);
    refreshControlValue(*c);
    return 0;
}

int uiEnableMouseEvents(int panel, int control, bool on, int minIntervalMs) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    // -1 is the mark for off, so a negative interval is raised to 0 to keep it from switching the
    // events off.
    c->mouseMs = on ? std::max(0, minIntervalMs) : -1;
    // A graph's tracking is not touched here. A control without a widget keeps the request in
    // mouseMs until makeWaitingWidget applies it.
    if (c->widget && c->kind != UI_CTRL_GRAPH) trackMouse(c->widget, on);
    return 0;
}

int uiSetTimerInterval(int panel, int control, int milliseconds) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    if (!c || milliseconds < 1) return -1;
    TimerValue& t = *c->as<TimerValue>();
    t.interval = milliseconds;
    // Changing the interval of a running QTimer begins its wait anew.
    t.timer->setInterval(milliseconds);
    return 0;
}

int uiGetTimerInterval(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    return c ? c->as<TimerValue>()->interval : -1;
}

int uiSetTimerEnabled(int panel, int control, bool enabled) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    if (!c) return -1;
    TimerValue& t = *c->as<TimerValue>();
    // uiIsTimerEnabled answers from this flag, which stopTimers does not clear. Enabling a timer
    // that already runs starts its interval again.
    t.enabled = enabled;
    if (enabled)
        t.timer->start();
    else
        t.timer->stop();
    return 0;
}

bool uiIsTimerEnabled(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    return c && c->as<TimerValue>()->enabled;
}

int uiSetScrollRange(int panel, int control, int minimum, int maximum) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    if (!c || minimum > maximum) return -1;
    ScrollValue& s = *c->as<ScrollValue>();
    s.min = minimum;
    s.max = maximum;
    // The position is pulled into the new range, as uiSetCtrlRange does for numbers.
    s.value = std::clamp(s.value, minimum, maximum);
    refreshControlValue(*c);
    return 0;
}

int uiSetScrollPageSize(int panel, int control, int pageSize) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    if (!c || pageSize < 1) return -1;
    c->as<ScrollValue>()->pageSize = pageSize;
    refreshControlValue(*c);
    return 0;
}

int uiGetScrollPageSize(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    return c ? c->as<ScrollValue>()->pageSize : -1;
}

double uiScrollThumbShare(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    auto* w = c ? qobject_cast<QScrollBar*>(c->widget.data()) : nullptr;
    if (!w) return 0.0;
    // Filled by hand from the public getters, since the scroll bar's own initStyleOption is
    // protected.
    QStyleOptionSlider opt;
    opt.initFrom(w);
    opt.orientation = w->orientation();
    opt.minimum = w->minimum();
    opt.maximum = w->maximum();
    opt.pageStep = w->pageStep();
    opt.singleStep = w->singleStep();
    opt.sliderPosition = w->sliderPosition();
    opt.sliderValue = w->value();
    const QRect groove =
        w->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, w);
    const QRect thumb = w->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, w);
    // A thumb 30 wide in a groove of 120 gives 0.25. The check avoids dividing by zero when the
    // bar has no room for a groove.
    return groove.width() > 0 ? static_cast<double>(thumb.width()) / groove.width() : 0.0;
}

// Acts as if the user had pressed an arrow `steps` times, backwards when negative, and reports the
// change as one event.
int uiSimulateScrollArrow(int panel, int control, int steps) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    auto* w = c ? qobject_cast<QScrollBar*>(c->widget.data()) : nullptr;
    if (!w) return -1;
    ScrollValue& s = *c->as<ScrollValue>();
    // Stops at the ends: from 95, one step of 10 with a maximum of 100 gives 100, and a further
    // step changes nothing and sends no event.
    const int value = std::clamp(w->value() + steps * w->singleStep(), w->minimum(), w->maximum());
    if (value == s.value) return 0;
    // Written before the widget moves, so that code run by the widget's own signal already finds
    // the new value in the record.
    s.value = value;
    w->setValue(value);
    dispatch(panel, control, UI_EVENT_VALUE_CHANGED);
    return 0;
}

int uiTabPageCount(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    return c ? static_cast<int>(c->as<TabValue>()->pages.size()) : -1;
}

int uiTabPagePanel(int panel, int control, int index) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    if (!c) return -1;
    const std::vector<int>& pages = c->as<TabValue>()->pages;
    // -1 for an index out of range, the same answer as for a control that is not a tab; the label
    // functions below test for it.
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : -1;
}

int uiSetTabPageLabel(int panel, int control, int index, const std::string& label) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    const int page = uiTabPagePanel(panel, control, index);
    if (!c || page < 0) return -1;
    // The label lives in two places, the page panel's title and the tab itself. uiGetTabPageLabel
    // reads the title, so both must change together.
    panelOf(page)->title = label;
    static_cast<QTabWidget*>(c->widget.data())->setTabText(index, QString::fromStdString(label));
    return 0;
}

std::string uiGetTabPageLabel(int panel, int control, int index) {
    const int page = uiTabPagePanel(panel, control, index);
    return page < 0 ? std::string() : panelOf(page)->title;
}
