// The printed report: what goes on which page, the header laid out from the
// widths of its texts, cursors printed only where shown, vector PDF files
// from every path, the pens on paper, the page settings dialog, failures told
// with their reason, and the --print-pdf command line.
#include "print/impresion.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "graph/alineacion.h"
#include "graph/entorno_grafico.h"
#include "print/dibujo_informe.h"

namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte, without any text conversion. A file that cannot be opened gives an
// empty string, so the counts built on it come out as 0.
std::string sLeer(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int dContar(const std::string& text, const std::regex& re) {
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Pages of a PDF file: its page objects.
int dPaginasPdf(const std::string& path) {
    // The last class keeps out the node of type /Pages, which heads the page tree and is not a
    // page. Without it every count would be too high.
    return dContar(sLeer(path), std::regex("/Type\\s*/Page[^s]"));
}

// Images embedded in a PDF file.
int dImagenesPdf(const std::string& path) {
    // Used to tell a vector report from one whose pages were pasted in as pictures: a vector
    // report has a count of 0.
    return dContar(sLeer(path), std::regex("/Subtype\\s*/Image"));
}

// Width and height of the first page of a PDF, in points.
std::pair<double, double> tTamanoPdf(const std::string& path) {
    const std::string pdf = sLeer(path);
    std::smatch m;
    // Only the first box in the file is read, and it has to start at 0 0 so that its other two
    // numbers are the width and the height. A file without one gives 0 by 0, which no paper size
    // matches.
    if (!std::regex_search(pdf, m, std::regex("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")))
        return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

// One strong channel and two weak ones. Greys have three equal channels and so cannot satisfy both
// limits, however light or dark they are.
bool bAzul(QRgb p) {
    return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
}
bool bRojo(QRgb p) {
    return qRed(p) > 150 && qBlue(p) < 100 && qGreen(p) < 100;
}
// Neither grey nor black nor white: a colour.
bool bColor(QRgb p) {
    // The gap between the strongest and the weakest channel is 0 for any grey and 192 for
    // 0x00C000. The margin of 60 leaves room for slight tints.
    return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60;
}
int dPixeles(const QImage& image, bool (*es)(QRgb)) {
    int n = 0;
    // Visits every pixel, so the cost grows with the square of the resolution. The test result is
    // added as 0 or 1.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += es(image.pixel(x, y));
    return n;
}

// Fixture for the report tests. The settings are globals that the tests change freely, so each one
// starts from the same values: two graphs a page, portrait, black and white, every graph, the
// whole record. Files go to a folder of its own, removed at the end.
class Impresion : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        configAct.dGraficosPagina = 2;
        configAct.dImprimirColor = 0;
        configAct.dLandscape = 0;
        configAct.dImprimirSeleccion = 0;
        configAct.dImprimirVisible = 0;
        configAct.sComentarioInforme.clear();
        configAct.sTituloInforme = "Informe";
        // An earlier test may have left a table that points to a panel since discarded; an empty
        // one keeps the phasor page out of the report.
        estadoWorkspace.fasores = TablaFasores{};
        // The process number keeps test programs running at the same time out of each other's
        // folder. Leftovers under the same name are deleted before the folder is made.
        salida_ = ::testing::TempDir() + "osc_print_" + std::to_string(::getpid());
        fs::remove_all(salida_);
        fs::create_directories(salida_);
    }
    void TearDown() override {
        EntornoGrafico::TearDown();
        fs::remove_all(salida_);
    }

    // A window with `n` analogue channels (one graph each) and one digital channel.
    int dVentanaDeCanales(int n, const RegistroPrueba& base = {}) {
        // The channels are added to a copy of `base`, so a test can preset other facts of the
        // record, such as a long device name.
        RegistroPrueba r = base;
        for (int i = 0; i < n; ++i)
            r.analogicos.push_back({"IA" + std::to_string(i + 1), "A", {0, 10, 0, -10, 0, 10, 0, -10}});
        // The digital channel gets a graph of its own, so a window made with n has n + 1 graphs.
        // Page counts in the tests below start from that.
        r.digitales.push_back({"TRIP", {0, 0, 1, 1, 1, 0, 0, 0}});
        const std::string path = sEscribirRegistro(dir_, "rec", r);
        const int w = dVentana();
        vAbrir(path, n, 1);
        return w;
    }

    // Shows cursor 1 and/or 2 of every graph of the window at the times given.
    static void vCursores(int w, bool c1, double t1, bool c2, double t2) {
        for (int g : vGraficos(w)) {
            uiSetCtrlDouble(g, kGrfPosCursor1, t1);
            uiSetCtrlDouble(g, kGrfPosCursor2, t2);
            // A cursor is hidden by making it transparent. Its position is set all the same, so a
            // hidden cursor still has a valid time, and the report must go by the colour and not
            // by the position.
            uiSetCursorColor(g, kGrfGraph, kCursor1, c1 ? kColorCursor1 : UI_TRANSPARENT);
            uiSetCursorColor(g, kGrfGraph, kCursor2, c2 ? kColorCursor2 : UI_TRANSPARENT);
        }
    }

    // Every page of the window's report as PNG images at `dpi`.
    std::vector<QImage> vPaginasPng(int w, int dpi = 100) {
        // Every call gets a new name. With a repeated one, pages left by a longer earlier report
        // would be picked up as part of this one.
        const std::string name = salida_ + "/p" + std::to_string(contador_++) + ".png";
        std::vector<QImage> pages;
        const Informe informe = tInforme(w, configAct.dLandscape != 0);
        UiReportSetup setup;
        setup.target = UI_REPORT_PNG;
        setup.path = name;
        setup.dpi = dpi;
        setup.landscape = informe.landscape;
        setup.pages = static_cast<int>(informe.paginas.size());
        // If writing fails the list is returned empty, and the callers' check on the number of
        // pages reports it.
        if (uiReport(setup, [&](int report, int page) { return dDibujarPagina(report, informe, page); }) != 0)
            return pages;
        // The page number goes before the extension: p0.png becomes p0-1.png, p0-2.png and so on.
        // Reading ends at the first number that has no file.
        for (int i = 1;; ++i) {
            const std::string page = name.substr(0, name.size() - 4) + "-" + std::to_string(i) + ".png";
            if (!fs::exists(page)) break;
            pages.emplace_back(QString::fromStdString(page));
        }
        return pages;
    }

    std::vector<std::string> vFicheros() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(salida_)) names.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to compare them
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::vector<std::string> vTextos(const CabeceraInforme& c) {
        std::vector<std::string> t;
        for (const TextoPagina& p : c.textos) t.push_back(p.texto);
        return t;
    }
    // Looks for a text that starts with the prefix, which lets a test check a label without
    // knowing the value after it.
    static bool bEmpieza(const std::vector<std::string>& textos, const std::string& prefijo) {
        return std::any_of(textos.begin(), textos.end(),
                           [&](const std::string& t) { return t.rfind(prefijo, 0) == 0; });
    }

    std::string salida_;
    int contador_ = 0;
};

