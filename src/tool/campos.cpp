// Fields of the commands' tables and arguments.
#include "commands.h"

#include "records/texto_visible.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

bool bTiempoArgumento(const char* text, double& t) {
    char* end = nullptr;
    t = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(t);
}

void vAppendTiempo(std::string& line, double t) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed);
    line.append(buf, r.ptr);
}

std::string sCampoTsv(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return sTextoVisible(text);
}
