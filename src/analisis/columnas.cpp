/*
 * Cuts and pads UTF-8 text by characters, taking each one's length from its first byte.
 */
#include "analisis/columnas.h"

namespace {

// Bytes of the UTF-8 character that starts with `c`.
size_t dBytes(unsigned char c) {
    // 0xC3 gives 2 and 0xE2 gives 3; a stray 0x80 gives 1, so the loops still advance.
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

} // namespace

size_t dCaracteres(const std::string& texto) {
    size_t caracteres = 0;
    for (size_t i = 0; i < texto.size(); ++caracteres) i += dBytes(static_cast<unsigned char>(texto[i]));
    return caracteres;
}

std::string sColumna(const std::string& texto, size_t ancho, bool derecha) {
    std::string out;
    size_t caracteres = 0;
    for (size_t i = 0; i < texto.size() && caracteres < ancho; ++caracteres) {
        const size_t largo = dBytes(static_cast<unsigned char>(texto[i]));
        out += texto.substr(i, largo);
        i += largo;
    }
    // Cannot go below zero, since the loop stops at `ancho`.
    const std::string relleno(ancho - caracteres, ' ');
    return derecha ? relleno + out : out + relleno;
}
