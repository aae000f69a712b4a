// The workspace's notices (which ones each operation sends, in what order)
// and its state record (nothing names a closed window's panels; the reset
// the tests start from).
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/principal.h"
#include "document/avisos.h"
#include "document/estado.h"
#include "graph/cursores.h"
#include "graph/zoom.h"
#include "tree/datos.h"
#include "workspace/entorno_oscilos.h"
#include "workspace/ventana.h"

namespace {

// Records the notices that workspace operations send and compares their order with a table. One
// listener, subscribed to each notice type when the fixture is set up, appends to a shared list; a
// test empties that list after its preparation and just before the operation under test, so what
// remains belongs to the operation alone. The table's cases run through one parametrised test. The
// tests after it take a window through closing and the state record through a reset, and look for
// handles that still name panels of a closed window.
struct Recibido {
    TipoAviso tipo;
    int ventana;
    int grafico;
};

std::vector<Recibido> mRecibidos;

// Copies the two handles out of the notice, so the list holds nothing that refers to `aviso` once
// the call returns.
void vAnotar(TipoAviso tipo, const Aviso& aviso) {
    mRecibidos.push_back({tipo, aviso.ventana, aviso.grafico});
}

// Drops the handles, which differ between runs, so a whole sequence can be compared with a
// constant list.
std::vector<TipoAviso> vTipos() {
    std::vector<TipoAviso> tipos;
    for (const Recibido& r : mRecibidos) tipos.push_back(r.tipo);
    return tipos;
}

} // namespace

class Avisos : public EntornoOscilos {
protected:
    void SetUp() override {
        EntornoOscilos::SetUp();
        // Walks the types as the numbers 0 to kNumTiposAviso - 1, which needs the enumerators to
        // be contiguous from 0. The clear comes last because setting up may itself have sent
        // notices.
        for (int t = 0; t < kNumTiposAviso; ++t) vSuscribir(static_cast<TipoAviso>(t), vAnotar);
        mRecibidos.clear();
    }

    // A superposed window showing IA, IB (currents: one graph) and VA
    // (another graph).
    int dVentanaConCanales() {
        // The file name is fixed, so a second call writes the same contents over the same record.
        // vAbrir is not told which window to fill, so the window is made first.
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", {1, 2, 3}}, {"IB", "A", {2, 3, 4}}, {"VA", "V", {5, 6, 7}}};
        path_ = sEscribirRegistro(dir_, "avisos", r);
        const int w = dVentana(1);
        vAbrir(path_, 3, 0);
        return w;
    }

    std::string path_;
};

// What each operation sends, in order. The preparation's own notices are
// not counted.
class AvisosPorOperacion;
// `preparar` may be null but `operar` must be callable. `nombre` becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores. The fixture is only declared
// above, which is enough for a reference parameter.
struct CasoAviso {
    const char* nombre;
    std::function<void(AvisosPorOperacion&)> preparar;
    std::function<void(AvisosPorOperacion&)> operar;
    std::vector<TipoAviso> esperados;
};

// The helpers and `ventana_` are public because the table's lambdas stand outside the class; the
// protected `dir_` is reached through them.
class AvisosPorOperacion : public Avisos, public ::testing::WithParamInterface<CasoAviso> {
public:
    // A plain window with no channel, or a superposed one with channels.
    void vVentanaVacia() { ventana_ = dVentana(0); }
    void vVentanaLlena() { ventana_ = dVentanaConCanales(); }
    // Adds channel `n` of the record IA, IB to the current window.
    void vAnadir(int n) {
        // Each call writes the same two-channel record again, so vAnadir(1) and then vAnadir(2)
        // add two channels of one file.
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", {1, 2}}, {"IB", "A", {2, 3}}};
        dAddCanal(sEscribirRegistro(dir_, "dos", r), n, 0, -1, -1, 1.0, 1);
    }
    std::vector<int> vGraficos() const { return vGraficosVentana(ventana_); }

    int ventana_ = -1;
};

