/*
 * Turns text of unknown content into text that can be shown. The escaping walks the input one
 * UTF-8 sequence at a time, copying printable characters and writing control codes and stray bytes
 * as escapes. Quoting cuts the line first and escapes it afterwards, so the limit counts input
 * bytes and the quoted result can be longer. The formula guard works alone and escapes nothing.
 */
#include "records/texto_visible.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kCitaMaxima = 80;

// The length of the valid UTF-8 sequence at text[i] and its code point; 0
// when the byte there starts none.
size_t dSecuenciaUtf8(std::string_view text, size_t i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    uint32_t min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past Unicode's end: C0 80 decodes to 0, below
    // the two-byte minimum 0x80, so it returns 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

std::string sTextoVisible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char esc[12];
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t len = dSecuenciaUtf8(text, i, cp);
        if (len == 0) {
            std::snprintf(esc, sizeof esc, "\\x%02x", unsigned(static_cast<unsigned char>(text[i])));
            out += esc;
            // Skips only the bad byte, so E2 41 gives "\xe2" and then a plain "A".
            ++i;
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) {
            std::snprintf(esc, sizeof esc, "\\x%02x", unsigned(cp));
            out += esc;
        } else if (cp >= 0x80 && cp < 0xA0) {
            std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(cp));
            out += esc;
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string sLineaCitada(std::string_view line) {
    bool cortada = false;
    if (line.size() > kCitaMaxima) {
        // The limit is in bytes: a two-byte character at offsets 79 and 80 moves the cut back to
        // 79.
        size_t corte = kCitaMaxima;
        // Back to the start of the character the cut falls in.
        while (corte > 0 && (static_cast<unsigned char>(line[corte]) & 0xC0) == 0x80) --corte;
        line = line.substr(0, corte);
        cortada = true;
    }
    return "\"" + sTextoVisible(line) + (cortada ? "...\"" : "\"");
}

std::string sCampoSinFormula(std::string_view field) {
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        return "'" + std::string(field);
    return std::string(field);
}
