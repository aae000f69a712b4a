// Rows of the analysis windows' lists: texts laid out in columns of a fixed
// number of characters, for a fixed-width font.
#pragma once

#include <string>

// A UTF-8 text in a column of `ancho` characters: cut to it, and padded with
// blanks after it (or before it, when `derecha`).
std::string sColumna(const std::string& texto, size_t ancho, bool derecha = false);

// The characters of a UTF-8 text (the columns it takes).
size_t dCaracteres(const std::string& texto);