TEST_P(AvisosPorOperacion, SendsItsNoticesInOrder) {
    const CasoAviso& caso = GetParam();
    // A null `preparar` makes an empty std::function, which tests false here and would throw if
    // called.
    if (caso.preparar) caso.preparar(*this);
    mRecibidos.clear();
    caso.operar(*this);
    // Comparing whole lists makes a missing, extra or swapped notice fail alike.
    EXPECT_EQ(vTipos(), caso.esperados);
}

namespace {

using T = AvisosPorOperacion;

const CasoAviso kCasos[] = {
    {"NewWindow",
     nullptr,
     [](T& t) { t.vVentanaVacia(); },
     {kAvisoOsciloCreado, kAvisoGraficoCreado, kAvisoGraficoRenombrado}},
    {"FirstChannelNamesWindowAndGraph",
     [](T& t) { t.vVentanaVacia(); },
     [](T& t) { t.vAnadir(1); },
     // The window's rename is told inside the first-channel notice that asks for it.
     {kAvisoOsciloRenombrado, kAvisoPrimerCanal, kAvisoGraficoRenombrado, kAvisoZoomCambiado,
      kAvisoCanalAnadido}},
    {"NextAnalogueChannelOfAPlainWindowMakesAGraph",
     [](T& t) {
         // Channel 1 goes in during the preparation, so the notices of a first channel fall before
         // the clear and only those of channel 2 are compared.
         t.vVentanaVacia();
         t.vAnadir(1);
     },
     [](T& t) { t.vAnadir(2); },
     {kAvisoGraficoCreado, kAvisoGraficoRenombrado, kAvisoGraficoRenombrado, kAvisoZoomCambiado,
      kAvisoCanalAnadido}},
    {"RenameWindow",
     [](T& t) { t.vVentanaVacia(); },
     [](T& t) { vChangeNamePnlOscilo("OTRO"); },
     {kAvisoOsciloRenombrado}},
    {"EraseOneOfTwoGraphs",
     [](T& t) { t.vVentanaLlena(); },
     [](T& t) { vEraseGrafico(t.vGraficos().back()); },
     {kAvisoGraficoBorrado, kAvisoPanelDescartado}},
    {"EraseTheLastGraphClosesTheWindow",
     [](T& t) { t.vVentanaVacia(); },
     [](T& t) { vEraseGrafico(t.vGraficos().front()); },
     {kAvisoGraficoBorrado, kAvisoPanelDescartado, kAvisoOsciloCerrado, kAvisoPanelDescartado,
      kAvisoPanelDescartado, kAvisoPanelDescartado}},
    {"CloseWindow",
     [](T& t) { t.vVentanaLlena(); },
     [](T& t) { vErasePnlOscilos(t.ventana_, 0); },
     {kAvisoOsciloCerrado, kAvisoPanelDescartado, kAvisoPanelDescartado, kAvisoPanelDescartado}},
    {"Zoom",
     [](T& t) { t.vVentanaLlena(); },
     [](T&) { vZoomGrafico(0.0, 1.0, 1000.0, 2.0); },
     {kAvisoZoomCambiado}},
    {"MultiplyTrace",
     [](T& t) { t.vVentanaLlena(); },
     [](T& t) {
         const int g = t.vGraficos().front();
         vTreeDatosMultiplyCanal(g, tFilaCanal(g, 1).plot, 2.0, 1);
     },
     {kAvisoCanalCambiado}},
    {"MoveGraph",
     [](T& t) { t.vVentanaLlena(); },
     [](T& t) {
         // The list is copied before the move, so g[0] and g[1] are the graphs in their old order.
         // The move takes tree keys, not panel handles.
         const std::vector<int> g = t.vGraficos();
         vMoveGrafico(sKeyGrafico(t.ventana_, g[0]), sKeyGrafico(t.ventana_, g[1]));
     },
     {kAvisoGraficoMovido}},
    {"CursorOverTwoExpandedChannels",
     [](T& t) {
         // The first graph holds IA and IB, so rows 1 and 2 both exist there; the VA graph has a
         // single row. Window, graph and channels are each expanded.
         t.vVentanaLlena();
         const int w = t.ventana_;
         const int g = t.vGraficos().front();
         vSetOsciloExpandido(w, 1);
         vSetGraficoExpandido(w, g, 1);
         vSetCanalExpandido(w, g, tFilaCanal(g, 1).plot, 1);
         vSetCanalExpandido(w, g, tFilaCanal(g, 2).plot, 1);
         vSetGrafico(g);
     },
     // The hidden cursor shown is a move its live followers hear of.
     [](T&) { vMostrarCursor(kCursor1, 0, 1000.0, 0); },
     {kAvisoCursorMovido, kAvisoCursorMovido, kAvisoCursoresColocados, kAvisoCursorCambiado}},
    {"ClickOnAGraphBringsItsWindowForward",
     [](T& t) { t.vVentanaLlena(); },
     [](T& t) { pnlGrafico_pnlGrafico(t.vGraficos().back(), 0, UI_EVENT_LEFT_CLICK, nullptr, 0, 0); },
     {kAvisoGraficoElegido}},
    {"DataTreeHiddenAndShownLaysTheAreaOut",
     [](T& t) {
         // The tree is shown beforehand, so hiding it and showing it again are two real changes,
         // matching the two notices expected.
         t.vVentanaVacia();
         vViewData(1);
     },
     [](T&) {
         vViewData(0);
         vViewData(1);
     },
     {kAvisoDisposicionCambiada, kAvisoDisposicionCambiada}},
};

// Every panel a window owns: itself, its bar, its scroll panel, its graphs.
std::set<int> sPanelesDe(int window) {
    // The bar and the scroll panel are read from the window's own controls, so this must be called
    // while the window is still open.
    std::set<int> paneles = {window, uiGetCtrlInt(window, kOsciloMaxMin),
                             uiGetCtrlInt(window, kOsciloScroll)};
    for (int g : vGraficosVentana(window)) paneles.insert(g);
    return paneles;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Operaciones, AvisosPorOperacion, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoAviso>& info) { return info.param.nombre; });

