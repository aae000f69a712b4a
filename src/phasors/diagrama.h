// What the phasor window shows of its rows, without the window: the list
// texts, the maxima, the reference, the ends of the diagram lines, and which
// rows make a three-phase set.
#pragma once

#include "phasors/analisis.h"

#include <string>
#include <vector>

// One channel of the selection at both cursors. Digital rows list as
// magnitude 0 and angle 0.
struct FilaFasor {
    int color = 0; // red in the high byte
    bool analogica = true;
    Fasor fasor1, fasor2; // at the first and the second cursor
    std::string etiqueta; // the channel's name and unit
    int clase = 0;        // unit class of the channel
    int grafico = 0;      // graph panel the trace lies in
    std::string registro; // the record the channel comes from
    std::string fase;     // the channel's phase field
};

// Largest magnitude at each cursor; 1.0 where the largest is 0.
void vMaximosFasores(const std::vector<FilaFasor>& filas, double& maximo1, double& maximo2);

// The first-cursor angle of row k when the reference is chosen in the
// first-cursor list, else its second-cursor angle. A row that no longer
// exists gives way to the first one.
int dAnguloReferencia(const std::vector<FilaFasor>& filas, bool primeraLista, int k);

// A list line: magnitude, its share of the maximum and the angle from the
// reference, then the channel. "—" in place of the numbers where the cursor
// has no phasor.
std::string sTextoFasor(const Fasor& fasor, bool conValor, double maximo, int referencia,
                        const std::string& etiqueta);

// The end of a phasor line on a diagram of radius r centred at (r, r), y
// downwards: the largest magnitude reaches the circle, angles grow
// counter-clockwise from the positive x axis.
void vPuntaFasor(const Fasor& fasor, double maximo, int referencia, int r, int& x, int& y);

// The two strokes of an arrow head at (x1, y1) on a line from (x0, y0);
// false for a line of no length.
bool bFlechaFasor(int x0, int y0, int x1, int y1, int largo, int puntas[4]);

// Rows (indices into filas) of phases A, B and C of one three-phase set.
struct TrioFases {
    int a = 0, b = 0, c = 0;
};

// The three-phase sets among the analogue rows: the rows of one unit class
// in one record or one graph whose phase fields name A, B and C once each,
// or, failing that, exactly three such rows taken in their order.
std::vector<TrioFases> vTriosFases(const std::vector<FilaFasor>& filas);
