/*
 * Gathers the samples of the current window into columns that share one time vector and writes
 * them out as CSV text. vExportarCsvVentana asks for a path and hands it to dGuardarCsvVentana,
 * which has dCsvVentana fill the CsvVentana and then writes it row by row. The values come from
 * the record of each channel, not from its plot. The first channel that can be read settles the
 * times; a later one with other times is only named in csv.fuera.
 */
#include "workspace/csv_ventana.h"

#include "config/config.h"
#include "config/language.h"
#include "document/registros.h"
#include "graph/grafico.h"
#include "graph/ventana_actual.h"
#include "records/atomic_file.h"
#include "records/codepage.h"
#include "records/record.h"
#include "records/registro.h"
#include "records/save_types.h"
#include "ui/ui.h"
#include "workspace/oscilos.h"
#include "workspace/salvar.h"

#include <algorithm>
#include <filesystem>

namespace {

// A channel of the window as the file takes it.
struct CanalCsv {
    std::string path, etiqueta;
    int numero = 0;
    bool digital = false;
};

// The window's channels the user selected; every channel of it when none.
std::vector<CanalCsv> vCanalesCsv(int ventana) {
    std::vector<CanalCsv> canales;
    // Selection rows count from 1. One of another window, of a closed graph or without a channel
    // row gets fila 0 and is passed over, so a selection made only of such rows falls back to the
    // whole window below. The panel is tested before dFilaCanal is asked about it.
    for (int i = 1, n = dFilasSeleccion(); i <= n; ++i) {
        const FilaSeleccion s = tFilaSeleccion(i);
        const int fila = s.oscilo == ventana && uiPanelExists(s.grafico) ? dFilaCanal(s.grafico, s.plot) : 0;
        if (fila > 0)
            canales.push_back({s.path, tFilaCanal(s.grafico, fila).etiqueta, s.numero,
                               uiGetCtrlInt(s.grafico, kGrfTipo) == 1});
    }
    if (!canales.empty()) return canales;
    for (int g : vGraficosVentana(ventana))
        for (const FilaCanal& c : vCanalesGrafico(g))
            canales.push_back({c.path, c.etiqueta, c.numero, uiGetCtrlInt(g, kGrfTipo) == 1});
    return canales;
}

// The channel's samples and times from the record's store; false when they
// cannot be read.
bool bLeerCanal(const CanalCsv& c, ColumnaCsv& columna, std::shared_ptr<const std::vector<double>>& tiempos) {
    // Held until the return, because head may refer into the record.
    const std::shared_ptr<Registro> registro = pRegistroAbierto(c.path);
    if (!registro) return false;
    const GeneralHead& head = registro->head();
    // Named as the record names it, as osctool does (the label adds the unit).
    if (c.digital) {
        DigitalHead d;
        if (dReadDigitalHead(c.numero, head, d) != 0) return false;
        columna.nombre = sTextoUtf8(d.name, head.textEncoding);
        return dShareDigitalBits(head, c.numero, columna.bits, tiempos) == 0;
    }
    AnalogicHead a;
    if (dReadAnalogicHead(c.numero, head, a) != 0) return false;
    columna.nombre = sTextoUtf8(a.name, head.textEncoding);
    return dShareChannel(head, 0, c.numero, columna.valores, tiempos) == 0;
}

bool bMismosTiempos(const std::vector<double>& a, const std::vector<double>& b) {
    // Channels that share one stored vector are settled by its address, without going through the
    // samples. Otherwise the match is exact: one time that differs in its last digit leaves the
    // channel out.
    return &a == &b || a == b;
}

} // namespace