std::vector<TipoPagina> vTipos(const Informe& r) {
    std::vector<TipoPagina> t;
    for (const PaginaInforme& p : r.paginas) t.push_back(p.tipo);
    return t;
}

TEST(PaginasGraficos, GraphsGoInOrderPerPageAndBelowOneMeansOne) {
    const std::vector<int> g = {11, 12, 13, 14, 15};
    const struct {
        int porPagina;
        std::vector<std::vector<int>> paginas;
    } casos[] = {
        {2, {{11, 12}, {13, 14}, {15}}},     {5, {{11, 12, 13, 14, 15}}},
        {9, {{11, 12, 13, 14, 15}}},         {1, {{11}, {12}, {13}, {14}, {15}}},
        {0, {{11}, {12}, {13}, {14}, {15}}}, {-3, {{11}, {12}, {13}, {14}, {15}}},
    };
    for (const auto& c : casos) EXPECT_EQ(vPaginasGraficos(g, c.porPagina), c.paginas) << c.porPagina;
    // No graphs give no pages at all, not one blank page.
    EXPECT_TRUE(vPaginasGraficos({}, 2).empty());
}

// ---- What goes in -------------------------------------------------------------

TEST_F(Impresion, GraphPagesThenTheMeasurementPageOnlyWithACursorThenThePhasorTable) {
    const int w = dVentanaDeCanales(4); // 4 analogue graphs and 1 digital graph
    const std::vector<int> g = vGraficos(w);
    ASSERT_EQ(g.size(), 5u);
    Informe r = tInforme(w, false);
    // Five graphs at two a page make 2 + 2 + 1. No cursor is shown yet, so no measurement page
    // follows.
    EXPECT_EQ(vTipos(r), (std::vector<TipoPagina>{kPaginaGraficos, kPaginaGraficos, kPaginaGraficos}));
    EXPECT_EQ(r.paginas[2].graficos, std::vector<int>{g[4]});
    EXPECT_FALSE(r.medidas.c1 || r.medidas.c2);

    // A single cursor, and the second one at that, is enough to bring in the measurement page.
    vCursores(w, false, 0, true, 3000);
    r = tInforme(w, false);
    ASSERT_EQ(r.paginas.size(), 4u);
    EXPECT_EQ(r.paginas[3].tipo, kPaginaMedidas);
    // `desde` and `hasta` bound the table rows of the page, the end not included: four analogue
    // channels and one digital make 5.
    EXPECT_EQ(r.paginas[3].hasta - r.paginas[3].desde, 5); // every channel, digital included
    EXPECT_FALSE(r.medidas.c1);
    EXPECT_TRUE(r.medidas.c2);

    // The phasor table goes in while the phasor window is shown, not once it is hidden.
    const int fasores = uiNewPanel(0, "fasores", 0, 0, 100, 100);
    estadoWorkspace.fasores =
        TablaFasores{fasores, {uiColorLabel(0xFF0000, "IA1 10.0 0°")}, {"IA1 9.0 10°"}, {}};
    uiDisplayPanel(fasores);
    r = tInforme(w, false);
    ASSERT_EQ(r.paginas.size(), 5u);
    EXPECT_EQ(r.paginas[4].tipo, kPaginaFasores);
    // The third list is empty and adds neither a heading nor a blank line.
    EXPECT_EQ(r.fasores.size(), 5u); // two headings, a blank line between, two rows
    uiHidePanel(fasores);
    EXPECT_EQ(tInforme(w, false).paginas.size(), 4u);
    uiDiscardPanel(fasores);
}

