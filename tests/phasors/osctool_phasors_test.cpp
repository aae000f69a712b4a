// osctool phasors on the example record, checked against a plain DFT of the
// record's samples read here from its files.
#include "osctool_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kEjemplo = std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra";

std::vector<std::string> campos(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ',')) out.push_back(f);
    return out;
}

struct Canal {
    std::string name, unit;
    std::vector<double> values;
};

// The example's analogue channels in primary units (all marked P), from its
// ASCII data file: value = a·raw + b.
std::vector<Canal> leerEjemplo() {
    std::ifstream cfg(kEjemplo + ".cfg");
    std::string line;
    std::getline(cfg, line); // station
    std::getline(cfg, line); // 14,8A,6D
    std::vector<Canal> canales(8);
    std::vector<double> a(8), b(8);
    for (int c = 0; c < 8; ++c) {
        std::getline(cfg, line);
        const auto f = campos(line);
        canales[c].name = f[1];
        canales[c].unit = f[4];
        a[c] = std::stod(f[5]);
        b[c] = std::stod(f[6]);
    }
    std::ifstream dat(kEjemplo + ".dat");
    while (std::getline(dat, line)) {
        const auto f = campos(line);
        for (int c = 0; c < 8; ++c) canales[c].values.push_back(a[c] * std::stod(f[2 + c]) + b[c]);
    }
    return canales;
}

// 2000 samples/s at 50 Hz: one cycle is 40 samples, a sample 500 µs; the
// first sample lies one period after the start.
constexpr int kN = 40;
constexpr double kPaso = 500.0;

struct Esperado {
    double magnitude, angle; // RMS; degrees before rounding
};

// X = (2/N)·Σ x[m]·e^(-j2πm/N) over the cycle that ends two samples before
// the sample nearest t (the earlier one half-way) is the peak phasor as of
// sample 0; the tool gives its RMS and its angle less one sample.
Esperado dft(const std::vector<double>& x, double t) {
    const int k = static_cast<int>(std::ceil((t - kPaso) / kPaso - 0.5));
    std::complex<double> X = 0;
    for (int m = k - kN - 1; m <= k - 2; ++m) X += x[m] * std::polar(1.0, -2.0 * M_PI * m / kN);
    X *= 2.0 / kN;
    return {std::abs(X) / std::sqrt(2.0), std::arg(X) * 180.0 / M_PI - 360.0 / kN};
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
    const std::vector<Canal> canales = leerEjemplo();
    ASSERT_EQ(canales[0].values.size(), 1000u);
    // 150 ms: steady load; 290.25 ms: half-way between two samples during the fault.
    const double t1 = 150000.0, t2 = 290250.0;
    const ToolRun r = run("phasors '" + kEjemplo + ".cfg' 150000 290250");
    ASSERT_EQ(r.status, 0);
    const auto f = filas(r.out);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "number\tname\tunit\tmagnitude1\tangle1\tmagnitude2\tangle2");
    for (int c = 0; c < 8; ++c) {
        const auto& fila = f[c + 1];
        SCOPED_TRACE(canales[c].name);
        ASSERT_EQ(fila.size(), 7u);
        EXPECT_EQ(fila[0], std::to_string(c + 1));
        EXPECT_EQ(fila[1], canales[c].name);
        EXPECT_EQ(fila[2], canales[c].unit);
        const double t[] = {t1, t2};
        for (int i = 0; i < 2; ++i) {
            const Esperado e = dft(canales[c].values, t[i]);
            const double m = std::stod(fila[3 + 2 * i]);
            EXPECT_NEAR(m, e.magnitude, 1e-8 * e.magnitude + 1e-9);
            // The nearest whole degree; a channel without signal has angle 0.
            const int a = std::stoi(fila[4 + 2 * i]);
            if (e.magnitude > 1e-6)
                EXPECT_LE(distanciaAngular(a, e.angle), 0.5 + 1e-6);
            else
                EXPECT_EQ(a, 0);
        }
    }
    // The fault shows: IA grows, VA sinks, IN appears.
    EXPECT_GT(std::stod(f[1][5]), 10 * std::stod(f[1][3]));
    EXPECT_LT(std::stod(f[5][5]), 0.5 * std::stod(f[5][3]));
    EXPECT_EQ(std::stod(f[4][3]), 0.0);
    EXPECT_GT(std::stod(f[4][5]), 1000.0);
}

TEST_F(OsctoolPhasors, SecondTimeDefaultsToTheFirstAndTheFirstCycleHasNoValue) {
    const ToolRun una = run("phasors '" + kEjemplo + ".cfg' 150000");
    ASSERT_EQ(una.status, 0);
    const auto filasUna = filas(una.out);
    ASSERT_EQ(filasUna.size(), 9u);
    for (size_t i = 1; i < filasUna.size(); ++i) {
        const auto& fila = filasUna[i];
        ASSERT_EQ(fila.size(), 7u);
        EXPECT_EQ(fila[3], fila[5]);
        EXPECT_EQ(fila[4], fila[6]);
    }
    // 20.5 ms is sample index 40, one cycle: no whole window before it yet.
    const ToolRun pronto = run("phasors '" + kEjemplo + ".cfg' 20500 21000");
    ASSERT_EQ(pronto.status, 0);
    const auto f = filas(pronto.out);
    ASSERT_EQ(f.size(), 9u);
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(f[c][3], "-");
        EXPECT_EQ(f[c][4], "-");
        EXPECT_NE(f[c][5], "-");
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
