// Fields of the commands' tables and arguments.
#include "commands.h"

#include "records/texto_visible.h"

#include <cmath>
#include <cstdlib>

bool bTiempoArgumento(const char* text, double& t) {
    char* end = nullptr;
    t = std::strtod(text, &end);
    // Refuses text without a number, trailing characters ("12x"), infinities and NaN; `t` is
    // overwritten even then.
    return end != text && *end == '\0' && std::isfinite(t);
}

std::string sCampoTsv(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    // Blanks go in first; escaping first would turn a tab into "\x09".
    return sTextoVisible(text);
}
