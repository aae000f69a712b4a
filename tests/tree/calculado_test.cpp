// Calculated channels in a window, on the example record: their values, the
// readouts, superposition, the report, the save (read back by us and by
// another tool's reader), their lifetime and the refusals that point at the
// place, through the dialog too.
#include "analisis/medicion.h"
#include "phasors_ventana/ventana_fasores.h"
#include "print/informe.h"
#include "records/registro.h"
#include "records/registro_calculado.h"
#include "tree/calculado.h"
#include "tree/deshacer.h"
#include "tree/entorno_arbol.h"
#include "tree/menu_datos.h"
#include "workspace/csv_ventana.h"
#include "workspace/salvar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Adds channels computed from a formula to a window on an opened record and follows them through
// the rest of the program. dEjemplo opens the example, tCalcular adds a channel and hands back its
// plotted points, and the tests compare these with the source traces or with what other parts
// read, print or write. Current window, current graph, selection and clipboard are shared state,
// so a test selects a window or graph before calling a function that takes none. The lifetime
// tests use the channel's path to ask whether its record is still held.
const std::string kEjemplo = std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra.cfg";

class Calculado : public EntornoArbol {
protected:
    void TearDown() override {
        EntornoArbol::TearDown();
        // The base teardown goes first; dropping the calculated records is the last step of each
        // test.
        vQuitarRegistrosCalculados({});
    }

    // The example record in a window: IA IB IC IN VA VB VC VN and six digital channels.
    int dEjemplo(int superpuesto = 0) {
        const int w = dVentana(superpuesto);
        vAbrir(kEjemplo, 8, 6);
        return w;
    }

    // The trace `plot` of `graph`.
    struct Traza {
        // Stays at -1 when tTrazaNombre finds no trace.
        int graph = -1;
        FilaCanal fila;
        std::vector<double> x, y;
    };
    // The points are copied out of the plot, so a trace taken before a change can be compared with
    // one taken after it.
    static Traza tTraza(int graph, int plot) {
        Traza t;
        t.graph = graph;
        t.fila = tFilaCanal(graph, dFilaCanal(graph, plot));
        UiArray x, y;
        EXPECT_EQ(uiGetPlotData(graph, kGrfGraph, plot, x, y), 0);
        // A failed EXPECT does not stop the function, so the pointers are tested before use.
        if (x && y) {
            t.x = *x;
            t.y = *y;
        }
        return t;
    }
    // The first trace of the window whose label begins with `nombre` + " ->".
    static Traza tTrazaNombre(int w, const std::string& nombre) {
        // The arrow is part of the match: "IA ->" finds "IA -> (A)" but not a longer name that
        // starts with IA.
        for (int g : vGraficos(w))
            for (const FilaCanal& f : vCanalesGrafico(g))
                if (f.etiqueta.rfind(nombre + " ->", 0) == 0) return tTraza(g, f.plot);
        // ADD_FAILURE, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        ADD_FAILURE() << "no trace " << nombre;
        return {};
    }

    // Adds the calculated channel and gives its trace.
    Traza tCalcular(int w, const std::string& nombre, const std::string& formula,
                    const std::string& unidad = "A") {
        RechazoCalculado r;
        const int plot = dAnadirCanalCalculado(w, nombre, unidad, formula, r);
        // A refusal returns -1 and fills r, whose key and text then explain the failure.
        EXPECT_GT(plot, 0) << formula << ": " << r.clave << " " << sTextoRechazo(r, formula);
        // The plot number alone does not tell which graph holds the new trace, so it is looked up
        // by name.
        return tTrazaNombre(w, nombre);
    }
};