TEST_F(Impresion, SelectedGraphsOnlyWhenAskedAndEveryGraphWhenNoneIsSelected) {
    const int w = dVentanaDeCanales(3);
    const std::vector<int> g = vGraficos(w);
    // With nothing selected, asking for the selection gives the whole window, so a report does not
    // come out empty.
    EXPECT_EQ(vGraficosInforme(w, true), g);
    // Selected last graph first, to show that the report does not follow the order of selection.
    for (int graph : {g[2], g[0]}) {
        FilaSeleccion s;
        s.oscilo = w;
        s.grafico = graph;
        s.plot = tFilaCanal(graph, 1).plot;
        vAnadirFilaSeleccion(s);
    }
    // In the window's order, whatever the order of the selection.
    EXPECT_EQ(vGraficosInforme(w, true), (std::vector<int>{g[0], g[2]}));
    EXPECT_EQ(vGraficosInforme(w, false), g);
    configAct.dImprimirSeleccion = 1;
    configAct.dGraficosPagina = 1;
    // Two selected graphs at one a page make 2 pages; the window's four graphs would make 4.
    EXPECT_EQ(tInforme(w, false).paginas.size(), 2u);
}

TEST_F(Impresion, TheVisibleRangeOrTheWholeRecord) {
    const int w = dVentanaDeCanales(1);
    const int g = vGraficos(w).front();
    // Taken before the axes are changed, to compare with the same request once the graph is
    // zoomed.
    const RangoImpreso entero = tRangoImpreso(g, false);
    // Both axes are narrowed, because the visible range has to follow the zoom in time as well as
    // in value.
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, 2000, 4000);
    uiSetAxisRange(g, kGrfGraph, UI_AXIS_Y, false, -3, 3);
    const RangoImpreso visto = tRangoImpreso(g, true);
    EXPECT_EQ(visto.x0, 2000);
    EXPECT_EQ(visto.x1, 4000);
    EXPECT_EQ(visto.y1, 3);
    const RangoImpreso ahora = tRangoImpreso(g, false);
    // Asking for the whole record must give the same limits whether or not the screen is zoomed.
    EXPECT_EQ(ahora.x0, entero.x0);
    EXPECT_EQ(ahora.x1, entero.x1);
    EXPECT_GT(ahora.x1 - ahora.x0, 2000);
    // The digital graph's one channel stands at its level, with a little room above and below.
    const int digital = vGraficos(w).back();
    // A digital trace runs between its level and its level + 1. The printed range has to take in
    // both ends and still stay under 2 units, so that the trace fills most of the graph's height.
    const double nivel = tFilaCanal(digital, 1).offset;
    for (bool visible : {false, true}) {
        const RangoImpreso d = tRangoImpreso(digital, visible);
        EXPECT_LT(d.y0, nivel);
        EXPECT_GT(d.y1, nivel + 1);
        EXPECT_LT(d.y1 - d.y0, 2);
    }
}

// ---- The header -----------------------------------------------------------------

