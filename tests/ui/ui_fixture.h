// Shared set-up of the engine tests: one application for the whole run,
// the test resource file, and callbacks that record what they receive.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_testing.h"

inline void ensureUi() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static const int ok = uiInit(0, nullptr);
    ASSERT_EQ(ok, 0);
}

inline std::string engineResource() {
    return std::string(OSC_TEST_DATA) + "/ui/engine.uir";
}

struct SeenEvent {
    int panel, control, event, data1, data2;
};

// Every event a recording callback has received, oldest first.
std::vector<SeenEvent>& seenEvents();
int recordEvent(int panel, int control, int event, void*, int data1, int data2);

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureUi();
        seenEvents().clear();
        uiScriptClear();
        uiClearPopupLog();
    }
    void TearDown() override {
        for (int p : panels_) uiDiscardPanel(p);
    }
    // Loads a panel of the test resource that the fixture discards afterwards.
    int load(int number, int parent = 0) {
        const int p = uiLoadPanel(parent, engineResource(), number);
        if (p > 0 && parent == 0) panels_.push_back(p);
        return p;
    }

private:
    std::vector<int> panels_;
};