// A new graph is asked of the windows; without a module that answers, the
// request gives -1 and a channel that needs a new graph is not added.
TEST_F(Avisos, ANewGraphIsAskedOfTheWindows) {
    const int w = dVentana(0);
    // The new window already has one graph; the request appends `g` behind it.
    const int g = dPedir(kPeticionGrafico, {.tipo = 0});
    EXPECT_EQ(vGraficosVentana(w), (std::vector<int>{vGraficosVentana(w).front(), g}));

    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {1, 2}}, {"IB", "A", {2, 3}}};
    const std::string path = sEscribirRegistro(dir_, "peticion", r);
    vSetGrafico(g);
    ASSERT_GT(dAddCanal(path, 1, 0, -1, -1, 1.0, 1), 0);
    vOfrecer(kPeticionGrafico, nullptr);
    EXPECT_EQ(dPedir(kPeticionGrafico, {.tipo = 0}), -1);
    // With nobody serving the request, channel 2 is refused and no graph is left behind. Once
    // dServirGrafico is offered again the same call succeeds, giving 3 graphs: the first, `g` and
    // the one made for channel 2.
    EXPECT_EQ(dAddCanal(path, 2, 0, -1, -1, 1.0, 1), -1);
    vOfrecer(kPeticionGrafico, dServirGrafico);
    EXPECT_GT(dAddCanal(path, 2, 0, -1, -1, 1.0, 1), 0);
    EXPECT_EQ(vGraficosVentana(w).size(), 3u);
}

TEST_F(Avisos, ClosingAWindowNamesItAndDiscardsBarScrollAndWindow) {
    const int w = dVentana();
    const int barra = uiGetCtrlInt(w, kOsciloMaxMin);
    const int scroll = uiGetCtrlInt(w, kOsciloScroll);
    mRecibidos.clear();
    vErasePnlOscilos(w, 0);
    // A fatal check, because the lines below index up to element 3. The window's own panel is
    // discarded last, after its bar and scroll panel.
    ASSERT_EQ(mRecibidos.size(), 4u);
    EXPECT_EQ(mRecibidos[0].ventana, w);
    EXPECT_EQ((std::vector<int>{mRecibidos[1].ventana, mRecibidos[2].ventana, mRecibidos[3].ventana}),
              (std::vector<int>{barra, scroll, w}));
}

