// Panels and controls loaded from a resource: walking, values, attributes,
// nesting, copying and discarding.
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <unistd.h>

#include <filesystem>

#include "ui/impl/engine.h"
#include "ui/impl/panel_frame.h"
#include "ui_fixture.h"

// Drives the panel and control calls through integer handles, then reads the state back through
// the matching getters. Most tests start from panel 1, 2 or 3 of the engine resource, whose
// control ids and starting values they rely on; the others build panels with uiNewPanel and
// uiNewCtrl. Handles are positive, and 0 stands for no parent or the end of a walk. Setters give 0
// when they accept a change and -1 when they refuse it. Where the public calls can't show enough,
// a test looks at the Qt widgets through uiimpl::ctrlOf and uiimpl::panelOf.
class Panels : public UiTest {};

TEST_F(Panels, LoadsByNumberAndByNameWithTheResourceLayout) {
    const int p = load(1);
    ASSERT_GT(p, 0);
    EXPECT_EQ(uiPanelName(p), "pnlTest");
    EXPECT_EQ(uiGetPanelTitle(p), "TEST_TITLE");
    // The rectangle lists top before left and height before width, the same order the position and
    // size setters take.
    const UiRect r = uiGetPanelRect(p);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(r.width, 400);
    EXPECT_FALSE(uiIsPanelVisible(p)); // loaded panels wait to be displayed
    EXPECT_EQ(uiPanelParent(p), 0);

    // Parent 0 makes a top-level panel, so this one does not depend on p and is discarded on its
    // own.
    const int byName = uiLoadPanelByName(0, engineResource(), "pnlChild");
    ASSERT_GT(byName, 0);
    EXPECT_EQ(uiGetPanelTitle(byName), "CHILD");
    EXPECT_EQ(uiControlId(p, "ctrlGraph"), 8);
    // An unknown name gives -1, which can't be mistaken for the 0 that ends a walk over the
    // controls.
    EXPECT_EQ(uiControlId(p, "nothing"), -1);
    uiDiscardPanel(byName);
}

TEST_F(Panels, FailuresGiveNegativeHandles) {
    EXPECT_LT(uiLoadPanel(0, engineResource(), 99), 0);
    EXPECT_LT(uiLoadPanel(0, "no/such/file.uir", 1), 0);
    EXPECT_LT(uiLoadPanelByName(0, engineResource(), "pnlNone"), 0);
    EXPECT_LT(uiLoadPanel(123456, engineResource(), 1), 0); // unknown parent
    // Here the panel to copy is the unknown one; the parent, 0, is valid.
    EXPECT_LT(uiDuplicatePanel(123456, 0, "X", 0, 0), 0);
}

TEST_F(Panels, ResourceNamesIgnoreLetterCase) {
    std::string shouted = engineResource();
    // The last ten characters are replaced by the ten of ENGINE.UIR, so the folders keep their
    // case and just the file name changes. This holds only while the fixture's file has that name
    // in some letter case.
    shouted.replace(shouted.size() - 10, 10, "ENGINE.UIR");
    const int p = uiLoadPanel(0, shouted, 2);
    ASSERT_GT(p, 0);
    uiDiscardPanel(p);
}

TEST_F(Panels, ControlsWalkInResourceOrder) {
    const int p = load(1);
    std::vector<int> ids;
    // The walk ends when uiNextCtrl gives 0, which is why no control may have that id.
    for (int c = uiFirstCtrl(p); c != 0; c = uiNextCtrl(p, c)) ids.push_back(c);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(uiCtrlKind(p, 5), UI_CTRL_TEXTMSG);
    EXPECT_EQ(uiCtrlKind(p, 13), UI_CTRL_DECORATION);
    // Asking the kind of an id the panel lacks gives a kind of its own, so callers can use this
    // call to find out whether a control exists.
    EXPECT_EQ(uiCtrlKind(p, 77), UI_CTRL_NONE);
}

