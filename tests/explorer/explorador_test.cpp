// The file explorer on a folder tree written for each test: the nodes of
// folders and records, the list of records and of channels with their texts,
// unreadable folders and records, sorting, the folder watch, the double
// click, and channels and records dropped onto graphs.
#include "explorer/explorador.h"

#include "config/language.h"
#include "graph/entorno_grafico.h"
#include "records/qor_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Drives the explorer panel with simulated tree and mouse events over a scratch folder, then reads
// back what its tree, list and path line show. The fixture writes usable and unusable records
// before each test; a test lists the folder, clicks a node to fill the list, and may drag the
// selected rows onto a graph. The panel and the configuration are global, so language, channel
// limit and folders are set by the test that depends on them. The last tests check how a mount
// table is filtered and how volumes are labelled.
constexpr int kLista = kTreeViewLista;
constexpr int kArbol = kTreeViewArbol;

// Each entry of the folder stands for one case: B is a plain record, C has upper-case extensions,
// E lacks its data file, F has an unreadable header, A.OSC is another format, and x.cfg is a
// folder with a record's name.
class Explorador : public EntornoGrafico {
protected:
    void SetUp() override {
        EntornoGrafico::SetUp();
        raiz_ = dir_.path("");
        // Drops the trailing separator, so `raiz_` compares equal to the path the explorer keeps
        // for the folder.
        raiz_.pop_back();
        RegistroPrueba b;
        b.analogicos = {{"IA", "A", {1, 2, 3}}, {"VA", "kV", {4, 5, 6}}};
        b.digitales = {{"TRIP", {0, 1, 1}}};
        b.equipo = "RELE B";
        b.inicio = "02/01/2000,10:00:00.000000"; // 2 January
        b.disparo = "02/01/2000,10:00:00.100000";
        registroB_ = sEscribirRegistro(dir_, "B", b);
        // C copies B's three channels and differs only in device and dates. As day-first text its
        // start "01/02" comes before B's "02/01", though it is a month later, so a sort by text
        // and a sort by time disagree.
        RegistroPrueba c = b;
        c.equipo = "RELE C";
        c.inicio = "01/02/2000,09:00:00.000000"; // 1 February
        c.disparo = "01/02/2000,09:00:00.500000";
        // The helper writes lower-case extensions, so the record is made under another name and
        // both of its files are renamed.
        const std::string cfg = sEscribirRegistro(dir_, "tmp_c", c);
        fs::rename(cfg, dir_.path("C.CFG"));
        fs::rename(dir_.path("tmp_c.dat"), dir_.path("C.DAT"));
        // Writes a complete record and then removes the data file, leaving a header that reads
        // well with nothing behind it.
        sEscribirRegistro(dir_, "E", b);
        fs::remove(dir_.path("E.dat"));
        dir_.write("F.cfg", "not a configuration\r\n");
        dir_.write("notes.txt", "nothing\n");
        qorfile::Osc q;
        q.A = 1;
        q.n = 4;
        q.blocks = {qorfile::ramp("IQ", 4)};
        dir_.write("A.OSC", q.bytes());
        // Its name matches a record's, so only the entry's type tells that it is a folder.
        fs::create_directory(dir_.path("x.cfg"));
        fs::create_directory(dir_.path("sub"));
        fs::create_directory(dir_.path(".cache")); // hidden, as file managers keep it
        configAct.sDirInicio = "";
        vInitiateTreeExplorerContent();
    }
    // Gives the "locked" folder its permissions back before the base class tears down, since its
    // access was taken away. Most tests never make that folder, so the error goes into `ec`
    // instead of being thrown.
    void TearDown() override {
        uiSetPointer(UI_POINTER_DEFAULT);
        std::error_code ec;
        fs::permissions(dir_.path("locked"), fs::perms::owner_all, fs::perm_options::add, ec);
        EntornoGrafico::TearDown();
    }

