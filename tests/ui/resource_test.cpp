// The panel resource format: what it reads, and the lines it refuses.
#include <gtest/gtest.h>

#include "ui/impl/resource.h"

// Resource text goes through uires::parse, which gives either a tree of panels, controls and menu
// bars or an empty result with a message in error. One long sample checks how the lines map to
// fields, and a table of small faulty texts checks the exact message for each. The remaining tests
// cover line endings, empty text and files looked up by path.
TEST(Resource, ReadsPanelsControlsAndMenus) {
    // The sample also holds a comment line and a blank after the column label, and neither may
    // upset the parser.
    const std::string text = R"(# comment
panel pnlMain 7
  title "MAIN \"TITLE\""
  size 480 640
  titlebar off
  control ctrlRing 3 ring
    item "UNIT_MS" 1000
    item "UNIT_US" 1
    value 1
    pos 5 6
  end
  control ctrlTree 4 tree
    image 3 "Iconos/digital.png"
    column "LISTVIEW_COL0" 
  end
end
menubar mnuRight 2
  menu MENU 2 "MENU_RIGHT" callback pnlRMenu_menu
    item INFO 3 "RMENU_INFO" checked dimmed
    separator 4
    submenu MORE 5 "MORE"
      item DEEP 6 "DEEP" callback deep
    end
  end
end
)";
    std::string error;
    auto file = uires::parse(text, error);
    ASSERT_TRUE(file) << error;
    const uires::Panel* p = file->panelByNumber(7);
    ASSERT_TRUE(p);
    // Both lookups must give the same stored object, so addresses are compared and not contents.
    EXPECT_EQ(p, file->panelByName("pnlMain"));
    // In the raw string the backslashes reach the parser, which has to turn \" into a plain quote.
    EXPECT_EQ(p->title, "MAIN \"TITLE\"");
    // Vertical comes first in both lines: "size 480 640" gives height 480, and "pos 5 6" gives
    // left 6.
    EXPECT_EQ(p->height, 480);
    EXPECT_FALSE(p->titleBar);
    ASSERT_EQ(p->controls.size(), 2u);
    const uires::Control& ring = p->controls[0];
    EXPECT_EQ(ring.kind, UI_CTRL_RING);
    ASSERT_EQ(ring.items.size(), 2u);
    EXPECT_EQ(ring.items[0].label, "UNIT_MS");
    EXPECT_EQ(ring.items[0].value, 1000);
    EXPECT_EQ(ring.value, 1.0);
    EXPECT_EQ(ring.left, 6);
    ASSERT_EQ(p->controls[1].images.size(), 1u);
    EXPECT_EQ(p->controls[1].images[0].first, 3);
    const uires::MenuBar* bar = file->menuBarByNumber(2);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->menus.size(), 1u);
    const uires::MenuNode& menu = bar->menus[0];
    EXPECT_EQ(menu.callback, "pnlRMenu_menu");
    // The item, the separator and the submenu. DEEP belongs to the submenu, whose own end closes
    // it before the menu's.
    ASSERT_EQ(menu.children.size(), 3u);
    EXPECT_TRUE(menu.children[0].checked);
    EXPECT_TRUE(menu.children[0].dimmed);
    EXPECT_EQ(menu.children[1].kind, uires::MenuNode::Separator);
    ASSERT_EQ(menu.children[2].children.size(), 1u);
    EXPECT_EQ(menu.children[2].children[0].callback, "deep");
}

TEST(Resource, RefusesMalformedFilesWithTheLine) {
    // The whole message is compared, so its wording and line number are part of the format. In the
    // second case the only end closes the control, and the panel is reported open at the last
    // line, 3. Panels p and q clash by their number 1, though the message gives the name.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"panel p 1\n  control c 2 knob\n  end\nend\n", "line 2: unknown control kind: knob"},
        {"panel p 1\n  control c 2 numeric\n  end\n", "line 3: missing end"},
        {"panel p 1\n  title \"open\nend\n", "line 2: unterminated quote"},
        {"panel p 1\n  size 10\nend\n", "line 2: 'size' takes 2 argument(s)"},
        {"panel p 1\nend\npanel q 1\nend\n", "line 3: panel defined twice: q"},
        {"panel p 1\n  control a 2 string\n  end\n  control b 2 string\n  end\nend\n",
         "line 4: control id used twice: 2"},
        {"panel p 1\n  control a 0 string\n  end\nend\n", "line 2: control ids are positive"},
        {"panel p x\nend\n", "line 1: not a number: x"},
        {"panel p 1\n  titlebar maybe\nend\n", "line 2: on or off expected: maybe"},
        {"control c 1 string\n", "line 1: panel or menubar expected, not control"},
        {"menubar m 1\n  item i 2 \"X\"\nend\n", "line 2: menu or end expected, not item"},
        {"panel p 1\n  control c 2 graph\n    xrange 0\n  end\nend\n",
         "line 3: 'xrange' takes 2 argument(s)"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the one before cannot match.
        std::string error;
        EXPECT_FALSE(uires::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(Resource, AcceptsCarriageReturnsAndEmptyFiles) {
    std::string error;
    auto file = uires::parse("panel p 1\r\n  title \"T\"\r\nend\r\n", error);
    ASSERT_TRUE(file) << error;
    // The carriage return must not end up in the title or spoil the closing end.
    EXPECT_EQ(file->panels[0].title, "T");
    auto empty = uires::parse("", error);
    // Empty text is a valid file without panels, unlike a refused one, which gives no file.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->panels.empty());
}

TEST(Resource, MissingFilesResolveToNothing) {
    EXPECT_EQ(uires::resolvePath("no/such/thing.uir"), "");
    EXPECT_EQ(uires::load("no/such/thing.uir"), nullptr);
    const std::string data = OSC_TEST_DATA;
    // Letter case is ignored in the search, and the path comes back in lower case, as the file is
    // spelled on disk.
    EXPECT_EQ(uires::resolvePath(data + "/UI/Engine.UIR"), data + "/ui/engine.uir");
}
