#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "config/config.h"
#include "config/language.h"
#include "document/estado.h"
#include "explorer/explorador.h"
#include "explorer/interno.h"
#include "graph/grafico.h"
#include "graph/tiempo.h"
#include "graph/ventana_actual.h"
#include "records/codepage.h"
#include "records/record.h"
#include "records/ruta.h"
#include "records/timestamps.h"
#include "ui/ui.h"
#include "workspace/info_canal.h"

namespace {

// Columns of the list, after the name (column 0): a record shows its
// station, start date, trigger date and device; a channel its kind and units.
enum : int {
    kColNombre = 0,
    kNumColumnas = 5,
};

// The first rows are read at once, the rest a slice at a time between the
// user's events; a folder of more records than this shows its progress.
constexpr int kPrimerTramoMs = 30;
constexpr int kTramoMs = 40;
constexpr int kRegistrosConProgreso = 100;

Listado& mListado = estadoExplorador.listado;
std::unordered_map<std::string, std::string>& mRazones = estadoExplorador.razones;

int lista() {
    return kTreeViewLista;
}

// A row that cannot be used: greyed, and a click on it says why.
void vMarcarIlegible(UiTreeRow& fila, const std::string& razon) {
    mRazones[fila.key] = razon;
    fila.color = kColorIlegible;
}

void vCabeceras(const std::vector<const char*>& claves) {
    for (int c = 0; c < kNumColumnas; ++c)
        uiTreeSetColumnHeader(pnlM_TreeView, lista(), c,
                              c < static_cast<int>(claves.size()) ? sTextoIdiomaActual(kLangUi, claves[c])
                                                                  : std::string());
}

// One record's row: its header's station, dates and device. A record whose
// header cannot be read says so; one whose data file is gone is greyed.
UiTreeRow tLeerFila(const std::string& path) {
    UiTreeRow fila{path, {sNombreBase(path)}, {}, kIconoRegistro};
    GeneralHead head;
    if (dSetFilesCabecera(path) != 0 || dReadHead(head) != 0) {
        fila.texts.push_back(sTextoIdiomaActual(kLangUi, "EXPLORER_UNREADABLE") + ": " + sReadFailure());
        vMarcarIlegible(fila, sReadFailure());
        return fila;
    }
    vConvertirFechasFormato(&head);
    vAplicarFormatoFecha(head);
    fila.texts.insert(fila.texts.end(), {sTextoUtf8(head.stationName, head.textEncoding), head.startDate,
                                         head.triggerDate, sTextoUtf8(head.deviceId, head.textEncoding)});
    // Dates sort by their time, whatever order of day and month they show.
    fila.sortKeys = {"", "", head.startStamp, head.triggerStamp};
    // Looked for among the folder's entries, never opened.
    const std::string datos = sRutaDatosEsperada(path);
    if (!mListado.nombres.count(sNombreMayusculas(sNombreBase(datos))))
        vMarcarIlegible(fila, datos + ": " + sTextoIdiomaActual(kLangUi, "EXPLORER_NO_DATA"));
    return fila;
}

void vMostrarProgreso() {
    const size_t total = mListado.registros.size();
    std::string text = mListado.carpeta;
    if (mListado.siguiente < total && total >= kRegistrosConProgreso)
        vFormatearTexto(sTextoIdiomaActual(kLangUi, "EXPLORER_LISTING"),
                        {mListado.carpeta, std::to_string(mListado.siguiente), std::to_string(total)}, text);
    uiSetCtrlText(pnlM_TreeView, kTreeViewRuta, text);
}

// An item of the list: the record and, for a channel, its number and kind.
struct Elemento {
    std::string path;
    int numero = 0; // 0: the whole record
    int tipo = 0;   // 0 analogue, 1 digital
};

bool bElemento(const std::string& key, Elemento& e) {
    const int image = uiTreeImage(pnlM_TreeView, lista(), key);
    if (image == kIconoRegistro) {
        e = {key, 0, 0};
        return true;
    }
    if (image != kIconoAnalogico && image != kIconoDigital) return false;
    const size_t barra = key.find_last_of('/');
    if (barra == std::string::npos || barra + 2 > key.size()) return false;
    e = {key.substr(0, barra), std::atoi(key.c_str() + barra + 2), image == kIconoDigital ? 1 : 0};
    return e.numero > 0;
}

void vErrorLectura() {
    uiMessage("Error", sTextoIdiomaActual(kLangMensajes, "ERROR_READING_FILE") + "\n" + sReadFailure());
}

// The progress label of a record: its path, or its start and file name
// when it is long.
std::string sEtiquetaProgreso(const std::string& path) {
    if (path.size() < 41) return path;
    char label[128];
    std::snprintf(label, sizeof label, "%25.25s ... /%s", path.c_str(), sNombreBase(path).c_str());
    return label;
}

// Every channel of a record, analogue first. 0 / -1.
int dAnadirRegistro(const std::string& path, const GeneralHead& head) {
    const int a = head.analogCount, d = head.digitalCount;
    const int progress = uiProgressOpen(sTextoIdiomaActual(kLangMensajes, "GENERATING_GRAPHS"),
                                        sEtiquetaProgreso(path), false);
    const LoteGraficos lote;
    int rc = 0;
    for (int k = 1; rc == 0 && k <= a + d; ++k) {
        const bool analogico = k <= a;
        const int numero = analogico ? k : k - a;
        const int last = numero == (analogico ? a : d) ? 1 : 0;
        if (dAddCanal(path, numero, analogico ? 0 : 1, -1, -1, 1.0, last) < 0) rc = -1;
        uiProgressUpdate(progress, 100 * k / (a + d), true);
    }
    uiProgressClose(progress);
    return rc;
}

// A channel's item: its key "/A%06d" or "/D%06d" after the record's path.
UiTreeRow tFilaCanal(const std::string& record, char tipo, int numero, const std::string& nombre,
                     const std::string& clase, const std::string& unidades) {
    char sufijo[16];
    std::snprintf(sufijo, sizeof sufijo, "/%c%06d", tipo, numero);
    return {record + sufijo, {nombre, clase, unidades}, {}, tipo == 'A' ? kIconoAnalogico : kIconoDigital};
}

} // namespace

