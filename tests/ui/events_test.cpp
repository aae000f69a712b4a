// Callbacks bound by name, simulated events, timers under the loop, the
// loop's end, mouse positions and pointer shapes.
#include "ui_fixture.h"

namespace {

// Recording comes first, so the tick being handled is already counted when the size is compared
// with 3. The count covers every recorded event, not just ticks, so a test relying on it needs
// nothing else recorded before the loop starts. Stopping the timer before quitting keeps a fourth
// tick from being recorded.
int quitOnThirdTick(int panel, int control, int event, void* data, int d1, int d2) {
    recordEvent(panel, control, event, data, d1, d2);
    if (event == UI_EVENT_TIMER_TICK && seenEvents().size() == 3) {
        uiSetTimerEnabled(panel, control, false);
        uiQuitLoop(17);
    }
    return 0;
}

// Discards the panel while its own event is still being dispatched. It records nothing, so a test
// has to look at the panel itself to see that it ran.
int discardOwnPanel(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_COMMIT) uiDiscardPanel(panel);
    return 0;
}

} // namespace

// Registers the callback names before a test loads its panel. Three of them only record, leaving
// the results in seenEvents(); the timer's also ends the loop, without which uiRunLoop() would not
// return.
class Events : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        uiRegisterCallback("cbPanel", recordEvent);
        uiRegisterCallback("cbControl", recordEvent);
        uiRegisterCallback("cbGraph", recordEvent);
        uiRegisterCallback("cbTree", recordEvent);
        uiRegisterCallback("cbTimer", quitOnThirdTick);
    }
};

TEST_F(Events, CallbacksAreFoundByTheNamesInTheResource) {
    const int p = load(1);
    EXPECT_EQ(uiSimulateEvent(p, 2, UI_EVENT_COMMIT, 4, 5), 0);
    // Control 0 addresses the panel itself, so this reaches the panel's callback and is recorded
    // with control 0.
    uiSimulateEvent(p, 0, UI_EVENT_PANEL_SIZE);
    uiSimulateEvent(p, 4, UI_EVENT_COMMIT); // no callback bound: nothing happens
    ASSERT_EQ(seenEvents().size(), 2u);
    const SeenEvent& e = seenEvents()[0];
    EXPECT_EQ(e.panel, p);
    EXPECT_EQ(e.control, 2);
    EXPECT_EQ(e.event, UI_EVENT_COMMIT);
    EXPECT_EQ(e.data1, 4);
    EXPECT_EQ(e.data2, 5);
    EXPECT_EQ(seenEvents()[1].control, 0);
    EXPECT_EQ(seenEvents()[1].event, UI_EVENT_PANEL_SIZE);
}

