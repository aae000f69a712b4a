// osctool csv --calc and convert --calc: calculated channels after the
// record's own, checked against sums worked out here from the columns of a
// plain osctool csv of the same record.
#include "osctool_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path carries its own single quotes, so the tests below join it straight into a command line
// without quoting it again.
const std::string kEjemplo = "'" + std::string(OSC_TEST_DATA) + "/../../examples/falla_fase_tierra.cfg'";

// Splits on every comma and knows nothing of quoted fields, so it suits only headers whose names
// hold no comma. A line with n commas gives n + 1 fields: "0,1.5," yields three, the last one
// empty, which is how a missing value stays visible.
std::vector<std::vector<std::string>> filas(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l)) {
        // getline leaves the carriage return on the line; kept, it would become part of the last
        // column's name or value.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::vector<std::string> f(1);
        for (char c : l) {
            if (c == ',')
                f.emplace_back();
            else
                f.back().push_back(c);
        }
        out.push_back(std::move(f));
    }
    return out;
}

// A fatal assertion cannot be used in a function that returns a value, so a missing name is
// recorded as a failure and the caller goes on with column 0.
size_t columna(const std::vector<std::string>& cabecera, const std::string& nombre) {
    for (size_t k = 0; k < cabecera.size(); ++k)
        if (cabecera[k] == nombre) return k;
    ADD_FAILURE() << "no column " << nombre;
    return 0;
}

TEST(OsctoolCalc, SumsAndMagnitudesOfTheExampleMatchItsOwnColumns) {
    const ToolRun plano = run("csv " + kEjemplo);
    // TWICE names SUM3, itself calculated earlier in the same command, and the "-" sits between
    // two options.
    const ToolRun calc =
        run("csv " + kEjemplo + " --calc 'SUM3=IA+IB+IC' - --calc 'ABS1=abs(IA)'" + " --calc 'TWICE=SUM3*2'");
    ASSERT_EQ(plano.status, 0) << plano.err;
    ASSERT_EQ(calc.status, 0) << calc.err;
    const auto p = filas(plano.out), c = filas(calc.out);
    ASSERT_EQ(p.size(), c.size());
    // Keeps the row loop below from passing on a nearly empty table.
    ASSERT_GT(p.size(), 100u);
    // The record's own columns first, unchanged, then the three in order.
    const size_t propias = p[0].size();
    ASSERT_EQ(c[0].size(), propias + 3);
    for (size_t k = 0; k < propias; ++k) EXPECT_EQ(c[0][k], p[0][k]);
    EXPECT_EQ(c[0][propias], "SUM3");
    EXPECT_EQ(c[0][propias + 1], "ABS1");
    EXPECT_EQ(c[0][propias + 2], "TWICE");
    const size_t ia = columna(p[0], "IA"), ib = columna(p[0], "IB"), ic = columna(p[0], "IC");
    for (size_t r = 1; r < p.size(); ++r) {
        for (size_t k = 0; k < propias; ++k) ASSERT_EQ(c[r][k], p[r][k]) << r;
        const double a = std::stod(p[r][ia]), b = std::stod(p[r][ib]), cc = std::stod(p[r][ic]);
        const double sum = std::stod(c[r][propias]);
        // The allowance follows the size of the terms, not of their sum, because the currents can
        // cancel: 1000, -500 and -500 add up to 0 yet allow 1e-9 * 2001. The 1 keeps it above zero
        // when all three are 0.
        ASSERT_NEAR(sum, a + b + cc, 1e-9 * (1 + std::fabs(a) + std::fabs(b) + std::fabs(cc))) << r;
        ASSERT_NEAR(std::stod(c[r][propias + 1]), std::fabs(a), 1e-9 * (1 + std::fabs(a))) << r;
        ASSERT_NEAR(std::stod(c[r][propias + 2]), 2 * sum, 1e-9 * (1 + std::fabs(sum))) << r;
    }
}

