// Menu bars: menus, items, separators and submenus with ids unique within
// their bar; shown on a panel or popped up at the mouse.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "ui/impl/engine.h"
#include "ui/impl/panel_frame.h"

namespace uiimpl {

// Runs when the bar leaves `st().menuBars`, or when a half-built bar is dropped. Only the
// top-level menus are released here: each submenu is a Qt child of the menu that holds it and goes
// with it.
MenuBar::~MenuBar() {
    // Deleted later: an item's own callback may be what discards the bar.
    if (bar) {
        bar->hide();
        bar->deleteLater();
    }
    for (auto& menu : ownedMenus)
        if (QMenu* m = menu.release()) m->deleteLater();
}

namespace {

MenuBar* barOf(int handle) {
    auto it = st().menuBars.find(handle);
    return it == st().menuBars.end() ? nullptr : it->second.get();
}

// The pointer holds until the node is erased. Code that may run a callback in between keeps the
// two ids instead and looks the node up again.
MenuNode* nodeOf(int bar, int id) {
    MenuBar* b = barOf(bar);
    if (!b) return nullptr;
    auto it = b->nodes.find(id);
    return it == b->nodes.end() ? nullptr : &it->second;
}

// Menu names are plain text (record paths and window names among them): an
// ampersand is shown, not taken as the mark of a keyboard accelerator.
QString menuText(const std::string& name) {
    // "R&D" becomes "R&&D", which Qt draws as "R&D". Only the widgets get the doubled form;
    // `MenuNode::name` keeps the plain one, so `uiGetMenuName` gives back what was set.
    return QString::fromStdString(name).replace(u'&', QStringLiteral("&&"));
}

QAction* newItemAction(MenuBar& b, MenuNode& node, QMenu* menu, QAction* before) {
    auto* action = new QAction(menuText(node.name), menu);
    action->setCheckable(node.checkable);
    action->setChecked(node.checked);
    action->setEnabled(!node.dimmed);
    // The handler captures ids, not `b` or `node`, because the callback it dispatches may discard
    // the item or the whole bar before the handler goes on.
    const int bar = b.handle, id = node.id;
    QObject::connect(action, &QAction::triggered, action, [bar, id] {
        dispatchMenu(bar, id);
        // Qt toggles the box on a click; the mark is what the callback left.
        if (MenuNode* still = nodeOf(bar, id); still && still->action)
            still->action->setChecked(still->checked);
    });
    // A null `before` appends the action at the end of the menu.
    menu->insertAction(before, action);
    return action;
}

// Adds the specs under `parentId` in order, recursing into submenus. An id that is not positive or
// is already used in the bar ends it with false and leaves the nodes added so far, so the caller
// has to drop the whole bar.
bool addNodes(MenuBar& b, int parentId, QMenu* menu, const std::vector<uires::MenuNode>& specs) {
    for (const uires::MenuNode& s : specs) {
        if (s.id <= 0 || b.nodes.count(s.id)) return false;
        // This reference must outlive the recursive call below, which inserts more nodes; the
        // ordered map does not move its elements.
        MenuNode& node = b.nodes[s.id];
        node.kind = s.kind;
        node.id = s.id;
        node.parent = parentId;
        node.name = s.label;
        node.callback = s.callback;
        node.checked = s.checked;
        node.checkable = s.checkable;
        node.dimmed = s.dimmed;
        b.nodes[parentId].children.push_back(s.id);
        switch (s.kind) {
        case uires::MenuNode::Separator: node.action = menu->addSeparator(); break;
        case uires::MenuNode::Submenu:
            node.menu = menu->addMenu(menuText(s.label));
            // A submenu's action belongs to its QMenu, so dimming it greys the entry that opens
            // the submenu. `uiDiscardMenuItem` relies on the same ownership.
            node.action = node.menu->menuAction();
            node.action->setEnabled(!s.dimmed);
            if (!addNodes(b, s.id, node.menu, s.children)) return false;
            break;
        default:
            node.action = newItemAction(b, node, menu, nullptr);
            // "A; B": more than one key for the item, the first shown.
            node.action->setShortcuts(
                QKeySequence::listFromString(QString::fromStdString(s.shortcut), QKeySequence::PortableText));
            break;
        }
    }
    return true;
}

int buildMenuBar(const uires::MenuBar& def) {
    // The bar enters `st().menuBars` only once it is complete. Each early return destroys it here,
    // and its destructor disposes of the menus already made; the handle number it took is not
    // given out again.
    auto owned = std::make_unique<MenuBar>();
    MenuBar& b = *owned;
    b.handle = st().nextMenuBar++;
    for (const uires::MenuNode& m : def.menus) {
        if (m.id <= 0 || b.nodes.count(m.id)) return -1;
        MenuNode& node = b.nodes[m.id];
        node.kind = uires::MenuNode::Menu;
        node.id = m.id;
        node.name = m.label;
        node.callback = m.callback;
        node.dimmed = m.dimmed;
        // A top-level menu is made without a Qt parent, so `ownedMenus` owns it.
        // `QMenuBar::addMenu` does not take ownership either, which lets a bar exist and pop up
        // menus without being attached to a panel.
        b.ownedMenus.emplace_back(new QMenu(menuText(m.label)));
        node.menu = b.ownedMenus.back().get();
        node.action = node.menu->menuAction();
        node.action->setEnabled(!m.dimmed);
        b.menus.push_back(m.id);
        if (!addNodes(b, m.id, node.menu, m.children)) return -1;
    }
    const int handle = b.handle;
    st().menuBars[handle] = std::move(owned);
    return handle;
}

// Items of a menu and its submenus, for checking a scripted answer.
bool holdsItem(const MenuBar& b, int menu, int item) {
    const auto it = b.nodes.find(menu);
    if (it == b.nodes.end()) return false;
    for (int child : it->second.children) {
        if (child == item) return true;
        if (b.nodes.at(child).kind == uires::MenuNode::Submenu && holdsItem(b, child, item)) return true;
    }
    return false;
}

// Erases a node and its descendants, children first, so that no node is left whose parent is gone.
// The id stays in the parent's `children`; the caller removes it there.
void forgetNode(MenuBar& b, int id) {
    MenuNode& node = b.nodes.at(id);
    for (int child : std::vector<int>(node.children)) forgetNode(b, child);
    b.nodes.erase(id);
}

} // namespace

void dispatchMenu(int menuBar, int item) {
    MenuBar* b = barOf(menuBar);
    if (!b) return;
    // An item without a callback of its own uses its menu's.
    std::string name;
    void* data = nullptr;
    // Climbs from the item until a callback name turns up. If item 12 lies in submenu 10 of menu 1
    // and only menu 1 names a callback, the ids tried are 12, 10, 1. `data` is taken from the same
    // node as the name, while the callback is still told item 12.
    for (int id = item; id != 0 && name.empty();) {
        const MenuNode* node = nodeOf(menuBar, id);
        if (!node) break;
        name = node->callback;
        data = node->callbackData;
        id = node->parent;
    }
    // Read before the call, since the callback may discard the bar.
    const int panel = b->panel;
    auto it = st().menuCallbacks.find(name);
    if (!name.empty() && it != st().menuCallbacks.end() && it->second) it->second(menuBar, item, data, panel);
}

void attachMenuBar(Panel& p, MenuBar& b) {
    // A panel has one bar at a time. The old one goes first, because discarding it clears
    // `p.menuBar` and the frame's bar, which would undo the new settings if done later.
    if (p.menuBar && p.menuBar != b.handle) uiDiscardMenuBar(p.menuBar);
    auto* bar = new QMenuBar;
    // Keeps the bar a widget inside the frame, which places it itself, even on platforms with a
    // menu bar of their own such as macOS.
    bar->setNativeMenuBar(false);
    for (int id : b.menus) bar->addMenu(b.nodes.at(id).menu);
    b.bar = bar;
    b.panel = p.handle;
    p.menuBar = b.handle;
    p.frame->setMenuBar(bar);
}

void discardMenuBarsOf(int panel) {
    // Handles are gathered first because `uiDiscardMenuBar` erases from the map this loop walks.
    std::vector<int> doomed;
    for (auto& [h, b] : st().menuBars)
        if (b->panel == panel) doomed.push_back(h);
    for (int h : doomed) uiDiscardMenuBar(h);
}

} // namespace uiimpl