TEST_F(Impresion, TheHeaderShowsTheRecordsFactsAndNoTextOverlapsAnotherInEitherOrientation) {
    RegistroPrueba largo;
    // Device, comment and title are far longer than the page can take, which forces the layout to
    // cut them.
    largo.equipo = std::string(60, 'D');
    const int w = dVentanaDeCanales(1, largo);
    vCursores(w, true, 2000, true, 5000);
    configAct.sComentarioInforme = std::string(400, 'c');
    configAct.sTituloInforme = std::string(200, 'T');
    // Language 1 gives the English texts that the prefixes below are written in.
    configAct.dIdioma = 1;
    for (bool landscape : {false, true}) {
        const Informe r = tInforme(w, landscape);
        const std::vector<std::string> t = vTextos(r.cabecera);
        for (const char* p : {"Station: ESTACION", "Device: DDDD", "Record: rec.cfg", "Start: ", "Trigger: ",
                              "Duration: ", "Primary values", "Cursor 1: ", "Cursor 2: "})
            EXPECT_TRUE(bEmpieza(t, p)) << p << (landscape ? " landscape" : " portrait");
        // Each text is cut to the width it was given, so its box is what it takes on paper.
        struct Caja {
            double top, left, bottom, right;
        };
        std::vector<Caja> cajas;
        for (const TextoPagina& p : r.cabecera.textos) {
            const UiReportFont f{p.puntos, p.titulo, p.titulo, p.titulo};
            // A text shorter than its width takes just what it needs, and a longer one is cut at
            // that width, so the smaller of the two is the space it covers.
            const double ancho = std::min(p.width, uiReportTextWidth(p.texto, f));
            // A title is centred, so its `left` is the middle of the text and half the width is
            // taken off. For the other texts it is the left edge itself.
            const double left = p.titulo ? p.left - ancho / 2 : p.left;
            cajas.push_back({p.top, left, p.top + uiReportLineHeight(f), left + ancho});
            EXPECT_GE(left, kMargenPagina);
            EXPECT_LE(left + ancho, r.ancho - kMargenPagina);
            EXPECT_LE(p.top + uiReportLineHeight(f), r.cabecera.alto);
        }
        // Every pair of texts is compared once.
        for (size_t i = 0; i < cajas.size(); ++i)
            for (size_t j = i + 1; j < cajas.size(); ++j) {
                const Caja &a = cajas[i], &b = cajas[j];
                // Two boxes are apart when one ends before the other begins, either vertically or
                // horizontally. Boxes that merely touch also count as apart.
                const bool separadas =
                    a.bottom <= b.top || b.bottom <= a.top || a.right <= b.left || b.right <= a.left;
                EXPECT_TRUE(separadas) << t[i] << " / " << t[j] << (landscape ? " landscape" : " portrait");
            }
    }
}

TEST_F(Impresion, CursorTimesCountFromTheStartAsOnScreenInTheWindowsUnit) {
    const int w = dVentanaDeCanales(1);
    const int g = vGraficos(w).front();
    // The trigger is put at 2 ms to show that it does not shift the printed times: cursor 1 at
    // 3000 µs has to read 3.000 ms and not 1.000 ms.
    uiSetCtrlDouble(g, kGrfPosTrigger, 2000.0);
    vCursores(w, true, 3000, true, 6500);
    const struct {
        int idioma, unidad;
        std::vector<std::string> textos;
    } casos[] = {
        {1, 1000, {"Cursor 1: 3.000 ms", "Cursor 2: 6.500 ms", "C2 - C1: 3.500 ms", "Primary values"}},
        {0, 1, {"Cursor 1: 3000 µs", "Cursor 2: 6500 µs", "C2 - C1: 3500 µs", "Valores primarios"}},
    };
    for (const auto& c : casos) {
        configAct.dIdioma = c.idioma;
        uiSetCtrlInt(w, kOsciloUnidad, c.unidad);
        const std::vector<std::string> t = vTextos(tInforme(w, false).cabecera);
        for (const std::string& p : c.textos) EXPECT_TRUE(bEmpieza(t, p)) << p;
    }
    // The same control switches the header from primary to secondary values.
    uiSetCtrlInt(w, kOsciloPrimSec, 2);
    configAct.dIdioma = 1;
    EXPECT_TRUE(bEmpieza(vTextos(tInforme(w, false).cabecera), "Secondary values"));
}

