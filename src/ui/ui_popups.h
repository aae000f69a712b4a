// Pop-ups: messages, questions, file and folder choice, modal panels and
// progress dialogs. Headless runs never block (see ui_testing.h).
#pragma once

#include <string>
#include <vector>

// Shows a message with an OK button.
void uiMessage(const std::string& title, const std::string& text);
// Asks with 2-3 buttons; Enter answers `enterButton`, Escape `escapeButton` (from 1). The chosen button (from
// 1).
int uiChoice(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
             int enterButton = 1, int escapeButton = 2);
// File selection; filter "Records (*.cfg *.osc);;All files (*)". 1 chosen (path written), 0 cancelled.
int uiFileSelect(const std::string& title, const std::string& directory, const std::string& filter, bool save,
                 std::string& path);
// Directory selection. 1 chosen, 0 cancelled.
int uiDirSelect(const std::string& title, const std::string& directory, std::string& path);
// Colour selection starting from `rgb` (0xRRGGBB). 1 chosen (rgb written), 0 cancelled.
int uiColorSelect(const std::string& title, int& rgb);
// Shows `panel` modally until it is hidden or discarded (by its own callbacks). 0 / -1.
int uiPopupPanel(int panel);
// Shows a top-level panel that works beside the window it was opened from
// (not modal): the window manager keeps it above that window. 0 / -1.
int uiDisplayPanelAbove(int panel);
// Progress dialog; modal. Handle or -1.
int uiProgressOpen(const std::string& title, const std::string& label, bool cancellable);
// Sets the percentage (0..100); processEvents lets pending events run. 1 when the user cancelled, else 0.
int uiProgressUpdate(int progress, int percent, bool processEvents);
// Removes the dialog.
int uiProgressClose(int progress);

// What each pop-up showed and was answered.
struct UiPopupRecord {
    std::string kind; // "message", "choice", "prompt", "file", "dir", "color", "menu", "panel", "progress"
    std::string title;
    std::string text;   // message text, question, or progress label
    std::string answer; // what was answered ("" for messages)
};
// Every pop-up shown since start, oldest first.
const std::vector<UiPopupRecord>& uiPopupLog();
