// The mouse over a graph control, as the cursor and zoom tests drive it.
#pragma once

#include "graph/grafico.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

#include <cmath>

// Pixel of the graph control over data X x, halfway down the plotting area.
inline void vPixelGrafico(int g, double x, int& px, int& py) {
    const UiRect a = uiGetPlotArea(g, kGrfGraph);
    double x0 = 0, x1 = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, x0, x1);
    px = a.left + static_cast<int>(std::lround((x - x0) / (x1 - x0) * a.width));
    py = a.top + a.height / 2;
}

// Data X that one pixel of the plotting area spans.
inline double fPasoPixel(int g) {
    double x0 = 0, x1 = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, x0, x1);
    return (x1 - x0) / uiGetPlotArea(g, kGrfGraph).width;
}

// A mouse event of the graph control over data X x.
inline void vRatonGrafico(int g, int event, double x) {
    int px, py;
    vPixelGrafico(g, x, px, py);
    uiSimulateGraphMouse(g, kGrfGraph, event, px, py);
}