    // Lists the folder and reads every header.
    void vListar(const std::string& carpeta) {
        // Choosing a folder may leave headers unread. The loop runs until none is pending, so that
        // tests can check columns and colours at once.
        vSetTreeExplorerDirectorio(carpeta);
        while (dListarPendientes(1000) > 0) {}
    }
    // Looks the node up by path, since the tree's keys are its own. An empty result means that no
    // node has that path.
    std::string sNodo(const std::string& path) const {
        for (const std::string& key : uiTreeKeys(pnlM_TreeView, kArbol))
            if (sRutaNodo(key) == path) return key;
        return "";
    }
    // The rows at the top level of the list. Their keys are record paths, or a record path
    // followed by a channel's code when a record is open.
    static std::vector<std::string> vFilas() { return uiTreeChildren(pnlM_TreeView, kLista, ""); }
    static std::string sColumna(const std::string& key, int column) {
        return uiTreeColumnText(pnlM_TreeView, kLista, key, column);
    }
    // Selects list items as clicks (with Ctrl after the first) would.
    static void vSeleccionar(const std::vector<std::string>& keys) {
        // The first click carries no modifier and so starts a new selection; the others add to it
        // with Ctrl. A failed ASSERT leaves only this helper, not the test that called it.
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(uiSimulateTreeEvent(pnlM_TreeView, kLista, UI_EVENT_LEFT_CLICK, keys[i], 1,
                                          i == 0 ? 0 : UI_MOD_CTRL),
                      0)
                << keys[i];
    }
    // Drags the selected items and releases them over `graph` at (x, y).
    static void vSoltarEn(int graph, int x, int y) {
        // The drag begins on a row that is already selected, with Ctrl held. The pointer check
        // proves that a drag is under way before the button is released over the graph, which is
        // where the drop is decided.
        const std::vector<std::string> keys = uiTreeSelectedKeys(pnlM_TreeView, kLista);
        ASSERT_FALSE(keys.empty());
        uiSimulateTreeEvent(pnlM_TreeView, kLista, UI_EVENT_DRAG_BEGIN, keys.front(), 1, UI_MOD_CTRL);
        ASSERT_EQ(uiGetPointer(), UI_POINTER_DRAG);
        uiSimulateGraphMouse(graph, kGrfGraph, UI_EVENT_LEFT_BUTTON_UP, x, y);
    }
    // Fetches the message in the current language, so the error tests do not depend on which one
    // is set.
    static std::string sErrorLectura() {
        std::string texto;
        vGetLanguageString(kLangMensajes, "ERROR_READING_FILE", configAct.dIdioma, texto);
        return texto;
    }
    static void vSoltarDentro(int graph) {
        // The middle of the plot control, in coordinates relative to it: a 400 by 300 control
        // gives (200, 150).
        const UiRect r = uiGetCtrlRect(graph, kGrfGraph);
        vSoltarEn(graph, r.width / 2, r.height / 2);
    }
    // Sums over the window's graphs, so a test can count added channels without knowing which
    // graph received them.
    static int dCanales(int window) {
        int n = 0;
        for (int g : vGraficosVentana(window)) n += dNumCanalesGrafico(g);
        return n;
    }
    // A window holding the channels of record B, its first graph active.
    int dVentanaConB() {
        // Opens B's 2 analogue channels and 1 digital one. The drop tests rely on the first graph
        // being analogue and the last one digital.
        const int w = dVentana();
        vAbrir(registroB_, 2, 1);
        vSetGrafico(vGraficosVentana(w).front());
        return w;
    }

    std::string raiz_;
    std::string registroB_;
};

// ---- Tree and list -------------------------------------------------------------------

