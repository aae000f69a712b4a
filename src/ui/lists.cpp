// Items of rings, list boxes and combo boxes: (label, value) pairs. A label
// may start with a colour escape that colours its text.
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cmath>
#include <cstdio>

#include "ui/impl/engine.h"
#include "ui/impl/row_text.h"

namespace uiimpl {

namespace {

// A row of a list in a fixed-pitch font that keeps its length changes in
// place: only the characters that changed are repainted (each stands at its
// index times the advance), and the list is not laid out again. A table of
// readouts that follows a cursor repaints the cells whose values moved.
bool changeRowInPlace(QListWidget& list, QListWidgetItem& row, const QString& text) {
    const QString before = row.text();
    qreal advance = 0;
    if (before.size() != text.size() || list.layoutDirection() != Qt::LeftToRight ||
        row.data(Qt::TextAlignmentRole).isValid() || row.data(Qt::FontRole).isValid() ||
        !fixedPitchGlyphs(list.font(), before, advance) || !fixedPitchGlyphs(list.font(), text, advance))
        return false;
    {
        const QSignalBlocker quiet(list.model());
        row.setText(text);
    }
    const QRect line = list.visualItemRect(&row);
    const qreal left = line.left() + rowTextMargin(&list);
    // A pixel either side for a glyph's edge.
    constexpr int kBorde = 2;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == before[i]) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text[end] != before[end]) ++end;
        const int x0 = static_cast<int>(std::floor(left + static_cast<qreal>(i) * advance)) - kBorde;
        const int x1 = static_cast<int>(std::ceil(left + static_cast<qreal>(end) * advance)) + kBorde;
        list.viewport()->update(QRect(x0, line.top(), x1 - x0, line.height()));
        i = end;
    }
    return true;
}

} // namespace

void applyListItems(Control& c) {
    const ListValue& l = *c.as<ListValue>();
    if (auto* combo = qobject_cast<QComboBox*>(c.widget.data())) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const ListItem& item : l.items) {
            int rgb;
            const std::string text = stripColor(item.label, rgb);
            combo->addItem(QString::fromStdString(text));
            if (rgb >= 0) combo->setItemData(combo->count() - 1, toQColor(rgb), Qt::ForegroundRole);
        }
        if (c.kind == UI_CTRL_COMBO) {
            // The item that reads as the text is the current one: a text
            // matching no current item counts as typed, and the box then
            // reports it chosen when it merely loses the focus.
            const QString text = QString::fromStdString(l.text);
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(l.current);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(c.widget.data())) {
        const QSignalBlocker block(list);
        // Rows are changed in place: a list filled row by row is not built
        // anew at every row.
        const int count = static_cast<int>(l.items.size());
        while (list->count() > count) delete list->takeItem(list->count() - 1);
        for (int i = 0; i < count; ++i) {
            int rgb;
            const QString text = QString::fromStdString(stripColor(l.items[i].label, rgb));
            QListWidgetItem* row = i < list->count() ? list->item(i) : new QListWidgetItem(list);
            if (row->text() != text && !changeRowInPlace(*list, *row, text)) row->setText(text);
            const QVariant colour = rgb >= 0 ? QVariant(QBrush(toQColor(rgb))) : QVariant();
            if (row->data(Qt::ForegroundRole) != colour) row->setData(Qt::ForegroundRole, colour);
        }
        list->setCurrentRow(l.current);
    }
}

} // namespace uiimpl

using namespace uiimpl;

namespace {

// Rings, list boxes and combo boxes.
Control* listOf(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    return c && c->as<ListValue>() ? c : nullptr;
}

ListValue* itemsOf(int panel, int control) {
    Control* c = listOf(panel, control);
    return c ? c->as<ListValue>() : nullptr;
}

bool validIndex(const ListValue& l, int index) {
    return index >= 0 && index < static_cast<int>(l.items.size());
}

} // namespace