// ---- Listing -------------------------------------------------------------------

void vCrearColumnasLista() {
    std::vector<std::string> headers;
    for (const char* key :
         {"LISTVIEW_COL0", "LISTVIEW_COL1", "LISTVIEW_COL2", "LISTVIEW_COL3", "LISTVIEW_COL4"})
        headers.push_back(sTextoIdiomaActual(kLangUi, key));
    uiTreeSetColumns(pnlM_TreeView, lista(), headers);
    const int ancho = uiGetCtrlRect(pnlM_TreeView, lista()).width;
    // The file name, which the user looks for first, gets the widest column.
    for (int c = 0; c < kNumColumnas; ++c)
        uiTreeSetColumnWidth(pnlM_TreeView, lista(), c, c == kColNombre ? ancho * 2 / 5 : ancho / 4);
}

void vVaciarLista() {
    uiSetTimerEnabled(pnlM_TreeView, kTreeViewListado, false);
    uiTreeClear(pnlM_TreeView, lista());
    mRazones.clear();
    mListado = Listado{};
}

void vListarCarpeta(const std::string& dir) {
    vVaciarLista();
    vCabeceras({"LISTVIEW_COL0", "LISTVIEW_COL1", "LISTVIEW_COL2", "LISTVIEW_COL3", "LISTVIEW_COL4"});
    uiTreeSetColumnHeader(pnlM_TreeView, lista(), kColNombre, dir);
    uiTreeWatchFolder(pnlM_TreeView, lista(), dir);
    mListado.carpeta = dir;
    Carpeta carpeta;
    std::string razon;
    if (!bLeerCarpeta(dir, carpeta, razon)) {
        uiSetCtrlText(pnlM_TreeView, kTreeViewRuta, dir + ": " + razon);
        return;
    }
    mListado.registros = std::move(carpeta.registros);
    mListado.nombres = std::move(carpeta.nombres);
    if (dListarPendientes(kPrimerTramoMs) > 0) uiSetTimerEnabled(pnlM_TreeView, kTreeViewListado, true);
}

int dListarPendientes(int ms) {
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const std::vector<std::string>& registros = mListado.registros;
    // The rows of a slice go to the list together: it lays out and sorts once.
    std::vector<UiTreeRow> filas;
    while (mListado.siguiente < registros.size() && std::chrono::steady_clock::now() < hasta)
        filas.push_back(tLeerFila(registros[mListado.siguiente++]));
    uiTreeAddRoots(pnlM_TreeView, lista(), filas);
    const int quedan = static_cast<int>(registros.size() - mListado.siguiente);
    if (quedan == 0) uiSetTimerEnabled(pnlM_TreeView, kTreeViewListado, false);
    if (!mListado.carpeta.empty()) vMostrarProgreso();
    return quedan;
}

