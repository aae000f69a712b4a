// The channel property dialogs under scripted answers: information, trace
// colour, scale factor and its reset, show/hide, and a window's name.
#include "tree/entorno_arbol.h"

#include "config/language.h"
#include "tree/canal_dialogos.h"
#include "workspace/info_canal.h"

#include <filesystem>

namespace {

// Fixture that opens a record with two analogue channels and one digital one, so t_[0] is analogue
// and t_[2] digital. Tests reach the dialogs in two ways. A tree command such as
// vTreeDatosShowMultiplyPanel acts on the selected node and takes its answer from uiScriptPush. A
// dCrear... function returns the panel, which the test fills in and drives with uiSimulateEvent,
// so it can look at the dialog while it is still open.
class Dialogos : public EntornoArbol {
protected:
    // The base set-up comes first because the window and the tree depend on it. The count is
    // asserted since the tests index t_ without checking, and a fatal failure here keeps the test
    // body from running. The saved flag is set to 1 last, after opening, so that a later 0 can
    // only come from the test's own steps.
    void SetUp() override {
        EntornoArbol::SetUp();
        path_ = sRegistroA();
        w_ = dAbrir(path_, 2, 1);
        t_ = vTrazas(w_);
        ASSERT_EQ(t_.size(), 3u);
        uiSetCtrlInt(w_, kOsciloSalvado, 1);
    }
    // The tree commands take no argument: they work on the selected node, so this must run before
    // each change of target.
    void vActual(const std::string& key) { uiTreeSelect(P(), C(), key); }
    // A failed read or a null array gives an empty vector, so a comparison with expected samples
    // fails as a normal check instead of dereferencing null.
    static std::vector<double> vValores(const Traza& t) {
        UiArray x, y;
        if (uiGetPlotData(t.graph, kGrfGraph, t.plot, x, y) != 0 || !y) return {};
        return *y;
    }
    // The trace after a multiplication (a new plot in the same row).
    static Traza tFila1(int graph) { return {graph, vCanalesGrafico(graph)[0].plot}; }
    // Messages are compared with the text of the current language, so the tests do not hold
    // wording of their own.
    static std::string sError(const char* key) { return sTextoIdiomaActual(kLangMensajes, key); }
    std::string path_;
    int w_ = -1;
    // Handles as they were at set-up. Scaling puts a new plot in the row, so after it t_[0].plot
    // is stale and tFila1 must be used.
    std::vector<Traza> t_;
};

// Kept outside the fixture because vContarColor is a plain function with no object to count in.
int gAvisosColor = 0;
void vContarColor(TipoAviso, const Aviso&) {
    ++gAvisosColor;
}

// One colour has to reach four places: the plot, the channel's row, the tree node and the
// selection row. Cancel, Apply and Accept are tried in that order, on the same trace.
TEST_F(Dialogos, ColourIsAppliedToTraceRowNodeAndSelection) {
    vSuscribir(kAvisoColorCanal, vContarColor);
    const Traza t = t_[0];
    const int antes = tFilaCanal(t.graph, 1).color;
    // The selection row must exist before the colour changes, or there would be nothing to check
    // in tFilaSeleccion(1) below.
    vAddCanalSeleccion(t.graph, t.plot, 0);
    // Cancel changes nothing.
    vActual(sClave(w_, t));
    // The answer is the number of the button to press. It is queued before the command because the
    // command runs its dialog to the end before it returns.
    uiScriptPush(std::to_string(kColorCancelar));
    vTreeDatosShowChgColorPanel();
    EXPECT_EQ(uiGetPlotColor(t.graph, kGrfGraph, t.plot), antes);

    const int d = dCrearColorPanel(t.graph, t.plot);
    ASSERT_GT(d, 0);
    EXPECT_EQ(uiGetCtrlInt(d, kColorValor), antes); // the dialog starts at the trace's colour
    // Pure green reads the same with red and blue swapped, so the tree's colour can be compared
    // below without dSwapRB.
    const int nuevo = 0x00FF00;
    ASSERT_EQ(uiSetCtrlInt(d, kColorValor, nuevo), 0);
    // Zeroed just before the step measured, so that nothing done earlier is counted.
    gAvisosColor = 0;
    uiSimulateEvent(d, kColorAplicar, UI_EVENT_COMMIT);
    EXPECT_TRUE(uiPanelExists(d)); // apply keeps the dialog open
    EXPECT_EQ(uiGetPlotColor(t.graph, kGrfGraph, t.plot), nuevo);
    EXPECT_EQ(tFilaCanal(t.graph, 1).color, nuevo);
    EXPECT_EQ(uiTreeColor(P(), C(), sClave(w_, t)), nuevo);
    EXPECT_EQ(tFilaSeleccion(1).color, nuevo);
    // One Apply gives one notice, although four places change.
    EXPECT_EQ(gAvisosColor, 1);
    EXPECT_EQ(uiGetCtrlInt(w_, kOsciloSalvado), 1); // no value changed
    uiSetCtrlInt(d, kColorValor, 0x0000FF);
    uiSimulateEvent(d, kColorAceptar, UI_EVENT_COMMIT);
    EXPECT_FALSE(uiPanelExists(d));
    EXPECT_EQ(uiGetPlotColor(t.graph, kGrfGraph, t.plot), 0x0000FF);
    // A later copy and paste keeps the new colour.
    vCopySeleccion();
    // The pasted trace is looked for as the last channel of the window's last graph.
    vPasteSeleccion();
    EXPECT_EQ(vCanalesGrafico(vGraficos(w_).back()).back().color, 0x0000FF);
}

// Successive factors multiply together in the channel's row, and a reset undoes the whole product
// at once.
TEST_F(Dialogos, ScaleFactorMultipliesAndResetRestores) {
    const Traza t = t_[0];
    vActual(sClave(w_, t));
    // Cancel and a refused factor leave the trace as it was.
    uiScriptPush(std::to_string(kEscalaCancelar));
    vTreeDatosShowMultiplyPanel();
    // 1, -2, 3 are the record's own samples, the baseline for every factor in this test.
    EXPECT_EQ(vValores(tFila1(t.graph)), (std::vector<double>{1, -2, 3}));
    // Zero is the factor to refuse: it would turn all samples into 0, and no later factor could
    // bring 1, -2, 3 back.
    const int cero = dCrearEscalaPanel(t.graph, t.plot);
    ASSERT_GT(cero, 0);
    uiSetCtrlDouble(cero, kEscalaFactor, 0.0);
    // Emptied so that the count of error messages below covers this refusal alone.
    uiClearPopupLog();
    uiSimulateEvent(cero, kEscalaAceptar, UI_EVENT_COMMIT);
    EXPECT_TRUE(uiPanelExists(cero));
    EXPECT_EQ(uiLastMessage(), sError("ERROR_FACTOR"));
    EXPECT_EQ(dMensajes("Error"), 1);
    // A refused dialog stays open, so the test has to discard it itself.
    uiDiscardPanel(cero);
    EXPECT_EQ(vValores(tFila1(t.graph)), (std::vector<double>{1, -2, 3}));
    EXPECT_EQ(uiGetCtrlInt(w_, kOsciloSalvado), 1);

    // Two rounds show that factors accumulate: 1, -2, 3 becomes 2, -4, 6 and then 6, -12, 18, with
    // a stored factor of 2 * 3 = 6. The plot is read again for each dialog because the round
    // before replaced it.
    for (double f : {2.0, 3.0}) {
        const int d = dCrearEscalaPanel(t.graph, tFila1(t.graph).plot);
        uiSetCtrlDouble(d, kEscalaFactor, f);
        uiSimulateEvent(d, kEscalaAceptar, UI_EVENT_COMMIT);
        EXPECT_FALSE(uiPanelExists(d));
    }
    const Traza m = tFila1(t.graph);
    EXPECT_EQ(vValores(m), (std::vector<double>{6, -12, 18}));
    EXPECT_DOUBLE_EQ(vCanalesGrafico(t.graph)[0].factor, 6.0);
    // The node hangs from the new plot's key. Its text keeps four significant digits: 18 reads
    // 18.00, where 5 would read 5.000.
    EXPECT_EQ(uiTreeText(P(), C(), sClave(w_, m) + "MAXMIN"), "MAX: 18.00, min: -12.00");
    EXPECT_EQ(uiGetCtrlInt(w_, kOsciloSalvado), 0);

    // Selected again under the new key, since the plot handle is part of the key and the node
    // selected earlier has gone.
    vActual(sClave(w_, m));
    vTreeDatosResetEscalaCanal();
    // The reset takes off the full 6, not just the last 3: 18 goes back to 3, not to 6.
    EXPECT_EQ(vValores(tFila1(t.graph)), (std::vector<double>{1, -2, 3}));
    EXPECT_DOUBLE_EQ(vCanalesGrafico(t.graph)[0].factor, 1.0);

    // A digital trace has no scale dialog.
    EXPECT_EQ(dCrearEscalaPanel(t_[2].graph, t_[2].plot), -1);
}

TEST_F(Dialogos, ShowingAndHidingTwiceReturnsTraceAndIcon) {
    // One analogue and one digital trace, because each kind has its own hidden icon. Hiding keeps
    // the same plot, unlike scaling, so the key k stays valid through both calls.
    for (const Traza& t : {t_[0], t_[2]}) {
        const std::string k = sClave(w_, t);
        const int icono = uiTreeImage(P(), C(), k);
        vActual(k);
        vTreeDatosReverseCanal();
        EXPECT_FALSE(uiIsPlotVisible(t.graph, kGrfGraph, t.plot));
        // The expected hidden icon follows from the one shown at first: analogue gives the hidden
        // analogue icon, anything else the hidden digital one.
        EXPECT_EQ(uiTreeImage(P(), C(), k), icono == kImgAnalogico ? kImgAnalogicoOculto : kImgDigitalOculto);
        vTreeDatosReverseCanal();
        EXPECT_TRUE(uiIsPlotVisible(t.graph, kGrfGraph, t.plot));
        EXPECT_EQ(uiTreeImage(P(), C(), k), icono);
    }
    // On a node of another kind the channel commands do nothing.
    vActual(sKeyGrafico(w_, t_[0].graph));
    vTreeDatosReverseCanal();
    uiClearPopupLog();
    // No answer is queued here. The empty log below shows that no dialog opened.
    vTreeDatosShowChgColorPanel();
    EXPECT_TRUE(uiPopupLog().empty());
    EXPECT_TRUE(uiIsPlotVisible(t_[0].graph, kGrfGraph, t_[0].plot));
}

TEST_F(Dialogos, RenameRefusesBlankAndTakenNames) {
    // A second window supplies a name that is taken by somebody else.
    const int otra = dAbrir(sRegistroB(), 1, 0);
    const std::string nombre = uiGetPanelTitle(w_);
    const std::string otroNombre = uiGetPanelTitle(otra);
    // Names to refuse, with the message for each. The window's own current name counts as a
    // duplicate too.
    const struct {
        std::string nuevo;
        const char* error;
    } malos[] = {{"", "ERROR_NAME_OSCILO_BLANK"},
                 {nombre, "ERROR_NAME_OSCILO_DUPLICATED"},
                 {otroNombre, "ERROR_NAME_OSCILO_DUPLICATED"}};
    // Graph 0 and plot 0 mean the window itself is renamed. A graph with plot 0 renames the graph,
    // and both handles rename the channel, as the next test does.
    const int d = dCrearNombrePanel(w_, 0, 0);
    ASSERT_GT(d, 0);
    EXPECT_EQ(uiGetCtrlText(d, kNombreActual), nombre);
    // One dialog serves all three cases, because a refused name leaves it open with the title
    // unchanged.
    for (const auto& m : malos) {
        uiSetCtrlText(d, kNombreNuevo, m.nuevo);
        uiSimulateEvent(d, kNombreAceptar, UI_EVENT_COMMIT);
        EXPECT_TRUE(uiPanelExists(d)) << m.nuevo;
        EXPECT_EQ(uiLastMessage(), sError(m.error)) << m.nuevo;
        EXPECT_EQ(uiGetPanelTitle(w_), nombre);
    }
    uiSetCtrlText(d, kNombreNuevo, "FALTA L1");
    uiSimulateEvent(d, kNombreAceptar, UI_EVENT_COMMIT);
    EXPECT_FALSE(uiPanelExists(d));
    EXPECT_EQ(uiGetPanelTitle(w_), "FALTA L1");
    // The new name must agree in three places: the panel title, the window's row and its tree
    // node.
    EXPECT_EQ(tFilaOscilo(dFilaOscilo(w_)).nombre, "FALTA L1");
    EXPECT_EQ(uiTreeText(P(), C(), sKeyOscilo(w_)), "FALTA L1");
    // Cancel through the tree's command keeps the name.
    vActual(sKeyOscilo(w_));
    uiScriptPush(std::to_string(kNombreCancelar));
    vTreeDatosShowChgNamePanel();
    EXPECT_EQ(uiGetPanelTitle(w_), "FALTA L1");
}

// A channel's new name reaches its row, tree node, the graph's label and
// title, and marks the window changed; a graph takes a title of its own.
// Enter in the name field accepts.
TEST_F(Dialogos, RenameChannelsAndGraphsWithEnter) {
    const Traza t = t_[0];
    const std::string antes = tFilaCanal(t.graph, 1).etiqueta;
    // The graph's title starts out as its channel's label. The title following the rename below
    // rests on this.
    ASSERT_EQ(uiGetPanelTitle(t.graph), antes);
    vActual(sClave(w_, t));
    uiScriptPush(std::to_string(kNombreCancelar));
    uiClearPopupLog();
    vTreeDatosShowChgNamePanel();
    ASSERT_FALSE(uiPopupLog().empty()); // the channel's dialog opened
    EXPECT_EQ(tFilaCanal(t.graph, 1).etiqueta, antes);

    const int d = dCrearNombrePanel(w_, t.graph, t.plot);
    ASSERT_GT(d, 0);
    EXPECT_EQ(uiGetCtrlText(d, kNombreActual), antes);
    uiSetCtrlText(d, kNombreNuevo, "");
    // The commit comes from the text field, not from the accept button. A blank name is refused on
    // this route as well, with a message key different from the one for windows.
    uiSimulateEvent(d, kNombreNuevo, UI_EVENT_COMMIT);
    EXPECT_TRUE(uiPanelExists(d));
    EXPECT_EQ(uiLastMessage(), sError("ERROR_NAME_BLANK"));
    uiSetCtrlText(d, kNombreNuevo, "Fase A");
    uiSimulateEvent(d, kNombreNuevo, UI_EVENT_COMMIT);
    EXPECT_FALSE(uiPanelExists(d));
    EXPECT_EQ(tFilaCanal(t.graph, 1).etiqueta, "Fase A");
    EXPECT_EQ(uiTreeText(P(), C(), sClave(w_, t)), "Fase A");
    EXPECT_EQ(uiGetCtrlText(t.graph, kGrfNombre), "Fase A");
    EXPECT_EQ(uiGetPanelTitle(t.graph), "Fase A");
    EXPECT_EQ(uiTreeText(P(), C(), sKeyGrafico(w_, t.graph)), "Fase A");
    // A channel's name counts as a change to save, so the flag drops to 0.
    EXPECT_EQ(uiGetCtrlInt(w_, kOsciloSalvado), 0);

    // A graph's own title; the channel keeps its name, nothing to save.
    uiSetCtrlInt(w_, kOsciloSalvado, 1);
    // Same graph but plot 0, so this dialog renames the graph and not its channel.
    const int g = dCrearNombrePanel(w_, t.graph, 0);
    ASSERT_GT(g, 0);
    EXPECT_EQ(uiGetCtrlText(g, kNombreActual), "Fase A");
    uiSetCtrlText(g, kNombreNuevo, "Corrientes");
    uiSimulateEvent(g, kNombreAceptar, UI_EVENT_COMMIT);
    EXPECT_FALSE(uiPanelExists(g));
    EXPECT_EQ(uiGetPanelTitle(t.graph), "Corrientes");
    EXPECT_EQ(uiTreeText(P(), C(), sKeyGrafico(w_, t.graph)), "Corrientes");
    EXPECT_EQ(tFilaCanal(t.graph, 1).etiqueta, "Fase A");
    // Still 1: a graph's title, unlike a channel's name, does not mark the window as changed.
    EXPECT_EQ(uiGetCtrlInt(w_, kOsciloSalvado), 1);
    // Renaming the channel now leaves the graph's own title.
    vRenombrarCanal(t.graph, t.plot, "Fase B");
    // The title followed the channel while it was the channel's label, as with "Fase A". Once the
    // graph has "Corrientes" of its own, "Fase B" no longer replaces it.
    EXPECT_EQ(uiGetPanelTitle(t.graph), "Corrientes");
}

// The tabs carry their texts, a 1991 record its revision, and a factor
// every digit it was written with.
TEST_F(Dialogos, InformationTabsRevision1991AndFullFactors) {
    TempRecordDir dir;
    // The first line has station and device but no revision year, which is how a 1991 COMTRADE
    // configuration looks. The channel line accordingly ends at its minimum and maximum, -99 and
    // 99.
    const std::string cfg =
        dir.write("r91.cfg", "EST,REL\r\n1,1A,0D\r\n1,IA,,,A,0.0001234567,0.5,0,-99,99\r\n"
                             "50\r\n1\r\n1000,2\r\n01/01/00,00:00:00.000\r\n"
                             "01/01/00,00:00:00.000\r\nASCII\r\n");
    dir.write("r91.dat", "1,0,1\r\n2,1000,2\r\n");
    const int d = dCrearInfoCanalPanel(cfg, 1, 0);
    ASSERT_GT(d, 0);
    EXPECT_EQ(uiGetTabPageLabel(d, kInfoTabs, 0), sTextoIdiomaActual(kLangUi, "INFO_TAB_REGISTRO"));
    EXPECT_EQ(uiGetTabPageLabel(d, kInfoTabs, 1), sTextoIdiomaActual(kLangUi, "INFO_TAB_CANAL"));
    // Both sides of the check above use the same lookup, so a missing text returned as its own key
    // would still match there. This check rules that out.
    EXPECT_NE(uiGetTabPageLabel(d, kInfoTabs, 1), "INFO_TAB_CANAL");
    const int registro = uiTabPagePanel(d, kInfoTabs, 0);
    // The year is shown although the file does not contain it.
    EXPECT_EQ(uiGetCtrlInt(registro, 7), 1991);
    const int canal = uiTabPagePanel(d, kInfoTabs, 1);
    // Formatting with the usual six significant digits would give 0.000123457 and lose the last
    // digit, hence the comparison as text.
    EXPECT_EQ(uiGetCtrlText(canal, 15), "0.0001234567");
    uiDiscardPanel(d);
}

TEST_F(Dialogos, InformationShowsTheRecordAndTheChannel) {
    const int d = dCrearInfoCanalPanel(path_, 2, 0);
    ASSERT_GT(d, 0);
    const int registro = uiTabPagePanel(d, kInfoTabs, 0);
    const int canal = uiTabPagePanel(d, kInfoTabs, 1);
    // Control numbers belong to their own tab: 4 is the device on the record's tab and the unit on
    // the channel's.
    EXPECT_EQ(uiGetCtrlText(registro, 6), path_);
    EXPECT_EQ(uiGetCtrlText(registro, 5), "ESTACION");
    EXPECT_EQ(uiGetCtrlText(registro, 4), "RELE");
    EXPECT_EQ(uiGetCtrlInt(registro, 7), 1999);
    EXPECT_EQ(uiGetCtrlText(registro, 3), "01/01/2000,10:00:00.000000");
    EXPECT_EQ(uiGetCtrlInt(canal, 8), 2);
    EXPECT_EQ(uiGetCtrlText(canal, 7), "IB");
    EXPECT_EQ(uiGetCtrlText(canal, 4), "A");
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(canal, 15), 1.0);
    EXPECT_EQ(uiGetCtrlText(canal, 2), "P");
    uiSimulateEvent(d, kInfoCerrar, UI_EVENT_COMMIT);
    EXPECT_FALSE(uiPanelExists(d));

