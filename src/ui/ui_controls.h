// Controls of a panel: their values and common attributes, numeric fields,
// timers, scroll bars, tabs, and the items of rings, list boxes and combos.
#pragma once

#include <string>
#include <vector>

#include "ui_core.h"

enum UiCtrlKind {
    UI_CTRL_NONE = 0,
    UI_CTRL_NUMERIC,    // number field (integer or double)
    UI_CTRL_STRING,     // one-line text box
    UI_CTRL_TEXTBOX,    // multi-line text box
    UI_CTRL_TEXTMSG,    // text message: the text is the whole face
    UI_CTRL_COMMAND,    // command button (may carry an image)
    UI_CTRL_TOGGLE,     // toggle button, value 0/1
    UI_CTRL_CHECKBOX,   // check box, value 0/1
    UI_CTRL_RING,       // drop-down of items (label, value)
    UI_CTRL_LISTBOX,    // list of items (label, value)
    UI_CTRL_COMBO,      // text box with a drop list of item labels
    UI_CTRL_TABLE,      // cells (column, row); hidden tables are registries
    UI_CTRL_GRAPH,      // plots, axes, five cursors
    UI_CTRL_CANVAS,     // free drawing
    UI_CTRL_PICTURE,    // image from a file
    UI_CTRL_TIMER,      // invisible; ticks
    UI_CTRL_TREE,       // keyed nodes; with columns it serves as a list view
    UI_CTRL_SCROLLBAR,  // horizontal scroll bar
    UI_CTRL_TAB,        // tabs each holding a child panel
    UI_CTRL_DECORATION, // box or frame without text (also a spacer)
    UI_CTRL_COLOR,      // colour picker: value 0xRRGGBB; a click asks for a colour (uiColorSelect)
    UI_CTRL_LAST_KIND = UI_CTRL_COLOR,
};

// Kind of a control (UI_CTRL_NONE when unknown).
UiCtrlKind uiCtrlKind(int panel, int control);
// First control of the panel in resource order, or 0 when none.
int uiFirstCtrl(int panel);
// Control after `control` in panel order, or 0 at the end.
int uiNextCtrl(int panel, int control);

// Values. Numeric: the number; toggle/check: 0/1; ring/list: the current
// item's value (setting selects the first item with it); scroll bar: the
// position; tab: the shown page index; texts: the text (uiGetCtrlInt of a
// text is its leading number). Setting a value raises no event.
int uiSetCtrlInt(int panel, int control, int value);
int uiGetCtrlInt(int panel, int control);
int uiSetCtrlDouble(int panel, int control, double value);
double uiGetCtrlDouble(int panel, int control);
// Text value; ring/list: the current item's shown label (setting selects the item
// with that label); numeric: its shown text (setting parses a number); picture: the image path.
int uiSetCtrlText(int panel, int control, const std::string& text);
std::string uiGetCtrlText(int panel, int control);

// One-line text boxes. Selects `length` characters from character `start`
// (from 0; length 0 puts the caret there) and gives the box the focus: how
// a place in its text is pointed at. 0 / -1.
int uiSetCtrlSelection(int panel, int control, int start, int length);
// The selection, in characters; length 0 when there is only the caret. 0 / -1.
int uiGetCtrlSelection(int panel, int control, int& start, int& length);
// Puts `text` in place of the selection or at the caret, as typing would,
// and gives the box the focus. 0 / -1.
int uiInsertCtrlText(int panel, int control, const std::string& text);

