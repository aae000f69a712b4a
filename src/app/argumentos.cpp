#include "app/argumentos.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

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

std::vector<std::string> vSplitArgumentos(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& a : args) joined += a + ' ';

    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < joined.size()) {
        const std::size_t bar = joined.find('|', pos);
        const std::size_t end = bar == std::string::npos ? joined.size() : bar;
        if (end > pos) pieces.push_back(joined.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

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

std::string sRutaSinBlancosSiFalta(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    const std::size_t first = path.find_first_not_of(' ');
    if (first == std::string::npos) return path;
    const std::string trimmed = path.substr(first, path.find_last_not_of(' ') - first + 1);
    return ::stat(trimmed.c_str(), &st) == 0 ? trimmed : path;
}