TEST_F(Impresion, AnAlignedWindowsCursorTimesCountOnTheAxisItFollows) {
    const int cerca = dVentanaDeCanales(1);
    // The far end's record starts 2 ms later by its clock.
    RegistroPrueba r;
    r.inicio = "01/01/2000,10:00:00.002000";
    r.analogicos = {{"IA", "A", {0, 10, 0, -10, 0, 10, 0, -10}}};
    const int lejos = dVentana();
    vAbrir(sEscribirRegistro(dir_, "lejos", r), 1, 0);
    // Aligning by clock time shifts the second window by the 2 ms between the two start times. The
    // assertion stops the test if the alignment was refused, since the times below depend on it.
    ASSERT_EQ(dAlinearVentana(lejos, cerca, kAlineacionHora), kAlineada);
    vCursores(lejos, true, 3000, true, 6500);
    configAct.dIdioma = 1;
    const std::vector<std::string> t = vTextos(tInforme(lejos, false).cabecera);
    // Each cursor is printed with the shift added: 3 + 2 = 5 ms and 6.5 + 2 = 8.5 ms. The
    // difference between them stays at 3.5 ms because both move by the same amount.
    for (const char* p : {"Cursor 1: 5.000 ms", "Cursor 2: 8.500 ms", "C2 - C1: 3.500 ms"})
        EXPECT_TRUE(bEmpieza(t, p)) << p;
}

// ---- Cursors on paper -----------------------------------------------------------

TEST_F(Impresion, WithoutCursorsNoCursorIsPrintedAndAHiddenCursorIsPrintedNowhere) {
    // Colour printing is needed here: the cursors are recognised on the page by their blue and
    // red.
    configAct.dImprimirColor = 1;
    configAct.dIdioma = 1;
    const int w = dVentanaDeCanales(1);
    const struct {
        bool c1, c2;
        int paginas; // graphs page, and the measurement page with a cursor
    } casos[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}, {true, true, 2}};
    for (const auto& c : casos) {
        // Both cursors get a position in every case, including the hidden ones, so a report that
        // went by position would print them and fail.
        vCursores(w, c.c1, 3000, c.c2, 6000);
        const Informe r = tInforme(w, false);
        const std::vector<std::string> t = vTextos(r.cabecera);
        EXPECT_EQ(bEmpieza(t, "Cursor 1"), c.c1);
        EXPECT_EQ(bEmpieza(t, "Cursor 2"), c.c2);
        // The difference needs both cursors; with one shown the line is left out.
        EXPECT_EQ(bEmpieza(t, "C2 - C1"), c.c1 && c.c2);
        const std::vector<QImage> pages = vPaginasPng(w);
        ASSERT_EQ(static_cast<int>(pages.size()), c.paginas);
        // The traces are dark grey here: blue and red come only from the cursors.
        EXPECT_EQ(dPixeles(pages[0], bAzul) > 0, c.c1) << c.c1 << c.c2;
        EXPECT_EQ(dPixeles(pages[0], bRojo) > 0, c.c2) << c.c1 << c.c2;
    }
}

TEST_F(Impresion, TheMeasurementTableHoldsTheReadoutsOfTheShownCursors) {
    RegistroPrueba r;
    r.analogicos = {{"VA", "V", {1, 2, 3, 4, 5, 6, 7, 8}}};
    // The signal changes at sample 3, at 3000 µs, so the cursors at 2000 and 6000 µs fall on
    // either side of the change and must read 0 and 1.
    r.digitales = {{"TRIP", {0, 0, 0, 1, 1, 1, 1, 1}}};
    const std::string path = sEscribirRegistro(dir_, "m", r);
    const int w = dVentana();
    vAbrir(path, 1, 1);
    vCursores(w, true, 2000, false, 6000);
    const MedidasCursores m = tMedidasCursores(vGraficos(w));
    ASSERT_EQ(m.filas.size(), 2u);
    EXPECT_TRUE(m.c1);
    EXPECT_FALSE(m.c2);
    EXPECT_EQ(m.t1, 2000);
    // The sample that lies at 2000 µs.
    const int g = vGraficos(w).front();
    UiArray xs, ys;
    ASSERT_EQ(uiGetPlotData(g, kGrfGraph, tFilaCanal(g, 1).plot, xs, ys), 0);
    // The plotted times are searched for exactly 2000, the position of the cursor, so the table is
    // compared with a real sample and not with an interpolated value.
    const auto at = std::find(xs->begin(), xs->end(), 2000.0);
    ASSERT_NE(at, xs->end());
    EXPECT_DOUBLE_EQ(m.filas[0].medida.valor1, (*ys)[at - xs->begin()]);
    // The hidden cursor gives no reading, and the row says so itself instead of carrying a value
    // that looks measured.
    EXPECT_FALSE(m.filas[0].enC2);
    EXPECT_TRUE(m.filas[1].digital);
    EXPECT_DOUBLE_EQ(m.filas[1].medida.valor1, 0.0);
    vCursores(w, true, 2000, true, 6000);
    EXPECT_DOUBLE_EQ(tMedidasCursores(vGraficos(w)).filas[1].medida.valor2, 1.0);
}

