#pragma once
// The help viewer: an HTML page of the installation in a window of its own.
#include <string>

// Opens (or raises) the help window on the page at `path`. When the page does
// not exist the window says so. 0 / -1 (the engine is not started).
int uiShowHelpFile(const std::string& path, const std::string& title);