TEST_F(Calculado, SumAndMagnitudeOfTheExampleAreItsPointWiseValues) {
    const int w = dEjemplo();
    // Marked as saved beforehand, so the 0 expected at the end must come from adding the channels.
    uiSetCtrlInt(w, kOsciloSalvado, 1);
    const int graficos = int(vGraficos(w).size());
    const Traza s = tCalcular(w, "SUM3", "IA+IB+IC");
    const Traza a = tCalcular(w, "ABS1", "abs(IA)");
    // A formula may name a calculated channel, and channels in brackets.
    const Traza d = tCalcular(w, "TWICE", "SUM3*2 - [IN]", "");
    const Traza ia = tTrazaNombre(w, "IA"), ib = tTrazaNombre(w, "IB"), ic = tTrazaNombre(w, "IC"),
                in = tTrazaNombre(w, "IN");
    // The size also covers samples 300 and 540, which other tests pick from this record.
    ASSERT_EQ(ia.y.size(), 1000u);
    ASSERT_EQ(s.y.size(), ia.y.size());
    ASSERT_EQ(a.y.size(), ia.y.size());
    EXPECT_EQ(s.x, ia.x);
    int distintos = 0;
    for (size_t i = 0; i < ia.y.size(); ++i) {
        // Sums get 1e-9 for rounding, while abs changes nothing but the sign and is held to double
        // precision. The third check covers operator precedence and a formula that uses another
        // calculated channel.
        ASSERT_NEAR(s.y[i], ia.y[i] + ib.y[i] + ic.y[i], 1e-9) << i;
        ASSERT_DOUBLE_EQ(a.y[i], std::fabs(ia.y[i])) << i;
        ASSERT_NEAR(d.y[i], 2 * s.y[i] - in.y[i], 1e-9) << i;
        distintos += ia.y[i] < 0.0;
    }
    EXPECT_GT(distintos, 100); // abs had negative values to change

    // Each a trace of a graph of its own, named and with its units, in the
    // data tree, and a change to save.
    EXPECT_EQ(int(vGraficos(w).size()), graficos + 3);
    EXPECT_EQ(s.fila.etiqueta, "SUM3 -> (A)");
    // An empty unit still leaves its brackets in the label.
    EXPECT_EQ(d.fila.etiqueta, "TWICE -> ()");
    EXPECT_TRUE(bRegistroCalculado(s.fila.path));
    // The calculated channel has a path of its own, from which the record it was computed on can
    // be found.
    EXPECT_EQ(sRegistroBase(s.fila.path), kEjemplo);
    EXPECT_TRUE(bNodo(sKeyCanal(w, s.graph, s.fila.plot)));
    EXPECT_EQ(uiTreeText(P(), C(), sKeyCanal(w, s.graph, s.fila.plot)), "SUM3 -> (A)");
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 0);
}

TEST_F(Calculado, ItIsCursoredAsItsRecordIs) {
    const int w = dEjemplo();
    const Traza a = tCalcular(w, "ABS1", "abs(IA)"), ia = tTrazaNombre(w, "IA");
    // A sample well past the first cycle (40 samples at 2000/s and 50 Hz).
    const double x = ia.x[300];
    // Sample 300 is 300 / 40 = 7.5 cycles into the record, so a whole cycle of samples lies behind
    // it for the RMS.
    double xs = 0, ys = 0, rms = 0, xa = 0, ya = 0, rmsa = 0;
    vGetValorXY(ia.graph, ia.fila.path, ia.fila.plot, 0, x, xs, ys, rms);
    vGetValorXY(a.graph, a.fila.path, a.fila.plot, 0, x, xa, ya, rmsa);
    EXPECT_DOUBLE_EQ(xa, xs);
    EXPECT_DOUBLE_EQ(ya, std::fabs(ys));
    // The tolerance of the next check is a fraction of rms, so a zero rms would make it
    // meaningless.
    EXPECT_GT(rms, 0.0);
    EXPECT_NEAR(rmsa, rms, 1e-9 * rms); // |x|² is x²: the same cycle RMS

    // Its graph's cursor, placed there, reads the value out.
    vSetGrafico(a.graph);
    // vMostrarCursor is given no graph; it relies on the vSetGrafico just before it.
    vMostrarCursor(kCursor1, 0, x, 0);
    EXPECT_DOUBLE_EQ(uiGetCtrlDouble(a.graph, kGrfPosCursor1), x);
    EXPECT_NEAR(uiGetCtrlDouble(a.graph, kGrfValor), std::fabs(ys), 1e-6 * std::fabs(ys));
}

