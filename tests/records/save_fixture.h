// Shared by the save tests: small source records on disk and a source that
// hands the engine chosen values, as a window's graphs would.
#pragma once

#include "comtrade_fixture.h"
#include "records/record.h"
#include "records/save_engine.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// A COMTRADE 1999 ASCII record of A analogue and D digital channels, one
// rate, n samples of zeros. Empty start: no start time.
inline std::string sRegistroFuente(const TempRecordDir& dir, const std::string& name, int A, int D,
                                   double rate, int n, const std::string& start,
                                   const std::string& factors = "1,1,P") {
    std::vector<std::string> lines = {"SRC,DEV,1999", std::to_string(A + D) + "," + std::to_string(A) + "A," +
                                                          std::to_string(D) + "D"};
    for (int a = 1; a <= A; ++a)
        lines.push_back(std::to_string(a) + ",A" + std::to_string(a) + ",B,C" + std::to_string(a) +
                        ",kV,1,0,0,-99999,99999," + factors);
    for (int d = 1; d <= D; ++d) lines.push_back(std::to_string(d) + ",D" + std::to_string(d) + ",,,0");
    char r[64];
    std::snprintf(r, sizeof r, "%.6f,%d", rate, n);
    lines.insert(lines.end(),
                 {"50", "1", r, start.empty() ? "," : start, start.empty() ? "," : start, "ASCII", "1"});
    std::string dat;
    for (int i = 1; i <= n; ++i) {
        dat += std::to_string(i) + ",0";
        for (int c = 0; c < A + D; ++c) dat += ",0";
        dat += "\r\n";
    }
    dir.write(name + ".dat", dat);
    return dir.write(name + ".cfg", joinLines(lines));
}

inline CanalGrabar cCanal(const std::string& path, int kind, int number, int graph, int plot,
                          const std::string& label = "", double factor = 1.0, int signal = 0) {
    CanalGrabar c;
    c.path = path;
    c.kind = kind;
    c.number = number;
    c.graph = graph;
    c.plot = plot;
    c.label = label;
    c.factor = factor;
    c.signalNumber = signal;
    return c;
}

// Channels and their values as given by the test; a channel is known by
// its graph and plot.
class FuenteMemoria : public FuenteGrabado {
public:
    void vCanal(const std::string& path, int kind, int number, std::vector<double> values, int graph,
                int plot, std::string label = "", double factor = 1.0) {
        channels.push_back(cCanal(path, kind, number, graph, plot, label, factor));
        values_[{graph, plot}] = std::make_shared<const std::vector<double>>(std::move(values));
    }
    int dLeerCanalesGrabar(std::vector<CanalGrabar>& out, MensajeGrabado&) override {
        out = channels;
        return 0;
    }
    int dSeleccionPrimario() const override { return seleccion; }
    int dAbrirCanal(const CanalGrabar& c, std::unique_ptr<LectorCanal>& lector) override {
        const auto it = values_.find({c.graph, c.plot});
        if (it == values_.end()) return -1;
        lector = std::make_unique<LectorArreglo>(it->second);
        return 0;
    }
    std::vector<std::string> vRutasAbiertas() const override { return open; }

    std::vector<CanalGrabar> channels;
    int seleccion = 1;
    std::vector<std::string> open;

private:
    std::map<std::pair<int, int>, std::shared_ptr<const std::vector<double>>> values_;
};

// Reads a whole file as bytes ("" when it is absent).
inline std::string sLeerFichero(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Every entry of a folder (hidden ones too) with its bytes: what a failed
// save must leave as it found.
inline std::map<std::string, std::string> mContenidoCarpeta(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out[e.path().filename().string()] = sLeerFichero(e.path().string());
    return out;
}

// The lines of a text, split at CR LF.
inline std::vector<std::string> vLineas(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

// Prepares the sources of `paths` and saves `source` into `target`.
inline int dGrabar(const std::vector<std::string>& paths, FuenteGrabado& source, const std::string& target,
                   const OpcionesGrabado& options, MensajeGrabado& error, InformeGrabado* report = nullptr) {
    std::vector<GeneralHead> records;
    std::vector<GrupoFrecuencia> groups;
    if (dLeerFuentesGrabado(paths, records, error) != 0 || dCondicionesGrabado(records, groups, error) != 0)
        return -1;
    return dGrabarFichero(records, groups, target, options, source, error, report);
}

// Reads back one channel of a record through the facade.
inline std::vector<double> vLeerCanal(const std::string& path, int kind, int number,
                                      AnalogicHead* desc = nullptr) {
    GeneralHead h;
    std::vector<double> v, t;
    if (dSetFiles(path) != 0 || dReadHead(h) != 0) return {};
    if (desc && dReadAnalogicHead(number, h, *desc) != 0) return {};
    if ((kind == 0 ? dReadAllAnalogicValue(h, number, v, t) : dReadAllDigitalValue(h, number, v, t)) != 0)
        return {};
    return v;
}
