// Panel resource files (*.uir): the layouts of panels and menu bars.
//
// A resource file is UTF-8 text read line by line. Blank lines and lines
// whose first non-blank character is "#" are ignored. A line is a keyword
// followed by arguments separated by blanks; an argument with blanks is
// written in double quotes, where \" and \\ stand for a quote and a
// backslash. Numbers are decimal, or hexadecimal with 0x (colours 0xRRGGBB).
// Keywords are lower case; "on"/"off" are the two flag values.
//
// Panels
//   panel NAME NUMBER          starts a panel; NAME is the constant the code
//                              uses (pnlMain), NUMBER the number it loads by
//     title "KEY"              title (a language key, relabelled at load)
//     pos TOP LEFT             client-area position in its parent (default 0 0)
//     size HEIGHT WIDTH        client-area size (default 200 300)
//     titlebar on|off          title bar shown (default on)
//     titlecolor 0xRRGGBB      title-bar colour
//     color 0xRRGGBB           background colour
//     resizable on|off         the user may resize it (default on)
//     scroll on|off            scroll bars when children reach past the
//                              client area (default off: they are clipped)
//     floating on|off          a top-level panel that stays above the
//                              program's windows, never takes the focus and
//                              lets clicks through (a tooltip; default off)
//     callback NAME            panel callback (bound by name at start-up)
//     help "SECTION"           the guide's section of this panel (F1)
//     menubar NUMBER           menu bar NUMBER of this file shown on the panel
//     control ... end          its controls, in panel order
//   end
//
// Controls (inside a panel)
//   control NAME ID KIND       NAME a constant (ctrlGraph), ID the integer the
//                              code uses, KIND one of: numeric string textbox
//                              textmsg command toggle checkbox ring listbox
//                              combo table graph canvas picture timer tree
//                              scrollbar tab decoration color
//     label "KEY"              caption (a language key)
//     pos TOP LEFT             position in the panel (default 0 0)
//     size HEIGHT WIDTH        size (default by kind)
//     callback NAME            control callback
//     help "SECTION"           the guide's section of this control (F1)
//     hidden                   not visible
//     dimmed                   greyed, takes no input
//     color 0xRRGGBB           text colour
//     backcolor 0xRRGGBB       background colour (0x1000000 transparent)
//     font "FAMILY" POINTS [bold]
//     mouseevents MS           mouse moves and left releases, at most every MS ms
//   kind-specific lines:
//     numeric:   type int|double, value V, precision N, increment D,
//                range MIN MAX, indicator (read only)
//     string, textbox, textmsg, combo:  text "TEXT" (textmsg: the shown text,
//                a language key)
//     ring, listbox, combo:  item "LABEL" VALUE (repeated, in order),
//                value V (the current item's value)
//     toggle, checkbox:  value 0|1
//     command, picture:  image "PATH" (relative to the program folder)
//     table:     column "KEY" [WIDTH] (repeated), rows N
//     graph:     xrange auto | xrange MIN MAX, yrange auto | yrange MIN MAX,
//                plotcolor 0xRRGGBB (plotting-area background),
//                axislabels on|off
//     timer:     interval MS, enabled on|off
//     tree:      image INDEX "PATH" (repeated: its image list),
//                column "KEY" (repeated: list-view columns), multiselect
//     scrollbar: range MIN MAX, page SIZE, value V
//     tab:       page "KEY" PANELNAME (repeated; PANELNAME is a panel of the
//                same file, loaded as the page's child panel)
//   end
//
// Menu bars
//   menubar NAME NUMBER
//     menu NAME ID "KEY" [callback NAME]     a menu; its items follow
//       item NAME ID "KEY" [callback NAME] [checked] [checkable]
//            [shortcut "KEYS"] [dimmed]
//                                            only checkable items (and
//                                            checked ones) show a check box;
//                                            KEYS as "Ctrl+O", "Del", "F11"
//       separator ID
//       submenu NAME ID "KEY" [callback NAME]  an item opening a submenu
//         item ...                            its items
//       end
//     end
//   end
// Menu and item ids are unique within a menu bar. An item without its own
// callback uses its menu's.
//
// Anything not understood makes the whole file fail to load (the reason and
// line number go to standard error): a half-read layout is worse than none.
#include "ui/impl/resource.h"

#include "ui/impl/engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace uires {

namespace {

struct ParseError {
    std::string why;
};

std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char ch = static_cast<unsigned char>(line[i]);
        if (std::isspace(ch)) {
            ++i;
            continue;
        }
        if (ch == '#' && tokens.empty()) break;
        std::string token;
        if (ch == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    token += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    token += c;
                }
            }
            if (!closed) throw ParseError{"unterminated quote"};
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) token += line[i++];
        }
        tokens.push_back(token);
    }
    return tokens;
}

