// What the data-tree tests share: two records of their own, each opened in a
// window, and the tree, selection and clipboard read back.
#pragma once

#include "config/language.h"
#include "graph/entorno_grafico.h"
#include "tree/seleccion.h"
#include "ui/ui_testing.h"

#include <string>
#include <vector>

class EntornoArbol : public EntornoGrafico {
protected:
    static int P() { return dPanelTreeDatos(); }
    static int C() { return dControlTreeDatos(); }
    static bool bNodo(const std::string& k) { return uiTreeExists(P(), C(), k); }
    static std::vector<std::string> vHijos(const std::string& k) { return uiTreeChildren(P(), C(), k); }
    static int dBarra() { return uiPanelMenuBar(pnlM_Menus); }

    // Record "A": IA, IB (A) and TRIP; record "B": VA (V) and CLOSE.
    std::string sRegistroA() {
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", {1, -2, 3}}, {"IB", "A", {4, 5, -6}}};
        r.digitales = {{"TRIP", {0, 1, 1}}};
        return sEscribirRegistro(dir_, "regA", r);
    }
    std::string sRegistroB() {
        RegistroPrueba r;
        r.analogicos = {{"VA", "V", {10, 20, 30}}};
        r.digitales = {{"CLOSE", {1, 0, 0}}};
        return sEscribirRegistro(dir_, "regB", r);
    }
    // A window holding every channel of a record of a analogue and d digital channels.
    int dAbrir(const std::string& path, int a, int d) {
        const int w = dVentana();
        vAbrir(path, a, d);
        return w;
    }

    // Every trace of a window as (graph, plot), in graph and row order.
    struct Traza {
        int graph, plot;
    };
    static std::vector<Traza> vTrazas(int w) {
        std::vector<Traza> t;
        for (int g : vGraficos(w))
            for (const FilaCanal& c : vCanalesGrafico(g)) t.push_back({g, c.plot});
        return t;
    }
    // Labels of a window's channels, in graph and row order.
    static std::vector<std::string> vEtiquetas(int w) {
        std::vector<std::string> e;
        for (int g : vGraficos(w))
            for (const FilaCanal& c : vCanalesGrafico(g)) e.push_back(c.etiqueta);
        return e;
    }
    static std::string sClave(int w, const Traza& t) { return sKeyCanal(w, t.graph, t.plot); }
    // Selected channels as "path#number" of their rows, in order.
    static std::vector<int> vPlotsSeleccion() {
        std::vector<int> p;
        for (int r = 1; r <= dFilasSeleccion(); ++r) p.push_back(tFilaSeleccion(r).plot);
        return p;
    }
    static int dMensajes(const std::string& titulo) {
        int n = 0;
        for (const UiPopupRecord& p : uiPopupLog()) n += p.kind == "message" && p.title == titulo;
        return n;
    }
    static int dMenus() {
        int n = 0;
        for (const UiPopupRecord& p : uiPopupLog()) n += p.kind == "menu";
        return n;
    }
    static void vClic(const std::string& key, int modifiers = 0) {
        uiSimulateTreeEvent(P(), C(), UI_EVENT_LEFT_CLICK, key, 1, modifiers);
    }
};