TEST_F(Panels, ValuesByKind) {
    const int p = load(1);
    EXPECT_EQ(uiGetCtrlInt(p, 2), 42);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(p, 3), 1.5);
    // The value is 1.5 but its text has three decimals: the text follows the control's precision,
    // the number does not.
    EXPECT_EQ(uiGetCtrlText(p, 3), "1.500");
    EXPECT_EQ(uiGetCtrlText(p, 4), "hello");
    EXPECT_EQ(uiGetCtrlText(p, 5), "MSG_KEY");       // a text message shows its text...
    EXPECT_EQ(uiGetCtrlLabel(p, 5), "HIDDEN_LABEL"); // ...and keeps its label apart
    EXPECT_EQ(uiGetCtrlInt(p, 6), 2);                // ring: the current item's value
    EXPECT_EQ(uiGetCtrlText(p, 6), "TWO");
    EXPECT_EQ(uiGetCtrlInt(p, 12), 1);

    // A hidden double keeps full precision whatever it shows.
    ASSERT_EQ(uiSetCtrlDouble(p, 3, 12345.678901234), 0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(p, 3), 12345.678901234);
    ASSERT_EQ(uiSetCtrlInt(p, 2, -7), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 2), -7);
    ASSERT_EQ(uiSetCtrlInt(p, 6, 3), 0);
    EXPECT_EQ(uiGetCtrlText(p, 6), "THREE");
    // The refused value must leave the earlier choice in place, so the next line still reads 3.
    EXPECT_EQ(uiSetCtrlInt(p, 6, 99), -1); // no item with that value
    EXPECT_EQ(uiGetCtrlInt(p, 6), 3);
    ASSERT_EQ(uiSetCtrlInt(p, 12, 5), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 12), 1); // toggles are 0 or 1
    ASSERT_EQ(uiSetCtrlText(p, 4, "12.5 abc"), 0);
    // The integer comes from the number at the start of the text, rounded and not cut: 12.5 gives
    // 13, where cutting or rounding halves to even would give 12.
    EXPECT_EQ(uiGetCtrlInt(p, 4), 13);
    // 0 is a valid parent but not a panel that holds controls, so a setter on it is refused.
    EXPECT_EQ(uiSetCtrlInt(0, 2, 1), -1);
}

TEST_F(Panels, NumericPrecisionIncrementAndRange) {
    const int p = load(1);
    ASSERT_EQ(uiSetCtrlPrecision(p, 3, 1), 0);
    EXPECT_EQ(uiGetCtrlPrecision(p, 3), 1);
    EXPECT_EQ(uiGetCtrlText(p, 3), "1.5");
    // The increment is finer than the one decimal now shown, and it must come back whole, not
    // rounded to the precision.
    ASSERT_EQ(uiSetCtrlIncrement(p, 3, 0.001), 0);
    EXPECT_DOUBLE_EQ(uiGetCtrlIncrement(p, 3), 0.001);
    // The control still holds 42 from the resource, so narrowing the range to 0..10 has to change
    // the value itself.
    ASSERT_EQ(uiSetCtrlRange(p, 2, 0, 10), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 2), 10);          // clamped into the new range
    EXPECT_EQ(uiSetCtrlPrecision(p, 4, 2), -1); // not a number field
}

// A hidden control keeps its values and shows the last of them once shown.
TEST_F(Panels, AHiddenControlShowsItsLastValueOnceShown) {
    const int p = load(1);
    ASSERT_FALSE(uiIsCtrlVisible(p, 3));
    // Control 5 has a widget that gets hidden, while control 3 has none yet; the test covers both
    // ways of being hidden.
    ASSERT_NE(uiimpl::ctrlOf(p, 5)->widget.data(), nullptr);
    ASSERT_EQ(uiSetCtrlVisible(p, 5, false), 0);
    // Several values are set in a row so that showing the first or a middle one by mistake would
    // be noticed.
    for (double v : {7.25, -3.5, 9.75}) ASSERT_EQ(uiSetCtrlDouble(p, 3, v), 0);
    // Set after the value and while still hidden, so the precision too has to be kept until the
    // widget is made.
    ASSERT_EQ(uiSetCtrlPrecision(p, 3, 2), 0);
    ASSERT_EQ(uiSetCtrlText(p, 5, "a message long enough to be cut in four hundred pixels at most, surely"),
              0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(p, 3), 9.75);
    EXPECT_TRUE(uiIsCtrlTextCut(p, 5)); // judged on the kept text

    // A field hidden from the start has no widget until it is shown.
    EXPECT_EQ(uiimpl::ctrlOf(p, 3)->widget.data(), nullptr);
    ASSERT_EQ(uiSetCtrlVisible(p, 3, true), 0);
    ASSERT_EQ(uiSetCtrlVisible(p, 5, true), 0);
    // qobject_cast gives null for a widget of another class, so the checks below cover the type as
    // well as the existence.
    auto* number = qobject_cast<QDoubleSpinBox*>(uiimpl::ctrlOf(p, 3)->widget.data());
    auto* message = qobject_cast<QLabel*>(uiimpl::ctrlOf(p, 5)->widget.data());
    ASSERT_NE(number, nullptr);
    ASSERT_NE(message, nullptr);
    // A QDoubleSpinBox rounds its value to its decimals. 9.75 and the later 1.25 both fit in two,
    // so they compare exactly.
    EXPECT_DOUBLE_EQ(number->value(), 9.75);
    EXPECT_EQ(number->decimals(), 2);
    EXPECT_EQ(message->text().toStdString(), uiGetCtrlText(p, 5));
    // Shown, it follows each value at once.
    ASSERT_EQ(uiSetCtrlDouble(p, 3, 1.25), 0);
    EXPECT_DOUBLE_EQ(number->value(), 1.25);
}