TEST_F(Explorador, AFolderShowsItsFoldersAndRecordsOfEveryFormatAndCase) {
    vListar(raiz_);
    const std::string nodo = sNodo(raiz_);
    ASSERT_FALSE(nodo.empty());
    EXPECT_EQ(uiTreeSelected(pnlM_TreeView, kArbol), nodo);
    std::map<std::string, int> hijos;
    for (const std::string& key : uiTreeChildren(pnlM_TreeView, kArbol, nodo))
        hijos[uiTreeText(pnlM_TreeView, kArbol, key)] = uiTreeImage(pnlM_TreeView, kArbol, key);
    // E.cfg and F.cfg carry the ordinary record icon, as the tree does not judge whether a record
    // is usable. Comparing the whole map also proves that notes.txt and .cache are absent.
    const std::map<std::string, int> esperados = {{"A.OSC", kIconoRegistro}, {"B.cfg", kIconoRegistro},
                                                  {"C.CFG", kIconoRegistro}, {"E.cfg", kIconoRegistro},
                                                  {"F.cfg", kIconoRegistro}, {"sub", kIconoCarpeta},
                                                  {"x.cfg", kIconoCarpeta}};
    EXPECT_EQ(hijos, esperados);
    // Records sit in the list, the folder named like a record does not.
    EXPECT_EQ(vFilas(), (std::vector<std::string>{dir_.path("A.OSC"), dir_.path("B.cfg"), dir_.path("C.CFG"),
                                                  dir_.path("E.cfg"), dir_.path("F.cfg")}));
    EXPECT_EQ(configAct.sDirActual, raiz_);
    EXPECT_EQ(uiGetCtrlText(pnlM_TreeView, kTreeViewRuta), raiz_);
}

TEST_F(Explorador, RecordRowsShowStationDatesAndDeviceOrWhyTheyCannotBeUsed) {
    configAct.dIdioma = 0; // day first, as 1999 records write it
    vListar(raiz_);
    const std::string b = dir_.path("B.cfg");
    EXPECT_EQ(uiTreeText(pnlM_TreeView, kLista, b), "B.cfg");
    EXPECT_EQ(sColumna(b, 1), "ESTACION");
    EXPECT_EQ(sColumna(b, 2), "02/01/2000,10:00:00.000000");
    EXPECT_EQ(sColumna(b, 3), "02/01/2000,10:00:00.100000");
    EXPECT_EQ(sColumna(b, 4), "RELE B");
    // Colour 0 marks a usable row; the two unusable records below get kColorIlegible instead.
    EXPECT_EQ(uiTreeColor(pnlM_TreeView, kLista, b), 0);

    // A header that cannot be read says so, greyed.
    const std::string f = dir_.path("F.cfg");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the prefix and leaves the reason after it free.
    EXPECT_EQ(sColumna(f, 1).rfind("No se puede leer: ", 0), 0u) << sColumna(f, 1);
    EXPECT_EQ(uiTreeColor(pnlM_TreeView, kLista, f), kColorIlegible);

    // A record without its data file keeps its header, greyed; a click tells why.
    const std::string e = dir_.path("E.cfg");
    EXPECT_EQ(sColumna(e, 4), "RELE B");
    EXPECT_EQ(uiTreeColor(pnlM_TreeView, kLista, e), kColorIlegible);
    // The click writes the reason into the path line. Only the file name is looked for, as the
    // words around it may vary.
    uiSimulateTreeEvent(pnlM_TreeView, kLista, UI_EVENT_LEFT_CLICK, e);
    EXPECT_NE(uiGetCtrlText(pnlM_TreeView, kTreeViewRuta).find("E.dat"), std::string::npos);
}

// The data file is found whatever its letter case; texts are shown in the
// record's own code page (here Cyrillic, Windows-1251).
TEST_F(Explorador, DataFilesInAnyCaseAndTextsInTheRecordsCodePage) {
    RegistroPrueba g;
    g.analogicos = {{"IA", "A", {1, 2}}};
    g.equipo = "\xD0\xC5\xCB\xC5 \xC1";
    sEscribirRegistro(dir_, "G", g);
    // Now the header has a lower-case extension and the data file an upper-case one. Colour 0
    // below shows that the data was found, since a record without it is greyed.
    fs::rename(dir_.path("G.dat"), dir_.path("G.DAT"));
    vListar(raiz_);
    const std::string row = dir_.path("G.cfg");
    EXPECT_EQ(sColumna(row, 4), "РЕЛЕ Б");
    EXPECT_EQ(uiTreeColor(pnlM_TreeView, kLista, row), 0);
}

TEST_F(Explorador, EnglishShowsTheMonthFirst) {
    // B starts on 2 January, written "02/01/2000" in the file; with the month first it shows as
    // "01/02/2000".
    configAct.dIdioma = 1;
    vListar(raiz_);
    EXPECT_EQ(sColumna(dir_.path("B.cfg"), 2), "01/02/2000,10:00:00.000000");
}

