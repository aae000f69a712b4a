// How the graphs of an oscillogram window share its height.
#pragma once

#include <vector>

// Smallest height of a graph, pixels: analogue, and in a superposed window.
inline constexpr int kAlturaMinimaGrafico = 55;
inline constexpr int kAlturaMinimaSuperpuesto = 120;

// Heights of the graphs of a window with `sitio` pixels for them, one per
// minimum given: while the minimums fit, the graphs share the room (a graph
// whose minimum is above an even share keeps its minimum, the others share
// the rest); otherwise each keeps its minimum and the window scrolls.
std::vector<int> vAlturasGraficos(int sitio, const std::vector<int>& minimos);
