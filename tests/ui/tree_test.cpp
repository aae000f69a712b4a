// Tree control: keyed nodes, their order and looks, and node events.
#include <QTreeWidget>

#include "ui/impl/engine.h"
#include "ui_fixture.h"

// Gives each test a panel of its own holding the same five nodes: O000003 at the root, G1 and G2
// under it, C1 under G1, and C1Y1 under C1. The tests hard-code these keys, counts and orders, so
// a node added here changes what many of them expect.
class Tree : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Tree events land in seenEvents() through this name, which is how the tests below can
        // check what was raised or that nothing was.
        uiRegisterCallback("cbTree", recordEvent);
        // load() also notes the panel for the base fixture, whose TearDown discards it.
        p = load(1);
        // An empty relative key places the node at the root. Parents go in before their children,
        // because an add naming a missing relative is refused.
        ASSERT_EQ(uiTreeAdd(p, t, "", UI_TREE_LAST_CHILD, "O000003", "OSCILO 1", 7), 0);
        ASSERT_EQ(uiTreeAdd(p, t, "O000003", UI_TREE_LAST_CHILD, "O000003G000007", "G1", 8), 0);
        ASSERT_EQ(uiTreeAdd(p, t, "O000003", UI_TREE_LAST_CHILD, "O000003G000009", "G2", 8), 0);
        ASSERT_EQ(uiTreeAdd(p, t, "O000003G000007", UI_TREE_LAST_CHILD, "C1", "Ia", 4), 0);
        ASSERT_EQ(uiTreeAdd(p, t, "C1", UI_TREE_LAST_CHILD, "C1Y1", "Y1:"), 0);
    }
    int p = 0;
    static constexpr int t = 11;
};

TEST_F(Tree, NodesAreFoundByKeyAndKeptInOrder) {
    EXPECT_EQ(uiTreeCount(p, t), 5);
    // Keys come depth first, not in the order of adding: G2 was added before C1, yet follows G1's
    // whole subtree.
    EXPECT_EQ(uiTreeKeys(p, t),
              (std::vector<std::string>{"O000003", "O000003G000007", "C1", "C1Y1", "O000003G000009"}));
    EXPECT_EQ(uiTreeParent(p, t, "C1"), "O000003G000007");
    EXPECT_EQ(uiTreeParent(p, t, "O000003"), "");
    EXPECT_EQ(uiTreeChildren(p, t, "O000003"),
              (std::vector<std::string>{"O000003G000007", "O000003G000009"}));
    EXPECT_EQ(uiTreeChildren(p, t, ""), std::vector<std::string>{"O000003"});
    EXPECT_EQ(uiTreeNextSibling(p, t, "O000003G000007"), "O000003G000009");
    // The last sibling answers with an empty key, as a root does when asked for its parent.
    EXPECT_EQ(uiTreeNextSibling(p, t, "O000003G000009"), "");
    EXPECT_EQ(uiTreeText(p, t, "C1"), "Ia");
    EXPECT_EQ(uiTreeImage(p, t, "C1"), 4);
    // C1Y1 was added without an image argument, and such a node reports -1.
    EXPECT_EQ(uiTreeImage(p, t, "C1Y1"), -1);
}

TEST_F(Tree, ANodesTooltipIsItsWholeText) {
    const std::string largo(200, 'x');
    ASSERT_EQ(uiTreeSetText(p, t, "C1", largo), 0);
    EXPECT_EQ(uiTreeTooltip(p, t, "C1"), largo);
    EXPECT_EQ(uiTreeTooltip(p, t, "nowhere"), "");
}

