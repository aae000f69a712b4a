/*
 * Builds record names from the command line in memory, and asks the file system only to choose
 * between a path and its trimmed form.
 */
#include "app/argumentos.h"

#include <algorithm>
#include <sys/stat.h>

std::vector<std::string> vSplitArgumentos(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& a : args) joined += a + ' ';

    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < joined.size()) {
        const std::size_t bar = joined.find('|', pos);
        const std::size_t end = bar == std::string::npos ? joined.size() : bar;
        if (end > pos) pieces.push_back(joined.substr(pos, end - pos));
        // With no bar left, end is the size of the text, so pos passes it and the loop ends.
        pos = end + 1;
    }
    return pieces;
}

std::string sRutaSinBlancosSiFalta(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    const std::size_t first = path.find_first_not_of(' ');
    if (first == std::string::npos) return path;
    const std::string trimmed = path.substr(first, path.find_last_not_of(' ') - first + 1);
    return ::stat(trimmed.c_str(), &st) == 0 ? trimmed : path;
}
