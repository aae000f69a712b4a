// The alignment dialog: the windows it offers, its three answers, what it
// says when a window cannot be aligned, and the two menus that open it.
#include "graph/entorno_grafico.h"

#include "config/language.h"
#include "document/paneles.h"
#include "graph/alineacion.h"
#include "workspace/alinear.h"

#include <string>
#include <vector>

namespace {

class AlinearDialogo : public EntornoGrafico {
protected:
    // A window of one record (its start as given); the window.
    int dAbrir(const std::string& nombre, const std::string& inicio = "01/01/2000,10:00:00.000000") {
        RegistroPrueba r;
        r.inicio = inicio;
        r.analogicos = {{"IA", "A", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
        const int w = dVentana();
        vAbrir(sEscribirRegistro(dir_, nombre, r), 1, 0);
        return w;
    }
    static std::vector<int> vOfrecidas(int panel) {
        std::vector<int> v;
        for (int i = 0, n = uiListCount(panel, kAlinVentana); i < n; ++i)
            v.push_back(uiListValue(panel, kAlinVentana, i));
        return v;
    }
    static void vPulsar(int panel, int control) { uiSimulateEvent(panel, control, UI_EVENT_COMMIT); }
    static std::string sTexto(const char* file, const char* key) { return sTextoIdiomaActual(file, key); }
};

TEST_F(AlinearDialogo, OffersTheOtherWindowsWithChannelsAndAlignsByWhatIsPressed) {
    const int a = dAbrir("a");
    dVentana(); // empty: nothing to align with
    const int c = dAbrir("c", "01/01/2000,10:00:00.004000");
    const int panel = dCrearAlinearPanel(c);
    ASSERT_GT(panel, 0);
    EXPECT_EQ(vOfrecidas(panel), std::vector<int>{a});
    EXPECT_EQ(uiGetCtrlInt(panel, kAlinVentana), a);
    EXPECT_EQ(uiGetCtrlText(panel, kAlinEstado), sTexto(kLangUi, "ALIN_ESTADO_NO"));
    vPulsar(panel, kAlinHora);
    EXPECT_FALSE(uiPanelExists(panel));
    EXPECT_EQ(tAlineacion(c).referencia, a);
    EXPECT_EQ(tAlineacion(c).desfase, 4000.0);

    // Opened again it says what the window follows; the followed one says it is followed.
    int otro = dCrearAlinearPanel(c);
    EXPECT_EQ(uiGetCtrlText(otro, kAlinEstado),
              sTexto(kLangUi, "ALIN_ESTADO_HORA") + tFilaOscilo(dFilaOscilo(a)).nombre);
    vPulsar(otro, kAlinDisparo);
    EXPECT_EQ(tAlineacion(c).modo, kAlineacionDisparo);
    // Both triggered at 10:00:00.100: 100 ms after A's start, 96 ms after C's.
    EXPECT_EQ(tAlineacion(c).desfase, 4000.0);
    otro = dCrearAlinearPanel(a);
    EXPECT_EQ(uiGetCtrlText(otro, kAlinEstado), sTexto(kLangUi, "ALIN_ESTADO_SEGUIDA"));
    vPulsar(otro, kAlinCancelar);
    EXPECT_FALSE(uiPanelExists(otro));
    EXPECT_EQ(tAlineacion(c).referencia, a);
    otro = dCrearAlinearPanel(c);
    vPulsar(otro, kAlinSeparar);
    EXPECT_FALSE(uiPanelExists(otro));
    EXPECT_EQ(tAlineacion(c).referencia, 0);
    EXPECT_TRUE(vVentanasAlineadas(a).empty());
}

TEST_F(AlinearDialogo, SaysWhyAWindowCannotBeAligned) {
    // Alone there is nothing to align with.
    const int a = dAbrir("a");
    EXPECT_EQ(dCrearAlinearPanel(a), -1);
    EXPECT_EQ(uiLastMessage(), sTexto(kLangMensajes, "ALIN_SIN_OTRA"));

    // Without a start date, not by absolute time: the dialog stays for another choice.
    const int b = dAbrir("b", "");
    const int panel = dCrearAlinearPanel(b);
    ASSERT_GT(panel, 0);
    vPulsar(panel, kAlinHora);
    EXPECT_EQ(uiLastMessage(), sTexto(kLangMensajes, "ALIN_SIN_HORA"));
    EXPECT_TRUE(uiPanelExists(panel));
    EXPECT_EQ(tAlineacion(b).referencia, 0);
    uiDiscardPanel(panel);

    // Records a day apart are aligned, but each keeps its cursors.
    const int c = dAbrir("c", "02/01/2000,10:00:00.000000");
    const int otro = dCrearAlinearPanel(c);
    uiSetCtrlInt(otro, kAlinVentana, a);
    vPulsar(otro, kAlinHora);
    EXPECT_EQ(uiLastMessage(), sTexto(kLangMensajes, "ALIN_SIN_SOLAPE"));
    EXPECT_EQ(tAlineacion(c).referencia, a);
}

TEST_F(AlinearDialogo, TheWindowMenuAndTheGraphsMenuOpenItForTheirWindow) {
    const int a = dAbrir("a");
    const int b = dAbrir("b", "01/01/2000,10:00:00.002000");
    const int barra = uiPanelMenuBar(pnlM_Menus);
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemAlinear));
    vSetPnlOscilos(b);
    uiScriptPush(std::to_string(kAlinDisparo));
    uiSimulateMenuItem(barra, kItemAlinear);
    EXPECT_EQ(tAlineacion(b).referencia, a);
    EXPECT_EQ(tAlineacion(b).modo, kAlineacionDisparo);

    // The right-click menu over a graph aligns the graph's window.
    vSetGrafico(vGraficos(a).front());
    uiScriptPush(std::to_string(kItemAlinearVentana));
    uiScriptPush(std::to_string(kAlinHora));
    vShowMenuCursor();
    EXPECT_EQ(tAlineacion(a).referencia, b);
    EXPECT_EQ(tAlineacion(a).desfase, -2000.0);
    EXPECT_EQ(uiScriptPending(), 0);

    // One window left: nothing to align with.
    vErasePnlOscilos(b, 0);
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemAlinear));
}

} // namespace
