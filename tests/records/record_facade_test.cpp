// The reader facade: selecting the reader by extension, the current record
// paths, dispatch, rounding and text helpers.
#include "records/record.h"
#include "records/registro.h"

#include "comtrade_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const std::string kCfg =
    joinLines({"STA,DEV,1999", "1,1A,0D", "1,IA,A,,A,2,1,0,-10,10,1,1,P", "50", "1", "1000,2",
               "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0", "ASCII", "1"});

TEST(RecordFacade, SelectsTheReaderByTheExtensionOfTheLastComponent) {
    TempRecordDir dir;
    dir.write("a.cfg", kCfg);
    dir.write("a.dat", "1,0,3\r\n2,0,4\r\n");
    dir.write("b.osc.CfG", kCfg);
    dir.write("b.osc.dat", "");

    const std::shared_ptr<Registro> a = pRegistro(dir.path("a.cfg"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tipo(), 1);
    EXPECT_EQ(a->head().cfgPath, upper(dir.path("a.cfg")));
    EXPECT_EQ(a->head().ruta, dir.path("a.cfg"));
    EXPECT_EQ(a->datos(), dir.path("a.dat"));

    // Both extensions in the name: the last one decides.
    const std::shared_ptr<Registro> b = pRegistro(dir.path("b.osc.CfG"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->tipo(), 1);

    // A Qor record is read by the Qor reader (this one is missing).
    EXPECT_EQ(dSetFiles(dir.path("missing.OSC")), -1);
    EXPECT_NE(sReadFailure().find("missing.OSC"), std::string::npos) << sReadFailure();
    // A name with neither extension is refused, whatever was selected before.
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {{"x.cfg.d/readme", "has no extension"}, {"notes.txt", "is not a record"}};
    for (const auto& c : refused) {
        for (const char* before : {"a.cfg", "missing.OSC"}) {
            dSetFiles(dir.path(before));
            EXPECT_EQ(dSetFiles(dir.path(c.name)), -1) << c.name;
            EXPECT_NE(sReadFailure().find(c.reason), std::string::npos) << sReadFailure();
        }
    }
    // A single-file record is its own data file.
    EXPECT_EQ(sRutaDatosEsperada(dir.path("c.cff")), dir.path("c.cff"));
    EXPECT_EQ(sRutaDatosEsperada(dir.path("c.CFG")), dir.path("c.DAT"));
}

TEST(RecordFacade, FilesAreOpenedByTheirOwnNamesAndTheDataFileFoundWithoutRegardToCase) {
    TempRecordDir dir;
    dir.write("Rec.Cfg", kCfg);
    dir.write("rec.dat", "1,0,3\r\n2,0,4\r\n");
    ASSERT_EQ(dSetFiles(dir.path("Rec.Cfg")), 0);
    GeneralHead h;
    ASSERT_EQ(dReadHead(h), 0);
    EXPECT_EQ(h.cfgPath, upper(dir.path("Rec.Cfg")));
    std::vector<double> v, t;
    ASSERT_EQ(dReadAllAnalogicValue(h, 1, v, t), 0);
    EXPECT_EQ(v, (std::vector<double>{7.0, 9.0}));

    // The upper-case path is not a file here.
    EXPECT_EQ(dSetFiles(upper(dir.path("Rec.Cfg"))), -1);
    // Without a data file the record cannot be selected; requests about it
    // fail, and the record read before still reads.
    dir.write("lone.cfg", kCfg);
    EXPECT_EQ(dSetFiles(dir.path("lone.cfg")), -1);
    GeneralHead h2;
    EXPECT_EQ(dReadHead(h2), -1);
    EXPECT_EQ(h2.cfgPath, upper(dir.path("lone.cfg"))); // set also on failure
    AnalogicHead a;
    EXPECT_EQ(dReadAllAnalogicValue(h2, 1, v, t), -1);
    EXPECT_NE(sReadFailure().find("lone.dat"), std::string::npos) << sReadFailure();
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_STREQ(a.name, "IA");
    ASSERT_EQ(dReadAllAnalogicValue(h, 1, v, t), 0);
    EXPECT_EQ(v, (std::vector<double>{7.0, 9.0}));
}

TEST(RecordFacade, HeaderCopiesOwnTheirRateTable) {
    TempRecordDir dir;
    dir.write("a.cfg", kCfg);
    dir.write("a.dat", "");
    ASSERT_EQ(dSetFiles(dir.path("a.cfg")), 0);
    GeneralHead copy;
    {
        GeneralHead h;
        ASSERT_EQ(dReadHead(h), 0);
        copy = h;
    }
    int n = 0;
    vGetNumSamples(copy, n);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(copy.rates.size(), 1u);
    EXPECT_DOUBLE_EQ(copy.rates[0].rate, 1000.0);
}

TEST(RecordFacade, Redondeo) {
    const struct {
        double x;
        int expected;
    } cases[] = {{0.5, 1},
                 {-0.5, -1},
                 {0.0, 0},
                 {1e6 / 1000, 1000},
                 {2.5, 3},
                 {-2.5, -3},
                 {2.4999, 2},
                 {-2.4999, -2},
                 {1666.67, 1667},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(dRedondeo(c.x), c.expected) << c.x;
}

TEST(RecordFacade, TextsForDisplay) {
    char field[6];
    vCopyText(field, "abcdefgh");
    EXPECT_STREQ(field, "abcde");
    vCopyText(field, "ab\xC3\xA9\xC3\xA9"); // would cut the second "é" in half
    EXPECT_STREQ(field, "ab\xC3\xA9");
    vCopyText(field, "ab\xE9\xE9\xE9\xE9"); // not UTF-8: bytes are cut as bytes
    EXPECT_STREQ(field, "ab\xE9\xE9\xE9");
    EXPECT_EQ(sTextoUtf8("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
}

} // namespace

TEST(RecordFacade, AHeaderIsReadOnceWhileItsFileStaysAsItWas) {
    TempRecordDir dir;
    const std::string cfg = dir.write("a.cfg", kCfg);
    dir.write("a.dat", "1,0,3\r\n2,0,4\r\n");
    auto estacion = [&] {
        GeneralHead h;
        EXPECT_EQ(dSetFiles(cfg), 0);
        EXPECT_EQ(dReadHead(h), 0);
        return std::string(h.stationName);
    };
    EXPECT_EQ(estacion(), "STA");
    // Rewritten in place at the same size: the new modification time tells.
    std::string otra = kCfg;
    otra.replace(0, 3, "STB");
    dir.write("a.cfg", otra);
    const timespec despues[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, cfg.c_str(), despues, 0), 0);
    EXPECT_EQ(estacion(), "STB");
    // Of another size.
    dir.write("a.cfg", "ESTACION" + kCfg.substr(3));
    EXPECT_EQ(estacion(), "ESTACION");

    // A selection kept for its header still looks for the data file.
    ASSERT_EQ(dSetFilesCabecera(cfg), 0);
    ASSERT_EQ(std::remove(dir.path("a.dat").c_str()), 0);
    EXPECT_EQ(dSetFiles(cfg), -1);
    EXPECT_EQ(dSetFilesCabecera(cfg), 0);
    GeneralHead h;
    EXPECT_EQ(dReadHead(h), 0);
    EXPECT_STREQ(h.stationName, "ESTACION");
}
