// The printed report: pages of graphs composed into PDF files and PNG images
// without a printer, the header texts, the print line styles, the page
// settings dialog, failed writes and the --print-pdf command line.
#include "print/impresion.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "graph/entorno_grafico.h"

namespace fs = std::filesystem;

namespace {

std::string sLeer(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Pages of a PDF file: its page objects.
int dPaginasPdf(const std::string& path) {
    const std::string pdf = sLeer(path);
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// Width and height of the first page of a PDF, in points.
std::pair<double, double> tTamanoPdf(const std::string& path) {
    const std::string pdf = sLeer(path);
    std::smatch m;
    if (!std::regex_search(pdf, m, std::regex("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")))
        return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

class Impresion : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        configAct.dGraficosPagina = 2;
        configAct.dImprimirColor = 0;
        configAct.dLandscape = 0;
        configAct.sTituloInforme = "Informe";
        salida_ = ::testing::TempDir() + "osc_print_" + std::to_string(::getpid());
        fs::remove_all(salida_);
        fs::create_directories(salida_);
    }
    void TearDown() override {
        EntornoGrafico::TearDown();
        fs::remove_all(salida_);
    }

    // A window with `n` analogue channels (one graph each) and one digital channel.
    int dVentanaDeCanales(int n) {
        RegistroPrueba r;
        for (int i = 0; i < n; ++i)
            r.analogicos.push_back({"IA" + std::to_string(i + 1), "A", {0, 10, 0, -10, 0, 10, 0, -10}});
        r.digitales.push_back({"TRIP", {0, 0, 1, 1, 1, 0, 0, 0}});
        const std::string path = sEscribirRegistro(dir_, "rec", r);
        const int w = dVentana();
        vAbrir(path, n, 1);
        return w;
    }

    std::vector<std::string> vFicheros() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(salida_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string salida_;
};

TEST(PaginasInforme, GraphsGoInOrderPerPageAndBelowOneMeansOne) {
    const std::vector<int> g = {11, 12, 13, 14, 15};
    const struct {
        int porPagina;
        std::vector<std::vector<int>> paginas;
    } casos[] = {
        {2, {{11, 12}, {13, 14}, {15}}},     {5, {{11, 12, 13, 14, 15}}},
        {9, {{11, 12, 13, 14, 15}}},         {1, {{11}, {12}, {13}, {14}, {15}}},
        {0, {{11}, {12}, {13}, {14}, {15}}}, {-3, {{11}, {12}, {13}, {14}, {15}}},
    };
    for (const auto& c : casos) EXPECT_EQ(vPaginasInforme(g, c.porPagina), c.paginas) << c.porPagina;
    EXPECT_TRUE(vPaginasInforme({}, 2).empty());
}

TEST_F(Impresion, PdfPagesAreTheGraphsDividedByGraphsPerPageRoundedUp) {
    const int w = dVentanaDeCanales(4); // 4 analogue graphs and 1 digital graph
    ASSERT_EQ(vGraficos(w).size(), 5u);
    const struct {
        int porPagina;
        int paginas;
    } casos[] = {{2, 3}, {5, 1}, {1, 5}, {0, 5}, {-2, 5}, {3, 2}};
    for (const auto& c : casos) {
        configAct.dGraficosPagina = c.porPagina;
        const std::string pdf = salida_ + "/r" + std::to_string(c.porPagina) + ".pdf";
        ASSERT_EQ(dExportarInforme(w, pdf), 0);
        EXPECT_EQ(dPaginasPdf(pdf), c.paginas) << c.porPagina;
    }
    EXPECT_TRUE(uiPopupLog().empty());
}

TEST_F(Impresion, LandscapeSheetsAreWiderThanHigh) {
    const int w = dVentanaDeCanales(1);
    for (int landscape : {0, 1}) {
        configAct.dLandscape = landscape;
        const std::string pdf = salida_ + "/o" + std::to_string(landscape) + ".pdf";
        ASSERT_EQ(dExportarInforme(w, pdf), 0);
        const auto [ancho, alto] = tTamanoPdf(pdf);
        // A4: 595 x 842 points.
        EXPECT_NEAR(landscape ? ancho : alto, 842, 1);
        EXPECT_NEAR(landscape ? alto : ancho, 595, 1);
    }
}

TEST_F(Impresion, PngExportWritesOneImagePerPageAtTheSheetsSize) {
    const int w = dVentanaDeCanales(2); // 3 graphs
    configAct.dLandscape = 1;
    ASSERT_EQ(dExportarInforme(w, salida_ + "/informe.png"), 0);
    EXPECT_EQ(vFicheros(), (std::vector<std::string>{"informe-1.png", "informe-2.png"}));
    const QImage page(QString::fromStdString(salida_ + "/informe-2.png"));
    ASSERT_FALSE(page.isNull());
    // A4 landscape at 150 dpi.
    EXPECT_NEAR(page.width(), 1754, 2);
    EXPECT_NEAR(page.height(), 1240, 2);
    // The traces and the frame are drawn: not a blank page.
    int oscuros = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) oscuros += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(oscuros, 500);
}

TEST_F(Impresion, ALongTitleIsCutInsideTheSheet) {
    const int w = dVentanaDeCanales(1);
    configAct.sTituloInforme = std::string(300, 'W');
    ASSERT_EQ(dExportarInforme(w, salida_ + "/t.png"), 0);
    const QImage page(QString::fromStdString(salida_ + "/t-1.png"));
    ASSERT_FALSE(page.isNull());
    // The title's row, 1 cm from the top (150 dpi: 59 pixels) and 19 page pixels high.
    const double escala = 150.0 / 96.0;
    auto oscuros = [&](int x0, int x1) {
        int n = 0;
        for (int y = static_cast<int>(40 * escala); y < static_cast<int>(56 * escala); ++y)
            for (int x = x0; x < x1; ++x) n += qGray(page.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(oscuros(page.width() / 4, 3 * page.width() / 4), 100); // the title is there
    // Left and right of the frame (1 cm) nothing: the title did not run off.
    const int margen = static_cast<int>(35 * escala);
    EXPECT_EQ(oscuros(0, margen), 0);
    EXPECT_EQ(oscuros(page.width() - margen, page.width()), 0);
}

TEST_F(Impresion, HeaderTextsInTheRunningLanguageAndTheWindowsUnit) {
    const int w = dVentanaDeCanales(1);
    const int g = vGraficos(w).front();
    UiArray xs, ys;
    ASSERT_EQ(uiGetPlotData(g, kGrfGraph, tFilaCanal(g, 1).plot, xs, ys), 0);
    const double duracion = xs->back();
    uiSetCtrlDouble(g, kGrfPosTrigger, 2000.0);
    uiSetCtrlDouble(g, kGrfPosCursor1, 3000.0);
    uiSetCtrlDouble(g, kGrfPosCursor2, 6500.0);
    char ms[64], us[64];
    std::snprintf(ms, sizeof ms, "Duration: %.3f ms", duracion / 1000);
    std::snprintf(us, sizeof us, "Duración: %.0f µs", duracion);
    const struct {
        int idioma;
        int unidad;
        std::vector<std::string> textos; // duration, values, start, trigger, cursor 1, cursor 2
    } casos[] = {
        {1, 1000, {ms, "Primary values", "Start: ", "Trigger: ", "Cursor 1: 1.000 ms", "Cursor 2: 4.500 ms"}},
        {0, 1, {us, "Valores primarios", "Inicio: ", "Disparo: ", "Cursor 1: 1000 µs", "Cursor 2: 4500 µs"}},
    };
    for (const auto& c : casos) {
        configAct.dIdioma = c.idioma;
        uiSetCtrlInt(w, kOsciloUnidad, c.unidad);
        const std::vector<TextoCabecera> cabecera = vCabeceraInforme(w, 1123);
        ASSERT_EQ(cabecera.size(), 8u);
        EXPECT_NE(cabecera[0].texto.find("rec.cfg"), std::string::npos);
        for (size_t i = 0; i < c.textos.size(); ++i)
            EXPECT_EQ(cabecera[i + 1].texto.rfind(c.textos[i], 0), 0u)
                << cabecera[i + 1].texto << " / " << c.textos[i];
        EXPECT_TRUE(cabecera[7].titulo);
        EXPECT_EQ(cabecera[7].texto, "Informe");
        EXPECT_EQ(cabecera[7].left, 1123 / 2);
    }
    uiSetCtrlInt(w, kOsciloPrimSec, 2);
    configAct.dIdioma = 1;
    EXPECT_EQ(vCabeceraInforme(w, 1123)[2].texto, "Secondary values");
}

TEST_F(Impresion, BlackAndWhiteUsesThePrintLineStylesAndColourKeepsTheColours) {
    RegistroPrueba r;
    r.analogicos = {{"IA", "A", {0, 5, 0, -5}}, {"IB", "A", {0, 4, 0, -4}}};
    r.digitales = {{"TRIP", {0, 1, 1, 0}}};
    const std::string path = sEscribirRegistro(dir_, "bw", r);
    dVentana(1); // superposed: both currents in one graph
    vAbrir(path, 2, 1);
    const std::vector<int> graphs = vGraficos(dGetPnlOscilos());
    ASSERT_EQ(graphs.size(), 2u);
    const int analogico = graphs[0], digital = graphs[1];
    ASSERT_EQ(dNumCanalesGrafico(analogico), 2);
    // Print line styles 0 and 2 for the two currents, 3 for the digital channel.
    for (auto [graph, row, estilo] : {std::tuple{analogico, 1, 0}, {analogico, 2, 2}, {digital, 1, 3}}) {
        FilaCanal f = tFilaCanal(graph, row);
        f.estilo = estilo;
        vEscribirFilaCanal(graph, row, f);
    }
    const int page = uiNewPanel(0, "page", 0, 0, 800, 1000);
    ASSERT_GT(page, 0);
    auto estilos = [&](int graph, int& control) {
        std::vector<std::pair<int, UiLineStyle>> out;
        std::vector<TextoCabecera> textos;
        control = dDuplicarGrafico(page, graph, 0, 100, 300, 900, 1, textos);
        // The traces are the plots of as many X values as the source's.
        for (int plot : uiGetPlots(page, control))
            if (uiGetPlotPointCount(page, control, plot) == 4)
                out.push_back({uiGetPlotColor(page, control, plot), uiGetPlotStyle(page, control, plot)});
        return out;
    };
    int c = 0;
    configAct.dImprimirColor = 0;
    EXPECT_EQ(estilos(analogico, c),
              (std::vector<std::pair<int, UiLineStyle>>{{0x000000, UI_LINE_SOLID}, {0x000000, UI_LINE_DOT}}));
    EXPECT_EQ(uiGetPlotAreaColor(page, c), 0xFFFFFF);
    EXPECT_EQ(estilos(digital, c), (std::vector<std::pair<int, UiLineStyle>>{{0x000000, UI_LINE_SOLID}}));
    configAct.dImprimirColor = 1;
    const int colorA = uiGetPlotColor(analogico, kGrfGraph, tFilaCanal(analogico, 1).plot);
    const int colorB = uiGetPlotColor(analogico, kGrfGraph, tFilaCanal(analogico, 2).plot);
    EXPECT_EQ(estilos(analogico, c),
              (std::vector<std::pair<int, UiLineStyle>>{{colorA, UI_LINE_SOLID}, {colorB, UI_LINE_SOLID}}));
    uiDiscardPanel(page);
}

TEST_F(Impresion, TheTimeAxisOfTheCopyCountsFromTheTriggerInTheWindowsUnit) {
    const int w = dVentanaDeCanales(1);
    const int g = vGraficos(w).front();
    uiSetCtrlDouble(g, kGrfPosTrigger, 2000.0);
    uiSetCtrlInt(w, kOsciloUnidad, 1000);
    double xmin = 0, xmax = 0;
    uiGetAxisRange(g, kGrfGraph, UI_AXIS_X, xmin, xmax);
    const int page = uiNewPanel(0, "page", 0, 0, 800, 1000);
    std::vector<TextoCabecera> textos;
    const int c = dDuplicarGrafico(page, g, 0, 100, 300, 900, 0, textos);
    double pmin = 0, pmax = 0;
    uiGetAxisRange(page, c, UI_AXIS_X, pmin, pmax);
    EXPECT_DOUBLE_EQ(pmin, (xmin - 2000.0) / 1000.0);
    EXPECT_DOUBLE_EQ(pmax, (xmax - 2000.0) / 1000.0);
    // The channel label and both cursor values are written left of the graph.
    const auto tiene = [&](const std::string& prefijo) {
        return std::any_of(textos.begin(), textos.end(),
                           [&](const TextoCabecera& t) { return t.texto.rfind(prefijo, 0) == 0; });
    };
    EXPECT_TRUE(tiene("IA1"));
    EXPECT_TRUE(tiene("C1:"));
    EXPECT_TRUE(tiene("C2:"));
    uiDiscardPanel(page);
}

TEST_F(Impresion, AFailedWriteLeavesNoFileAndTellsWhichFile) {
    const int w = dVentanaDeCanales(2);
    // A folder that cannot be made: its parent is a file.
    std::ofstream(salida_ + "/fichero") << "x";
    for (const std::string name : {"/fichero/r.pdf", "/fichero/r.png"}) {
        uiClearPopupLog();
        EXPECT_EQ(dExportarInforme(w, salida_ + name), -1);
        ASSERT_EQ(uiPopupLog().size(), 1u);
        EXPECT_EQ(uiPopupLog()[0].title, "Error");
        EXPECT_NE(uiPopupLog()[0].text.find(salida_ + name), std::string::npos);
    }
    EXPECT_EQ(vFicheros(), (std::vector<std::string>{"fichero"}));
}

TEST_F(Impresion, PrintingWithoutAWindowSaysSoAndPrintsNothing) {
    configAct.dIdioma = 1;
    vImprimirOsciloActivo(1);
    ASSERT_EQ(uiPopupLog().size(), 1u);
    EXPECT_EQ(uiPopupLog()[0].kind, "message");
    EXPECT_EQ(uiPopupLog()[0].text, "There is no active oscillogram.");
}

TEST_F(Impresion, ThePrinterDialogsOrientationIsKeptAlsoWhenCancelled) {
    dVentanaDeCanales(1);
    configAct.dLandscape = 0;
    uiScriptPush("landscape");
    vImprimirOsciloActivo(0);
    EXPECT_EQ(configAct.dLandscape, 1);
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().kind, "printer");
    uiScriptPush("cancel");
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
        configAct.dGraficosPagina = 2;
        configAct.sTituloInforme = "Antes";
        const int panel = uiLoadPanel(0, kFileImpresion, 3);
        ASSERT_GT(panel, 0);
        uiSetCtrlText(panel, 4, std::string(400, 'T'));
        uiSetCtrlInt(panel, 5, c.graficos);
        uiSetCtrlInt(panel, 6, 1);
        uiSimulateEvent(panel, c.boton, UI_EVENT_COMMIT);
        EXPECT_FALSE(uiPanelExists(panel));
        EXPECT_EQ(configAct.dGraficosPagina, c.esperado);
        EXPECT_EQ(configAct.sTituloInforme, c.boton == 3 ? std::string(299, 'T') : "Antes");
    }
}

TEST(ImprimirPdf, TheCommandLineWritesTheReportWithoutADisplayAndNoSettings) {
    const std::string dir = ::testing::TempDir() + "osc_print_cli_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/home");
    const std::string pdf = dir + "/informe.pdf";
    const std::string record = std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra.cfg";
    const std::string cmd = "env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + dir + "/home " +
                            OSC_RUNTIME_DIR + "/oscview --print-pdf " + pdf + " '" + record + "' 2>&1";
    if (!fs::exists(record)) GTEST_SKIP() << "no example record at " << record;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512];
    std::string salida;
    while (std::fgets(buffer, sizeof buffer, p)) salida += buffer;
    EXPECT_EQ(::pclose(p), 0) << salida;
    EXPECT_GT(dPaginasPdf(pdf), 0);
    EXPECT_TRUE(fs::is_empty(dir + "/home")) << "settings were written";
    fs::remove_all(dir);
}

} // namespace
