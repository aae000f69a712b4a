// Saving a window: the dialog's choices, the date checks, the file question,
// the values written against the values shown, refusals and the saved state.
#include "workspace/entorno_oscilos.h"

#include "config/language.h"
#include "document/avisos.h"
#include "document/registros.h"
#include "records/atomic_file.h"
#include "records/qor_fixture.h"
#include "records/record.h"
#include "ui/ui_testing.h"
#include "workspace/salvar.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Asks for language 0 outright instead of reading the configured language, so the comparisons hold
// while the code under test reports in language 0 as well.
std::string sMensaje(const char* key) {
    std::string texto;
    vGetLanguageString(kLangMensajes, key, 0, texto);
    return texto;
}

// Reads in binary mode, so that two readings compare byte by byte, line ends included. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string sLeerFichero(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Names of the direct entries of a directory, subdirectories included and not descended into. The
// iterator gives them in no fixed order, so they are sorted before being compared with an expected
// list.
std::vector<std::string> vFicheros(const std::string& dir) {
    std::vector<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// Looks for the save dialog among the top-level panels by its name, because a dialog opened by
// vShowPanelSave gives the test no handle. Returns -1 when none is open.
int dPanelSaveAbierto() {
    for (int p : uiChildPanels(0))
        if (uiPanelName(p) == "pnlSave") return p;
    return -1;
}

} // namespace

// Fixture that writes small records into dir_ and opens them in a window. Tests drive the dialog
// in two ways: dCrearPanelSave returns a panel on which they set controls and send events one at a
// time, while vShowPanelSave runs the whole dialog from answers pushed beforehand.
class SalvarOscilo : public EntornoOscilos {
protected:
    void TearDown() override {
        // An ASSERT that fails leaves the test before its own uiDiscardPanel, so a dialog still
        // open is discarded here, ahead of the base class's teardown.
        if (const int p = dPanelSaveAbierto(); p > 0) uiDiscardPanel(p);
        EntornoOscilos::TearDown();
    }

    // A window showing every channel of a record of three currents, three
    // voltages and two digital signals.
    int dVentanaRegistro(const std::string& path) {
        // The window is created first and its handle kept, since vAbrir is given no window and its
        // result is not used.
        const int w = dVentana();
        vAbrir(path, 6, 2);
        return w;
    }

    // Writes a COMTRADE record of 1001 samples per channel and returns its path. The prefix goes
    // before each channel name, so that channels of two records can be told apart by name in one
    // window: with "B", IA becomes BIA.
    std::string sRegistro(const std::string& nombre, const std::string& disparo,
                          const std::string& prefijo = "") {
        RegistroPrueba r;
        r.disparo = disparo;
        int k = 1;
        for (const char* n : {"IA", "IB", "IC", "VA", "VB", "VC"}) {
            CanalPrueba c{prefijo + n, n[0] == 'I' ? "A" : "V", {}};
            // Each channel is the same 20-sample ramp times its position k, which gives the
            // channels different values. For IA (k = 1) sample 1 is 1 * (1 - 10) = -9; for VC (k =
            // 6) it is -54.
            for (int i = 0; i < 1001; ++i) c.muestras.push_back(k * ((i % 20) - 10));
            r.analogicos.push_back(c);
            ++k;
        }
        for (const char* n : {"TRIP", "PICKUP"}) {
            DigitalPrueba d{prefijo + n, {}};
            // Samples 0 to 500 are 0 and those from 501 on are 1, so each digital signal has a
            // single change.
            for (int i = 0; i < 1001; ++i) d.muestras.push_back(i > 500 ? 1 : 0);
            r.digitales.push_back(d);
        }
        return sEscribirRegistro(dir_, nombre, r);
    }

    // Writes the two files of a QOR record under one base name and returns the path of the .osc
    // one. The count n = 10 has to agree with the ten samples of the ramp.
    std::string sQor(const std::string& nombre) {
        qorfile::Osc o;
        o.A = 1;
        o.n = 10;
        o.blocks = {qorfile::ramp("IQ", 10)};
        dir_.write(nombre + ".FH", "\"01/01/00,10:00:00.000000\"\n\"01/01/00,10:00:00.005000\"\n");
        return dir_.write(nombre + ".osc", o.bytes());
    }