TEST_F(Tree, AddingRefusesTakenKeysAndMissingRelatives) {
    // Keys are unique over the whole tree, not just among siblings: C1 lies under G1, so even a
    // root may not take its key.
    EXPECT_EQ(uiTreeAdd(p, t, "", UI_TREE_LAST_CHILD, "C1", "again"), -1);
    EXPECT_EQ(uiTreeAdd(p, t, "nowhere", UI_TREE_LAST_CHILD, "X", "x"), -1);
    EXPECT_EQ(uiTreeAdd(p, t, "", UI_TREE_LAST_CHILD, "", "no key"), -1);
    EXPECT_EQ(uiTreeCount(p, t), 5);
}

TEST_F(Tree, FirstChildAndNextSiblingPlacement) {
    ASSERT_EQ(uiTreeAdd(p, t, "O000003", UI_TREE_FIRST_CHILD, "G0", "first"), 0);
    // The relative's role depends on the placement: it is the parent for first and last child, but
    // the sibling to follow here. So Gmid lands between G1 and G2 rather than inside G1.
    ASSERT_EQ(uiTreeAdd(p, t, "O000003G000007", UI_TREE_NEXT_SIBLING, "Gmid", "after G1"), 0);
    ASSERT_EQ(uiTreeAdd(p, t, "", UI_TREE_FIRST_CHILD, "R0", "root first"), 0);
    EXPECT_EQ(uiTreeChildren(p, t, "O000003"),
              (std::vector<std::string>{"G0", "O000003G000007", "Gmid", "O000003G000009"}));
    EXPECT_EQ(uiTreeChildren(p, t, ""), (std::vector<std::string>{"R0", "O000003"}));
}

TEST_F(Tree, RemovingTakesDescendantsAndFreesTheirKeys) {
    ASSERT_EQ(uiTreeRemove(p, t, "O000003G000007"), 0);
    EXPECT_FALSE(uiTreeExists(p, t, "C1"));
    EXPECT_FALSE(uiTreeExists(p, t, "C1Y1"));
    // G1 takes C1 and C1Y1 with it, so five nodes less three leaves O000003 and G2.
    EXPECT_EQ(uiTreeCount(p, t), 2);
    EXPECT_EQ(uiTreeAdd(p, t, "O000003", UI_TREE_LAST_CHILD, "C1", "reused key"), 0);
    EXPECT_EQ(uiTreeRemove(p, t, "gone"), -1);
    ASSERT_EQ(uiTreeClear(p, t), 0);
    EXPECT_EQ(uiTreeCount(p, t), 0);
    EXPECT_TRUE(uiTreeKeys(p, t).empty());
}

TEST_F(Tree, TextKeyColourBoldAndExpansion) {
    uiTreeSetText(p, t, "C1", "Ib");
    EXPECT_EQ(uiTreeText(p, t, "C1"), "Ib");
    ASSERT_EQ(uiTreeSetKey(p, t, "C1", "C2"), 0);
    EXPECT_FALSE(uiTreeExists(p, t, "C1"));
    // Renaming keeps the subtree attached: the child now names the new key as its parent.
    EXPECT_EQ(uiTreeParent(p, t, "C1Y1"), "C2");
    // A rename obeys the same uniqueness rule as an add, so a key held by another node is refused.
    EXPECT_EQ(uiTreeSetKey(p, t, "C2", "O000003"), -1);
    uiTreeSetColor(p, t, "C2", 0x0000FF);
    EXPECT_EQ(uiTreeColor(p, t, "C2"), 0x0000FF);
    EXPECT_FALSE(uiTreeIsBold(p, t, "C2"));
    uiTreeSetBold(p, t, "C2", true);
    EXPECT_TRUE(uiTreeIsBold(p, t, "C2"));
    uiTreeSetExpanded(p, t, "O000003", true);
    EXPECT_TRUE(uiTreeIsExpanded(p, t, "O000003"));
    uiTreeSetExpanded(p, t, "O000003", false);
    EXPECT_FALSE(uiTreeIsExpanded(p, t, "O000003"));
    EXPECT_TRUE(seenEvents().empty()); // the program's own changes raise no events
    // O000003 was collapsed just above, so showing the deepest node has to open its ancestors
    // again. This comes after the check for silence, which therefore says nothing about events
    // from this call.
    uiTreeEnsureVisible(p, t, "C1Y1");
    EXPECT_TRUE(uiTreeIsExpanded(p, t, "O000003"));
    EXPECT_TRUE(uiTreeIsExpanded(p, t, "C2"));
}