TEST_F(Panels, AFieldHiddenFromTheStartIsMadeInItsPlaceWithItsLookWhenShown) {
    // Its colour, font and mouse events set while it had no widget, and its
    // place in the stacking order: under the controls after it and under a
    // child panel.
    const int p = load(1);
    // Loaded while control 3 has no widget, so the child's frame is already in the stack when the
    // field is made and must still end up above it.
    const int child = load(2, p);
    ASSERT_GT(child, 0);
    ASSERT_EQ(uiSetCtrlTextColor(p, 3, 0xFF0000), 0);
    ASSERT_EQ(uiSetCtrlFont(p, 3, "", 17, true), 0);
    ASSERT_EQ(uiEnableMouseEvents(p, 3, true, 0), 0);
    // If one of the setters above had made the widget, the rest would no longer prove that kept
    // settings are applied on showing.
    ASSERT_EQ(uiimpl::ctrlOf(p, 3)->widget.data(), nullptr);
    ASSERT_EQ(uiSetCtrlVisible(p, 3, true), 0);
    QWidget* number = uiimpl::ctrlOf(p, 3)->widget.data();
    ASSERT_NE(number, nullptr);
    // The panel has not been displayed, so isVisible would be false whatever the control did.
    // isVisibleTo asks whether the widget would show if the content did.
    EXPECT_TRUE(number->isVisibleTo(uiimpl::panelOf(p)->content()));
    EXPECT_EQ(number->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(number->font().pointSize(), 17);
    EXPECT_TRUE(number->font().bold());
    EXPECT_TRUE(number->hasMouseTracking());
    const QObjectList& stack = uiimpl::panelOf(p)->content()->children(); // bottom first
    // indexOf gives -1 for a widget that is not in the list. If the field, control 4 or the
    // child's frame were missing, one of the three comparisons below would fail.
    const auto at = [&](const QObject* w) { return stack.indexOf(w); };
    EXPECT_LT(at(number), at(uiimpl::ctrlOf(p, 4)->widget.data()));
    EXPECT_LT(at(number), at(uiimpl::panelOf(child)->frame.data()));
    EXPECT_GT(at(number), at(uiimpl::ctrlOf(p, 2)->widget.data()));
}

TEST_F(Panels, CommonAttributes) {
    const int p = load(1);
    EXPECT_FALSE(uiIsCtrlVisible(p, 3));
    ASSERT_EQ(uiSetCtrlVisible(p, 3, true), 0);
    EXPECT_TRUE(uiIsCtrlVisible(p, 3));
    ASSERT_EQ(uiSetCtrlDimmed(p, 4, true), 0);
    EXPECT_TRUE(uiIsCtrlDimmed(p, 4));
    // Top comes first, then left; the size below takes height first, then width. The four
    // different numbers would reveal a swapped pair.
    ASSERT_EQ(uiSetCtrlPos(p, 4, 33, 44), 0);
    ASSERT_EQ(uiSetCtrlSize(p, 4, 22, 111), 0);
    const UiRect r = uiGetCtrlRect(p, 4);
    EXPECT_EQ(r.top, 33);
    EXPECT_EQ(r.left, 44);
    EXPECT_EQ(r.height, 22);
    EXPECT_EQ(r.width, 111);
    ASSERT_EQ(uiSetCtrlLabel(p, 2, "RELABELLED"), 0);
    EXPECT_EQ(uiGetCtrlLabel(p, 2), "RELABELLED");
    ASSERT_EQ(uiSetCtrlTextColor(p, 2, 0xFF0000), 0);
    EXPECT_EQ(uiGetCtrlTextColor(p, 2), 0xFF0000);
    // UI_TRANSPARENT goes through the same call as a colour and must be read back as itself.
    ASSERT_EQ(uiSetCtrlBackColor(p, 5, UI_TRANSPARENT), 0);
    EXPECT_EQ(uiGetCtrlBackColor(p, 5), UI_TRANSPARENT);
    ASSERT_EQ(uiSetCtrlImage(p, 10, "Iconos/MINIMIZAR.ico"), 0);
    EXPECT_EQ(uiGetCtrlImage(p, 10), "Iconos/MINIMIZAR.ico"); // read back as set, even if missing
    // Control 4 holds text and takes no image, so the call is refused instead of keeping a path
    // that would not be shown.
    EXPECT_EQ(uiSetCtrlImage(p, 4, "x.png"), -1);
}

TEST_F(Panels, PanelAttributes) {
    const int p = load(1);
    ASSERT_EQ(uiSetPanelPos(p, 5, 6), 0);
    ASSERT_EQ(uiSetPanelSize(p, 200, 250), 0);
    UiRect r = uiGetPanelRect(p);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.width, 250);
    ASSERT_EQ(uiSetPanelTitle(p, "NEW"), 0);
    EXPECT_EQ(uiGetPanelTitle(p), "NEW");
    ASSERT_EQ(uiSetPanelTitleBarColor(p, 0x737373), 0);
    EXPECT_EQ(uiGetPanelTitleBarColor(p), 0x737373);
    ASSERT_EQ(uiSetPanelColor(p, 0x7D7D7D), 0);
    EXPECT_EQ(uiGetPanelColor(p), 0x7D7D7D);
    ASSERT_EQ(uiDisplayPanel(p), 0);
    EXPECT_TRUE(uiIsPanelVisible(p));
    ASSERT_EQ(uiHidePanel(p), 0);
    EXPECT_FALSE(uiIsPanelVisible(p));
    // The panel is hidden at this point, and making it active is still accepted.
    ASSERT_EQ(uiSetActivePanel(p), 0);
    EXPECT_EQ(uiGetActivePanel(), p);
}

