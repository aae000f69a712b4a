// The workspace tests run on the program's own panels, loaded as start-up
// loads them, with small COMTRADE records written for each test (the same
// environment as the graph tests).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/paneles.h"
#include "graph/entorno_grafico.h"
#include "graph/grafico.h"
#include "ui/ui.h"
#include "workspace/barras.h"
#include "workspace/oscilos.h"
#include "workspace/salvar.h"
#include "workspace/ventana.h"

class EntornoOscilos : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        area_ = uiGetPanelRect(pnlM_Oscilos);
    }
    void TearDown() override {
        EntornoGrafico::TearDown();
        uiSetPanelSize(pnlM_Oscilos, area_.height, area_.width);
    }

    // Rows of the window registry, in order.
    static std::vector<int> vVentanas() {
        std::vector<int> v;
        for (int r = 1; r <= dGetNumOscilos(); ++r) v.push_back(dGetPnlOscilosFila(r));
        return v;
    }
    static std::string sNombreFila(int row) { return tFilaOscilo(row).nombre; }
    // Names of the items of the Window menu after its two fixed items.
    static std::vector<std::string> vItemsVentana() {
        std::vector<std::string> nombres;
        const int barra = uiPanelMenuBar(pnlM_Menus);
        for (int i = uiFirstMenuItem(barra, kMenuWindow); i > 0; i = uiNextMenuItem(barra, i))
            if (i != kItemTile && i != kItemCascade && i != kItemAlinear && !uiIsMenuSeparator(barra, i))
                nombres.push_back(uiGetMenuName(barra, i));
        return nombres;
    }
    static bool bNodo(const std::string& key) {
        return uiTreeExists(dPanelTreeDatos(), dControlTreeDatos(), key);
    }
    static UiRect tRect(int panel) { return uiGetPanelRect(panel); }
    // Expects a panel at (top, left) with (height, width).
    static void vEsperaRect(int panel, UiRect e) {
        const UiRect r = uiGetPanelRect(panel);
        EXPECT_EQ(r.top, e.top);
        EXPECT_EQ(r.left, e.left);
        EXPECT_EQ(r.height, e.height);
        EXPECT_EQ(r.width, e.width);
    }

    // A record of three currents, three voltages and two digital signals
    // over 1 s (1001 samples at 1 kHz: times 0 .. 1000000 us).
    std::string sRegistroCompleto(const std::string& nombre, double primario = 1.0, double secundario = 1.0) {
        RegistroPrueba r;
        const std::vector<std::pair<std::string, std::string>> canales = {
            {"IA", "A"}, {"IB", "A"}, {"IC", "A"}, {"VA", "V"}, {"VB", "V"}, {"VC", "V"}};
        int k = 1;
        for (const auto& [n, u] : canales) {
            CanalPrueba c{n, u, {}, primario, secundario};
            for (int i = 0; i < 1001; ++i) c.muestras.push_back(k * ((i % 20) - 10));
            r.analogicos.push_back(c);
            ++k;
        }
        for (const char* n : {"TRIP", "PICKUP"}) {
            DigitalPrueba d{n, {}};
            for (int i = 0; i < 1001; ++i) d.muestras.push_back(i > 500 ? 1 : 0);
            r.digitales.push_back(d);
        }
        return sEscribirRegistro(dir_, nombre, r);
    }

    UiRect area_;
};