TEST(OsctoolCalc, WindowedValuesAreEmptyBeforeTheFirstCycle) {
    const ToolRun r = run("csv " + kEjemplo + " --calc 'R=rms(IA)'");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto f = filas(r.out);
    ASSERT_GT(f.size(), 60u);
    // Row 0 is the header, so row 1 is the first sample.
    EXPECT_EQ(f[1].back(), "");
    EXPECT_GT(std::stod(f[60].back()), 0.0); // 1000/s at 50 Hz: a cycle is 20 samples
}

TEST(OsctoolCalc, RefusalsSayWhere) {
    struct Caso {
        const char* args;
        int status;
        const char* dice;
    };
    const Caso casos[] = {
        {" --calc 'BAD=IA+IZ' -", 1, "\"IZ\" (at character 8)"},
        {" --calc 'BAD=rms(IA' -", 1, "character 8"},
        {" --calc 'IA+IB' -", 1, "NAME=FORMULA"},
        {" - --calc", 2, "usage"},
    };
    for (const auto& c : casos) {
        const ToolRun r = run("csv " + kEjemplo + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.dice), std::string::npos) << r.err;
        // A refused formula must leave no partial table on the output.
        if (c.status == 1) {
            EXPECT_TRUE(r.out.empty()) << c.args;
        }
    }
}

TEST(OsctoolCalc, ConvertWritesThemAsAnalogueChannelsWithTheirOwnScale) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::path(::testing::TempDir()) / ("osctool_calc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto plano = filas(run("csv " + kEjemplo).out);
    ASSERT_GT(plano.size(), 100u);
    const size_t ia = columna(plano[0], "IA"), ib = columna(plano[0], "IB"), ic = columna(plano[0], "IC");
    double mayor = 0.0;
    std::vector<double> suma;
    for (size_t r = 1; r < plano.size(); ++r) {
        suma.push_back(std::stod(plano[r][ia]) + std::stod(plano[r][ib]) + std::stod(plano[r][ic]));
        mayor = std::max(mayor, std::fabs(suma.back()));
    }
    struct Caso {
        const char* fichero;
        const char* forma;
        double tolerancia; // share of the largest magnitude
    };
    // With a largest sum of 3000, a.cfg may differ by 0.1 and b.cff by 0.003.
    for (const Caso& c : {Caso{"a.cfg", "", 1.0 / 30000}, Caso{"b.cff", "--float32", 1e-6}}) {
        const std::string out = (dir / c.fichero).string();
        const ToolRun conv =
            run("convert " + kEjemplo + " '" + out + "' " + c.forma + " --calc 'SUM3=IA+IB+IC'");
        ASSERT_EQ(conv.status, 0) << conv.err;
        const auto f = filas(run("csv '" + out + "'").out);
        ASSERT_EQ(f.size(), plano.size());
        // After the record's eight analogue channels, before its digital ones.
        ASSERT_EQ(f[0].size(), plano[0].size() + 1);
        // Column 0 is the time and 1 to 8 the analogue channels, so SUM3 takes 9 and the first
        // digital channel moves from 9 to 10.
        EXPECT_EQ(f[0][9], "SUM3");
        EXPECT_EQ(f[0][10], plano[0][9]);
        for (size_t r = 1; r < f.size(); ++r)
            ASSERT_NEAR(std::stod(f[r][9]), suma[r - 1], c.tolerancia * mayor + 1e-9)
                << c.fichero << " " << r;
    }
    // X=IA+ has five characters; position 6 is just past its end, where an operand is still due.
    const ToolRun mal = run("convert " + kEjemplo + " '" + (dir / "c.cfg").string() + "' --calc 'X=IA+'");
    EXPECT_EQ(mal.status, 1);
    EXPECT_NE(mal.err.find("character 6"), std::string::npos) << mal.err;
    EXPECT_FALSE(fs::exists(dir / "c.cfg"));
    fs::remove_all(dir);
}

} // namespace
