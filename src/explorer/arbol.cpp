/*
 * Fills the explorer's tree and reacts to the user opening, clicking or refreshing its nodes. Each
 * root is listed one level deep at the start, and expanding a node lists the folders below it, so
 * the tree stays one level ahead of what is open. A click hands the node's path to the list, as a
 * folder or as a record depending on the node's image. Reasons for unreadable folders are kept by
 * node key in state shared with the list. The roots must exist before the walk that opens the tree
 * down to a given folder.
 */
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "config/config.h"
#include "config/language.h"
#include "document/estado.h"
#include "explorer/explorador.h"
#include "explorer/interno.h"
#include "records/ruta.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

EstadoExplorador estadoExplorador;

namespace {

std::unordered_map<std::string, std::string>& mRazonesArbol = estadoExplorador.razonesArbol;

// An unset or empty HOME falls back to the user's password entry, and then to "/".
std::string sCarpetaPersonal() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

// The error code overload makes a missing or unreachable path answer false instead of throwing.
bool bEsCarpeta(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The key must not be empty. A root such as "3:/" already ends in a slash, so "etc" gives
// "3:/etc", while "docs" under "1:/home/ana" gives "1:/home/ana/docs".
std::string sClaveHija(const std::string& key, const std::string& name) {
    return key.back() == '/' ? key + name : key + "/" + name;
}

// A volume that answers (its file-system figures can be read).
bool bUnidadLista(const std::string& punto) {
    struct statvfs st;
    return ::statvfs(punto.c_str(), &st) == 0;
}

struct Raiz {
    std::string ruta;
    std::string etiqueta;
    int imagen = kIconoCarpeta;
};

// Read to the end of the stream, since files under /proc report no useful size. If it cannot be
// opened the text is empty.
std::string sTablaMontajes() {
    std::ifstream in("/proc/self/mounts");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The home folder, the start directory and the mounted volumes, each once.
std::vector<Raiz> vRaices() {
    std::vector<Raiz> raices;
    // The first entry for a path keeps its label, so a start directory that is also the home
    // folder appears as the home folder.
    auto anadir = [&](const std::string& ruta, const std::string& etiqueta, int imagen) {
        for (const Raiz& r : raices)
            if (r.ruta == ruta) return;
        raices.push_back({ruta, etiqueta, imagen});
    };
    const std::string home = sCarpetaPersonal();
    anadir(home, sTextoIdiomaActual(kLangUi, "EXPLORER_HOME") + " (" + home + ")", kIconoCarpeta);
    if (bEsCarpeta(configAct.sDirInicio))
        anadir(configAct.sDirInicio,
               sTextoIdiomaActual(kLangUi, "DLG_DIR_START") + " (" + configAct.sDirInicio + ")",
               kIconoCarpeta);
    for (const Volumen& v : vVolumenesMontados(sTablaMontajes()))
        if (bUnidadLista(v.punto)) anadir(v.punto, sEtiquetaVolumen(v), kIconoUnidad);
    return raices;
}

// The image doubles as the node's kind: callers tell folders, volumes and records apart by it.
int dImagenNodo(const std::string& key) {
    return uiTreeImage(pnlM_TreeView, kTreeViewArbol, key);
}

// Lists a folder's folders and then its records under its node.
void vExplorarDirectorioNodo(const std::string& key) {
    Carpeta carpeta;
    std::string razon;
    // The node itself stays when its folder cannot be read; the stored reason is shown when it is
    // clicked.
    if (!bLeerCarpeta(sRutaNodo(key), carpeta, razon)) {
        mRazonesArbol[key] = razon;
        uiTreeSetColor(pnlM_TreeView, kTreeViewArbol, key, kColorIlegible);
        return;
    }
    mRazonesArbol.erase(key);
    for (const std::string& c : carpeta.carpetas) {
        const std::string name = sNombreBase(c);
        uiTreeAdd(pnlM_TreeView, kTreeViewArbol, key, UI_TREE_LAST_CHILD, sClaveHija(key, name), name,
                  kIconoCarpeta);
    }
    for (const std::string& r : carpeta.registros) {
        const std::string name = sNombreBase(r);
        uiTreeAdd(pnlM_TreeView, kTreeViewArbol, key, UI_TREE_LAST_CHILD, sClaveHija(key, name), name,
                  kIconoRegistro);
    }
}

// The root whose folder holds `path` most closely, -1 when none does.
int dRaizDe(const std::string& path) {
    int mejor = -1;
    size_t largo = 0;
    for (const std::string& key : uiTreeChildren(pnlM_TreeView, kTreeViewArbol, "")) {
        const std::string raiz = sRutaNodo(key);
        // The slash test after the prefix keeps "/home/anabel" out of the root "/home/ana".
        const bool dentro = path == raiz || raiz == "/" ||
                            (path.size() > raiz.size() && path.compare(0, raiz.size(), raiz) == 0 &&
                             path[raiz.size()] == '/');
        // The longest root wins and a tie keeps the earlier one. For "/home/ana/docs", the root
        // "/home/ana" scores 10 and "/" scores 2.
        if (dentro && raiz.size() + 1 > largo) {
            largo = raiz.size() + 1;
            // atoi stops at the colon, so "2:/data" gives 2.
            mejor = std::atoi(key.c_str());
        }
    }
    return mejor;
}

void vExpandir(const std::string& key) {
    TreeExplorerExpandCB(key);
    uiTreeSetExpanded(pnlM_TreeView, kTreeViewArbol, key, true);
}

} // namespace

// ---- Shared with the list ------------------------------------------------------

bool bNombreRegistro(const std::string& name) {
    // At least one character must precede the extension: "a.cfg" passes, ".cfg" alone does not.
    if (name.size() < 5) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".cfg" || ext == ".cff" || ext == ".osc";
}

std::string sUnirRuta(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Only the letters a to z change, so the bytes of accented UTF-8 letters stay as they are. The
// list looks up data files through this same function, which makes both sides match.
std::string sNombreMayusculas(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool bLeerCarpeta(const std::string& dir, Carpeta& carpeta, std::string& razon) {
    carpeta = Carpeta{};
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        razon = ec.message();
        return false;
    }
    // An error midway ends the loop; the entries read before it are kept and the result is still
    // true.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        // Hidden entries and files that are not records go in too, because a record's data file is
        // looked up here.
        carpeta.nombres.insert(sNombreMayusculas(name));
        // A separate code, so that a failed type test, as on a dangling link, does not end the
        // iteration; such an entry is then judged by its name.
        std::error_code tipo;
        // Hidden folders (settings and caches) stay out of sight, as in a
        // file manager; links count as what they point to.
        if (it->is_directory(tipo)) {
            if (name.front() != '.') carpeta.carpetas.push_back(sUnirRuta(dir, name));
        } else if (bNombreRegistro(name)) {
            carpeta.registros.push_back(sUnirRuta(dir, name));
        }
    }
    // Directory iteration has no defined order.
    std::sort(carpeta.carpetas.begin(), carpeta.carpetas.end());
    std::sort(carpeta.registros.begin(), carpeta.registros.end());
    return true;
}

// ---- Tree --------------------------------------------------------------------------

std::string sRutaNodo(const std::string& key) {
    // Only the first colon separates, so "2:/mnt/a:b" gives "/mnt/a:b".
    const size_t colon = key.find(':');
    return colon == std::string::npos ? key : key.substr(colon + 1);
}

// Numbering restarts at 1 on each rebuild, so reasons stored under the old keys are dropped along
// with the nodes.
void vInitiateTreeExplorerContent() {
    uiTreeClear(pnlM_TreeView, kTreeViewArbol);
    mRazonesArbol.clear();
    int n = 0;
    for (const Raiz& r : vRaices()) {
        const std::string key = std::to_string(++n) + ":" + r.ruta;
        uiTreeAdd(pnlM_TreeView, kTreeViewArbol, "", UI_TREE_LAST_CHILD, key, r.etiqueta, r.imagen);
        vExplorarDirectorioNodo(key);
    }
}

// Works on the node's children, which were listed when its parent was expanded or the roots were
// built.
void TreeExplorerExpandCB(const std::string& key) {
    uiSetWaitCursor(true);
    uiTreeSortChildren(pnlM_TreeView, kTreeViewArbol, key);
    // One level ahead of the deepest open folder, so that every folder that
    // holds something shows that it can be opened.
    for (const std::string& child : uiTreeChildren(pnlM_TreeView, kTreeViewArbol, key)) {
        const int image = dImagenNodo(child);
        if (image != kIconoCarpeta && image != kIconoUnidad) continue;
        // The old entries go first, so that listing the folder again does not add them twice.
        for (const std::string& grandchild : uiTreeChildren(pnlM_TreeView, kTreeViewArbol, child))
            uiTreeRemove(pnlM_TreeView, kTreeViewArbol, grandchild);
        vExplorarDirectorioNodo(child);
    }
    uiSetWaitCursor(false);
}

void TreeExplorerNodeClickCB(const std::string& key) {
    // The key may name no node, for instance when the event carries none.
    if (!uiTreeExists(pnlM_TreeView, kTreeViewArbol, key)) return;
    uiSetWaitCursor(true);
    const std::string path = sRutaNodo(key);
    const int image = dImagenNodo(key);
    if (image == kIconoCarpeta || image == kIconoUnidad) {
        // Remembered for the refresh and the next walk; clicking a record leaves it unchanged.
        configAct.sDirActual = path;
        vListarCarpeta(path);
    } else if (image == kIconoRegistro) {
        vListarCanales(path);
    } else {
        vVaciarLista();
    }
    // Comes after the listing, which writes to the same text control and would replace the reason.
    if (auto it = mRazonesArbol.find(key); it != mRazonesArbol.end())
        uiSetCtrlText(pnlM_TreeView, kTreeViewRuta, path + ": " + it->second);
    uiSetWaitCursor(false);
}

void vSetTreeExplorerDirectorio(const std::string& dir) {
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    int raiz = bEsCarpeta(path) ? dRaizDe(path) : -1;
    // A folder that is gone, or lies under no root, gives the home folder.
    if (raiz < 0) {
        path = sCarpetaPersonal();
        raiz = dRaizDe(path);
    }
    std::string key;
    // Keys start with the root's number, which is matched here to recover the whole key.
    for (const std::string& k : uiTreeChildren(pnlM_TreeView, kTreeViewArbol, ""))
        if (std::atoi(k.c_str()) == raiz) key = k;
    if (key.empty()) return;
    vExpandir(key);
    // With root "/home/ana", the path "/home/ana/docs/2024" leaves "/docs/2024", split into an
    // empty part, "docs" and "2024". The min keeps substr from throwing if the root is longer than
    // the path.
    const std::string resto = path.substr(std::min(path.size(), sRutaNodo(key).size()));
    std::istringstream partes(resto);
    for (std::string parte; std::getline(partes, parte, '/');) {
        if (parte.empty()) continue;
        const std::string hija = sClaveHija(key, parte);
        // A folder that could not be listed has no node: the walk ends there.
        if (!uiTreeExists(pnlM_TreeView, kTreeViewArbol, hija)) break;
        key = hija;
        // Expanding lists the next level down, which the existence test needs on later turns.
        vExpandir(key);
    }
    uiTreeSelect(pnlM_TreeView, kTreeViewArbol, key);
    uiTreeEnsureVisible(pnlM_TreeView, kTreeViewArbol, key);
    TreeExplorerNodeClickCB(key);
}

// ---- Start-up and exit ------------------------------------------------------------------

void vInitiateTreeExplorer() {
    // Without a panel there is nothing to fill. Columns and roots come before the walk, which
    // fills the list and searches the roots.
    if (pnlM_TreeView <= 0) return;
    uiTreeSetMultiSelect(pnlM_TreeView, kTreeViewLista, true);
    uiTreeSetSortable(pnlM_TreeView, kTreeViewLista, true);
    vCrearColumnasLista();
    vInitiateTreeExplorerContent();
    // The folder chosen to start with, else the one the user saw last.
    vSetTreeExplorerDirectorio(bEsCarpeta(configAct.sDirInicio) ? configAct.sDirInicio
                                                                : configAct.sDirActual);
}

// Emptying the list also stops its timer, and the empty folder name ends the watch.
void vFinalizeTreeExplorer() {
    if (pnlM_TreeView <= 0) return;
    vVaciarLista();
    uiTreeWatchFolder(pnlM_TreeView, kTreeViewLista, "");
}

int pnlTreeView_arbol(int panel, int control, int event, void*, int, int) {
    const std::string key = uiTreeEventKey(panel, control);
    if (event == UI_EVENT_LEFT_CLICK)
        TreeExplorerNodeClickCB(key);
    else if (event == UI_EVENT_EXPAND)
        TreeExplorerExpandCB(key);
    return 0;
}

int pnlTreeView_lbRefresh(int, int, int event, void*, int, int) {
    if (event != UI_EVENT_COMMIT) return 0;
    uiSetWaitCursor(true);
    vInitiateTreeExplorerContent();
    // The rebuild leaves the current folder setting alone, so the walk can return to it.
    vSetTreeExplorerDirectorio(configAct.sDirActual);
    uiSetWaitCursor(false);
    return 0;
}