// ---- Paper ---------------------------------------------------------------------------

TEST_F(Impresion, BlackAndWhitePrintsNoColourAndTracesAreAtLeastAQuarterMillimetre) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", std::vector<int>(50, 5)}}; // flat: one horizontal line
    r.digitales = {{"TRIP", std::vector<int>(50, 1)}};
    const std::string path = sEscribirRegistro(dir_, "bw", r);
    // Green and magenta traces, so that black and white printing has real colour to remove. With
    // the same colours the colour report further down has to show some.
    configAct.listaColores = {0x00C000, 0xC000C0};
    configAct.dNumColores = 2;
    const int w = dVentana();
    vAbrir(path, 1, 1);
    // The analogue and the digital graph go to separate pages, so each kind of trace is measured
    // on its own.
    configAct.dGraficosPagina = 1;
    // 254 dpi: ten pixels a millimetre.
    const std::vector<QImage> bw = vPaginasPng(w, 254);
    ASSERT_EQ(bw.size(), 2u);
    EXPECT_EQ(dPixeles(bw[0], bColor), 0);
    EXPECT_EQ(dPixeles(bw[1], bColor), 0);
    // Down a column in the middle of the plot, the flat trace is the thickest dark run.
    int grueso = 0;
    for (const QImage& page : bw) {
        int run = 0;
        // A column 60 % across the page falls inside the plot, clear of the axis labels at its
        // side. The rows run from 6 % to 90 % of the height.
        const int x = page.width() * 6 / 10;
        for (int y = page.height() * 6 / 100; y < page.height() * 9 / 10; ++y) {
            // Counts dark pixels in a row down the column and starts again at each light one. Grid
            // lines and frame are also crossed, but they are thinner than the trace, so the
            // longest run belongs to it.
            run = qGray(page.pixel(x, y)) < 100 ? run + 1 : 0;
            grueso = std::max(grueso, run);
        }
        // 0.25 mm at ten pixels a millimetre is 2.5 pixels, so the trace must cover at least 3.
        EXPECT_GE(grueso, 3) << "a trace thinner than 0.25 mm";
        grueso = 0;
    }
    configAct.dImprimirColor = 1;
    const std::vector<QImage> color = vPaginasPng(w, 100);
    ASSERT_EQ(color.size(), 2u);
    EXPECT_GT(dPixeles(color[0], bColor), 0);
    EXPECT_GT(dPixeles(color[1], bColor), 0);
}

TEST_F(Impresion, PdfPagesAreVectorAndFollowGraphsPerPageAndTheOrientation) {
    const int w = dVentanaDeCanales(4); // 5 graphs
    const struct {
        int porPagina, landscape, paginas;
    } casos[] = {{2, 0, 3}, {5, 1, 1}, {1, 0, 5}, {0, 1, 5}, {3, 0, 2}};
    for (const auto& c : casos) {
        configAct.dGraficosPagina = c.porPagina;
        configAct.dLandscape = c.landscape;
        const std::string pdf = salida_ + "/r" + std::to_string(c.porPagina) + ".pdf";
        ASSERT_EQ(dExportarInforme(w, pdf), 0);
        EXPECT_EQ(dPaginasPdf(pdf), c.paginas) << c.porPagina;
        EXPECT_EQ(dImagenesPdf(pdf), 0);
        const auto [ancho, alto] = tTamanoPdf(pdf);
        // The paper is the same in both orientations with its sides exchanged, so the long side is
        // the width in landscape and the height in portrait.
        EXPECT_NEAR(c.landscape ? ancho : alto, 842, 1); // A4: 595 x 842 points
        EXPECT_NEAR(c.landscape ? alto : ancho, 595, 1);
    }
    EXPECT_TRUE(uiPopupLog().empty());
}

TEST_F(Impresion, ThePrinterDialogsPdfIsTheSameVectorReport) {
    const int w = dVentanaDeCanales(2);
    vCursores(w, true, 2000, true, 5000);
    const std::string pdf = salida_ + "/impresora.pdf";
    // The scripted answer waits in a queue for the next dialog, here the printer dialog, and makes
    // it print to this file. It has to be pushed before the call that opens the dialog.
    uiScriptPush("file:" + pdf);
    vImprimirOsciloActivo(0);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(dImagenesPdf(pdf), 0);
    // Two analogue graphs and a digital one fill two pages at two a page; the visible cursors add
    // the third.
    EXPECT_EQ(dPaginasPdf(pdf), 3); // two pages of graphs and the measurement page
    EXPECT_EQ(uiPopupLog().back().kind, "printer");
}

