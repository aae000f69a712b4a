// The tool panel: its making, the time-unit conversion of its fields, typed
// cursor times and ranges, the superpose and synchronise toggles, the window
// and graph buttons, the two view toggles.
#include "graph/entorno_grafico.h"

#include "app/principal.h"
#include "config/language.h"
#include "document/paneles.h"
#include "graph/cursores.h"
#include "graph/zoom.h"
#include "ui/ui_testing.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Every test starts from milliseconds, time-only zoom, both toggles off and zero in the difference
// and range fields, so no test depends on what another left in the panel or in configAct. The two
// cursor fields are not reset here; a test that reads them sets them first.
class Iconos : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        ASSERT_GT(pnlIconos, 0);
        uiSetPointer(UI_POINTER_DEFAULT);
        configAct.dModoZoom = kZoomTiempo;
        for (int c : {kIconosDiferencia, kIconosXmin, kIconosXmax}) uiSetCtrlDouble(pnlIconos, c, 0.0);
        // The value of a ring item is the length of its unit in microseconds (1, 1000 or 1000000),
        // so 1000 selects milliseconds.
        uiSetCtrlInt(pnlIconos, kIconosUnits, 1000);
        vSetUnitIconos(1000, 1000);
        uiSetCtrlInt(pnlIconos, kIconosSincronize, 0);
        uiSetCtrlInt(pnlIconos, kIconosSuperponer, 0);
    }
    // A window of analogue graphs, one per channel, each 0 .. 10000 us.
    std::vector<int> vVentana(int canales, const std::string& nombre) {
        RegistroPrueba r;
        r.tasa = 0.0; // timed by its stamps: sample k at k * 1000 us
        // Eleven samples at 1000 us put the last one at 10 * 1000 = 10000 us, which is the full
        // view the tests below expect.
        for (int i = 0; i < canales; ++i)
            r.analogicos.push_back({"I" + std::to_string(i), "A", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
        const std::string path = sEscribirRegistro(dir_, nombre, r);
        // vAbrir loads the record into the current window, so the window has to be opened first.
        // Its handle then gives the graphs.
        const int w = dVentana();
        vAbrir(path, canales, 0);
        return vGraficos(w);
    }
    // Reads the text in the configured language, so the expectations hold whichever language is
    // set.
    static std::string sUi(const char* key) {
        std::string t;
        vGetLanguageString(kLangUi, key, configAct.dIdioma, t);
        return t;
    }
    // Plays a typed value: the field must already hold it when the event runs, because the handler
    // works from the panel's contents.
    static void vCambio(int control, double valor) {
        uiSetCtrlDouble(pnlIconos, control, valor);
        uiSimulateEvent(pnlIconos, control, UI_EVENT_VALUE_CHANGED);
    }
    // Raises only the event. For a ring or a toggle the test must set the new value beforehand, as
    // the press does not change it.
    static void vPulsar(int control) { uiSimulateEvent(pnlIconos, control, UI_EVENT_COMMIT); }
    static double fX(int g, int cursor) {
        double x = 0, y = 0;
        uiGetCursorPos(g, kGrfGraph, cursor, x, y);
        return x;
    }
    static void vX(int g, double& lo, double& hi) { uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, lo, hi); }
};

