// Parsed panel resource files (format at the top of resource.cpp). Plain
// data, no widgets: the panel builder turns it into windows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_controls.h"

namespace uires {

struct Item {
    std::string label;
    int value = 0;
};

struct Control {
    std::string name;
    int id = 0;
    UiCtrlKind kind = UI_CTRL_NONE;
    std::string label;
    int top = 0, left = 0, height = -1, width = -1; // -1: default size of the kind
    std::string callback;
    std::string help; // section of the guide
    bool hidden = false;
    bool dimmed = false;
    int textColor = -1; // -1: default
    int backColor = -1;
    std::string fontFamily;
    int fontPoints = 0;
    bool fontBold = false;
    int mouseEventsMs = -1; // -1: no mouse-move events
    // kind-specific
    bool isDouble = false;
    double value = 0.0;
    bool hasValue = false;
    int precision = -1;
    double increment = 1.0;
    bool hasRange = false;
    double rangeMin = 0.0, rangeMax = 0.0;
    bool indicator = false;
    std::string text;
    std::vector<Item> items;
    std::string image;
    std::vector<std::pair<std::string, int>> columns; // label, width (-1 default)
    int rows = 0;
    bool xAuto = true, yAuto = true;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int plotColor = -1;
    bool axisLabels = true;
    int interval = 1000;
    bool enabled = true;
    std::vector<std::pair<int, std::string>> images; // tree image list
    bool multiSelect = false;
    int pageSize = 0;
    std::vector<std::pair<std::string, std::string>> pages; // label, panel name
};

struct Panel {
    std::string name;
    int number = 0;
    std::string title;
    int top = 0, left = 0, height = 200, width = 300;
    bool titleBar = true;
    int titleColor = -1;
    int color = -1;
    bool resizable = true;
    bool scrollable = false;
    bool floating = false;
    std::string callback;
    std::string help; // section of the guide
    int menuBar = 0;
    std::vector<Control> controls;
};

struct MenuNode {
    enum Kind { Menu, Item, Separator, Submenu } kind = Item;
    std::string name;
    int id = 0;
    std::string label;
    std::string callback;
    bool checked = false;
    bool checkable = false; // shows a check box (implied by checked)
    bool dimmed = false;
    std::string shortcut;           // key sequence in portable text ("Ctrl+O", "Del", "F11")
    std::vector<MenuNode> children; // items of a menu or submenu
};

struct MenuBar {
    std::string name;
    int number = 0;
    std::vector<MenuNode> menus;
};

struct File {
    std::vector<Panel> panels;
    std::vector<MenuBar> menuBars;
    const Panel* panelByNumber(int number) const;
    const Panel* panelByName(const std::string& name) const;
    const MenuBar* menuBarByNumber(int number) const;
};

// Parses resource text. On failure returns nullptr and writes "line N: why".
std::shared_ptr<const File> parse(const std::string& text, std::string& error);

// Finds `file` (relative to the program folder unless absolute; the name's
// letter case is ignored when the exact name is missing), reads and parses it
// once per run. nullptr when missing or malformed.
std::shared_ptr<const File> load(const std::string& file);

// The path `file` resolves to beside the program ("" when no such file).
std::string resolvePath(const std::string& file);

} // namespace uires
