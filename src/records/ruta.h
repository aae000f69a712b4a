// The parts of a file path, split at '/' (the only separator on this system).
#pragma once

#include <string>

// The part of `path` after its last '/': the whole path when it has none,
// empty when it ends in '/'.
std::string sNombreBase(const std::string& path);
