// What only tests (and the benchmarks) use: driving the engine as a user
// would, answering pop-ups by script, and reading back state the program
// itself never reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui_controls.h"
#include "ui_core.h"
#include "ui_graph.h"

// ---------------------------------------------------------------------------
// Simulated user actions
// ---------------------------------------------------------------------------

// Calls the callback of a control (control 0: of the panel) as the engine would; its result, or 0.
int uiSimulateEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
// Calls the callback of a menu item as choosing it would. 0 / -1.
int uiSimulateMenuItem(int menuBar, int menuItem);
// Feeds a mouse event (LEFT_CLICK, LEFT_DOUBLE_CLICK, RIGHT_CLICK, MOUSE_MOVE,
// LEFT_BUTTON_UP) at control-relative pixel (x, y) through the graph control's
// own mouse handling (movable cursors follow), then its callback. 0 / -1.
int uiSimulateGraphMouse(int panel, int control, int event, int x, int y);
// Fires a tree event for node `key` as a user action would (selection follows clicks). 0 / -1.
int uiSimulateTreeEvent(int panel, int control, int event, const std::string& key, int button = 1,
                        int modifiers = 0);
// Types `text` in a tree's filter bar and sets its check box, as the user
// would (each change raises its event). 0 / -1 (no filter bar).
int uiSimulateTreeFilter(int panel, int control, const std::string& text, bool checked);
// The filter bar's check box label ("" without a bar).
std::string uiTreeFilterCheckLabel(int panel, int control);
// Handles events as they come, waiting for each, until `done` holds (true)
// or `timeoutMs` milliseconds have passed (false): for what only the outside
// world makes happen, such as a change in a watched folder.
bool uiProcessEventsUntil(const std::function<bool()>& done, int timeoutMs);
// Drops files on a panel as a file manager would. 0 / -1 (not a panel that takes drops).
int uiSimulateFileDrop(int panel, const std::vector<std::string>& paths);
// Pretends the mouse is at (x, y) relative to a panel or control, with
// `buttons` and `modifiers` held; until uiScriptMouseOff. 0 / -1.
int uiScriptMouse(int panel, int control, int x, int y, int buttons = 0, int modifiers = 0);
// Back to the real mouse and keyboard.
void uiScriptMouseOff();
// Mouse buttons now held: bit 1 left, bit 2 right.
int uiMouseButtons();
// Keyboard modifiers now held (UI_MOD_*).
int uiKeyModifiers();

// ---------------------------------------------------------------------------
// Scripted pop-up answers
// ---------------------------------------------------------------------------

// Each pop-up except uiMessage takes the oldest queued answer instead of asking:
//   uiChoice: the button number ("1"; out of range means Escape);
//   uiPrompt: the text ("\x18" cancels);
//   uiFileSelect / uiDirSelect: the path ("" cancels);
//   uiColorSelect: the colour as six hexadecimal digits RRGGBB ("" cancels);
//   uiPopupMenu: the item id ("0" none; dimmed or foreign items count as none);
//   uiPopupPanel: a control id whose callback gets COMMIT, repeated while the panel stays open.
// A cancellable progress dialog is cancelled by a "cancel" at the front of the queue.
// uiMessage never blocks while answers are queued. With no answer and no
// display: uiChoice gives enterButton, uiPopupPanel returns -1, the others cancel.
void uiScriptPush(const std::string& answer);
// Drops queued answers.
void uiScriptClear();
// Number of answers not consumed yet.
int uiScriptPending();
// Forgets the pop-ups shown so far (uiPopupLog).
void uiClearPopupLog();
// Text of the last uiMessage ("" when none).
std::string uiLastMessage();

// ---------------------------------------------------------------------------
// Read-backs
// ---------------------------------------------------------------------------

// What the screen shows of a panel once pending repaints are done: the
// pixels as last painted, where uiSavePanelImage paints the panel afresh.
// PNG file. 0 / -1.
int uiSaveShownPanelImage(int panel, const std::string& path);
// Times a graph or canvas control has been painted (-1 for other controls).
int uiGetPaintCount(int panel, int control);

// Panels: child panels in creation order (0: the top-level panels), resource
// constant name ("" for copies and new panels), title bar shown.
std::vector<int> uiChildPanels(int panel);
std::string uiPanelName(int panel);
bool uiPanelHasTitleBar(int panel);
// The tooltip a resting mouse gets at (x, y) of a panel's client area from a
// read-only message cut by its width or the panel's edge: its whole text,
// empty where there is none.
std::string uiTooltipAt(int panel, int x, int y);
// The control a mouse press at (x, y) of a panel's client area reaches: its
// id, 0 for the panel itself, -1 outside it or on a child panel.
int uiControlAt(int panel, int x, int y);
// How far a scrollable panel's client area is scrolled down, pixels.
int uiPanelScrollTop(int panel);
// Share of a scroll bar's groove that its thumb covers, as the style draws it.
double uiScrollThumbShare(int panel, int control);
// Clicks a scroll bar's arrow `steps` times (negative: the left arrow), as
// the user would. 0 / -1.
int uiSimulateScrollArrow(int panel, int control, int steps);