TEST_F(Events, CallbacksRegisteredLaterStillBindAndCanBeRebound) {
    const int p = load(1);
    // Binding to a name nobody has registered yet succeeds; the name is looked up when an event
    // arrives.
    ASSERT_EQ(uiSetCtrlCallback(p, 4, "cbLate"), 0);
    uiSimulateEvent(p, 4, UI_EVENT_COMMIT);
    EXPECT_TRUE(seenEvents().empty());
    uiRegisterCallback("cbLate", recordEvent);
    // A different event from the commit above, so the single record proves that the earlier one
    // was dropped and not held back for delivery.
    uiSimulateEvent(p, 4, UI_EVENT_VALUE_CHANGED);
    ASSERT_EQ(seenEvents().size(), 1u);
    EXPECT_EQ(seenEvents()[0].event, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(uiRegisterCallback("", recordEvent), -1);
}

TEST_F(Events, ACallbackMayDiscardItsOwnPanel) {
    uiRegisterCallback("cbDiscard", discardOwnPanel);
    const int p = uiLoadPanel(0, engineResource(), 2);
    uiSetCtrlCallback(p, 2, "cbDiscard");
    uiDisplayPanel(p);
    uiSimulateEvent(p, 2, UI_EVENT_COMMIT);
    // The handle is dead at once, even though the widgets are still waiting for the event loop to
    // remove them.
    EXPECT_FALSE(uiPanelExists(p));
    uiProcessEvents(); // the widgets go now, after the callback returned
    // An event for a discarded panel is ignored and still returns 0.
    EXPECT_EQ(uiSimulateEvent(p, 2, UI_EVENT_COMMIT), 0);
}

TEST_F(Events, TimerTicksRunUnderTheLoopUntilACallbackQuits) {
    const int p = load(1);
    EXPECT_FALSE(uiIsTimerEnabled(p, 9));
    EXPECT_EQ(uiGetTimerInterval(p, 9), 20);
    ASSERT_EQ(uiSetTimerInterval(p, 9, 5), 0);
    ASSERT_EQ(uiSetTimerEnabled(p, 9, true), 0);
    // The loop returns the value the callback gave to uiQuitLoop().
    EXPECT_EQ(uiRunLoop(), 17);
    ASSERT_EQ(seenEvents().size(), 3u);
    for (const SeenEvent& e : seenEvents()) {
        EXPECT_EQ(e.control, 9);
        EXPECT_EQ(e.event, UI_EVENT_TIMER_TICK);
    }
    EXPECT_FALSE(uiIsTimerEnabled(p, 9));
}

TEST_F(Events, DiscardingAPanelStopsItsTimers) {
    const int p = uiLoadPanel(0, engineResource(), 1);
    // The shortest interval here, against 30 for the timer that ends the loop: if this one
    // outlived its panel, it would have time to tick and be recorded with p.
    uiSetTimerInterval(p, 9, 1);
    uiSetTimerEnabled(p, 9, true);
    uiDiscardPanel(p);
    const int q = load(2);
    uiRegisterCallback("cbQuitSoon", [](int, int, int event, void*, int, int) {
        if (event == UI_EVENT_TIMER_TICK) uiQuitLoop(0);
        return 0;
    });
    const int t = uiNewCtrl(q, UI_CTRL_TIMER, "", 0, 0, 0, 0);
    uiSetCtrlCallback(q, t, "cbQuitSoon");
    uiSetTimerInterval(q, t, 30);
    uiSetTimerEnabled(q, t, true);
    uiRunLoop();
    for (const SeenEvent& e : seenEvents()) EXPECT_NE(e.panel, p);
}

TEST_F(Events, PointerShapeReadsBackAndTheWaitCursorNests) {
    uiSetPointer(UI_POINTER_ZOOM);
    EXPECT_EQ(uiGetPointer(), UI_POINTER_ZOOM);
    uiSetWaitCursor(true);
    uiSetWaitCursor(true);
    uiSetWaitCursor(false);
    // Two calls on and one off leave one wait level open, yet the pointer read back is the one set
    // by uiSetPointer().
    EXPECT_EQ(uiGetPointer(), UI_POINTER_ZOOM); // the tool mode survives the wait cursor
    uiSetWaitCursor(false);
    uiSetPointer(UI_POINTER_DEFAULT);
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
    const int p = load(1);
    ASSERT_EQ(uiSetCtrlPointer(p, 11, UI_POINTER_CUSTOM), 0);
    EXPECT_EQ(uiGetCtrlPointer(p, 11), UI_POINTER_CUSTOM);
    ASSERT_EQ(uiSetCtrlPointer(p, 0, UI_POINTER_CROSS), 0);
    EXPECT_EQ(uiGetCtrlPointer(p, 0), UI_POINTER_CROSS);
    EXPECT_EQ(uiGetCtrlPointer(p, 11), UI_POINTER_CUSTOM);
    EXPECT_EQ(uiSetCtrlPointer(p, 99, UI_POINTER_CROSS), -1);
}

TEST_F(Events, ScriptedMousePositionsAreRelativeToPanelsAndControls) {
    const int p = load(1);
    const int child = load(2, p);
    // Top comes before left here, while the mouse calls take x before y. The scripted point (260,
    // 210) therefore lies at x 260 - 250 = 10, y 210 - 200 = 10 in the child.
    uiSetPanelPos(child, 200, 250);
    uiDisplayPanel(p);
    uiDisplayPanel(child);
    ASSERT_EQ(uiScriptMouse(p, 0, 260, 210, 1, UI_MOD_CTRL), 0);
    int x = 0, y = 0;
    ASSERT_EQ(uiGetMousePos(child, 0, x, y), 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    ASSERT_EQ(uiGetMousePos(p, 2, x, y), 0); // control 2 sits at top 20, left 10
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 190);
    EXPECT_EQ(uiMouseButtons(), 1);
    EXPECT_EQ(uiKeyModifiers(), UI_MOD_CTRL);
    EXPECT_EQ(uiPanelAtMouse(), child);
    // (5, 5) is left of and above the child's corner at x 250, y 200, so the parent is the panel
    // found.
    uiScriptMouse(p, 0, 5, 5);
    EXPECT_EQ(uiPanelAtMouse(), p);
    uiScriptMouseOff();
    EXPECT_EQ(uiGetMousePos(0, 0, x, y), -1);
}

TEST_F(Events, FrontmostChildPanel) {
    const int p = load(1);
    const int a = load(2, p);
    const int b = load(2, p);
    uiSetPanelPos(a, 30, 10);
    uiSetPanelPos(b, 60, 40); // overlaps a
    uiDisplayPanel(a);
    uiDisplayPanel(b);
    // Both are shown and overlap; b was displayed last, so it covers a.
    EXPECT_FALSE(uiIsPanelFrontmost(a));
    EXPECT_TRUE(uiIsPanelFrontmost(b));
    uiDisplayPanel(a); // displaying brings it forward
    EXPECT_TRUE(uiIsPanelFrontmost(a));
    uiHidePanel(b);
    uiDisplayPanel(a);
    EXPECT_TRUE(uiIsPanelFrontmost(a));
}

TEST_F(Events, ProgramDirectoryAndScreen) {
    EXPECT_FALSE(uiProgramDir().empty());
    // No trailing slash, so a path is built by appending "/" and a name.
    EXPECT_NE(uiProgramDir().back(), '/');
    int h = 0, w = 0;
    // Height is the first argument, width the second.
    uiScreenSize(h, w);
    EXPECT_GT(h, 0);
    EXPECT_GT(w, 0);
    EXPECT_TRUE(uiIsHeadless());
}