TEST_F(Calculado, TheMeasurementTableAndThePhasorWindowReadItAsTheChannelItCopies) {
    const int w = dEjemplo();
    const Traza copia = tCalcular(w, "COPIA", "IA"), ia = tTrazaNombre(w, "IA");
    // Identical points to begin with, so a difference further on can only come from the code that
    // reads them.
    ASSERT_EQ(copia.y, ia.y);
    const double x = ia.x[540]; // within the fault
    // Each graph is made current before its cursor moves, since vCursorChanged takes no graph.
    // Both cursors stand at the same x, which makes the two table rows comparable.
    for (const Traza& t : {ia, copia}) {
        vSetGrafico(t.graph);
        uiSetCursorPos(t.graph, kGrfGraph, kCursor1, x, 0.0);
        uiSetCtrlInt(t.graph, kGrfCursorMovil, kCursor1);
        vCursorChanged(1);
    }
    vShowMedidasPanel(1);
    // The pointers refer to rows of the list vFilasMedidas gives, so that list must stay as it is
    // until the checks below are done.
    const FilaMedida* filas[2] = {};
    for (const FilaMedida& f : vFilasMedidas()) {
        if (f.nombre == "IA -> (A)") filas[0] = &f;
        if (f.nombre == "COPIA -> (A)") filas[1] = &f;
    }
    ASSERT_TRUE(filas[0] && filas[1]);
    EXPECT_EQ(filas[1]->unidad, "A");
    EXPECT_DOUBLE_EQ(filas[1]->medida.valor1, filas[0]->medida.valor1);
    EXPECT_GT(filas[0]->medida.rms1, 0.0);
    EXPECT_DOUBLE_EQ(filas[1]->medida.rms1, filas[0]->medida.rms1);
    pnlMedidas_pnlMedidas(pnlMedidas, 0, UI_EVENT_CLOSE, nullptr, 0, 0);

    vAddCanalSeleccion(ia.graph, ia.fila.plot, 0);
    vAddCanalSeleccion(copia.graph, copia.fila.plot, 0);
    vShowFasoresSeleccionPanel(1);
    ASSERT_GT(pnlFasores, 0);
    // Both rows of a list read alike but for the name.
    std::istringstream texto(sTextoFasores(pnlFasores));
    std::string filaIa, filaCopia;
    // Picks out the two rows by name and keeps the text in front of each name, which holds the
    // figures. The search ends once both are found.
    for (std::string linea; std::getline(texto, linea) && (filaIa.empty() || filaCopia.empty());) {
        if (linea.find("COPIA") != std::string::npos) filaCopia = linea.substr(0, linea.find("COPIA"));
        if (linea.find(" IA") != std::string::npos && filaIa.empty())
            filaIa = linea.substr(0, linea.find(" IA"));
    }
    ASSERT_FALSE(filaCopia.empty()) << sTextoFasores(pnlFasores);
    // Requires a non-zero digit, so two rows of zeros cannot pass as equal.
    EXPECT_NE(filaIa.find_first_of("123456789"), std::string::npos) << filaIa;
    // filaIa was cut at the blank before its name and filaCopia at the name itself, so only the
    // length of filaIa is compared.
    EXPECT_EQ(filaCopia.substr(0, filaIa.size()), filaIa) << sTextoFasores(pnlFasores);
    uiDiscardPanel(pnlFasores);
}

TEST_F(Calculado, SuperposingKeepsItAndClosingTheWindowReleasesIt) {
    const int w = dEjemplo();
    const Traza antes = tCalcular(w, "SUM3", "IA+IB+IC");
    // The window is made current first, as vSuperponerOscilo does not take one.
    vSetPnlOscilos(w);
    vSuperponerOscilo(1);
    ASSERT_EQ(dGetNumOscilos(), 1);
    // One window remains after superposing, so traces are looked up afresh in it and w is not used
    // again.
    const int nueva = dGetPnlOscilosFila(1);
    const Traza despues = tTrazaNombre(nueva, "SUM3");
    // The same path shows that the channel was carried over and not created a second time.
    EXPECT_EQ(despues.fila.path, antes.fila.path);
    EXPECT_EQ(despues.y, antes.y);
    EXPECT_TRUE(bRegistroCalculado(antes.fila.path));
    // Shared by unit with the currents of its record.
    EXPECT_EQ(despues.graph, tTrazaNombre(nueva, "IA").graph);

    vErasePnlOscilos(nueva, 0);
    // The one window that showed the channel is gone, so its record must be gone too.
    EXPECT_FALSE(bRegistroCalculado(antes.fila.path));
}

