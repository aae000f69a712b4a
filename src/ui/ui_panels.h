// Panels: windows and the child panels inside them, loaded from resource
// files or made at run time.
#pragma once

#include <string>
#include <vector>

#include "ui_core.h"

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
// Scrolls the scrollable parent of child panel `panel` so that the panel is
// in view (nothing when the parent does not scroll). 0 / -1.
int uiScrollToPanel(int panel);
// Makes the panel the active one (focus, front of its siblings).
int uiSetActivePanel(int panel);
// The active panel, or 0.
int uiGetActivePanel();
// Every panel, oldest first.
std::vector<int> uiPanels();
// True when no visible sibling panel lies in front of `panel`.
bool uiIsPanelFrontmost(int panel);
// Writes the panel's current image to a PNG or BMP file (by extension). 0 / -1.
int uiSavePanelImage(int panel, const std::string& path);
// Writes the panel as an SVG drawing of its own size: texts as text and the
// graphs' traces, grid and cursors as lines, drawn afresh. 0 / -1.
int uiSavePanelSvg(int panel, const std::string& path);
// Puts the panel's current image on the clipboard. 0 / -1.
int uiClipboardPutPanelImage(int panel);
