// The user-interface engine: panels, controls, menus, pop-ups, timers and the
// event loop behind integer handles. Every module talks to windows through
// this header only; no Qt type appears here.
//
// Conventions
// - Panel handles are positive and never reused within a run; a failed load
//   or copy gives a negative value. Panel 0 as a parent means "top level".
// - Controls are the positive integer ids the resource file gives them.
// - Colours are 0xRRGGBB; UI_TRANSPARENT (0x1000000) means "no colour".
// - Functions return 0 on success and -1 on failure unless stated; getters
//   return 0 / empty / -1 for unknown handles. Nothing throws.
// - Positions are (top, left) in pixels relative to the parent panel's
//   client area; sizes are (height, width) of the client area. A panel's
//   title bar lies above its top.
// - Table cells are (column, row), both from 1. List items count from 0.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Events and callbacks
// ---------------------------------------------------------------------------

enum UiEvent {
    UI_EVENT_NONE = 0,
    UI_EVENT_COMMIT = 1,        // the user finished changing a value / pressed a button
    UI_EVENT_VALUE_CHANGED,     // a value changed (typing, toggle, ring, scroll bar, graph cursor)
    UI_EVENT_LEFT_CLICK,        // data1 = y, data2 = x (pixels, relative to the control or panel)
    UI_EVENT_LEFT_DOUBLE_CLICK, // data1 = y, data2 = x
    UI_EVENT_RIGHT_CLICK,       // data1 = y, data2 = x
    UI_EVENT_GOT_FOCUS,
    UI_EVENT_LOST_FOCUS,
    UI_EVENT_CLOSE,          // panel: the user closed it (title-bar button or window manager)
    UI_EVENT_PANEL_SIZE,     // panel: the user resized it
    UI_EVENT_PANEL_MOVE,     // panel: the user moved it
    UI_EVENT_TIMER_TICK,     // timer control fired
    UI_EVENT_MOUSE_MOVE,     // only after uiEnableMouseEvents; data1 = y, data2 = x
    UI_EVENT_LEFT_BUTTON_UP, // only after uiEnableMouseEvents; data1 = y, data2 = x
    UI_EVENT_KEYPRESS,       // data1 = key code (Unicode or UI_KEY_*), data2 = modifiers
    UI_EVENT_EXPAND,         // tree: a node was expanded (key: uiTreeEventKey)
    UI_EVENT_COLLAPSE,       // tree: a node was collapsed
    UI_EVENT_DRAG_BEGIN,     // tree: the user started dragging the selected nodes
};
// Tree node events (LEFT_CLICK, LEFT_DOUBLE_CLICK, RIGHT_CLICK, EXPAND,
// COLLAPSE, DRAG_BEGIN) carry data1 = mouse button (1 left, 2 right, 0 none)
// and data2 = keyboard modifiers; the node is given by uiTreeEventKey().

// Keyboard modifiers (bit mask), as reported by uiKeyModifiers() and events.
enum UiModifier { UI_MOD_SHIFT = 1, UI_MOD_CTRL = 2, UI_MOD_ALT = 4 };
enum UiKey { UI_KEY_ENTER = 0x1000, UI_KEY_ESCAPE, UI_KEY_DELETE, UI_KEY_UP, UI_KEY_DOWN };

// Control and panel callback; panel callbacks get control = 0. The result is
// ignored by the engine (return 0).
using UiCallback = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
// Menu-item callback.
using UiMenuCallback = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

// Binds a callback name (as written in resource files) to a function; 0 / -1 on empty name.
int uiRegisterCallback(const std::string& name, UiCallback fn);
// Binds a menu-item callback name to a function.
int uiRegisterMenuCallback(const std::string& name, UiMenuCallback fn);

// ---------------------------------------------------------------------------
// Start-up, loop, simulation
// ---------------------------------------------------------------------------