TEST_F(Calculado, ClosingTheLastWindowOfItsRecordLetsGoOfBothHandles) {
    const int w = dEjemplo();
    const Traza s = tCalcular(w, "SUM3", "IA+IB+IC");
    // Weak pointers observe the records without holding them; a shared_ptr here would itself keep
    // them open.
    const std::weak_ptr<Registro> base = pRegistroAbierto(kEjemplo),
                                  calculado = pRegistroAbierto(s.fila.path);
    // Both records must be alive before the window closes, or finding them expired later would
    // prove nothing.
    ASSERT_NE(base.lock()->pStore(), nullptr);
    ASSERT_NE(calculado.lock()->pCalculado(), nullptr);
    vErasePnlOscilos(w, 0);
    EXPECT_TRUE(base.expired());
    EXPECT_TRUE(calculado.expired());
}

TEST_F(Calculado, TheClipboardAndOtherWindowsKeepItAlive) {
    const int w = dEjemplo();
    const Traza s = tCalcular(w, "SUM3", "IA+IB+IC");
    vAddCanalSeleccion(s.graph, s.fila.plot, 0);
    vCopySeleccion();
    const int otra = dVentana();
    // Pasting goes to the current graph, so one of the second window is selected first.
    vSetGrafico(vGraficos(otra).front());
    vPasteSeleccion();
    EXPECT_EQ(tTrazaNombre(otra, "SUM3").y, s.y);

    vErasePnlOscilos(w, 0);
    EXPECT_TRUE(bRegistroCalculado(s.fila.path)); // the other window shows it
    // The clipboard is emptied before the second window closes, because a copied channel also
    // keeps the record.
    vVaciarClipboard();
    vErasePnlOscilos(otra, 0);
    EXPECT_FALSE(bRegistroCalculado(s.fila.path));
}

TEST_F(Calculado, ADeletedOneTheHistoryCanBringBackKeepsItsRecord) {
    const int w = dEjemplo();
    // A second window is opened just to be closed later, while the deleted channels exist only in
    // the history.
    const int otra = dAbrir(sRegistroA(), 2, 0);
    const Traza s = tCalcular(w, "SUM3", "IA+IB+IC");
    const Traza a = tCalcular(w, "ABS1", "abs(IA)");
    vAccionBorrarCanal(s.graph, s.fila.plot); // its graph set aside whole
    vAccionBorrarGrafico(a.graph);
    vErasePnlOscilos(otra, 0); // a window closes: what the history keeps stays
    EXPECT_TRUE(bRegistroCalculado(s.fila.path));
    EXPECT_TRUE(bRegistroCalculado(a.fila.path));
    // Two deletions, two undo steps, the latest first: the graph of ABS1 returns, then the channel
    // SUM3.
    vDeshacer();
    vDeshacer();
    const Traza vuelta = tTrazaNombre(w, "SUM3");
    EXPECT_EQ(vuelta.y, s.y);
    GeneralHead head;
    // Reading the head shows that the record itself can still be opened, not merely that its
    // points were kept in the plot.
    EXPECT_EQ(dSetFiles(vuelta.fila.path), 0);
    EXPECT_EQ(dReadHead(head), 0);
    // With the window closed, undo can no longer bring the channels back, so both records are
    // released.
    vErasePnlOscilos(w, 0);
    EXPECT_FALSE(bRegistroCalculado(s.fila.path));
    EXPECT_FALSE(bRegistroCalculado(a.fila.path));
}

