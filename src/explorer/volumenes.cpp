/*
 * Turns the text of a mount table into a list of volumes and gives each volume its display name.
 * Parsing goes line by line: split, unescape, filter, drop repeats. The label is built afterwards
 * from one Volumen alone, so the two steps share only that struct and the type lookup.
 */
#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/language.h"
#include "explorer/explorador.h"
#include "explorer/interno.h"
#include "records/ruta.h"

namespace {

// File systems that hold no files of the user's.
constexpr std::string_view kPseudo[] = {
    "proc",        "sysfs",      "devtmpfs", "devpts",   "cgroup",
    "cgroup2",     "securityfs", "pstore",   "debugfs",  "tracefs",
    "mqueue",      "hugetlbfs",  "fusectl",  "configfs", "binfmt_misc",
    "autofs",      "bpf",        "nsfs",     "efivarfs", "rpc_pipefs",
    "selinuxfs",   "ramfs",      "overlay",  "squashfs", "fuse.gvfsd-fuse",
    "fuse.portal", "nfsd",       "tmpfs"};

constexpr std::string_view kRed[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p"};

template <std::size_t N>
bool bEnLista(const std::string_view (&lista)[N], const std::string& tipo) {
    return std::find(std::begin(lista), std::end(lista), tipo) != std::end(lista);
}

// The system's own places, whatever is mounted there.
bool bPuntoDelSistema(const std::string& punto) {
    for (const char* raiz : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"}) {
        const std::string r = raiz;
        // Comparing with the slash added keeps to whole path components: "/dev/shm" lies under
        // "/dev", "/devel" does not.
        if (punto == r || punto.compare(0, r.size() + 1, r + "/") == 0) return true;
    }
    return false;
}

// Blanks and other bytes of a mount table's fields are written as \ooo.
std::string sDesescapar(const std::string& campo) {
    std::string out;
    for (size_t i = 0; i < campo.size(); ++i) {
        // An escape needs three characters after the backslash; nearer the end of the field, the
        // backslash is copied as it stands. "\040" is octal 40, which is 32, a blank.
        if (campo[i] == '\\' && i + 3 < campo.size() &&
            std::isdigit(static_cast<unsigned char>(campo[i + 1]))) {
            out += static_cast<char>(std::stoi(campo.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += campo[i];
        }
    }
    return out;
}

} // namespace

std::vector<Volumen> vVolumenesMontados(const std::string& tabla) {
    std::vector<Volumen> volumenes;
    std::istringstream lineas(tabla);
    for (std::string linea; std::getline(lineas, linea);) {
        std::istringstream campos(linea);
        Volumen v;
        // A line with fewer than three fields, a blank one included, is skipped; whatever follows
        // the third is ignored.
        if (!(campos >> v.dispositivo >> v.punto >> v.tipo)) continue;
        // Unescaped only after the split, or a blank inside a name would break the field in two.
        v.dispositivo = sDesescapar(v.dispositivo);
        v.punto = sDesescapar(v.punto);
        // The root is a volume of the user's whatever its file system.
        if (v.punto != "/" && (bEnLista(kPseudo, v.tipo) || bPuntoDelSistema(v.punto))) continue;
        // The first line for a mount point wins.
        const bool visto = std::any_of(volumenes.begin(), volumenes.end(),
                                       [&](const Volumen& o) { return o.punto == v.punto; });
        if (!visto) volumenes.push_back(v);
    }
    return volumenes;
}

std::string sEtiquetaVolumen(const Volumen& v) {
    if (bEnLista(kRed, v.tipo)) {
        // server:/path or //server/share: the share "en" its server, as a
        // network drive is named.
        std::string servidor, recurso;
        if (v.dispositivo.rfind("//", 0) == 0) {
            // In "//srv/datos" the search from 2 finds the slash at 5, giving "srv" and "datos".
            // Without that slash, all after "//" is the server and the share is empty.
            const size_t barra = v.dispositivo.find('/', 2);
            servidor = v.dispositivo.substr(2, barra == std::string::npos ? std::string::npos : barra - 2);
            recurso = barra == std::string::npos ? "" : v.dispositivo.substr(barra + 1);
        } else if (const size_t dos = v.dispositivo.find(':'); dos != std::string::npos) {
            servidor = v.dispositivo.substr(0, dos);
            recurso = v.dispositivo.substr(dos + 1);
        }
        while (!recurso.empty() && recurso.back() == '/') recurso.pop_back();
        recurso = sNombreBase(recurso);
        // Without a server, the name falls through to the labels below.
        if (!servidor.empty()) return recurso + " en \"" + servidor + "\" (" + v.punto + ")";
    }
    const char* clave = "DISCO_LOCAL";
    // The file system decides before the mount point: iso9660 under /media/ gets DISCO_CD, not
    // DISCO.
    if (v.tipo == "iso9660" || v.tipo == "udf")
        clave = "DISCO_CD";
    else if (v.punto.rfind("/media/", 0) == 0 || v.punto.rfind("/mnt/", 0) == 0 || v.tipo == "vfat" ||
             v.tipo == "exfat")
        clave = "DISCO";
    return sTextoIdiomaActual(kLangUi, clave) + " (" + v.punto + ")";
}