TEST_F(Iconos, PanelOffersFourZoomFactorsAndTranslatedRings) {
    ASSERT_EQ(uiListCount(pnlIconos, kIconosZoomString), 4);
    const char* factores[] = {"MENU_ZOOM_25", "MENU_ZOOM_50", "MENU_ZOOM_75", "MENU_ZOOM_200"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uiListLabel(pnlIconos, kIconosZoomString, i), sUi(factores[i]));
    const struct {
        int control;
        std::vector<std::pair<const char*, int>> items;
    } anillos[] = {
        {kIconosUnits, {{"UNIT_US", 1}, {"UNIT_MS", 1000}, {"UNIT_S", 1000000}}},
        {kIconosPrimary, {{"RING_PRIMARY", 1}, {"RING_SECONDARY", 2}}},
    };
    for (const auto& a : anillos) {
        ASSERT_EQ(uiListCount(pnlIconos, a.control), static_cast<int>(a.items.size()));
        for (size_t i = 0; i < a.items.size(); ++i) {
            EXPECT_EQ(uiListLabel(pnlIconos, a.control, int(i)), sUi(a.items[i].first));
            // A label equal to its own key would mean that the text was not found in the language
            // table.
            EXPECT_NE(uiListLabel(pnlIconos, a.control, int(i)), a.items[i].first);
            EXPECT_EQ(uiListValue(pnlIconos, a.control, int(i)), a.items[i].second);
        }
    }
    // Every tooltip names its own control of the panel.
    std::set<int> controles;
    for (const TooltipIconos& t : kTooltipsIconos) {
        EXPECT_NE(uiCtrlKind(pnlIconos, t.control), UI_CTRL_NONE) << t.key;
        controles.insert(t.control);
    }
    // The set drops duplicates, so two tooltips given to the same control would make it smaller
    // than the table.
    EXPECT_EQ(controles.size(), static_cast<size_t>(kNumTooltipsIconos));
    EXPECT_EQ(sTooltipIconos(kIconosZoom), std::string("ZOOM_TOOLTIP"));
    // A control without a tooltip gives a null pointer, so a caller has to check before building a
    // string from it.
    EXPECT_EQ(sTooltipIconos(kIconosNada), nullptr);
}

TEST_F(Iconos, FreshPanelStartsOnTheSecondZoomFactor) {
    // The global is saved and put back around the creation, before the first assertion, so a
    // failure here cannot leave the other tests working on the second panel.
    const int anterior = pnlIconos;
    const int p = dCreatePanelIconos(pnlM_Menus);
    pnlIconos = anterior;
    ASSERT_GT(p, 0);
    EXPECT_EQ(uiGetCtrlText(p, kIconosZoomString), sUi("MENU_ZOOM_50"));
    EXPECT_EQ(uiListCount(p, kIconosZoomString), 4);
    EXPECT_EQ(uiGetCtrlInt(p, kIconosUnits), 1000);
    uiDiscardPanel(p);
}

TEST_F(Iconos, TimeUnitConvertsTheFiveFields) {
    const std::vector<int> g = vVentana(1, "unidad");
    const int w = uiPanelParent(g[0]);
    const int campos[] = {kIconosCursor1, kIconosCursor2, kIconosDiferencia, kIconosXmin, kIconosXmax};
    // The values are in milliseconds and agree with each other: 20.0 - 12.345 = 7.655.
    const double valores[] = {12.345, 20.0, 7.655, 1.5, 50.0};
    for (int i = 0; i < 5; ++i) uiSetCtrlDouble(pnlIconos, campos[i], valores[i]);
    const struct {
        int unidad;
        double escala; // of the values above
        int decimales;
        double paso;
    } casos[] = {{1, 1000.0, 0, 1000.0}, {1000000, 0.001, 6, 0.001}, {1000, 1.0, 3, 1.0}};
    // Each case starts from the unit the one before left: 12.345 ms becomes 12345 us, then
    // 0.012345 s, then 12.345 ms again. The decimals (0, 6, 3) keep one microsecond visible in
    // every unit, and the step is always one millisecond.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.unidad);
        uiSetCtrlInt(pnlIconos, kIconosUnits, c.unidad);
        vPulsar(kIconosUnits);
        // The window remembers the unit too, not just the panel.
        EXPECT_EQ(uiGetCtrlInt(w, kOsciloUnidad), c.unidad);
        for (int i = 0; i < 5; ++i) {
            // The tolerance grows with the scale, since the rounding error of a converted value is
            // relative to its size.
            EXPECT_NEAR(uiGetCtrlDouble(pnlIconos, campos[i]), valores[i] * c.escala, 1e-9 * c.escala);
            EXPECT_EQ(uiGetCtrlPrecision(pnlIconos, campos[i]), c.decimales);
        }
        EXPECT_DOUBLE_EQ(uiGetCtrlIncrement(pnlIconos, kIconosCursor1), c.paso);
        EXPECT_DOUBLE_EQ(uiGetCtrlIncrement(pnlIconos, kIconosCursor2), c.paso);
    }
    // The text shows that the trip through all three units lost no digit.
    EXPECT_EQ(uiGetCtrlText(pnlIconos, kIconosCursor1), "12.345");
    // Without a window the ring converts nothing.
    vCerrarVentanas();
    uiSetCtrlDouble(pnlIconos, kIconosCursor1, 12.345);
    uiSetCtrlInt(pnlIconos, kIconosUnits, 1);
    vPulsar(kIconosUnits);
    // The ring now says microseconds, yet the field keeps 12.345 instead of turning into 12345.
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosCursor1), 12.345);
}

