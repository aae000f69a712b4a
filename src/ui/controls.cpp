// Controls: creation from resource descriptions, values, common attributes,
// user events, timers, scroll bars and tabs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>

#include "graph_widget.h"
#include "internal.h"
#include "panel_frame.h"
#include "table_model.h"

namespace uiimpl {

Control::~Control() {
    if (timer) timer->stop();
    // The view must let go of the model before the model dies.
    if (auto* view = qobject_cast<QTableView*>(widget.data())) view->setModel(nullptr);
}

GraphWidget* Control::graph() const {
    return kind == UI_CTRL_GRAPH ? static_cast<GraphWidget*>(widget.data()) : nullptr;
}

namespace {

struct DefaultSize {
    int height, width;
};

DefaultSize defaultSize(UiCtrlKind kind) {
    switch (kind) {
    case UI_CTRL_TEXTBOX: return {60, 160};
    case UI_CTRL_TEXTMSG: return {16, 100};
    case UI_CTRL_COMMAND:
    case UI_CTRL_TOGGLE: return {24, 80};
    case UI_CTRL_CHECKBOX: return {18, 100};
    case UI_CTRL_LISTBOX: return {100, 120};
    case UI_CTRL_TABLE: return {120, 200};
    case UI_CTRL_GRAPH: return {150, 300};
    case UI_CTRL_CANVAS:
    case UI_CTRL_PICTURE: return {100, 100};
    case UI_CTRL_TIMER: return {0, 0};
    case UI_CTRL_TREE: return {200, 150};
    case UI_CTRL_SCROLLBAR: return {16, 200};
    case UI_CTRL_TAB: return {150, 200};
    case UI_CTRL_DECORATION: return {50, 100};
    default: return {20, 100};
    }
}

bool hasCaptionAbove(UiCtrlKind kind) {
    switch (kind) {
    case UI_CTRL_NUMERIC:
    case UI_CTRL_STRING:
    case UI_CTRL_TEXTBOX:
    case UI_CTRL_RING:
    case UI_CTRL_LISTBOX:
    case UI_CTRL_COMBO:
    case UI_CTRL_TABLE:
    case UI_CTRL_TREE:
    case UI_CTRL_SCROLLBAR:
    case UI_CTRL_CANVAS:
    case UI_CTRL_PICTURE:
    case UI_CTRL_TAB: return true;
    default: return false;
    }
}

// Turns the user's actions on a control's widget into engine events.
class ControlEvents : public QObject {
public:
    // `mouse`: false for widgets that turn the mouse into events themselves.
    ControlEvents(int panel, int control, QWidget* main, bool mouse)
        : QObject(main), panel_(panel), control_(control), main_(main), mouse_(mouse) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        Control* c = ctrlOf(panel_, control_);
        if (!c || !main_) return false;
        auto relative = [&](QMouseEvent* me) { return main_->mapFromGlobal(me->globalPosition().toPoint()); };
        if (!mouse_ && dynamic_cast<QMouseEvent*>(e)) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint at = relative(me);
            if (me->button() == Qt::LeftButton)
                dispatch(panel_, control_, UI_EVENT_LEFT_CLICK, at.y(), at.x());
            else if (me->button() == Qt::RightButton)
                dispatch(panel_, control_, UI_EVENT_RIGHT_CLICK, at.y(), at.x());
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint at = relative(me);
            if (me->button() == Qt::LeftButton)
                dispatch(panel_, control_, UI_EVENT_LEFT_DOUBLE_CLICK, at.y(), at.x());
            break;
        }
        case QEvent::MouseMove: {
            if (c->mouseMs < 0) break;
            const long long now = nowMs();
            if (c->mouseMs > 0 && now - c->lastMoveMs < c->mouseMs) break;
            c->lastMoveMs = now;
            const QPoint at = relative(static_cast<QMouseEvent*>(e));
            dispatch(panel_, control_, UI_EVENT_MOUSE_MOVE, at.y(), at.x());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (c->mouseMs >= 0 && me->button() == Qt::LeftButton) {
                const QPoint at = relative(me);
                dispatch(panel_, control_, UI_EVENT_LEFT_BUTTON_UP, at.y(), at.x());
            }
            break;
        }
        case QEvent::FocusIn:
            if (watched == main_) dispatch(panel_, control_, UI_EVENT_GOT_FOCUS);
            break;
        case QEvent::FocusOut:
            if (watched == main_) dispatch(panel_, control_, UI_EVENT_LOST_FOCUS);
            break;
        case QEvent::KeyPress: {
            if (watched != main_ && watched != main_->focusProxy()) break;
            auto* ke = static_cast<QKeyEvent*>(e);
            int key = 0;
            switch (ke->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: key = UI_KEY_ENTER; break;
            case Qt::Key_Escape: key = UI_KEY_ESCAPE; break;
            case Qt::Key_Delete: key = UI_KEY_DELETE; break;
            case Qt::Key_Up: key = UI_KEY_UP; break;
            case Qt::Key_Down: key = UI_KEY_DOWN; break;
            default: key = ke->text().isEmpty() ? 0 : static_cast<int>(ke->text().at(0).unicode());
            }
            if (key) dispatch(panel_, control_, UI_EVENT_KEYPRESS, key, toUiModifiers(ke->modifiers()));
            break;
        }
        default: break;
        }
        return false;
    }