    // Presses the save button with `fichero` as the answer to the file question.
    static void vGuardar(int dialog, const std::string& fichero) {
        // The answer is queued before the event because the file question is asked while the event
        // is being handled.
        uiScriptPush(fichero);
        uiSimulateEvent(dialog, kSaveGuardar, UI_EVENT_COMMIT);
    }
};

TEST_F(SalvarOscilo, OneComtradeRecordFillsTheDialogAndTheRevisionSetsTheForms) {
    // The trigger differs from the record's start in day, year and time, so a mix-up of the two
    // date fields would show in the checks below.
    dVentanaRegistro(sRegistro("A", "15/04/2003,09:30:00.123456"));
    const int d = dCrearPanelSave();
    ASSERT_GT(d, 0);
    EXPECT_EQ(uiGetCtrlInt(d, kSaveFormato), 1);
    EXPECT_TRUE(uiIsCtrlDimmed(d, kSaveFormato));
    EXPECT_EQ(uiGetCtrlText(d, kSaveEstacion), "ESTACION");
    EXPECT_EQ(uiGetCtrlText(d, kSaveEquipo), "RELE");
    EXPECT_EQ(uiGetCtrlText(d, kSaveDisparo), "15/04/2003,09:30:00.123456");
    EXPECT_EQ(uiGetCtrlText(d, kSaveInicio), "01/01/2000,10:00:00.000000");
    EXPECT_EQ(uiGetCtrlText(d, kSaveFormaDisparo), "dd/mm/yyyy,hh:mm:ss.ssssss");
    EXPECT_EQ(uiListCount(d, kSaveDatos), 2);
    EXPECT_TRUE(uiIsCtrlDimmed(d, kSaveCff));

    uiSetCtrlInt(d, kSaveRevision, 1991);
    uiSimulateEvent(d, kSaveRevision, UI_EVENT_COMMIT);
    // The 1991 form swaps day and month and shortens the year, so 15/04/2003 becomes 04/15/03. The
    // time is unchanged.
    EXPECT_EQ(uiGetCtrlText(d, kSaveDisparo), "04/15/03,09:30:00.123456");
    EXPECT_EQ(uiGetCtrlText(d, kSaveFormaInicio), "mm/dd/yy,hh:mm:ss.ssssss");
    // With 1991 the data form is fixed: ASCII is selected and the list is dimmed.
    EXPECT_EQ(uiGetCtrlInt(d, kSaveDatos), kDataAscii);
    EXPECT_TRUE(uiIsCtrlDimmed(d, kSaveDatos));

    // A date typed in one form follows the change of revision.
    uiSetCtrlText(d, kSaveDisparo, "12/31/01,23:59:59.5");
    uiSetCtrlInt(d, kSaveRevision, 2013);
    uiSimulateEvent(d, kSaveRevision, UI_EVENT_COMMIT);
    // Three things change in the conversion: the order of day and month, the two-digit year 01,
    // which becomes 2001, and the fraction .5, which is filled out to six digits.
    EXPECT_EQ(uiGetCtrlText(d, kSaveDisparo), "31/12/2001,23:59:59.500000");
    EXPECT_EQ(uiListCount(d, kSaveDatos), 4);
    EXPECT_FALSE(uiIsCtrlDimmed(d, kSaveDatos));
    EXPECT_FALSE(uiIsCtrlDimmed(d, kSaveCff));
    // Both choices belong to 2013. They are made here so that the return to 1999 has something to
    // take back: the data form falls to binary and the single-file box to 0.
    uiSetCtrlInt(d, kSaveDatos, kDataFloat32);
    uiSetCtrlInt(d, kSaveCff, 1);

    // Back to 1999: the 32-bit forms and the single file are not offered.
    uiSetCtrlInt(d, kSaveRevision, 1999);
    uiSimulateEvent(d, kSaveRevision, UI_EVENT_COMMIT);
    EXPECT_EQ(uiListCount(d, kSaveDatos), 2);
    EXPECT_EQ(uiGetCtrlInt(d, kSaveDatos), kDataBinary);
    EXPECT_EQ(uiGetCtrlInt(d, kSaveCff), 0);
    EXPECT_TRUE(uiIsCtrlDimmed(d, kSaveCff));
    uiDiscardPanel(d);
}