TEST_F(Iconos, TypedCursorTimePlacesTheCursorWhereTheRangeHoldsIt) {
    const std::vector<int> g = vVentana(2, "teclear");
    const int w = uiPanelParent(g[0]);
    // Narrows the second graph to 0 .. 4000 us while the first keeps 0 .. 10000, so one typed time
    // can fall inside one range and outside the other.
    uiSetAxisRange(g[1], kGrfGraph, UI_AXIS_X, false, 0.0, 4000.0);
    vSetGrafico(g[0]);
    // The field is in milliseconds and the axis in microseconds: 5.0 is placed at 5000.
    vCambio(kIconosCursor1, 5.0); // not synchronised: the active graph only
    EXPECT_DOUBLE_EQ(fX(g[0], kCursor1), 5000.0);
    EXPECT_EQ(uiGetCursorColor(g[0], kGrfGraph, kCursor1), kColorCursor1);
    EXPECT_EQ(uiGetCursorColor(g[1], kGrfGraph, kCursor1), UI_TRANSPARENT);

    // The flag is set on the window, not through the panel's toggle, so no synchronising pass
    // runs; only the typed time is spread to both graphs.
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    vCambio(kIconosCursor2, 3.0);
    for (int x : g) {
        EXPECT_DOUBLE_EQ(fX(x, kCursor2), 3000.0);
        EXPECT_EQ(uiGetCursorColor(x, kGrfGraph, kCursor2), kColorCursor2);
    }
    vCambio(kIconosCursor2, 6.0); // beyond the second graph's range: hidden there
    EXPECT_DOUBLE_EQ(fX(g[0], kCursor2), 6000.0);
    EXPECT_EQ(uiGetCursorColor(g[1], kGrfGraph, kCursor2), UI_TRANSPARENT);
    // The cursors stand at 5.0 and 6.0 ms on the active graph, so the difference is 1.0 in the
    // unit of the panel.
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(pnlIconos, kIconosDiferencia), 1.0);
}

TEST_F(Iconos, TypedRangeZoomsTheActiveGraphKeepingItsValues) {
    const std::vector<int> g = vVentana(1, "rango");
    double y0, y1;
    uiGetAxisRange(g[0], kGrfGraph, UI_AXIS_Y, y0, y1);
    // Set without an event: the single change of the upper field must pick up both limits, 2.0 and
    // 6.0 ms, as 2000 .. 6000 us.
    uiSetCtrlDouble(pnlIconos, kIconosXmin, 2.0);
    vCambio(kIconosXmax, 6.0);
    double lo, hi;
    vX(g[0], lo, hi);
    EXPECT_DOUBLE_EQ(lo, 2000.0);
    EXPECT_DOUBLE_EQ(hi, 6000.0);
    double a, b;
    uiGetAxisRange(g[0], kGrfGraph, UI_AXIS_Y, a, b);
    EXPECT_DOUBLE_EQ(a, y0);
    EXPECT_DOUBLE_EQ(b, y1);
    // The zoom history gains a row for the typed range; a graph put back to full view has two
    // rows, as the synchronise test shows.
    EXPECT_EQ(dFilasZoom(g[0]), 3);
}

