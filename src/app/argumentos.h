#pragma once
// The command line: record names joined and split at "|", and the record path
// taken from one name (document/ruta_registro.h).
#include <string>
#include <vector>

#include "document/ruta_registro.h"

// Joins the arguments after the program name, each followed by one blank
// (names the shell split at blanks come back with single blanks), and splits
// the text at runs of "|". No piece is formed before a leading "|" or between
// adjacent ones; blanks around a piece stay part of it, so the last piece
// always ends in the blank added after the last argument. A piece is never
// cut: a path is a whole string.
std::vector<std::string> vSplitArgumentos(const std::vector<std::string>& args);

// The record path itself when it exists; else, when the path without the
// blanks around it exists ("A.cfg | B.osc" leaves " B.osc"), that one; else
// the path unchanged, for the reader to report.
std::string sRutaSinBlancosSiFalta(const std::string& path);