// Controls: id by resource constant name (-1 when none), pointer shape set,
// dimmed, background colour, numeric precision and step, timer, tab pages.
int uiControlId(int panel, const std::string& name);
UiPointer uiGetCtrlPointer(int panel, int control);
// True when a text message's text does not fit its control (wrapped at words
// where the control has room for two lines), or a number field's or ring's
// shown text does not fit its edit field, or a list box's row is wider than
// the box.
bool uiIsCtrlTextCut(int panel, int control);
bool uiIsCtrlDimmed(int panel, int control);
int uiGetCtrlBackColor(int panel, int control);
int uiGetCtrlPrecision(int panel, int control);
double uiGetCtrlIncrement(int panel, int control);
int uiGetTimerInterval(int panel, int control);
bool uiIsTimerEnabled(int panel, int control);
int uiTabPageCount(int panel, int control);
std::string uiGetTabPageLabel(int panel, int control, int index);
// Lists: index of the first item with `value` (-1 none).
int uiListIndexOfValue(int panel, int control, int value);

// Tables.
int uiTableColumns(int panel, int control);
std::string uiTableGetColumnLabel(int panel, int control, int column);

// Graphs: the plots in drawing order, a plot's point count (-1 unknown),
// style and thickness, whether an axis scales itself, the active cursor.
std::vector<int> uiGetPlots(int panel, int control);
int uiGetPlotPointCount(int panel, int control, int plot);
UiLineStyle uiGetPlotStyle(int panel, int control, int plot);
int uiGetPlotThickness(int panel, int control, int plot);
bool uiIsAxisAuto(int panel, int control, UiAxis axis);
// The time (X) axis's tick labels as the graph draws them now.
std::vector<std::string> uiGetTimeLabels(int panel, int control);
int uiGetActiveCursor(int panel, int control);

// Trees: node count, parent key ("" for a root node or an unknown key), next
// sibling key ("" none).
int uiTreeCount(int panel, int control);
std::string uiTreeParent(int panel, int control, const std::string& key);
std::string uiTreeNextSibling(int panel, int control, const std::string& key);
// Text in column `column` of a node (0: its own text).
std::string uiTreeColumnText(int panel, int control, const std::string& key, int column);
// The tooltip of a node's column 0 (its whole text, for a name cut at the edge).
std::string uiTreeTooltip(int panel, int control, const std::string& key);

// Menus: whether a menu or item is dimmed, whether an item shows a check
// box, and its keyboard shortcut ("Ctrl+O", "Del", "F11"; "" none).
bool uiIsMenuDimmed(int menuBar, int id);
bool uiIsMenuCheckable(int menuBar, int item);
std::string uiGetMenuShortcut(int menuBar, int item);

// ---------------------------------------------------------------------------
// Engine calls that only the tests make
// ---------------------------------------------------------------------------

// A vertical scroll bar (and the wheel) when children reach below the client
// area; otherwise they are clipped.
int uiSetPanelScrollable(int panel, bool scrollable);
// Creates a control at run time; its id is one above the panel's highest. Id or -1.
int uiNewCtrl(int panel, UiCtrlKind kind, const std::string& label, int top, int left, int height, int width);
// Removes a control.
int uiDiscardCtrl(int panel, int control);
// Numeric: accepted range.
int uiSetCtrlRange(int panel, int control, double minimum, double maximum);
// Timers: the interval, ms.
int uiSetTimerInterval(int panel, int control, int milliseconds);
// Appends `count` columns; 0 / -1.
int uiTableAddColumns(int panel, int control, int count);
// Width of a table column, pixels.
int uiTableSetColumnWidth(int panel, int control, int column, int width);
// Path of the page the help window shows now ("" when it is closed).
std::string uiHelpFileShown();
// The section of it shown ("" the page's top).
std::string uiHelpSectionShown();
// F1 pressed with the keyboard focus in a control (0: the panel). 0 / -1.
int uiSimulateHelpKey(int panel, int control);
// Shows or hides an axis's numeric labels (the plotting area grows without them).
int uiSetAxisLabelsVisible(int panel, int control, UiAxis axis, bool visible);
// Replaces a trace's arrays keeping its handle and attributes. 0 / -1.
int uiSetPlotData(int panel, int control, int plot, UiArray x, UiArray y);
// Text in column `column` (from 1; column 0 is the node text) when the tree has columns.
int uiTreeSetColumnText(int panel, int control, const std::string& key, int column, const std::string& text);
// Sorts the root nodes by a column now, as a click on its header would.
int uiTreeSortByColumn(int panel, int control, int column, bool ascending);
// Changes the text of a progress dialog.
int uiProgressSetLabel(int progress, const std::string& label);
// The text shown when the mouse rests on a menu item ("" none).
std::string uiGetMenuTooltip(int menuBar, int item);
// Asks for a text, starting from `answer`. 1 accepted (answer written), 0 cancelled.
int uiPrompt(const std::string& title, const std::string& text, std::string& answer);