TEST_F(Panels, ChildPanelsKeepTheirPlaceWithOrWithoutTitleBar) {
    const int p = load(1);
    const int child = load(2, p);
    ASSERT_GT(child, 0);
    EXPECT_EQ(uiPanelParent(child), p);
    EXPECT_EQ(uiChildPanels(p), std::vector<int>{child});
    // Placed while it still has its title bar, so that taking the bar away afterwards could shift
    // or stretch the client area if the frame were measured instead.
    ASSERT_EQ(uiSetPanelPos(child, 40, 30), 0);
    EXPECT_TRUE(uiPanelHasTitleBar(child));
    ASSERT_EQ(uiSetPanelTitleBar(child, false), 0);
    EXPECT_FALSE(uiPanelHasTitleBar(child));
    const UiRect r = uiGetPanelRect(child);
    EXPECT_EQ(r.top, 40); // the client area stays where it was
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.height, 100);
}

TEST_F(Panels, AScrollablePanelIsAsDeepAsItsLowestShownChildHoweverTheyMove) {
    // Height of the parent, and so the least its content may measure even with no child shown.
    constexpr int kAlto = 100;
    const int parent = uiNewPanel(0, "P", 0, 0, kAlto, 200);
    ASSERT_GT(parent, 0);
    uiSetPanelScrollable(parent, true);
    std::vector<int> hijos;
    for (int i = 0; i < 12; ++i) {
        const int h = uiNewPanel(parent, "C", 10 * i, 0, 30, 100);
        // Children 0, 3, 6 and 9 have no title bar, and 0, 4 and 8 start hidden. Depth is measured
        // on the client area, so the bar must make no difference.
        uiSetPanelTitleBar(h, i % 3 != 0);
        if (i % 4 != 0) uiDisplayPanel(h);
        hijos.push_back(h);
    }
    // Works out the expected depth from the public calls alone, by looking at every child. At the
    // start child 11 is the lowest: 110 + 30 gives 140, more than the parent's 100.
    auto hondo = [&] {
        int d = kAlto;
        for (int h : hijos)
            if (uiPanelExists(h) && uiIsPanelVisible(h))
                d = std::max(d, uiGetPanelRect(h).top + uiGetPanelRect(h).height);
        return d;
    };
    auto contenido = [&] { return uiimpl::panelOf(parent)->content()->height(); };
    // Every kind of change, to the lowest child and to the others, in an
    // order that raises, lowers, hides and shows the lowest one again and again.
    unsigned semilla = 7;
    // A small linear congruential generator, giving 0 to n - 1. Unsigned overflow wraps by
    // definition, so each run takes the same steps, and the number of a failing step is enough to
    // reach it again. The high half is used because the low bits repeat after short cycles.
    auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 16) % unsigned(n));
    };
    for (int paso = 0; paso < 400; ++paso) {
        const int h = hijos[size_t(azar(int(hijos.size())))];
        // Read first so that a move can keep the left edge and a resize can keep the width.
        const UiRect r = uiGetPanelRect(h);
        switch (azar(5)) {
        case 0: uiSetPanelPos(h, azar(300), r.left); break;
        // The 1 added keeps the height between 1 and 120, so a child never has zero height.
        case 1: uiSetPanelSize(h, 1 + azar(120), r.width); break;
        case 2: uiHidePanel(h); break;
        case 3: uiDisplayPanel(h); break;
        default: uiSetPanelVisible(h, azar(2) == 0); break;
        }
        // Checked after each step, since a wrong depth could be put right by a later change and go
        // unseen at the end.
        ASSERT_EQ(contenido(), hondo()) << "step " << paso;
    }
    // A child moved by the user, or discarded, is measured again at the next change.
    auto masBajo = [&] {
        int bajo = -1;
        for (int h : hijos)
            if (uiIsPanelVisible(h) &&
                (bajo < 0 || uiGetPanelRect(h).top + uiGetPanelRect(h).height >
                                 uiGetPanelRect(bajo).top + uiGetPanelRect(bajo).height))
                bajo = h;
        return bajo;
    };
    for (int h : hijos) uiDisplayPanel(h);
    uiSetPanelPos(hijos[0], 400, 0);
    // The random steps can leave another child's bottom as low as 299 + 120 = 419, so it is
    // asserted, not assumed, that child 0 at 400 is the lowest one.
    ASSERT_EQ(masBajo(), hijos[0]);
    // This goes through the frame and not through uiSetPanelPos. The depth is compared only after
    // the next call that changes a child.
    uiimpl::panelOf(hijos[0])->frame->userMove(QPoint(0, -390));
    uiSetPanelPos(hijos[5], 1, 0);
    EXPECT_EQ(contenido(), hondo());
    // At 500 the child lies below anything the random steps can reach, so its removal has to make
    // the content shallower.
    uiSetPanelPos(hijos[1], 500, 0);
    ASSERT_EQ(uiDiscardPanel(hijos[1]), 0);
    // Taken out of the list so that the helpers no longer ask about a dead handle.
    hijos.erase(hijos.begin() + 1);
    // The position differs from the 1 set before, so this is a real change.
    uiSetPanelPos(hijos[5], 2, 0);
    EXPECT_EQ(contenido(), hondo());
}