TEST_F(Calculado, TheReportPrintsItsGraphAndItsReadouts) {
    const int w = dEjemplo();
    const Traza s = tCalcular(w, "SUM3", "IA+IB+IC");
    // Each graph gets its cursor at the x of sample 300, the sample the printed value is checked
    // against.
    for (int g : vGraficos(w)) {
        uiSetCtrlDouble(g, kGrfPosCursor1, s.x[300]);
        uiSetCursorColor(g, kGrfGraph, kCursor1, kColorCursor1);
    }
    const Informe r = tInforme(w, false);
    EXPECT_NE(std::find(r.graficos.begin(), r.graficos.end(), s.graph), r.graficos.end());
    // Being listed in the report is not enough; the graph must also have been placed on a page.
    bool enPagina = false;
    for (const PaginaInforme& p : r.paginas)
        enPagina |= std::find(p.graficos.begin(), p.graficos.end(), s.graph) != p.graficos.end();
    EXPECT_TRUE(enPagina);
    const auto fila = std::find_if(r.medidas.filas.begin(), r.medidas.filas.end(),
                                   [](const MedidaCanal& m) { return m.etiqueta == "SUM3 -> (A)"; });
    ASSERT_NE(fila, r.medidas.filas.end());
    EXPECT_DOUBLE_EQ(fila->medida.valor1, s.y[300]);
    // The header names the record file, not the calculated one.
    bool registro = false;
    for (const TextoPagina& t : r.cabecera.textos)
        registro |= t.texto.find("falla_fase_tierra.cfg") != std::string::npos;
    EXPECT_TRUE(registro);
}

// ---- Saving -------------------------------------------------------------------------

const char* kPeerScript = R"(
import sys
sys.path.insert(0, sys.argv[1])
import comtrade
c = comtrade.Comtrade(use_double_precision=True, ignore_warnings=True)
c.load(sys.argv[2])
for name, ch in zip(c.analog_channel_ids, c.analog):
    print(name.strip(), " ".join(repr(float(v)) for v in ch))
)";

TEST_F(Calculado, ItIsSavedAsAnAnalogueChannelWithItsOwnScale) {
    const int w = dEjemplo();
    const Traza s0 = tCalcular(w, "SUM3", "IA+IB+IC");
    const Traza a = tCalcular(w, "ABS1", "abs(IA)");
    // Shown multiplied: what is written is what the window shows.
    const int escalado = dMultiplicarCanal(s0.graph, s0.fila.plot, 1000.0, 1);
    ASSERT_GT(escalado, 0);
    // Read again after scaling: the saved channel is compared with this trace, not with s0.
    const Traza s = tTraza(s0.graph, escalado);

    const int d = dCrearPanelSave();
    ASSERT_GT(d, 0);
    const std::string salida = dir_.path("con_calculados.cfg");
    // The path is queued before the button is pressed, since the save asks for it while the event
    // is being handled.
    uiScriptPush(salida);
    uiSimulateEvent(d, kSaveGuardar, UI_EVENT_COMMIT);
    // A save panel that is still open means the save did not go through, and the last message says
    // why.
    for (int p : uiChildPanels(0)) ASSERT_NE(uiPanelName(p), "pnlSave") << uiLastMessage();

    GeneralHead head;
    ASSERT_EQ(dSetFiles(salida), 0);
    ASSERT_EQ(dReadHead(head), 0);
    // The 8 channels of the example plus the 2 calculated ones. The new ones come last, as numbers
    // 9 and 10.
    ASSERT_EQ(head.analogCount, 10);
    ASSERT_EQ(head.digitalCount, 6);
    const struct {
        int numero;
        const char* nombre;
        // A reference, so s and a must outlive the table; they do, as locals of the same test.
        const Traza& traza;
    } casos[] = {{9, "SUM3", s}, {10, "ABS1", a}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        AnalogicHead ah;
        ASSERT_EQ(dReadAnalogicHead(c.numero, head, ah), 0);
        EXPECT_STREQ(ah.name, c.nombre);
        EXPECT_STREQ(ah.units, "A");
        std::shared_ptr<const std::vector<double>> v, t;
        ASSERT_EQ(dShareChannel(head, 0, c.numero, v, t), 0);
        ASSERT_EQ(v->size(), c.traza.y.size());
        // Storing rounds to the nearest step, so half the multiplier is the largest error: 0.02
        // allows 0.01. fabs keeps the bound positive when the multiplier is negative.
        const double resolucion = std::fabs(ah.a) / 2 + 1e-9;
        for (size_t i = 0; i < v->size(); ++i) ASSERT_NEAR((*v)[i], c.traza.y[i], resolucion) << i;
    }

    // Another tool reads the same channels.
    const fs::path peers = fs::path(OSC_SAMPLES_DIR).parent_path() / "peers" / "python-comtrade";
    // By this point our own reader has checked the file, so skipping leaves out the peer's part
    // alone.
    if (!fs::exists(peers / "comtrade.py")) GTEST_SKIP() << "the peer reader is not at " << peers;
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string script = dir_.write("peer.py", kPeerScript);
    const std::string cmd = "python3 '" + script + "' '" + peers.string() + "' '" + salida + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string texto;
    char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) texto.append(buf, got);
    ASSERT_EQ(::pclose(p), 0) << texto;
    std::istringstream in(texto);
    // Lines with other names are passed over, so a missing channel would go unnoticed in the loop;
    // the final count reveals it.
    int leidos = 0;
    for (std::string linea; std::getline(in, linea);) {
        std::istringstream campos(linea);
        std::string nombre;
        campos >> nombre;
        for (const auto& c : casos) {
            if (nombre != c.nombre) continue;
            ++leidos;
            std::vector<double> v;
            for (double x; campos >> x;) v.push_back(x);
            ASSERT_EQ(v.size(), c.traza.y.size());
            // The script does not print the multiplier, so the tolerance comes from the largest
            // value of the trace: a peak of 1500 allows 0.05.
            double mayor = 0;
            for (double y : c.traza.y) mayor = std::max(mayor, std::fabs(y));
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_NEAR(v[i], c.traza.y[i], mayor / 30000.0) << nombre << i;
        }
    }
    EXPECT_EQ(leidos, 2) << texto;
}