// Creates the application (once; later calls return 0). 0 / -1.
int uiInit(int argc, char** argv);
// Folder of the program's own files (resources, Config/, Iconos/, Help/),
// without a trailing "/": the executable's folder when they lie beside it,
// else share/oscview beside the executable's bin/ folder (an installation).
std::string uiProgramDir();
// True when there is no real display (offscreen/minimal platform): pop-ups never block.
bool uiIsHeadless();
// Size of the primary screen in pixels.
void uiScreenSize(int& height, int& width);
// Runs the event loop until a callback calls uiQuitLoop; returns its value.
int uiRunLoop();
// Ends the innermost uiRunLoop with `value`.
void uiQuitLoop(int value);
// Runs the events that are pending now (repaints, timers due, queued events).
void uiProcessEvents();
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

// ---------------------------------------------------------------------------
// Mouse and pointer
// ---------------------------------------------------------------------------

enum UiPointer {
    UI_POINTER_DEFAULT = 0,
    UI_POINTER_CROSS,
    UI_POINTER_ZOOM, // the zoom tool
    UI_POINTER_DRAG, // dragging records or channels
    UI_POINTER_WAIT,
    UI_POINTER_HAND,
    UI_POINTER_SYNC,   // busy synchronising graphs
    UI_POINTER_CUSTOM, // a marked pointer (picked tree node)
};
// Sets the application's pointer shape; it reads back unchanged with uiGetPointer.
void uiSetPointer(UiPointer shape);
// The shape last set with uiSetPointer (the wait cursor does not change it).
UiPointer uiGetPointer();
// Pointer shape over one control (control 0: over the panel); UI_POINTER_DEFAULT follows the application.
int uiSetCtrlPointer(int panel, int control, UiPointer shape);
// Pointer shape set for one control or panel.
UiPointer uiGetCtrlPointer(int panel, int control);
// Shows the wait cursor while on > 0 calls outnumber off calls (nests).
void uiSetWaitCursor(bool on);
// Mouse position relative to a panel's client area (control 0) or to a control. 0 / -1.
int uiGetMousePos(int panel, int control, int& x, int& y);
// Mouse buttons now held: bit 1 left, bit 2 right.
int uiMouseButtons();
// Keyboard modifiers now held (UI_MOD_*).
int uiKeyModifiers();
// Deepest visible panel under the mouse, or 0.
int uiPanelAtMouse();
// Tests: pretend the mouse is at (x, y) relative to a panel or control, with
// `buttons` and `modifiers` held; until uiScriptMouseOff. 0 / -1.
int uiScriptMouse(int panel, int control, int x, int y, int buttons = 0, int modifiers = 0);
// Tests: back to the real mouse and keyboard.
void uiScriptMouseOff();

// ---------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------

struct UiRect {
    int top = 0, left = 0, height = 0, width = 0;
};

