// Clicks on the data tree's nodes and its right-click menu.
#pragma once

#include <string>

// Items of the right-click menu (menu 2 of dRightMenuBar).
enum : int {
    kMenuNodo = 2,
    kNodoInfo = 3,
    kNodoNombre = 4,
    kNodoVer = 5,
    kNodoEscala = 6,
    kNodoEscalaReset = 8,
    kNodoEscalaFactor = 9,
    kNodoColor = 10,
    kNodoSeleccionar = 11,
    kNodoBorrar = 12,
    kNodoCopiar = 13,
    kNodoCortar = 14,
    kNodoPegar = 15,
    kNodoCalculado = 17,
};

// A click on the node `key` with `button` (1 left, 2 right) and the keyboard
// modifiers (UI_MOD_*) held: brings its window or graph forward, builds the
// selection (left, channel; Ctrl adds), pops the menu (right), and moves a
// graph after another with two Shift-clicks on graph nodes of one window.
void vTreeDatosNodeClick(const std::string& key, int button, int modifiers);

// Pops the right-click menu up for a node of `kind` (1 window, 2 graph,
// 3 channel) with its texts and enabled items; `graph` and `plot` name the
// node's graph and trace.
void vShowRightMenu(int kind, int graph, int plot);

// The right-click menu's items.
void pnlRMenu_menu(int menuBar, int item, void* data, int panel);
