#include "workspace/salvar.h"

#include <string>
#include <vector>

#include "graph/grafico.h"
#include "records/record.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/registros.h"
#include "workspace/ventana.h"

int dOsciloSalvar() {
    const int window = dGetPnlOscilos();
    if (window < 1) return 0;
    const int estado = uiGetCtrlInt(window, kOsciloSalvado);
    if (estado == 1) return 0;
    if (estado == 0) return 1;

    // Undetermined: the window is unchanged when it shows exactly one record
    // with every one of its channels.
    const std::vector<int> graficos = vGraficosVentana(window);
    if (graficos.empty() || dNumCanalesGrafico(graficos.front()) < 1) return 0;
    const std::string path = tFilaCanal(graficos.front(), 1).path;
    for (int g : graficos)
        for (const FilaCanal& canal : vCanalesGrafico(g))
            if (canal.path != path) return 1;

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