// In the format control 0 stands for QOR and 1 for COMTRADE. The test first gives the window a QOR
// source alone, then adds a COMTRADE one, with a new dialog for each state.
TEST_F(SalvarOscilo, QorIsOfferedOnlyWhenEverySourceIsQor) {
    const std::string qor = sQor("Q");
    dVentana();
    ASSERT_GT(dAddCanal(qor, 1, 0, -1, -1, 1.0, 1), 0);
    int d = dCrearPanelSave();
    ASSERT_GT(d, 0);
    EXPECT_FALSE(uiIsCtrlDimmed(d, kSaveFormato));
    uiSetCtrlInt(d, kSaveFormato, 0);
    uiSimulateEvent(d, kSaveFormato, UI_EVENT_COMMIT);
    EXPECT_EQ(uiGetCtrlInt(d, kSaveFormato), 0);
    // A QOR save uses none of the COMTRADE fields, so choosing it dims them all.
    for (int c : {kSaveRevision, kSaveDatos, kSaveEstacion, kSaveEquipo, kSaveInicio, kSaveDisparo, kSaveCff})
        EXPECT_TRUE(uiIsCtrlDimmed(d, c)) << c;
    EXPECT_EQ(uiLastMessage(), "");
    uiDiscardPanel(d);

    // A COMTRADE record beside it: COMTRADE only.
    vAbrir(sRegistro("A", "01/01/2000,10:00:00.100000"), 6, 2);
    d = dCrearPanelSave();
    ASSERT_GT(d, 0);
    EXPECT_EQ(uiGetCtrlInt(d, kSaveFormato), 1);
    EXPECT_TRUE(uiIsCtrlDimmed(d, kSaveFormato));
    // The control is dimmed, yet the value is set from code and committed, to check that the
    // handler itself refuses the choice and does not rely on the dimming.
    uiSetCtrlInt(d, kSaveFormato, 0);
    uiSimulateEvent(d, kSaveFormato, UI_EVENT_COMMIT);
    // rfind with position 0 tests for a prefix: the message must start with the language text.
    // What follows it names the source that is not QOR, here A.cfg.
    EXPECT_EQ(uiLastMessage().rfind(sMensaje("ERROR_SAVE_QOR_EXTENSION"), 0), 0u) << uiLastMessage();
    EXPECT_NE(uiLastMessage().find("A.cfg"), std::string::npos);
    EXPECT_EQ(uiGetCtrlInt(d, kSaveFormato), 1);
    EXPECT_FALSE(uiIsCtrlDimmed(d, kSaveRevision));
    uiDiscardPanel(d);
}

// Each case gets a fresh dialog and calls dProcedimientoGrabadoOscilo directly, to see its return
// value and error text. The file question is cancelled in the accepted cases, so no case writes a
// file.
TEST_F(SalvarOscilo, DatesAreCheckedInTheFormOfTheRevision) {
    const int w = dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    // The refused dates fail for different reasons: April has 30 days, 2001 is no leap year, hour
    // 24 is out of range, and a two-digit year under 1999 or a four-digit one under 1991 is the
    // wrong form.
    const struct {
        int revision;
        int control;
        const char* typed;
        // A null pointer and an empty text mean different things here. The empty trigger date is
        // accepted and stays empty, and the test on the pointer below sends it to the accepted
        // branch.
        const char* written; // nullptr: refused
    } casos[] = {
        {1999, kSaveDisparo, "31/04/2003,10:00:00.0", nullptr},
        {1999, kSaveDisparo, "1/4/2003,9:0:0.5", "01/04/2003,09:00:00.500000"},
        {1999, kSaveDisparo, "", ""},
        {1999, kSaveDisparo, "15/04/03,09:30:00.0", nullptr},
        {1999, kSaveInicio, "29/02/2001,00:00:00.0", nullptr},
        {1999, kSaveInicio, "not a date", nullptr},
        {1991, kSaveDisparo, "04/15/03,09:30:00.123456", "04/15/03,09:30:00.123456"},
        {1991, kSaveInicio, "04/15/2003,09:30:00.123456", nullptr},
        {2013, kSaveInicio, "15/04/2003,24:00:00.0", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.typed);
        const int d = dCrearPanelSave();
        ASSERT_GT(d, 0);
        // The revision is committed before the date is typed, because a change of revision
        // rewrites the date fields in its own form and would alter the typed text.
        uiSetCtrlInt(d, kSaveRevision, c.revision);
        uiSimulateEvent(d, kSaveRevision, UI_EVENT_COMMIT);
        uiSetCtrlText(d, c.control, c.typed);
        // A refused case leaves its answer in the queue. Without the clearing, the next case would
        // start with two answers and its count of pending ones would be wrong.
        uiScriptClear();
        uiScriptPush(""); // the file question, cancelled
        std::string error;
        const int result = dProcedimientoGrabadoOscilo(w, d, error);
        if (c.written) {
            EXPECT_EQ(result, 0);
            // An accepted date is written back in full form: 1/4/2003,9:0:0.5 becomes
            // 01/04/2003,09:00:00.500000.
            EXPECT_EQ(uiGetCtrlText(d, c.control), c.written);
            EXPECT_EQ(uiGetCtrlTextColor(d, c.control), 0x000000);
            // The answer has been used, so the date check let the save go on as far as the file
            // question.
            EXPECT_EQ(uiScriptPending(), 0);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error, sMensaje("ERROR_DATE_FORMAT"));
            EXPECT_EQ(uiGetCtrlTextColor(d, c.control), 0xFF0000);
            EXPECT_EQ(uiScriptPending(), 1); // no file was asked for
        }
        uiDiscardPanel(d);
    }
    EXPECT_EQ(vFicheros(dir_.path("")), (std::vector<std::string>{"A.cfg", "A.dat"}));
}

