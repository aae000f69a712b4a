#include "document/estado.h"

#include "document/avisos.h"
#include "document/paneles.h"
#include "ui/ui.h"

EstadoWorkspace estadoWorkspace;

namespace {

// Whether `handle` is `panel`, lies inside it, or is a bar or scroll panel
// whose window (control `ventana`) is `panel`.
bool bNombra(int handle, int panel, int ventana = 0) {
    if (handle < 1) return false;
    if (handle == panel) return true;
    if (!uiPanelExists(handle)) return false;
    if (uiPanelParent(handle) == panel) return true;
    return ventana > 0 && uiGetCtrlInt(handle, ventana) == panel;
}

void vOlvidar(int& handle, int panel, int ventana = 0) {
    if (bNombra(handle, panel, ventana)) handle = -1;
}

} // namespace

void vOlvidarPanel(int panel) {
    if (panel < 1) return;
    EstadoWorkspace& e = estadoWorkspace;
    vOlvidar(e.pnlOscilos, panel);
    vOlvidar(e.graficoActivo, panel);
    vOlvidar(e.pnlMaxMin, panel, kMaxMinOscilo);
    // The graph a scroll panel pans goes with the scroll panel.
    if (bNombra(e.pnlScroll, panel, kScrollOscilo)) e.pnlScroll = e.graficoScroll = -1;
    vOlvidar(e.graficoScroll, panel);
    vOlvidar(e.pantallaCompleta.ventana, panel);
    if (e.fasores.panel == panel) e.fasores = TablaFasores{};
    if (bNombra(e.zoom.rectGrafico, panel)) {
        e.zoom.rectGrafico = -1;
        e.zoom.rectPlot = 0;
    }
    vAvisar(kAvisoPanelDescartado, {.ventana = panel});
}

void vReiniciarEstadoWorkspace() {
    const PanelesPrograma paneles = estadoWorkspace.paneles;
    estadoWorkspace = EstadoWorkspace{};
    estadoWorkspace.paneles = paneles;
}
