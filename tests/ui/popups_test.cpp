// Pop-ups answered by script: nothing ever blocks in a test.
#include <QApplication>
#include <QDialog>
#include <QMenu>

#include "ui_fixture.h"

// Scripted answers wait in one queue that uiScriptPush fills and the questions empty, so the order
// of the pushes decides which pop-up gets which answer. Each kind of pop-up is opened through its
// ui call, and its result is compared with what was queued, with uiScriptPending for what is left
// over and with uiPopupLog for what was shown. The counts expected here rely on a test starting
// with an empty queue and an empty log.
class Popups : public UiTest {};

TEST_F(Popups, MessagesAreLoggedAndNeverBlock) {
    uiMessage("Error", "ERROR_READING_FILE");
    uiMessage("", "NO_OSCILO");
    EXPECT_EQ(uiLastMessage(), "NO_OSCILO");
    ASSERT_EQ(uiPopupLog().size(), 2u);
    EXPECT_EQ(uiPopupLog()[0].kind, "message");
    EXPECT_EQ(uiPopupLog()[0].title, "Error");
    uiScriptPush("2");
    uiMessage("", "no answer taken");
    EXPECT_EQ(uiScriptPending(), 1); // messages leave answers to the questions
}

TEST_F(Popups, ChoicesTakeScriptedButtonsOrTheEnterButton) {
    const std::vector<std::string> yesNo{"YES", "NO"};
    uiScriptPush("2");
    uiScriptPush("1");
    uiScriptPush("9"); // out of range counts as Escape
    // Buttons count from 1, and the last two arguments are the Enter and the Escape button. So "2"
    // gives NO, "1" gives YES, and "9", with only two buttons, gives the Escape button 2.
    EXPECT_EQ(uiChoice("", "CLOSE_OSCILO", yesNo, 1, 2), 2);
    EXPECT_EQ(uiChoice("", "CLOSE_OSCILO", yesNo, 1, 2), 1);
    EXPECT_EQ(uiChoice("", "CLOSE_OSCILO", yesNo, 1, 2), 2);
    EXPECT_EQ(uiChoice("", "CLOSE_OSCILO", yesNo, 1, 2), 1); // nothing queued: Enter
    EXPECT_EQ(uiPopupLog().back().kind, "choice");
    EXPECT_EQ(uiPopupLog().back().text, "CLOSE_OSCILO");
    EXPECT_EQ(uiPopupLog().back().answer, "1");
}

TEST_F(Popups, PromptsAndFileSelection) {
    std::string text = "old";
    uiScriptPush("REC.CFG");
    EXPECT_EQ(uiPrompt("RENAME", "name", text), 1);
    EXPECT_EQ(text, "REC.CFG");
    // This answer cancels: the result is 0 and the text stays REC.CFG. The prompt after it finds
    // the queue empty and cancels too, where uiChoice would have taken its Enter button.
    uiScriptPush("\x18");
    EXPECT_EQ(uiPrompt("RENAME", "name", text), 0);
    EXPECT_EQ(text, "REC.CFG");
    EXPECT_EQ(uiPrompt("RENAME", "name", text), 0);

    std::string path = "unchanged";
    uiScriptPush("/tmp/out.cfg");
    EXPECT_EQ(uiFileSelect("SAVE", "/tmp", "Records (*.cfg *.osc)", true, path), 1);
    EXPECT_EQ(path, "/tmp/out.cfg");
    uiScriptPush("");
    EXPECT_EQ(uiFileSelect("OPEN", "/tmp", "", false, path), 0);
    // A selection that returns 0 leaves the caller's path as the previous one set it.
    EXPECT_EQ(path, "/tmp/out.cfg");
    uiScriptPush("/data");
    EXPECT_EQ(uiDirSelect("DIR", "/", path), 1);
    EXPECT_EQ(path, "/data");
    EXPECT_EQ(uiDirSelect("DIR", "/", path), 0);
}

