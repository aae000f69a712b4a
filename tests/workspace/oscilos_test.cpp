// The window registry: names, places of new windows, the arrangements,
// renaming and closing, and the handles forgotten with a closed window.
#include <string>
#include <vector>

#include "config/config.h"
#include "config/language.h"
#include "graph/tiempo.h"
#include "ui/ui_testing.h"
#include "workspace/entorno_oscilos.h"

namespace {

// Looks the text up in the configured language, so messages are compared with the table and not
// with a fixed wording.
std::string sTexto(const char* file, const char* key) {
    std::string t;
    vGetLanguageString(file, key, configAct.dIdioma, t);
    return t;
}

// Returns the number after the seven characters of "OSCILO ". The check does not stop the
// function, so for another kind of name std::stoi throws and the test fails there.
int dNumeroDefecto(const std::string& nombre) {
    EXPECT_EQ(nombre.rfind("OSCILO ", 0), 0u) << nombre;
    return std::stoi(nombre.substr(7));
}

} // namespace

// Tests may resize the area freely: the environment records its size before each test and puts it
// back after.
class Oscilos : public EntornoOscilos {};

TEST_F(Oscilos, DefaultNamesArePlacesInTheRegistryAndAreNotReused) {
    const int a = dVentana(), b = dVentana(), c = dVentana();
    // The first number is read rather than assumed to be 1, since windows opened earlier may have
    // moved the numbering on.
    const int k = dNumeroDefecto(sNombreFila(1));
    const std::vector<std::string> nombres = {
        "OSCILO " + std::to_string(k), "OSCILO " + std::to_string(k + 1), "OSCILO " + std::to_string(k + 2)};
    EXPECT_EQ(vVentanas(), (std::vector<int>{a, b, c}));
    for (int r = 1; r <= 3; ++r) {
        const int w = dGetPnlOscilosFila(r);
        EXPECT_EQ(sNombreFila(r), nombres[r - 1]);
        EXPECT_EQ(uiGetPanelTitle(w), nombres[r - 1]);
        EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyOscilo(w)), nombres[r - 1]);
        // The n-th window opens at top 20n, left 20n - 18.
        EXPECT_EQ(tRect(w).top, 20 * r);
        // So the first window opens at (20, 2) and the third at (60, 42).
        EXPECT_EQ(tRect(w).left, 20 * r - 18);
    }
    EXPECT_EQ(vItemsVentana(), nombres);
    // Only the newest window is active.
    EXPECT_EQ(dGetPnlOscilosActivo(), c);
    EXPECT_EQ(dGetPnlOscilos(), c);
    EXPECT_EQ(uiGetPanelTitleBarColor(c), kColorVentanaActiva);
    EXPECT_EQ(uiGetPanelTitleBarColor(a), kColorVentanaInactiva);

    vErasePnlOscilos(b, 1);
    const int d = dVentana();
    // The place follows the row and the name does not: d is the third row and opens at (60, 42),
    // where c was first put, but its number is k + 3 because the number of the closed b is not
    // given out again.
    EXPECT_EQ(vVentanas(), (std::vector<int>{a, c, d}));
    EXPECT_EQ(sNombreFila(3), "OSCILO " + std::to_string(k + 3));
    EXPECT_EQ(tRect(d).top, 60);
    EXPECT_EQ(tRect(d).left, 42);
    EXPECT_EQ(vItemsVentana(), (std::vector<std::string>{nombres[0], nombres[2], sNombreFila(3)}));
    // A name no longer in the registry gives -1, while the rows that moved up are still found.
    EXPECT_EQ(dGetPnlOscilosName(nombres[1]), -1);
    EXPECT_EQ(dGetPnlOscilosName(nombres[2]), c);
}

TEST_F(Oscilos, UniqueNamesTakeTheNextFreeSuffixOfTheNamePassedIn) {
    struct Caso {
        std::vector<std::string> existentes;
        std::string nombre;
        std::string esperado;
    };
    // The lowest free suffix is taken, whatever the order of the rows: with "REC.CFG" and "REC.CFG
    // (2)" present, the answer is (1). A suffix already in the name passed in is not parsed but
    // treated as part of it, which gives "REC.CFG (1) (1)".
    const std::vector<Caso> casos = {
        {{}, "REC.CFG", "REC.CFG"},
        {{"REC.CFG"}, "REC.CFG", "REC.CFG (1)"},
        {{"REC.CFG", "REC.CFG (1)"}, "REC.CFG", "REC.CFG (2)"},
        {{"REC.CFG (1)", "REC.CFG"}, "REC.CFG", "REC.CFG (2)"},
        {{"REC.CFG", "REC.CFG (2)"}, "REC.CFG", "REC.CFG (1)"},
        {{"REC.CFG (1)"}, "REC.CFG (1)", "REC.CFG (1) (1)"},
        {{"rec.cfg"}, "REC.CFG", "REC.CFG"}, // letter case counts
    };
    for (const Caso& caso : casos) {
        // The registry is emptied so that only the names of this case can clash.
        vCerrarVentanas();
        for (const std::string& n : caso.existentes) dAddPnlOscilos(0, n);
        std::string nombre = caso.nombre;
        // The name is changed in place, so the test passes a copy and keeps the case's own text.
        vCheckOscilosName(nombre);
        EXPECT_EQ(nombre, caso.esperado) << caso.existentes.size() << " windows";
    }
}