long long toInteger(const std::string& s) {
    if (s.empty()) throw ParseError{"number expected"};
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 0);
    if (*end != '\0') throw ParseError{"not a number: " + s};
    return v;
}

int toInt(const std::string& s) {
    const long long v = toInteger(s);
    if (v < -2147483647LL || v > 2147483647LL) throw ParseError{"number out of range: " + s};
    return static_cast<int>(v);
}

double toDouble(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0') throw ParseError{"not a number: " + s};
    return v;
}

bool toFlag(const std::string& s) {
    if (s == "on") return true;
    if (s == "off") return false;
    throw ParseError{"on or off expected: " + s};
}

UiCtrlKind toKind(const std::string& s) {
    static const std::pair<const char*, UiCtrlKind> kinds[] = {
        {"numeric", UI_CTRL_NUMERIC},       {"string", UI_CTRL_STRING},
        {"textbox", UI_CTRL_TEXTBOX},       {"textmsg", UI_CTRL_TEXTMSG},
        {"command", UI_CTRL_COMMAND},       {"toggle", UI_CTRL_TOGGLE},
        {"checkbox", UI_CTRL_CHECKBOX},     {"ring", UI_CTRL_RING},
        {"listbox", UI_CTRL_LISTBOX},       {"combo", UI_CTRL_COMBO},
        {"table", UI_CTRL_TABLE},           {"graph", UI_CTRL_GRAPH},
        {"canvas", UI_CTRL_CANVAS},         {"picture", UI_CTRL_PICTURE},
        {"timer", UI_CTRL_TIMER},           {"tree", UI_CTRL_TREE},
        {"scrollbar", UI_CTRL_SCROLLBAR},   {"tab", UI_CTRL_TAB},
        {"decoration", UI_CTRL_DECORATION}, {"color", UI_CTRL_COLOR},
    };
    for (const auto& [name, kind] : kinds)
        if (s == name) return kind;
    throw ParseError{"unknown control kind: " + s};
}

void need(const std::vector<std::string>& t, std::size_t count) {
    if (t.size() != count)
        throw ParseError{"'" + t[0] + "' takes " + std::to_string(count - 1) + " argument(s)"};
}

void axisRange(const std::vector<std::string>& t, bool& autoscale, double& lo, double& hi) {
    if (t.size() == 2 && t[1] == "auto") {
        autoscale = true;
        return;
    }
    need(t, 3);
    autoscale = false;
    lo = toDouble(t[1]);
    hi = toDouble(t[2]);
}

void controlLine(Control& c, const std::vector<std::string>& t) {
    const std::string& k = t[0];
    if (k == "label") {
        need(t, 2);
        c.label = t[1];
    } else if (k == "pos") {
        need(t, 3);
        c.top = toInt(t[1]);
        c.left = toInt(t[2]);
    } else if (k == "size") {
        need(t, 3);
        c.height = toInt(t[1]);
        c.width = toInt(t[2]);
    } else if (k == "callback") {
        need(t, 2);
        c.callback = t[1];
    } else if (k == "help") {
        need(t, 2);
        c.help = t[1];
    } else if (k == "hidden") {
        need(t, 1);
        c.hidden = true;
    } else if (k == "dimmed") {
        need(t, 1);
        c.dimmed = true;
    } else if (k == "color") {
        need(t, 2);
        c.textColor = toInt(t[1]);
    } else if (k == "backcolor") {
        need(t, 2);
        c.backColor = toInt(t[1]);
    } else if (k == "font") {
        if (t.size() != 3 && !(t.size() == 4 && t[3] == "bold"))
            throw ParseError{"font \"FAMILY\" POINTS [bold]"};
        c.fontFamily = t[1];
        c.fontPoints = toInt(t[2]);
        c.fontBold = t.size() == 4;
    } else if (k == "mouseevents") {
        need(t, 2);
        c.mouseEventsMs = std::max(0, toInt(t[1]));
    } else if (k == "type") {
        need(t, 2);
        if (t[1] != "int" && t[1] != "double") throw ParseError{"type int or double expected"};
        c.isDouble = t[1] == "double";
    } else if (k == "value") {
        need(t, 2);
        c.value = toDouble(t[1]);
        c.hasValue = true;
    } else if (k == "precision") {
        need(t, 2);
        c.precision = toInt(t[1]);
    } else if (k == "increment") {
        need(t, 2);
        c.increment = toDouble(t[1]);
    } else if (k == "range") {
        need(t, 3);
        c.hasRange = true;
        c.rangeMin = toDouble(t[1]);
        c.rangeMax = toDouble(t[2]);
    } else if (k == "indicator") {
        need(t, 1);
        c.indicator = true;
    } else if (k == "text") {
        need(t, 2);
        c.text = t[1];
    } else if (k == "item") {
        need(t, 3);
        c.items.push_back(Item{t[1], toInt(t[2])});
    } else if (k == "image" && c.kind == UI_CTRL_TREE) {
        need(t, 3);
        c.images.emplace_back(toInt(t[1]), t[2]);
    } else if (k == "image") {
        need(t, 2);
        c.image = t[1];
    } else if (k == "column") {
        if (t.size() != 2 && t.size() != 3) throw ParseError{"column \"KEY\" [WIDTH]"};
        c.columns.emplace_back(t[1], t.size() == 3 ? toInt(t[2]) : -1);
    } else if (k == "rows") {
        need(t, 2);
        c.rows = std::max(0, toInt(t[1]));
    } else if (k == "xrange")
        axisRange(t, c.xAuto, c.xMin, c.xMax);
    else if (k == "yrange")
        axisRange(t, c.yAuto, c.yMin, c.yMax);
    else if (k == "plotcolor") {
        need(t, 2);
        c.plotColor = toInt(t[1]);
    } else if (k == "axislabels") {
        need(t, 2);
        c.axisLabels = toFlag(t[1]);
    } else if (k == "interval") {
        need(t, 2);
        c.interval = std::max(1, toInt(t[1]));
    } else if (k == "enabled") {
        need(t, 2);
        c.enabled = toFlag(t[1]);
    } else if (k == "multiselect") {
        need(t, 1);
        c.multiSelect = true;
    } else if (k == "page" && c.kind == UI_CTRL_SCROLLBAR) {
        need(t, 2);
        c.pageSize = std::max(1, toInt(t[1]));
    } else if (k == "page") {
        need(t, 3);
        c.pages.emplace_back(t[1], t[2]);
    } else
        throw ParseError{"unknown control line: " + k};
}

