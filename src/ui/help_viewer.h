#pragma once
// The help viewer: an HTML page of the installation in a window of its own.
#include <string>

// Opens (or raises) the help window on the page at `path`, at the anchor
// `section` when one is given. When the page does not exist the window says
// so. 0 / -1 (the engine is not started).
int uiShowHelpFile(const std::string& path, const std::string& title, const std::string& section = "");

// The guide's section of the window in use: the `help` of the focused
// control, else of its panel or the nearest panel around it that names one,
// else of the active panel's; "" for none.
std::string uiHelpSectionInUse();

// Who opens the guide when the user presses F1 anywhere in the program, even
// in a modal dialog: it gets the section in use.
void uiSetHelpKey(void (*open)(const std::string& section));
