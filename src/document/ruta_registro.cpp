#include "document/ruta_registro.h"

#include <algorithm>
#include <cctype>

namespace {

std::string sUpper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Cuts `name` right after the first occurrence of `ext` (upper case) in the
// part that starts at `from`; false when it does not occur.
bool bCutAfter(const std::string& name, const std::string& upper, std::size_t from, const char* ext,
               std::string& path) {
    const std::size_t at = upper.find(ext, from);
    if (at == std::string::npos) return false;
    path = name.substr(0, at + 4);
    return true;
}
} // namespace

bool bRecordPathFromName(const std::string& name, std::string& path) {
    const std::string upper = sUpper(name);
    const std::size_t slash = name.find_last_of('/');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    if (upper.find(".CFG", from) != std::string::npos || upper.find(".CFF", from) != std::string::npos) {
        // The first of the two COMTRADE extensions wins.
        const std::size_t cfg = upper.find(".CFG", from);
        const std::size_t cff = upper.find(".CFF", from);
        return bCutAfter(name, upper, from, cfg <= cff ? ".CFG" : ".CFF", path);
    }
    return bCutAfter(name, upper, from, ".OSC", path);
}