TEST_F(Panels, AChildPanelsContentLiesUnderItsTitleBarWhetherItScrollsOrNot) {
    const int parent = uiNewPanel(0, "P", 0, 0, 300, 300);
    const int child = uiNewPanel(parent, "C", 40, 10, 100, 200);
    ASSERT_GT(child, 0);
    uiDisplayPanel(parent);
    uiDisplayPanel(child);
    const uiimpl::Panel* c = uiimpl::panelOf(child);
    // Gives the content's top left corner in the frame's coordinates, asked again at each call
    // because the title bar comes and goes.
    auto origen = [c] { return c->content()->mapTo(c->frame, QPoint(0, 0)); };
    EXPECT_EQ(origen(), QPoint(0, uiimpl::PanelFrame::kTitleHeight));
    // QSize takes the width first, the reverse of uiNewPanel.
    EXPECT_EQ(c->content()->size(), QSize(200, 100));
    uiSetPanelTitleBar(child, false);
    EXPECT_EQ(origen(), QPoint(0, 0));
    uiSetPanelTitleBar(child, true);
    EXPECT_EQ(origen(), QPoint(0, uiimpl::PanelFrame::kTitleHeight));

    // Made scrollable once it holds a panel below its bottom: it scrolls to it.
    const int dentro = uiNewPanel(child, "I", 250, 0, 50, 100);
    // Displayed before the panel is made scrollable, since only shown children count for the
    // depth.
    uiDisplayPanel(dentro);
    uiSetPanelScrollable(child, true);
    EXPECT_EQ(origen(), QPoint(0, uiimpl::PanelFrame::kTitleHeight));
    // The inner panel ends at 250 + 50 = 300, and that becomes the height of the content.
    EXPECT_EQ(c->content()->height(), 300);
    ASSERT_EQ(uiScrollToPanel(dentro), 0);
    // The view is 100 high over a content of 300, so 200 is the furthest it scrolls, and there the
    // inner panel sits at the bottom of the view.
    EXPECT_EQ(uiPanelScrollTop(child), 200);
    // Only the content grows; the panel keeps the height it was given.
    EXPECT_EQ(uiGetPanelRect(child).height, 100);
}

TEST_F(Panels, DiscardTakesChildrenAndHandlesAreNeverReused) {
    const int p = load(1);
    const int child = load(2, p);
    // A third level, so that the discard has to go down the whole tree and not just to the direct
    // children.
    const int grandchild = load(2, child);
    ASSERT_GT(grandchild, 0);
    ASSERT_EQ(uiDiscardPanel(p), 0);
    EXPECT_FALSE(uiPanelExists(p));
    EXPECT_FALSE(uiPanelExists(child));
    EXPECT_FALSE(uiPanelExists(grandchild));
    // Reading from a discarded panel gives 0 and does not crash, though the handle is stale.
    EXPECT_EQ(uiGetCtrlInt(child, 2), 0);
    EXPECT_EQ(uiDiscardPanel(p), -1);
    const int again = load(1);
    // Handles keep growing, so an old one kept by a caller can't reach a newer panel.
    EXPECT_GT(again, grandchild);
}

TEST_F(Panels, DuplicateCopiesControlsValuesAndCellsButNotChildren) {
    const int tmpl = load(2);
    // Gives the template a child, so that the empty list checked on the copy means something.
    const int inner = load(2, tmpl);
    ASSERT_GT(inner, 0);
    uiSetCtrlInt(tmpl, 2, 99);
    uiTableSetText(tmpl, 3, 1, 2, "kept");
    uiSetPanelColor(tmpl, 0x7D7D7D);
    const int host = load(1);
    // The last two arguments are the top and left of the copy inside its new parent.
    const int copy = uiDuplicatePanel(tmpl, host, "COPY", 20, 2);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(uiPanelParent(copy), host);
    EXPECT_EQ(uiGetPanelTitle(copy), "COPY");
    EXPECT_EQ(uiGetPanelRect(copy).top, 20);
    EXPECT_EQ(uiGetPanelColor(copy), 0x7D7D7D);
    EXPECT_EQ(uiGetCtrlInt(copy, 2), 99);
    EXPECT_EQ(uiTableGetText(copy, 3, 1, 2), "kept");
    EXPECT_TRUE(uiChildPanels(copy).empty());
    // Changing the copy and reading the template shows that they don't share the value.
    uiSetCtrlInt(copy, 2, 1);
    EXPECT_EQ(uiGetCtrlInt(tmpl, 2), 99); // a copy, not a view
}