TEST_F(Oscilos, RenamingChangesRowTitleTreeNodeAndMenuItem) {
    const int a = dAddPnlOscilos(0, "PRIMERO");
    const int b = dAddPnlOscilos(0, "SEGUNDO");
    // Renaming acts on the current window. SEGUNDO was added last, so PRIMERO has to be selected
    // first.
    vSetPnlOscilos(a);
    vChangeNamePnlOscilo("FALTA 1");
    EXPECT_EQ(sNombreFila(1), "FALTA 1");
    EXPECT_EQ(sNombreFila(2), "SEGUNDO");
    EXPECT_EQ(uiGetPanelTitle(a), "FALTA 1");
    EXPECT_EQ(uiTreeText(dPanelTreeDatos(), dControlTreeDatos(), sKeyOscilo(a)), "FALTA 1");
    EXPECT_EQ(vItemsVentana(), (std::vector<std::string>{"FALTA 1", "SEGUNDO"}));
    EXPECT_EQ(dGetPnlOscilosName("FALTA 1"), a);
    // The lookup is exact, letter case included, and the name from before the change no longer
    // leads anywhere.
    EXPECT_EQ(dGetPnlOscilosName("falta 1"), -1);
    EXPECT_EQ(dGetPnlOscilosName("PRIMERO"), -1);
    EXPECT_EQ(dGetPnlOscilosName("SEGUNDO"), b);
}

TEST_F(Oscilos, OpeningARecordNamesTheWindowAfterItsFileMadeUnique) {
    const std::string path = sRegistroCompleto("FALTA");
    dVentana();
    // The record goes into the window just opened, whose default name gives way to the file name
    // with its extension.
    vAbrir(path, 6, 2);
    dVentana();
    vAbrir(path, 1, 0);
    EXPECT_EQ(sNombreFila(1), "FALTA.cfg");
    EXPECT_EQ(sNombreFila(2), "FALTA.cfg (1)");
    EXPECT_EQ(vItemsVentana(), (std::vector<std::string>{"FALTA.cfg", "FALTA.cfg (1)"}));
}