TEST_F(Explorador, ARecordNodeListsItsChannelsWithKindsAndUnits) {
    vListar(raiz_);
    // The records' sort does not reorder the channels.
    ASSERT_EQ(uiTreeSortByColumn(pnlM_TreeView, kLista, 2, false), 0);
    const std::string nodo = sNodo(dir_.path("B.cfg"));
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, nodo);
    uiProcessEvents();
    const std::string b = dir_.path("B.cfg");
    // A channel's key is its record's path, then a letter for its kind and a six-digit number.
    // Each kind is counted from 1, so the digital channel is D000001 and not D000003.
    EXPECT_EQ(vFilas(), (std::vector<std::string>{b + "/A000001", b + "/A000002", b + "/D000001"}));
    EXPECT_EQ(uiTreeText(pnlM_TreeView, kLista, b + "/A000002"), "VA");
    EXPECT_EQ(uiTreeImage(pnlM_TreeView, kLista, b + "/A000002"), kIconoAnalogico);
    EXPECT_EQ(sColumna(b + "/A000002", 2), "kV");
    EXPECT_EQ(uiTreeImage(pnlM_TreeView, kLista, b + "/D000001"), kIconoDigital);
    EXPECT_EQ(sColumna(b + "/D000001", 1), "Digital");
    // The current folder stays the one opened last.
    EXPECT_EQ(configAct.sDirActual, raiz_);
}

TEST_F(Explorador, AFolderThatCannotBeReadIsGreyedWithItsReason) {
    fs::create_directory(dir_.path("locked"));
    ::chmod(dir_.path("locked").c_str(), 0);
    // Tries the folder first, because root can open it in spite of its mode and there would be no
    // refusal to test.
    if (DIR* d = ::opendir(dir_.path("locked").c_str())) {
        ::closedir(d);
        GTEST_SKIP() << "this user reads any folder (root): nothing to refuse";
    }
    vListar(raiz_);
    const std::string nodo = sNodo(dir_.path("locked"));
    ASSERT_FALSE(nodo.empty());
    EXPECT_EQ(uiTreeColor(pnlM_TreeView, kArbol, nodo), kColorIlegible);
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, nodo);
    // The folder keeps its node, but opening it leaves no rows from the folder listed before.
    EXPECT_TRUE(vFilas().empty());
    // Leaves out the first letter, so the system's message matches whether or not it is
    // capitalised.
    EXPECT_NE(uiGetCtrlText(pnlM_TreeView, kTreeViewRuta).find("ermission"), std::string::npos);
}

// At start-up the explorer opens the configured start folder; without one,
// or when it is gone, the folder seen last.
TEST_F(Explorador, StartUpOpensTheConfiguredStartFolder) {
    const std::string sub = dir_.path("sub");
    const struct {
        std::string inicio, actual, abierta;
    } casos[] = {{sub, raiz_, sub}, {"", raiz_, raiz_}, {dir_.path("gone"), raiz_, raiz_}};
    for (const auto& c : casos) {
        // Both settings are written anew in each round, because opening a folder changes
        // sDirActual: after the first case it holds `sub`.
        configAct.sDirInicio = c.inicio;
        configAct.sDirActual = c.actual;
        vInitiateTreeExplorer();
        EXPECT_EQ(configAct.sDirActual, c.abierta) << c.inicio;
    }
    configAct.sDirInicio = "";
}

TEST_F(Explorador, AFolderThatIsGoneOpensTheHomeFolder) {
    vSetTreeExplorerDirectorio(dir_.path("gone"));
    // Same fallback as expected of the explorer: "/" when HOME is not set. Unlike the start-up
    // case above, a folder chosen directly does not fall back to the one seen last.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    EXPECT_EQ(configAct.sDirActual, home);
}