// Every kind keeps its own value and settings; a copy of the panel carries
// each of them over.
TEST_F(Panels, DuplicateKeepsTheValueOfEveryKind) {
    const int p = uiNewPanel(0, "KINDS", 0, 0, 400, 400);
    ASSERT_GT(p, 0);
    auto add = [p](UiCtrlKind kind) { return uiNewCtrl(p, kind, "CAPTION", 20, 0, 20, 80); };
    const int number = add(UI_CTRL_NUMERIC);
    // The range is set before the value: 4 lies inside -5..5 and is kept as it is.
    uiSetCtrlRange(p, number, -5, 5);
    uiSetCtrlPrecision(p, number, 3);
    uiSetCtrlIncrement(p, number, 0.5);
    uiSetCtrlInt(p, number, 4);
    const int line = add(UI_CTRL_STRING);
    uiSetCtrlText(p, line, "typed");
    const int box = add(UI_CTRL_TEXTBOX);
    uiSetCtrlText(p, box, "two\nlines");
    const int message = add(UI_CTRL_TEXTMSG);
    uiSetCtrlText(p, message, "said");
    const int toggle = add(UI_CTRL_TOGGLE);
    uiSetCtrlInt(p, toggle, 1);
    uiSetCtrlImage(p, toggle, "Iconos/toggle.bmp");
    const int check = add(UI_CTRL_CHECKBOX);
    uiSetCtrlInt(p, check, 1);
    const int picture = add(UI_CTRL_PICTURE);
    uiSetCtrlImage(p, picture, "Iconos/picture.bmp");
    const int ring = add(UI_CTRL_RING);
    for (int i = 0; i < 3; ++i) uiListInsert(p, ring, -1, "ITEM" + std::to_string(i), 10 * i);
    // A ring is set by the value of an item, not by its position: 20 picks ITEM2, the third one
    // inserted.
    uiSetCtrlInt(p, ring, 20);
    const int combo = add(UI_CTRL_COMBO);
    uiListInsert(p, combo, -1, "LISTED", 1);
    // A combo takes text that is not in its list, so the copy has to carry both the list and the
    // free text.
    uiSetCtrlText(p, combo, "free text");
    const int bar = add(UI_CTRL_SCROLLBAR);
    uiSetScrollRange(p, bar, 0, 500);
    uiSetScrollPageSize(p, bar, 50);
    uiSetCtrlInt(p, bar, 321);
    const int timer = add(UI_CTRL_TIMER);
    uiSetTimerInterval(p, timer, 250);
    uiSetTimerEnabled(p, timer, false);
    const int tree = add(UI_CTRL_TREE);
    uiTreeSetMultiSelect(p, tree, true);

    const int copy = uiDuplicatePanel(p, 0, "COPY", 0, 0);
    ASSERT_GT(copy, 0);
    // The copied controls answer to the same ids as the originals. The text shows two things at
    // once: the value 4 and the precision of three decimals.
    EXPECT_EQ(uiGetCtrlText(copy, number), "4.000");
    EXPECT_EQ(uiGetCtrlIncrement(copy, number), 0.5);
    uiSetCtrlInt(copy, number, 99);
    EXPECT_EQ(uiGetCtrlInt(copy, number), 5); // the range came along
    EXPECT_EQ(uiGetCtrlLabel(copy, number), "CAPTION");
    EXPECT_EQ(uiGetCtrlText(copy, line), "typed");
    EXPECT_EQ(uiGetCtrlText(copy, box), "two\nlines");
    EXPECT_EQ(uiGetCtrlText(copy, message), "said");
    EXPECT_EQ(uiGetCtrlInt(copy, toggle), 1);
    EXPECT_EQ(uiGetCtrlImage(copy, toggle), "Iconos/toggle.bmp");
    EXPECT_EQ(uiGetCtrlInt(copy, check), 1);
    EXPECT_EQ(uiGetCtrlImage(copy, picture), "Iconos/picture.bmp");
    // For a picture the text is the path of its image.
    EXPECT_EQ(uiGetCtrlText(copy, picture), "Iconos/picture.bmp");
    EXPECT_EQ(uiListCount(copy, ring), 3);
    EXPECT_EQ(uiGetCtrlInt(copy, ring), 20);
    EXPECT_EQ(uiGetCtrlText(copy, ring), "ITEM2");
    EXPECT_EQ(uiListCount(copy, combo), 1);
    EXPECT_EQ(uiGetCtrlText(copy, combo), "free text");
    EXPECT_EQ(uiGetCtrlInt(copy, bar), 321);
    EXPECT_EQ(uiGetScrollPageSize(copy, bar), 50);
    // The range is checked by its effect: 900 is brought down to 500, the top set on the original.
    uiSetCtrlInt(copy, bar, 900);
    EXPECT_EQ(uiGetCtrlInt(copy, bar), 500);
    EXPECT_EQ(uiGetTimerInterval(copy, timer), 250);
    EXPECT_FALSE(uiIsTimerEnabled(copy, timer));
    // The nodes are added only to the copy. Both keys can stay selected after two Ctrl clicks only
    // if the multiple selection setting was copied too.
    for (const char* key : {"A", "B"}) {
        uiTreeAdd(copy, tree, "", UI_TREE_LAST_CHILD, key, key);
        uiSimulateTreeEvent(copy, tree, UI_EVENT_LEFT_CLICK, key, 1, UI_MOD_CTRL);
    }
    EXPECT_EQ(uiTreeSelectedKeys(copy, tree), (std::vector<std::string>{"A", "B"}));
    uiDiscardPanel(copy);
    uiDiscardPanel(p);
}

