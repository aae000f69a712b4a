// Menu bars from the resource: walking, check marks, dimming, renaming,
// added items with callbacks, and scripted pop-up menus.
#include <QAction>

#include "ui/impl/engine.h"
#include "ui_fixture.h"

namespace {

// Exercises the menu bar functions on a bar loaded from the resource, checking both what they
// return and which callbacks run. The fixture loads panel 1 before each test and takes its bar;
// the tests then address menus, items and submenus through one shared id numbering within that
// bar. Walks end on 0, while a refused change returns -1. Callbacks are registered by name and
// leave their traces in file-level state, whose hit list the fixture empties so that counts start
// at zero.
struct MenuHit {
    int bar, item, panel;
};

std::vector<MenuHit>& menuHits() {
    static std::vector<MenuHit> hits;
    return hits;
}

void recordMenu(int bar, int item, void*, int panel) {
    menuHits().push_back(MenuHit{bar, item, panel});
}

// Holds the address of a test's local variable, so it means something only while that test runs.
int* seenData = nullptr;
void recordData(int, int, void* data, int) {
    seenData = static_cast<int*>(data);
}

} // namespace

class Menus : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        menuHits().clear();
        // All four names lead to the same recorder, so hits are told apart by item id, not by
        // callback name.
        for (const char* name : {"cbFile", "cbQuit", "cbView", "cbPopup"})
            uiRegisterMenuCallback(name, recordMenu);
        p = load(1);
        bar = uiPanelMenuBar(p);
        // A fatal failure here makes the test framework skip the test body, so no test runs on an
        // invalid bar.
        ASSERT_GT(bar, 0);
    }
    int p = 0, bar = 0;
};

TEST_F(Menus, WalkMenusItemsSeparatorsAndSubmenus) {
    std::vector<int> menus;
    for (int m = uiFirstMenu(bar); m; m = uiNextMenu(bar, m)) menus.push_back(m);
    EXPECT_EQ(menus, (std::vector<int>{2, 9}));
    std::vector<int> items;
    // Item 7 is absent because it sits inside submenu 6; the walk stays on one level.
    for (int i = uiFirstMenuItem(bar, 2); i; i = uiNextMenuItem(bar, i)) items.push_back(i);
    EXPECT_EQ(items, (std::vector<int>{3, 4, 5, 6, 8}));
    EXPECT_TRUE(uiIsMenuSeparator(bar, 5));
    // A submenu shares the id of the item that opens it, so 6 can be passed as a menu below.
    EXPECT_EQ(uiMenuItemSubmenu(bar, 6), 6);
    EXPECT_EQ(uiMenuItemSubmenu(bar, 3), 0);
    EXPECT_EQ(uiFirstMenuItem(bar, 6), 7);
    EXPECT_EQ(uiNextMenuItem(bar, 7), 0);
    EXPECT_EQ(uiGetMenuName(bar, 2), "FILE");
    EXPECT_EQ(uiGetMenuName(bar, 7), "RECENT1");
    EXPECT_TRUE(uiIsMenuChecked(bar, 4));
    EXPECT_TRUE(uiIsMenuDimmed(bar, 10));
    EXPECT_GT(uiMenuBarHeight(p), 0);
}

TEST_F(Menus, CheckDimAndRename) {
    // Each flag is moved away from its loaded state: 4 starts checked and 10 starts dimmed.
    ASSERT_EQ(uiSetMenuChecked(bar, 3, true), 0);
    ASSERT_EQ(uiSetMenuChecked(bar, 4, false), 0);
    EXPECT_TRUE(uiIsMenuChecked(bar, 3));
    EXPECT_FALSE(uiIsMenuChecked(bar, 4));
    ASSERT_EQ(uiSetMenuDimmed(bar, 10, false), 0);
    EXPECT_FALSE(uiIsMenuDimmed(bar, 10));
    ASSERT_EQ(uiSetMenuName(bar, 2, "Archivo"), 0);
    ASSERT_EQ(uiSetMenuName(bar, 3, "Nuevo"), 0);
    EXPECT_EQ(uiGetMenuName(bar, 2), "Archivo");
    EXPECT_EQ(uiGetMenuName(bar, 3), "Nuevo");
    EXPECT_EQ(uiSetMenuName(bar, 5, "x"), -1); // separators carry no name
    EXPECT_EQ(uiSetMenuChecked(bar, 99, true), -1);
}