using namespace uiimpl;

int uiLoadMenuBar(int panel, const std::string& file, int number) {
    Panel* p = nullptr;
    // A panel of 0 or less loads the bar without attaching it; a positive handle must name an
    // existing panel.
    if (panel > 0 && !(p = panelOf(panel))) return -1;
    if (!st().initialised) return -1;
    auto res = uires::load(file);
    const uires::MenuBar* def = res ? res->menuBarByNumber(number) : nullptr;
    if (!def) return -1;
    const int handle = buildMenuBar(*def);
    if (handle < 0) return -1;
    if (p) attachMenuBar(*p, *barOf(handle));
    return handle;
}

std::vector<int> uiMenuBars() {
    std::vector<int> all;
    for (auto& [h, b] : st().menuBars) all.push_back(h);
    return all;
}

int uiPanelMenuBar(int panel) {
    Panel* p = panelOf(panel);
    return p && barOf(p->menuBar) ? p->menuBar : 0;
}

int uiDiscardMenuBar(int menuBar) {
    auto it = st().menuBars.find(menuBar);
    if (it == st().menuBars.end()) return -1;
    // The frame lets go of the bar before the erase below destroys it. A panel that already shows
    // another bar is left alone.
    if (Panel* p = panelOf(it->second->panel)) {
        if (p->menuBar == menuBar) {
            p->menuBar = 0;
            p->frame->setMenuBar(nullptr);
        }
    }
    st().menuBars.erase(it);
    return 0;
}