TEST_F(Panels, RuntimeControlsGetTheNextId) {
    const int p = load(2);
    const int id = uiNewCtrl(p, UI_CTRL_GRAPH, "", 0, 0, 100, 200);
    // Panel 2 ends at control 3, so the new one takes 4.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(uiCtrlKind(p, id), UI_CTRL_GRAPH);
    ASSERT_EQ(uiDiscardCtrl(p, id), 0);
    EXPECT_EQ(uiCtrlKind(p, id), UI_CTRL_NONE);
    // Once the control is gone, the walk ends at 3 again, without stopping at the discarded id.
    EXPECT_EQ(uiNextCtrl(p, 3), 0);
}

TEST_F(Panels, TabPagesAreChildPanelsFromTheSameFile) {
    const int p = load(3);
    ASSERT_GT(p, 0);
    ASSERT_EQ(uiTabPageCount(p, 2), 2);
    // Pages are counted from 0, and each is a panel with its own handle whose controls are
    // numbered apart from those of the panel holding the tab.
    const int first = uiTabPagePanel(p, 2, 0);
    const int second = uiTabPagePanel(p, 2, 1);
    EXPECT_EQ(uiGetCtrlText(first, 2), "page one");
    EXPECT_EQ(uiGetCtrlInt(second, 2), 7);
    EXPECT_EQ(uiPanelParent(first), p);
    EXPECT_EQ(uiGetTabPageLabel(p, 2, 1), "SECOND");
    // The value of a tab control is the index of its current page.
    ASSERT_EQ(uiSetCtrlInt(p, 2, 1), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 2), 1);
    uiDiscardPanel(p);
    // The pages are children of p, so discarding it takes them too.
    EXPECT_FALSE(uiPanelExists(first));
}

TEST_F(Panels, SavesItsImageAsPngOrBmp) {
    const int p = load(1);
    uiSetPanelColor(p, 0x00FF00);
    uiDisplayPanel(p);
    const auto dir = std::filesystem::temp_directory_path();
    for (const char* name : {"ui_panel.png", "ui_panel.bmp"}) {
        const std::string path = (dir / name).string();
        ASSERT_EQ(uiSavePanelImage(p, path), 0) << name;
        QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 400);
        // The panel is 400 by 300, so this point lies 10 pixels in from the right and bottom
        // edges, where the panel's own colour shows.
        EXPECT_EQ(image.pixelColor(390, 290), QColor(0, 255, 0)); // background corner
        std::filesystem::remove(path);
    }
    // A file that can't be written is reported to the caller as -1.
    EXPECT_EQ(uiSavePanelImage(p, "/no/such/dir/x.png"), -1);
}

TEST_F(Panels, PutsItsImageOnTheClipboard) {
    const int p = load(1);
    uiSetPanelColor(p, 0x0000FF);
    uiDisplayPanel(p);
    ASSERT_EQ(uiClipboardPutPanelImage(p), 0);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 400);
    // Colours are given as 0xRRGGBB, so 0x0000FF comes back as pure blue.
    EXPECT_EQ(image.pixelColor(390, 290), QColor(0, 0, 255));
    EXPECT_EQ(uiClipboardPutPanelImage(p + 1000), -1); // no such panel
}

