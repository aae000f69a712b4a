#include "analisis/columnas.h"

std::string sColumna(const std::string& texto, size_t ancho, bool derecha) {
    std::string out;
    size_t caracteres = 0;
    for (size_t i = 0; i < texto.size() && caracteres < ancho; ++caracteres) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        const size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out += texto.substr(i, largo);
        i += largo;
    }
    const std::string relleno(ancho - caracteres, ' ');
    return derecha ? relleno + out : out + relleno;
}