private:
    int panel_, control_;
    QPointer<QWidget> main_;
    bool mouse_;
};

void watchEvents(int panel, Control& c, bool mouse) {
    QWidget* w = c.widget;
    auto* filter = new ControlEvents(panel, c.id, w, mouse);
    w->installEventFilter(filter);
    if (!mouse) return;
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(filter);
}

// Value changes the user makes: VALUE_CHANGED, then COMMIT where the change is final.
void userChanged(int panel, int control, bool commit) {
    dispatch(panel, control, UI_EVENT_VALUE_CHANGED);
    if (commit && ctrlOf(panel, control)) dispatch(panel, control, UI_EVENT_COMMIT);
}

int effectivePrecision(const Control& c) {
    return c.precision >= 0 ? c.precision : (c.isDouble ? 2 : 0);
}

void makeWidget(Panel& p, Control& c) {
    const int panel = p.handle, id = c.id;
    QWidget* parent = p.content();
    switch (c.kind) {
    case UI_CTRL_NUMERIC: {
        auto* w = new QDoubleSpinBox(parent);
        w->setKeyboardTracking(false);
        c.widget = w;
        QObject::connect(w, &QDoubleSpinBox::valueChanged, w, [panel, id](double v) {
            if (Control* cc = ctrlOf(panel, id)) {
                cc->number = cc->isDouble ? v : std::round(v);
                userChanged(panel, id, true);
            }
        });
        break;
    }
    case UI_CTRL_STRING: {
        auto* w = new QLineEdit(parent);
        c.widget = w;
        QObject::connect(w, &QLineEdit::textEdited, w, [panel, id](const QString& t) {
            if (Control* cc = ctrlOf(panel, id)) {
                cc->text = t.toStdString();
                dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
            }
        });
        QObject::connect(w, &QLineEdit::returnPressed, w,
                         [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
        break;
    }
    case UI_CTRL_TEXTBOX: {
        auto* w = new QPlainTextEdit(parent);
        c.widget = w;
        QObject::connect(w, &QPlainTextEdit::textChanged, w, [panel, id, w] {
            if (Control* cc = ctrlOf(panel, id); cc && cc->text != w->toPlainText().toStdString()) {
                cc->text = w->toPlainText().toStdString();
                dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
            }
        });
        break;
    }
    case UI_CTRL_TEXTMSG:
    case UI_CTRL_PICTURE: {
        auto* w = new QLabel(parent);
        if (c.kind == UI_CTRL_PICTURE) w->setAlignment(Qt::AlignCenter);
        c.widget = w;
        break;
    }
    case UI_CTRL_COMMAND:
    case UI_CTRL_TOGGLE: {
        auto* w = new QPushButton(parent);
        w->setCheckable(c.kind == UI_CTRL_TOGGLE);
        c.widget = w;
        if (c.kind == UI_CTRL_TOGGLE)
            QObject::connect(w, &QPushButton::clicked, w, [panel, id](bool on) {
                if (Control* cc = ctrlOf(panel, id)) {
                    cc->number = on ? 1 : 0;
                    userChanged(panel, id, true);
                }
            });
        else
            QObject::connect(w, &QPushButton::clicked, w,
                             [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
        break;
    }
    case UI_CTRL_CHECKBOX: {
        auto* w = new QCheckBox(parent);
        c.widget = w;
        QObject::connect(w, &QCheckBox::clicked, w, [panel, id](bool on) {
            if (Control* cc = ctrlOf(panel, id)) {
                cc->number = on ? 1 : 0;
                userChanged(panel, id, true);
            }
        });
        break;
    }
    case UI_CTRL_RING:
    case UI_CTRL_COMBO: {
        auto* w = new QComboBox(parent);
        w->setEditable(c.kind == UI_CTRL_COMBO);
        c.widget = w;
        QObject::connect(w, &QComboBox::activated, w, [panel, id, w](int index) {
            if (Control* cc = ctrlOf(panel, id)) {
                cc->current = index;
                if (cc->kind == UI_CTRL_COMBO) cc->text = w->currentText().toStdString();
                userChanged(panel, id, true);
            }
        });
        if (c.kind == UI_CTRL_COMBO)
            QObject::connect(w, &QComboBox::editTextChanged, w, [panel, id](const QString& t) {
                if (Control* cc = ctrlOf(panel, id)) cc->text = t.toStdString();
            });
        break;
    }
    case UI_CTRL_LISTBOX: {
        auto* w = new QListWidget(parent);
        c.widget = w;
        QObject::connect(w, &QListWidget::currentRowChanged, w, [panel, id](int row) {
            Control* cc = ctrlOf(panel, id);
            if (cc && cc->current != row) {
                cc->current = row;
                dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
            }
        });
        QObject::connect(w, &QListWidget::itemActivated, w,
                         [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
        break;
    }
    case UI_CTRL_GRAPH: c.widget = new GraphWidget(panel, id, parent); break;
    case UI_CTRL_CANVAS: c.widget = newCanvasWidget(parent); break;
    case UI_CTRL_SCROLLBAR: {
        auto* w = new QScrollBar(Qt::Horizontal, parent);
        c.widget = w;
        QObject::connect(w, &QScrollBar::actionTriggered, w, [panel, id, w](int) {
            // The slider's value is updated after this signal; read it then.
            QTimer::singleShot(0, w, [panel, id, w] {
                Control* cc = ctrlOf(panel, id);
                if (cc && static_cast<int>(cc->number) != w->value()) {
                    cc->number = w->value();
                    dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
                }
            });
        });
        QObject::connect(w, &QScrollBar::sliderReleased, w,
                         [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
        break;
    }
    case UI_CTRL_TAB: {
        auto* w = new QTabWidget(parent);
        c.widget = w;
        QObject::connect(w, &QTabWidget::tabBarClicked, w, [panel, id, w](int index) {
            Control* cc = ctrlOf(panel, id);
            if (cc && index >= 0 && index != w->currentIndex()) {
                cc->number = index;
                w->setCurrentIndex(index);
                dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
            }
        });
        break;
    }
    case UI_CTRL_DECORATION: {
        auto* w = new QFrame(parent);
        w->setFrameShape(QFrame::Box);
        w->setFrameShadow(QFrame::Sunken);
        c.widget = w;
        break;
    }
    case UI_CTRL_TREE: createTreeWidget(p, c); break;
    case UI_CTRL_TIMER: {
        c.timer = new QTimer(p.frame);
        QObject::connect(c.timer, &QTimer::timeout, c.timer,
                         [panel, id] { dispatch(panel, id, UI_EVENT_TIMER_TICK); });
        break;
    }
    case UI_CTRL_TABLE:
    case UI_CTRL_NONE: break;
    }
    if (c.widget) {
        c.widget->setProperty("uiControl", id);
        const bool ownMouse = c.kind == UI_CTRL_GRAPH || c.kind == UI_CTRL_TREE;
        watchEvents(panel, c, !ownMouse);
    }
}

} // namespace

void applyGeometry(Panel& p, Control& c) {
    if (c.widget) {
        c.widget->setGeometry(c.left, c.top, std::max(0, c.width), std::max(0, c.height));
        c.widget->setVisible(c.visible);
    }
    const bool caption = hasCaptionAbove(c.kind) && !c.label.empty() && c.widget;
    if (caption && !c.labelWidget) {
        c.labelWidget = new QLabel(p.content());
        c.labelWidget->setProperty("uiControl", c.id);
    }
    if (c.labelWidget) {
        c.labelWidget->setText(QString::fromStdString(c.label));
        c.labelWidget->adjustSize();
        c.labelWidget->move(c.left, c.top - c.labelWidget->height());
        c.labelWidget->setVisible(caption && c.visible);
    }
    updateContentSize(p);
}

void applyLook(Control& c) {
    if (c.widget) {
        c.widget->setEnabled(!c.dimmed);
        QPalette pal = c.widget->palette();
        const QColor fg = toQColor(c.textColor);
        pal.setColor(QPalette::WindowText, fg);
        pal.setColor(QPalette::Text, fg);
        pal.setColor(QPalette::ButtonText, fg);
        if (c.backColor == UI_TRANSPARENT) {
            c.widget->setAutoFillBackground(false);
            pal.setColor(QPalette::Base, Qt::transparent);
        } else if (c.backColor >= 0) {
            const QColor bg = toQColor(c.backColor);
            pal.setColor(QPalette::Window, bg);
            pal.setColor(QPalette::Base, bg);
            pal.setColor(QPalette::Button, bg);
            c.widget->setAutoFillBackground(c.kind != UI_CTRL_COMMAND && c.kind != UI_CTRL_TOGGLE);
        }
        c.widget->setPalette(pal);
        QFont f = c.widget->font();
        if (!c.fontFamily.empty()) f.setFamily(QString::fromStdString(c.fontFamily));
        if (c.fontPoints > 0) f.setPointSize(c.fontPoints);
        f.setBold(c.fontBold);
        c.widget->setFont(f);
    }
    if (c.labelWidget) c.labelWidget->setEnabled(!c.dimmed);
}

void refreshControlValue(Control& c) {
    QWidget* w = c.widget;
    if (!w) return;
    const QSignalBlocker block(w);
    switch (c.kind) {
    case UI_CTRL_NUMERIC: {
        auto* s = static_cast<QDoubleSpinBox*>(w);
        s->setDecimals(effectivePrecision(c));
        s->setRange(c.rangeMin, c.rangeMax);
        s->setSingleStep(c.increment);
        s->setReadOnly(c.indicator);
        s->setButtonSymbols(c.indicator ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
        s->setValue(c.number);
        break;
    }
    case UI_CTRL_STRING: static_cast<QLineEdit*>(w)->setText(QString::fromStdString(c.text)); break;
    case UI_CTRL_TEXTBOX:
        if (static_cast<QPlainTextEdit*>(w)->toPlainText().toStdString() != c.text)
            static_cast<QPlainTextEdit*>(w)->setPlainText(QString::fromStdString(c.text));
        break;
    case UI_CTRL_TEXTMSG: static_cast<QLabel*>(w)->setText(QString::fromStdString(c.text)); break;
    case UI_CTRL_PICTURE: {
        auto* l = static_cast<QLabel*>(w);
        QPixmap pm(QString::fromStdString(programPath(c.image)));
        l->setPixmap(pm.isNull() ? QPixmap()
                                 : pm.scaled(w->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        break;
    }
    case UI_CTRL_COMMAND:
    case UI_CTRL_TOGGLE: {
        auto* b = static_cast<QPushButton*>(w);
        QIcon icon(QString::fromStdString(programPath(c.image)));
        b->setIcon(icon);
        b->setText(icon.isNull() ? QString::fromStdString(c.label) : QString());
        b->setToolTip(QString::fromStdString(c.label));
        b->setChecked(c.number != 0);
        break;
    }
    case UI_CTRL_CHECKBOX: {
        auto* b = static_cast<QCheckBox*>(w);
        b->setText(QString::fromStdString(c.label));
        b->setChecked(c.number != 0);
        break;
    }
    case UI_CTRL_RING:
    case UI_CTRL_LISTBOX:
    case UI_CTRL_COMBO: applyListItems(c); break;
    case UI_CTRL_GRAPH: static_cast<GraphWidget*>(w)->setTitle(QString::fromStdString(c.label)); break;
    case UI_CTRL_SCROLLBAR: {
        auto* s = static_cast<QScrollBar*>(w);
        // The thumb covers one page; the value runs over the whole range.
        s->setRange(c.scrollMin, c.scrollMax);
        s->setPageStep(std::max(1, c.pageSize));
        s->setValue(static_cast<int>(c.number));
        break;
    }
    case UI_CTRL_TAB: {
        auto* t = static_cast<QTabWidget*>(w);
        if (c.number >= 0 && c.number < t->count()) t->setCurrentIndex(static_cast<int>(c.number));
        break;
    }
    default: break;
    }
}

Control* addControl(Panel& p, const uires::Control& def, const uires::File* file) {
    if (def.id <= 0 || p.controls.count(def.id) || def.kind == UI_CTRL_NONE) return nullptr;
    auto owned = std::make_unique<Control>();
    Control& c = *owned;
    c.id = def.id;
    c.kind = def.kind;
    c.name = def.name;
    c.label = def.label;
    const DefaultSize size = defaultSize(def.kind);
    c.top = def.top;
    c.left = def.left;
    c.height = def.height >= 0 ? def.height : size.height;
    c.width = def.width >= 0 ? def.width : size.width;
    c.visible = !def.hidden;
    c.dimmed = def.dimmed;
    c.textColor = def.textColor >= 0 ? def.textColor : 0;
    c.backColor = def.backColor;
    c.fontFamily = def.fontFamily;
    c.fontPoints = def.fontPoints;
    c.fontBold = def.fontBold;
    c.callback = def.callback;
    c.mouseMs = def.mouseEventsMs;
    c.isDouble = def.isDouble;
    c.number = def.value;
    c.precision = def.precision;
    c.increment = def.increment;
    if (def.hasRange && def.kind == UI_CTRL_NUMERIC) {
        c.rangeMin = def.rangeMin;
        c.rangeMax = def.rangeMax;
    }
    if (def.hasRange && def.kind == UI_CTRL_SCROLLBAR) {
        c.scrollMin = static_cast<int>(std::clamp(def.rangeMin, -2e9, 2e9));
        c.scrollMax = static_cast<int>(std::clamp(def.rangeMax, -2e9, 2e9));
    }
    c.indicator = def.indicator;
    c.text = def.text;
    c.image = def.image;
    for (const uires::Item& it : def.items) c.items.push_back(ListItem{it.label, it.value});
    if (!c.items.empty()) {
        c.current = 0;
        if (def.hasValue)
            for (std::size_t i = 0; i < c.items.size(); ++i)
                if (c.items[i].value == static_cast<int>(def.value)) {
                    c.current = static_cast<int>(i);
                    break;
                }
    }
    c.interval = def.interval;
    c.enabled = def.enabled;
    if (def.pageSize > 0) c.pageSize = def.pageSize;
    c.treeMultiSelect = def.multiSelect;
    Control* raw = owned.get();
    p.controls[c.id] = std::move(owned);
    p.order.push_back(c.id);
    const int panelHandle = p.handle;

    if (c.kind == UI_CTRL_TABLE) {
        c.table = std::make_unique<TableModel>();
        for (const auto& [label, width] : def.columns) c.table->addColumn(label, width);
        c.table->insertRowsAt(1, def.rows);
    }
    makeWidget(p, c);
    if (c.mouseMs >= 0) uiEnableMouseEvents(panelHandle, c.id, true, c.mouseMs);
    if (c.kind == UI_CTRL_TABLE && c.visible) createTableView(p, c);
    if (c.kind == UI_CTRL_GRAPH) {
        GraphWidget* g = c.graph();
        g->setAxis(UI_AXIS_X, def.xAuto, def.xMin, def.xMax);
        g->setAxis(UI_AXIS_Y, def.yAuto, def.yMin, def.yMax);
        g->setAxisLabels(UI_AXIS_X, def.axisLabels);
        g->setAxisLabels(UI_AXIS_Y, def.axisLabels);
        if (def.plotColor >= 0) g->setPlotAreaColor(def.plotColor);
    }
    if (c.kind == UI_CTRL_TREE) {
        for (const auto& [index, path] : def.images) uiTreeSetImageFile(panelHandle, c.id, index, path);
        std::vector<std::string> headers;
        for (const auto& col : def.columns) headers.push_back(col.first);
        if (!headers.empty()) uiTreeSetColumns(panelHandle, c.id, headers);
    }
    if (c.kind == UI_CTRL_TIMER) {
        c.timer->setInterval(std::max(1, c.interval));
        if (c.enabled) c.timer->start();
    }
    if (c.kind == UI_CTRL_TAB) {
        const std::string fileName = p.file;
        for (const auto& [label, panelName] : def.pages) {
            const int page = uiTabAddPage(panelHandle, c.id, label);
            if (page < 0) return nullptr;
            const uires::Panel* pageSpec = file ? file->panelByName(panelName) : nullptr;
            if (!pageSpec) return nullptr;
            // The page's controls come from the named panel of the same file.
            Panel* pagePanel = panelOf(page);
            for (const uires::Control& pc : pageSpec->controls)
                if (!addControl(*pagePanel, pc, file)) return nullptr;
            if (pageSpec->color >= 0) uiSetPanelColor(page, pageSpec->color);
            pagePanel->callback = pageSpec->callback;
            pagePanel->name = pageSpec->name;
            pagePanel->file = fileName;
        }
    }
    Panel* owner = panelOf(panelHandle);
    applyGeometry(*owner, *raw);
    applyLook(*raw);
    refreshControlValue(*raw);
    return raw;
}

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
    s.hidden = !c.visible;
    s.dimmed = c.dimmed;
    s.textColor = c.textColor;
    s.backColor = c.backColor;
    s.fontFamily = c.fontFamily;
    s.fontPoints = c.fontPoints;
    s.fontBold = c.fontBold;
    s.mouseEventsMs = c.mouseMs;
    s.isDouble = c.isDouble;
    s.value = c.number;
    s.precision = c.precision;
    s.increment = c.increment;
    s.hasRange = true;
    s.rangeMin = c.kind == UI_CTRL_SCROLLBAR ? c.scrollMin : c.rangeMin;
    s.rangeMax = c.kind == UI_CTRL_SCROLLBAR ? c.scrollMax : c.rangeMax;
    s.indicator = c.indicator;
    s.text = c.text;
    s.image = c.image;
    for (const ListItem& it : c.items) s.items.push_back(uires::Item{it.label, it.value});
    if (c.table)
        for (int col = 1; col <= c.table->columns(); ++col)
            s.columns.emplace_back(c.table->columnLabel(col), c.table->columnWidth(col));
    s.interval = c.interval;
    s.enabled = c.enabled;
    s.pageSize = c.pageSize;
    s.multiSelect = c.treeMultiSelect;
    if (c.kind == UI_CTRL_TAB) {
        for (int page : c.pages) {
            const Panel* pp = panelOf(page);
            s.pages.emplace_back(pp ? pp->title : std::string(), pp ? pp->name : std::string());
        }
    }
    return s;
}

void copyControlState(const Control& from, Control& to) {
    to.callbackData = from.callbackData;
    to.current = from.current;
    to.pointer = from.pointer;
    if (from.table && to.table) to.table->copyCellsFrom(*from.table);
    if (from.graph() && to.graph()) to.graph()->copySettingsFrom(*from.graph());
}

void stopTimers(Panel& p) {
    for (auto& [id, c] : p.controls)
        if (c->timer) c->timer->stop();
}

} // namespace uiimpl

using namespace uiimpl;

int uiNewCtrl(int panel, UiCtrlKind kind, const std::string& label, int top, int left, int height,
              int width) {
    Panel* p = panelOf(panel);
    if (!p || kind == UI_CTRL_NONE) return -1;
    uires::Control def;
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

int uiDiscardCtrl(int panel, int control) {
    Panel* p = panelOf(panel);
    if (!p || !p->controls.count(control)) return -1;
    Control& c = *p->controls.at(control);
    for (int page : std::vector<int>(c.pages)) uiDiscardPanel(page);
    p = panelOf(panel);
    auto owned = std::move(p->controls.at(control));
    p->controls.erase(control);
    std::erase(p->order, control);
    QPointer<QWidget> w = owned->widget;
    QPointer<QLabel> l = owned->labelWidget;
    owned.reset();
    for (QWidget* dead : {static_cast<QWidget*>(w.data()), static_cast<QWidget*>(l.data())}) {
        if (dead) {
            dead->hide();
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
    for (int id : p->order)
        if (p->controls.at(id)->name == name) return id;
    return -1;
}

int uiFirstCtrl(int panel) {
    Panel* p = panelOf(panel);
    return p && !p->order.empty() ? p->order.front() : 0;
}

int uiNextCtrl(int panel, int control) {
    Panel* p = panelOf(panel);
    if (!p) return 0;
    auto it = std::find(p->order.begin(), p->order.end(), control);
    if (it == p->order.end() || ++it == p->order.end()) return 0;
    return *it;
}

namespace {

bool holdsNumber(const Control& c) {
    switch (c.kind) {
    case UI_CTRL_NUMERIC:
    case UI_CTRL_TOGGLE:
    case UI_CTRL_CHECKBOX:
    case UI_CTRL_SCROLLBAR:
    case UI_CTRL_TAB: return true;
    default: return false;
    }
}

bool holdsItems(const Control& c) {
    return c.kind == UI_CTRL_RING || c.kind == UI_CTRL_LISTBOX;
}

int setNumber(int panel, int control, double value) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    if (holdsItems(*c)) {
        for (std::size_t i = 0; i < c->items.size(); ++i)
            if (c->items[i].value == static_cast<int>(value)) {
                c->current = static_cast<int>(i);
                refreshControlValue(*c);
                return 0;
            }
        return -1;
    }
    if (!holdsNumber(*c))
        return uiSetCtrlText(panel, control,
                             c->isDouble ? std::to_string(value)
                                         : std::to_string(static_cast<long long>(value)));
    if (c->kind == UI_CTRL_TOGGLE || c->kind == UI_CTRL_CHECKBOX)
        value = value != 0 ? 1 : 0;
    else if (c->kind == UI_CTRL_SCROLLBAR)
        value = std::clamp(static_cast<int>(value), c->scrollMin, c->scrollMax);
    else if (c->kind == UI_CTRL_NUMERIC)
        value = std::clamp(value, c->rangeMin, c->rangeMax);
    c->number = value;
    refreshControlValue(*c);
    return 0;
}

double getNumber(const Control& c) {
    if (holdsItems(c))
        return c.current >= 0 && c.current < static_cast<int>(c.items.size()) ? c.items[c.current].value : 0;
    if (holdsNumber(c)) return c.number;
    return std::strtod(c.text.c_str(), nullptr);
}

} // namespace

int uiSetCtrlInt(int panel, int control, int value) {
    return setNumber(panel, control, value);
}

int uiGetCtrlInt(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? static_cast<int>(std::llround(getNumber(*c))) : 0;
}

int uiSetCtrlDouble(int panel, int control, double value) {
    return setNumber(panel, control, value);
}

double uiGetCtrlDouble(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? getNumber(*c) : 0.0;
}

int uiSetCtrlText(int panel, int control, const std::string& text) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    if (c->kind == UI_CTRL_NUMERIC) return setNumber(panel, control, std::strtod(text.c_str(), nullptr));
    if (holdsItems(*c)) {
        for (std::size_t i = 0; i < c->items.size(); ++i) {
            int rgb;
            if (c->items[i].label == text || stripColor(c->items[i].label, rgb) == text) {
                c->current = static_cast<int>(i);
                refreshControlValue(*c);
                return 0;
            }
        }
        return -1;
    }
    c->text = text;
    if (c->kind == UI_CTRL_PICTURE) c->image = text;
    refreshControlValue(*c);
    return 0;
}

std::string uiGetCtrlText(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (!c) return {};
    if (holdsItems(*c)) {
        int rgb;
        return c->current >= 0 && c->current < static_cast<int>(c->items.size())
                   ? stripColor(c->items[c->current].label, rgb)
                   : std::string();
    }
    if (c->kind == UI_CTRL_NUMERIC) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", effectivePrecision(*c), c->number);
        return buf;
    }
    if (c->kind == UI_CTRL_PICTURE) return c->image;
    return c->text;
}

int uiSetCtrlLabel(int panel, int control, const std::string& label) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->label = label;
    Panel* p = panelOf(panel);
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
    Panel* p = panelOf(panel);
    if (visible && c->kind == UI_CTRL_TABLE && !c->widget) createTableView(*p, *c);
    applyGeometry(*p, *c);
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
    if (c->kind == UI_CTRL_PICTURE) refreshControlValue(*c);
    return 0;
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

int uiGetCtrlBackColor(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    if (c->backColor >= 0 || !c->widget) return c->backColor;
    return fromQColor(c->widget->palette().color(QPalette::Window));
}

int uiSetCtrlFont(int panel, int control, const std::string& family, int points, bool bold) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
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
    c->callbackData = callbackData;
    return 0;
}

int uiSetActiveCtrl(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (!c || !c->widget) return -1;
    c->widget->setFocus();
    panelOf(panel)->frame->setProperty("uiActiveCtrl", control);
    return 0;
}

int uiGetActiveCtrl(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return 0;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        const QVariant id = w->property("uiControl");
        if (id.isValid() && ctrlOf(panel, id.toInt()) && ctrlOf(panel, id.toInt())->widget == w)
            return id.toInt();
    }
    const QVariant last = p->frame->property("uiActiveCtrl");
    return last.isValid() && ctrlOf(panel, last.toInt()) ? last.toInt() : 0;
}

int uiSetCtrlImage(int panel, int control, const std::string& path) {
    Control* c = ctrlOf(panel, control);
    if (!c || (c->kind != UI_CTRL_PICTURE && c->kind != UI_CTRL_COMMAND && c->kind != UI_CTRL_TOGGLE))
        return -1;
    c->image = path;
    refreshControlValue(*c);
    return 0;
}

std::string uiGetCtrlImage(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? c->image : std::string();
}

int uiSetCtrlPrecision(int panel, int control, int decimals) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    if (!c || decimals < 0 || decimals > 15) return -1;
    c->precision = decimals;
    refreshControlValue(*c);
    return 0;
}

int uiGetCtrlPrecision(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    return c ? effectivePrecision(*c) : -1;
}

int uiSetCtrlIncrement(int panel, int control, double step) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    if (!c) return -1;
    c->increment = step;
    refreshControlValue(*c);
    return 0;
}

double uiGetCtrlIncrement(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    return c ? c->increment : 0.0;
}

int uiSetCtrlRange(int panel, int control, double minimum, double maximum) {
    Control* c = ctrlOf(panel, control, UI_CTRL_NUMERIC);
    if (!c || minimum > maximum) return -1;
    c->rangeMin = minimum;
    c->rangeMax = maximum;
    c->number = std::clamp(c->number, minimum, maximum);
    refreshControlValue(*c);
    return 0;
}

int uiEnableMouseEvents(int panel, int control, bool on, int minIntervalMs) {
    Control* c = ctrlOf(panel, control);
    if (!c) return -1;
    c->mouseMs = on ? std::max(0, minIntervalMs) : -1;
    // Moves without a button held reach a widget only while it tracks the mouse.
    if (c->widget && c->kind != UI_CTRL_GRAPH) {
        c->widget->setMouseTracking(on);
        for (QWidget* child : c->widget->findChildren<QWidget*>()) child->setMouseTracking(on);
    }
    return 0;
}

int uiSetTimerInterval(int panel, int control, int milliseconds) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    if (!c || milliseconds < 1) return -1;
    c->interval = milliseconds;
    c->timer->setInterval(milliseconds);
    return 0;
}

int uiGetTimerInterval(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    return c ? c->interval : -1;
}

int uiSetTimerEnabled(int panel, int control, bool enabled) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    if (!c) return -1;
    c->enabled = enabled;
    if (enabled)
        c->timer->start();
    else
        c->timer->stop();
    return 0;
}

bool uiIsTimerEnabled(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TIMER);
    return c && c->enabled;
}

int uiSetScrollRange(int panel, int control, int minimum, int maximum) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    if (!c || minimum > maximum) return -1;
    c->scrollMin = minimum;
    c->scrollMax = maximum;
    c->number = std::clamp(static_cast<int>(c->number), minimum, maximum);
    refreshControlValue(*c);
    return 0;
}

