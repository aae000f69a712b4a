// osctool phasors on the example record, checked against a plain DFT of the
// record's samples as osctool csv gives them.
#include "osctool_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kEjemplo = std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra";

std::vector<std::string> campos(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, sep)) out.push_back(f);
    return out;
}

struct Canal {
    std::string name;
    std::vector<double> values;
};

struct Muestras {
    std::vector<double> t; // µs from the start
    std::vector<Canal> canales;
};

// The example's first eight (analogue) channels with their times.
Muestras leerEjemplo() {
    Muestras m;
    std::stringstream csv(run("csv '" + kEjemplo + ".cfg'").out);
    std::string line;
    std::getline(csv, line);
    const auto cabecera = campos(line, ',');
    for (int c = 1; c <= 8 && c < static_cast<int>(cabecera.size()); ++c)
        m.canales.push_back({cabecera[c], {}});
    while (std::getline(csv, line)) {
        const auto f = campos(line, ',');
        m.t.push_back(std::stod(f[0]));
        for (size_t c = 0; c < m.canales.size(); ++c) m.canales[c].values.push_back(std::stod(f[1 + c]));
    }
    return m;
}

// 2000 samples/s at 50 Hz: one cycle is 40 samples, 20 ms.
constexpr int kN = 40;
constexpr double kPeriodo = 20000.0;

struct Esperado {
    double magnitude, angle, rms; // RMS of the fundamental; degrees; RMS of the cycle
};

// Over the 40 samples that end at the sample nearest t (the earlier one
// half-way), X = (2/N)·Σ x·e^(-jωt) is the peak phasor as of time 0.
Esperado dft(const Muestras& m, const std::vector<double>& x, double t) {
    size_t k = 0;
    for (size_t i = 1; i < m.t.size(); ++i)
        if (std::abs(m.t[i] - t) < std::abs(m.t[k] - t)) k = i;
    std::complex<double> X = 0;
    double cuadrados = 0;
    for (size_t i = k + 1 - kN; i <= k; ++i) {
        X += x[i] * std::polar(1.0, -2.0 * M_PI * m.t[i] / kPeriodo);
        cuadrados += x[i] * x[i];
    }
    X *= 2.0 / kN;
    return {std::abs(X) / std::sqrt(2.0), std::arg(X) * 180.0 / M_PI, std::sqrt(cuadrados / kN)};
}

double distanciaAngular(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

std::vector<std::vector<std::string>> filas(const std::string& out) {
    std::vector<std::vector<std::string>> r;
    std::stringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string c;
        while (std::getline(ls, c, '\t')) f.push_back(c);
        r.push_back(f);
    }
    return r;
}

class OsctoolPhasors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(OSC_RUNTIME_DIR) + "/osctool"))
            GTEST_SKIP() << "osctool is not built";
    }
};

TEST_F(OsctoolPhasors, BeforeAndDuringTheFaultMatchAPlainDft) {
    const Muestras m = leerEjemplo();
    ASSERT_EQ(m.canales.size(), 8u);
    ASSERT_EQ(m.t.size(), 1000u);
    // 150 ms: steady load; 290.25 ms: half-way between two samples during the fault.
    const double t1 = 150000.0, t2 = 290250.0;
    const ToolRun r = run("phasors '" + kEjemplo + ".cfg' 150000 290250");
    ASSERT_EQ(r.status, 0);
    const auto f = filas(r.out);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "number\tname\tunit\tmagnitude1\tangle1\tmagnitude2\tangle2\trms1\trms2");
    for (int c = 0; c < 8; ++c) {
        const auto& fila = f[c + 1];
        SCOPED_TRACE(m.canales[c].name);
        ASSERT_EQ(fila.size(), 9u);
        EXPECT_EQ(fila[0], std::to_string(c + 1));
        EXPECT_EQ(fila[1], m.canales[c].name);
        const double t[] = {t1, t2};
        for (int i = 0; i < 2; ++i) {
            const Esperado e = dft(m, m.canales[c].values, t[i]);
            const double mag = std::stod(fila[3 + 2 * i]);
            EXPECT_NEAR(mag, e.magnitude, 1e-7 * e.magnitude + 1e-6);
            EXPECT_NEAR(std::stod(fila[7 + i]), e.rms, 1e-7 * e.rms + 1e-6);
            // The nearest whole degree; a channel without signal has angle 0.
            const int a = std::stoi(fila[4 + 2 * i]);
            if (e.magnitude > 1e-3)
                EXPECT_LE(distanciaAngular(a, e.angle), 0.5 + 1e-6);
            else
                EXPECT_EQ(a, 0);
        }
    }
    // The fault shows: IA grows, VA sinks, IN appears.
    EXPECT_GT(std::stod(f[1][5]), 10 * std::stod(f[1][3]));
    EXPECT_LT(std::stod(f[5][5]), 0.5 * std::stod(f[5][3]));
    EXPECT_LT(std::stod(f[4][3]), 1e-6);
    EXPECT_GT(std::stod(f[4][5]), 1000.0);
}

TEST_F(OsctoolPhasors, SecondTimeDefaultsToTheFirstAndTheFirstCycleHasNoValue) {
    const ToolRun una = run("phasors '" + kEjemplo + ".cfg' 150000");
    ASSERT_EQ(una.status, 0);
    const auto filasUna = filas(una.out);
    ASSERT_EQ(filasUna.size(), 9u);
    for (size_t i = 1; i < filasUna.size(); ++i) {
        const auto& fila = filasUna[i];
        ASSERT_EQ(fila.size(), 9u);
        EXPECT_EQ(fila[3], fila[5]);
        EXPECT_EQ(fila[4], fila[6]);
        EXPECT_EQ(fila[7], fila[8]);
    }
    // 19 ms: less than one cycle of samples since the start; 21 ms: one.
    const ToolRun pronto = run("phasors '" + kEjemplo + ".cfg' 19000 21000");
    ASSERT_EQ(pronto.status, 0);
    const auto f = filas(pronto.out);
    ASSERT_EQ(f.size(), 9u);
    for (int c = 1; c <= 8; ++c) {
        ASSERT_EQ(f[c].size(), 9u);
        EXPECT_EQ(f[c][3], "-");
        EXPECT_EQ(f[c][4], "-");
        EXPECT_EQ(f[c][7], "-");
        EXPECT_NE(f[c][5], "-");
        EXPECT_NE(f[c][8], "-");
    }
}

TEST_F(OsctoolPhasors, WrongArgumentsAndMissingRecord) {
    const std::string cfg = "'" + kEjemplo + ".cfg'";
    EXPECT_EQ(run("phasors " + cfg).status, 2);
    EXPECT_EQ(run("phasors " + cfg + " 1ms").status, 2);
    EXPECT_EQ(run("phasors " + cfg + " 1 2 3").status, 2);
    EXPECT_EQ(run("phasors /nonexistent/r.cfg 1000").status, 1);
}

} // namespace