// The modal dialog takes its answers from the script in order: first the number of the button
// pressed, as text, then, if that button is save, the file name.
TEST_F(SalvarOscilo, ModalDialogCancelFileQuestionAndSave) {
    const int w = dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    const std::vector<std::string> antes = vFicheros(dir_.path(""));

    uiScriptPush(std::to_string(kSaveCancelar));
    vShowPanelSave();
    EXPECT_EQ(dPanelSaveAbierto(), -1);

    // The file question cancelled closes the dialog without a file.
    uiScriptPush(std::to_string(kSaveGuardar));
    uiScriptPush("");
    vShowPanelSave();
    EXPECT_EQ(dPanelSaveAbierto(), -1);
    EXPECT_EQ(vFicheros(dir_.path("")), antes);
    EXPECT_NE(uiGetCtrlInt(w, kOsciloSalvado), 1);

    // A name without extension gets the format's.
    uiClearPopupLog();
    uiScriptPush(std::to_string(kSaveGuardar));
    uiScriptPush(dir_.path("copia"));
    vShowPanelSave();
    EXPECT_EQ(dPanelSaveAbierto(), -1);
    EXPECT_TRUE(std::filesystem::exists(dir_.path("copia.cfg")));
    EXPECT_TRUE(std::filesystem::exists(dir_.path("copia.dat")));
    EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 1);
    bool preguntado = false;
    for (const UiPopupRecord& p : uiPopupLog()) preguntado |= p.kind == "file";
    EXPECT_TRUE(preguntado);
    EXPECT_EQ(uiScriptPending(), 0);
}

// The first station has no comma and the dialog closes by itself; the second has one, and the
// dialog stays open with a status line. Both save to the same file, the second over the first.
TEST_F(SalvarOscilo, StatusLineSaysWhenTextsLostCommasOrLineEnds) {
    const int w = dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    for (const char* estacion : {"NORTE", "NORTE, BARRA 2"}) {
        SCOPED_TRACE(estacion);
        const int d = dCrearPanelSave();
        ASSERT_GT(d, 0);
        uiSetCtrlText(d, kSaveEstacion, estacion);
        vGuardar(d, dir_.path("texto.cfg"));
        if (std::string(estacion).find(',') == std::string::npos) {
            EXPECT_EQ(dPanelSaveAbierto(), -1);
            continue;
        }
        // Saved; the dialog stays to say what was written otherwise.
        EXPECT_EQ(dPanelSaveAbierto(), d);
        EXPECT_EQ(uiGetCtrlText(d, kSaveEstado), sMensaje("ERROR_SAVE_TEXTS_CHANGED"));
        // The file is already written at this point, so the save button is dimmed and cancelling
        // just closes the dialog.
        EXPECT_TRUE(uiIsCtrlDimmed(d, kSaveGuardar));
        EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 1);
        // The comma inside the name is written as a space, which leaves two spaces in a row. The
        // comma after the 2 is the one that ends the station field of the first line.
        EXPECT_EQ(sLeerFichero(dir_.path("texto.cfg")).rfind("NORTE  BARRA 2,", 0), 0u);
        uiSimulateEvent(d, kSaveCancelar, UI_EVENT_COMMIT);
        EXPECT_EQ(dPanelSaveAbierto(), -1);
    }
}