TEST_F(Iconos, SynchronisingGivesEveryGraphTheActiveCursorsAndFullView) {
    const std::vector<int> g = vVentana(3, "sincronizar");
    const int w = uiPanelParent(g[0]);
    // Gives the graphs zooms that start at 0, 1000 or 2000 us depending on the handle, so the
    // common full view checked below cannot be there by chance. vZoomGrafico works on the current
    // graph, hence the selection before each call.
    for (int x : g) {
        vSetGrafico(x);
        vZoomGrafico((x % 3) * 1000.0, 0, 9000.0, 0);
    }
    // The middle graph is made active and is the only one given cursor positions, so equal
    // positions afterwards must have been copied from it.
    vSetGrafico(g[1]);
    uiSetCursorPos(g[1], kGrfGraph, kCursor1, 2500.0, 0);
    uiSetCursorPos(g[1], kGrfGraph, kCursor2, 7500.0, 0);
    uiSetCursorPos(g[1], kGrfGraph, kCursorTrigger, 100.0, 0);
    uiSetCtrlInt(g[1], kGrfCursoresPuestos, 3); // both cursors placed
    uiSetCtrlVisible(g[0], kGrfTextoTrigger, true);

    uiSetCtrlInt(pnlIconos, kIconosSincronize, 1);
    vPulsar(kIconosSincronize);
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSincronizado), 1);
    EXPECT_EQ(dGetGraficoActivo(), g[1]);
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
    EXPECT_FALSE(uiIsCtrlVisible(g[0], kGrfTextoTrigger));
    for (int x : g) {
        // The stored positions are checked as well as the drawn cursor, because each graph keeps
        // both and they have to agree.
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(x, kGrfPosCursor1), 2500.0);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(x, kGrfPosCursor2), 7500.0);
        EXPECT_DOUBLE_EQ(uiGetCtrlDouble(x, kGrfPosTrigger), 100.0);
        EXPECT_DOUBLE_EQ(fX(x, kCursor1), 2500.0);
        // The earlier zoom is gone from the history: two rows remain, and the axis is back at 0 ..
        // 10000 us.
        EXPECT_EQ(dFilasZoom(x), 2);
        EXPECT_EQ(tFilaZoom(x, 1).flag, 1);
        double lo, hi;
        vX(x, lo, hi);
        EXPECT_DOUBLE_EQ(lo, 0.0);
        EXPECT_DOUBLE_EQ(hi, 10000.0);
    }
    // Switching off keeps what each graph shows.
    vSetGrafico(g[2]);
    // With the flag off, the zoom reaches only this graph. The flag is then set again so that the
    // toggle has something to switch off.
    uiSetCtrlInt(w, kOsciloSincronizado, 0);
    vZoomGrafico(4000.0, 0, 5000.0, 0);
    uiSetCtrlInt(w, kOsciloSincronizado, 1);
    uiSetCtrlInt(pnlIconos, kIconosSincronize, 0);
    vPulsar(kIconosSincronize);
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSincronizado), 0);
    double lo, hi;
    vX(g[2], lo, hi);
    EXPECT_DOUBLE_EQ(lo, 4000.0);
    EXPECT_DOUBLE_EQ(hi, 5000.0);
}