int uiSetScrollPageSize(int panel, int control, int pageSize) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    if (!c || pageSize < 1) return -1;
    c->pageSize = pageSize;
    refreshControlValue(*c);
    return 0;
}

int uiGetScrollPageSize(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_SCROLLBAR);
    return c ? c->pageSize : -1;
}

int uiTabAddPage(int panel, int control, const std::string& label) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    if (!c) return -1;
    auto* tabs = static_cast<QTabWidget*>(c->widget.data());
    const int page = uiNewPanel(panel, label, 0, 0, c->height, c->width);
    if (page < 0) return -1;
    Panel* pp = panelOf(page);
    pp->frame->setTitleBarShown(false);
    pp->frame->setResizable(false);
    pp->titleBar = false;
    pp->resizable = false;
    pp->visible = true;
    tabs->addTab(pp->frame, QString::fromStdString(label));
    ctrlOf(panel, control)->pages.push_back(page);
    return page;
}

int uiTabPageCount(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    return c ? static_cast<int>(c->pages.size()) : -1;
}

int uiTabPagePanel(int panel, int control, int index) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TAB);
    if (!c || index < 0 || index >= static_cast<int>(c->pages.size())) return -1;
    return c->pages[index];
}

int uiSetTabPageLabel(int panel, int control, int index, const std::string& label) {
    const int page = uiTabPagePanel(panel, control, index);
    if (page < 0) return -1;
    panelOf(page)->title = label;
    static_cast<QTabWidget*>(ctrlOf(panel, control)->widget.data())
        ->setTabText(index, QString::fromStdString(label));
    return 0;
}

std::string uiGetTabPageLabel(int panel, int control, int index) {
    const int page = uiTabPagePanel(panel, control, index);
    return page < 0 ? std::string() : panelOf(page)->title;
}