void panelLine(Panel& p, const std::vector<std::string>& t) {
    const std::string& k = t[0];
    if (k == "title") {
        need(t, 2);
        p.title = t[1];
    } else if (k == "pos") {
        need(t, 3);
        p.top = toInt(t[1]);
        p.left = toInt(t[2]);
    } else if (k == "size") {
        need(t, 3);
        p.height = toInt(t[1]);
        p.width = toInt(t[2]);
    } else if (k == "titlebar") {
        need(t, 2);
        p.titleBar = toFlag(t[1]);
    } else if (k == "titlecolor") {
        need(t, 2);
        p.titleColor = toInt(t[1]);
    } else if (k == "color") {
        need(t, 2);
        p.color = toInt(t[1]);
    } else if (k == "resizable") {
        need(t, 2);
        p.resizable = toFlag(t[1]);
    } else if (k == "scroll") {
        need(t, 2);
        p.scrollable = toFlag(t[1]);
    } else if (k == "floating") {
        need(t, 2);
        p.floating = toFlag(t[1]);
    } else if (k == "callback") {
        need(t, 2);
        p.callback = t[1];
    } else if (k == "help") {
        need(t, 2);
        p.help = t[1];
    } else if (k == "menubar") {
        need(t, 2);
        p.menuBar = toInt(t[1]);
    } else
        throw ParseError{"unknown panel line: " + k};
}

// "menu|item|submenu NAME ID "KEY" [callback NAME] [checked] [checkable] [shortcut "KEYS"] [dimmed]"
MenuNode menuNode(const std::vector<std::string>& t, MenuNode::Kind kind) {
    if (t.size() < 4) throw ParseError{t[0] + " NAME ID \"KEY\" expected"};
    MenuNode n;
    n.kind = kind;
    n.name = t[1];
    n.id = toInt(t[2]);
    n.label = t[3];
    for (std::size_t i = 4; i < t.size(); ++i) {
        if (t[i] == "callback" && i + 1 < t.size())
            n.callback = t[++i];
        else if (t[i] == "checked" && kind == MenuNode::Item)
            n.checked = n.checkable = true;
        else if (t[i] == "checkable" && kind == MenuNode::Item)
            n.checkable = true;
        else if (t[i] == "shortcut" && i + 1 < t.size() && kind == MenuNode::Item)
            n.shortcut = t[++i];
        else if (t[i] == "dimmed")
            n.dimmed = true;
        else
            throw ParseError{"unexpected '" + t[i] + "'"};
    }
    if (n.id <= 0) throw ParseError{"menu ids are positive"};
    return n;
}

} // namespace

const Panel* File::panelByNumber(int number) const {
    for (const Panel& p : panels)
        if (p.number == number) return &p;
    return nullptr;
}

const Panel* File::panelByName(const std::string& name) const {
    for (const Panel& p : panels)
        if (p.name == name) return &p;
    return nullptr;
}

const MenuBar* File::menuBarByNumber(int number) const {
    for (const MenuBar& m : menuBars)
        if (m.number == number) return &m;
    return nullptr;
}