TEST_F(Iconos, SuperposeToggleRebuildsOnlyWhenItDiffers) {
    const std::vector<int> g = vVentana(2, "superponer");
    const int w = uiPanelParent(g[0]);
    // The window is not superposed, so a press with 0 asks for what it already is: the same window
    // and graph handles must survive.
    uiSetCtrlInt(pnlIconos, kIconosSuperponer, 0);
    vPulsar(kIconosSuperponer);
    EXPECT_EQ(dGetPnlOscilosFila(1), w);
    EXPECT_TRUE(uiPanelExists(g[0]));
    uiSetCtrlInt(pnlIconos, kIconosSuperponer, 1);
    vPulsar(kIconosSuperponer);
    ASSERT_EQ(dGetNumOscilos(), 1);
    const int nueva = dGetPnlOscilosFila(1);
    // A real change builds a new window in place of the old one, so any handle kept from before
    // the press is no longer valid; the registry still has one row.
    EXPECT_NE(nueva, w);
    EXPECT_EQ(uiGetCtrlInt(nueva, kOsciloSuperpuesto), 1);
    EXPECT_EQ(vGraficos(nueva).size(), 1u); // both currents in one graph
}

TEST_F(Iconos, WindowAndGraphButtons) {
    vPulsar(kIconosAddGrafico); // no window: nothing
    vPulsar(kIconosDelGrafico);
    EXPECT_EQ(dGetNumOscilos(), 0);
    vPulsar(kIconosAddOscilo);
    ASSERT_EQ(dGetNumOscilos(), 1);
    const int w = dGetPnlOscilosFila(1);
    vPulsar(kIconosAddGrafico);
    // A new window already comes with one graph, so adding one makes two.
    EXPECT_EQ(vGraficos(w).size(), 2u);
    vPulsar(kIconosDelGrafico);
    EXPECT_EQ(vGraficos(w).size(), 1u);
    vPulsar(kIconosNada);
    EXPECT_EQ(dGetNumOscilos(), 1);
    vPulsar(kIconosDelOscilo); // nothing unsaved: closed without a question
    EXPECT_EQ(dGetNumOscilos(), 0);
}

TEST_F(Iconos, ViewTogglesFollowTheMenuAndResizeTheArea) {
    const int barra = uiPanelMenuBar(pnlM_Menus);
    vViewExplorer(1);
    EXPECT_TRUE(uiIsMenuChecked(barra, kItemViewExplorer));
    EXPECT_EQ(uiGetCtrlInt(pnlIconos, kIconosExplorer), 1);
    EXPECT_TRUE(uiIsPanelVisible(pnlM_TreeView));
    // First the menu side drives the toggle, now the toggle drives the menu; both have to end in
    // the same state.
    uiSetCtrlInt(pnlIconos, kIconosExplorer, 0);
    vPulsar(kIconosExplorer);
    EXPECT_FALSE(uiIsMenuChecked(barra, kItemViewExplorer));
    EXPECT_FALSE(uiIsPanelVisible(pnlM_TreeView));

    vViewData(1);
    ASSERT_TRUE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
    // Measured while the tree is shown, to compare with the width once it is hidden.
    const int ancho = uiGetPanelRect(pnlM_Oscilos).width;
    uiSetCtrlInt(pnlIconos, kIconosDatos, 0);
    vPulsar(kIconosDatos);
    EXPECT_FALSE(uiIsCtrlVisible(pnlM_Explorer, kExplorerTreeDatos));
    EXPECT_FALSE(uiIsMenuChecked(barra, kItemViewData));
    const int libre = uiGetPanelRect(pnlM_Oscilos).width;
    EXPECT_GT(libre, ancho); // the area takes the freed width
    vViewData(0);            // already hidden: nothing changes
    EXPECT_EQ(uiGetPanelRect(pnlM_Oscilos).width, libre);
    vViewData(1); // the tree takes a quarter, at the area's right
    // Integer arithmetic: a free width of 801 gives 2403 / 4 = 600 for the area, and the tree
    // begins three pixels further on, at 603.
    EXPECT_EQ(uiGetPanelRect(pnlM_Oscilos).width, 3 * libre / 4);
    EXPECT_EQ(uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).left, 3 * libre / 4 + 3);
    EXPECT_GT(uiGetCtrlRect(pnlM_Explorer, kExplorerTreeDatos).width, 0);
    uiSetCtrlInt(pnlIconos, kIconosDatos, 1);
}

} // namespace
