// What the start-up and main-window tests share: closing every window
// between tests, texts in the running language, and a small COMTRADE record.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "config/config.h"
#include "config/language.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"
#include "workspace/oscilos.h"

// Erases row 1 until no window is left, so it relies on the remaining windows moving up a row. The
// log is cleared last, which also removes popups logged while closing.
inline void vCerrarTodas() {
    while (dGetNumOscilos() > 0) vErasePnlOscilos(dGetPnlOscilosFila(1), 0);
    uiClearPopupLog();
    uiScriptClear();
}

// Reads the language at each call, so the result follows a change of configAct.dIdioma.
inline std::string sTexto(const char* file, const char* key) {
    std::string text;
    vGetLanguageString(file, key, configAct.dIdioma, text);
    return text;
}

inline std::string sEscribirRegistro(const std::string& name, const std::string& dir = ::testing::TempDir()) {
    const std::string base = dir + name;
    std::ofstream(base + ".cfg") << "TEST,REC,1999\r\n2,1A,1D\r\n"
                                    "1,IA,A,,A,0.5,0,0,-100,100,1,1,P\r\n"
                                    "1,TRIP,,,0\r\n50\r\n1\r\n1000,4\r\n"
                                    "01/02/2024,10:00:00.000000\r\n01/02/2024,10:00:00.002000\r\n"
                                    "ASCII\r\n1\r\n";
    // Four samples, as the header declares; with the factor 0.5 a stored 10 means 5 A.
    std::ofstream(base + ".dat") << "1,0,10,0\n2,1000,20,1\n3,2000,-10,1\n4,3000,0,0\n";
    return base + ".cfg";
}
