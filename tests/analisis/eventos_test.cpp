// The event list on a small record: the changes of every digital channel in
// time order, their times from the start and the trigger, the filter, a
// click that places the cursor, and a window that closes.
#include "analisis/eventos.h"
#include "document/avisos.h"
#include "graph/entorno_grafico.h"
#include "graph/tiempo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Eventos : public EntornoGrafico {
protected:
    void TearDown() override {
        if (pnlEventos > 0) pnlEventos_pnlEventos(pnlEventos, 0, UI_EVENT_CLOSE, nullptr, 0, 0);
        EntornoGrafico::TearDown();
    }

    // 40 samples at 1000/s; the trigger 100 ms after the start.
    // ARRANQUE rises at sample 10 and falls at 30; DISPARO rises at 10 too
    // and at 20 falls.
    std::string sRegistro() {
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", std::vector<int>(40, 5)}};
        std::vector<int> arranque(40, 0), disparo(40, 0);
        for (int k = 10; k < 30; ++k) arranque[k] = 1;
        for (int k = 10; k < 20; ++k) disparo[k] = 1;
        r.digitales = {{"ARRANQUE", arranque}, {"DISPARO", disparo}};
        return sEscribirRegistro(dir_, "eventos", r);
    }

    static std::vector<double> vTiempos(int w) {
        UiArray x, y;
        const int g = vGraficos(w).front();
        EXPECT_EQ(uiGetPlotData(g, kGrfGraph, vCanalesGrafico(g).front().plot, x, y), 0);
        return *x;
    }
};

TEST_F(Eventos, ChangesInTimeOrderFromTheStartAndTheTrigger) {
    const int w = dVentana();
    vAbrir(sRegistro(), 1, 2);
    const std::vector<double> t = vTiempos(w);
    vShowEventosPanel();
    const auto& filas = vFilasEventos();
    const struct {
        int muestra;
        const char* nombre;
        int de, a;
    } esperadas[] = {
        {10, "ARRANQUE", 0, 1}, {10, "DISPARO", 0, 1}, {20, "DISPARO", 1, 0}, {30, "ARRANQUE", 1, 0}};
    ASSERT_EQ(filas.size(), std::size(esperadas));
    for (size_t i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filas[i].tiempo, t[esperadas[i].muestra]);
        EXPECT_NEAR(filas[i].disparo, (t[esperadas[i].muestra] - 100000.0) / 1000.0, 1e-9);
        EXPECT_NE(filas[i].nombre.find(esperadas[i].nombre), std::string::npos) << filas[i].nombre;
        EXPECT_EQ(filas[i].de, esperadas[i].de);
        EXPECT_EQ(filas[i].a, esperadas[i].a);
    }
    EXPECT_EQ(uiListCount(pnlEventos, kEvtLista), 4);

    // The filter: the second channel alone, then every channel again.
    ASSERT_EQ(uiListCount(pnlEventos, kEvtFiltro), 3);
    uiSetCtrlInt(pnlEventos, kEvtFiltro, 2);
    pnlEventos_ctrl(pnlEventos, kEvtFiltro, UI_EVENT_VALUE_CHANGED, nullptr, 0, 0);
    ASSERT_EQ(vFilasEventos().size(), 2u);
    EXPECT_EQ(vFilasEventos()[1].tiempo, t[20]);
    EXPECT_EQ(uiListCount(pnlEventos, kEvtLista), 2);
    uiSetCtrlInt(pnlEventos, kEvtFiltro, 0);
    pnlEventos_ctrl(pnlEventos, kEvtFiltro, UI_EVENT_VALUE_CHANGED, nullptr, 0, 0);
    EXPECT_EQ(vFilasEventos().size(), 4u);
}

TEST_F(Eventos, AClickPlacesTheLastMovedCursorAndBringsItIntoView) {
    const int w = dVentana();
    vAbrir(sRegistro(), 1, 2);
    const std::vector<double> t = vTiempos(w);
    const int digital = vGraficos(w).back();
    ASSERT_EQ(uiGetCtrlInt(digital, kGrfTipo), 1);
    vShowEventosPanel();

    estadoWorkspace.ultimoCursor = kCursor2;
    vSetGrafico(digital);
    vSetEscalaX(t[0], t[5], 0); // the changes lie outside the shown range
    uiSetCtrlInt(pnlEventos, kEvtLista, 3);
    pnlEventos_ctrl(pnlEventos, kEvtLista, UI_EVENT_VALUE_CHANGED, nullptr, 0, 0);
    EXPECT_EQ(dGetGraficoActivo(), digital);
    double x = 0.0, y = 0.0;
    uiGetCursorPos(digital, kGrfGraph, kCursor2, x, y);
    EXPECT_EQ(x, t[30]);
    EXPECT_EQ(uiGetCtrlDouble(digital, kGrfPosCursor2), t[30]);
    double x0 = 0.0, x1 = 0.0;
    uiGetAxisRange(digital, kGrfGraph, UI_AXIS_X, x0, x1);
    EXPECT_LE(x0, t[30]);
    EXPECT_GE(x1, t[30]);
    EXPECT_NEAR(x1 - x0, t[5] - t[0], 1e-6); // the same width, moved

    // The first cursor when it was moved last.
    estadoWorkspace.ultimoCursor = kCursor1;
    vIrAEvento(0);
    uiGetCursorPos(digital, kGrfGraph, kCursor1, x, y);
    EXPECT_EQ(x, t[10]);
}

TEST_F(Eventos, AClosedWindowLeavesAnEmptyList) {
    const int w = dVentana();
    vAbrir(sRegistro(), 1, 2);
    vShowEventosPanel();
    ASSERT_EQ(vFilasEventos().size(), 4u);
    vErasePnlOscilos(w, 0);
    EXPECT_TRUE(vFilasEventos().empty());
    EXPECT_EQ(uiListCount(pnlEventos, kEvtLista), 0);
    vIrAEvento(0);       // nothing to go to, and nothing breaks
    vShowEventosPanel(); // no window: a message, no list
    ASSERT_FALSE(uiPopupLog().empty());
}

} // namespace