// Loads panel `number` of resource `file` (relative to the program folder,
// letter case of the file name ignored) into `parent` (0 top level); hidden. Handle or -1.
int uiLoadPanel(int parent, const std::string& file, int number);
// Loads the panel with constant name `name` (e.g. "pnlMain") from `file`. Handle or -1.
int uiLoadPanelByName(int parent, const std::string& file, const std::string& name);
// Copies panel `source` (its controls and values, not its child panels) into
// `parent` with `title`, at (top, left); hidden. Handle or -1.
int uiDuplicatePanel(int source, int parent, const std::string& title, int top, int left);
// Creates an empty panel in `parent`; hidden. Handle or -1.
int uiNewPanel(int parent, const std::string& title, int top, int left, int height, int width);
// Shows the panel and brings it in front of its siblings.
int uiDisplayPanel(int panel);
// Hides the panel.
int uiHidePanel(int panel);
// Destroys the panel, its controls and child panels; their handles become invalid.
int uiDiscardPanel(int panel);
// True while `panel` names a live panel.
bool uiPanelExists(int panel);
// Parent panel handle (0 for a top-level panel, -1 unknown panel).
int uiPanelParent(int panel);
// Child panels of `panel` in creation order (0: the top-level panels).
std::vector<int> uiChildPanels(int panel);
// Panel's resource constant name ("" for copies and new panels).
std::string uiPanelName(int panel);
// Moves the panel's client area to (top, left).
int uiSetPanelPos(int panel, int top, int left);
// Sets the client area's height and width.
int uiSetPanelSize(int panel, int height, int width);
// Client-area position and size.
UiRect uiGetPanelRect(int panel);
// Title text.
int uiSetPanelTitle(int panel, const std::string& title);
std::string uiGetPanelTitle(int panel);
// Shows or hides the title bar.
int uiSetPanelTitleBar(int panel, bool visible);
bool uiPanelHasTitleBar(int panel);
// Title-bar colour (child panels).
int uiSetPanelTitleBarColor(int panel, int rgb);
int uiGetPanelTitleBarColor(int panel);
// Background colour of the client area.
int uiSetPanelColor(int panel, int rgb);
int uiGetPanelColor(int panel);
// Visibility; a visible panel inside a hidden parent still counts as visible.
int uiSetPanelVisible(int panel, bool visible);
bool uiIsPanelVisible(int panel);
// Whether the user may resize the panel by its frame.
int uiSetPanelResizable(int panel, bool resizable);
// Scroll bars when children reach past the client area (otherwise they are clipped).
int uiSetPanelScrollable(int panel, bool scrollable);
// Binds the panel's callback by name ("" removes it).
int uiSetPanelCallback(int panel, const std::string& callbackName, void* callbackData = nullptr);
// Makes the panel the active one (focus, front of its siblings).
int uiSetActivePanel(int panel);
// The active panel, or 0.
int uiGetActivePanel();
// True when no visible sibling panel lies in front of `panel`.
bool uiIsPanelFrontmost(int panel);
// Writes the panel's current image to a PNG or BMP file (by extension). 0 / -1.
int uiSavePanelImage(int panel, const std::string& path);

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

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
};

// Creates a control at run time; its id is one above the panel's highest. Id or -1.
int uiNewCtrl(int panel, UiCtrlKind kind, const std::string& label, int top, int left, int height, int width);
// Removes a control.
int uiDiscardCtrl(int panel, int control);
// Kind of a control (UI_CTRL_NONE when unknown).
UiCtrlKind uiCtrlKind(int panel, int control);
// Control id by its resource constant name, or -1.
int uiControlId(int panel, const std::string& name);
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

// Label (the caption beside or on the control).
int uiSetCtrlLabel(int panel, int control, const std::string& label);
std::string uiGetCtrlLabel(int panel, int control);
int uiSetCtrlVisible(int panel, int control, bool visible);
bool uiIsCtrlVisible(int panel, int control);
// Dimmed controls show greyed and take no input.
int uiSetCtrlDimmed(int panel, int control, bool dimmed);
bool uiIsCtrlDimmed(int panel, int control);
int uiSetCtrlPos(int panel, int control, int top, int left);
int uiSetCtrlSize(int panel, int control, int height, int width);
UiRect uiGetCtrlRect(int panel, int control);
int uiSetCtrlTextColor(int panel, int control, int rgb);
int uiGetCtrlTextColor(int panel, int control);
// Background colour (UI_TRANSPARENT: the panel shows through).
int uiSetCtrlBackColor(int panel, int control, int rgb);
int uiGetCtrlBackColor(int panel, int control);
// Font family ("" keeps it), size in points (0 keeps it) and weight.
int uiSetCtrlFont(int panel, int control, const std::string& family, int points, bool bold);
// Binds the control's callback by name ("" removes it).
int uiSetCtrlCallback(int panel, int control, const std::string& callbackName, void* callbackData = nullptr);
// Gives the keyboard focus to a control.
int uiSetActiveCtrl(int panel, int control);
// Control with the focus in the panel, or 0.
int uiGetActiveCtrl(int panel);
// Image of a picture or command button from a file path (absolute or relative to the program folder).
int uiSetCtrlImage(int panel, int control, const std::string& path);
// The image path as last set ("" when none).
std::string uiGetCtrlImage(int panel, int control);
// Numeric: decimals shown.
int uiSetCtrlPrecision(int panel, int control, int decimals);
int uiGetCtrlPrecision(int panel, int control);
// Numeric: arrow step.
int uiSetCtrlIncrement(int panel, int control, double step);
double uiGetCtrlIncrement(int panel, int control);
// Numeric: accepted range.
int uiSetCtrlRange(int panel, int control, double minimum, double maximum);
// Asks for UI_EVENT_MOUSE_MOVE and UI_EVENT_LEFT_BUTTON_UP on a control,
// moves no more often than every `minIntervalMs`.
int uiEnableMouseEvents(int panel, int control, bool on, int minIntervalMs = 0);

