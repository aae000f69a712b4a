// The parts of a file path, split at '/' (the only separator on this system).
#pragma once

#include <string>

// The part of `path` after its last '/': the whole path when it has none,
// empty when it ends in '/'.
std::string sNombreBase(const std::string& path);

// The path with its ASCII letters in upper case.
std::string sMayusculas(const std::string& path);

// The extension of the last component in upper case, with its dot (".CFG");
// empty when that component has none.
std::string sExtension(const std::string& path);