void vListarCanales(const std::string& record) {
    vVaciarLista();
    uiTreeWatchFolder(pnlM_TreeView, lista(), "");
    // Channels come in the record's order: a folder's sort column means
    // another thing here.
    uiTreeSetSortable(pnlM_TreeView, lista(), false);
    uiTreeSetSortable(pnlM_TreeView, lista(), true);
    vCabeceras({"LISTVIEW_COL0", "LISTVIEW_KIND", "LISTVIEW_UNITS"});
    uiTreeSetColumnHeader(pnlM_TreeView, lista(), kColNombre, record);
    uiSetCtrlText(pnlM_TreeView, kTreeViewRuta, record);
    GeneralHead head;
    if (dSetFilesCabecera(record) != 0 || dReadHead(head) != 0) {
        uiSetCtrlText(pnlM_TreeView, kTreeViewRuta, sReadFailure());
        return;
    }
    const std::string analogico = sTextoIdiomaActual(kLangUi, "EXPLORER_ANALOG"),
                      digital = sTextoIdiomaActual(kLangUi, "EXPLORER_DIGITAL");
    std::vector<UiTreeRow> filas;
    for (int i = 1; i <= head.analogCount; ++i)
        if (AnalogicHead a; dReadAnalogicHead(i, head, a) == 0)
            filas.push_back(tFilaCanal(record, 'A', i, sTextoUtf8(a.name, head.textEncoding), analogico,
                                       sTextoUtf8(a.units, head.textEncoding)));
    for (int i = 1; i <= head.digitalCount; ++i)
        if (DigitalHead d; dReadDigitalHead(i, head, d) == 0)
            filas.push_back(tFilaCanal(record, 'D', i, sTextoUtf8(d.name, head.textEncoding), digital, ""));
    uiTreeAddRoots(pnlM_TreeView, lista(), filas);
}

// ---- Double click and drop ------------------------------------------------------------

void TreeExplorerDoubleClickCB() {
    Elemento e;
    if (!bElemento(uiTreeEventKey(pnlM_TreeView, lista()), e)) return;
    uiSetWaitCursor(true);
    GeneralHead head;
    if (dSetFiles(e.path) != 0 || dReadHead(head) != 0)
        vErrorLectura();
    else if (e.numero == 0)
        vShowInfoRegistroPanel(e.path);
    else
        vShowInfoCanalPanel(e.path, e.numero, e.tipo);
    uiSetWaitCursor(false);
}

void vAddGraficoSeleccionExplorador() {
    std::vector<Elemento> elementos;
    for (const std::string& key : uiTreeSelectedKeys(pnlM_TreeView, lista()))
        if (Elemento e; bElemento(key, e)) elementos.push_back(e);
    // Every record is read before anything is added: a record that has gone
    // since it was listed adds nothing.
    std::map<std::string, GeneralHead> cabeceras;
    int canales = 0;
    for (const Elemento& e : elementos) {
        canales += e.numero > 0 ? 1 : 0;
        if (cabeceras.count(e.path)) continue;
        GeneralHead head;
        if (dSetFiles(e.path) != 0 || dReadHead(head) != 0) return vErrorLectura();
        cabeceras[e.path] = head;
    }
    int progress = -1, hechos = 0;
    const LoteGraficos lote;
    for (size_t i = 0; i < elementos.size(); ++i) {
        const Elemento& e = elementos[i];
        int rc = 0;
        if (e.numero == 0) {
            rc = dAnadirRegistro(e.path, cabeceras[e.path]);
        } else {
            if (progress < 0) {
                const std::string title = sTextoIdiomaActual(kLangMensajes, "GENERATING_GRAPHS");
                progress = uiProgressOpen(title, title, false);
            }
            uiProgressUpdate(progress, static_cast<int>(100.0 * (i + 1) / elementos.size()), true);
            ++hechos;
            rc = dAddCanal(e.path, e.numero, e.tipo, -1, -1, 1.0, hechos == canales ? 1 : 0) < 0 ? -1 : 0;
        }
        if (rc != 0) {
            uiMessage("ERROR", "Error añadiendo canal");
            break;
        }
    }
    if (progress > 0) uiProgressClose(progress);
}

void vAvisoExplorador(TipoAviso tipo, const Aviso&) {
    if (tipo == kAvisoSoltarExplorador) vAddGraficoSeleccionExplorador();
}

// ---- Callbacks -------------------------------------------------------------------------

int pnlTreeView_lista(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case UI_EVENT_LEFT_CLICK: {
        // An item that cannot be used says why.
        const std::string key = uiTreeEventKey(panel, control);
        const auto it = mRazones.find(key);
        uiSetCtrlText(panel, kTreeViewRuta, it != mRazones.end() ? it->second : key);
        break;
    }
    case UI_EVENT_LEFT_DOUBLE_CLICK: TreeExplorerDoubleClickCB(); break;
    // The graphs learn of the drag from the pointer; a release ends it,
    // wherever the items were dropped.
    case UI_EVENT_DRAG_BEGIN: uiSetPointer(UI_POINTER_DRAG); break;
    case UI_EVENT_LEFT_BUTTON_UP:
        if (uiGetPointer() == UI_POINTER_DRAG) uiSetPointer(UI_POINTER_DEFAULT);
        break;
    case UI_EVENT_FOLDER_CHANGED:
        if (!mListado.carpeta.empty()) {
            const std::string carpeta = mListado.carpeta;
            vListarCarpeta(carpeta);
        }
        break;
    default: break;
    }
    return 0;
}

int pnlTreeView_listado(int, int, int event, void*, int, int) {
    if (event == UI_EVENT_TIMER_TICK) dListarPendientes(kTramoMs);
    return 0;
}