TEST_F(Tree, TheViewShowsEachNodesImageAndColourAndReportsItsKey) {
    auto* view = qobject_cast<QTreeWidget*>(uiimpl::ctrlOf(p, t)->widget.data());
    ASSERT_NE(view, nullptr);
    // Finds a row by its exact text at any depth and gives null unless exactly one matches, so the
    // texts looked up must stay unique in the tree.
    auto item = [view](const char* text) {
        const QList<QTreeWidgetItem*> found =
            view->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    };
    // The number 4 is the image C1 was added with, so giving it a file is enough to put an icon on
    // that row.
    ASSERT_EQ(uiTreeSetImageFile(p, t, 4, "Iconos/arbol_4.png"), 0);
    ASSERT_NE(item("Ia"), nullptr);
    EXPECT_FALSE(item("Ia")->icon(0).isNull());
    EXPECT_TRUE(item("G1")->icon(0).isNull()); // image 8 has no file yet
    // A file given later shows on the nodes that already name its image.
    ASSERT_EQ(uiTreeSetImageFile(p, t, 8, "Iconos/arbol_5.png"), 0);
    EXPECT_FALSE(item("G1")->icon(0).isNull());
    EXPECT_FALSE(item("G2")->icon(0).isNull());
    // Image 3 has been given no file, so the icon disappears while the node still remembers the
    // number.
    ASSERT_EQ(uiTreeSetImage(p, t, "O000003G000009", 3), 0);
    EXPECT_TRUE(item("G2")->icon(0).isNull());
    EXPECT_EQ(uiTreeImage(p, t, "O000003G000009"), 3);

    // A colour reaches every column of a row; a node without one keeps the style's.
    ASSERT_EQ(uiTreeSetColumns(p, t, {"a", "b", "c"}), 0);
    ASSERT_EQ(uiTreeSetColumnText(p, t, "C1", 2, "third"), 0);
    // Red and blue are both zero in this colour, so the comparison below holds whichever of the
    // two comes first in the packed value.
    ASSERT_EQ(uiTreeSetColor(p, t, "C1", 0x00A000), 0);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(item("Ia")->foreground(column).color(), QColor(0x00, 0xA0, 0x00)) << column;
    // An item with no foreground set returns a default brush, whose style is NoBrush.
    EXPECT_EQ(item("G1")->foreground(0).style(), Qt::NoBrush);

    // A node renamed is reported by its new key, and its old key is free.
    ASSERT_EQ(uiTreeSetKey(p, t, "C1", "C9"), 0);
    ASSERT_EQ(uiSimulateTreeEvent(p, t, UI_EVENT_LEFT_CLICK, "C9"), 0);
    EXPECT_EQ(uiTreeEventKey(p, t), "C9");
    EXPECT_EQ(uiTreeParent(p, t, "C1Y1"), "C9");
    EXPECT_EQ(uiTreeAdd(p, t, "O000003", UI_TREE_LAST_CHILD, "C1", "again"), 0);
    EXPECT_EQ(uiTreeChildren(p, t, "O000003G000007"), std::vector<std::string>{"C9"});
}

