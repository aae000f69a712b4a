// Texts from outside files on their way to a terminal, a message or a
// spreadsheet: a record may carry any byte in its names, and a control
// character (an escape sequence) must never reach a terminal as such.
#pragma once

#include <string>
#include <string_view>

// The text with every control character (C0, DEL, C1) and every byte that
// is not part of valid UTF-8 written as a visible escape ("\x1b", "\u009b");
// a backslash stays as it is.
std::string sTextoVisible(std::string_view text);

// A line of a file as a message quotes it: at most about 80 characters
// (cut on a character boundary, "..." after a cut), visible, in quotes.
std::string sLineaCitada(std::string_view line);

// A text field of a CSV file that a spreadsheet would run as a formula
// (it starts with "=", "+", "-" or "@") gets a leading apostrophe.
std::string sCampoSinFormula(std::string_view field);
