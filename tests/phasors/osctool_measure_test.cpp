// osctool measure and osctool events, checked against rows worked out here
// from the samples that osctool csv gives of the same record (and the rate
// table and times that osctool info gives), on the example and on the real
// records.
#include "osctool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kEjemplo = std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra.cfg";

std::vector<std::string> partir(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::string f;
    std::stringstream ss(line);
    while (std::getline(ss, f, sep)) out.push_back(f);
    if (!line.empty() && line.back() == sep) out.push_back("");
    return out;
}

std::vector<std::string> lineas(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

// The fields of a CSV header line (quoted names with commas and quotes).
std::vector<std::string> camposCsv(const std::string& line) {
    std::vector<std::string> out(1);
    bool comillas = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (comillas && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            out.back() += '"';
            ++i;
        } else if (c == '"') {
            comillas = !comillas;
        } else if (c == ',' && !comillas) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

struct Segmento {
    double rate;
    long desde, hasta; // samples, counted from 1
};

// What the test takes of a record: from osctool csv the samples, as text
// and as numbers; from osctool info the counts, the line frequency, the
// rate table and the start and trigger texts.
struct Registro {
    std::vector<std::string> nombres;            // every channel, analogue first
    std::vector<std::vector<std::string>> texto; // [row][column], column 0 the time
    std::vector<double> tiempos;
    std::vector<std::vector<double>> valores; // [channel][row]
    int analogicos = 0, digitales = 0;
    double linea = 0.0;
    std::vector<Segmento> segmentos;
    std::string inicio, disparo;
};

std::string valorInfo(const std::string& info, const std::string& clave) {
    for (const std::string& l : lineas(info))
        if (l.rfind(clave, 0) == 0) return l.substr(clave.size());
    return "";
}

bool leer(const std::string& ruta, Registro& r) {
    const ToolRun csv = run("csv '" + ruta + "' -");
    const ToolRun info = run("info '" + ruta + "'");
    if (csv.status != 0 || info.status != 0) return false;
    const auto ls = lineas(csv.out);
    if (ls.empty()) return false;
    // A name a spreadsheet would run as a formula comes with an apostrophe
    // before it in the csv; the tables give it as the record has it.
    for (std::string nombre : camposCsv(ls[0])) {
        if (nombre.size() > 1 && nombre[0] == '\'' &&
            std::string("=+-@").find(nombre[1]) != std::string::npos)
            nombre.erase(0, 1);
        r.nombres.push_back(nombre);
    }
    r.nombres.erase(r.nombres.begin()); // time_us
    int total = 0;
    std::sscanf(valorInfo(info.out, "channels: ").c_str(), "%d (%d analogue, %d digital)", &total,
                &r.analogicos, &r.digitales);
    r.linea = std::stod(valorInfo(info.out, "line frequency: "));
    for (const std::string& l : lineas(info.out)) {
        Segmento s{};
        if (std::sscanf(l.c_str(), "rate: %lf /s, samples %ld to %ld", &s.rate, &s.desde, &s.hasta) == 3)
            r.segmentos.push_back(s);
    }
    r.inicio = valorInfo(info.out, "start: ");
    r.disparo = valorInfo(info.out, "trigger: ");
    r.valores.assign(r.nombres.size(), {});
    for (size_t i = 1; i < ls.size(); ++i) {
        auto f = partir(ls[i], ',');
        if (f.size() != r.nombres.size() + 1) return false;
        r.tiempos.push_back(std::stod(f[0]));
        for (size_t c = 1; c < f.size(); ++c) r.valores[c - 1].push_back(std::strtod(f[c].c_str(), nullptr));
        r.texto.push_back(std::move(f));
    }
    return static_cast<int>(r.nombres.size()) == r.analogicos + r.digitales;
}

// The sample a cursor at t reads, by a plain scan: the nearest, the later of
// two equally near; none beyond the last sample.
long muestraCursor(const std::vector<double>& t, double x) {
    if (t.empty() || x > t.back()) return -1;
    long mejor = 0;
    for (long i = 1; i < static_cast<long>(t.size()); ++i)
        if (std::fabs(t[i] - x) <= std::fabs(t[mejor] - x)) mejor = i;
    return mejor;
}

// Samples per cycle at 0-based sample j: its segment's rate over the line
// frequency; 0 for a record timed by its stamps.
double porCiclo(const Registro& r, long j) {
    for (const Segmento& s : r.segmentos)
        if (s.desde <= j + 1 && j + 1 <= s.hasta) return s.rate > 0 && r.linea > 0 ? s.rate / r.linea : 0.0;
    return 0.0;
}

// The one-cycle RMS at j, as far as it can be worked out plainly. Where a
// cycle is a whole number N of evenly spaced samples it is the root mean
// square of samples j - N + 1 .. j. Elsewhere (a fractional count, a record
// timed by its stamps) the cycle is fitted at the exact frequency; here
// only whether there is a value is known: *soloPresencia is set, and the
// result is 1 with a value and NaN without one. NaN without a whole period
// of samples up to j, or with a gap in it.
double rms(const Registro& r, const std::vector<double>& v, long j, bool* soloPresencia) {
    *soloPresencia = false;
    if (j < 0 || r.linea <= 0) return NAN;
    const std::vector<double>& t = r.tiempos;
    const double periodo = 1e6 / r.linea;
    if (t[j] - t[0] + (t[1] - t[0]) < periodo * (1 - 1e-9)) return NAN;
    const double n = porCiclo(r, j);
    const long N = std::lround(n);
    if (N >= 1 && std::fabs(n - N) < 1e-9) {
        double s = 0.0;
        for (long i = j - N + 1; i <= j; ++i) s += v[i] * v[i];
        return std::sqrt(s / N);
    }
    *soloPresencia = true;
    for (long i = j; i >= 0 && t[i] > t[j] - periodo * (1 - 1e-9); --i)
        if (std::isnan(v[i])) return NAN;
    return 1.0;
}

void esperarNumero(const std::string& campo, double esperado, double escala, const char* que,
                   bool soloPresencia = false) {
    SCOPED_TRACE(que);
    if (std::isnan(esperado)) {
        EXPECT_EQ(campo, "");
        return;
    }
    ASSERT_NE(campo, "");
    if (soloPresencia)
        EXPECT_TRUE(std::isfinite(std::stod(campo)) && std::stod(campo) >= 0.0) << campo;
    else
        EXPECT_NEAR(std::stod(campo), esperado, 1e-8 * escala + 1e-12);
}

void compararMedidas(const Registro& r, const std::string& ruta, double t1, double t2) {
    char args[64];
    std::snprintf(args, sizeof args, " %.17g %.17g", t1, t2);
    const ToolRun m = run("measure '" + ruta + "'" + args);
    ASSERT_EQ(m.status, 0) << m.err;
    const auto ls = lineas(m.out);
    ASSERT_EQ(ls.size(), static_cast<size_t>(r.analogicos) + 1);
    EXPECT_EQ(ls[0], "number\tname\tunit\tvalue1\tvalue2\tdelta\trms1\trms2\tmin\tmax");
    const long j1 = muestraCursor(r.tiempos, t1), j2 = muestraCursor(r.tiempos, t2);
    for (int c = 0; c < r.analogicos; ++c) {
        SCOPED_TRACE(testing::Message() << "channel " << c + 1 << " " << t1 << " " << t2);
        const auto f = partir(ls[c + 1], '\t');
        ASSERT_EQ(f.size(), 10u);
        EXPECT_EQ(f[0], std::to_string(c + 1));
        EXPECT_EQ(f[1], r.nombres[c]);
        const std::vector<double>& v = r.valores[c];
        // The values are the csv's own samples, to the digit.
        const auto texto = [&](long j) {
            return j < 0 || std::isnan(v[j]) ? std::string() : r.texto[j][c + 1];
        };
        EXPECT_EQ(f[3], texto(j1));
        EXPECT_EQ(f[4], texto(j2));
        double escala = 1.0, lo = NAN, hi = NAN;
        long jlo = -1, jhi = -1;
        for (size_t i = 0; i < v.size(); ++i) {
            if (std::isnan(v[i])) continue;
            escala = std::max(escala, std::fabs(v[i]));
            if (r.tiempos[i] < std::min(t1, t2) || r.tiempos[i] > std::max(t1, t2)) continue;
            if (!(v[i] >= lo)) lo = v[i], jlo = static_cast<long>(i);
            if (!(v[i] <= hi)) hi = v[i], jhi = static_cast<long>(i);
        }
        const double a = j1 < 0 ? NAN : v[j1], b = j2 < 0 ? NAN : v[j2];
        esperarNumero(f[5], b - a, escala, "delta");
        bool presencia1 = false, presencia2 = false;
        const double rms1 = rms(r, v, j1, &presencia1), rms2 = rms(r, v, j2, &presencia2);
        esperarNumero(f[6], rms1, escala, "rms1", presencia1);
        esperarNumero(f[7], rms2, escala, "rms2", presencia2);
        EXPECT_EQ(f[8], texto(jlo));
        EXPECT_EQ(f[9], texto(jhi));
    }
}

// hh:mm:ss.ffffff after the comma of a record time, microseconds.
double horaDelDia(const std::string& texto) {
    const size_t coma = texto.find(',');
    int h = 0, m = 0;
    double s = 0.0;
    if (coma == std::string::npos || std::sscanf(texto.c_str() + coma + 1, "%d:%d:%lf", &h, &m, &s) != 3)
        return NAN;
    return (h * 3600.0 + m * 60.0) * 1e6 + std::round(s * 1e6);
}

void compararEventos(const Registro& r, const std::string& ruta) {
    const ToolRun e = run("events '" + ruta + "'");
    ASSERT_EQ(e.status, 0) << e.err;
    struct Fila {
        long muestra;
        int canal, de, a;
    };
    std::vector<Fila> esperadas;
    for (int d = 0; d < r.digitales; ++d) {
        const std::vector<double>& v = r.valores[r.analogicos + d];
        for (size_t i = 1; i < v.size(); ++i)
            if (v[i] != v[i - 1])
                esperadas.push_back({static_cast<long>(i), d + 1, int(v[i - 1]), int(v[i])});
    }
    std::stable_sort(esperadas.begin(), esperadas.end(), [&](const Fila& p, const Fila& q) {
        return r.tiempos[p.muestra] != r.tiempos[q.muestra] ? r.tiempos[p.muestra] < r.tiempos[q.muestra]
                                                            : p.canal < q.canal;
    });
    double disparo = horaDelDia(r.disparo) - horaDelDia(r.inicio);
    if (std::isnan(disparo)) disparo = 0.0;
    if (disparo < 0) disparo += 86400e6;
    const auto ls = lineas(e.out);
    ASSERT_EQ(ls.size(), esperadas.size() + 1);
    EXPECT_EQ(ls[0], "time_us\ttrigger_ms\tnumber\tname\tfrom\tto");
    for (size_t i = 0; i < esperadas.size(); ++i) {
        const Fila& x = esperadas[i];
        SCOPED_TRACE(ls[i + 1]);
        const auto f = partir(ls[i + 1], '\t');
        ASSERT_EQ(f.size(), 6u);
        EXPECT_EQ(f[0], r.texto[x.muestra][0]);
        EXPECT_NEAR(std::stod(f[1]), (r.tiempos[x.muestra] - disparo) / 1000.0, 1e-6);
        EXPECT_EQ(f[2], std::to_string(x.canal));
        EXPECT_EQ(f[3], r.nombres[r.analogicos + x.canal - 1]);
        EXPECT_EQ(f[4], std::to_string(x.de));
        EXPECT_EQ(f[5], std::to_string(x.a));
    }
}

std::vector<std::string> registros() {
    std::vector<std::string> out = {kEjemplo};
    if (!fs::is_directory(OSC_SAMPLES_DIR)) return out;
    for (const auto& e : fs::recursive_directory_iterator(OSC_SAMPLES_DIR)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".cfg" || ext == ".cff") out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class OsctoolMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(std::string(OSC_RUNTIME_DIR) + "/osctool")) GTEST_SKIP() << "osctool is not built";
    }
};