// Label (the caption beside or on the control).
int uiSetCtrlLabel(int panel, int control, const std::string& label);
std::string uiGetCtrlLabel(int panel, int control);
int uiSetCtrlVisible(int panel, int control, bool visible);
bool uiIsCtrlVisible(int panel, int control);
// Dimmed controls show greyed and take no input.
int uiSetCtrlDimmed(int panel, int control, bool dimmed);
int uiSetCtrlPos(int panel, int control, int top, int left);
int uiSetCtrlSize(int panel, int control, int height, int width);
// Sizes a text message to show its whole text on one line, or wrapped
// between words at `maxWidth` pixels when it is wider. 0 / -1.
int uiFitCtrlToText(int panel, int control, int maxWidth);
// The width a numeric field, ring, combo box or button needs to show `text`
// whole in its font, with its frame and arrows; -1 for other kinds.
int uiCtrlWidthFor(int panel, int control, const std::string& text);
UiRect uiGetCtrlRect(int panel, int control);
int uiSetCtrlTextColor(int panel, int control, int rgb);
int uiGetCtrlTextColor(int panel, int control);
// Background colour (UI_TRANSPARENT: the panel shows through).
int uiSetCtrlBackColor(int panel, int control, int rgb);
// Font family ("" keeps it), size in points (0 keeps it) and weight.
int uiSetCtrlFont(int panel, int control, const std::string& family, int points, bool bold);
// Binds the control's callback by name ("" removes it).
int uiSetCtrlCallback(int panel, int control, const std::string& callbackName, void* callbackData = nullptr);
// Image of a picture or command button from a file path (absolute or relative to the program folder).
int uiSetCtrlImage(int panel, int control, const std::string& path);
// The image path as last set ("" when none).
std::string uiGetCtrlImage(int panel, int control);
// Numeric: decimals shown.
int uiSetCtrlPrecision(int panel, int control, int decimals);
// Numeric: arrow step.
int uiSetCtrlIncrement(int panel, int control, double step);
// Asks for UI_EVENT_MOUSE_MOVE and UI_EVENT_LEFT_BUTTON_UP on a control,
// moves no more often than every `minIntervalMs`.
int uiEnableMouseEvents(int panel, int control, bool on, int minIntervalMs = 0);

// Timers.
int uiSetTimerEnabled(int panel, int control, bool enabled);

// Scroll bars (value: uiSet/GetCtrlInt; the user's moves raise VALUE_CHANGED, releases COMMIT).
int uiSetScrollRange(int panel, int control, int minimum, int maximum);
// Page size: the span one thumb covers.
int uiSetScrollPageSize(int panel, int control, int pageSize);
int uiGetScrollPageSize(int panel, int control);

// Tabs: each page is a child panel given by the resource.
// Panel handle of page `index` (from 0), or -1.
int uiTabPagePanel(int panel, int control, int index);
// The text on the tab of page `index` (also the page panel's title). 0 / -1.
int uiSetTabPageLabel(int panel, int control, int index, const std::string& label);

// ---------------------------------------------------------------------------
// Ring, list box and combo box items (index from 0)
// ---------------------------------------------------------------------------

// A label that begins with this escape and six hex digits is drawn in that colour.
inline constexpr const char* UI_COLOR_ESCAPE = "\033fg";
// Builds "\033fgRRGGBB" + text.
std::string uiColorLabel(int rgb, const std::string& text);

int uiListCount(int panel, int control);
// Inserts before `index` (-1 appends). 0 / -1.
int uiListInsert(int panel, int control, int index, const std::string& label, int value = 0);
int uiListReplace(int panel, int control, int index, const std::string& label, int value = 0);
// Deletes `count` items from `index` (-1 count: to the end).
int uiListDelete(int panel, int control, int index, int count = 1);
// Item label as stored (colour escape included) / value.
std::string uiListLabel(int panel, int control, int index);
int uiListValue(int panel, int control, int index);
// Selects an item by index.
int uiListSetCurrentIndex(int panel, int control, int index);
// Index of the current item (-1 none).
int uiListCurrentIndex(int panel, int control);
// Makes `labels` the items, item i of value i, with item `current` selected
// (none when there is no such item). Only the rows whose text changed are
// drawn again: a list refreshed as a whole keeps its rows.
int uiListSetItems(int panel, int control, const std::vector<std::string>& labels, int current);