int uiMenuBarHeight(int panel) {
    Panel* p = panelOf(panel);
    return p && barOf(p->menuBar) ? p->frame->menuBarHeight() : 0;
}

int uiFirstMenu(int menuBar) {
    MenuBar* b = barOf(menuBar);
    return b && !b->menus.empty() ? b->menus.front() : 0;
}

int uiNextMenu(int menuBar, int menu) {
    MenuBar* b = barOf(menuBar);
    if (!b) return 0;
    auto it = std::find(b->menus.begin(), b->menus.end(), menu);
    // With menus 1, 5, 9 the one after 5 is 9, and after 9 or an unknown id the answer is 0. No
    // menu can have id 0, since building refuses ids below 1.
    return it == b->menus.end() || ++it == b->menus.end() ? 0 : *it;
}

int uiFirstMenuItem(int menuBar, int menu) {
    MenuNode* node = nodeOf(menuBar, menu);
    return node && !node->children.empty() ? node->children.front() : 0;
}

int uiNextMenuItem(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    // Parent 0 marks a top-level menu; `uiNextMenu` steps through those.
    if (!node || node->parent == 0) return 0;
    const std::vector<int>& siblings = nodeOf(menuBar, node->parent)->children;
    auto it = std::find(siblings.begin(), siblings.end(), item);
    return ++it == siblings.end() ? 0 : *it;
}

bool uiIsMenuSeparator(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    return node && node->kind == uires::MenuNode::Separator;
}

int uiMenuItemSubmenu(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    return node && node->kind == uires::MenuNode::Submenu ? item : 0;
}

int uiSetMenuName(int menuBar, int id, const std::string& name) {
    MenuNode* node = nodeOf(menuBar, id);
    if (!node || node->kind == uires::MenuNode::Separator) return -1;
    node->name = name;
    const QString text = menuText(name);
    if (node->menu) node->menu->setTitle(text);
    if (node->action) node->action->setText(text);
    return 0;
}

std::string uiGetMenuName(int menuBar, int id) {
    MenuNode* node = nodeOf(menuBar, id);
    return node ? node->name : std::string();
}

int uiSetMenuChecked(int menuBar, int item, bool checked) {
    MenuNode* node = nodeOf(menuBar, item);
    if (!node || node->kind != uires::MenuNode::Item) return -1;
    node->checked = checked;
    node->action->setChecked(checked);
    return 0;
}

bool uiIsMenuChecked(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    return node && node->checked;
}

int uiSetMenuDimmed(int menuBar, int id, bool dimmed) {
    MenuNode* node = nodeOf(menuBar, id);
    if (!node) return -1;
    node->dimmed = dimmed;
    if (node->action) node->action->setEnabled(!dimmed);
    return 0;
}

bool uiIsMenuDimmed(int menuBar, int id) {
    MenuNode* node = nodeOf(menuBar, id);
    return node && node->dimmed;
}

bool uiIsMenuCheckable(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    return node && node->action && node->action->isCheckable();
}

std::string uiGetMenuShortcut(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    // Gives only the first key of an item that has several: "Ctrl+S; Ctrl+W" reads back as
    // "Ctrl+S".
    return node && node->action ? node->action->shortcut().toString(QKeySequence::PortableText).toStdString()
                                : std::string();
}

int uiNewMenuItem(int menuBar, int menu, const std::string& name, int beforeItem,
                  const std::string& callbackName, void* callbackData) {
    MenuBar* b = barOf(menuBar);
    MenuNode* parent = nodeOf(menuBar, menu);
    // Only menus and submenus have a QMenu, so an item or a separator is refused as the parent.
    if (!b || !parent || !parent->menu) return -1;
    std::vector<int>& siblings = parent->children;
    auto at = siblings.end();
    QAction* before = nullptr;
    if (beforeItem != -1) {
        at = std::find(siblings.begin(), siblings.end(), beforeItem);
        if (at == siblings.end()) return -1;
        // The same neighbour fixes both positions, in `siblings` and in the QMenu, so the two
        // orders stay alike.
        before = b->nodes.at(beforeItem).action;
    }
    // One above the highest id in the bar: with 1, 10 and 25 in use the new item is 26. The parent
    // was found, so the map is not empty. Once the highest item is discarded, its number can be
    // given out again.
    const int id = b->nodes.rbegin()->first + 1;
    siblings.insert(at, id);
    MenuNode& node = b->nodes[id];
    node.kind = uires::MenuNode::Item;
    node.id = id;
    node.parent = menu;
    node.name = name;
    node.callback = callbackName;
    node.callbackData = callbackData;
    node.action = newItemAction(*b, node, b->nodes.at(menu).menu, before);
    return id;
}

