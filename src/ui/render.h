#pragma once
// Painting a panel at once, off screen, into an image kept for the next call:
// what a repaint of the panel costs, for the benchmarks.

// Paints `panel` with its controls and child panels, the graphs drawing their
// traces anew as after a change of data or range. 0 / -1.
int uiRenderPanel(int panel);
