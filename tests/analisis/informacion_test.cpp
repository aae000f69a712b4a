// Record information: what a record says of itself and its header text.
#include "analisis/informacion.h"
#include "graph/entorno_grafico.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Informacion : public EntornoGrafico {};

TEST_F(Informacion, TheHeaderFieldsAndTheHdrTextShownSafely) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2, 3, 4}}};
    r.digitales = {{"TRIP", {0, 0, 1, 1}}};
    r.equipo = "RELE-7";
    const std::string path = sEscribirRegistro(dir_, "info", r);
    // Line ends of any kind, and an escape that must not reach the screen as such.
    dir_.write("info.hdr", "Fault: AG\r\nDistance = 12 km\rZone 1\n\x1b[2J end");
    const std::string texto = sInformacionRegistro(path);
    for (const char* esperado : {"ESTACION", "RELE-7", "COMTRADE 1999, ASCII", "50 Hz", "1 A + 1 D",
                                 "1000 /s, 1 - 4", "10:00:00.100000", "+100.000 ms", "--- info.hdr ---",
                                 "Fault: AG\nDistance = 12 km\nZone 1\n", "\\x1b[2J end"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    EXPECT_EQ(texto.find('\x1b'), std::string::npos);
    EXPECT_EQ(texto.find('\r'), std::string::npos);
    EXPECT_EQ(texto.find("--- info.inf"), std::string::npos); // none beside it
}

TEST_F(Informacion, ARecordThatCannotBeReadSaysWhy) {
    const std::string path = dir_.path("falta.cfg");
    const std::string texto = sInformacionRegistro(path);
    EXPECT_NE(texto.find("falta.cfg"), std::string::npos);
    EXPECT_GT(texto.size(), path.size() + 2); // the reason follows the path
    vShowInformacionRegistro();               // no window: a message
    ASSERT_FALSE(uiPopupLog().empty());
}

} // namespace
