/*
 * Builds a text report on the records behind the current window and shows it in a panel. The
 * window's paths are reduced to distinct records; for each, the head is read and laid out as
 * labelled lines, followed by the companion .hdr and .inf texts where they hold anything. Text
 * taken from the record is converted to UTF-8 and then made visible before it joins the report. No
 * panel handle or report is kept between calls.
 */
#include "analisis/informacion.h"

#include "config/config.h"
#include "config/language.h"
#include "document/paneles.h"
#include "graph/ventana_actual.h"
#include "records/codepage.h"
#include "records/record.h"
#include "records/ruta.h"
#include "records/texto_visible.h"
#include "records/timestamps.h"
#include "ui/ui.h"
#include "workspace/fuente_ventana.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A companion text is shown up to this size; a larger one is cut, and says so.
constexpr std::uintmax_t kTextoMaximo = 256 * 1024;

std::string sTexto(const char* key) {
    std::string texto;
    vGetLanguageString(kLangUi, key, configAct.dIdioma, texto);
    return texto;
}

// Any value other than the three binary and float forms is named ASCII.
const char* sFormaDatos(int forma) {
    switch (forma) {
    case kDataBinary: return "BINARY";
    case kDataBinary32: return "BINARY32";
    case kDataFloat32: return "FLOAT32";
    default: return "ASCII";
    }
}

std::string sLinea(const char* key, const std::string& valor) {
    return sTexto(key) + ": " + valor + "\n";
}

// `formato` has to take exactly one double; the result is cut at 63 characters.
std::string sNumero(const char* formato, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, formato, v);
    return buf;
}

// The file beside the record with the same name and extension `ext` (any
// letter case), read as text; empty when there is none. Only regular files.
std::string sCompanero(const std::string& path, const char* ext, std::string& ruta) {
    // `ruta` is set even when nothing is read, and the caller takes the section title from it.
    // Only the extension is swapped: `x/falla.cfg` looks for `x/falla.hdr`.
    ruta = sFindCompanion(std::filesystem::path(path).replace_extension(ext).string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ruta, ec)) return "";
    const std::uintmax_t tamano = std::filesystem::file_size(ruta, ec);
    std::ifstream in(ruta, std::ios::binary);
    std::string texto(static_cast<size_t>(std::min(tamano, kTextoMaximo)), '\0');
    in.read(texto.data(), static_cast<std::streamsize>(texto.size()));
    // Keeps just the bytes that were read; a file that does not open gives an empty text, which
    // the caller skips like a missing one.
    texto.resize(static_cast<size_t>(in.gcount()));
    // A file of exactly 262144 bytes is whole and gets no mark; one byte more is cut and marked.
    if (tamano > kTextoMaximo) texto += "\n[...]";
    return texto;
}

std::string sCabecera(const std::string& path, const GeneralHead& h) {
    // The conversion comes first because the head's texts are in the record's own encoding, while
    // the report is UTF-8.
    const auto texto = [&h](const char* t) { return sTextoVisible(sTextoUtf8(t, h.textEncoding)); };
    std::string s = sTextoVisible(path) + "\n";
    s += sLinea("INFREG_ESTACION", texto(h.stationName));
    s += sLinea("INFREG_EQUIPO", texto(h.deviceId));
    // Format 1 is COMTRADE, and a revision year of 0 is shown as 1991, the edition that carried no
    // year in its configuration file.
    if (h.format == 1)
        s += sLinea("INFREG_FORMATO", "COMTRADE " + std::to_string(h.revisionYear ? h.revisionYear : 1991) +
                                          ", " + sFormaDatos(h.dataFormat));
    else
        s += sLinea("INFREG_FORMATO", "Qor");
    s += sLinea("INFREG_FRECUENCIA", sNumero("%g Hz", h.lineFrequency));
    s += sLinea("INFREG_CANALES",
                std::to_string(h.analogCount) + " A + " + std::to_string(h.digitalCount) + " D");
    int presentes = 0, declaradas = 0;
    // The line is left out when the counts cannot be read. Equal counts show one number; otherwise
    // those present come first, as in `3200 / 4000`.
    if (dReadSampleCounts(h, presentes, declaradas) == 0)
        s += sLinea("INFREG_MUESTRAS", presentes == declaradas
                                           ? std::to_string(declaradas)
                                           : std::to_string(presentes) + " / " + std::to_string(declaradas));
    // `startSample` counts from 0 and `endSample` is one past the last, so samples 0 to 1600 are
    // shown as `1 - 1600` and a group starting at 1600 begins at 1601. A rate of 0 has no figure
    // to show and gets a text instead.
    for (const GrupoFrecuencia& g : h.rates)
        s += sLinea("INFREG_TASA", (g.rate > 0 ? sNumero("%.10g /s", g.rate) : sTexto("INFREG_MARCAS")) +
                                       ", " + std::to_string(g.startSample + 1) + " - " +
                                       std::to_string(g.endSample));
    s += sLinea("INFREG_INICIO", texto(h.startDate));
    // The offset from start to trigger is in microseconds and is shown in milliseconds.
    s += sLinea("INFREG_DISPARO",
                texto(h.triggerDate) + "  (+" +
                    sNumero("%.3f ms", fTriggerOffset(h.startDate, h.triggerDate) / 1000.0) + ")");
    // Neither 0 nor 1 is worth a line: the multiplier is shown only when it is set and changes the
    // times.
    if (h.timeMult != 0.0 && h.timeMult != 1.0)
        s += sLinea("INFREG_MULTIPLICADOR", sNumero("%.10g", h.timeMult));
    if (!h.timeCodes.empty()) s += sLinea("INFREG_CODIGO_TIEMPO", sTextoVisible(h.timeCodes));
    return s;
}