// Takes the values from the plots before saving, then reads the saved file back through the record
// reader and compares the two by channel name.
TEST_F(SalvarOscilo, SavedRecordHoldsTheValuesTheWindowShowed) {
    const std::string a = sRegistro("A", "01/01/2000,10:00:00.100000");
    const std::string b = sRegistro("B", "01/01/2000,10:00:00.100000", "B");
    const int w = dVentanaRegistro(a);
    // A channel of another record, as a paste adds it, and a scaled one.
    ASSERT_GT(dAddCanal(b, 2, 0, -1, -1, 1.0, 1), 0);
    const int g = vGraficos(w).front();
    // Row 1 of the first graph is IA. Scaling it makes the shown values differ from those in the
    // source file, so a save that copied the source would fail.
    ASSERT_GT(dMultiplicarCanal(g, tFilaCanal(g, 1).plot, 2.5, 1), 0);

    // What the window shows, by channel name.
    std::map<std::string, std::vector<double>> mostrado;
    for (int graph : vGraficos(w))
        for (const FilaCanal& f : vCanalesGrafico(graph)) {
            UiArray x, y;
            ASSERT_EQ(uiGetPlotData(graph, kGrfGraph, f.plot, x, y), 0);
            std::vector<double> v = *y;
            // The plot data include the offset that shifts the trace in its graph. It is no part
            // of the channel's value and is taken off before comparing.
            for (double& s : v) s -= f.offset;
            // An analogue label such as "IA -> (A)" is cut to "IA". A digital label has no arrow:
            // find gives npos and substr keeps the whole text.
            mostrado[f.etiqueta.substr(0, f.etiqueta.find(" -> "))] = v;
        }
    ASSERT_EQ(mostrado.size(), 9u);
    // Sample 1 of IA is -9 in the record, so the window must show -22.5.
    EXPECT_DOUBLE_EQ(mostrado["IA"][1], 2.5 * -9);

    const int d = dCrearPanelSave();
    ASSERT_GT(d, 0);
    vGuardar(d, dir_.path("suma.cfg"));
    ASSERT_EQ(dPanelSaveAbierto(), -1) << uiLastMessage();

    GeneralHead head;
    // The reader works on the files set here, so this call comes before the reading of the head
    // and the channels.
    ASSERT_EQ(dSetFiles(dir_.path("suma.cfg")), 0);
    ASSERT_EQ(dReadHead(head), 0);
    ASSERT_EQ(head.analogCount, 7);
    ASSERT_EQ(head.digitalCount, 2);
    for (int kind = 0; kind < 2; ++kind)
        for (int n = 1; n <= (kind == 0 ? head.analogCount : head.digitalCount); ++n) {
            AnalogicHead ah;
            DigitalHead dh;
            double tolerancia = 0.0;
            std::string nombre;
            if (kind == 0) {
                ASSERT_EQ(dReadAnalogicHead(n, head, ah), 0);
                nombre = ah.name;
                // Analogue samples are stored as whole steps of size a, so rounding can move a
                // value by up to half a step; the small extra covers floating-point error. Digital
                // values keep a tolerance of 0 and must match exactly.
                tolerancia = std::abs(ah.a) / 2 + 1e-12;
            } else {
                ASSERT_EQ(dReadDigitalHead(n, head, dh), 0);
                nombre = dh.name;
            }
            SCOPED_TRACE(nombre);
            // Checked before the map is indexed, as operator[] on a missing name would insert an
            // empty list.
            ASSERT_EQ(mostrado.count(nombre), 1u);
            std::shared_ptr<const std::vector<double>> valores, tiempos;
            ASSERT_EQ(dShareChannel(head, kind, n, valores, tiempos), 0);
            const std::vector<double>& esperado = mostrado[nombre];
            ASSERT_EQ(valores->size(), esperado.size());
            for (size_t i = 0; i < esperado.size(); ++i)
                ASSERT_NEAR((*valores)[i], esperado[i], tolerancia) << i;
        }
}