TEST_F(Tree, SortsOneLevelByText) {
    uiTreeAdd(p, t, "", UI_TREE_LAST_CHILD, "D", "dir");
    uiTreeAdd(p, t, "D", UI_TREE_LAST_CHILD, "D/b", "beta");
    uiTreeAdd(p, t, "D", UI_TREE_LAST_CHILD, "D/A", "Alpha");
    uiTreeAdd(p, t, "D", UI_TREE_LAST_CHILD, "D/c", "gamma");
    uiTreeAdd(p, t, "D/c", UI_TREE_LAST_CHILD, "D/c/z", "zz");
    uiTreeAdd(p, t, "D/c", UI_TREE_LAST_CHILD, "D/c/y", "yy");
    // Only the direct children of D move: beta, Alpha, gamma become Alpha, beta, gamma, while zz
    // stays ahead of yy inside D/c.
    ASSERT_EQ(uiTreeSortChildren(p, t, "D"), 0);
    EXPECT_EQ(uiTreeChildren(p, t, "D"), (std::vector<std::string>{"D/A", "D/b", "D/c"}));
    EXPECT_EQ(uiTreeChildren(p, t, "D/c"), (std::vector<std::string>{"D/c/z", "D/c/y"}));
}

TEST_F(Tree, SelectionSingleAndMultiple) {
    ASSERT_EQ(uiTreeSelect(p, t, "C1"), 0);
    EXPECT_EQ(uiTreeSelected(p, t), "C1");
    // Selecting the empty key clears the selection.
    uiTreeSelect(p, t, "");
    EXPECT_EQ(uiTreeSelected(p, t), "");
    uiTreeSetMultiSelect(p, t, true);
    uiSimulateTreeEvent(p, t, UI_EVENT_LEFT_CLICK, "C1", 1, 0);
    // With Ctrl held the click adds to the selection; the plain click further down replaces both
    // nodes with one.
    uiSimulateTreeEvent(p, t, UI_EVENT_LEFT_CLICK, "O000003G000009", 1, UI_MOD_CTRL);
    EXPECT_EQ(uiTreeSelectedKeys(p, t), (std::vector<std::string>{"C1", "O000003G000009"}));
    uiSimulateTreeEvent(p, t, UI_EVENT_LEFT_CLICK, "C1Y1", 1, 0);
    EXPECT_EQ(uiTreeSelectedKeys(p, t), std::vector<std::string>{"C1Y1"});
}

TEST_F(Tree, EventsNameTheirNodeButtonAndModifiers) {
    struct Case {
        int event;
        std::string key;
        int button, modifiers;
    } cases[] = {
        {UI_EVENT_LEFT_CLICK, "C1", 1, UI_MOD_SHIFT}, {UI_EVENT_RIGHT_CLICK, "O000003", 2, 0},
        {UI_EVENT_LEFT_DOUBLE_CLICK, "C1Y1", 1, 0},   {UI_EVENT_EXPAND, "C1", 0, 0},
        {UI_EVENT_COLLAPSE, "O000003G000007", 0, 0},  {UI_EVENT_DRAG_BEGIN, "O000003G000009", 1, 0},
    };
    for (const Case& c : cases) {
        // Emptying the log for each case lets the size check prove that one action raises exactly
        // one event.
        seenEvents().clear();
        ASSERT_EQ(uiSimulateTreeEvent(p, t, c.event, c.key, c.button, c.modifiers), 0);
        ASSERT_EQ(seenEvents().size(), 1u);
        EXPECT_EQ(seenEvents()[0].event, c.event);
        EXPECT_EQ(seenEvents()[0].data1, c.button);
        EXPECT_EQ(seenEvents()[0].data2, c.modifiers);
        EXPECT_EQ(uiTreeEventKey(p, t), c.key);
    }
    // The simulated expand and collapse are reflected in the nodes' state as well as reported.
    EXPECT_TRUE(uiTreeIsExpanded(p, t, "C1"));
    EXPECT_FALSE(uiTreeIsExpanded(p, t, "O000003G000007"));
    EXPECT_EQ(uiSimulateTreeEvent(p, t, UI_EVENT_LEFT_CLICK, "missing"), -1);
}

