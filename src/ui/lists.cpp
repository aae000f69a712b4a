// Items of rings, list boxes and combo boxes: (label, value) pairs. A label
// may start with a colour escape that colours its text.
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cstdio>

#include "internal.h"

namespace uiimpl {

void applyListItems(Control& c) {
    if (auto* combo = qobject_cast<QComboBox*>(c.widget.data())) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const ListItem& item : c.items) {
            int rgb;
            const std::string text = stripColor(item.label, rgb);
            combo->addItem(QString::fromStdString(text));
            if (rgb >= 0) combo->setItemData(combo->count() - 1, toQColor(rgb), Qt::ForegroundRole);
        }
        if (c.kind == UI_CTRL_COMBO) {
            combo->setCurrentIndex(-1);
            combo->setEditText(QString::fromStdString(c.text));
        } else {
            combo->setCurrentIndex(c.current);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(c.widget.data())) {
        const QSignalBlocker block(list);
        list->clear();
        for (const ListItem& item : c.items) {
            int rgb;
            auto* row = new QListWidgetItem(QString::fromStdString(stripColor(item.label, rgb)), list);
            if (rgb >= 0) row->setForeground(toQColor(rgb));
        }
        list->setCurrentRow(c.current);
    }
}

} // namespace uiimpl

using namespace uiimpl;

namespace {

Control* listOf(int panel, int control) {
    Control* c = ctrlOf(panel, control);
    if (!c || (c->kind != UI_CTRL_RING && c->kind != UI_CTRL_LISTBOX && c->kind != UI_CTRL_COMBO))
        return nullptr;
    return c;
}

bool validIndex(const Control& c, int index) {
    return index >= 0 && index < static_cast<int>(c.items.size());
}

} // namespace

std::string uiColorLabel(int rgb, const std::string& text) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", rgb & 0xFFFFFF);
    return std::string(UI_COLOR_ESCAPE) + buf + text;
}

int uiListCount(int panel, int control) {
    Control* c = listOf(panel, control);
    return c ? static_cast<int>(c->items.size()) : -1;
}

int uiListInsert(int panel, int control, int index, const std::string& label, int value) {
    Control* c = listOf(panel, control);
    if (!c) return -1;
    const int count = static_cast<int>(c->items.size());
    if (index == -1) index = count;
    if (index < 0 || index > count) return -1;
    c->items.insert(c->items.begin() + index, ListItem{label, value});
    // Rings always show an item; elsewhere the selection stays on its item.
    if (c->current >= index)
        ++c->current;
    else if (c->current < 0 && c->kind == UI_CTRL_RING)
        c->current = 0;
    applyListItems(*c);
    return 0;
}

int uiListReplace(int panel, int control, int index, const std::string& label, int value) {
    Control* c = listOf(panel, control);
    if (!c || !validIndex(*c, index)) return -1;
    c->items[index] = ListItem{label, value};
    applyListItems(*c);
    return 0;
}

int uiListDelete(int panel, int control, int index, int count) {
    Control* c = listOf(panel, control);
    if (!c || !validIndex(*c, index)) return -1;
    const int available = static_cast<int>(c->items.size()) - index;
    if (count == -1) count = available;
    if (count < 0 || count > available) return -1;
    c->items.erase(c->items.begin() + index, c->items.begin() + index + count);
    if (c->current >= index + count)
        c->current -= count;
    else if (c->current >= index)
        c->current = c->items.empty() ? -1 : std::min(index, static_cast<int>(c->items.size()) - 1);
    applyListItems(*c);
    return 0;
}

std::string uiListLabel(int panel, int control, int index) {
    Control* c = listOf(panel, control);
    return c && validIndex(*c, index) ? c->items[index].label : std::string();
}

int uiListValue(int panel, int control, int index) {
    Control* c = listOf(panel, control);
    return c && validIndex(*c, index) ? c->items[index].value : 0;
}

int uiListIndexOfValue(int panel, int control, int value) {
    Control* c = listOf(panel, control);
    if (!c) return -1;
    for (std::size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].value == value) return static_cast<int>(i);
    return -1;
}

int uiListCurrentIndex(int panel, int control) {
    Control* c = listOf(panel, control);
    return c && validIndex(*c, c->current) ? c->current : -1;
}

int uiListSetCurrentIndex(int panel, int control, int index) {
    Control* c = listOf(panel, control);
    if (!c || !validIndex(*c, index)) return -1;
    c->current = index;
    if (c->kind == UI_CTRL_COMBO) {
        int rgb;
        c->text = stripColor(c->items[index].label, rgb);
    }
    applyListItems(*c);
    return 0;
}
