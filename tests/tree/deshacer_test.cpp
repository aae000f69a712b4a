// The history of changes: every change to channels and graphs taken back
// gives the exact state before it, done again the state after it; what
// closes or changes under the history, and what a new change forgets.
#include "tree/entorno_arbol.h"

#include "config/language.h"
#include "tree/canal_dialogos.h"
#include "tree/deshacer.h"
#include "tree/menu_datos.h"
#include "workspace/ventana.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// What a user sees of a window and its tree nodes, handles left out (a trace
// drawn again has a new plot).
struct TrazaVista {
    FilaCanal fila;
    std::vector<double> y;
    bool visible = true;
    std::string leyenda;
    bool operator==(const TrazaVista& o) const {
        // The tie holds references, so its argument is taken by reference and must outlive the
        // comparison. The row's plot handle is left out, and the samples must match exactly, with
        // no tolerance.
        const auto clave = [](const TrazaVista& t) {
            return std::tie(t.fila.path, t.fila.numero, t.fila.etiqueta, t.fila.color, t.fila.estilo,
                            t.fila.factor, t.fila.offset, t.y, t.visible, t.leyenda);
        };
        return clave(*this) == clave(o);
    }
};
struct GraficoVisto {
    int panel = -1;
    std::string titulo, etiqueta;
    int tipo = 0, puestos = 0;
    double cursor1 = 0, cursor2 = 0;
    // Five numbers per zoom row, in the order flag, xmin, xmax, ymin, ymax, so two rows give ten.
    std::vector<double> zoom;
    std::vector<TrazaVista> trazas;
    // Member by member; the traces go through TrazaVista's own comparison, so plot handles stay
    // out here too.
    bool operator==(const GraficoVisto&) const = default;
};
// Nodes are kept as a flat list, parent before children; order and depth together fix the shape of
// the tree.
struct NodoVisto {
    int profundidad;
    std::string texto;
    int color, imagen;
    bool operator==(const NodoVisto&) const = default;
};
struct Vista {
    std::string titulo;
    std::vector<GraficoVisto> graficos;
    std::vector<NodoVisto> nodos;
    bool operator==(const Vista& o) const {
        // A graph set aside comes back as the same panel; one made empty in
        // the place of a window's only graph is another panel.
        if (titulo != o.titulo || nodos != o.nodos || graficos.size() != o.graficos.size()) return false;
        for (size_t i = 0; i < graficos.size(); ++i) {
            // Copies, because the panel number may be evened out before comparing. Only that
            // number is forgiven, and only when both graphs are empty: title, type, cursors and
            // zoom must still agree.
            GraficoVisto a = graficos[i], b = o.graficos[i];
            if (a.trazas.empty() && b.trazas.empty()) a.panel = b.panel;
            if (!(a == b)) return false;
        }
        return true;
    }
};

// GoogleTest finds this by its name and signature and uses it to print a Vista when a comparison
// fails. It writes a short form: samples, zoom and cursors are compared but not printed.
void PrintTo(const Vista& v, std::ostream* os) {
    *os << v.titulo << ":";
    for (const GraficoVisto& g : v.graficos) {
        *os << " [" << g.panel << " " << g.titulo;
        for (const TrazaVista& t : g.trazas)
            *os << " " << t.fila.etiqueta << "#" << t.fila.color << "x" << t.fila.factor;
        *os << "]";
    }
    *os << " nodes:";
    for (const NodoVisto& n : v.nodos) *os << " " << n.profundidad << n.texto;
}

