#pragma once
// The command line: record names joined and split at "|", and the record path
// taken from one name.
#include <string>
#include <vector>

// Joins the arguments after the program name, each followed by one blank
// (names the shell split at blanks come back with single blanks), and splits
// the text at runs of "|". No piece is formed before a leading "|" or between
// adjacent ones; blanks around a piece stay part of it, so the last piece
// always ends in the blank added after the last argument. A piece is never
// cut: a path is a whole string.
std::vector<std::string> vSplitArgumentos(const std::vector<std::string>& args);

// The record path of a command-line name: the name cut right after the first
// ".CFG" or ".CFF" (letter case ignored) of its last path component, else after
// the first ".OSC"; whatever followed the extension (the trailing blank of the
// command line) is dropped. The path keeps the letter case the user typed.
// Returns false when the name holds neither extension.
bool bRecordPathFromName(const std::string& name, std::string& path);

// The record path itself when it exists; else, when the path without the
// blanks around it exists ("A.cfg | B.osc" leaves " B.osc"), that one; else
// the path unchanged, for the reader to report.
std::string sRutaSinBlancosSiFalta(const std::string& path);