// The record files of the current window, in the order of their first
// channel (calculated channels tell of the record they were calculated over).
std::vector<std::string> vRegistrosVentana() {
    std::vector<std::string> registros;
    std::set<std::string> vistos;
    // The set only answers whether a path is new; the vector keeps the order, so A, B, A gives A,
    // B.
    for (const std::string& path : vRutasVentana(dGetPnlOscilos()))
        if (vistos.insert(path).second) registros.push_back(path);
    return registros;
}

} // namespace

std::string sInformacionRegistro(const std::string& path) {
    GeneralHead h;
    // dSetFiles comes first because dReadHead is given no path. When either fails, the failure
    // reason takes the place of the report, so one unreadable record does not hide the others.
    if (dSetFiles(path) != 0 || dReadHead(h) != 0) return sTextoVisible(path) + "\n" + sReadFailure() + "\n";
    std::string s = sCabecera(path, h);
    for (const char* ext : {".hdr", ".inf"}) {
        std::string ruta;
        const std::string texto = sCompanero(path, ext, ruta);
        if (texto.empty()) continue;
        s += "\n--- " + sTextoVisible(sNombreBase(ruta)) + " ---\n";
        // Line ends and tabs stay; any other control character is shown.
        std::string utf8 = sTextoUtf8(texto.c_str(), h.textEncoding);
        // Any line end (CR LF, CR) is a line end.
        for (size_t i = 0; (i = utf8.find('\r', i)) != std::string::npos;) {
            // Dropping the CR of a pair leaves its LF at `i`, and a lone CR turns into LF, so `i`
            // holds no CR afterwards and the search can go on from there. `a\r\nb\rc` becomes
            // `a\nb\nc`.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                utf8.erase(i, 1);
            else
                utf8[i] = '\n';
        }
        const std::string_view parte(utf8);
        std::string visible;
        for (size_t inicio = 0;;) {
            const size_t fin = parte.find_first_of("\n\t", inicio);
            // The pieces between line ends and tabs are made visible one by one and the separators
            // are copied untouched. With no separator left, `fin` is npos, which as a length means
            // the rest of the text.
            visible += sTextoVisible(parte.substr(inicio, fin == std::string::npos ? fin : fin - inicio));
            if (fin == std::string::npos) break;
            visible += parte[fin];
            inicio = fin + 1;
        }
        s += visible + "\n";
    }
    return s;
}

void vShowInformacionRegistro() {
    const std::vector<std::string> registros = vRegistrosVentana();
    if (registros.empty()) {
        std::string texto;
        vGetLanguageString(kLangMensajes, "NO_OSCILO", configAct.dIdioma, texto);
        uiMessage("", texto);
        return;
    }
    // Each call loads a panel of its own and keeps no handle, so several reports can be open; the
    // callback discards the one it is given.
    const int panel = uiLoadPanelByName(0, kFilePaneles, "pnlDatosRegistro");
    if (panel < 0) return;
    vSetPanelLabels(panel, configAct.dIdioma);
    std::string texto;
    for (const std::string& r : registros) texto += (texto.empty() ? "" : "\n\n") + sInformacionRegistro(r);
    uiSetCtrlText(panel, kInfRegTexto, texto);
    uiDisplayPanelAbove(panel);
}

int pnlDatosRegistro_pnlDatosRegistro(int panel, int, int event, void*, int, int) {
    if (event == UI_EVENT_CLOSE) uiDiscardPanel(panel);
    return 0;
}
