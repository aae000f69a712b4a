// Control kinds: one entry a kind in a table that says how the kind's value
// and widget are made from a resource description, how the value is shown,
// and how it is described again when a panel is copied.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"
#include "ui/impl/panel_frame.h"
#include "ui/impl/row_text.h"
#include "ui/impl/table_model.h"

namespace uiimpl {

namespace {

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
            case Qt::Key_Left: key = UI_KEY_LEFT; break;
            case Qt::Key_Right: key = UI_KEY_RIGHT; break;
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

// Takes `w` as the control's widget. `mouse`: false for widgets that turn
// the mouse into events themselves.
void adopt(Panel& p, Control& c, QWidget* w, bool mouse = true) {
    c.widget = w;
    w->setProperty("uiControl", c.id);
    watchEvents(p.handle, c, mouse);
}

template <class T>
T* valueOf(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c ? c->as<T>() : nullptr;
}

// --- Numeric fields -------------------------------------------------------

void makeNumeric(Panel& p, Control& c) {
    auto* w = new QDoubleSpinBox(p.content());
    w->setKeyboardTracking(false);
    adopt(p, c, w);
    QObject::connect(w, &QDoubleSpinBox::valueChanged, w, [panel = p.handle, id = c.id](double v) {
        if (NumberValue* kept = valueOf<NumberValue>(panel, id)) {
            kept->value = kept->isDouble ? v : std::round(v);
            userChanged(panel, id, true);
        }
    });
}

bool buildNumeric(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    NumberValue n;
    n.value = def.value;
    n.isDouble = def.isDouble;
    n.precision = def.precision;
    n.increment = def.increment;
    if (def.hasRange) {
        n.min = def.rangeMin;
        n.max = def.rangeMax;
    }
    n.indicator = def.indicator;
    c.value = n;
    if (c.visible) makeNumeric(p, c);
    return true;
}

void showNumeric(Control& c) {
    const NumberValue& n = *c.as<NumberValue>();
    auto* s = static_cast<QDoubleSpinBox*>(c.widget.data());
    // Each setter lays the text out again, even for an unchanged setting:
    // a readout that follows a cursor changes only its value.
    const int decimals = shownDecimals(n);
    if (s->decimals() != decimals) s->setDecimals(decimals);
    if (s->minimum() != n.min || s->maximum() != n.max) s->setRange(n.min, n.max);
    if (s->singleStep() != n.increment) s->setSingleStep(n.increment);
    if (s->isReadOnly() != n.indicator) s->setReadOnly(n.indicator);
    const auto buttons = n.indicator ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows;
    if (s->buttonSymbols() != buttons) s->setButtonSymbols(buttons);
    // A readout without a value (NaN: no sample there) shows "-".
    const bool none = std::isnan(n.value);
    if (s->specialValueText().isEmpty() == none) s->setSpecialValueText(none ? "-" : QString());
    s->setValue(none ? s->minimum() : n.value);
}

void describeNumeric(const Control& c, uires::Control& def) {
    const NumberValue& n = *c.as<NumberValue>();
    def.isDouble = n.isDouble;
    def.value = n.value;
    def.precision = n.precision;
    def.increment = n.increment;
    def.hasRange = true;
    def.rangeMin = n.min;
    def.rangeMax = n.max;
    def.indicator = n.indicator;
}

// --- Texts and pictures ---------------------------------------------------

bool buildString(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    c.value = TextValue{def.text};
    auto* w = new QLineEdit(p.content());
    adopt(p, c, w);
    const int panel = p.handle, id = c.id;
    QObject::connect(w, &QLineEdit::textEdited, w, [panel, id](const QString& t) {
        if (TextValue* kept = valueOf<TextValue>(panel, id)) {
            kept->text = t.toStdString();
            dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
        }
    });
    QObject::connect(w, &QLineEdit::returnPressed, w, [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
    return true;
}

void showString(Control& c) {
    static_cast<QLineEdit*>(c.widget.data())->setText(QString::fromStdString(c.as<TextValue>()->text));
}

bool buildTextBox(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    c.value = TextValue{def.text};
    auto* w = new QPlainTextEdit(p.content());
    adopt(p, c, w);
    QObject::connect(w, &QPlainTextEdit::textChanged, w, [panel = p.handle, id = c.id, w] {
        TextValue* kept = valueOf<TextValue>(panel, id);
        if (kept && kept->text != w->toPlainText().toStdString()) {
            kept->text = w->toPlainText().toStdString();
            dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
        }
    });
    return true;
}

void showTextBox(Control& c) {
    auto* w = static_cast<QPlainTextEdit*>(c.widget.data());
    const std::string& text = c.as<TextValue>()->text;
    if (w->toPlainText().toStdString() != text) w->setPlainText(QString::fromStdString(text));
}

// A message on a translucent background veils only its text, so that what
// lies under the rest of the control stays clear. A message over a graph is
// repainted whenever a cursor column under it is: a repaint that misses
// the text (and its veil) draws nothing.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!e->region().intersects(drawnRect())) return;
        const QColor veil = palette().color(QPalette::Window);
        if (!autoFillBackground() && veil.alpha() > 0 && veil.alpha() < 255 && !text().isEmpty()) {
            QPainter painter(this);
            painter.fillRect(QRect(0, 0, std::min(width(), textWidth() + 6), height()), veil);
        }
        QLabel::paintEvent(e);
    }

private:
    // The width of the text in the label's font, measured once per text.
    int textWidth() const {
        if (text() != measuredText_ || font() != measuredFont_) {
            measuredText_ = text();
            measuredFont_ = font();
            measuredWidth_ = fontMetrics().horizontalAdvance(measuredText_);
        }
        return measuredWidth_;
    }

    // Where the label draws: its text on one line (with room for the
    // indent, the veil and a glyph's overhang), or all of it when the text
    // wraps, is rich text or the label fills its background.
    QRect drawnRect() const {
        const bool rich =
            textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
        if (autoFillBackground() || wordWrap() || rich || !pixmap().isNull() ||
            frameShape() != QFrame::NoFrame)
            return rect();
        if (text().isEmpty()) return {};
        const QFontMetrics metrics = fontMetrics();
        const int slack = std::max(indent(), metrics.horizontalAdvance(QLatin1Char('x'))) + margin() + 6;
        const QRect line = QStyle::alignedRect(layoutDirection(), alignment(),
                                               QSize(textWidth(), metrics.height()), contentsRect());
        return line.adjusted(-slack, -slack, slack, slack) | QRect(0, 0, textWidth() + 6, height());
    }

    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable int measuredWidth_ = 0;
};

void makeMessage(Panel& p, Control& c) {
    auto* w = new MessageLabel(p.content());
    // A message without a callback is only read: clicks, drags and the
    // wheel reach the control it lies over (a graph's channel name).
    if (c.callback.empty()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    adopt(p, c, w);
}

bool buildMessage(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    c.value = TextValue{def.text};
    if (c.visible) makeMessage(p, c);
    return true;
}

void showMessage(Control& c) {
    static_cast<QLabel*>(c.widget.data())->setText(QString::fromStdString(c.as<TextValue>()->text));
}

void describeText(const Control& c, uires::Control& def) {
    def.text = c.as<TextValue>()->text;
}

bool buildPicture(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    c.value = TextValue{def.image};
    auto* w = new QLabel(p.content());
    w->setAlignment(Qt::AlignCenter);
    adopt(p, c, w);
    return true;
}

void showPicture(Control& c) {
    auto* l = static_cast<QLabel*>(c.widget.data());
    QPixmap pm(QString::fromStdString(programPath(c.as<TextValue>()->text)));
    l->setPixmap(pm.isNull() ? QPixmap()
                             : pm.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void describePicture(const Control& c, uires::Control& def) {
    def.image = c.as<TextValue>()->text;
}

// --- Buttons --------------------------------------------------------------

QPushButton* newButton(Panel& p, Control& c, const uires::Control& def, bool checkable) {
    c.value = ButtonValue{def.value != 0, def.image};
    auto* w = new QPushButton(p.content());
    w->setCheckable(checkable);
    adopt(p, c, w);
    return w;
}

// The user switched a toggle or check box.
void switched(int panel, int control, bool on) {
    if (ButtonValue* kept = valueOf<ButtonValue>(panel, control)) {
        kept->on = on;
        userChanged(panel, control, true);
    }
}

bool buildCommand(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    QPushButton* w = newButton(p, c, def, false);
    QObject::connect(w, &QPushButton::clicked, w,
                     [panel = p.handle, id = c.id] { dispatch(panel, id, UI_EVENT_COMMIT); });
    return true;
}

bool buildToggle(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    QPushButton* w = newButton(p, c, def, true);
    // On looks pressed and highlighted, so that on and off never look alike.
    w->setStyleSheet("QPushButton:checked { background-color: #9cc4f2; border: 2px inset #1f4f8f;"
                     " border-radius: 2px; font-weight: bold; }");
    QObject::connect(w, &QPushButton::clicked, w,
                     [panel = p.handle, id = c.id](bool on) { switched(panel, id, on); });
    return true;
}

void showButton(Control& c) {
    const ButtonValue& b = *c.as<ButtonValue>();
    auto* w = static_cast<QPushButton*>(c.widget.data());
    QIcon icon(QString::fromStdString(programPath(b.image)));
    w->setIcon(icon);
    w->setText(icon.isNull() ? QString::fromStdString(c.label) : QString());
    // A button that shows its label needs no tooltip repeating it (the
    // program shows tooltips of its own over the tool panel).
    w->setToolTip(icon.isNull() ? QString() : QString::fromStdString(c.label));
    w->setChecked(b.on);
}

bool buildCheckBox(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    c.value = ButtonValue{def.value != 0, {}};
    auto* w = new QCheckBox(p.content());
    adopt(p, c, w);
    QObject::connect(w, &QCheckBox::clicked, w,
                     [panel = p.handle, id = c.id](bool on) { switched(panel, id, on); });
    return true;
}

void showCheckBox(Control& c) {
    auto* w = static_cast<QCheckBox*>(c.widget.data());
    w->setText(QString::fromStdString(c.label));
    w->setChecked(c.as<ButtonValue>()->on);
}

void describeButton(const Control& c, uires::Control& def) {
    def.value = c.as<ButtonValue>()->on ? 1 : 0;
    def.image = c.as<ButtonValue>()->image;
}

// --- Rings, list boxes, combo boxes ---------------------------------------

// The items of a description; the current one is the first with the
// description's value, else the first.
ListValue listFrom(const uires::Control& def) {
    ListValue l;
    l.text = def.text;
    for (const uires::Item& it : def.items) l.items.push_back(ListItem{it.label, it.value});
    if (l.items.empty()) return l;
    l.current = 0;
    if (!def.hasValue) return l;
    for (std::size_t i = 0; i < l.items.size(); ++i)
        if (l.items[i].value == static_cast<int>(def.value)) {
            l.current = static_cast<int>(i);
            break;
        }
    return l;
}

// Rings (editable: combo boxes).
QComboBox* newDropDown(Panel& p, Control& c, const uires::Control& def, bool editable) {
    c.value = listFrom(def);
    auto* w = new QComboBox(p.content());
    w->setEditable(editable);
    adopt(p, c, w);
    QObject::connect(w, &QComboBox::activated, w, [panel = p.handle, id = c.id, w, editable](int index) {
        if (ListValue* kept = valueOf<ListValue>(panel, id)) {
            kept->current = index;
            if (editable) kept->text = w->currentText().toStdString();
            userChanged(panel, id, true);
        }
    });
    return w;
}

bool buildRing(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    newDropDown(p, c, def, false);
    return true;
}

bool buildCombo(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    QComboBox* w = newDropDown(p, c, def, true);
    QObject::connect(w, &QComboBox::editTextChanged, w, [panel = p.handle, id = c.id](const QString& t) {
        if (ListValue* kept = valueOf<ListValue>(panel, id)) kept->text = t.toStdString();
    });
    // Enter commits the typed text without adding it to the drop list; the
    // item it reads as, if any, becomes current, so the box does not report
    // that item chosen a second time when the text then loses the focus.
    w->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(w->lineEdit(), &QLineEdit::returnPressed, w, [panel = p.handle, id = c.id, w] {
        ListValue* kept = valueOf<ListValue>(panel, id);
        if (!kept) return;
        const QString text = w->currentText();
        {
            const QSignalBlocker block(w);
            w->setCurrentIndex(w->findText(text, Qt::MatchExactly));
            w->setEditText(text);
        }
        kept->current = w->currentIndex();
        kept->text = text.toStdString();
        userChanged(panel, id, true);
    });
    return true;
}

// A list box row is one line of text in the row's colour. The style lays
// such a text out three times to draw it (size, elision, drawing); here it
// is laid out once, and the style draws the rest of the row (selection,
// focus). A list refreshed on every cursor move repaints all its rows.
// A list box that tells its rows' delegate which part of it is being
// painted.
class RowList : public QListWidget {
public:
    using QListWidget::QListWidget;
    const QRegion& painting() const { return painting_; }

protected:
    void paintEvent(QPaintEvent* e) override {
        painting_ = e->region();
        QListWidget::paintEvent(e);
        painting_ = QRegion();
    }

private:
    QRegion painting_;
};

// The glyphs of a row's `text` (from x = `left`, one `advance` each) that
// lie in the part of `row` being painted, blanks left out: a row whose
// changed cells alone are repainted draws only their glyphs.
QGlyphRun paintedGlyphs(const QWidget* view, const QRect& row, int left, qreal advance, const QString& text,
                        const QList<quint32>& glyphs, const QRawFont& raw) {
    const auto* list = dynamic_cast<const RowList*>(view);
    const QRegion part = list && !list->painting().isEmpty() ? list->painting() & row : QRegion(row);
    const qsizetype n = glyphs.size();
    std::vector<bool> painted(static_cast<size_t>(n), false);
    // A pixel either side for a glyph's edge.
    constexpr int kBorde = 2;
    for (const QRect& r : part) {
        const auto first = static_cast<qsizetype>(std::floor((r.left() - kBorde - left) / advance));
        const auto last = static_cast<qsizetype>(std::ceil((r.right() + 1 + kBorde - left) / advance));
        for (qsizetype i = std::max<qsizetype>(0, first); i < std::min(n, last); ++i)
            painted[static_cast<size_t>(i)] = true;
    }
    QList<quint32> drawn;
    QList<QPointF> at;
    for (qsizetype i = 0; i < n; ++i)
        if (painted[static_cast<size_t>(i)] && text[i] != QLatin1Char(' ')) {
            drawn.push_back(glyphs[i]);
            at.push_back(QPointF(static_cast<qreal>(i) * advance, 0));
        }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(drawn);
    run.setPositions(at);
    return run;
}

class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* view = opt.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        const int margin = rowTextMargin(view);
        const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(box);
        qreal advance = 0;
        QList<quint32> glyphs;
        QRawFont raw;
        if (opt.direction == Qt::LeftToRight && fixedPitchGlyphs(opt.font, text, advance, &glyphs, &raw) &&
            static_cast<qreal>(text.size()) * advance <= box.width()) {
            // Where the laid-out line below stands: its natural width and
            // height, its glyphs on its ascent.
            const QFontMetricsF metrics(opt.font);
            const QSize size = QSizeF(static_cast<qreal>(text.size()) * advance,
                                      std::ceil(metrics.ascent() + metrics.descent()))
                                   .toSize();
            const QPoint at = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, box).topLeft();
            painter->drawGlyphRun(QPointF(at.x(), at.y() + metrics.ascent()),
                                  paintedGlyphs(view, opt.rect, at.x(), advance, text, glyphs, raw));
            painter->restore();
            return;
        }
        QTextLayout line(text, opt.font, painter->device());
        line.setCacheEnabled(true); // drawn with the glyphs of its layout
        line.beginLayout();
        QTextLine row = line.createLine();
        line.endLayout();
        if (row.isValid() && row.naturalTextWidth() <= box.width()) {
            const QSize size = QSizeF(row.naturalTextWidth(), row.height()).toSize();
            line.draw(painter, QStyle::alignedRect(opt.direction, opt.displayAlignment, size, box).topLeft());
        } else {
            painter->setFont(opt.font);
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              opt.fontMetrics.elidedText(text, Qt::ElideRight, box.width()));
        }
        painter->restore();
    }
};

bool buildListBox(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    c.value = listFrom(def);
    auto* w = new RowList(p.content());
    w->setUniformItemSizes(true); // rows of one line of text
    w->setItemDelegate(new RowDelegate(w));
    adopt(p, c, w);
    const int panel = p.handle, id = c.id;
    QObject::connect(w, &QListWidget::currentRowChanged, w, [panel, id](int row) {
        ListValue* kept = valueOf<ListValue>(panel, id);
        if (kept && kept->current != row) {
            kept->current = row;
            dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
        }
    });
    QObject::connect(w, &QListWidget::itemActivated, w,
                     [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
    return true;
}

void describeList(const Control& c, uires::Control& def) {
    const ListValue& l = *c.as<ListValue>();
    def.text = l.text;
    for (const ListItem& it : l.items) def.items.push_back(uires::Item{it.label, it.value});
}

// --- Tables, graphs, canvases, trees --------------------------------------

bool buildTable(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    auto model = std::make_unique<TableModel>();
    for (const auto& [label, width] : def.columns) model->addColumn(label, width);
    model->insertRowsAt(1, def.rows);
    c.value = TableValue{std::move(model)};
    // Hidden tables are registries: no view until one is shown.
    if (c.visible) createTableView(p, c);
    return true;
}

void describeTable(const Control& c, uires::Control& def) {
    const TableModel& t = *c.as<TableValue>()->model;
    for (int col = 1; col <= t.columns(); ++col)
        def.columns.emplace_back(t.columnLabel(col), t.columnWidth(col));
}

bool buildGraph(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    auto* g = new GraphWidget(p.handle, c.id, p.content());
    adopt(p, c, g, false);
    g->setAxis(UI_AXIS_X, def.xAuto, def.xMin, def.xMax);
    g->setAxis(UI_AXIS_Y, def.yAuto, def.yMin, def.yMax);
    g->setAxisLabels(UI_AXIS_X, def.axisLabels);
    g->setAxisLabels(UI_AXIS_Y, def.axisLabels);
    if (def.plotColor >= 0) g->setPlotAreaColor(def.plotColor);
    return true;
}

void showGraph(Control& c) {
    c.graph()->setTitle(QString::fromStdString(c.label));
}

bool buildCanvas(Panel& p, Control& c, const uires::Control&, const uires::File*) {
    adopt(p, c, newCanvasWidget(p.content()));
    return true;
}

bool buildTree(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    adopt(p, c, newTreeWidget(p, c, def.multiSelect), false);
    for (const auto& [index, path] : def.images) uiTreeSetImageFile(p.handle, c.id, index, path);
    std::vector<std::string> headers;
    for (const auto& col : def.columns) headers.push_back(col.first);
    if (!headers.empty()) uiTreeSetColumns(p.handle, c.id, headers);
    return true;
}

void describeTree(const Control& c, uires::Control& def) {
    def.multiSelect = treeMultiSelect(c);
}

// --- Timers, scroll bars, tabs, decorations -------------------------------

bool buildTimer(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    auto* timer = new QTimer(p.frame);
    c.value = TimerValue{timer, def.interval, def.enabled};
    QObject::connect(timer, &QTimer::timeout, timer,
                     [panel = p.handle, id = c.id] { dispatch(panel, id, UI_EVENT_TIMER_TICK); });
    timer->setInterval(std::max(1, def.interval));
    if (def.enabled) timer->start();
    return true;
}

void describeTimer(const Control& c, uires::Control& def) {
    def.interval = c.as<TimerValue>()->interval;
    def.enabled = c.as<TimerValue>()->enabled;
}

bool buildScrollBar(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    ScrollValue s;
    s.value = static_cast<int>(def.value);
    if (def.hasRange) {
        s.min = static_cast<int>(std::clamp(def.rangeMin, -2e9, 2e9));
        s.max = static_cast<int>(std::clamp(def.rangeMax, -2e9, 2e9));
    }
    if (def.pageSize > 0) s.pageSize = def.pageSize;
    c.value = s;
    auto* w = new QScrollBar(Qt::Horizontal, p.content());
    adopt(p, c, w);
    const int panel = p.handle, id = c.id;
    QObject::connect(w, &QScrollBar::actionTriggered, w, [panel, id, w](int) {
        // The slider's value is updated after this signal; read it then.
        QTimer::singleShot(0, w, [panel, id, w] {
            ScrollValue* kept = valueOf<ScrollValue>(panel, id);
            if (kept && kept->value != w->value()) {
                kept->value = w->value();
                dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
            }
        });
    });
    QObject::connect(w, &QScrollBar::sliderReleased, w,
                     [panel, id] { dispatch(panel, id, UI_EVENT_COMMIT); });
    return true;
}

void showScrollBar(Control& c) {
    const ScrollValue& s = *c.as<ScrollValue>();
    auto* w = static_cast<QScrollBar*>(c.widget.data());
    // The thumb covers page / (max - min) of the bar; the value runs over the
    // whole range. Qt draws its thumb as step / (range + step), so the step
    // it is given is the page grown by that much; a page as large as the
    // range leaves nothing to move.
    const double span = static_cast<double>(s.max) - s.min;
    const int page = std::max(1, s.pageSize);
    if (span <= 0.0 || page >= span) {
        w->setRange(s.min, s.min);
        w->setPageStep(page);
    } else {
        w->setRange(s.min, s.max);
        w->setPageStep(static_cast<int>(std::min(span * page / (span - page), 1e9)));
    }
    // An arrow moves a twentieth of what the thumb covers.
    w->setSingleStep(std::max(1, w->pageStep() / 20));
    w->setValue(s.value);
}

void describeScrollBar(const Control& c, uires::Control& def) {
    const ScrollValue& s = *c.as<ScrollValue>();
    def.value = s.value;
    def.hasRange = true;
    def.rangeMin = s.min;
    def.rangeMax = s.max;
    def.pageSize = s.pageSize;
}

bool buildTab(Panel& p, Control& c, const uires::Control& def, const uires::File* file) {
    c.value = TabValue{static_cast<int>(def.value), {}};
    auto* w = new QTabWidget(p.content());
    adopt(p, c, w);
    const int panel = p.handle, id = c.id;
    QObject::connect(w, &QTabWidget::tabBarClicked, w, [panel, id, w](int index) {
        TabValue* kept = valueOf<TabValue>(panel, id);
        if (kept && index >= 0 && index != w->currentIndex()) {
            kept->shown = index;
            w->setCurrentIndex(index);
            dispatch(panel, id, UI_EVENT_VALUE_CHANGED);
        }
    });
    const std::string fileName = p.file;
    for (const auto& [label, panelName] : def.pages) {
        const int page = addTabPage(panel, id, label);
        if (page < 0) return false;
        const uires::Panel* pageSpec = file ? file->panelByName(panelName) : nullptr;
        if (!pageSpec) return false;
        // The page's controls come from the named panel of the same file.
        Panel* pagePanel = panelOf(page);
        for (const uires::Control& pc : pageSpec->controls)
            if (!addControl(*pagePanel, pc, file)) return false;
        if (pageSpec->color >= 0) uiSetPanelColor(page, pageSpec->color);
        pagePanel->callback = pageSpec->callback;
        pagePanel->name = pageSpec->name;
        pagePanel->file = fileName;
    }
    return true;
}

void showTab(Control& c) {
    auto* w = static_cast<QTabWidget*>(c.widget.data());
    const int shown = c.as<TabValue>()->shown;
    if (shown >= 0 && shown < w->count()) w->setCurrentIndex(shown);
}

void describeTab(const Control& c, uires::Control& def) {
    const TabValue& t = *c.as<TabValue>();
    def.value = t.shown;
    for (int page : t.pages) {
        const Panel* pp = panelOf(page);
        def.pages.emplace_back(pp ? pp->title : std::string(), pp ? pp->name : std::string());
    }
}

bool buildDecoration(Panel& p, Control& c, const uires::Control&, const uires::File*) {
    auto* w = new QFrame(p.content());
    w->setFrameShape(QFrame::Box);
    w->setFrameShadow(QFrame::Sunken);
    adopt(p, c, w);
    return true;
}

// --- Colour pickers -------------------------------------------------------

bool buildColor(Panel& p, Control& c, const uires::Control& def, const uires::File*) {
    NumberValue n;
    n.value = def.value;
    c.value = n;
    auto* w = new QPushButton(p.content());
    adopt(p, c, w);
    QObject::connect(w, &QPushButton::clicked, w, [panel = p.handle, id = c.id] {
        Control* kept = ctrlOf(panel, id);
        if (!kept) return;
        int rgb = static_cast<int>(kept->as<NumberValue>()->value);
        if (uiColorSelect(kept->label, rgb) != 1 || !(kept = ctrlOf(panel, id))) return;
        kept->as<NumberValue>()->value = rgb;
        refreshControlValue(*kept);
        userChanged(panel, id, true);
    });
    return true;
}

void showColor(Control& c) {
    const int rgb = static_cast<int>(c.as<NumberValue>()->value) & 0xFFFFFF;
    static_cast<QPushButton*>(c.widget.data())
        ->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid #404040; }")
                            .arg(toQColor(rgb).name()));
}

void showNothing(Control&) {}
void describeNothing(const Control&, uires::Control&) {}

bool buildNothing(Panel&, Control&, const uires::Control&, const uires::File*) {
    return false;
}

// Indexed by UiCtrlKind.
const ControlKind kKinds[] = {
    /* NONE */ {20, 100, false, buildNothing, showNothing, describeNothing, nullptr},
    /* NUMERIC */ {20, 100, true, buildNumeric, showNumeric, describeNumeric, makeNumeric},
    /* STRING */ {20, 100, true, buildString, showString, describeText, nullptr},
    /* TEXTBOX */ {60, 160, true, buildTextBox, showTextBox, describeText, nullptr},
    /* TEXTMSG */ {16, 100, false, buildMessage, showMessage, describeText, makeMessage},
    /* COMMAND */ {24, 80, false, buildCommand, showButton, describeButton, nullptr},
    /* TOGGLE */ {24, 80, false, buildToggle, showButton, describeButton, nullptr},
    /* CHECKBOX */ {18, 100, false, buildCheckBox, showCheckBox, describeButton, nullptr},
    /* RING */ {20, 100, true, buildRing, applyListItems, describeList, nullptr},
    /* LISTBOX */ {100, 120, true, buildListBox, applyListItems, describeList, nullptr},
    /* COMBO */ {20, 100, true, buildCombo, applyListItems, describeList, nullptr},
    /* TABLE */ {120, 200, true, buildTable, showNothing, describeTable, createTableView},
    /* GRAPH */ {150, 300, false, buildGraph, showGraph, describeNothing, nullptr},
    /* CANVAS */ {100, 100, true, buildCanvas, showNothing, describeNothing, nullptr},
    /* PICTURE */ {100, 100, true, buildPicture, showPicture, describePicture, nullptr},
    /* TIMER */ {0, 0, false, buildTimer, showNothing, describeTimer, nullptr},
    /* TREE */ {200, 150, true, buildTree, showNothing, describeTree, nullptr},
    /* SCROLLBAR */ {16, 200, true, buildScrollBar, showScrollBar, describeScrollBar, nullptr},
    /* TAB */ {150, 200, true, buildTab, showTab, describeTab, nullptr},
    /* DECORATION */ {50, 100, false, buildDecoration, showNothing, describeNothing, nullptr},
    /* COLOR */ {24, 60, true, buildColor, showColor, describeNumeric, nullptr},
};
static_assert(std::size(kKinds) == UI_CTRL_LAST_KIND + 1, "one entry a control kind");

} // namespace

const ControlKind& controlKind(UiCtrlKind kind) {
    return kind > UI_CTRL_NONE && kind <= UI_CTRL_LAST_KIND ? kKinds[kind] : kKinds[UI_CTRL_NONE];
}

int shownDecimals(const NumberValue& n) {
    return n.precision >= 0 ? n.precision : (n.isDouble ? 2 : 0);
}

} // namespace uiimpl