// Timers.
int uiSetTimerInterval(int panel, int control, int milliseconds);
int uiGetTimerInterval(int panel, int control);
int uiSetTimerEnabled(int panel, int control, bool enabled);
bool uiIsTimerEnabled(int panel, int control);

// Scroll bars (value: uiSet/GetCtrlInt; the user's moves raise VALUE_CHANGED, releases COMMIT).
int uiSetScrollRange(int panel, int control, int minimum, int maximum);
// Page size: the span one thumb covers.
int uiSetScrollPageSize(int panel, int control, int pageSize);
int uiGetScrollPageSize(int panel, int control);

// Tabs: each page is a child panel, created empty or given by the resource.
// Adds a page; returns its panel handle or -1.
int uiTabAddPage(int panel, int control, const std::string& label);
int uiTabPageCount(int panel, int control);
// Panel handle of page `index` (from 0), or -1.
int uiTabPagePanel(int panel, int control, int index);
int uiSetTabPageLabel(int panel, int control, int index, const std::string& label);
std::string uiGetTabPageLabel(int panel, int control, int index);

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

int uiTableRows(int panel, int control);
int uiTableColumns(int panel, int control);
// Inserts `count` empty rows before row `row` (from 1; -1 appends). 0 / -1.
int uiTableInsertRows(int panel, int control, int row, int count = 1);
// Deletes `count` rows from `row` (-1 count: to the end). 0 / -1.
int uiTableDeleteRows(int panel, int control, int row, int count = 1);
// Appends `count` columns; 0 / -1.
int uiTableAddColumns(int panel, int control, int count);
int uiTableSetColumnLabel(int panel, int control, int column, const std::string& label);
std::string uiTableGetColumnLabel(int panel, int control, int column);
int uiTableSetColumnWidth(int panel, int control, int column, int width);
// Cells (column, row) from 1. A cell holds one number or one text; reading a
// number as text formats it, reading a text as number parses its start.
int uiTableSetInt(int panel, int control, int column, int row, int value);
int uiTableSetDouble(int panel, int control, int column, int row, double value);
int uiTableSetText(int panel, int control, int column, int row, const std::string& text);
int uiTableGetInt(int panel, int control, int column, int row);
double uiTableGetDouble(int panel, int control, int column, int row);
std::string uiTableGetText(int panel, int control, int column, int row);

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
// Index of the first item with `value`, or -1.
int uiListIndexOfValue(int panel, int control, int value);
// Current item index (-1 none) / select by index.
int uiListCurrentIndex(int panel, int control);
int uiListSetCurrentIndex(int panel, int control, int index);

// ---------------------------------------------------------------------------
// Graph control
// ---------------------------------------------------------------------------

using UiArray = std::shared_ptr<const std::vector<double>>;

enum UiLineStyle {
    UI_LINE_SOLID = 0,
    UI_LINE_DASH,
    UI_LINE_DOT,
    UI_LINE_DASH_DOT,
    UI_LINE_DASH_DOT_DOT,
};
enum UiAxis { UI_AXIS_X = 0, UI_AXIS_Y = 1 };
inline constexpr int UI_TRANSPARENT = 0x1000000;
inline constexpr int UI_CURSORS = 5; // cursors are numbered 1..5

// Plots y against x (same length; x non-decreasing) as one trace; the arrays are
// shared, never copied. Plot handle (> 0) or -1.
int uiPlotXY(int panel, int control, UiArray x, UiArray y, int rgb, UiLineStyle style = UI_LINE_SOLID,
             int thickness = 1);
// Convenience form that takes the arrays over.
int uiPlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, int rgb,
             UiLineStyle style = UI_LINE_SOLID, int thickness = 1);