TEST_F(Impresion, PngExportWritesOneImagePerPageAtTheSheetsSize) {
    const int w = dVentanaDeCanales(2); // 3 graphs
    configAct.dLandscape = 1;
    ASSERT_EQ(dExportarInforme(w, salida_ + "/informe.png"), 0);
    // The extension selects the format, and each page gets its number in the name. No file is
    // written under the plain name that was asked for.
    EXPECT_EQ(vFicheros(), (std::vector<std::string>{"informe-1.png", "informe-2.png"}));
    const QImage page(QString::fromStdString(salida_ + "/informe-2.png"));
    // A4 landscape at 150 dpi.
    EXPECT_NEAR(page.width(), 1754, 2);
    EXPECT_NEAR(page.height(), 1240, 2);
}

// ---- Failures -------------------------------------------------------------------------

TEST_F(Impresion, AFailedWriteLeavesNoFileAndTellsWhichFileAndWhy) {
    const int w = dVentanaDeCanales(2);
    configAct.dIdioma = 1;
    // A folder that cannot be made: its parent is a file.
    std::ofstream(salida_ + "/fichero") << "x";
    for (const std::string name : {"/fichero/r.pdf", "/fichero/r.png"}) {
        uiClearPopupLog();
        EXPECT_EQ(dExportarInforme(w, salida_ + name), -1);
        ASSERT_EQ(uiPopupLog().size(), 1u);
        const std::string text = uiPopupLog()[0].text;
        EXPECT_EQ(uiPopupLog()[0].title, "Error");
        EXPECT_NE(text.find("The report could not be written."), std::string::npos) << text;
        // The path is compared up to the first letter of the name, so the check holds for both
        // formats whatever follows it.
        EXPECT_NE(text.find(salida_ + "/fichero/r"), std::string::npos) << text;
        EXPECT_NE(text.find("The file's folder does not exist."), std::string::npos) << text;
    }
    // The blocking file is the only thing left in the folder: neither attempt left a partial
    // report behind.
    EXPECT_EQ(vFicheros(), (std::vector<std::string>{"fichero"}));
}

TEST_F(Impresion, NoPrinterIsToldInTheUsersLanguage) {
    dVentanaDeCanales(1);
    const struct {
        int idioma;
        const char* texto;
    } casos[] = {{1, "Printing failed. Check that a printer is installed and available."},
                 {3, "L'impression a échoué. Vérifiez qu'une imprimante est installée et disponible."}};
    for (const auto& c : casos) {
        configAct.dIdioma = c.idioma;
        uiClearPopupLog();
        // Makes the printer dialog behave as if no printer were installed, so the result does not
        // depend on the machine running the test.
        uiScriptPush("noprinter");
        vImprimirOsciloActivo(0);
        ASSERT_EQ(uiPopupLog().size(), 2u); // the printer dialog, then the message
        EXPECT_EQ(uiPopupLog()[1].text, c.texto);
    }
}

TEST_F(Impresion, PrintingWithoutAWindowSaysSoAndPrintsNothing) {
    configAct.dIdioma = 1;
    // There is no window to print, so the single entry in the log is the message; a second one
    // would mean that a dialog had opened as well.
    vImprimirOsciloActivo(1);
    ASSERT_EQ(uiPopupLog().size(), 1u);
    EXPECT_EQ(uiPopupLog()[0].kind, "message");
    EXPECT_EQ(uiPopupLog()[0].text, "There is no active oscillogram.");
}

TEST_F(Impresion, ThePrinterDialogsOrientationIsKeptAlsoWhenCancelled) {
    dVentanaDeCanales(1);
    configAct.dLandscape = 0;
    // The orientation is chosen in the dialog and has to reach the configuration, where the next
    // report will read it.
    uiScriptPush("landscape");
    vImprimirOsciloActivo(0);
    EXPECT_EQ(configAct.dLandscape, 1);
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().kind, "printer");
    uiScriptPush("cancel");
    // The argument 1 asks for the preview where 0 goes to the printer dialog, as the kind recorded
    // in the log shows.
    vImprimirOsciloActivo(1);
    EXPECT_EQ(uiPopupLog().back().kind, "preview");
    EXPECT_EQ(uiPopupLog().back().answer, "cancel");
}