TEST_F(Panels, ScrollBarKeepsItsValueInsideTheRange) {
    const int p = load(2);
    const int bar = uiNewCtrl(p, UI_CTRL_SCROLLBAR, "", 0, 0, 16, 140);
    ASSERT_GT(bar, 0);
    ASSERT_EQ(uiSetScrollRange(p, bar, 0, 10000), 0);
    ASSERT_EQ(uiSetScrollPageSize(p, bar, 2500), 0);
    EXPECT_EQ(uiGetScrollPageSize(p, bar), 2500);
    ASSERT_EQ(uiSetCtrlInt(p, bar, 3333), 0);
    EXPECT_EQ(uiGetCtrlInt(p, bar), 3333);
    uiSetCtrlInt(p, bar, 20000);
    // The value may reach the very end of the range; the page size of 2500 is not taken off it,
    // which would give 7500.
    EXPECT_EQ(uiGetCtrlInt(p, bar), 10000);
    uiSetCtrlInt(p, bar, -5);
    EXPECT_EQ(uiGetCtrlInt(p, bar), 0);
    // A page of zero and a range whose low end is above its high end are refused, not adjusted.
    EXPECT_EQ(uiSetScrollPageSize(p, bar, 0), -1);
    EXPECT_EQ(uiSetScrollRange(p, bar, 5, 1), -1);
}

TEST_F(Panels, CanvasKeepsWhatWasDrawn) {
    const int p = load(2);
    // Placed at 0,0, so a point of the canvas has the same coordinates in the saved image of the
    // panel.
    const int canvas = uiNewCtrl(p, UI_CTRL_CANVAS, "", 0, 0, 60, 100);
    ASSERT_GT(canvas, 0);
    // Clearing fills with the back colour, so it is set before the first clear.
    uiSetCtrlBackColor(p, canvas, 0xFFFFFF);
    ASSERT_EQ(uiCanvasClear(p, canvas), 0);
    ASSERT_EQ(uiCanvasSetPen(p, canvas, 0x0000FF, 1, UI_LINE_SOLID), 0);
    ASSERT_EQ(uiCanvasLine(p, canvas, 0, 10, 99, 10), 0);
    // The rectangle is top 20, left 40, 30 by 30, so the oval is centred at x 55, y 35, the point
    // read below. It is drawn before the panel is displayed and must still appear.
    ASSERT_EQ(uiCanvasOval(p, canvas, UiRect{20, 40, 30, 30}, 0xFF0000), 0);
    uiDisplayPanel(p);
    // The process number in the name keeps test runs in parallel from writing over each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ui_canvas_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_EQ(uiSavePanelImage(p, path), 0);
    QImage image(QString::fromStdString(path));
    std::filesystem::remove(path);
    EXPECT_EQ(image.pixelColor(50, 10), QColor(0, 0, 255));    // on the line
    EXPECT_EQ(image.pixelColor(55, 35), QColor(255, 0, 0));    // inside the oval
    EXPECT_EQ(image.pixelColor(5, 40), QColor(255, 255, 255)); // untouched
    uiCanvasClear(p, canvas);
    ASSERT_EQ(uiSavePanelImage(p, path), 0);
    image.load(QString::fromStdString(path));
    std::filesystem::remove(path);
    EXPECT_EQ(image.pixelColor(50, 10), QColor(255, 255, 255));
    EXPECT_EQ(uiCanvasLine(p, 2, 0, 0, 1, 1), -1); // not a canvas
}

// A message fitted to its text: one line as wide as the text, or wrapped
// between words at the width given, never wider.
TEST_F(Panels, MessageFitsItsTextWrappedAtTheWidthGiven) {
    const int p = load(1);
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "palabra ";
    const struct {
        std::string text;
        int maxWidth;
        bool wrapped;
    } casos[] = {{"OK", 300, false}, {longText, 300, true}, {longText, 5000, false}};
    int oneLine = 0;
    for (const auto& c : casos) {
        // The trace is one number made of both inputs: "OK" at 300 gives 20300.
        SCOPED_TRACE(c.text.size() * 10000 + c.maxWidth);
        ASSERT_EQ(uiSetCtrlText(p, 5, c.text), 0);
        ASSERT_EQ(uiFitCtrlToText(p, 5, c.maxWidth), 0);
        const UiRect r = uiGetCtrlRect(p, 5);
        EXPECT_LE(r.width, c.maxWidth);
        if (oneLine == 0) oneLine = r.height;
        if (c.wrapped) {
            // The long text has 320 characters, which at 300 pixels must take several lines.
            EXPECT_GE(r.height, 3 * oneLine);
            // Wrapping has to use the width given; breaking after each word would satisfy the
            // limit too.
            EXPECT_GT(r.width, c.maxWidth / 2);
        } else {
            EXPECT_EQ(r.height, oneLine);
        }
    }
    // The short text is narrower than the long one on one line.
    uiSetCtrlText(p, 5, "OK");
    uiFitCtrlToText(p, 5, 300);
    EXPECT_LT(uiGetCtrlRect(p, 5).width, 100);
    // The expected result depends on the kind of control 2: only a text message can be fitted.
    EXPECT_EQ(uiFitCtrlToText(p, 2, 300), uiCtrlKind(p, 2) == UI_CTRL_TEXTMSG ? 0 : -1);
    EXPECT_EQ(uiFitCtrlToText(p, 5, 0), -1);
}