TEST_F(Calculado, TheWindowsCsvHoldsItsColumn) {
    const int w = dEjemplo();
    const Traza s = tCalcular(w, "SUM3", "IA+IB+IC");
    // dCsvVentana takes no window, so the window and graph are made current first.
    vSetPnlOscilos(w);
    vSetGrafico(s.graph);
    CsvVentana csv;
    ASSERT_EQ(dCsvVentana(csv), 0);
    // The message is evaluated only when the check fails, so front() is called only if there is an
    // entry.
    EXPECT_TRUE(csv.fuera.empty()) << csv.fuera.front();
    const auto c = std::find_if(csv.columnas.begin(), csv.columnas.end(),
                                [](const ColumnaCsv& x) { return x.nombre.rfind("SUM3", 0) == 0; });
    ASSERT_NE(c, csv.columnas.end());
    ASSERT_TRUE(c->valores);
    // Exact equality: the column must hold the plotted values with no rounding on the way.
    EXPECT_EQ(*c->valores, s.y);
}

// ---- Refusals -----------------------------------------------------------------------

TEST_F(Calculado, RefusalsSayWhyAndPointAtThePlace) {
    // Places count from 0 here and from 1 in the message: in IA+IX*2 the unknown name starts at
    // index 3, reported as character 4. A row with largo 0 has no place checked.
    const struct {
        const char* nombre;
        const char* formula;
        const char* clave;
        FalloFormula fallo;
        int inicio, largo; // characters, from 0
        const char* dice;  // in the English text
    } casos[] = {
        {"X", "IA+IX*2", "CALC_ERROR_FORMULA", FalloFormula::kCanalDesconocido, 3, 2, "IX (character 4)"},
        {"X", "IA+*IB", "CALC_ERROR_FORMULA", FalloFormula::kSintaxis, 3, 1, "character 4"},
        {"X", "h(IA, 40)", "CALC_ERROR_FORMULA", FalloFormula::kOrden, 0, 0, "1 to 15"},
        {"X", "rms(IA, IB)", "CALC_ERROR_FORMULA", FalloFormula::kArgumentos, 0, 0, "rms"},
        {"X", "(IA+IB", "CALC_ERROR_FORMULA", FalloFormula::kSintaxis, 0, 0, "cannot be read"},
        {"  ", "IA", "CALC_ERROR_NOMBRE", FalloFormula::kNinguno, 0, 0, "name"},
        {"a[1]", "IA", "CALC_ERROR_NOMBRE", FalloFormula::kNinguno, 0, 0, "brackets"},
        {"IB", "IA", "CALC_ERROR_NOMBRE_REPETIDO", FalloFormula::kNinguno, 0, 0, "already"},
    };
    const int w = dEjemplo();
    // The expected phrases are English, so the language is set before a message is made.
    configAct.dIdioma = 1;
    const int graficos = int(vGraficos(w).size());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        RechazoCalculado r;
        EXPECT_EQ(dAnadirCanalCalculado(w, c.nombre, "A", c.formula, r), -1);
        EXPECT_EQ(r.clave, c.clave);
        EXPECT_EQ(r.error.fallo, c.fallo);
        const std::string texto = sTextoRechazo(r, c.formula);
        EXPECT_NE(texto.find(c.dice), std::string::npos) << texto;
        // A percent sign left in the text would mean that a format field was not filled in.
        EXPECT_EQ(texto.find('%'), std::string::npos) << texto;
        if (c.largo > 0) {
            // Starts at -1, a value no row expects, so a call that sets nothing is noticed.
            int inicio = -1, largo = -1;
            vLugarRechazo(c.formula, r.error, inicio, largo);
            EXPECT_EQ(inicio, c.inicio);
            EXPECT_EQ(largo, c.largo);
        }
    }
    // The refused formulas must leave the window as it was, without an empty graph added on the
    // way.
    EXPECT_EQ(int(vGraficos(w).size()), graficos); // nothing was added
}