TEST_F(SalvarOscilo, FileAnOpenWindowReadsIsNotOverwritten) {
    const std::string a = sRegistro("A", "01/01/2000,10:00:00.100000");
    const std::string b = sRegistro("B", "01/01/2000,10:00:00.100000", "B");
    dVentanaRegistro(a);
    const int w2 = dVentanaRegistro(b);
    // Both files are read beforehand, because a save to A.cfg would write the A.dat beside it as
    // well.
    const std::string cfg = sLeerFichero(a), dat = sLeerFichero(dir_.path("A.dat"));

    const int d = dCrearPanelSave();
    ASSERT_GT(d, 0);
    std::string error;
    uiScriptPush(a);
    // The save is made from the second window, which does not itself need the whole of A; the
    // refusal comes from the first window still reading that file.
    EXPECT_EQ(dProcedimientoGrabadoOscilo(w2, d, error), -1);
    EXPECT_NE(error.find("A.cfg"), std::string::npos) << error;
    EXPECT_EQ(sLeerFichero(a), cfg);
    EXPECT_EQ(sLeerFichero(dir_.path("A.dat")), dat);
    EXPECT_NE(uiGetCtrlInt(w2, kOsciloSalvado), 1);
    uiDiscardPanel(d);
}

TEST_F(SalvarOscilo, FailedWriteNamesThePathLeavesNoFileAndKeepsTheState) {
    const int w = dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    const int g = vGraficos(w).front();
    // The scaling leaves the window unsaved, state 0, and each failed save below must leave it so.
    dMultiplicarCanal(g, tFilaCanal(g, 1).plot, 2.0, 1);
    // A directory that already has the destination's name stands in the way of the file. It is
    // part of the listing taken next.
    std::filesystem::create_directory(dir_.path("carpeta.cfg"));
    const std::vector<std::string> antes = vFicheros(dir_.path(""));
    const struct {
        std::string destino;
        // The text stops after the dot, so it matches whether the message names the .cfg or the
        // .dat of the pair.
        std::string nombrado; // the part of the path the message must name
    } casos[] = {{dir_.path("no/existe/x.cfg"), dir_.path("no/existe/x.")},
                 {dir_.path("carpeta.cfg"), dir_.path("carpeta.")}};
    for (const auto& [destino, nombrado] : casos) {
        SCOPED_TRACE(destino);
        uiClearPopupLog();
        const int d = dCrearPanelSave();
        ASSERT_GT(d, 0);
        vGuardar(d, destino);
        // The dialog stays open with the message.
        EXPECT_EQ(dPanelSaveAbierto(), d);
        ASSERT_FALSE(uiPopupLog().empty());
        EXPECT_EQ(uiPopupLog().back().title, "Error");
        EXPECT_NE(uiLastMessage().find(nombrado), std::string::npos) << uiLastMessage();
        EXPECT_EQ(vFicheros(dir_.path("")), antes);
        // The listing above does not look inside directories, so this one is checked on its own
        // for leftovers.
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path("carpeta.cfg")));
        EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), 0);
        uiDiscardPanel(d);
    }
}

// A save over an earlier record that fails when its files take their
// places leaves the earlier pair as it was, nothing beside it, and a
// message that says so and names the file.
TEST_F(SalvarOscilo, AFailedPlacementKeepsTheEarlierRecordAndSaysSo) {
    const int w = dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    std::filesystem::create_directory(dir_.path("antes"));
    const std::string cfg = dir_.path("antes/r.cfg");
    // Plain texts and not a real record: it is enough to see that the bytes stay the same.
    std::ofstream(cfg) << "earlier cfg";
    std::ofstream(dir_.path("antes/r.dat")) << "earlier dat";
    // The state is read and not assumed, since the check after each failure is that it has not
    // moved.
    const int salvado = uiGetCtrlInt(w, kOsciloSalvado);
    for (const char* paso : {"rename", "link", "sync"}) {
        SCOPED_TRACE(paso);
        uiClearPopupLog();
        // The hook is called with a step's name and path, and returning false makes that step
        // fail. One step fails on each pass, and just for the .cfg, so the placement breaks with
        // part of the pair handled.
        vSetGanchoSistema(
            [&](const std::string& step, const std::string& path) { return !(step == paso && path == cfg); });
        const int d = dCrearPanelSave();
        ASSERT_GT(d, 0);
        vGuardar(d, cfg);
        // Removed before the checks, as the lambda refers to paso and cfg by reference and must
        // not be called once they are gone.
        vSetGanchoSistema({});
        EXPECT_EQ(dPanelSaveAbierto(), d);
        std::string esperado = sMensaje("ERROR_FWRITE");
        // The language text holds a %s for the path. Filling it in here allows the whole message
        // to be compared, not just a part of it.
        esperado.replace(esperado.find("%s"), 2, cfg);
        EXPECT_EQ(uiLastMessage(), esperado);
        EXPECT_EQ(vFicheros(dir_.path("antes")), (std::vector<std::string>{"r.cfg", "r.dat"}));
        EXPECT_EQ(sLeerFichero(cfg), "earlier cfg");
        EXPECT_EQ(sLeerFichero(dir_.path("antes/r.dat")), "earlier dat");
        EXPECT_EQ(uiGetCtrlInt(w, kOsciloSalvado), salvado);
        uiDiscardPanel(d);
    }
}