TEST_F(Explorador, DatesSortByTimeAndColumnsBothWays) {
    vListar(raiz_);
    const std::string b = dir_.path("B.cfg"), c = dir_.path("C.CFG");
    // Compares positions within one copy of the rows, so both iterators belong to the same vector.
    // A row that is not listed counts as coming last.
    auto antes = [&](const std::string& x, const std::string& y) {
        const auto filas = vFilas();
        return std::find(filas.begin(), filas.end(), x) < std::find(filas.begin(), filas.end(), y);
    };
    // "01/02" sorts before "02/01" as text; B (2 January) starts first.
    ASSERT_EQ(uiTreeSortByColumn(pnlM_TreeView, kLista, 2, true), 0);
    EXPECT_TRUE(antes(b, c));
    ASSERT_EQ(uiTreeSortByColumn(pnlM_TreeView, kLista, 2, false), 0);
    EXPECT_TRUE(antes(c, b));
    ASSERT_EQ(uiTreeSortByColumn(pnlM_TreeView, kLista, 4, true), 0);
    EXPECT_TRUE(antes(b, c)); // RELE B, RELE C
    // Column 0 is the file name; in descending order F.cfg leads A, B, C and E.
    ASSERT_EQ(uiTreeSortByColumn(pnlM_TreeView, kLista, 0, false), 0);
    EXPECT_EQ(vFilas().front(), dir_.path("F.cfg"));
}

TEST_F(Explorador, ChoosingAnotherFolderEndsTheListing) {
    // Enough records that some headers should still be pending when the folder changes.
    for (int i = 0; i < 120; ++i) sEscribirRegistro(dir_, "many" + std::to_string(i), RegistroPrueba{});
    vSetTreeExplorerDirectorio(raiz_);
    EXPECT_FALSE(vFilas().empty()); // the first rows at once, the rest as their headers are read
    vSetTreeExplorerDirectorio(dir_.path("sub"));
    // Nothing may stay pending from the old folder. `sub` is empty, so a row that appeared after
    // the events are processed could only come from the abandoned listing.
    EXPECT_EQ(dListarPendientes(1000), 0);
    uiProcessEvents();
    EXPECT_TRUE(vFilas().empty());
}

// The folder stays watched while it is listed anew: each change shows.
TEST_F(Explorador, RecordsAddedToOrRemovedFromTheListedFolderShow) {
    vListar(raiz_);
    // The change is noticed through events, so this processes them until the row appears or goes,
    // and gives false if the limit passes first.
    auto esperar = [](const std::string& row, bool estar) {
        return uiProcessEventsUntil([&] { return uiTreeExists(pnlM_TreeView, kLista, row) == estar; }, 10000);
    };
    const std::string nuevo = sEscribirRegistro(dir_, "Nuevo", RegistroPrueba{});
    EXPECT_TRUE(esperar(nuevo, true));
    const std::string otro = sEscribirRegistro(dir_, "Otro", RegistroPrueba{});
    EXPECT_TRUE(esperar(otro, true));
    // Removes only the header file; the data file left behind must not keep the row.
    fs::remove(nuevo);
    EXPECT_TRUE(esperar(nuevo, false));
}

// ---- Double click ------------------------------------------------------------------------

TEST_F(Explorador, DoubleClickShowsTheInformationOrWhyTheRecordCannotBeRead) {
    vListar(raiz_);
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, sNodo(dir_.path("B.cfg")));
    // Empties the log so that the size of 1 counts only what this double click opens.
    uiClearPopupLog();
    uiSimulateTreeEvent(pnlM_TreeView, kLista, UI_EVENT_LEFT_DOUBLE_CLICK, dir_.path("B.cfg") + "/A000002");
    ASSERT_EQ(uiPopupLog().size(), 1u);
    EXPECT_EQ(uiPopupLog().back().kind, "panel");

    // The data file goes after the channels were listed. Their rows are still there to click, and
    // the loss comes out only when the record is read.
    fs::remove(dir_.path("B.dat"));
    uiClearPopupLog();
    uiSimulateTreeEvent(pnlM_TreeView, kLista, UI_EVENT_LEFT_DOUBLE_CLICK, dir_.path("B.cfg") + "/D000001");
    ASSERT_EQ(uiPopupLog().size(), 1u);
    EXPECT_EQ(uiPopupLog().back().title, "Error");
    EXPECT_EQ(uiLastMessage().rfind(sErrorLectura(), 0), 0u) << uiLastMessage();
    EXPECT_NE(uiLastMessage().find("B.dat"), std::string::npos);
}

