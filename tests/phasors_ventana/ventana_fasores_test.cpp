// The phasor window on small records: the lists, the diagrams, the
// reference, the order by graph, digital rows, the messages and the refresh.
#include "config/language.h"
#include "document/avisos.h"
#include "graph/entorno_grafico.h"
#include "graph/raton_grafico.h"
#include "phasors_ventana/ventana_fasores.h"
#include "tree/seleccion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPiPrueba = 3.141592653589793;
// At this size the RMS value is 90000 / √2 ≈ 63639.6, and rounding each sample moves it by a small
// fraction of a unit, so the tests can ask for the magnitude within 0.5.
constexpr int kAmplitud = 90000; // large, so that rounding to integer samples does not show

// n samples of A·cos(2π·f·k/rate + phase°); the phase changes to phase2 at sample `cambio`.
std::vector<int> vCoseno(int n, double amplitud, double fase, double tasa = 1000.0, double f = 50.0,
                         int cambio = -1, double fase2 = 0.0) {
    std::vector<int> v(n);
    for (int k = 0; k < n; ++k) {
        // The default `cambio` of -1 keeps the first phase throughout. When the phase does change,
        // k keeps counting from the first sample, so `fase2` is measured on the same time axis as
        // `fase`. At 1000 samples a second and 50 Hz a cycle is 20 samples: k = 5 with phase 0
        // gives cos 90° = 0.
        const double p = (cambio >= 0 && k >= cambio ? fase2 : fase) * kPiPrueba / 180.0;
        v[k] = static_cast<int>(std::lround(amplitud * std::cos(2 * kPiPrueba * f * k / tasa + p)));
    }
    return v;
}

// The list item's text without its colour escape, and the colour.
std::string sSinColor(const std::string& label, int* color = nullptr) {
    // A label without the escape comes back whole and leaves `*color` alone, so a caller that
    // presets it to -1 can tell that the row had no colour.
    if (label.rfind(UI_COLOR_ESCAPE, 0) != 0) return label;
    // Six hexadecimal digits follow the three characters of the escape, so the visible text starts
    // at character 9.
    if (color) *color = std::stoi(label.substr(3, 6), nullptr, 16);
    return label.substr(9);
}

// One row of a phasor list split into its three numbers and whatever follows them. A row with a
// dash where the magnitude should be stops the extraction there: the magnitude reads 0 and the
// angle keeps its -1.
struct Linea {
    double magnitud = 0.0, pu = 0.0;
    int angulo = -1;
    std::string resto;
};

Linea tLinea(int lista, int i) {
    Linea l;
    // The colour escape has to go first, or the stream would meet it instead of a number and every
    // field would fail to read.
    std::istringstream in(sSinColor(uiListLabel(pnlFasores, lista, i)));
    in >> l.magnitud >> l.pu >> l.angulo;
    std::getline(in, l.resto);
    return l;
}

// A 24- or 32-bit BMP as the engine writes it: the colour at (x, y).
struct Imagen {
    std::vector<unsigned char> bytes;
    int ancho = 0, alto = 0, bpp = 0, datos = 0;
    // BMP header fields are little-endian, so the lowest byte comes first: 36 00 00 00 (hex) reads
    // as 54.
    static int dLe(const std::vector<unsigned char>& b, int at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24;
    }
    bool bLeer(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
        // The file header takes 14 bytes and the information header 40, so with 54 bytes present
        // every fixed offset read below lies inside the buffer. A file that could not be opened
        // leaves the buffer empty and also ends here.
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
        datos = dLe(bytes, 10);
        ancho = dLe(bytes, 18);
        alto = std::abs(dLe(bytes, 22));
        bpp = bytes[28];
        return bpp == 24 || bpp == 32;
    }
    int dPixel(int x, int y) const {
        // Each row is padded to a multiple of four bytes: 101 pixels at 24 bits are 303 bytes, and
        // (303 + 3) / 4 * 4 gives 304.
        const int fila = (ancho * bpp / 8 + 3) / 4 * 4;
        // Rows are stored from the bottom up, so y = 0 at the top of the picture is the last row
        // of the file. The coordinates are not checked here; the caller must stay inside the
        // image.
        const int at = datos + (alto - 1 - y) * fila + x * bpp / 8;
        // The bytes lie in the order blue, green, red. Joined this way they form 0xRRGGBB, the
        // same form as the colours given to the selection rows.
        return bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at];
    }
};

