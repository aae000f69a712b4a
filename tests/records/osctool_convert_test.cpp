// osctool convert, run as a user would run it: the same engine, refusals and
// messages as the viewer's save.
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {

// Result of one run. A status of -1 means the tool could not be started or did not exit by itself,
// so it can match neither 0, 1 nor 2, the statuses the tests expect.
struct Salida {
    int status = -1;
    std::string text; // standard output and error
};

// Runs the tool through a shell, so callers wrap paths in single quotes; a path that itself holds
// a single quote would break the command. popen hands back standard output only, and 2>&1 joins
// the error messages to it.
Salida convertir(const std::string& args) {
    Salida s;
    const std::string cmd = std::string(OSC_RUNTIME_DIR) + "/osctool convert " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return s;
    char buf[4096];
    // Reads up to the end of the output before pclose: closing early could end the tool while it
    // is still writing and spoil its status.
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) s.text.append(buf, got);
    const int st = ::pclose(p);
    s.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return s;
}

class OscToolConvert : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(OSC_RUNTIME_DIR) + "/osctool"))
            GTEST_SKIP() << "osctool is not built";
        // The 2 analogue channels, 1 digital channel and last sample 20 expected of the copies
        // come from this source.
        src = sRegistroFuente(dir, "src", 2, 1, 1000, 20, "01/01/2020,10:00:00.000000");
    }
    TempRecordDir dir;
    std::string src;
};

TEST_F(OscToolConvert, FormsAndTexts) {
    // The output's extension and the options choose the form: .cfg without options gives 1999
    // BINARY, while --float32 and --binary32 move the revision to 2013. A comma inside the station
    // name would split the field, so 'S, 1' comes out as "S  1".
    struct Case {
        const char* out;
        const char* args;
        const char* firstLine;
        const char* type;
    } cases[] = {
        {"a.cfg", "", "SRC, DEV,1999", "BINARY"},
        {"b.cfg", "--rev 1991 --ascii", "SRC, DEV", "ASCII"},
        {"c.cfg", "--float32 --station 'S, 1' --device D", "S  1, D,2013", "FLOAT32"},
        {"d.cff", "--binary32", "SRC, DEV,2013", "BINARY32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const Salida s = convertir("'" + src + "' '" + dir.path(c.out) + "' " + c.args);
        ASSERT_EQ(s.status, 0) << s.text;
        std::string text = sLeerFichero(dir.path(c.out));
        if (text.rfind("--- file type: CFG ---\r\n", 0) == 0) text = text.substr(24);
        const auto lines = vLineas(text);
        ASSERT_GE(lines.size(), 11u);
        EXPECT_EQ(lines[0], c.firstLine);
        // Whole lines are compared, so BINARY32 cannot pass for BINARY.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.type), lines.end());
        GeneralHead h;
        // Reads the copy back through the library: dSetFiles selects the record that dReadHead
        // then describes.
        ASSERT_EQ(dSetFiles(dir.path(c.out)), 0);
        ASSERT_EQ(dReadHead(h), 0);
        EXPECT_EQ(h.analogCount, 2);
        EXPECT_EQ(h.digitalCount, 1);
        EXPECT_EQ(h.rates.back().endSample, 20);
    }
}

TEST_F(OscToolConvert, RefusalsAndBadInput) {
    // A record without a sampling rate ("0,2") and without dates, timed by the stamps in its data.
    const std::string stamps =
        dir.write("stamps.cfg", joinLines({"S,D,1999", "1,1A,0D", "1,A,,,V,1,0,0,-9,9,1,1,P", "50", "1",
                                           "0,2", ",", ",", "ASCII", "1"}));
    dir.write("stamps.dat", "1,0,1\r\n2,10,2\r\n");
    // A folder holding the output's name makes the write of the .cfg fail.
    std::filesystem::create_directory(dir.path("folder.cfg"));
    struct Case {
        std::string args;
        int status;
        std::string says; // expected in the message
    } cases[] = {
        {"'" + stamps + "' '" + dir.path("q.osc") + "'", 1, "ERROR_SAVE_QOR_EXTENSION"},
        {"'" + src + "' '" + dir.path("nowhere/x.cfg") + "'", 1, dir.path("nowhere/x.dat")},
        {"'" + src + "' '" + dir.path("folder.cfg") + "'", 1, dir.path("folder.cfg")},
        {"'" + src + "' '" + src + "'", 1, "ERROR_SAVE_OVER_SOURCE"},
        {"'" + src + "' '" + dir.path("q.osc") + "'", 1, "ERROR_SAVE_QOR_EXTENSION"},
        {"'" + src + "' '" + dir.path("x.txt") + "'", 2, "usage"},
        {"'" + src + "' '" + dir.path("x.cfg") + "' --rev 1999 --float32", 2, "usage"},
        {"'" + src + "'", 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Salida s = convertir(c.args);
        // Status 1 is a conversion refused or failed, with its reason; status 2 is a command line
        // that is wrong in itself, answered with the usage.
        EXPECT_EQ(s.status, c.status);
        EXPECT_NE(s.text.find(c.says), std::string::npos) << s.text;
    }
    // No failed run may leave anything behind, not even folder.dat, the half of the pair whose
    // name was free.
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.cfg")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("folder.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("q.osc")));
}

TEST_F(OscToolConvert, ARecordTimedByItsStampsKeepsThem) {
    // Stamps 100, 1100, 3600 µs: the copy keeps them, in every data form.
    const std::string stamps = dir.write(
        "stamps.cfg", joinLines({"S,D,1999", "1,1A,0D", "1,A,,,V,1,0,0,-9,9,1,1,P", "50", "1", "0,3",
                                 "01/01/2020,10:00:00.000000", "01/01/2020,10:00:00.000000", "ASCII", "1"}));
    dir.write("stamps.dat", "1,100,1\r\n2,1100,2\r\n3,3600,-3\r\n");
    for (const char* form : {"--ascii", "--binary", "--float32"}) {
        SCOPED_TRACE(form);
        // Each form writes under its own name, such as copy--ascii.cfg, so no run meets the output
        // of the one before.
        const std::string out = dir.path(std::string("copy") + form + ".cfg");
        const Salida s = convertir("'" + stamps + "' '" + out + "' " + form);
        ASSERT_EQ(s.status, 0) << s.text;
        // No rate: "0" rates, then "0,3", as the standard has it.
        const std::string cfg = sLeerFichero(out);
        EXPECT_NE(cfg.find("\r\n0\r\n0.000000,3\r\n"), std::string::npos) << cfg;
        GeneralHead h;
        ASSERT_EQ(dSetFiles(out), 0);
        ASSERT_EQ(dReadHead(h), 0);
        ASSERT_FALSE(h.rates.empty());
        // Though the file declares 0 rates, the reader still gives one segment, with rate 0.
        EXPECT_EQ(h.rates[0].rate, 0.0);
        std::shared_ptr<const std::vector<double>> values, times;
        ASSERT_EQ(dShareChannel(h, 0, 1, values, times), 0);
        ASSERT_EQ(values->size(), 3u);
        // Times must match exactly. Values get a tolerance, because the binary form stores whole
        // numbers times a factor.
        EXPECT_EQ(*times, (std::vector<double>{100.0, 1100.0, 3600.0}));
        EXPECT_NEAR((*values)[2], -3.0, 1e-3);
    }
}

} // namespace