// ---- Dropping onto graphs ---------------------------------------------------------------

TEST_F(Explorador, OneChannelDroppedOnAGraphIsAddedToItsWindow) {
    const int w = dVentanaConB();
    const int antes = dCanales(w);
    vListar(raiz_);
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, sNodo(dir_.path("C.CFG")));
    // Selects VA, the second analogue channel of C; the checks below look for its number, 2.
    vSeleccionar({dir_.path("C.CFG") + "/A000002"});
    vSoltarDentro(vGraficosVentana(w).front());
    EXPECT_EQ(dCanales(w), antes + 1);
    // The channel lands alone in a graph at the end of the window, not in the graph under the
    // pointer.
    const int nuevo = vGraficosVentana(w).back();
    ASSERT_EQ(dNumCanalesGrafico(nuevo), 1);
    EXPECT_EQ(tFilaCanal(nuevo, 1).path, dir_.path("C.CFG"));
    EXPECT_EQ(tFilaCanal(nuevo, 1).numero, 2);
    EXPECT_EQ(uiGetPointer(), UI_POINTER_DEFAULT);
}

TEST_F(Explorador, SeveralChannelsGoToGraphsOfTheirKind) {
    const int w = dVentanaConB();
    vListar(raiz_);
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, sNodo(dir_.path("C.CFG")));
    const std::string c = dir_.path("C.CFG");
    // The digital channel is put between the two analogue ones, so sorting them by kind cannot
    // come out right just from their order.
    vSeleccionar({c + "/A000001", c + "/D000001", c + "/A000002"});
    const int digital = vGraficosVentana(w).back(); // B's digital graph
    ASSERT_EQ(uiGetCtrlInt(digital, kGrfTipo), 1);
    vSoltarDentro(digital);
    // Counts C's channels by the kind of graph that holds them, not by their own kind, so a
    // channel placed in the wrong kind of graph would upset the totals.
    int analogicos = 0, digitales = 0;
    for (int g : vGraficosVentana(w))
        for (const FilaCanal& f : vCanalesGrafico(g))
            if (f.path == c) ++(uiGetCtrlInt(g, kGrfTipo) == 0 ? analogicos : digitales);
    EXPECT_EQ(analogicos, 2);
    EXPECT_EQ(digitales, 1);
    // The digital channel joined the digital graph it was dropped on.
    EXPECT_EQ(dNumCanalesGrafico(digital), 2);
    // Searches the whole log, as the progress window need not be the last entry.
    bool progreso = false;
    for (const UiPopupRecord& r : uiPopupLog()) progreso |= r.kind == "progress";
    EXPECT_TRUE(progreso);
}

TEST_F(Explorador, ARecordDroppedAddsEveryChannel) {
    const int w = dVentanaConB();
    const int antes = dCanales(w);
    vListar(raiz_);
    vSeleccionar({dir_.path("C.CFG")});
    vSoltarDentro(vGraficosVentana(w).front());
    // C holds IA, VA and TRIP, hence 3 more channels from a single row.
    EXPECT_EQ(dCanales(w), antes + 3);
}

TEST_F(Explorador, AnAnalogueChannelDroppedOnAFullOrDigitalGraphGetsAGraphOfItsOwn) {
    // Set before the window is opened, so B's own channels are split too: IA, VA and TRIP each
    // have a graph, and the analogue ones are already full.
    configAct.dMaxAnalogicos = 1;
    const int w = dVentanaConB();
    // A copy taken before the drops, so front() and back() still mean B's graphs after new ones
    // are added.
    const std::vector<int> antes = vGraficosVentana(w);
    vListar(raiz_);
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, sNodo(dir_.path("C.CFG")));
    vSeleccionar({dir_.path("C.CFG") + "/A000001"});
    vSoltarDentro(antes.back()); // digital
    vSeleccionar({dir_.path("C.CFG") + "/A000002"});
    vSoltarDentro(antes.front()); // analogue, full
    const std::vector<int> despues = vGraficosVentana(w);
    // One new graph for each drop, and the loop below shows that none of the old graphs took a
    // channel.
    ASSERT_EQ(despues.size(), antes.size() + 2);
    for (int g : antes) EXPECT_EQ(dNumCanalesGrafico(g), 1);
}