    // The last argument chooses the kind and the channels of each kind are numbered apart, so
    // digital channel 1 is TRIP. A digital channel has its name in control 4, where an analogue
    // one has its unit.
    const int dd = dCrearInfoCanalPanel(path_, 1, 1);
    EXPECT_EQ(uiGetCtrlText(uiTabPagePanel(dd, kInfoTabs, 1), 4), "TRIP");
    uiDiscardPanel(dd);

    // From the tree, closed by its button.
    vActual(sClave(w_, t_[0]));
    uiScriptPush(std::to_string(kInfoCerrar));
    uiClearPopupLog();
    vTreeDatosInformacion();
    ASSERT_FALSE(uiPopupLog().empty());
    // The log's last entry is a panel, so the command opened a dialog and not an error message.
    EXPECT_EQ(uiPopupLog().back().kind, "panel");

    // A record that has gone: told, and the dialog still opens with its path.
    std::filesystem::remove(path_);
    uiClearPopupLog();
    const int perdido = dCrearInfoCanalPanel(path_, 1, 0);
    ASSERT_GT(perdido, 0);
    EXPECT_EQ(uiLastMessage(), sError("ERROR_READING_FILE"));
    EXPECT_EQ(uiGetCtrlText(uiTabPagePanel(perdido, kInfoTabs, 1), 6), path_);
    uiDiscardPanel(perdido);
    const int soloRegistro = dCrearInfoRegistroPanel(path_);
    ASSERT_GT(soloRegistro, 0);
    // The record-only dialog has no second page, and asking for its panel gives -1.
    EXPECT_EQ(uiTabPagePanel(soloRegistro, kInfoTabs, 1), -1);
    uiDiscardPanel(soloRegistro);
}

} // namespace