TEST_F(Calculado, APlaceIsCountedInCharactersAndAnotherRecordIsNamed) {
    // Names of another script: the place counts characters, not bytes.
    RegistroPrueba r;
    r.analogicos = {{"Ток", "A", {1, 2, 3}}};
    const std::string cir = sEscribirRegistro(dir_, "cirilico", r);
    const int w = dVentana();
    vAbrir(cir, 1, 0);
    vAbrir(sRegistroB(), 1, 0); // VA of another record
    configAct.dIdioma = 1;
    RechazoCalculado rechazo;
    const std::string formula = "[Ток]*2+[Фаза]";
    ASSERT_EQ(dAnadirCanalCalculado(w, "X", "", formula, rechazo), -1);
    int inicio = 0, largo = 0;
    vLugarRechazo(formula, rechazo.error, inicio, largo);
    // [Ток]*2+ is 8 characters, so the second bracket opens at index 8. In UTF-8 each Cyrillic
    // letter takes two bytes, and a count of bytes would give 11.
    EXPECT_EQ(inicio, 8);
    EXPECT_EQ(largo, 6); // the name with its brackets
    EXPECT_NE(sTextoRechazo(rechazo, formula).find("Фаза (character 9)"), std::string::npos);

    // Both names exist in the window, but a formula may draw on one record only, so the refusal
    // has a key of its own.
    ASSERT_EQ(dAnadirCanalCalculado(w, "X", "", "[Ток]+VA", rechazo), -1);
    EXPECT_EQ(rechazo.clave, "CALC_ERROR_OTRO_REGISTRO");
    EXPECT_NE(sTextoRechazo(rechazo, "[Ток]+VA").find("VA is a channel of another record"),
              std::string::npos);
    // Each record's own channels are fine, each over its record.
    EXPECT_EQ(sRegistroBase(tCalcular(w, "DOBLE", "[Ток]*2").fila.path), cir);
    const Traza b = tCalcular(w, "VA2", "VA*VA", "V2");
    EXPECT_EQ(sRegistroBase(b.fila.path), sRegistroB());
    // The squares of samples of magnitude 10, 20 and 30.
    EXPECT_EQ(b.y, (std::vector<double>{100, 400, 900}));
}