int uiSetMenuTooltip(int menuBar, int item, const std::string& text) {
    MenuBar* b = barOf(menuBar);
    MenuNode* node = nodeOf(menuBar, item);
    if (!b || !node || !node->action) return -1;
    node->action->setToolTip(QString::fromStdString(text));
    // QMenu does not show its actions' tooltips unless told to, and the setting covers the whole
    // menu.
    if (QMenu* menu = b->nodes.at(node->parent).menu) menu->setToolTipsVisible(true);
    return 0;
}

std::string uiGetMenuTooltip(int menuBar, int item) {
    MenuNode* node = nodeOf(menuBar, item);
    // Qt answers the item's text when it has no tooltip of its own.
    if (!node || !node->action || node->action->toolTip() == node->action->text()) return "";
    return node->action->toolTip().toStdString();
}

int uiDiscardMenuItem(int menuBar, int item) {
    MenuBar* b = barOf(menuBar);
    MenuNode* node = nodeOf(menuBar, item);
    // Top-level menus cannot be discarded singly; they go with their bar.
    if (!b || !node || node->kind == uires::MenuNode::Menu) return -1;
    MenuNode& parent = b->nodes.at(node->parent);
    std::erase(parent.children, item);
    if (node->action) {
        parent.menu->removeAction(node->action);
        // Deletion waits for the event loop because the item's own callback may be what discards
        // it. A submenu's action is left out, as it goes with its QMenu below.
        if (node->kind != uires::MenuNode::Submenu) node->action->deleteLater();
    }
    if (node->menu) node->menu->deleteLater();
    // Comes last: it erases the node that `node` refers to.
    forgetNode(*b, item);
    return 0;
}

int uiPopupMenu(int menuBar, int menu, int panel, int top, int left) {
    MenuBar* b = barOf(menuBar);
    MenuNode* node = nodeOf(menuBar, menu);
    if (!b || !node || !node->menu) return -1;
    std::string answer;
    // With a scripted answer or no display nothing is shown: the answer is read as an item id.
    // Empty or non-numeric text gives 0, nothing chosen, and so does an id that is not an enabled
    // item somewhere under this menu.
    if (scriptTake(answer) || uiIsHeadless()) {
        int id = 0;
        if (!answer.empty()) id = std::atoi(answer.c_str());
        MenuNode* chosen = id ? nodeOf(menuBar, id) : nullptr;
        if (!chosen || chosen->kind != uires::MenuNode::Item || chosen->dimmed || !holdsItem(*b, menu, id))
            id = 0;
        logPopup("menu", node->name, "", std::to_string(id));
        if (id) dispatchMenu(menuBar, id);
        return id;
    }
    // The menu opens at the mouse unless `top` is 0 or more and the panel has a widget to measure
    // from; then `top` and `left` count from that widget's corner.
    QPoint at = mouseGlobalPos();
    if (top >= 0)
        if (QWidget* w = positionWidget(panel, 0)) at = w->mapToGlobal(QPoint(left, top));
    QAction* picked = node->menu->exec(at); // a chosen item's callback runs from its signal
    int id = 0;
    // The callback has already run and may have discarded the bar, so it is looked up again.
    // `picked` is only compared, not dereferenced; it is null when the menu was dismissed, which
    // leaves the id 0.
    if (MenuBar* still = barOf(menuBar))
        for (auto& [nid, n] : still->nodes)
            if (picked && n.action == picked && n.kind == uires::MenuNode::Item) id = nid;
    logPopup("menu", uiGetMenuName(menuBar, menu), "", std::to_string(id));
    return id;
}

int uiSimulateMenuItem(int menuBar, int menuItem) {
    MenuNode* node = nodeOf(menuBar, menuItem);
    if (!node || node->kind != uires::MenuNode::Item) return -1;
    // Goes straight to the callback, without the QAction, so a dimmed item runs too. The result is
    // 0 even if no callback is found.
    dispatchMenu(menuBar, menuItem);
    return 0;
}
