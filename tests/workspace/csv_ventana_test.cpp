// The current window's samples as CSV: the rows of the range the active
// graph shows, as osctool csv writes them; the selected channels alone;
// channels of a record at other times left out and named; a record's own
// file and an unwritable folder refused.
#include "graph/entorno_grafico.h"
#include "workspace/csv_ventana.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the CR of each line end, which one of the tests looks for. A file that can't
// be opened reads as empty text.
std::string sLeer(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The lines of a CSV text, CR LF taken off.
std::vector<std::string> vLineas(const std::string& texto) {
    std::vector<std::string> lineas;
    std::istringstream in(texto);
    // A line end at the close of the text adds no empty line, so the number of lines is the header
    // plus the rows.
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lineas.push_back(l);
    }
    return lineas;
}

// The given columns (0 = time) of a CSV line.
std::string sColumnas(const std::string& linea, const std::vector<size_t>& columnas) {
    std::vector<std::string> campos;
    std::istringstream in(linea);
    for (std::string c; std::getline(in, c, ',');) campos.push_back(c);
    std::string r;
    // A column that the line lacks becomes a question mark, so a short row fails the comparison
    // and nothing is read past its end.
    for (size_t c : columnas) r += (r.empty() ? "" : ",") + (c < campos.size() ? campos[c] : "?");
    return r;
}

class CsvVentanaTest : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        // The tool may not have been built; the tests that compare with its output look for this
        // path first and skip if it is absent.
        osctool_ = std::string(OSC_RUNTIME_DIR) + "/osctool";
    }

    // Thirty samples at the given rate: 1000 per second puts them at 0 to 29000 microseconds, and
    // 500 per second puts them 2000 apart.
    std::string sRegistro(const std::string& nombre, double tasa) {
        RegistroPrueba r;
        r.tasa = tasa;
        CanalPrueba ia{"IA", "A", {}}, vb{"VB", "kV", {}};
        DigitalPrueba disparo{"DISPARO", {}};
        // The three channels follow different patterns, a rising square, a falling line and a
        // pulse over samples 12 to 19, so that a swapped column or a shifted row shows in the
        // comparison.
        for (int k = 0; k < 30; ++k) {
            ia.muestras.push_back(k * k - 100);
            vb.muestras.push_back(7 - k);
            disparo.muestras.push_back(k >= 12 && k < 20);
        }
        r.analogicos = {ia, vb};
        r.digitales = {disparo};
        return sEscribirRegistro(dir_, nombre, r);
    }

    // osctool csv of the record: its lines.
    std::vector<std::string> vOsctool(const std::string& record) {
        // The output name is the same at each call, so the lines are read back before returning.
        const std::string salida = dir_.path("osctool.csv");
        const std::string cmd = "'" + osctool_ + "' csv '" + record + "' '" + salida + "' 2>/dev/null";
        // An ASSERT can't be used in a function that returns a value, so a failed run is noted and
        // the function goes on.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return vLineas(sLeer(salida));
    }

    std::string osctool_;
};

TEST_F(CsvVentanaTest, TheVisibleRangeGivesOsctoolsRowsForIt) {
    if (!std::filesystem::exists(osctool_)) GTEST_SKIP() << "osctool is not built";
    const std::string path = sRegistro("r", 1000.0);
    dVentana();
    vAbrir(path, 2, 1);
    const std::vector<std::string> todas = vOsctool(path);
    // The header and thirty samples. As the header is element 0, sample k is element k + 1.
    ASSERT_EQ(todas.size(), 31u);
    const int g = dGetGraficoActivoOscilo();
    // Ranges on samples, between samples, and the whole record.
    const struct {
        double x0, x1;
        size_t desde, hasta; // rows of osctool's output (1 = first sample)
    } casos[] = {{5000, 12000, 6, 13}, {4500, 12500, 6, 13}, {0, 29000, 1, 30}, {28999, 40000, 30, 30}};
    // Samples are 1000 microseconds apart, so 5000 to 12000 covers samples 5 to 12, rows 6 to 13.
    // The range 4500 to 12500 gives the same rows, because only samples inside it count and the
    // limits are not rounded outwards. From 28999 on only the last sample is left, row 30.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.x0) + ".." + std::to_string(c.x1));
        uiSetAxisRange(g, kGrfGraph, UI_AXIS_X, false, c.x0, c.x1);
        CsvVentana csv;
        MensajeGrabado error;
        const std::string salida = dir_.path("ventana.csv");
        ASSERT_EQ(dGuardarCsvVentana(salida, csv, error), 0) << error.key;
        EXPECT_TRUE(csv.fuera.empty());
        std::vector<std::string> esperado{todas.front()};
        // The end of the copied range is exclusive, hence the + 1 to take in the last row.
        esperado.insert(esperado.end(), todas.begin() + c.desde, todas.begin() + c.hasta + 1);
        EXPECT_EQ(vLineas(sLeer(salida)), esperado);
        // vLineas has already dropped the CR, so the line ends are checked on the raw text.
        EXPECT_NE(sLeer(salida).find("\r\n"), std::string::npos);
    }
}