TEST_F(Avisos, NoStateFieldNamesThePanelsOfAClosedWindow) {
    const struct {
        const char* como;
        std::function<void(int)> cerrar;
    } cierres[] = {
        {"closed", [](int w) { vErasePnlOscilos(w, 0); }},
        {"last graph erased",
         [](int w) {
             // Erasing the last graph closes the window, so the panel's existence ends the loop
             // and front() has a graph to return in each round.
             while (uiPanelExists(w)) {
                 vSetPnlOscilos(w);
                 vEraseGrafico(vGraficosVentana(w).front());
             }
         }},
    };
    const int modo = configAct.dModoZoom;
    configAct.dModoZoom = kZoomAmbos;
    for (const auto& c : cierres) {
        // A second window stays open while `w` closes, so the fields may pass to its panels; the
        // test only demands that they leave those of `w`.
        const int otra = dVentanaConCanales();
        const int w = dVentanaConCanales();
        const std::set<int> suyos = sPanelesDe(w);
        // Every handle of the record points into `w`: its graph active, its
        // bar and scroll panel current, a zoom rectangle drawn in its graph.
        const int g = vGraficosVentana(w).front();
        vSetPnlOscilos(w);
        vSetGrafico(g);
        vZoomPulsar(0.0, 0.0);
        vZoomMover(500.0, 1.0);
        // A reference, so the values read into `campos` after the close are the current ones. The
        // two assertions prove that the fields did point into `w`, without which the later checks
        // would show nothing.
        const EstadoWorkspace& e = estadoWorkspace;
        ASSERT_TRUE(suyos.count(e.zoom.rectGrafico)) << c.como;
        ASSERT_TRUE(suyos.count(e.pnlScroll)) << c.como;

        c.cerrar(w);
        const struct {
            const char* campo;
            int valor;
        } campos[] = {{"pnlOscilos", e.pnlOscilos},       {"graficoActivo", e.graficoActivo},
                      {"pnlMaxMin", e.pnlMaxMin},         {"pnlScroll", e.pnlScroll},
                      {"graficoScroll", e.graficoScroll}, {"zoom.rectGrafico", e.zoom.rectGrafico}};
        for (const auto& f : campos) EXPECT_FALSE(suyos.count(f.valor)) << c.como << ": " << f.campo;
        // Ends the drag and closes the spare window, so the next way of closing starts without
        // leftovers.
        vZoomCancelar();
        vErasePnlOscilos(otra, 0);
    }
    configAct.dModoZoom = modo;
}

TEST_F(Avisos, ResetKeepsTheProgramPanelsAndClearsTheRest) {
    // A copy, not a reference: it must keep the handles from before the reset to compare with
    // those after it.
    const PanelesPrograma paneles = estadoWorkspace.paneles;
    dVentanaConCanales();
    vZoomPulsar(0.0, 0.0);
    // The counter must have moved, or finding it at 0 after the reset would prove nothing.
    ASSERT_GT(estadoWorkspace.contadorOscilos, 0);
    vZoomCancelar();
    vCerrarVentanas();

    vReiniciarEstadoWorkspace();
    const EstadoWorkspace& e = estadoWorkspace;
    EXPECT_EQ(e.paneles.pnlM_Oscilos, paneles.pnlM_Oscilos);
    EXPECT_EQ(e.paneles.pnlIconos, paneles.pnlIconos);
    EXPECT_EQ(e.paneles.pnlPlantillaGrafico, paneles.pnlPlantillaGrafico);
    EXPECT_GT(pnlM_Oscilos, 0);
    EXPECT_EQ(e.contadorOscilos, 0);
    EXPECT_EQ(e.turnoColor, 0);
    EXPECT_EQ(e.turnoEstilo, 0);
    EXPECT_EQ(e.pnlMaxMin, -1);
    EXPECT_EQ(e.pnlScroll, -1);
    // The title is numbered from the counter, so a reset to 0 makes the next window number 1.
    const int w = dVentana();
    EXPECT_EQ(uiGetPanelTitle(w), "OSCILO 1");
}