// Opens one record for each test and compares whole snapshots of its window from tVista. Handles
// kept in t_ are those of the traces as first drawn, so a test that goes on after a change reads
// the plots again.
class Deshacer : public EntornoArbol {
protected:
    void SetUp() override {
        EntornoArbol::SetUp();
        w_ = dAbrir(sRegistro(), 3, 2);
        t_ = vTrazas(w_);
        // Indices 0 to 2 are the analogue channels, each in its own graph; 3 and 4 share the
        // digital one. The cases count on this order, and a fatal failure here keeps the test body
        // from running.
        ASSERT_EQ(t_.size(), 5u); // IA, IB, VA, TRIP and CLOSE (one graph)
    }
    std::string sRegistro() {
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", {1, -2, 3}}, {"IB", "A", {4, 5, -6}}, {"VA", "V", {10, 20, 30}}};
        r.digitales = {{"TRIP", {0, 1, 1}}, {"CLOSE", {1, 0, 0}}};
        return sEscribirRegistro(dir_, "historia", r);
    }
    // Reads everything back from the panels and the tree, not from the history's own state, so a
    // snapshot shows what undo and redo really left on screen. It takes any window, since some
    // tests open a second one.
    static Vista tVista(int w) {
        Vista v;
        v.titulo = uiGetPanelTitle(w);
        for (int g : vGraficos(w)) {
            GraficoVisto gv{g,
                            uiGetPanelTitle(g),
                            uiGetCtrlText(g, kGrfNombre),
                            uiGetCtrlInt(g, kGrfTipo),
                            uiGetCtrlInt(g, kGrfCursoresPuestos),
                            uiGetCtrlDouble(g, kGrfPosCursor1),
                            uiGetCtrlDouble(g, kGrfPosCursor2)};
            for (int r = 1; r <= dFilasZoom(g); ++r) {
                const FilaZoom z = tFilaZoom(g, r);
                gv.zoom.insert(gv.zoom.end(), {double(z.flag), z.xmin, z.xmax, z.ymin, z.ymax});
            }
            for (const FilaCanal& c : vCanalesGrafico(g)) {
                UiArray x, y;
                // The samples may come back as a null array; the snapshot then holds an empty
                // vector.
                uiGetPlotData(g, kGrfGraph, c.plot, x, y);
                gv.trazas.push_back({c, y ? *y : std::vector<double>{}, uiIsPlotVisible(g, kGrfGraph, c.plot),
                                     uiGetPlotLegend(g, kGrfGraph, c.plot)});
            }
            v.graficos.push_back(gv);
        }
        // A std::function, because the lambda has to call itself by name to go down the tree.
        std::function<void(const std::string&, int)> nodos = [&](const std::string& k, int d) {
            for (const std::string& h : vHijos(k)) {
                v.nodos.push_back(
                    {d, uiTreeText(P(), C(), h), uiTreeColor(P(), C(), h), uiTreeImage(P(), C(), h)});
                nodos(h, d + 1);
            }
        };
        // Starts below the window's node, so graphs have depth 0 and their channels depth 1. The
        // window node itself is not in the snapshot.
        nodos(sKeyOscilo(w), 0);
        return v;
    }
    static void vMenu(int item) {
        // A dimmed item fails here before it is simulated. The fatal check only leaves this
        // helper; the calling test goes on.
        ASSERT_FALSE(uiIsMenuDimmed(dBarra(), item)) << item;
        ASSERT_EQ(uiSimulateMenuItem(dBarra(), item), 0);
    }
    // A right-click menu item on a node.
    static void vNodo(const std::string& key, int item) {
        // The answer is queued first, because the menu opened by the click takes it while the
        // event is being handled.
        uiScriptPush(std::to_string(item));
        uiSimulateTreeEvent(P(), C(), UI_EVENT_RIGHT_CLICK, key, 2);
    }

public:
    // What the cases of a table reach.
    std::string sNodo(int i) const { return sClave(w_, t_[size_t(i)]); }
    // Accepts a dialog after `llenar` fills it.
    static void vDialogo(int panel, int aceptar, const std::function<void(int)>& llenar) {
        // Without a panel there is nothing to fill or accept, so the helper leaves before touching
        // it.
        ASSERT_GT(panel, 0);
        llenar(panel);
        uiSimulateEvent(panel, aceptar, UI_EVENT_COMMIT);
    }
    static std::string sTexto(const char* file, const char* key) { return sTextoIdiomaActual(file, key); }
    std::string texto_;
    int w_ = -1;
    // Filled when the record is opened. A trace drawn again has a new plot, so these entries serve
    // for the first change only.
    std::vector<Traza> t_;
};

