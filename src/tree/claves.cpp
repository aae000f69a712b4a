// Keys of the data tree's nodes: plain text work, no window.
#include "tree/datos.h"

#include <cstdio>
#include <string>

namespace {

// Reads a handle of at most six digits after the letter `letra` at `pos`.
bool bLeerHandle(const std::string& key, size_t pos, char letra, int* out) {
    // The length test covers the letter and six digits, so the loop cannot run past the end. The
    // output is written only on success.
    if (pos + 7 > key.size() || key[pos] != letra) return false;
    int v = 0;
    for (size_t i = pos + 1; i < pos + 7; ++i) {
        if (key[i] < '0' || key[i] > '9') return false;
        v = v * 10 + (key[i] - '0');
    }
    *out = v;
    return true;
}

} // namespace

// ---- Keys -----------------------------------------------------------------

std::string sKeyOscilo(int osc) {
    // Zero padding gives each handle a fixed width, as vGetTipoString tells nodes apart by key
    // length: window 12 gives "O000012". Handles must therefore stay within 0 to 999999.
    char key[32];
    std::snprintf(key, sizeof key, "O%0*d", 6, osc);
    return key;
}

std::string sKeyGrafico(int osc, int graph) {
    char key[48];
    std::snprintf(key, sizeof key, "O%0*dG%0*d", 6, osc, 6, graph);
    return key;
}

std::string sKeyCanal(int osc, int graph, int plot) {
    char key[64];
    std::snprintf(key, sizeof key, "O%0*dG%0*dC%0*d", 6, osc, 6, graph, 6, plot);
    return key;
}

// The length picks the kind: 7 for a window, 14 for a graph, 21 for a channel. A channel key with
// "Y1" added has 23 characters and so counts as a value. Any output pointer may be null.
void vGetTipoString(const std::string& key, int* osc, int* graph, int* plot, int* type) {
    int o = -1, g = -1, c = -1, t = kTipoValor;
    switch (key.size()) {
    case 7:
        if (bLeerHandle(key, 0, 'O', &o)) t = kTipoOscilo;
        break;
    case 14:
        if (bLeerHandle(key, 0, 'O', &o) && bLeerHandle(key, 7, 'G', &g)) t = kTipoGrafico;
        break;
    case 21:
        if (bLeerHandle(key, 0, 'O', &o) && bLeerHandle(key, 7, 'G', &g) && bLeerHandle(key, 14, 'C', &c))
            t = kTipoCanal;
        break;
    default: break;
    }
    // Clears handles read before a later part failed, so callers never get half a key.
    if (t == kTipoValor) o = g = c = -1;
    if (osc) *osc = o;
    if (graph) *graph = g;
    if (plot) *plot = c;
    if (type) *type = t;
}

void vGetTipoTreeItem(const std::string& nodeKey, int* osc, int* graph, int* plot, int* type) {
    vGetTipoString(nodeKey, osc, graph, plot, type);
}

// Exchanges the outer bytes, so 0xFF8000 becomes 0x0080FF. Applying it twice restores the colour,
// apart from bits above the low 24, which are dropped.
int dSwapRB(int colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
