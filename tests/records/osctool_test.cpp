// The command-line tool, run as a user would run it.
#include "comtrade_fixture.h"
#include "osctool_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class OscTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(OSC_RUNTIME_DIR) + "/osctool"))
            GTEST_SKIP() << "osctool is not built";
    }
    TempRecordDir dir;
};

TEST_F(OscTool, CsvOfARecord) {
    dir.write("r.cfg", joinLines({"STA,DEV,1999", "3,2A,1D", "1,I\"A,,,A,0.5,0,0,-9,9,1,1,P",
                                  "2,V 1,,,V,0.3333333333333333,0,0,-9,9,10,1,S", "1,TRIP,,,0", "50", "1",
                                  "1000,2", "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"}));
    dir.write("r.dat", "1,0,3,1,1\r\n2,0,1.25,-3,0\r\n");
    const ToolRun r = run("csv '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "time_us,\"I\"\"A\",V 1,TRIP\r\n"
                     "1000,1.5,3.333333333,1\r\n"
                     "2000,0.625,-10,0\r\n");

    const ToolRun info = run("info '" + dir.path("r.cfg") + "'");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("STA"), std::string::npos);
    EXPECT_NE(info.out.find("TRIP"), std::string::npos);
}

TEST_F(OscTool, FailuresAndUsage) {
    EXPECT_EQ(run("csv '" + dir.path("none.cfg") + "'").status, 1);
    dir.write("bad.cfg", "only one line\r\n");
    dir.write("bad.dat", "");
    const ToolRun bad = run("info '" + dir.path("bad.cfg") + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("print x.cfg").status, 2);
}

} // namespace
