#include "workspace/salvar.h"

#include <string>

#include "graph/grafico.h"
#include "records/record.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/ventana.h"

int dOsciloSalvar() {
    const int window = dGetPnlOscilos();
    if (window < 1) return 0;
    const int estado = uiGetCtrlInt(window, OSCILO_SALVADO);
    if (estado == 1) return 0;
    if (estado == 0) return 1;

    // Undetermined: the window is unchanged when it shows exactly one record
    // with every one of its channels.
    const int filas = uiTableRows(window, OSCILO_GRAFICOS);
    if (filas < 1) return 0;
    const int primero = uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, 1);
    if (dNumCanalesGrafico(primero) < 1) return 0;
    const std::string path = uiTableGetText(primero, kGrfTablaCanales, kCanPath, 1);

    for (int r = 1; r <= filas; ++r) {
        const int g = uiTableGetInt(window, OSCILO_GRAFICOS, GRAFICOS_COL_PANEL, r);
        for (int c = 1, n = dNumCanalesGrafico(g); c <= n; ++c)
            if (uiTableGetText(g, kGrfTablaCanales, kCanPath, c) != path) return 1;
    }

    GeneralHead head;
    if (dSetFiles(path) != 0 || dReadHead(head) != 0) return 1;
    for (int n = 1; n <= head.analogCount; ++n) {
        AnalogicHead canal;
        if (dReadAnalogicHead(n, head, canal) == 0 && dOsciloContieneCanal(path, n, 0) == 0) return 1;
    }
    for (int n = 1; n <= head.digitalCount; ++n) {
        DigitalHead canal;
        if (dReadDigitalHead(n, head, canal) == 0 && dOsciloContieneCanal(path, n, 1) == 0) return 1;
    }
    return 0;
}