TEST_F(Menus, ItemsUseTheirOwnCallbackOrTheirMenus) {
    ASSERT_EQ(uiSimulateMenuItem(bar, 3), 0); // the menu's callback
    ASSERT_EQ(uiSimulateMenuItem(bar, 8), 0); // its own
    ASSERT_EQ(uiSimulateMenuItem(bar, 7), 0); // submenu items reach the menu's
    ASSERT_EQ(menuHits().size(), 3u);
    EXPECT_EQ(menuHits()[0].item, 3);
    EXPECT_EQ(menuHits()[0].panel, p);
    EXPECT_EQ(menuHits()[0].bar, bar);
    EXPECT_EQ(menuHits()[2].item, 7);
    EXPECT_EQ(uiSimulateMenuItem(bar, 99), -1);
}

TEST_F(Menus, AddedItemsGetNewIdsAndTheirCallback) {
    uiRegisterMenuCallback("cbWindow", recordData);
    int token = 5;
    const int a = uiNewMenuItem(bar, 9, "OSCILO 1", -1, "cbWindow", &token);
    // Passing a as the position puts the new item in front of it, whereas -1 appended at the end.
    // Ids grow by creation, not position, so b > a although b is shown first.
    const int b = uiNewMenuItem(bar, 9, "OSCILO 0", a, "cbWindow");
    ASSERT_GT(a, 10);
    ASSERT_GT(b, a);
    std::vector<std::string> names;
    for (int i = uiFirstMenuItem(bar, 9); i; i = uiNextMenuItem(bar, i))
        names.push_back(uiGetMenuName(bar, i));
    EXPECT_EQ(names, (std::vector<std::string>{"TOOLS", "OSCILO 0", "OSCILO 1"}));
    uiSimulateMenuItem(bar, a);
    EXPECT_EQ(seenData, &token);
    ASSERT_EQ(uiDiscardMenuItem(bar, a), 0);
    EXPECT_EQ(uiGetMenuName(bar, a), "");
    EXPECT_EQ(uiNextMenuItem(bar, b), 0);
    EXPECT_EQ(uiNewMenuItem(bar, 9, "x", 12345, ""), -1);
    EXPECT_EQ(uiDiscardMenuItem(bar, 2), -1); // menus are not items
}

TEST_F(Menus, ScriptedPopupMenusReturnTheChosenItemAndRunItsCallback) {
    const int popup = uiLoadMenuBar(0, engineResource(), 2);
    ASSERT_GT(popup, 0);
    uiScriptPush("4");
    EXPECT_EQ(uiPopupMenu(popup, 2, p), 4);
    ASSERT_EQ(menuHits().size(), 1u);
    EXPECT_EQ(menuHits()[0].item, 4);
    uiScriptPush("5"); // dimmed: nothing chosen
    EXPECT_EQ(uiPopupMenu(popup, 2, p), 0);
    uiScriptPush("3"); // an item of another menu bar's numbering is not in this menu
    EXPECT_EQ(uiPopupMenu(bar, 9, p), 0);
    // The script queue is empty by now, so the call must return 0 without waiting for a user.
    EXPECT_EQ(uiPopupMenu(popup, 2, p), 0); // no answer, no display: nothing, at once
    EXPECT_EQ(menuHits().size(), 1u);
    EXPECT_EQ(uiPopupLog().back().kind, "menu");
    ASSERT_EQ(uiDiscardMenuBar(popup), 0);
    // A discarded bar gives -1, distinct from the 0 of a menu where nothing was chosen.
    EXPECT_EQ(uiPopupMenu(popup, 2, p), -1);
}

TEST_F(Menus, DiscardingThePanelDiscardsItsMenuBar) {
    const int other = load(1);
    const int otherBar = uiPanelMenuBar(other);
    uiDiscardPanel(other);
    EXPECT_EQ(uiGetMenuName(otherBar, 2), "");
    EXPECT_EQ(uiFirstMenu(otherBar), 0);
}

// Names are plain text: a record path or window name with an ampersand shows
// it, where Qt would take it for an accelerator and hide it.
TEST_F(Menus, AnAmpersandInANameIsShownAsItIs) {
    const int item = uiNewMenuItem(bar, 9, "R&D/fault.cfg", -1, "cbFile");
    ASSERT_GT(item, 0);
    // Looks the node up in the engine's state, since the public getter returns the plain name and
    // not the text given to Qt.
    const auto action = [&](int id) { return uiimpl::st().menuBars.at(bar)->nodes.at(id).action; };
    ASSERT_NE(action(item), nullptr);
    // Qt shows a doubled ampersand as one literal character, so R&D must be stored as R&&D in the
    // action.
    EXPECT_EQ(action(item)->text().toStdString(), "R&&D/fault.cfg");
    EXPECT_EQ(uiGetMenuName(bar, item), "R&D/fault.cfg");
    // Renaming has to apply the same doubling as creation.
    ASSERT_EQ(uiSetMenuName(bar, 2, "Save & print"), 0);
    EXPECT_EQ(action(2)->text().toStdString(), "Save && print");
    EXPECT_EQ(uiGetMenuName(bar, 2), "Save & print");
}