std::shared_ptr<const File> parse(const std::string& text, std::string& error) {
    auto file = std::make_shared<File>();
    enum class Where { Top, Panel, Control, MenuBar, Menu };
    std::vector<Where> where{Where::Top};
    std::vector<MenuNode*> menus; // open menu and submenus, innermost last
    std::istringstream in(text);
    std::string line;
    int number = 0;
    try {
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::vector<std::string> t = tokenize(line);
            if (t.empty()) continue;
            const std::string& k = t[0];
            switch (where.back()) {
            case Where::Top:
                if (k == "panel") {
                    need(t, 3);
                    Panel p;
                    p.name = t[1];
                    p.number = toInt(t[2]);
                    if (file->panelByNumber(p.number) || file->panelByName(p.name))
                        throw ParseError{"panel defined twice: " + p.name};
                    file->panels.push_back(p);
                    where.push_back(Where::Panel);
                } else if (k == "menubar") {
                    need(t, 3);
                    MenuBar m;
                    m.name = t[1];
                    m.number = toInt(t[2]);
                    if (file->menuBarByNumber(m.number))
                        throw ParseError{"menu bar defined twice: " + m.name};
                    file->menuBars.push_back(m);
                    where.push_back(Where::MenuBar);
                } else {
                    throw ParseError{"panel or menubar expected, not " + k};
                }
                break;
            case Where::Panel: {
                Panel& p = file->panels.back();
                if (k == "end") {
                    where.pop_back();
                } else if (k == "control") {
                    need(t, 4);
                    Control c;
                    c.name = t[1];
                    c.id = toInt(t[2]);
                    c.kind = toKind(t[3]);
                    if (c.id <= 0) throw ParseError{"control ids are positive"};
                    for (const Control& other : p.controls)
                        if (other.id == c.id) throw ParseError{"control id used twice: " + t[2]};
                    p.controls.push_back(c);
                    where.push_back(Where::Control);
                } else {
                    panelLine(p, t);
                }
                break;
            }
            case Where::Control:
                if (k == "end")
                    where.pop_back();
                else
                    controlLine(file->panels.back().controls.back(), t);
                break;
            case Where::MenuBar:
                if (k == "end") {
                    where.pop_back();
                } else if (k == "menu") {
                    file->menuBars.back().menus.push_back(menuNode(t, MenuNode::Menu));
                    menus.assign(1, &file->menuBars.back().menus.back());
                    where.push_back(Where::Menu);
                } else {
                    throw ParseError{"menu or end expected, not " + k};
                }
                break;
            case Where::Menu: {
                std::vector<MenuNode>& items = menus.back()->children;
                if (k == "end") {
                    menus.pop_back();
                    where.pop_back();
                } else if (k == "item") {
                    items.push_back(menuNode(t, MenuNode::Item));
                } else if (k == "separator") {
                    need(t, 2);
                    MenuNode n;
                    n.kind = MenuNode::Separator;
                    n.id = toInt(t[1]);
                    if (n.id <= 0) throw ParseError{"menu ids are positive"};
                    items.push_back(n);
                } else if (k == "submenu") {
                    items.push_back(menuNode(t, MenuNode::Submenu));
                    menus.push_back(&items.back());
                    where.push_back(Where::Menu);
                } else {
                    throw ParseError{"item, separator, submenu or end expected, not " + k};
                }
                break;
            }
            }
        }
        if (where.size() != 1) throw ParseError{"missing end"};
    } catch (const ParseError& e) {
        error = "line " + std::to_string(number) + ": " + e.why;
        return nullptr;
    }
    return file;
}

std::string resolvePath(const std::string& file) {
    namespace fs = std::filesystem;
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    if (name.empty()) return {};
    fs::path base = name[0] == '/' ? fs::path("/") : fs::path(uiProgramDir());
    std::error_code ec;
    // Letter case of each part is matched loosely when the exact name is missing.
    for (const fs::path& part : fs::path(name).relative_path()) {
        if (part.empty() || part == ".") continue;
        fs::path exact = base / part;
        if (fs::exists(exact, ec)) {
            base = exact;
            continue;
        }
        std::string wanted = part.string();
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::tolower);
        bool found = false;
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            std::string have = entry.path().filename().string();
            std::transform(have.begin(), have.end(), have.begin(), ::tolower);
            if (have == wanted) {
                base = entry.path();
                found = true;
                break;
            }
        }
        if (!found) return {};
    }
    return base.string();
}

std::shared_ptr<const File> load(const std::string& file) {
    std::map<std::string, std::shared_ptr<const File>>& cache = uiimpl::st().resources;
    const std::string path = resolvePath(file);
    if (path.empty()) return nullptr;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = parse(text.str(), error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    cache[path] = parsed;
    return parsed;
}

} // namespace uires