TEST_F(Oscilos, ArrangementsPlaceEveryWindowByTheAreaSize) {
    struct Caso {
        const char* nombre;
        void (*arreglo)();
        int alto, ancho, ventanas;
        std::vector<UiRect> esperado; // first windows, in registry order
        UiRect ultimo;                // the last window
    };
    // Tiling five windows in 400: 400 / 5 - 22 = 58 high, and each top is 58 + 20 = 78 below the
    // last. Thirty windows take the minimum height and step by 40, so ten fit in a column (20 to
    // 380) and the last is the tenth of the third column, at left 87. Cascading three windows in
    // 400 x 800 leaves two steps for the others: 360 - 2 * 20 = 320 high and 780 - 2 * 40 = 700
    // wide.
    const std::vector<Caso> casos = {
        {"tile 5 in 400",
         vShowOscilosVertical,
         400,
         800,
         5,
         {{20, 7, 58, 780}, {98, 7, 58, 780}, {176, 7, 58, 780}, {254, 7, 58, 780}},
         {332, 7, 58, 780}},
        // h = 400 / 30 - 22 is below the minimum 20: a second column at 47.
        {"tile 30 in 400",
         vShowOscilosVertical,
         400,
         800,
         30,
         {{20, 7, 20, 780}, {60, 7, 20, 780}, {380, 7, 20, 780}, {20, 47, 20, 780}},
         {380, 87, 20, 780}},
        // Every cascaded window ends inside the area: narrower by the steps
        // of the others; the top returns to 20 where a step would reach past
        // the bottom.
        {"cascade in 100",
         vShowOscilosCascade,
         100,
         800,
         5,
         {{20, 7, 60, 620}, {20, 47, 60, 620}, {20, 87, 60, 620}, {20, 127, 60, 620}},
         {20, 167, 60, 620}},
        {"cascade in 400",
         vShowOscilosCascade,
         400,
         800,
         3,
         {{20, 7, 320, 700}, {40, 47, 320, 700}},
         {60, 87, 320, 700}},
        // The left returns to 7 where a step would reach past the width.
        {"cascade in a narrow area",
         vShowOscilosCascade,
         400,
         100,
         4,
         {{20, 7, 300, 80}, {40, 7, 300, 80}, {60, 7, 300, 80}},
         {80, 7, 300, 80}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        vCerrarVentanas();
        // The size is set before the arrangement runs, since every expected rectangle is derived
        // from it.
        uiSetPanelSize(pnlM_Oscilos, caso.alto, caso.ancho);
        for (int i = 0; i < caso.ventanas; ++i) dVentana();
        caso.arreglo();
        const std::vector<int> v = vVentanas();
        // Rows to compare, counted from zero. With thirty windows these are the first two, the
        // last of the first column and the first of the second, where the column break shows.
        std::vector<size_t> filas = {0, 1, 2, 3};
        if (caso.ventanas == 30) filas = {0, 1, 9, 10};
        for (size_t i = 0; i < caso.esperado.size(); ++i) {
            SCOPED_TRACE("window " + std::to_string(filas[i] + 1));
            vEsperaRect(v[filas[i]], caso.esperado[i]);
        }
        const UiRect u = tRect(v.back());
        EXPECT_EQ(u.top, caso.ultimo.top);
        EXPECT_EQ(u.left, caso.ultimo.left);
        // The window placed last is the current and active one.
        EXPECT_EQ(dGetPnlOscilos(), v.back());
        EXPECT_EQ(dGetPnlOscilosActivo(), v.back());
    }
}

TEST_F(Oscilos, FullScreenTakesOnlyTheActiveWindow) {
    uiSetPanelSize(pnlM_Oscilos, 500, 900);
    const int a = dVentana();
    const int b = dVentana();
    const UiRect antes = tRect(b);
    // The window opened last is the active one, so a is selected to show that the choice follows
    // the selection and not the age.
    vSetPnlOscilos(a);
    vShowOsciloFullScreen();
    // From an area of 500 x 900: 500 - 40 = 460 high and 900 - 20 = 880 wide.
    vEsperaRect(a, {20, 2, 460, 880});
    EXPECT_EQ(tRect(b).top, antes.top);
    EXPECT_EQ(tRect(b).height, antes.height);
    // With no window at all, nothing happens.
    vCerrarVentanas();
    vShowOsciloFullScreen();
    vShowOscilosVertical();
    vShowOscilosCascade();
    EXPECT_EQ(dGetNumOscilos(), 0);
}

TEST_F(Oscilos, ClosingAsksOnlyWhenTheWindowHoldsUnsavedChanges) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana();
    vAbrir(path, 6, 2);
    // A record that was just opened counts as having nothing to save; clearing kOsciloSalvado
    // below stands for an edit.
    ASSERT_EQ(dOsciloSalvar(), 0);

    // Changed: Cancel (the third button, and Escape) keeps everything; so
    // does Save when the save dialog is cancelled.
    uiSetCtrlInt(w, kOsciloSalvado, 0);
    for (const char* respuesta : {"3", "9"}) {
        // The log is emptied on each pass so that the count of one refers to this question alone.
        uiClearPopupLog();
        uiScriptPush(respuesta);
        vErasePnlOscilos(w, 1);
        ASSERT_EQ(uiPopupLog().size(), 1u);
        EXPECT_EQ(uiPopupLog()[0].kind, "choice");
        EXPECT_EQ(uiPopupLog()[0].title, "");
        EXPECT_EQ(uiPopupLog()[0].text, sTexto(kLangMensajes, "CLOSE_OSCILO"));
        EXPECT_TRUE(uiPanelExists(w));
    }
    uiClearPopupLog();
    uiScriptPush("1");
    // Scripted answers are used up in order: "1" answers the question with Save, and this one then
    // cancels the save dialog that Save opens.
    uiScriptPush(std::to_string(kSaveCancelar));
    vErasePnlOscilos(w, 1);
    ASSERT_EQ(uiPopupLog().size(), 2u);
    EXPECT_EQ(uiPopupLog()[1].kind, "panel"); // the save dialog
    EXPECT_TRUE(uiPanelExists(w));
    // A cancelled closing must leave the row, the menu item and the tree node as they were, so
    // nothing may be removed before the answer is known.
    EXPECT_EQ(vVentanas(), std::vector<int>{w});
    EXPECT_EQ(vItemsVentana(), std::vector<std::string>{"REG.cfg"});
    EXPECT_TRUE(bNodo(sKeyOscilo(w)));

    // Discard closes it.
    uiScriptPush("2");
    vErasePnlOscilos(w, 1);
    EXPECT_FALSE(uiPanelExists(w));
    EXPECT_EQ(dGetNumOscilos(), 0);
    EXPECT_TRUE(vItemsVentana().empty());
    EXPECT_FALSE(bNodo(sKeyOscilo(w)));
    // With no window left the current handle is -1, not the number of a panel that is gone.
    EXPECT_EQ(dGetPnlOscilos(), -1);

    // Untouched record: closed at once, without a question.
    uiClearPopupLog();
    const int v = dVentana();
    vAbrir(path, 6, 2);
    // The same call as above, but the window was not changed, so no answer is scripted and none
    // may be needed.
    vErasePnlOscilos(v, 1);
    EXPECT_TRUE(uiPopupLog().empty());
    EXPECT_FALSE(uiPanelExists(v));
}