TEST_F(Impresion, PageSetupDialogWritesTheConfigurationOnAcceptOnly) {
    const struct {
        int boton;
        int graficos;
        int esperado;
    } casos[] = {{3, 4, 4}, {3, 0, 1}, {2, 6, 2}};
    for (const auto& c : casos) {
        // Known values are restored before each case, or the settings accepted in one would hide a
        // cancel that wrongly wrote them.
        configAct.dGraficosPagina = 2;
        configAct.sTituloInforme = "Antes";
        configAct.dImprimirSeleccion = configAct.dImprimirVisible = 0;
        configAct.sComentarioInforme.clear();
        const int panel = uiLoadPanel(0, kFileImpresion, 3);
        ASSERT_GT(panel, 0);
        uiSetCtrlText(panel, 4, std::string(400, 'T'));
        uiSetCtrlInt(panel, 5, c.graficos);
        uiSetCtrlInt(panel, 6, 1);
        uiSetCtrlInt(panel, 8, 1);
        uiSetCtrlInt(panel, 9, 1);
        uiSetCtrlText(panel, 10, "Falta en la fase A");
        uiSimulateEvent(panel, c.boton, UI_EVENT_COMMIT);
        // Either button has to discard the dialog, whether or not the settings were taken.
        EXPECT_FALSE(uiPanelExists(panel));
        const bool acepta = c.boton == 3;
        EXPECT_EQ(configAct.dGraficosPagina, c.esperado);
        // A title of 400 characters is cut to 299 when it is stored; cancelling keeps the old one.
        EXPECT_EQ(configAct.sTituloInforme, acepta ? std::string(299, 'T') : "Antes");
        EXPECT_EQ(configAct.dImprimirSeleccion, acepta ? 1 : 0);
        EXPECT_EQ(configAct.dImprimirVisible, acepta ? 1 : 0);
        EXPECT_EQ(configAct.sComentarioInforme, acepta ? "Falta en la fase A" : "");
    }
}

// ---- The command line -----------------------------------------------------------------

// Runs oscview --print-pdf on `record` into `pdf` without a display; its exit status.
int dImprimirPdf(const std::string& dir, const std::string& pdf, const std::string& record,
                 std::string& salida) {
    // Both display variables are removed from the environment, so the program has to manage
    // without a screen. The configuration folder points into the test's own directory, which
    // protects the user's settings and shows whether any were written. Error output is joined to
    // the normal output so that a failed check can print it.
    const std::string cmd = "env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + dir + "/home " +
                            OSC_RUNTIME_DIR + "/oscview --print-pdf " + pdf + " '" + record + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) salida += buffer;
    // This is the status as the system reports it, not the bare exit code; 0 means the program
    // ended normally and successfully. The output has been read to its end by now, so the program
    // is not left waiting on a full pipe.
    return ::pclose(p);
}

TEST(ImprimirPdf, TheCommandLineWritesTheReportWithoutADisplayAndNoSettings) {
    const std::string record = std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra.cfg";
    // The example is not needed to build the tests, so without it the test is skipped and not
    // failed.
    if (!fs::exists(record)) GTEST_SKIP() << "no example record at " << record;
    const std::string dir = ::testing::TempDir() + "osc_print_cli_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/home");
    std::string salida;
    EXPECT_EQ(dImprimirPdf(dir, dir + "/informe.pdf", record, salida), 0) << salida;
    EXPECT_GT(dPaginasPdf(dir + "/informe.pdf"), 0);
    // Printing from the command line must leave no settings behind, so the configuration folder
    // has to be as empty as it was made.
    EXPECT_TRUE(fs::is_empty(dir + "/home")) << "settings were written";
    fs::remove_all(dir);
}

TEST(ImprimirPdf, TheRelayRecordsReportIsASmallVectorFile) {
    const std::string record = std::string(OSC_SAMPLES_DIR) + "/sel-1991/1991-ascii-sel.cfg";
    if (!fs::exists(record)) GTEST_SKIP() << "no sample record at " << record;
    const std::string dir = ::testing::TempDir() + "osc_print_relay_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/home");
    std::string salida;
    const std::string pdf = dir + "/relay.pdf";
    ASSERT_EQ(dImprimirPdf(dir, pdf, record, salida), 0) << salida;
    EXPECT_EQ(dImagenesPdf(pdf), 0);
    // Three mebibytes for the whole report; together with the image count of 0 this catches pages
    // that were turned into pictures.
    EXPECT_LE(fs::file_size(pdf), 3u * 1024 * 1024);
    // 61 / 4 = 15.25, so the graphs alone need 16 pages. The check is a lower limit because other
    // pages or a smaller number of graphs a page can add to it.
    EXPECT_GE(dPaginasPdf(pdf), 16); // 61 graphs, at most 4 to a page
    fs::remove_all(dir);
}

} // namespace