// Straight line between two data points. Plot handle or -1.
int uiPlotLine(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               UiLineStyle style = UI_LINE_SOLID);
// Rectangle between two data corners, border `rgb`, fill (UI_TRANSPARENT: none). Plot handle or -1.
int uiPlotRect(int panel, int control, double x0, double y0, double x1, double y1, int rgb,
               int fillRgb = UI_TRANSPARENT);
// Replaces a trace's arrays keeping its handle and attributes. 0 / -1.
int uiSetPlotData(int panel, int control, int plot, UiArray x, UiArray y);
// Deletes one plot; plot -1 deletes all. 0 / -1.
int uiDeletePlot(int panel, int control, int plot);
// The arrays of a plot exactly as plotted (lines/rectangles: their two corners). 0 / -1.
int uiGetPlotData(int panel, int control, int plot, UiArray& x, UiArray& y);
// Number of points of a plot (-1 unknown).
int uiGetPlotPointCount(int panel, int control, int plot);
// Handles of the graph's plots in drawing order.
std::vector<int> uiGetPlots(int panel, int control);
int uiSetPlotColor(int panel, int control, int plot, int rgb);
int uiGetPlotColor(int panel, int control, int plot);
int uiSetPlotStyle(int panel, int control, int plot, UiLineStyle style);
UiLineStyle uiGetPlotStyle(int panel, int control, int plot);
int uiSetPlotThickness(int panel, int control, int plot, int thickness);
int uiGetPlotThickness(int panel, int control, int plot);
int uiSetPlotVisible(int panel, int control, int plot, bool visible);
bool uiIsPlotVisible(int panel, int control, int plot);

// Fixes an axis to [minimum, maximum], or lets it follow the visible plots (autoscale).
int uiSetAxisRange(int panel, int control, UiAxis axis, bool autoscale, double minimum = 0.0,
                   double maximum = 0.0);
// The range the axis shows now. 0 / -1.
int uiGetAxisRange(int panel, int control, UiAxis axis, double& minimum, double& maximum);
bool uiIsAxisAuto(int panel, int control, UiAxis axis);
// Shows or hides an axis's numeric labels (the plotting area grows without them).
int uiSetAxisLabelsVisible(int panel, int control, UiAxis axis, bool visible);
// Background of the plotting area.
int uiSetPlotAreaColor(int panel, int control, int rgb);
int uiGetPlotAreaColor(int panel, int control);
// Plotting area in pixels relative to the control (for mouse-to-data mapping).
UiRect uiGetPlotArea(int panel, int control);

// Cursors 1..5: vertical lines at x (y is kept for the crossing mark).
int uiSetCursorPos(int panel, int control, int cursor, double x, double y);
int uiGetCursorPos(int panel, int control, int cursor, double& x, double& y);
// Colour; UI_TRANSPARENT hides the cursor.
int uiSetCursorColor(int panel, int control, int cursor, int rgb);
int uiGetCursorColor(int panel, int control, int cursor);
// A movable cursor follows the mouse while the left button is held in the
// plotting area (raising VALUE_CHANGED).
int uiSetCursorMovable(int panel, int control, int cursor, bool movable);
bool uiIsCursorMovable(int panel, int control, int cursor);
// The cursor that keyboard and mouse act on first.
int uiSetActiveCursor(int panel, int control, int cursor);
int uiGetActiveCursor(int panel, int control);

// ---------------------------------------------------------------------------
// Canvas (pixel coordinates relative to the control)
// ---------------------------------------------------------------------------

int uiCanvasClear(int panel, int control);
// Pen used by the drawing calls below.
int uiCanvasSetPen(int panel, int control, int rgb, int width, UiLineStyle style);
int uiCanvasLine(int panel, int control, int x0, int y0, int x1, int y1);
// Oval inside the rectangle; filled with `fillRgb` unless UI_TRANSPARENT.
int uiCanvasOval(int panel, int control, UiRect bounds, int fillRgb = UI_TRANSPARENT);
// Text with its top-left corner at (x, y), in the pen colour.
int uiCanvasText(int panel, int control, int x, int y, const std::string& text);