// Fixture for the phasor window. `pnlFasores` is a global that outlives a test, so the window is
// closed on both sides of each one: after the base set-up, and before the base tear-down while the
// graphic environment still stands.
class VentanaFasores : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        vCerrarFasores();
    }
    void TearDown() override {
        vCerrarFasores();
        EntornoGrafico::TearDown();
    }
    static void vCerrarFasores() {
        // A `pnlFasores` of 0 means that no window is open, and then there is no panel to send the
        // event to. Closing goes through the window's own close event, as a user would do it, so
        // its handler also resets the global.
        if (pnlFasores > 0) uiSimulateEvent(pnlFasores, 0, UI_EVENT_CLOSE);
    }

    // Opens a record in a new window and places both cursors of every graph.
    int dAbrir(const std::string& path, int analogicos, int digitales, double t1, double t2) {
        // `vAbrir` is not told a window, so the new one has to exist before the record is opened.
        const int w = dVentana();
        vAbrir(path, analogicos, digitales);
        for (int g : vGraficos(w)) {
            // Cursor positions are in microseconds. At the default 1000 samples a second, 100000
            // is sample 100, the end of five full 50 Hz cycles.
            uiSetCtrlDouble(g, kGrfPosCursor1, t1);
            uiSetCtrlDouble(g, kGrfPosCursor2, t2);
        }
        return w;
    }

    // Selects the trace of channel (kind, number) of `path` in window w.
    void vSeleccionar(int w, const std::string& path, int kind, int numero, int color) {
        for (int g : vGraficos(w))
            for (const FilaCanal& c : vCanalesGrafico(g)) {
                // Analogue and digital channels are numbered separately, so a record can have a
                // channel 1 of each kind. The graph's type tells them apart, and the path does so
                // for channels of different records in one window.
                const bool digital = uiGetCtrlInt(g, kGrfTipo) == 1;
                if (c.path != path || c.numero != numero || digital != (kind == 1)) continue;
                FilaSeleccion s;
                s.tipo = kind;
                s.oscilo = w;
                s.grafico = g;
                s.plot = c.plot;
                s.path = path;
                s.numero = numero;
                s.color = color;
                vAnadirFilaSeleccion(s);
                return;
            }
        // This failure does not stop the test: it goes on with a row missing from the selection,
        // so later checks may fail as a consequence.
        ADD_FAILURE() << "no trace of channel " << numero;
    }

    std::string sRegistro(const std::string& nombre, const RegistroPrueba& r) {
        return sEscribirRegistro(dir_, nombre, r);
    }

    // The diagram of canvas `canvas` as the window shows it now.
    Imagen tDiagrama(int canvas, UiRect& rect) {
        // Pending events are handled first so that a repaint still waiting in the queue reaches
        // the picture.
        uiProcessEvents();
        const std::string path = dir_.path("fasores.bmp");
        Imagen img;
        EXPECT_EQ(uiSavePanelImage(pnlFasores, path), 0);
        EXPECT_TRUE(img.bLeer(path));
        // The saved image is that of the whole panel, so callers must add the canvas's left and
        // top to any point they compute inside the diagram.
        rect = uiGetCtrlRect(pnlFasores, canvas);
        return img;
    }
};

TEST_F(VentanaFasores, ThreeBalancedPhasesReadPerUnitOneAndTheirAnglesFromTheFirst) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", vCoseno(200, kAmplitud, 0)},
                    {"IB", "A", vCoseno(200, kAmplitud, -120)},
                    {"IC", "A", vCoseno(200, kAmplitud, 120)}};
    const std::string path = sRegistro("tres", r);
    // The cursors lie at samples 100 and 150, both beyond the first cycle, so both lists have
    // phasors to show.
    const int w = dAbrir(path, 3, 0, 100000, 150000);
    const int colores[] = {0xFF0000, 0x00A000, 0x0000FF};
    for (int c = 1; c <= 3; ++c) vSeleccionar(w, path, 0, c, colores[c - 1]);

    // Throughout these tests the argument 1 opens the window on the current selection and 0
    // refreshes the one already open.
    vShowFasoresSeleccionPanel(1);

    ASSERT_GT(pnlFasores, 0);
    EXPECT_TRUE(uiIsPanelVisible(pnlFasores));
    // Angles are shown from 0 to 359, so the phase generated at -120° is expected as 240.
    const int angulos[] = {0, 240, 120};
    const char* nombres[] = {"IA", "IB", "IC"};
    for (int lista : {kFasLista1, kFasLista2}) {
        ASSERT_EQ(uiListCount(pnlFasores, lista), 3);
        for (int i = 0; i < 3; ++i) {
            int color = -1;
            sSinColor(uiListLabel(pnlFasores, lista, i), &color);
            const Linea l = tLinea(lista, i);
            EXPECT_EQ(color, colores[i]);
            // The value behind a list item is its zero-based row, the same number as its position.
            EXPECT_EQ(uiListValue(pnlFasores, lista, i), i);
            EXPECT_NEAR(l.magnitud, kAmplitud / std::sqrt(2.0), 0.5);
            // The list prints per-unit values with four decimals, so tiny differences between the
            // phases' rounded samples vanish and the text reads back as exactly 1.
            EXPECT_DOUBLE_EQ(l.pu, 1.0);
            EXPECT_EQ(l.angulo, angulos[i]) << lista << " " << i;
            EXPECT_NE(l.resto.find(nombres[i]), std::string::npos) << l.resto;
        }
    }
    // Every line reaches the circle: the pixel just inside its end is its colour.
    UiRect rect;
    const Imagen img = tDiagrama(kFasDiagrama1, rect);
    // Half the canvas height serves as the radius and also as the distance of the centre from the
    // canvas's left and top edges. The geometry checked here depends on that layout.
    const int rr = rect.height / 2;
    for (int i = 0; i < 3; ++i) {
        const double a = angulos[i] * kPiPrueba / 180.0;
        // Twelve pixels short of the full radius keeps the probe on the line and away from its tip
        // and the circle's edge.
        const int x = rect.left + rr + static_cast<int>(std::cos(a) * (rr - 12));
        // Screen y grows downwards, so the sine is subtracted: the phase at 240° has a negative
        // sine and its line ends below the centre.
        const int y = rect.top + rr - static_cast<int>(std::sin(a) * (rr - 12));
        EXPECT_EQ(img.dPixel(x, y), colores[i]) << i;
    }
    // A balanced set: the positive sequence is the phase, the others nothing.
    bool positiva = false;
    for (int i = 0; i < uiListCount(pnlFasores, kFasAnalisis); ++i) {
        // The analysis list also holds lines of other kinds, so each line is recognised by its
        // first word instead of by its position.
        std::istringstream in(uiListLabel(pnlFasores, kFasAnalisis, i));
        std::string nombre;
        double m = -1;
        int ang = -1;
        in >> nombre >> m >> ang;
        if (nombre == "Directa") {
            positiva = true;
            // Turning IB by +120° and IC by +240° brings both onto IA, so the mean of the three is
            // one phase: 63639.6 at 0°. For the other two sequences the three vectors cancel.
            EXPECT_NEAR(m, kAmplitud / std::sqrt(2.0), 1.0);
            EXPECT_EQ(ang, 0);
        } else if (nombre == "Inversa" || nombre == "Homopolar") {
            EXPECT_NEAR(m, 0.0, 1.0) << nombre;
        }
    }
    // Without this flag a list that lacked the positive sequence line would pass the loop with
    // nothing checked.
    EXPECT_TRUE(positiva);
}

