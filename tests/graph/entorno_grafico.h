// What the graph and data-tree tests share: the program's panels loaded as
// start-up loads them (from the runtime folder), and small COMTRADE records
// written for the test.
#pragma once

#include "app/estado_app.h"
#include "app/inicio.h"
#include "config/config.h"
#include "config_home.h"
#include "document/estado.h"
#include "document/paneles.h"
#include "document/registros.h"
#include "graph/cursores.h"
#include "graph/grafico.h"
#include "records/comtrade_fixture.h"
#include "tree/datos.h"
#include "tree/estado_arbol.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"
#include "workspace/iconos.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// ---- Records ---------------------------------------------------------------

struct CanalPrueba {
    std::string nombre;
    std::string unidades;
    std::vector<int> muestras; // values are the samples (a = 1, b = 0)
    double primario = 1.0;
    double secundario = 1.0;
};

struct DigitalPrueba {
    std::string nombre;
    std::vector<int> muestras; // 0 or 1
};

struct RegistroPrueba {
    std::vector<CanalPrueba> analogicos;
    std::vector<DigitalPrueba> digitales;
    std::string inicio = "01/01/2000,10:00:00.000000";
    std::string disparo = "01/01/2000,10:00:00.100000";
    std::string equipo = "RELE";
    double tasa = 1000.0;     // samples per second: sample k (from 1) at k - 1 ms
    double frecuencia = 50.0; // line frequency, Hz
};

inline size_t dMuestras(const RegistroPrueba& r) {
    size_t n = 0;
    for (const auto& c : r.analogicos) n = std::max(n, c.muestras.size());
    for (const auto& c : r.digitales) n = std::max(n, c.muestras.size());
    return n;
}

// Writes NAME.cfg and NAME.dat (COMTRADE 1999, ASCII); returns the .cfg path.
inline std::string sEscribirRegistro(const TempRecordDir& dir, const std::string& nombre,
                                     const RegistroPrueba& r) {
    const size_t n = dMuestras(r);
    const size_t a = r.analogicos.size(), d = r.digitales.size();
    std::vector<std::string> cfg;
    cfg.push_back("ESTACION," + r.equipo + ",1999");
    cfg.push_back(std::to_string(a + d) + "," + std::to_string(a) + "A," + std::to_string(d) + "D");
    for (size_t i = 0; i < a; ++i) {
        const CanalPrueba& c = r.analogicos[i];
        char linea[300];
        std::snprintf(linea, sizeof linea, "%zu,%s,,,%s,1.0,0.0,0.0,-99999,99999,%g,%g,P", i + 1,
                      c.nombre.c_str(), c.unidades.c_str(), c.primario, c.secundario);
        cfg.push_back(linea);
    }
    for (size_t i = 0; i < d; ++i)
        cfg.push_back(std::to_string(i + 1) + "," + r.digitales[i].nombre + ",,,0");
    char tasa[64];
    std::snprintf(tasa, sizeof tasa, "%g", r.frecuencia);
    cfg.push_back(tasa);
    cfg.push_back("1");
    std::snprintf(tasa, sizeof tasa, "%g,%zu", r.tasa, n);
    cfg.push_back(tasa);
    cfg.push_back(r.inicio);
    cfg.push_back(r.disparo);
    cfg.push_back("ASCII");
    cfg.push_back("1");
    std::vector<std::string> dat;
    for (size_t k = 0; k < n; ++k) {
        std::string linea = std::to_string(k + 1) + "," + std::to_string(k * 1000);
        for (const auto& c : r.analogicos)
            linea += "," + std::to_string(k < c.muestras.size() ? c.muestras[k] : 0);
        for (const auto& c : r.digitales)
            linea += "," + std::to_string(k < c.muestras.size() ? c.muestras[k] : 0);
        dat.push_back(linea);
    }
    dir.write(nombre + ".dat", joinLines(dat));
    return dir.write(nombre + ".cfg", joinLines(cfg));
}

// ---- Panels ----------------------------------------------------------------

// Loads the program's panels once per test program, as start-up does.
inline void vPrepararPaneles() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    static char nombre[] = "test";
    static char* argv[] = {nombre, nullptr};
    ASSERT_EQ(uiInit(1, argv), 0);
    vSetProgramDir(OSC_RUNTIME_DIR);
    vUsarConfigDePrueba();
    // The tests read Spanish texts: panels are labelled in the language the
    // locale names (only its messages category, numbers keep their form).
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
    ASSERT_EQ(dLoadMainPanels(), 0);
    ASSERT_EQ(dInitiatePanels(), 0);
}

// Every test starts with no window, the workspace's state as at start-up, an
// empty selection and clipboard, the same settings, and an empty pop-up log.
class EntornoGrafico : public ::testing::Test {
protected:
    void SetUp() override {
        vPrepararPaneles();
        vCerrarVentanas();
        vReiniciarEstadoWorkspace();
        estadoApp = EstadoApp{};
        estadoArbolDatos = EstadoArbolDatos{};
        estadoDeshacer = EstadoDeshacer{};
        configAct.dIdioma = 0;
        configAct.dMaxAnalogicos = 8;
        configAct.dMaxDigitales = 16;
        configAct.dTiempoDisparo = 0;
        configAct.listaColores = {0x111111, 0x222222, 0x333333};
        configAct.dNumColores = 3;
        vVaciarSeleccion();
        vVaciarClipboard();
        if (pnlIconos > 0) {
            uiSetCtrlDouble(pnlIconos, kIconosCursor1, 0.0);
            uiSetCtrlDouble(pnlIconos, kIconosCursor2, 0.0);
        }
        uiScriptClear();
        uiClearPopupLog();
    }
    void TearDown() override { vCerrarVentanas(); }

    static void vCerrarVentanas() {
        while (dGetNumOscilos() > 0) vErasePnlOscilos(dGetPnlOscilosFila(1), 0);
    }

    // A new empty window (with its first, empty graph active).
    int dVentana(int superpuesto = 0) {
        const int w = dAddPnlOscilos(superpuesto, "");
        EXPECT_GT(w, 0);
        return w;
    }

    // Opens every channel of a record into the current window, as opening a
    // record does.
    void vAbrir(const std::string& path, int analogicos, int digitales) {
        for (int i = 1; i <= analogicos; ++i) dAddCanal(path, i, 0, -1, -1, 1.0, i == analogicos);
        for (int i = 1; i <= digitales; ++i) dAddCanal(path, i, 1, -1, -1, 1.0, i == digitales);
    }

    static std::vector<int> vGraficos(int w) { return vGraficosVentana(w); }
    // Moves cursor `cursor` of graph g to x, as a drag step does.
    static void vMover(int g, int cursor, double x) {
        vSetGrafico(g);
        uiSetCursorPos(g, kGrfGraph, cursor, x, 0.0);
        uiSetCtrlInt(g, kGrfCursorMovil, cursor);
        vCursorChanged(1);
    }

    TempRecordDir dir_;
};