TEST_F(Tree, ColumnsForTheListViewForm) {
    ASSERT_EQ(uiTreeSetColumns(p, t, {"LISTVIEW_COL0", "LISTVIEW_COL1", "LISTVIEW_COL2", "LISTVIEW_COL3"}),
              0);
    ASSERT_EQ(uiTreeAdd(p, t, "", UI_TREE_LAST_CHILD, "/data/a.cfg", "a.cfg", 2), 0);
    EXPECT_EQ(uiTreeSetColumnText(p, t, "/data/a.cfg", 1, "STATION"), 0);
    EXPECT_EQ(uiTreeSetColumnHeader(p, t, 0, "/data"), 0);
    // Four columns are numbered 0 to 3, so 4 is the first index refused.
    EXPECT_EQ(uiTreeSetColumnHeader(p, t, 4, "x"), -1);
    EXPECT_EQ(uiTreeSetColumnWidth(p, t, 1, 80), 0);
    EXPECT_EQ(uiTreeSetReportView(p, t, false), 0);
    EXPECT_EQ(uiTreeSetImageFile(p, t, 2, "no-such-image.png"), -1);
}

TEST_F(Tree, RowsAddedTogetherKeepTheirColumnsSortKeysAndColoursOrNoneIsAdded) {
    ASSERT_EQ(uiTreeSetColumns(p, t, {"name", "station", "start"}), 0);
    ASSERT_EQ(uiTreeSetSortable(p, t, true), 0);
    ASSERT_EQ(uiTreeSortByColumn(p, t, 2, true), 0);
    // Each row gives its key, column texts, sort keys per column, image and, optionally, colour.
    // The dates are chosen so that text and sort key disagree: as text 01/02/2000 precedes
    // 02/01/2000, but by sort key b.cfg comes before c.cfg.
    const std::vector<UiTreeRow> rows = {
        {"/d/b.cfg", {"b.cfg", "NORTE", "02/01/2000"}, {"", "", "2000-01-02"}, 2},
        {"/d/c.cfg", {"c.cfg", "SUR", "01/02/2000"}, {"", "", "2000-02-01"}, 2, 0x808080},
        {"/d/a.cfg", {"a.cfg"}, {}, 2},
    };
    ASSERT_EQ(uiTreeAddRoots(p, t, rows), 0);
    EXPECT_EQ(uiTreeColumnText(p, t, "/d/c.cfg", 1), "SUR");
    EXPECT_EQ(uiTreeImage(p, t, "/d/b.cfg"), 2);
    EXPECT_EQ(uiTreeColor(p, t, "/d/c.cfg"), 0x808080);
    // A row that names no colour reads back as 0.
    EXPECT_EQ(uiTreeColor(p, t, "/d/b.cfg"), 0);
    // Sorted once control returns to the loop: by the start's sort key, not
    // its text; rows without a start keep their order, first.
    uiProcessEvents();
    EXPECT_EQ(uiTreeChildren(p, t, ""),
              (std::vector<std::string>{"O000003", "/d/a.cfg", "/d/b.cfg", "/d/c.cfg"}));

    const int count = uiTreeCount(p, t);
    // Each batch breaks one key rule: a key already in the tree, a key repeated within the batch,
    // and an empty key. The first two open with a valid row, which must not be left behind.
    for (const auto& bad : std::vector<std::vector<UiTreeRow>>{
             {{"/d/x.cfg", {"x"}}, {"C1", {"taken"}}},
             {{"/d/y.cfg", {"y"}}, {"/d/y.cfg", {"twice"}}},
             {{"", {"no key"}}},
         }) {
        EXPECT_EQ(uiTreeAddRoots(p, t, bad), -1);
        EXPECT_EQ(uiTreeCount(p, t), count);
    }
    EXPECT_FALSE(uiTreeExists(p, t, "/d/x.cfg"));
    ASSERT_EQ(uiTreeRemove(p, t, "/d/b.cfg"), 0);
    EXPECT_EQ(uiTreeCount(p, t), count - 1);
}
