// The user-interface engine's ground: events, callbacks, start-up, the event
// loop and the pointer.
//
// Conventions of every engine header
// - Panel handles are positive and never reused within a run; a failed load
//   or copy gives a negative value. Panel 0 as a parent means "top level".
// - Controls are the positive integer ids the resource file gives them.
// - Colours are 0xRRGGBB; UI_TRANSPARENT (0x1000000) means "no colour" and
//   the flag UI_TRANSLUCENT a colour drawn translucent.
// - Functions return 0 on success and -1 on failure unless stated; getters
//   return 0 / empty / -1 for unknown handles. Nothing throws.
// - Positions are (top, left) in pixels relative to the parent panel's
//   client area; sizes are (height, width) of the client area. A panel's
//   title bar lies above its top.
// - Table cells are (column, row), both from 1. List items count from 0.
#pragma once

#include <string>
#include <vector>

// Colours are 0xRRGGBB; this value means "no colour".
inline constexpr int UI_TRANSPARENT = 0x1000000;
// A colour with this flag is drawn translucent, over what lies beneath
// (a message's background veils only its text).
inline constexpr int UI_TRANSLUCENT = 0x2000000;
inline constexpr int uiTranslucent(int rgb) {
    return (rgb & 0xFFFFFF) | UI_TRANSLUCENT;
}

struct UiRect {
    int top = 0, left = 0, height = 0, width = 0;
};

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
    UI_EVENT_FILES_DROPPED,  // panel: files were dropped on it (uiDroppedFiles)
    UI_EVENT_FOLDER_CHANGED, // tree: the folder it watches changed (uiTreeWatchFolder)
};
// Tree node events (LEFT_CLICK, LEFT_DOUBLE_CLICK, RIGHT_CLICK, EXPAND,
// COLLAPSE, DRAG_BEGIN) carry data1 = mouse button (1 left, 2 right, 0 none)
// and data2 = keyboard modifiers; the node is given by uiTreeEventKey().

// Keyboard modifiers (bit mask), as events report them.
enum UiModifier { UI_MOD_SHIFT = 1, UI_MOD_CTRL = 2, UI_MOD_ALT = 4 };
enum UiKey {
    UI_KEY_ENTER = 0x1000,
    UI_KEY_ESCAPE,
    UI_KEY_DELETE,
    UI_KEY_UP,
    UI_KEY_DOWN,
    UI_KEY_LEFT,
    UI_KEY_RIGHT
};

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
// Start-up and loop
// ---------------------------------------------------------------------------

// Creates the application (once; later calls return 0). 0 / -1.
int uiInit(int argc, char** argv);
// Folder of the program's own files (resources, Config/, Iconos/, Help/),
// without a trailing "/": the executable's folder when they lie beside it,
// else share/oscview beside the executable's bin/ folder (an installation).
std::string uiProgramDir();
// Size of the primary screen in pixels.
void uiScreenSize(int& height, int& width);
// True while an open list or menu, or a modal dialog, takes the input.
bool uiPopupOpen();
// Runs the event loop until a callback calls uiQuitLoop; returns its value.
int uiRunLoop();
// Ends the innermost uiRunLoop with `value`.
void uiQuitLoop(int value);
// Runs the events that are pending now (repaints, timers due, queued events).
void uiProcessEvents();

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
// Shows the wait cursor while on > 0 calls outnumber off calls (nests).
void uiSetWaitCursor(bool on);
// Lets the user drop files from other programs onto a top-level panel: each
// drop sends UI_EVENT_FILES_DROPPED to the panel callback. 0 / -1.
int uiAcceptFileDrops(int panel);
// Local paths of the files of the drop being told, in the order given.
std::vector<std::string> uiDroppedFiles();

// The system clipboard: puts a text on it (0 / -1), and reads its text.
int uiClipboardPutText(const std::string& text);
std::string uiClipboardText();

// Mouse position relative to a panel's client area (control 0) or to a control. 0 / -1.
int uiGetMousePos(int panel, int control, int& x, int& y);
// Deepest visible panel under the mouse, or 0.
int uiPanelAtMouse();

// True when there is no real display (offscreen/minimal platform): pop-ups never block.
bool uiIsHeadless();