// ---------------------------------------------------------------------------
// Tree control (keys unique within the control; "" as a key means the root)
// ---------------------------------------------------------------------------

enum UiTreeRelation {
    UI_TREE_LAST_CHILD = 0, // last child of the relative node
    UI_TREE_FIRST_CHILD,    // first child of the relative node
    UI_TREE_NEXT_SIBLING,   // right after the relative node
};

// Adds a node; relativeKey "" adds a root node (last or first by relation). 0 / -1 (key taken or relative
// missing).
int uiTreeAdd(int panel, int control, const std::string& relativeKey, UiTreeRelation relation,
              const std::string& key, const std::string& text, int image = -1);
// Removes a node and all its descendants.
int uiTreeRemove(int panel, int control, const std::string& key);
// Removes every node.
int uiTreeClear(int panel, int control);
bool uiTreeExists(int panel, int control, const std::string& key);
// Node count.
int uiTreeCount(int panel, int control);
// Every key, depth first in display order.
std::vector<std::string> uiTreeKeys(int panel, int control);
// Parent key ("" for a root node or an unknown key).
std::string uiTreeParent(int panel, int control, const std::string& key);
// Children keys in order ("" lists the root nodes).
std::vector<std::string> uiTreeChildren(int panel, int control, const std::string& key);
// Next sibling key, or "".
std::string uiTreeNextSibling(int panel, int control, const std::string& key);
int uiTreeSetText(int panel, int control, const std::string& key, const std::string& text);
std::string uiTreeText(int panel, int control, const std::string& key);
// Renames a node's key (fails when the new key is taken).
int uiTreeSetKey(int panel, int control, const std::string& key, const std::string& newKey);
// Text in column `column` (from 1; column 0 is the node text) when the tree has columns.
int uiTreeSetColumnText(int panel, int control, const std::string& key, int column, const std::string& text);
int uiTreeSetImage(int panel, int control, const std::string& key, int image);
int uiTreeImage(int panel, int control, const std::string& key);
int uiTreeSetExpanded(int panel, int control, const std::string& key, bool expanded);
bool uiTreeIsExpanded(int panel, int control, const std::string& key);
int uiTreeSetColor(int panel, int control, const std::string& key, int rgb);
int uiTreeColor(int panel, int control, const std::string& key);
int uiTreeSetBold(int panel, int control, const std::string& key, bool bold);
bool uiTreeIsBold(int panel, int control, const std::string& key);
// Sorts a node's children by text ("" sorts the root nodes).
int uiTreeSortChildren(int panel, int control, const std::string& key);
// Makes a node the current (selected) one; "" clears the selection.
int uiTreeSelect(int panel, int control, const std::string& key);
// Current node key, or "".
std::string uiTreeSelected(int panel, int control);
// All selected keys in display order (several with multi-selection).
std::vector<std::string> uiTreeSelectedKeys(int panel, int control);
int uiTreeSetMultiSelect(int panel, int control, bool on);
// Expands the ancestors and scrolls the node into view.
int uiTreeEnsureVisible(int panel, int control, const std::string& key);
// Image `index` of the control's image list from a file.
int uiTreeSetImageFile(int panel, int control, int index, const std::string& path);
// Column headers (list view form); an empty list shows the plain tree.
int uiTreeSetColumns(int panel, int control, const std::vector<std::string>& headers);
int uiTreeSetColumnHeader(int panel, int control, int column, const std::string& header);
int uiTreeSetColumnWidth(int panel, int control, int column, int width);
// Shows the header and columns (report view) or only the node texts.
int uiTreeSetReportView(int panel, int control, bool report);
// Key of the node the last tree event of this control was about.
std::string uiTreeEventKey(int panel, int control);

// ---------------------------------------------------------------------------
// Menus (ids of menus and items are unique within a menu bar)
// ---------------------------------------------------------------------------