TEST_F(Oscilos, AfterAClosingTheNextWindowOfTheRegistryIsCurrent) {
    const int a = dVentana(), b = dVentana(), c = dVentana();
    // The middle row goes while c, the row after it, is current: c has to stay so although it
    // moves up one place.
    vErasePnlOscilos(b, 0);
    EXPECT_EQ(dGetPnlOscilos(), c);
    EXPECT_EQ(dGetPnlOscilosActivo(), c);
    // The last window closed: the one before it takes over.
    vErasePnlOscilos(c, 0);
    EXPECT_EQ(dGetPnlOscilos(), a);
    EXPECT_EQ(dGetPnlOscilosActivo(), a);
    // So "+G" adds to it rather than opening a window.
    const int g = dAddGrafico(0);
    // The new graph lands in a, and the registry still has one row, which shows that the current
    // handle was really moved and not just cleared.
    EXPECT_EQ(uiPanelParent(g), a);
    EXPECT_EQ(dGetNumOscilos(), 1);
    vErasePnlOscilos(a, 0);
    EXPECT_EQ(dGetPnlOscilos(), -1);
}

TEST_F(Oscilos, ArrangingRestoresMinimisedAndMaximisedWindowsFirst) {
    const std::string path = sRegistroCompleto("REG");
    const int a = dVentana();
    vAbrir(path, 1, 0);
    const int b = dVentana();
    vAbrir(path, 1, 0);
    // A window keeps the handle of its bar in a control; the picture on a button of that bar tells
    // which state the window is in.
    auto estado = [](int w, int control) { return uiGetCtrlImage(uiGetCtrlInt(w, kOsciloMaxMin), control); };
    // Minimising and maximising act on the current bar, so the right bar is selected before each
    // call.
    vSetPnlMaxMin(uiGetCtrlInt(a, kOsciloMaxMin));
    vMinimizarPanel();
    vSetPnlMaxMin(uiGetCtrlInt(b, kOsciloMaxMin));
    vMaximizarPanel();
    // The first arrangement meets one minimised and one maximised window; the second starts from
    // normal ones and must leave them normal.
    for (auto arreglar : {vShowOscilosVertical, vShowOscilosCascade}) {
        arreglar();
        for (int w : {a, b}) {
            // The pictures named MINIMIZAR and MAXIMIZAR belong to a window in its normal state,
            // so both are expected on both windows.
            EXPECT_NE(estado(w, kMaxMinMinimizar).find("MINIMIZAR"), std::string::npos) << w;
            EXPECT_NE(estado(w, kMaxMinMaximizar).find("MAXIMIZAR"), std::string::npos) << w;
            EXPECT_TRUE(uiIsPanelVisible(uiGetCtrlInt(w, kOsciloScroll))) << w;
            EXPECT_GT(tRect(w).height, 20) << w;
        }
    }
}

TEST_F(Oscilos, ClosingAPanelThatIsNotRegisteredSaysSo) {
    // Created directly in the area, without going through the registry, so no row exists for it.
    const int ajeno = uiNewPanel(pnlM_Oscilos, "OTRO", 20, 2, 100, 100);
    ASSERT_GT(ajeno, 0);
    vErasePnlOscilos(ajeno, 0);
    // The panel is closed all the same; the message only reports that no row was found.
    EXPECT_FALSE(uiPanelExists(ajeno));
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().title, "ERROR");
    EXPECT_EQ(uiPopupLog().back().text, "No encontrado panel de oscilo");
}