TEST_F(CsvVentanaTest, SelectedChannelsAloneAndThoseOfOtherTimesLeftOut) {
    if (!std::filesystem::exists(osctool_)) GTEST_SKIP() << "osctool is not built";
    const std::string path = sRegistro("r", 1000.0);
    const std::string otro = sRegistro("lento", 500.0);
    const int w = dVentana();
    vAbrir(path, 2, 1);
    const std::vector<std::string> todas = vOsctool(path);
    dAddCanal(otro, 1, 0, -1, -1, 1.0, 1); // the same name, at other times
    const std::vector<int> graficos = vGraficos(w);
    ASSERT_GE(graficos.size(), 3u);

    // Nothing is selected yet, so this first save takes the channels of the window, apart from the
    // one whose sample times differ.
    CsvVentana csv;
    MensajeGrabado error;
    const std::string salida = dir_.path("todo.csv");
    ASSERT_EQ(dGuardarCsvVentana(salida, csv, error), 0);
    ASSERT_EQ(csv.fuera.size(), 1u);
    EXPECT_EQ(vLineas(sLeer(salida)).front(), todas.front()); // time_us,IA,VB,DISPARO

    // The digital channel and VB selected, in that order: those columns.
    for (int g : graficos)
        for (const FilaCanal& c : vCanalesGrafico(g))
            if (c.path == path && ((c.numero == 1 && uiGetCtrlInt(g, kGrfTipo) == 1) ||
                                   (c.numero == 2 && uiGetCtrlInt(g, kGrfTipo) == 0))) {
                // Analogue and digital channels are numbered separately, so the type of the graph
                // is needed with the number: type 1 with number 1 is DISPARO, type 0 with number 2
                // is VB.
                FilaSeleccion sel;
                sel.tipo = uiGetCtrlInt(g, kGrfTipo);
                sel.oscilo = w;
                sel.grafico = g;
                sel.plot = c.plot;
                sel.path = path;
                sel.numero = c.numero;
                vAnadirFilaSeleccion(sel);
            }
    // Exactly two rows, which also shows that the channel of the slower record was not picked up.
    ASSERT_EQ(dFilasSeleccion(), 2);
    ASSERT_EQ(dGuardarCsvVentana(salida, csv, error), 0);
    const std::vector<std::string> lineas = vLineas(sLeer(salida));
    // A selection narrows the columns only; the rows are still those of the whole record.
    ASSERT_EQ(lineas.size(), todas.size());
    // The columns are expected in the order of selection, which here follows the order of the
    // graphs, so it is read from the first selected row and not assumed. In the tool's output VB
    // is column 2 and DISPARO column 3.
    const bool digitalPrimero = tFilaSeleccion(1).tipo == 1;
    const std::vector<size_t> columnas =
        digitalPrimero ? std::vector<size_t>{0, 3, 2} : std::vector<size_t>{0, 2, 3};
    for (size_t i = 0; i < lineas.size(); ++i) EXPECT_EQ(lineas[i], sColumnas(todas[i], columnas)) << i;
}

TEST_F(CsvVentanaTest, ARecordsOwnFileAndAnUnwritableFolderAreRefused) {
    const std::string path = sRegistro("r", 1000.0);
    dVentana();
    vAbrir(path, 2, 1);
    // The contents are compared as well as the result, since a refusal that came after opening the
    // file for writing would already have emptied it.
    const std::string antes = sLeer(path);
    CsvVentana csv;
    MensajeGrabado error;
    EXPECT_EQ(dGuardarCsvVentana(path, csv, error), -1);
    EXPECT_EQ(error.key, "ERROR_FOPEN");
    EXPECT_EQ(sLeer(path), antes);
    // The record's path ends in a four-character extension, replaced here to reach its data file,
    // which must be refused too.
    const std::string dat = path.substr(0, path.size() - 4) + ".dat";
    const std::string datAntes = sLeer(dat);
    EXPECT_EQ(dGuardarCsvVentana(dat, csv, error), -1);
    EXPECT_EQ(sLeer(dat), datAntes);
    EXPECT_EQ(dGuardarCsvVentana(dir_.path("no/existe/x.csv"), csv, error), -1);
    EXPECT_FALSE(error.key.empty());
    // The missing folder is not created either.
    EXPECT_FALSE(std::filesystem::exists(dir_.path("no/existe/x.csv")));

    // From the menu: a name without extension gets .csv; a failure is said.
    uiScriptPush(dir_.path("muestras"));
    // The file name is asked for during the call, so the scripted answer has to be queued before
    // it.
    vExportarCsvVentana();
    EXPECT_TRUE(std::filesystem::exists(dir_.path("muestras.csv")));
    EXPECT_TRUE(uiLastMessage().empty()) << uiLastMessage();
    uiScriptPush(dir_.path("no/existe/x.csv"));
    vExportarCsvVentana();
    EXPECT_NE(uiLastMessage().find("no/existe/x.csv"), std::string::npos) << uiLastMessage();
}

TEST_F(CsvVentanaTest, WithNoWindowNothingIsWritten) {
    CsvVentana csv;
    MensajeGrabado error;
    EXPECT_EQ(dGuardarCsvVentana(dir_.path("x.csv"), csv, error), -1);
    EXPECT_EQ(error.key, "NO_OSCILO");
    EXPECT_FALSE(std::filesystem::exists(dir_.path("x.csv")));
    // No answer is queued here: without a window the export gives its message and needs no file
    // name.
    vExportarCsvVentana();
    EXPECT_FALSE(uiLastMessage().empty());
    EXPECT_EQ(uiScriptPending(), 0);
}

} // namespace