int dCsvVentana(CsvVentana& csv) {
    csv = CsvVentana{};
    const int ventana = dGetPnlOscilosActivo();
    if (ventana <= 0) return -1;
    for (const CanalCsv& c : vCanalesCsv(ventana)) {
        ColumnaCsv columna;
        std::shared_ptr<const std::vector<double>> tiempos;
        // The first readable channel has no times to be compared with, hence the test of
        // csv.tiempos before it is dereferenced.
        if (!bLeerCanal(c, columna, tiempos) || !tiempos ||
            (csv.tiempos && !bMismosTiempos(*csv.tiempos, *tiempos))) {
            csv.fuera.push_back(c.etiqueta);
            continue;
        }
        if (!csv.tiempos) csv.tiempos = tiempos;
        for (const std::string& f : vFicherosRegistro(c.path))
            if (std::find(csv.ficheros.begin(), csv.ficheros.end(), f) == csv.ficheros.end())
                csv.ficheros.push_back(f);
        csv.columnas.push_back(std::move(columna));
    }
    // Without a column csv.tiempos is still null, so this return must stay ahead of the
    // dereference below. csv.fuera keeps its names even then.
    if (csv.columnas.empty()) return -1;
    // The samples whose times the active graph shows.
    double x0 = 0.0, x1 = 0.0;
    const int grafico = dGetGraficoActivoOscilo();
    const std::vector<double>& t = *csv.tiempos;
    if (grafico > 0 && uiGetAxisRange(grafico, kGrfGraph, UI_AXIS_X, x0, x1) == 0) {
        // Needs ascending times. With samples at 0, 10, 20 and 30 and a view from 10 to 20, desde
        // is 1 and hasta 3: two rows, both edges included. A view from 12 to 18 gives 2 and 2, a
        // file with its header alone. The min and max accept an axis that runs backwards.
        csv.desde = std::lower_bound(t.begin(), t.end(), std::min(x0, x1)) - t.begin();
        csv.hasta = std::upper_bound(t.begin(), t.end(), std::max(x0, x1)) - t.begin();
    } else {
        csv.hasta = t.size();
    }
    return 0;
}

int dGuardarCsvVentana(const std::string& path, CsvVentana& csv, MensajeGrabado& error) {
    if (dCsvVentana(csv) != 0) {
        error = {"NO_OSCILO", ""};
        return -1;
    }
    // A record's own file is never written over by its samples.
    const std::string destino = std::filesystem::absolute(path).lexically_normal().string();
    // Both sides are made absolute and normalised, so "datos/../a.csv" and "a.csv" count as the
    // same file. The test comes before dAbrir, while nothing has been opened for writing.
    for (const std::string& f : csv.ficheros)
        if (std::filesystem::absolute(f).lexically_normal().string() == destino) {
            error = {"ERROR_FOPEN", path};
            return -1;
        }
    // Each early return from here on skips dConfirmar, and an unconfirmed write is how a failure
    // half way leaves no partial file at path.
    EscrituraAtomica escritura;
    if (escritura.dAbrir(path, error) != 0) return -1;
    std::string linea = sCabeceraCsv(csv.columnas, false);
    if (escritura.dEscribir(linea, error) != 0) return -1;
    for (size_t k = csv.desde; k < csv.hasta; ++k) {
        linea.clear();
        vFilaCsv((*csv.tiempos)[k], csv.columnas, k, linea);
        if (escritura.dEscribir(linea, error) != 0) return -1;
    }
    if (escritura.dCerrar(error) != 0) return -1;
    return escritura.dConfirmar(error);
}

void vExportarCsvVentana() {
    if (dGetPnlOscilosActivo() <= 0) {
        uiMessage("", sTextoIdiomaActual(kLangMensajes, "NO_OSCILO"));
        return;
    }
    std::string path;
    if (uiFileSelect(sTextoIdiomaActual(kLangUi, "DLG_CSV"), configAct.sDirAbrir, "CSV (*.csv)", true,
                     path) != 1)
        return;
    // "datos" becomes "datos.csv", while "datos.txt" keeps the extension the user typed.
    if (std::filesystem::path(path).extension().empty()) path += ".csv";
    CsvVentana csv;
    MensajeGrabado error;
    if (dGuardarCsvVentana(path, csv, error) != 0) {
        uiMessage("Error", sTextoMensaje(error));
        return;
    }
    // The file is already written here; what follows only names the channels that are not in it.
    if (csv.fuera.empty()) return;
    std::string texto = sTextoIdiomaActual(kLangMensajes, "CSV_FUERA");
    for (const std::string& nombre : csv.fuera) texto += "\n" + nombre;
    uiMessage("", texto);
}
