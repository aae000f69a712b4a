// Menu bars, their menus and items, and pop-up menus. The ids of menus and
// items are unique within a menu bar.
#pragma once

#include <string>
#include <vector>

// Loads menu bar `number` of resource `file`; attached to `panel` when > 0 (0: pop-up only). Handle or -1.
int uiLoadMenuBar(int panel, const std::string& file, int number);
// Menu bar shown by a panel (its resource's or loaded onto it), or 0.
int uiPanelMenuBar(int panel);
// Every menu bar loaded, oldest first.
std::vector<int> uiMenuBars();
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
// The text shown when the mouse rests on an item ("" none). 0 / -1.
int uiSetMenuTooltip(int menuBar, int item, const std::string& text);
int uiSetMenuChecked(int menuBar, int item, bool checked);
bool uiIsMenuChecked(int menuBar, int item);
int uiSetMenuDimmed(int menuBar, int id, bool dimmed);
// Adds an item to `menu` before `beforeItem` (-1 appends); new id or -1.
int uiNewMenuItem(int menuBar, int menu, const std::string& name, int beforeItem,
                  const std::string& callbackName, void* callbackData = nullptr);
// Removes an item.
int uiDiscardMenuItem(int menuBar, int item);
// Pops `menu` up at (top, left) relative to `panel` (the mouse when top < 0),
// runs the chosen item's callback and returns its id, or 0 when nothing was chosen.
int uiPopupMenu(int menuBar, int menu, int panel, int top = -1, int left = -1);