TEST_F(Oscilos, AClosedWindowLeavesNoHandleBehind) {
    const std::string path = sRegistroCompleto("REG");
    const int w = dVentana();
    vAbrir(path, 2, 0);
    // Both handles are read now because the controls that hold them disappear with the window.
    const int barra = uiGetCtrlInt(w, kOsciloMaxMin);
    const int scroll = uiGetCtrlInt(w, kOsciloScroll);
    // All the current handles are shown to be set before the closing; otherwise the -1 expected
    // later would prove nothing.
    ASSERT_EQ(dGetPnlMaxMin(), barra);
    ASSERT_EQ(dGetPnlScroll(), scroll);
    ASSERT_GT(dGetGraficoScroll(), 0);
    ASSERT_GT(dGetGraficoActivo(), 0);

    vErasePnlOscilos(w, 0);
    EXPECT_FALSE(uiPanelExists(barra));
    EXPECT_FALSE(uiPanelExists(scroll));
    EXPECT_EQ(dGetPnlOscilos(), -1);
    EXPECT_EQ(dGetPnlMaxMin(), -1);
    EXPECT_EQ(dGetPnlScroll(), -1);
    EXPECT_EQ(dGetGraficoScroll(), -1);
    EXPECT_EQ(dGetGraficoActivo(), -1);

    // Operations on the current objects now do nothing or say there is none.
    uiClearPopupLog();
    // Each of these works on a current window, bar, scroll panel or graph. With every handle at -1
    // they must return quietly: the queries give -1, saving gives 0 and no message appears.
    vMinimizarPanel();
    vMaximizarPanel();
    vRestablecerPanel();
    vChangeScrollBar();
    vDoScroll();
    vRepositionAllGraficos();
    vDisplayPnlOscilos();
    vChangeOsciloPrimarySecondary(2);
    EXPECT_EQ(dGetGraficoActivoOscilo(), -1);
    EXPECT_EQ(dGetOsciloUnitActiva(), -1);
    EXPECT_EQ(dSetOsciloUnitActiva(1), -1);
    EXPECT_EQ(dOsciloSalvar(), 0);
    EXPECT_TRUE(uiPopupLog().empty());
    // The exception among these calls: asking for information with no window gives the user a
    // message.
    vShowInfoOsciloPanel();
    ASSERT_EQ(uiPopupLog().size(), 1u);
    EXPECT_EQ(uiPopupLog()[0].text, sTexto(kLangMensajes, "NO_OSCILO"));
    EXPECT_EQ(dGetNumOscilos(), 0);
}

TEST_F(Oscilos, AGraphAddedWithoutAWindowOpensOne) {
    // States the condition explicitly: no window is current when the graph is asked for.
    vSetPnlOscilos(-1);
    const int g = dAddGrafico(1);
    ASSERT_GT(g, 0);
    ASSERT_EQ(dGetNumOscilos(), 1);
    const int w = dGetPnlOscilosFila(1);
    EXPECT_EQ(uiPanelParent(g), w);
    // The argument passed to dAddGrafico becomes the superposed state of the window it opens.
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSuperpuesto), 1);
    // The window holds just the graph returned, so no second one is added on top of the graph it
    // opens with.
    EXPECT_EQ(vGraficos(w), std::vector<int>{g});
}

TEST_F(Oscilos, ResizingWindowsLaysTheirGraphsOutForTheNewSize) {
    uiSetPanelSize(pnlM_Oscilos, 500, 800);
    const int a = dVentana();
    // Only a gets a second graph, so the two windows divide the same height differently.
    dAddGrafico(0);
    const int b = dVentana();
    // Tiled: each window is 500 / 2 - 22 = 228 high, its two graphs 104.
    vShowOscilosVertical();
    // The height left after taking off 20 is shared among the graphs: 208 / 2 = 104 in a, and all
    // 208 for the single graph of b.
    for (int w : {a, b})
        for (int g : vGraficos(w)) EXPECT_EQ(tRect(g).height, (228 - 20) / int(vGraficos(w).size()));
    // Maximised from its bar: 454 high, the graphs follow.
    uiSimulateEvent(uiGetCtrlInt(a, kOsciloMaxMin), kMaxMinMaximizar, UI_EVENT_COMMIT);
    // (454 - 20) / 2 = 217 for each of the two graphs.
    for (int g : vGraficos(a)) EXPECT_EQ(tRect(g).height, (454 - 20) / 2);
    // The same button pressed again restores the window, and its graphs must return to the tiled
    // height of 104.
    uiSimulateEvent(uiGetCtrlInt(a, kOsciloMaxMin), kMaxMinMaximizar, UI_EVENT_COMMIT);
    for (int g : vGraficos(a)) EXPECT_EQ(tRect(g).height, (228 - 20) / 2);
}
