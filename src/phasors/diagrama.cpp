/*
 * Turns rows of phasors into what a list and a diagram show: scale, reference angle, text lines,
 * line ends with arrow heads, and three-phase sets. The maxima and the reference angle come first,
 * because sTextoFasor and vPuntaFasor both divide by a maximum and measure angles from a
 * reference. For the sets, vTriosFases groups the rows and bTrio picks one set from a group. No
 * state is kept between calls.
 */
#include "phasors/diagrama.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

void vMaximosFasores(const std::vector<FilaFasor>& filas, double& maximo1, double& maximo2) {
    maximo1 = 0.0;
    maximo2 = 0.0;
    for (const FilaFasor& f : filas) {
        maximo1 = std::max(maximo1, f.fasor1.magnitude);
        maximo2 = std::max(maximo2, f.fasor2.magnitude);
    }
    // The maxima are divisors later on, so with nothing but zeros a 1.0 makes each share 0 / 1 = 0
    // instead of NaN.
    if (maximo1 == 0.0) maximo1 = 1.0;
    if (maximo2 == 0.0) maximo2 = 1.0;
}

int dAnguloReferencia(const std::vector<FilaFasor>& filas, bool primeraLista, int k) {
    if (filas.empty()) return 0;
    if (k < 0 || k >= static_cast<int>(filas.size())) k = 0;
    return primeraLista ? filas[k].fasor1.angle : filas[k].fasor2.angle;
}

namespace {

// Right-aligned in `ancho` columns; "—" is one column of three bytes.
std::string sRaya(int ancho) {
    return std::string(ancho - 1, ' ') + "\u2014";
}

} // namespace

std::string sTextoFasor(const Fasor& fasor, bool conValor, double maximo, int referencia,
                        const std::string& etiqueta) {
    std::string texto;
    if (conValor) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%*.4f   %*.4f   %*d", 10, fasor.magnitude, 6,
                      fasor.magnitude / maximo, 5, dAnguloRelativo(fasor.angle, referencia));
        texto = buf;
    } else {
        // The widths 10, 6 and 5 and the gaps repeat those of the numeric format, so both kinds of
        // line stay in the same columns.
        texto = sRaya(10) + "   " + sRaya(6) + "   " + sRaya(5);
    }
    return texto + "   " + etiqueta;
}

void vPuntaFasor(const Fasor& fasor, double maximo, int referencia, int r, int& x, int& y) {
    const double a = (fasor.angle - referencia) * kPi / 180.0;
    // With r = 100, half the maximum and 90° from the reference, dx is 0 and dy is 50, which puts
    // the end at (100, 50), above the centre.
    const int dx = static_cast<int>(std::cos(a) * (fasor.magnitude / maximo) * r);
    const int dy = static_cast<int>(std::sin(a) * (fasor.magnitude / maximo) * r);
    x = r + dx;
    y = r - dy;
}

bool bFlechaFasor(int x0, int y0, int x1, int y1, int largo, int puntas[4]) {
    // A point has no direction; puntas is left untouched.
    if (x0 == x1 && y0 == y1) return false;
    const double direccion = std::atan2(double(y1 - y0), double(x1 - x0));
    for (int i = 0; i < 2; ++i) {
        // Strokes 150° either side of the line's direction.
        const double a = direccion + (i == 0 ? 1 : -1) * 150.0 * kPi / 180.0;
        // A line from (0, 0) to (100, 0) with largo 10 gets strokes ending at (91, 5) and (91,
        // -5).
        puntas[2 * i] = x1 + static_cast<int>(std::lround(largo * std::cos(a)));
        puntas[2 * i + 1] = y1 + static_cast<int>(std::lround(largo * std::sin(a)));
    }
    return true;
}

namespace {

char cFase(const std::string& fase) {
    return fase.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(fase[0]))) : 0;
}

// The set of one group of rows: by phase fields, else three rows in order.
bool bTrio(const std::vector<FilaFasor>& filas, const std::vector<int>& grupo, TrioFases& trio) {
    int porFase[3] = {-1, -1, -1};
    int vistas[3] = {0, 0, 0};
    for (int i : grupo) {
        const char f = cFase(filas[i].fase);
        if (f >= 'A' && f <= 'C') {
            porFase[f - 'A'] = i;
            ++vistas[f - 'A'];
        }
    }
    // A phase named twice makes the choice ambiguous and fails this test; rows of other phases do
    // no harm, so A, B, C and N still give a set.
    if (vistas[0] == 1 && vistas[1] == 1 && vistas[2] == 1) {
        trio = {porFase[0], porFase[1], porFase[2]};
        return true;
    }
    if (grupo.size() != 3) return false;
    trio = {grupo[0], grupo[1], grupo[2]};
    return true;
}

} // namespace

std::vector<TrioFases> vTriosFases(const std::vector<FilaFasor>& filas) {
    // Groups keyed by (record or graph, unit class), rows in their order.
    std::map<std::tuple<int, std::string, int>, std::vector<int>> grupos;
    for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
        if (!filas[i].analogica) continue;
        // The leading 0 or 1 keeps a record named "3" apart from graph 3.
        grupos[{0, filas[i].registro, filas[i].clase}].push_back(i);
        grupos[{1, std::to_string(filas[i].grafico), filas[i].clase}].push_back(i);
    }
    std::vector<TrioFases> trios;
    for (const auto& [clave, grupo] : grupos) {
        TrioFases t;
        if (!bTrio(filas, grupo, t)) continue;
        // Rows that share both record and graph yield the same set from both groupings.
        const bool repetido = std::any_of(trios.begin(), trios.end(), [&](const TrioFases& o) {
            return o.a == t.a && o.b == t.b && o.c == t.c;
        });
        if (!repetido) trios.push_back(t);
    }
    // The map runs in key order; sorting by the row of phase A restores the order of the list.
    std::sort(trios.begin(), trios.end(), [](const TrioFases& x, const TrioFases& y) { return x.a < y.a; });
    return trios;
}