std::string uiColorLabel(int rgb, const std::string& text) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", rgb & 0xFFFFFF);
    return std::string(UI_COLOR_ESCAPE) + buf + text;
}

int uiListCount(int panel, int control) {
    ListValue* l = itemsOf(panel, control);
    return l ? static_cast<int>(l->items.size()) : -1;
}

int uiListInsert(int panel, int control, int index, const std::string& label, int value) {
    Control* c = listOf(panel, control);
    if (!c) return -1;
    ListValue& l = *c->as<ListValue>();
    const int count = static_cast<int>(l.items.size());
    if (index == -1) index = count;
    if (index < 0 || index > count) return -1;
    l.items.insert(l.items.begin() + index, ListItem{label, value});
    // Rings always show an item; elsewhere the selection stays on its item.
    if (l.current >= index)
        ++l.current;
    else if (l.current < 0 && c->kind == UI_CTRL_RING)
        l.current = 0;
    applyListItems(*c);
    return 0;
}

int uiListReplace(int panel, int control, int index, const std::string& label, int value) {
    Control* c = listOf(panel, control);
    if (!c || !validIndex(*c->as<ListValue>(), index)) return -1;
    c->as<ListValue>()->items[index] = ListItem{label, value};
    applyListItems(*c);
    return 0;
}

int uiListDelete(int panel, int control, int index, int count) {
    Control* c = listOf(panel, control);
    if (!c || !validIndex(*c->as<ListValue>(), index)) return -1;
    ListValue& l = *c->as<ListValue>();
    const int available = static_cast<int>(l.items.size()) - index;
    if (count == -1) count = available;
    if (count < 0 || count > available) return -1;
    l.items.erase(l.items.begin() + index, l.items.begin() + index + count);
    if (l.current >= index + count)
        l.current -= count;
    else if (l.current >= index)
        l.current = l.items.empty() ? -1 : std::min(index, static_cast<int>(l.items.size()) - 1);
    applyListItems(*c);
    return 0;
}

std::string uiListLabel(int panel, int control, int index) {
    ListValue* l = itemsOf(panel, control);
    return l && validIndex(*l, index) ? l->items[index].label : std::string();
}

int uiListValue(int panel, int control, int index) {
    ListValue* l = itemsOf(panel, control);
    return l && validIndex(*l, index) ? l->items[index].value : 0;
}

int uiListIndexOfValue(int panel, int control, int value) {
    ListValue* l = itemsOf(panel, control);
    if (!l) return -1;
    for (std::size_t i = 0; i < l->items.size(); ++i)
        if (l->items[i].value == value) return static_cast<int>(i);
    return -1;
}

int uiListCurrentIndex(int panel, int control) {
    ListValue* l = itemsOf(panel, control);
    return l && validIndex(*l, l->current) ? l->current : -1;
}

namespace {

// Makes item `index` the current one (a combo box shows its text).
void selectItem(Control& c, int index) {
    ListValue& l = *c.as<ListValue>();
    l.current = index;
    if (c.kind == UI_CTRL_COMBO && validIndex(l, index)) {
        int rgb;
        l.text = stripColor(l.items[index].label, rgb);
    }
}

} // namespace

int uiListSetCurrentIndex(int panel, int control, int index) {
    Control* c = listOf(panel, control);
    if (!c || !validIndex(*c->as<ListValue>(), index)) return -1;
    selectItem(*c, index);
    applyListItems(*c);
    return 0;
}

int uiListSetItems(int panel, int control, const std::vector<std::string>& labels, int current) {
    Control* c = listOf(panel, control);
    if (!c) return -1;
    ListValue& l = *c->as<ListValue>();
    l.items.clear();
    for (const std::string& label : labels)
        l.items.push_back(ListItem{label, static_cast<int>(l.items.size())});
    selectItem(*c, validIndex(l, current) ? current : -1);
    applyListItems(*c);
    return 0;
}