TEST_F(VentanaFasores, ALineOfHalfTheLargestMagnitudeReachesHalfTheRadius) {
    RegistroPrueba r;
    // The second amplitude is 45000 against 90000, so its line should end at half the radius, at
    // 45°.
    r.analogicos = {{"V1", "kV", vCoseno(200, kAmplitud, 0)}, {"V2", "kV", vCoseno(200, kAmplitud / 2, 45)}};
    const std::string path = sRegistro("media", r);
    const int w = dAbrir(path, 2, 0, 100000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSeleccionar(w, path, 0, 2, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    EXPECT_NEAR(tLinea(kFasLista1, 1).pu, 0.5, 1e-4);
    UiRect rect;
    const Imagen img = tDiagrama(kFasDiagrama1, rect);
    const int rr = rect.height / 2;
    // Reads the colour at a given fraction of the radius along the 45° direction.
    auto pixel = [&](double parte) {
        const double d = parte * rr, a = 45 * kPiPrueba / 180.0;
        return img.dPixel(rect.left + rr + static_cast<int>(d * std::cos(a)),
                          rect.top + rr - static_cast<int>(d * std::sin(a)));
    };
    // The two probes stay well to either side of the expected end at 0.5, so pixel rounding and
    // line width do not decide the result.
    EXPECT_EQ(pixel(0.35), 0x0000FF);
    EXPECT_EQ(pixel(0.65), 0x00FFFF); // the circle's fill beyond the line's end
}

// With every magnitude 0 the largest is 0 too, so dividing by it would give no number. The rows
// must still be listed, with a per-unit value of zero.
TEST_F(VentanaFasores, AllMagnitudesZeroReadZeroPerUnit) {
    RegistroPrueba r;
    r.analogicos = {{"I1", "A", std::vector<int>(200, 0)}, {"I2", "A", std::vector<int>(200, 0)}};
    const std::string path = sRegistro("ceros", r);
    const int w = dAbrir(path, 2, 0, 100000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSeleccionar(w, path, 0, 2, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    for (int lista : {kFasLista1, kFasLista2})
        for (int i = 0; i < 2; ++i) {
            const std::string texto = sSinColor(uiListLabel(pnlFasores, lista, i));
            // The 27 characters are the three columns with their padding: 10 for the magnitude, 9
            // for the per-unit value and 8 for the angle. The comparison therefore fixes the
            // column widths as well as the zeros.
            EXPECT_EQ(texto.substr(0, 27), "    0.0000   0.0000       0") << texto;
        }
}

TEST_F(VentanaFasores, AReferenceChosenInTheSecondListTakesItsSecondCursorAngleForBothLists) {
    RegistroPrueba r;
    // V2 turns by 90° between the cursors.
    r.analogicos = {{"V1", "kV", vCoseno(200, kAmplitud, 0)},
                    {"V2", "kV", vCoseno(200, kAmplitud, 30, 1000, 50, 120, 120)}};
    const std::string path = sRegistro("referencia", r);
    const int w = dAbrir(path, 2, 0, 100000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSeleccionar(w, path, 0, 2, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    // The change comes at sample 120. The cycle up to cursor 1 at sample 100 lies wholly before
    // it, and the one up to cursor 2 at sample 150 wholly after it, so neither phasor mixes the
    // two phases.
    EXPECT_EQ(tLinea(kFasLista1, 1).angulo, 30);
    EXPECT_EQ(tLinea(kFasLista2, 1).angulo, 120);

    uiListSetCurrentIndex(pnlFasores, kFasLista2, 1);
    // The selection is made in two steps, the row first and then the event, because the handler
    // has to find the new row already current.
    uiSimulateEvent(pnlFasores, kFasLista2, UI_EVENT_VALUE_CHANGED);

    EXPECT_EQ(uiGetCtrlInt(pnlFasores, kFasReferencia), kFasLista2);
    EXPECT_EQ(tLinea(kFasLista2, 1).angulo, 0);
    // The reference is now the 120° that V2 has at cursor 2, and it is taken from every row of
    // both lists. V1 gives 0 - 120 = -120, shown as 240; V2 at cursor 1 gives 30 - 120 = -90,
    // shown as 270.
    EXPECT_EQ(tLinea(kFasLista2, 0).angulo, 240);
    EXPECT_EQ(tLinea(kFasLista1, 0).angulo, 240);
    EXPECT_EQ(tLinea(kFasLista1, 1).angulo, 270);
    EXPECT_EQ(uiListCurrentIndex(pnlFasores, kFasLista2), 1);

    // A refresh keeps the list and the row of the reference.
    vShowFasoresSeleccionPanel(0);
    EXPECT_EQ(tLinea(kFasLista2, 1).angulo, 0);
    EXPECT_EQ(tLinea(kFasLista1, 1).angulo, 270);
}

TEST_F(VentanaFasores, RowsAreListedByGraphAndTheSelectionKeepsThatOrder) {
    RegistroPrueba r;
    r.analogicos = {{"A1", "A", vCoseno(200, kAmplitud, 0)},
                    {"A2", "A", vCoseno(200, kAmplitud, 0)},
                    {"A3", "A", vCoseno(200, kAmplitud, 0)}};
    const std::string path = sRegistro("orden", r);
    const int w = dAbrir(path, 3, 0, 100000, 150000);
    // Channels are selected in the order 3, 1, 2, so a list that merely followed the selection
    // would start with A3.
    for (int c : {3, 1, 2}) vSeleccionar(w, path, 0, c, 0x000000);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    std::vector<int> graficos;
    // Selection rows count from 1. Reading them back shows that opening the window reordered the
    // shared selection itself, and not just what the lists display.
    for (int row = 1; row <= dFilasSeleccion(); ++row) graficos.push_back(tFilaSeleccion(row).grafico);
    EXPECT_EQ(graficos, vGraficos(w));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(tLinea(kFasLista1, i).resto.find("A" + std::to_string(i + 1)), std::string::npos);
}

TEST_F(VentanaFasores, CopyPutsTheThreeListsOnTheClipboardAsPlainText) {
    RegistroPrueba r;
    r.analogicos = {{"A1", "A", vCoseno(200, kAmplitud, 0)}, {"A2", "A", vCoseno(200, kAmplitud, 120)}};
    const std::string path = sRegistro("copia", r);
    const int w = dAbrir(path, 2, 0, 100000, 150000);
    for (int c : {1, 2}) vSeleccionar(w, path, 0, c, 0x00AA00);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    uiClipboardPutText("");
    uiSimulateEvent(pnlFasores, kFasCopiar, UI_EVENT_COMMIT);
    const std::string texto = uiClipboardText();
    EXPECT_EQ(texto, sTextoFasores(pnlFasores));
    EXPECT_EQ(texto.find('\033'), std::string::npos) << texto; // no colour escapes
    // Each search starts where the previous match was found and so cannot go back. That checks the
    // order too: a title, its rows from top to bottom, then the next title.
    size_t desde = 0;
    for (auto [titulo, lista] : {std::pair{kFasTitulo1, kFasLista1}, std::pair{kFasTitulo2, kFasLista2},
                                 std::pair{kFasTitulo3, kFasAnalisis}}) {
        const size_t t = texto.find(uiGetCtrlText(pnlFasores, titulo) + "\n", desde);
        ASSERT_NE(t, std::string::npos) << titulo << "\n" << texto;
        desde = t;
        // An empty list would skip the loop below and count as correctly copied.
        ASSERT_GT(uiListCount(pnlFasores, lista), 0);
        for (int i = 0; i < uiListCount(pnlFasores, lista); ++i) {
            const size_t f = texto.find(sSinColor(uiListLabel(pnlFasores, lista, i)) + "\n", desde);
            ASSERT_NE(f, std::string::npos) << titulo << " row " << i << "\n" << texto;
            desde = f;
        }
    }
}

TEST_F(VentanaFasores, DigitalRowsListZeroAndTheAngleLeftFromTheReference) {
    RegistroPrueba r;
    r.analogicos = {{"V1", "kV", vCoseno(200, kAmplitud, 0)}};
    r.digitales = {{"TRIP", std::vector<int>(200, 1)}};
    const std::string path = sRegistro("mixto", r);
    const int w = dAbrir(path, 1, 1, 100000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSeleccionar(w, path, 1, 1, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    EXPECT_TRUE(uiIsPanelVisible(pnlFasores));
    // Phase 0 at the first sample, which lies at time 0, reads 0 at time 0;
    // so does the digital row (360 - 0, shown as 0).
    EXPECT_EQ(tLinea(kFasLista1, 0).angulo, 0);
    // A digital channel has no phasor. It keeps its row, so the lists still match the selection
    // line for line, but its magnitude is 0.
    const Linea digital = tLinea(kFasLista1, 1);
    EXPECT_EQ(digital.magnitud, 0.0);
    EXPECT_EQ(digital.angulo, 0);
    std::string digitales;
    // The expected text comes from the language files in the configured language, so the test does
    // not depend on which language is active.
    vGetLanguageString(kLangMensajes, "FASOR_SELEC_DIGITAL", configAct.dIdioma, digitales);
    EXPECT_EQ(uiLastMessage(), digitales);
}

TEST_F(VentanaFasores, DigitalChannelsOnlyAreReportedAndShowNoWindow) {
    RegistroPrueba r;
    r.analogicos = {{"V1", "kV", vCoseno(200, kAmplitud, 0)}};
    r.digitales = {{"TRIP", std::vector<int>(200, 1)}};
    const std::string path = sRegistro("digital", r);
    const int w = dAbrir(path, 1, 1, 100000, 150000);
    vSeleccionar(w, path, 1, 1, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    std::string digitales;
    vGetLanguageString(kLangMensajes, "FASOR_SELEC_DIGITAL", configAct.dIdioma, digitales);
    EXPECT_EQ(uiLastMessage(), digitales);
    // Both outcomes are accepted: no panel was made, or one exists but stays hidden.
    EXPECT_TRUE(pnlFasores == 0 || !uiIsPanelVisible(pnlFasores));
}

TEST_F(VentanaFasores, AnEmptySelectionShowsNothing) {
    vShowFasoresSeleccionPanel(1);
    // The fixture closed any earlier window, so a 0 here means that this call created none, and
    // the empty log that it did not complain either.
    EXPECT_EQ(pnlFasores, 0);
    EXPECT_TRUE(uiPopupLog().empty());
}

TEST_F(VentanaFasores, ACursorWithinTheFirstCycleSaysThereIsNoPhasor) {
    RegistroPrueba r;
    r.analogicos = {{"V1", "kV", vCoseno(200, kAmplitud, 0)}};
    const std::string path = sRegistro("inicio", r);
    const int w = dAbrir(path, 1, 0, 10000, 150000); // sample 10 < 20 a cycle
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    // A phasor needs one whole cycle of samples before the cursor. With ten available the row
    // stays and shows a dash in place of its values, while the second list, worked out at its own
    // cursor, is unaffected.
    EXPECT_NE(sSinColor(uiListLabel(pnlFasores, kFasLista1, 0)).find("\u2014"), std::string::npos);
    EXPECT_NEAR(tLinea(kFasLista2, 0).magnitud, kAmplitud / std::sqrt(2.0), 0.5);
}

TEST_F(VentanaFasores, EachRowTakesTheCycleOfItsOwnRecord) {
    RegistroPrueba a;
    a.analogicos = {{"V50", "kV", vCoseno(200, kAmplitud, 0)}};
    const std::string p50 = sRegistro("r50", a);
    // 60 Hz sampled at 960 a second: 16 samples a cycle (20 would be wrong).
    RegistroPrueba b;
    // 960 / 60 = 16 samples a cycle. A 20-sample window would take in 1.25 cycles of this signal
    // and give a wrong magnitude.
    b.tasa = 960;
    b.analogicos = {{"V60", "kV", vCoseno(200, kAmplitud / 2, 0, 960, 60)}};
    std::string p60 = sRegistro("r60", b);
    {
        std::ifstream in(p60);
        std::string texto((std::istreambuf_iterator<char>(in)), {});
        // The line ending is part of the search so that only a line consisting of 50 alone can
        // match, not a longer number that begins with it.
        const size_t at = texto.find("\n50\r\n"); // the line frequency
        ASSERT_NE(at, std::string::npos);
        // Three characters are replaced, the newline and the two digits, which leaves the carriage
        // return and newline that follow in place.
        texto.replace(at, 3, "\n60");
        std::ofstream(p60, std::ios::trunc) << texto;
    }
    const int w = dAbrir(p50, 1, 0, 100000, 150000);
    dAddCanal(p60, 1, 0, -1, -1, 1.0, 1);
    // This channel joins the window after `dAbrir` placed the cursors, so they are set again in
    // every graph.
    for (int g : vGraficos(w)) {
        uiSetCtrlDouble(g, kGrfPosCursor1, 100000);
        uiSetCtrlDouble(g, kGrfPosCursor2, 150000);
    }
    // Both rows are analogue channel 1, so the path is what picks the right trace.
    vSeleccionar(w, p50, 0, 1, 0xFF0000);
    vSeleccionar(w, p60, 0, 1, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    EXPECT_NEAR(tLinea(kFasLista1, 0).magnitud, kAmplitud / std::sqrt(2.0), 0.5);
    // 45000 / √2 ≈ 31819.8, which comes out when the 60 Hz row uses its own 16-sample cycle.
    EXPECT_NEAR(tLinea(kFasLista1, 1).magnitud, kAmplitud / 2 / std::sqrt(2.0), 0.5);
}

// Three phases in three graphs of one window and the phasor window open, the
// cursors placed by hand in the first graph only, before or after Sync: with
// nothing more done, every row reads its phasors at the first graph's cursors.
TEST_F(VentanaFasores, SyncGivesTheCursorsPlacedInOneGraphToEveryRow) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", vCoseno(200, kAmplitud, 0)},
                    {"IB", "A", vCoseno(200, kAmplitud, -120)},
                    {"IC", "A", vCoseno(200, kAmplitud, 120)}};
    const std::string path = sRegistro("fases", r);
    // Sets the button's state and then sends its commit event, the two things a click on it does.
    const auto vSincronizar = [] {
        uiSetCtrlInt(pnlIconos, kIconosSincronize, 1);
        uiSimulateEvent(pnlIconos, kIconosSincronize, UI_EVENT_COMMIT);
    };
    // The graph is made current first, then receives a double click at 100000 µs. Nothing else in
    // this test places cursors, so the click has to provide both of them.
    const auto vPonerCursores = [](int g) {
        vSetGrafico(g);
        vRatonGrafico(g, UI_EVENT_LEFT_DOUBLE_CLICK, 100000.0);
    };
    const struct {
        const char* caso;
        bool sincronizarAntes;
    } casos[] = {{"Sync, then cursors", true}, {"cursors, then Sync", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts from nothing: windows, selection or Sync results left by the first
        // would let the second pass without doing its work.
        vCerrarFasores();
        vCerrarVentanas();
        vVaciarSeleccion();
        const int w = dVentana();
        vAbrir(path, 3, 0);
        const std::vector<int> g = vGraficos(w);
        // Has to stop the test, because the graphs are indexed up to 2 from here on.
        ASSERT_EQ(g.size(), 3u);
        for (int i = 0; i < 3; ++i) vSeleccionar(w, path, 0, i + 1, 0x0000FF);
        // Open before any cursor is placed: what follows must refresh it.
        vShowFasoresSeleccionPanel(1);
        ASSERT_GT(pnlFasores, 0);
        if (c.sincronizarAntes) {
            vSetGrafico(g[0]);
            vSincronizar();
            vPonerCursores(g[0]);
        } else {
            vPonerCursores(g[0]);
            vSincronizar();
        }
        ASSERT_EQ(uiListCount(pnlFasores, kFasLista1), 3);
        // The positions are read back from the first graph instead of being assumed, since the
        // click handler decides where the two cursors land.
        const double t1 = uiGetCtrlDouble(g[0], kGrfPosCursor1), t2 = uiGetCtrlDouble(g[0], kGrfPosCursor2);
        EXPECT_LT(t1, t2);
        const int angulos[] = {0, 240, 120};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[i], kGrfPosCursor1), t1);
            EXPECT_DOUBLE_EQ(uiGetCtrlDouble(g[i], kGrfPosCursor2), t2);
            for (int lista : {kFasLista1, kFasLista2}) {
                const Linea l = tLinea(lista, i);
                EXPECT_NEAR(l.magnitud, kAmplitud / std::sqrt(2.0), 0.5) << l.resto;
                EXPECT_NEAR(l.pu, 1.0, 1e-3);
            }
            EXPECT_EQ(tLinea(kFasLista1, i).angulo, angulos[i]);
        }
    }
}

TEST_F(VentanaFasores, ARecordThatHasGoneIsReportedOncePerRefresh) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", vCoseno(200, kAmplitud, 0)}, {"IB", "A", vCoseno(200, kAmplitud, 0)}};
    const std::string path = sRegistro("ido", r);
    const int w = dAbrir(path, 2, 0, 100000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSeleccionar(w, path, 0, 2, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_TRUE(uiIsPanelVisible(pnlFasores));
    // The file disappears while the window is open. The log is cleared next, so the popups counted
    // below come from the refresh alone.
    std::remove(path.c_str());
    uiClearPopupLog();

    vShowFasoresSeleccionPanel(0);

    std::string error;
    vGetLanguageString(kLangMensajes, "ERROR_READING_FILE", configAct.dIdioma, error);
    int veces = 0;
    for (const UiPopupRecord& p : uiPopupLog()) {
        EXPECT_EQ(p.text, error);
        EXPECT_EQ(p.title, "Error");
        ++veces;
    }
    // Both rows belong to the same missing record, yet the user gets one message and not one per
    // row. The rows stay listed.
    EXPECT_EQ(veces, 1);
    EXPECT_EQ(uiListCount(pnlFasores, kFasLista1), 2);
}

TEST_F(VentanaFasores, PlacingACursorOrRecolouringATraceRefreshesTheVisibleWindow) {
    RegistroPrueba r;
    // The amplitude doubles half-way through.
    std::vector<int> v = vCoseno(200, kAmplitud / 2, 0);
    const std::vector<int> doble = vCoseno(200, kAmplitud, 0);
    // Both signals have phase 0 counted from the first sample, so joining them at sample 100
    // changes the amplitude without a jump in phase.
    std::copy(doble.begin() + 100, doble.end(), v.begin() + 100);
    r.analogicos = {{"V1", "kV", v}};
    const std::string path = sRegistro("mueve", r);
    // Cursor 1 starts at sample 50, where its cycle lies in the half with amplitude 45000. The
    // move to sample 170 puts that cycle in the half with 90000.
    const int w = dAbrir(path, 1, 0, 50000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    EXPECT_NEAR(tLinea(kFasLista1, 0).magnitud, kAmplitud / 2 / std::sqrt(2.0), 0.5);

    vSetGrafico(vGraficos(w).front());
    vMostrarCursor(kCursor1, 0, 170000, 0);
    EXPECT_NEAR(tLinea(kFasLista1, 0).magnitud, kAmplitud / std::sqrt(2.0), 0.5);

    FilaSeleccion s = tFilaSeleccion(1);
    s.color = 0x00A000;
    // The row is rewritten in the selection before the notice goes out, because the refreshed list
    // takes its colours from there.
    vVaciarSeleccion();
    vAnadirFilaSeleccion(s);
    vAvisar(kAvisoColorCanal, Aviso{.ventana = w, .grafico = s.grafico, .plot = s.plot});
    int color = -1;
    sSinColor(uiListLabel(pnlFasores, kFasLista1, 0), &color);
    EXPECT_EQ(color, 0x00A000);

    // Closed, it follows nothing.
    uiSimulateEvent(pnlFasores, 0, UI_EVENT_CLOSE);
    EXPECT_EQ(pnlFasores, 0);
    vMostrarCursor(kCursor1, 0, 60000, 0);
    // A cursor move after closing must not bring the window back; the handle stays 0.
    EXPECT_EQ(pnlFasores, 0);
}

// A refresh draws the diagrams anew and writes the lists over the rows they
// showed: no line, row or analysis line of the previous refresh is left.
TEST_F(VentanaFasores, ARefreshLeavesNothingOfThePreviousOne) {
    RegistroPrueba r;
    // V1 halves half-way through; V2 (90°) and V3 (180°) keep theirs.
    std::vector<int> v1 = vCoseno(200, kAmplitud, 0);
    const std::vector<int> medio = vCoseno(200, kAmplitud / 2, 0);
    std::copy(medio.begin() + 100, medio.end(), v1.begin() + 100);
    r.analogicos = {{"V1", "kV", v1},
                    {"V2", "kV", vCoseno(200, kAmplitud * 0.75, 90)},
                    {"V3", "kV", vCoseno(200, kAmplitud / 4, 180)}};
    const std::string path = sRegistro("repinta", r);
    const int w = dAbrir(path, 3, 0, 50000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSeleccionar(w, path, 0, 2, 0x00A000);
    vSeleccionar(w, path, 0, 3, 0x0000FF);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    // V1's line (the reference, along the horizontal axis) reaches that part of the radius.
    const auto llegaV1 = [&](double parte) {
        UiRect rect;
        const Imagen img = tDiagrama(kFasDiagrama1, rect);
        const int rr = rect.height / 2;
        const int x = rect.left + rr + static_cast<int>(parte * rr);
        for (int y = rect.top + rr - 1; y <= rect.top + rr + 1; ++y)
            if (img.dPixel(x, y) == 0xFF0000) return true;
        return false;
    };
    EXPECT_TRUE(llegaV1(0.85));
    ASSERT_GT(uiListCount(pnlFasores, kFasAnalisis), 0);
    // Three rows make a three-phase set, so the first analysis line names V3 as well. That name
    // has to be gone once the row is deleted below.
    EXPECT_NE(uiListLabel(pnlFasores, kFasAnalisis, 0).find("V3"), std::string::npos);

    // V1 at half its amplitude: V2 is the largest now, V1's line shorter.
    vSetGrafico(vGraficos(w).front());
    vMostrarCursor(kCursor1, 0, 170000, 0);
    // V1 falls to 45000 while V2 keeps 67500 and becomes the largest, so V1 reads 0.6667. Its line
    // now ends at two thirds of the radius: past the probe at 0.5, short of the one at 0.85.
    EXPECT_NEAR(tLinea(kFasLista1, 0).pu, 0.5 / 0.75, 1e-3);
    EXPECT_DOUBLE_EQ(tLinea(kFasLista1, 1).pu, 1.0);
    EXPECT_FALSE(llegaV1(0.85));
    EXPECT_TRUE(llegaV1(0.5));

    // The reference on the third row of the second list, then that row gone.
    uiListSetCurrentIndex(pnlFasores, kFasLista2, 2);
    uiSimulateEvent(pnlFasores, kFasLista2, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(tLinea(kFasLista2, 2).angulo, 0);
    // The reference is a single row of one list, so choosing it in the second list clears the
    // highlight in the first.
    EXPECT_EQ(uiListCurrentIndex(pnlFasores, kFasLista1), -1);
    // Selection rows count from 1 and list rows from 0: this removes the row that is index 2 in
    // the lists, the current reference.
    vBorrarFilaSeleccion(3);
    // Deleting the row is followed by a cursor move, whose refresh is what the checks below look
    // at.
    vMostrarCursor(kCursor1, 0, 160000, 0);
    for (int lista : {kFasLista1, kFasLista2}) EXPECT_EQ(uiListCount(pnlFasores, lista), 2) << lista;
    EXPECT_EQ(uiGetCtrlInt(pnlFasores, kFasReferencia), kFasLista2);
    // The reference's row no longer exists, so it falls back to the first row, but in the same
    // list as before. V1 then reads 0 and V2 its 90° from it.
    EXPECT_EQ(uiListCurrentIndex(pnlFasores, kFasLista2), 0);
    EXPECT_EQ(uiListCurrentIndex(pnlFasores, kFasLista1), -1);
    EXPECT_EQ(tLinea(kFasLista2, 0).angulo, 0);
    EXPECT_EQ(tLinea(kFasLista2, 1).angulo, 90);
    // Two rows make no three-phase set: only the harmonics of the reference.
    for (int i = 0; i < uiListCount(pnlFasores, kFasAnalisis); ++i)
        EXPECT_EQ(uiListLabel(pnlFasores, kFasAnalisis, i).find("V3"), std::string::npos) << i;
    EXPECT_NE(uiListLabel(pnlFasores, kFasAnalisis, 0).find(": V1"), std::string::npos);
}

TEST_F(VentanaFasores, TheReferenceRowsHarmonicsAreListed) {
    RegistroPrueba r;
    std::vector<int> v(200);
    // A fundamental of 20 samples a cycle plus a third harmonic of one fifth its size. The
    // distortion is 0.2 / 1 = 20 %, all of it in the third harmonic, so the fifth must read 0.
    for (int k = 0; k < 200; ++k)
        v[k] = static_cast<int>(std::lround(
            kAmplitud * (std::cos(2 * kPiPrueba * k / 20.0) + 0.2 * std::cos(3 * 2 * kPiPrueba * k / 20.0))));
    r.analogicos = {{"I1", "A", v}};
    const std::string path = sRegistro("armonicos", r);
    const int w = dAbrir(path, 1, 0, 100000, 150000);
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    // The lines are joined into one text so that the checks do not depend on which line a figure
    // stands in.
    std::string todo;
    for (int i = 0; i < uiListCount(pnlFasores, kFasAnalisis); ++i)
        todo += uiListLabel(pnlFasores, kFasAnalisis, i) + "\n";
    EXPECT_NE(todo.find("THD 20.00 %"), std::string::npos) << todo;
    EXPECT_NE(todo.find("3: 20.00 %"), std::string::npos) << todo;
    EXPECT_NE(todo.find("5: 0.00 %"), std::string::npos) << todo;
}

} // namespace

namespace {

TEST_F(VentanaFasores, ToolsPhasorsIsOfferedForAnAnalogueSelectionAndOpensTheWindow) {
    RegistroPrueba r;
    r.analogicos = {{"V1", "kV", vCoseno(200, kAmplitud, 0)}};
    r.digitales = {{"TRIP", std::vector<int>(200, 1)}};
    const std::string path = sRegistro("menu", r);
    const int w = dAbrir(path, 1, 1, 100000, 150000);
    const int barra = uiPanelMenuBar(pnlM_Menus);
    vSeleccionar(w, path, 1, 1, 0x0000FF);
    // The menu is brought up to date by this call, so it is repeated after each change of the
    // selection and before the item's state is read.
    vSetMenuSeleccion();
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemPhasors));
    vSeleccionar(w, path, 0, 1, 0xFF0000);
    vSetMenuSeleccion();
    ASSERT_FALSE(uiIsMenuDimmed(barra, kItemPhasors));

    ASSERT_EQ(uiSimulateMenuItem(barra, kItemPhasors), 0);

    ASSERT_GT(pnlFasores, 0);
    EXPECT_TRUE(uiIsPanelVisible(pnlFasores));
    // One analogue row is enough to enable the item, and the digital row selected earlier is
    // listed with it.
    EXPECT_EQ(uiListCount(pnlFasores, kFasLista1), 2);
}

} // namespace
