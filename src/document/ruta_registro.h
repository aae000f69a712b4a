// The record a name stands for: the command line and the channel tables
// both name records by a path that may carry text after its extension.
#pragma once

#include <string>

// The record path of a command-line name: the name cut right after the first
// ".CFG" or ".CFF" (letter case ignored) of its last path component, else after
// the first ".OSC"; whatever followed the extension (the trailing blank of the
// command line) is dropped. The path keeps the letter case the user typed.
// Returns false when the name holds neither extension.
bool bRecordPathFromName(const std::string& name, std::string& path);