TEST_F(Deshacer, EachChangeTakenBackAndDoneAgainGivesTheStatesBeforeAndAfter) {
    const struct Caso {
        const char* nombre;
        const char* accion; // LangUi key of the change's name
        std::function<void(Deshacer&)> hacer;
        bool guardable = true; // a change the record keeps when saved
    } casos[] = {
        {"delete a channel alone in its graph", "ACCION_BORRAR",
         [](Deshacer& d) { vNodo(d.sNodo(1), kNodoBorrar); }},
        {"delete a digital channel of a shared graph", "ACCION_BORRAR",
         [](Deshacer& d) { vNodo(d.sNodo(3), kNodoBorrar); }},
        {"delete a selection across graphs", "ACCION_BORRAR",
         [](Deshacer& d) {
             // Picked out of row order on purpose of coverage: IA empties its own graph, CLOSE and
             // TRIP together empty the shared one. Two of the four graphs go, yet it must count as
             // one change.
             vAddCanalSeleccion(d.t_[0].graph, d.t_[0].plot, 0);
             vAddCanalSeleccion(d.t_[4].graph, d.t_[4].plot, 0);
             vAddCanalSeleccion(d.t_[3].graph, d.t_[3].plot, 0);
             vMenu(kItemDelete);
         }},
        {"cut", "ACCION_CORTAR",
         [](Deshacer& d) {
             // VA leaves its graph empty, while TRIP leaves CLOSE behind in the shared graph, so
             // one change covers both outcomes.
             vAddCanalSeleccion(d.t_[2].graph, d.t_[2].plot, 0);
             vAddCanalSeleccion(d.t_[3].graph, d.t_[3].plot, 0);
             vMenu(kItemCut);
         }},
        {"delete a graph from the tree", "ACCION_BORRAR",
         [](Deshacer& d) { vNodo(sKeyGrafico(d.w_, d.t_[3].graph), kNodoBorrar); }},
        {"delete the active graph from the tool bar", "ACCION_BORRAR",
         [](Deshacer& d) {
             // The tool bar button takes no graph, it works on the active one, so that is set
             // first.
             vSetGrafico(d.t_[0].graph);
             uiSimulateEvent(pnlIconos, kIconosDelGrafico, UI_EVENT_COMMIT);
         }},
        {"paste", "ACCION_PEGAR",
         [](Deshacer& d) {
             vAddCanalSeleccion(d.t_[1].graph, d.t_[1].plot, 0);
             vAddCanalSeleccion(d.t_[4].graph, d.t_[4].plot, 0);
             // Copying must not enter the history: the loop below expects a single undo to use it
             // up.
             vMenu(kItemCopy);
             vMenu(kItemPaste);
         }},
        {"scale", "ACCION_ESCALA",
         [](Deshacer& d) {
             vDialogo(dCrearEscalaPanel(d.t_[0].graph, d.t_[0].plot), kEscalaAceptar,
                      [](int p) { uiSetCtrlDouble(p, kEscalaFactor, 2.5); });
         }},
        {"colour", "ACCION_COLOR",
         [](Deshacer& d) {
             vDialogo(dCrearColorPanel(d.t_[2].graph, d.t_[2].plot), kColorAceptar,
                      [](int p) { uiSetCtrlInt(p, kColorValor, 0x00FF00); });
         },
         false},
        {"rename a channel", "ACCION_NOMBRE",
         [](Deshacer& d) {
             vDialogo(dCrearNombrePanel(d.w_, d.t_[0].graph, d.t_[0].plot), kNombreAceptar,
                      [](int p) { uiSetCtrlText(p, kNombreNuevo, "Fase A"); });
         }},
        {"rename a graph", "ACCION_NOMBRE",
         [](Deshacer& d) {
             // Plot 0 stands for no channel: the dialog then renames the graph itself.
             vDialogo(dCrearNombrePanel(d.w_, d.t_[3].graph, 0), kNombreAceptar,
                      [](int p) { uiSetCtrlText(p, kNombreNuevo, "Disparos"); });
         },
         false},
    };
    const std::string antes = tVista(w_).titulo;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case starts from the record as opened.
        vCerrarVentanas();
        // The state is replaced directly, behind the menu's back, so vSetMenuDeshacer must follow
        // to bring the Undo and Redo items in line.
        estadoDeshacer = EstadoDeshacer{};
        vSetMenuDeshacer();
        // The new window has new handles; the lambdas read w_ and t_, so both are renewed before
        // the case runs.
        w_ = dAbrir(sRegistro(), 3, 2);
        t_ = vTrazas(w_);
        const Vista inicial = tVista(w_);
        EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemUndo));
        c.hacer(*this);
        const Vista hecho = tVista(w_);
        // A case that changed nothing would pass every comparison below, so it is stopped here.
        ASSERT_FALSE(hecho == inicial);
        vFormatearTexto(sTexto(kLangUi, "MENU_EDIT_UNDO_ACCION"), {sTexto(kLangUi, c.accion)}, texto_);
        EXPECT_EQ(uiGetMenuName(dBarra(), kItemUndo), texto_);
        EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemRedo));
        // Twice each way: the traces drawn again are found again.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            vMenu(kItemUndo);
            EXPECT_EQ(tVista(w_), inicial) << "undo " << vuelta;
            // One undo empties the history, which shows that a change over several channels is a
            // single entry.
            EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemUndo));
            vFormatearTexto(sTexto(kLangUi, "MENU_EDIT_REDO_ACCION"), {sTexto(kLangUi, c.accion)}, texto_);
            EXPECT_EQ(uiGetMenuName(dBarra(), kItemRedo), texto_);
            vMenu(kItemRedo);
            EXPECT_EQ(tVista(w_), hecho) << "redo " << vuelta;
        }
        // A change to values is a change to save, taken back or not.
        uiSetCtrlInt(w_, kOsciloSalvado, 1);
        // The loop ended with a redo, so there is one change left to take back. With the window
        // marked as saved, undoing a channel's rename must drop the mark to 0, while undoing a
        // colour leaves it at 1.
        vMenu(kItemUndo);
        // A colour and a graph's title are not written with the record.
        EXPECT_EQ(uiGetCtrlInt(w_, kOsciloSalvado), c.guardable ? 0 : 1);
    }
    EXPECT_EQ(antes, "historia.cfg");
}