TEST_F(Popups, ColourSelectionTakesSixHexDigitsOrKeepsTheColour) {
    // "-12345" and " 12345" are six characters long and would pass as numbers with a sign or a
    // leading blank, so every character has to be checked as a hex digit, not just the length.
    const struct {
        const char* answer;
        int result;
        int rgb;
    } casos[] = {
        {"12ab3F", 1, 0x12AB3F}, {"", 0, 0x010203},       {"12345", 0, 0x010203},
        {"zz0000", 0, 0x010203}, {"-12345", 0, 0x010203}, {" 12345", 0, 0x010203},
    };
    for (const auto& c : casos) {
        // Set again for each case, so that a refused answer is seen to leave the colour alone.
        int rgb = 0x010203;
        uiScriptPush(c.answer);
        EXPECT_EQ(uiColorSelect("COLOR", rgb), c.result) << c.answer;
        EXPECT_EQ(rgb, c.rgb) << c.answer;
        EXPECT_EQ(uiPopupLog().back().kind, "color");
    }
}

namespace {

int closeOnButton(int panel, int control, int event, void* data, int d1, int d2) {
    // Recorded before the panel is discarded, so the commit that closes the dialog is counted as
    // well.
    recordEvent(panel, control, event, data, d1, d2);
    if (event == UI_EVENT_COMMIT && control == 2) uiDiscardPanel(panel);
    return 0;
}

} // namespace

TEST_F(Popups, ModalPanelsRunScriptedCommitsUntilClosed) {
    uiRegisterCallback("cbModal", closeOnButton);
    const int dialog = load(2);
    uiSetCtrlCallback(dialog, 2, "cbModal");
    uiSetCtrlCallback(dialog, 3, "cbModal");
    uiScriptPush("3"); // a control that leaves the dialog open
    uiScriptPush("2"); // the one that closes it
    uiScriptPush("3"); // left for the next pop-up
    // Each answer is taken as the number of a control to commit. "3" leaves the dialog open, "2"
    // makes the callback discard it, and the loop ends with the last "3" still queued.
    EXPECT_EQ(uiPopupPanel(dialog), 0);
    EXPECT_FALSE(uiPanelExists(dialog));
    ASSERT_EQ(seenEvents().size(), 2u);
    EXPECT_EQ(seenEvents()[0].control, 3);
    EXPECT_EQ(seenEvents()[1].control, 2);
    EXPECT_EQ(uiScriptPending(), 1);
    EXPECT_EQ(uiPopupLog().back().answer, "3,2");
    // The leftover "3" has to go, or the second dialog would commit that control instead of
    // finding no answers.
    uiScriptClear();
    const int another = load(2);
    EXPECT_EQ(uiPopupPanel(another), -1); // no answers, no display: back at once
}

TEST_F(Popups, ProgressDialogsCancelOnlyWhenCancellable) {
    const int fixed = uiProgressOpen("GENERATING_GRAPHS", "GENERATING_GRAPHS", false);
    ASSERT_GT(fixed, 0);
    // A dialog opened with false does not take this answer. It stays queued until the cancellable
    // dialog below takes it in its first update, which returns 1.
    uiScriptPush("cancel");
    EXPECT_EQ(uiProgressUpdate(fixed, 50, true), 0);
    EXPECT_EQ(uiScriptPending(), 1);
    EXPECT_EQ(uiProgressClose(fixed), 0);
    const int open = uiProgressOpen("READING", "READING_FILE", true);
    EXPECT_EQ(uiProgressSetLabel(open, "other"), 0);
    EXPECT_EQ(uiProgressUpdate(open, 10, false), 1);
    EXPECT_EQ(uiScriptPending(), 0);
    uiScriptPush("2");
    EXPECT_EQ(uiProgressUpdate(open, 20, false), 0); // other answers wait for their pop-up
    EXPECT_EQ(uiScriptPending(), 1);
    EXPECT_EQ(uiProgressClose(open), 0);
    // The handle is no longer valid after the first close.
    EXPECT_EQ(uiProgressClose(open), -1);
}

// An open list or menu, or a modal dialog, holds the input while it is shown.
TEST_F(Popups, OpenMenusAndModalDialogsAreSeen) {
    EXPECT_FALSE(uiPopupOpen());
    QMenu menu;
    menu.addAction("uno");
    // popup() returns at once, while exec() would wait in its own event loop and block the test.
    menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_TRUE(uiPopupOpen());
    menu.close();
    QApplication::processEvents();
    EXPECT_FALSE(uiPopupOpen());
    QDialog dialog;
    // Qt applies a change of modality only when the window is next shown, so it is set before
    // show().
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(uiPopupOpen());
    dialog.hide();
    QApplication::processEvents();
    EXPECT_FALSE(uiPopupOpen());
}
