#include "document/disposicion.h"

#include <numeric>

std::vector<int> vAlturasGraficos(int sitio, const std::vector<int>& minimos) {
    if (std::accumulate(minimos.begin(), minimos.end(), 0) > sitio) return minimos;
    std::vector<int> alturas(minimos.size(), 0);
    int resto = sitio;
    int libres = static_cast<int>(minimos.size());
    // Taking a tall graph's minimum out lowers the share of the others, so
    // repeat until no free graph needs more than its share.
    for (bool tomado = true; tomado && libres > 0;) {
        tomado = false;
        const int parte = resto / libres;
        for (std::size_t i = 0; i < minimos.size(); ++i) {
            if (alturas[i] != 0 || minimos[i] <= parte) continue;
            alturas[i] = minimos[i];
            resto -= minimos[i];
            --libres;
            tomado = true;
        }
    }
    const int parte = libres > 0 ? resto / libres : 0;
    for (int& h : alturas)
        if (h == 0) h = parte;
    return alturas;
}