TEST_F(Deshacer, ChangesOnOneTraceAreTakenBackInTurnToTheRecordAsOpened) {
    const Vista inicial = tVista(w_);
    const Traza ia = t_[0];
    vAccionColorCanal(ia.graph, ia.plot, 0x123456);
    // The plot is read again from the first row before each step, since the previous change may
    // have drawn the trace anew. ia.plot is good for the first call only.
    vAccionEscalaCanal(ia.graph, vCanalesGrafico(ia.graph)[0].plot, 3.0);
    vAccionNombreCanal(ia.graph, vCanalesGrafico(ia.graph)[0].plot, "Ia primaria");
    vAccionBorrarCanal(ia.graph, vCanalesGrafico(ia.graph)[0].plot);
    const Vista final = tVista(w_);
    for (int i = 0; i < 4; ++i) vDeshacer();
    EXPECT_EQ(tVista(w_), inicial);
    for (int i = 0; i < 4; ++i) vRehacer();
    EXPECT_EQ(tVista(w_), final);
    // A third pass, because entries put back by redo must be as good for undo as the first ones.
    for (int i = 0; i < 4; ++i) vDeshacer();
    EXPECT_EQ(tVista(w_), inicial);
    // Scaled and taken back, the values are the record's to the last bit.
    UiArray x, y;
    uiGetPlotData(ia.graph, kGrfGraph, vCanalesGrafico(ia.graph)[0].plot, x, y);
    ASSERT_TRUE(y);
    EXPECT_EQ(*y, (std::vector<double>{1, -2, 3}));
}