TEST_F(OsctoolMeasure, TablesEqualWhatTheCsvSamplesGive) {
    const auto todos = registros();
    if (todos.size() == 1) std::printf("%s is absent: the example alone\n", OSC_SAMPLES_DIR);
    for (const std::string& ruta : todos) {
        SCOPED_TRACE(ruta);
        Registro r;
        ASSERT_TRUE(leer(ruta, r));
        ASSERT_GE(r.tiempos.size(), 4u);
        const auto& t = r.tiempos;
        const size_t n = t.size();
        // Half-way between two samples (the later is read), and a little
        // before a later sample; then the first samples (no whole cycle yet)
        // against a time beyond the record.
        compararMedidas(r, ruta, (t[n / 4] + t[n / 4 + 1]) / 2.0,
                        t[3 * n / 4] - 0.3 * (t[3 * n / 4] - t[3 * n / 4 - 1]));
        compararMedidas(r, ruta, t.back() + 5000.0, t[1]);
        compararEventos(r, ruta);
    }
}

TEST_F(OsctoolMeasure, TheExampleFaultShowsAndBadArgumentsAreRefused) {
    // During the fault (from 250 ms) the phase A current is far above its
    // load, and the trip contact changes.
    const ToolRun m = run("measure '" + kEjemplo + "' 100000 300000");
    ASSERT_EQ(m.status, 0);
    const auto ia = partir(lineas(m.out)[1], '\t');
    EXPECT_GT(std::stod(ia[7]), 10.0 * std::stod(ia[6]));
    EXPECT_GT(std::stod(ia[9]), std::stod(ia[6]) * std::sqrt(2.0));
    const ToolRun e = run("events '" + kEjemplo + "'");
    ASSERT_EQ(e.status, 0);
    EXPECT_GT(lineas(e.out).size(), 1u);

    for (const std::string& args :
         {std::string("measure"), "measure '" + kEjemplo + "' 1", "measure '" + kEjemplo + "' 1 x",
          std::string("events"), std::string("events a b")})
        EXPECT_EQ(run(args).status, 2) << args;
    for (const std::string args : {"measure /nonexistent/a.cfg 0 1", "events /nonexistent/a.cfg"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("/nonexistent/a.cfg"), std::string::npos) << r.err;
    }
}

} // namespace