// ---- The dialog ---------------------------------------------------------------------

TEST_F(Calculado, TheDialogInsertsNamesMarksTheRefusedPlaceAndAddsTheChannel) {
    const int w = dEjemplo();
    configAct.dIdioma = 1;
    const int d = dCrearCalculadoPanel(w);
    ASSERT_GT(d, 0);
    ASSERT_EQ(uiListCount(d, kCalcCanales), 8); // the analogue channels only
    EXPECT_EQ(uiListLabel(d, kCalcCanales, 0), "IA");

    // Insert puts the chosen name at the caret.
    uiSetCtrlText(d, kCalcFormula, "rms()");
    // Position 4 is between the brackets of rms(), so the name goes inside them.
    uiSetCtrlSelection(d, kCalcFormula, 4, 0);
    // Index 3 is the fourth analogue channel, IN.
    uiListSetCurrentIndex(d, kCalcCanales, 3);
    uiSimulateEvent(d, kCalcInsertar, UI_EVENT_COMMIT);
    EXPECT_EQ(uiGetCtrlText(d, kCalcFormula), "rms(IN)");

    // A refused formula: the dialog stays, says why, and marks the place.
    uiSetCtrlText(d, kCalcFormula, "IA+IX");
    uiSetCtrlText(d, kCalcNombre, "S");
    uiSimulateEvent(d, kCalcAceptar, UI_EVENT_COMMIT);
    // Asserted because the checks that follow read controls of this dialog.
    ASSERT_TRUE(uiPanelExists(d));
    EXPECT_NE(uiGetCtrlText(d, kCalcError).find("IX (character 4)"), std::string::npos);
    // The formula is repeated with a second line beneath it: three blanks, then a caret under each
    // of the two refused characters.
    EXPECT_EQ(uiGetCtrlText(d, kCalcMarca), "IA+IX\n   ^^");
    int inicio = -1, largo = -1;
    // The same place is selected in the formula box, so typing would replace the unknown name.
    ASSERT_EQ(uiGetCtrlSelection(d, kCalcFormula, inicio, largo), 0);
    EXPECT_EQ(inicio, 3);
    EXPECT_EQ(largo, 2);
    // Typing clears the refusal.
    uiSimulateEvent(d, kCalcFormula, UI_EVENT_VALUE_CHANGED);
    EXPECT_EQ(uiGetCtrlText(d, kCalcError), "");

    // Accepted: the channel is in the window and the dialog goes.
    uiSetCtrlText(d, kCalcFormula, "IA+IB+IC");
    // The name S is still there from the refused attempt, so only the formula and the unit are
    // set.
    uiSetCtrlText(d, kCalcUnidad, "A");
    uiSimulateEvent(d, kCalcAceptar, UI_EVENT_COMMIT);
    EXPECT_FALSE(uiPanelExists(d));
    EXPECT_EQ(tTrazaNombre(w, "S").fila.etiqueta, "S -> (A)");
}

TEST_F(Calculado, TheRightClickMenuOpensItForTheNodesWindow) {
    dEjemplo();
    const int segunda = dAbrir(sRegistroA(), 2, 0);
    const int primera = dGetPnlOscilosFila(1);
    // The other window is made current on purpose: the dialog must follow the clicked node, not
    // the current window.
    vSetPnlOscilos(segunda);
    // Cleared so that the entries checked below come from this click.
    uiClearPopupLog();
    // The menu choice is queued before the click, which consumes it while the menu is open.
    uiScriptPush(std::to_string(kNodoCalculado));
    uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, sKeyOscilo(primera), 2);
    ASSERT_FALSE(uiPopupLog().empty());
    // The dialog is the last thing to pop up, so its entry is at the back of the log.
    EXPECT_EQ(uiPopupLog().back().kind, "panel");
    EXPECT_EQ(uiPopupLog().back().title, sTextoIdiomaActual(kLangUi, "DLG_CALCULADO"));
    // The click has also made the node's window the current one.
    EXPECT_EQ(dGetPnlOscilos(), primera);
}

} // namespace