// Loads menu bar `number` of resource `file`; attached to `panel` when > 0 (0: pop-up only). Handle or -1.
int uiLoadMenuBar(int panel, const std::string& file, int number);
// Menu bar shown by a panel (its resource's or loaded onto it), or 0.
int uiPanelMenuBar(int panel);
// Destroys a menu bar (detaching it from its panel).
int uiDiscardMenuBar(int menuBar);
// Height in pixels of the menu bar a panel shows (0 when none).
int uiMenuBarHeight(int panel);
// First menu of the bar / next menu, 0 at the end.
int uiFirstMenu(int menuBar);
int uiNextMenu(int menuBar, int menu);
// First item of a menu or submenu / next item, 0 at the end.
int uiFirstMenuItem(int menuBar, int menu);
int uiNextMenuItem(int menuBar, int item);
bool uiIsMenuSeparator(int menuBar, int item);
// Submenu opened by an item, or 0.
int uiMenuItemSubmenu(int menuBar, int item);
// Name of a menu or item.
int uiSetMenuName(int menuBar, int id, const std::string& name);
std::string uiGetMenuName(int menuBar, int id);
int uiSetMenuChecked(int menuBar, int item, bool checked);
bool uiIsMenuChecked(int menuBar, int item);
int uiSetMenuDimmed(int menuBar, int id, bool dimmed);
bool uiIsMenuDimmed(int menuBar, int id);
// Adds an item to `menu` before `beforeItem` (-1 appends); new id or -1.
int uiNewMenuItem(int menuBar, int menu, const std::string& name, int beforeItem,
                  const std::string& callbackName, void* callbackData = nullptr);
// Removes an item.
int uiDiscardMenuItem(int menuBar, int item);
// Pops `menu` up at (top, left) relative to `panel` (the mouse when top < 0),
// runs the chosen item's callback and returns its id, or 0 when nothing was chosen.
int uiPopupMenu(int menuBar, int menu, int panel, int top = -1, int left = -1);

// ---------------------------------------------------------------------------
// Pop-ups (all answerable by script; headless runs never block)
// ---------------------------------------------------------------------------

// Shows a message with an OK button.
void uiMessage(const std::string& title, const std::string& text);
// Asks with 2-3 buttons; Enter answers `enterButton`, Escape `escapeButton` (from 1). The chosen button (from
// 1).
int uiChoice(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
             int enterButton = 1, int escapeButton = 2);
// Asks for a text, starting from `answer`. 1 accepted (answer written), 0 cancelled.
int uiPrompt(const std::string& title, const std::string& text, std::string& answer);
// File selection; filter "Records (*.cfg *.osc);;All files (*)". 1 chosen (path written), 0 cancelled.
int uiFileSelect(const std::string& title, const std::string& directory, const std::string& filter, bool save,
                 std::string& path);
// Directory selection. 1 chosen, 0 cancelled.
int uiDirSelect(const std::string& title, const std::string& directory, std::string& path);
// Shows `panel` modally until it is hidden or discarded (by its own callbacks). 0 / -1.
int uiPopupPanel(int panel);
// Progress dialog; modal. Handle or -1.
int uiProgressOpen(const std::string& title, const std::string& label, bool cancellable);
// Sets the percentage (0..100); processEvents lets pending events run. 1 when the user cancelled, else 0.
int uiProgressUpdate(int progress, int percent, bool processEvents);
int uiProgressSetLabel(int progress, const std::string& label);
// Removes the dialog.
int uiProgressClose(int progress);

// Scripting for tests and headless runs. Each pop-up except uiMessage takes
// the oldest queued answer instead of asking:
//   uiChoice: the button number ("1"; out of range means Escape);
//   uiPrompt: the text ("\x18" cancels);
//   uiFileSelect / uiDirSelect: the path ("" cancels);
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

struct UiPopupRecord {
    std::string kind; // "message", "choice", "prompt", "file", "dir", "menu", "panel", "progress"
    std::string title;
    std::string text;   // message text, question, or progress label
    std::string answer; // what was answered ("" for messages)
};
// Every pop-up shown since start or uiClearPopupLog, oldest first.
const std::vector<UiPopupRecord>& uiPopupLog();
void uiClearPopupLog();
// Text of the last uiMessage ("" when none).
std::string uiLastMessage();