TEST_F(Explorador, NothingIsAddedWhenTheRecordIsGoneOrTheDropMissesThePlot) {
    const int w = dVentanaConB();
    const int antes = dCanales(w);
    vListar(raiz_);
    uiSimulateTreeEvent(pnlM_TreeView, kArbol, UI_EVENT_LEFT_CLICK, sNodo(dir_.path("C.CFG")));
    const std::string c = dir_.path("C.CFG");
    vSeleccionar({c + "/A000001", c + "/A000002"});
    // Negative coordinates lie outside the plot: the drag did start, but its release must add
    // nothing.
    vSoltarEn(vGraficosVentana(w).front(), -50, -50);
    EXPECT_EQ(dCanales(w), antes);

    // Both files go while the rows stay selected, so the second drop asks for a record that can no
    // longer be read.
    fs::remove(c);
    fs::remove(dir_.path("C.DAT"));
    uiClearPopupLog();
    vSoltarDentro(vGraficosVentana(w).front());
    EXPECT_EQ(dCanales(w), antes);
    // Checks that the log is not empty before using back(); how many windows opened does not
    // matter, only that the last one is the error.
    ASSERT_FALSE(uiPopupLog().empty());
    EXPECT_EQ(uiPopupLog().back().title, "Error");
    EXPECT_EQ(uiLastMessage().rfind(sErrorLectura(), 0), 0u) << uiLastMessage();
}

// ---- Mounted volumes ---------------------------------------------------------------------------

TEST(Volumenes, PseudoFileSystemsAndSystemPlacesAreLeftOut) {
    // Each line tests one rule: /home is mounted twice but reported once, "\040" is the table's
    // octal escape for a space, and the line with too few fields is skipped. /boot/efi is dropped
    // for its place, since the USB key has the same vfat type and is kept. The points come out in
    // the table's order.
    const std::string tabla = "overlay / overlay rw 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "tmpfs /dev tmpfs rw 0 0\n"
                              "sysfs /sys sysfs ro 0 0\n"
                              "/dev/sda1 /home ext4 rw 0 0\n"
                              "/dev/sdb1 /media/usb\\040key vfat rw 0 0\n"
                              "/dev/sda1 /home ext4 rw 0 0\n"
                              "srv:/export/data /mnt/d nfs4 rw 0 0\n"
                              "//srv/share /mnt/s cifs rw 0 0\n"
                              "/dev/sr0 /cdrom iso9660 ro 0 0\n"
                              "/dev/sda2 /boot/efi vfat rw 0 0\n"
                              "broken line\n";
    std::vector<std::string> puntos;
    for (const Volumen& v : vVolumenesMontados(tabla)) puntos.push_back(v.punto);
    EXPECT_EQ(puntos,
              (std::vector<std::string>{"/", "/home", "/media/usb key", "/mnt/d", "/mnt/s", "/cdrom"}));
}

TEST_F(Explorador, VolumeLabelsNameTheKindOfDriveOrTheShareAndItsServer) {
    configAct.dIdioma = 1;
    // The fields are mount point, device and type. For network drives the label takes the last
    // part of the remote path and the server: "srv:/export/data" gives data and srv, while
    // "//srv/share" gives share and srv. The mount point follows in brackets.
    const struct {
        Volumen v;
        const char* etiqueta;
    } casos[] = {
        {{"/", "/dev/sda1", "ext4"}, "Local disk (/)"},
        {{"/media/usb", "/dev/sdb1", "vfat"}, "Removable disk (/media/usb)"},
        {{"/cdrom", "/dev/sr0", "iso9660"}, "CD drive (/cdrom)"},
        {{"/mnt/d", "srv:/export/data", "nfs4"}, "data en \"srv\" (/mnt/d)"},
        {{"/mnt/s", "//srv/share", "cifs"}, "share en \"srv\" (/mnt/s)"},
    };
    for (const auto& c : casos) EXPECT_EQ(sEtiquetaVolumen(c.v), c.etiqueta);
}

} // namespace
