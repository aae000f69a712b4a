#include "config/config.h"

#include "config/ini/ini.h"
#include "config/language.h"
#include "ui/ui.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

ConfigType configAct;

namespace {

const char kConfigFile[] = ".\\Config\\Config.ini"; // the defaults, beside the program
const char kConfigUsuario[] = "Config.ini";         // in the user's folder

// What the configuration module keeps between its calls.
struct EstadoConfig {
    std::string programDir; // empty: not set, use the executable's folder
    // Set by vLeerConfig when the file it read from was there but could not
    // be read; the exit then writes nothing instead of what we hold.
    bool configIlegible = false;
    // Set by vLeerConfig when the file chose no language: the language came
    // from the system's locale.
    bool idiomaDelSistema = false;
} mEstado;

std::string& msProgramDir = mEstado.programDir;
bool& mbConfigIlegible = mEstado.configIlegible;
bool& mbIdiomaDelSistema = mEstado.idiomaDelSistema;

// Colour given to a first colour item that is missing from the file (later
// missing items repeat the colour before them).
const int kColorPorDefecto = 0x0000C0;

// [IDIOMAS] as the program always writes it: the primary language
// identifier of each installed language and its language number.
struct IdiomaPorDefecto {
    const char* item;
    int numero;
};
const IdiomaPorDefecto kIdiomas[] = {{"0a", 0}, {"09", 1}, {"16", 2}, {"0c", 3}};
constexpr const char* kIdIngles = "09";
constexpr int kIdiomaIngles = 1;

const char* const kTitulos[] = {"Informe sobre oscilos - QOR", "Oscillographic Report - QOR",
                                "Informe de oscilos - QOR", "Rapport d'oscillogramme - QOR"};

// ISO 639-1 language codes of the locale and the primary language
// identifiers by which [IDIOMAS] names them.
struct CodigoIdioma {
    const char* iso;
    const char* id;
};
const CodigoIdioma kCodigos[] = {
    {"ar", "01"}, {"bg", "02"}, {"ca", "03"}, {"zh", "04"}, {"cs", "05"}, {"da", "06"}, {"de", "07"},
    {"el", "08"}, {"en", "09"}, {"es", "0a"}, {"fi", "0b"}, {"fr", "0c"}, {"he", "0d"}, {"hu", "0e"},
    {"is", "0f"}, {"it", "10"}, {"ja", "11"}, {"ko", "12"}, {"nl", "13"}, {"nb", "14"}, {"nn", "14"},
    {"no", "14"}, {"pl", "15"}, {"pt", "16"}, {"rm", "17"}, {"ro", "18"}, {"ru", "19"}, {"hr", "1a"},
    {"sr", "1a"}, {"bs", "1a"}, {"sk", "1b"}, {"sq", "1c"}, {"sv", "1d"}, {"th", "1e"}, {"tr", "1f"},
    {"ur", "20"}, {"id", "21"}, {"uk", "22"}, {"be", "23"}, {"sl", "24"}, {"et", "25"}, {"lv", "26"},
    {"lt", "27"}, {"fa", "29"}, {"vi", "2a"}, {"hy", "2b"}, {"az", "2c"}, {"eu", "2d"}, {"mk", "2f"},
    {"af", "36"}, {"ka", "37"}, {"fo", "38"}, {"hi", "39"}, {"ms", "3e"}, {"kk", "3f"}, {"sw", "41"},
    {"gl", "56"},
};

std::string sCut(std::string text, std::size_t bufferLen) {
    vIniCutUtf8(text, bufferLen - 1);
    return text;
}

// A "Numero" item: the count of list entries, within 0..kConfigMaxEntradas.
int dLeerNumero(const IniFile& ini, const char* section) {
    int n = 0;
    dIniGetInt(ini, section, "Numero", &n);
    if (n < 0) n = 0;
    if (n > kConfigMaxEntradas) n = kConfigMaxEntradas;
    return n;
}

// An integer item within min..max (a missing one is min): whatever the file
// holds, the program computes with values it can use.
int dLeerEnRango(const IniFile& ini, const char* section, const char* item, int min, int max) {
    int n = min;
    dIniGetInt(ini, section, item, &n);
    return std::clamp(n, min, max);
}

std::string sRutaConfigUsuario() {
    const std::string dir = sCarpetaConfigUsuario();
    return dir.empty() ? dir : dir + "/" + kConfigUsuario;
}

bool bExiste(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Creates `dir` and any missing parent, private to the user as settings
// folders are.
bool bCrearCarpeta(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !bCrearCarpeta(parent)) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

void vAvisarConfigNoGuardada(const std::string& path) {
    std::string formato, texto;
    vGetLanguageString(kLangMensajes, "ERROR_CONFIG_SAVE", configAct.dIdioma, formato);
    vFormatearTexto(formato, std::vector<std::string>{path}, texto);
    uiMessage("Error", texto);
}

} // namespace

std::string sCarpetaConfigUsuario() {
    // A relative XDG_CONFIG_HOME is to be ignored, as for an unset one.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/oscview";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.config/oscview";
}

void vSetProgramDir(const std::string& dir) {
    msProgramDir = dir;
}

std::string sGetProgramDir() {
    return msProgramDir.empty() ? uiProgramDir() : msProgramDir;
}

std::string sRutaPrograma(const std::string& relative) {
    std::string rel = relative;
    for (char& c : rel)
        if (c == '\\') c = '/';
    std::string_view r = rel;
    for (;;) {
        if (r.substr(0, 2) == "./")
            r.remove_prefix(2);
        else if (!r.empty() && r.front() == '/')
            r.remove_prefix(1);
        else
            break;
    }
    std::string dir = sGetProgramDir();
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir + std::string(r);
}

std::string sIdiomaSistema() {
    const char* locale = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (!locale) return {};
    // "es_ES.UTF-8@euro": the language is what comes before the territory,
    // code set and modifier.
    std::string iso;
    for (const char* p = locale; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@' && iso.size() < 8;
         ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        iso.push_back(c);
    }
    for (const CodigoIdioma& c : kCodigos)
        if (iso == c.iso) return c.id;
    return {};
}

void vLeerConfig() {
    configAct = ConfigType{};
    // The user's own settings, else the defaults until the first exit
    // writes the user's file from them.
    const std::string usuario = sRutaConfigUsuario();
    const std::string path = !usuario.empty() && bExiste(usuario) ? usuario : sRutaPrograma(kConfigFile);
    IniFile ini;
    mbConfigIlegible = dIniReadFile(ini, path) != 0 && bExiste(path);

    // The language: the one chosen last time, else the system's.
    mbIdiomaDelSistema = dIniGetInt(ini, "LANGUAGE", "Current", &configAct.dIdioma) != 0;
    if (mbIdiomaDelSistema) {
        // A locale without one of the configured languages (C, POSIX or any
        // other) gives English, the language every user can be expected to read.
        const std::string id = sIdiomaSistema();
        if (id.empty() || dIniGetInt(ini, "IDIOMAS", id, &configAct.dIdioma) != 0)
            if (dIniGetInt(ini, "IDIOMAS", kIdIngles, &configAct.dIdioma) != 0)
                configAct.dIdioma = kIdiomaIngles;
    }
    configAct.dIdiomaSiguiente = configAct.dIdioma;

    configAct.dNumIdiomas = dLeerNumero(ini, "LANGUAGE");
    for (int i = 0; i < configAct.dNumIdiomas; ++i) {
        IdiomaConfig e;
        e.dNumero = i;
        dIniGetString(ini, "LANGUAGE", std::to_string(i), e.sNombre);
        e.sNombre = sCut(std::move(e.sNombre), kConfigNombreLen);
        configAct.listaIdiomas.push_back(std::move(e));
    }

    dIniGetString(ini, "TREE", "Directorio", configAct.sDirInicio);
    configAct.sDirInicio = sCut(std::move(configAct.sDirInicio), kConfigDirLen);
    // The folder the explorer showed last, shown again at the next start.
    dIniGetString(ini, "TREE", "Actual", configAct.sDirActual);
    configAct.sDirActual = sCut(std::move(configAct.sDirActual), kConfigDirLen);

    // A graph takes at least one channel of each kind, and no more than its
    // dialog offers (the digital levels are counted in int).
    configAct.dMaxAnalogicos = dLeerEnRango(ini, "CANALES", "Analogico", 1, kConfigMaxCanales);
    configAct.dMaxDigitales = dLeerEnRango(ini, "CANALES", "Digital", 1, kConfigMaxCanales);

    configAct.dGraficosPagina = dLeerEnRango(ini, "PRINT", "Graficos", 1, kConfigMaxGraficosPagina);
    configAct.dImprimirColor = dLeerEnRango(ini, "PRINT", "Color", 0, 1);

    dIniGetString(ini, "TIT-IDI", std::to_string(configAct.dIdioma), configAct.sTituloInforme);
    configAct.sTituloInforme = sCut(std::move(configAct.sTituloInforme), kConfigNombreLen);
    configAct.dLandscape = dLeerEnRango(ini, "PRINT", "Landscape", 0, 1);
    configAct.dImprimirSeleccion = dLeerEnRango(ini, "PRINT", "Seleccion", 0, 1);
    configAct.dImprimirVisible = dLeerEnRango(ini, "PRINT", "Visible", 0, 1);
    configAct.dTiempoDisparo = dLeerEnRango(ini, "VISTA", "TiempoDisparo", 0, 1);

    configAct.dModoZoom = 1;

    configAct.dNumColores = dLeerNumero(ini, "COLOR");
    int color = kColorPorDefecto;
    for (int i = 0; i < configAct.dNumColores; ++i) {
        dIniGetInt(ini, "COLOR", std::to_string(i), &color); // missing: repeat
        color = std::clamp(color, 0, 0xFFFFFF);
        configAct.listaColores.push_back(color);
    }

    const int recientes = std::min(dLeerNumero(ini, "RECIENTES"), kConfigMaxRecientes);
    for (int i = 1; i <= recientes; ++i) {
        std::string path;
        if (dIniGetString(ini, "RECIENTES", std::to_string(i), path) == 0 && !path.empty())
            configAct.listaRecientes.push_back(std::move(path));
    }
    dIniGetString(ini, "RECIENTES", "Carpeta", configAct.sDirAbrir);
}

void vElegirIdioma(int idioma) {
    configAct.dIdiomaSiguiente = idioma;
    mbIdiomaDelSistema = false;
}

void vGuardarConfig() {
    if (mbConfigIlegible) return;
    IniFile ini;
    // Until the user chooses a language, each start follows the system's.
    if (mbIdiomaDelSistema && configAct.dIdiomaSiguiente == configAct.dIdioma)
        vIniPutString(ini, "LANGUAGE", "Current", "");
    else
        vIniPutInt(ini, "LANGUAGE", "Current", configAct.dIdiomaSiguiente);
    vIniPutInt(ini, "LANGUAGE", "Numero", int(configAct.listaIdiomas.size()));
    for (const IdiomaPorDefecto& d : kIdiomas) vIniPutInt(ini, "IDIOMAS", d.item, d.numero);
    for (const IdiomaConfig& e : configAct.listaIdiomas)
        vIniPutString(ini, "LANGUAGE", std::to_string(e.dNumero), e.sNombre);
    vIniPutString(ini, "TREE", "Directorio", configAct.sDirInicio);
    vIniPutString(ini, "TREE", "Actual", configAct.sDirActual);
    vIniPutInt(ini, "CANALES", "Analogico", configAct.dMaxAnalogicos);
    vIniPutInt(ini, "CANALES", "Digital", configAct.dMaxDigitales);
    vIniPutInt(ini, "PRINT", "Graficos", configAct.dGraficosPagina);
    vIniPutInt(ini, "PRINT", "Color", configAct.dImprimirColor);
    vIniPutInt(ini, "PRINT", "Titulo", configAct.dIdioma);
    for (int i = 0; i < 4; ++i) vIniPutString(ini, "TIT-IDI", std::to_string(i), kTitulos[i]);
    vIniPutInt(ini, "PRINT", "Landscape", configAct.dLandscape);
    vIniPutInt(ini, "PRINT", "Seleccion", configAct.dImprimirSeleccion != 0 ? 1 : 0);
    vIniPutInt(ini, "PRINT", "Visible", configAct.dImprimirVisible != 0 ? 1 : 0);
    vIniPutInt(ini, "VISTA", "TiempoDisparo", configAct.dTiempoDisparo != 0 ? 1 : 0);
    vIniPutInt(ini, "COLOR", "Numero", int(configAct.listaColores.size()));
    for (std::size_t i = 0; i < configAct.listaColores.size(); ++i)
        vIniPutInt(ini, "COLOR", std::to_string(i), configAct.listaColores[i]);
    vIniPutInt(ini, "RECIENTES", "Numero", int(configAct.listaRecientes.size()));
    for (std::size_t i = 0; i < configAct.listaRecientes.size(); ++i)
        vIniPutString(ini, "RECIENTES", std::to_string(i + 1), configAct.listaRecientes[i]);
    vIniPutString(ini, "RECIENTES", "Carpeta", configAct.sDirAbrir);
    const std::string path = sRutaConfigUsuario();
    if (path.empty() || !bCrearCarpeta(sCarpetaConfigUsuario()) || dIniWriteFile(ini, path) != 0)
        vAvisarConfigNoGuardada(path.empty() ? std::string("~/.config/oscview/") + kConfigUsuario : path);
}

std::string sTextoIdiomaActual(const char* file, const std::string& key) {
    std::string text;
    vGetLanguageString(file, key, configAct.dIdioma, text);
    return text;
}