TEST_F(Deshacer, TheWindowsOnlyChannelComesBackInPlaceOfTheEmptyGraph) {
    RegistroPrueba r;
    r.analogicos = {{"VN", "V", {1, 2, 3}}};
    const int w = dAbrir(sEscribirRegistro(dir_, "solo", r), 1, 0);
    const Vista inicial = tVista(w);
    const int g = vGraficos(w).front();
    vAccionBorrarCanal(g, vCanalesGrafico(g)[0].plot);
    ASSERT_TRUE(uiPanelExists(w));
    // The count stays at 1 because an empty graph takes the place of the one set aside.
    ASSERT_EQ(vGraficos(w).size(), 1u);
    EXPECT_EQ(dNumCanalesGrafico(vGraficos(w).front()), 0);
    vDeshacer();
    EXPECT_EQ(vGraficos(w), std::vector<int>{g});
    EXPECT_EQ(tVista(w), inicial);
}

TEST_F(Deshacer, ClosingAWindowOrSwitchingItsValuesForgetsItsChangesOnly) {
    RegistroPrueba r;
    // Primary values 100 times the secondary ones.
    r.analogicos = {{"VN", "V", {1, 2, 3}, 100.0, 1.0}};
    const int otra = dAbrir(sEscribirRegistro(dir_, "otra", r), 1, 0);
    const int gOtra = vGraficos(otra).front();
    vAccionColorCanal(gOtra, vCanalesGrafico(gOtra)[0].plot, 0x00FF00);
    vNodo(sNodo(1), kNodoBorrar);
    // The other window's colour is the older entry and this window's delete the newer, so closing
    // w_ must take out the top one.
    ASSERT_EQ(estadoDeshacer.deshacer.size(), 2u);
    vErasePnlOscilos(w_, 0);
    // Undo now acts on the other window's change, the only one left.
    ASSERT_EQ(estadoDeshacer.deshacer.size(), 1u);
    vMenu(kItemUndo);
    EXPECT_EQ(vCanalesGrafico(gOtra)[0].color, tVista(otra).graficos[0].trazas[0].fila.color);
    EXPECT_NE(vCanalesGrafico(gOtra)[0].color, 0x00FF00);
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemUndo));

    // Switched to secondary values, the window's kept traces would be in the
    // wrong units: its changes go.
    vAccionBorrarCanal(gOtra, vCanalesGrafico(gOtra)[0].plot);
    vDeshacer();
    vAccionNombreGrafico(gOtra, "Tensiones");
    ASSERT_FALSE(uiIsMenuDimmed(dBarra(), kItemUndo));
    // The switch takes no window argument, so the window meant is made the current one first.
    vSetPnlOscilos(otra);
    vChangeOsciloPrimarySecondary(2);
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemUndo));
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemRedo));
}

TEST_F(Deshacer, ANewChangeForgetsWhatCouldBeDoneAgain) {
    vAddCanalSeleccion(t_[1].graph, t_[1].plot, 0);
    vMenu(kItemCopy);
    vMenu(kItemPaste);
    const int pegado = vGraficos(w_).back();
    // Four graphs as opened plus the pasted one, which is added at the end.
    ASSERT_EQ(vGraficos(w_).size(), 5u);
    vMenu(kItemUndo);
    ASSERT_FALSE(uiIsMenuDimmed(dBarra(), kItemRedo));
    ASSERT_TRUE(uiPanelExists(pegado)); // kept aside for Redo
    vAccionColorCanal(t_[0].graph, t_[0].plot, 0x00FF00);
    EXPECT_TRUE(uiIsMenuDimmed(dBarra(), kItemRedo));
    // With nothing to redo, the item goes back to its plain text, without a change's name.
    EXPECT_EQ(uiGetMenuName(dBarra(), kItemRedo), sTexto(kLangUi, "MENU_EDIT_REDO"));
    const Vista ahora = tVista(w_);
    // Called directly, since vMenu would fail on the dimmed item; with an empty redo side it must
    // change nothing.
    vRehacer();
    EXPECT_EQ(tVista(w_), ahora);
    // The graph the forgotten change kept aside is discarded.
    EXPECT_FALSE(uiPanelExists(pegado));
}

} // namespace