// Alternates a change and a save: dOsciloSalvar must give 1 after each change and 0 after each
// save. Each save goes to a new name.
TEST_F(SalvarOscilo, SaveDeletionAndScaleSetTheSavedState) {
    const std::string a = sRegistro("A", "01/01/2000,10:00:00.100000");
    const int w = dVentanaRegistro(a);
    EXPECT_EQ(dOsciloSalvar(), 0); // a whole record, untouched
    const auto guardar = [&](const char* nombre) {
        const int d = dCrearPanelSave();
        ASSERT_GT(d, 0);
        vGuardar(d, dir_.path(nombre));
        EXPECT_EQ(dPanelSaveAbierto(), -1) << uiLastMessage();
        // dOsciloSalvar takes no window and judges the current one, so the window is made current
        // before asking.
        vSetPnlOscilos(w);
        EXPECT_EQ(dOsciloSalvar(), 0);
    };
    guardar("s1.cfg");

    const std::vector<int> graficos = vGraficos(w);
    // The last graph goes, so graficos.front() stays a valid handle for the changes that follow.
    vEraseGrafico(graficos.back());
    vSetPnlOscilos(w);
    EXPECT_EQ(dOsciloSalvar(), 1);
    guardar("s2.cfg");

    dMultiplicarCanal(graficos.front(), tFilaCanal(graficos.front(), 1).plot, 3.0, 1);
    EXPECT_EQ(dOsciloSalvar(), 1);
    guardar("s3.cfg");

    // A channel removed from its graph.
    vAvisar(kAvisoCanalBorrado,
            {.ventana = w, .grafico = graficos.front(), .plot = tFilaCanal(graficos.front(), 1).plot});
    EXPECT_EQ(dOsciloSalvar(), 1);
}

TEST_F(SalvarOscilo, AChannelOfAnotherRecordIsAnUnsavedChange) {
    dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    EXPECT_EQ(dOsciloSalvar(), 0);
    // Nothing in the first record changes. Its channels are all still shown, and the extra one
    // alone makes the window differ.
    ASSERT_GT(dAddCanal(sRegistro("B", "01/01/2000,10:00:00.100000", "B"), 1, 0, -1, -1, 1.0, 1), 0);
    EXPECT_EQ(dOsciloSalvar(), 1);
}

TEST_F(SalvarOscilo, FileSaveNeedsAWindowAndOpensTheDialog) {
    const int barra = uiPanelMenuBar(pnlM_Menus);
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemSave));
    const int w = dVentanaRegistro(sRegistro("A", "01/01/2000,10:00:00.100000"));
    EXPECT_FALSE(uiIsMenuDimmed(barra, kItemSave));

    // Queued before the menu call, which does not return until the modal dialog has been answered.
    uiScriptPush(std::to_string(kSaveCancelar));
    ASSERT_EQ(uiSimulateMenuItem(barra, kItemSave), 0);
    EXPECT_EQ(uiScriptPending(), 0);
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().kind, "panel");

    // This was the one window open, so with it gone the menu item is dimmed again.
    vErasePnlOscilos(w, 0);
    EXPECT_TRUE(uiIsMenuDimmed(barra, kItemSave));
}
