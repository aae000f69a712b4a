// Calculated records held in memory: the facade answers them as records of
// one analogue channel on the times of their base, and they go when no one
// uses them.
#include "records/record.h"
#include "records/registro_calculado.h"

#include "comtrade_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Two analogue channels (IA, VA) and one digital, 4 samples at 1000/s, 60 Hz.
const std::string kCfg = joinLines(
    {"STA,DEV,1999", "3,2A,1D", "1,IA,A,,A,1,0,0,-99,99,1,1,P", "2,VA,,,kV,1,0,0,-99,99,1,1,P", "1,TRIP,,,0",
     "60", "1", "1000,4", "01/02/2020,10:00:00.000000", "01/02/2020,10:00:00.002000", "ASCII", "1"});
const std::string kDat = "1,0,1,10,0\r\n2,1000,2,20,0\r\n3,2000,-3,30,1\r\n4,3000,4,40,1\r\n";

class RegistroCalculadoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("base.cfg", kCfg);
        dir_.write("base.dat", kDat);
        base_ = dir_.path("base.cfg");
    }
    void TearDown() override { vQuitarRegistrosCalculados({}); }

    // A calculated channel over the base: its header and times, these values.
    std::string sRegistrar(const std::string& name, std::vector<double> values) {
        RegistroCalculado r;
        r.base = base_;
        EXPECT_EQ(dSetFiles(base_), 0);
        EXPECT_EQ(dReadHead(r.head), 0);
        std::shared_ptr<const std::vector<double>> ia;
        EXPECT_EQ(dShareChannel(r.head, 0, 1, ia, r.tiempos), 0);
        std::snprintf(r.canal.name, sizeof r.canal.name, "%s", name.c_str());
        std::snprintf(r.canal.units, sizeof r.canal.units, "A");
        r.canal.primary = r.canal.secondary = 1.0;
        r.valores = std::make_shared<const std::vector<double>>(std::move(values));
        std::string ruta;
        EXPECT_EQ(dRegistrarRegistroCalculado(std::move(r), ruta), 0);
        return ruta;
    }

    TempRecordDir dir_;
    std::string base_;
};

TEST_F(RegistroCalculadoTest, TheFacadeAnswersItAsARecordOfOneAnalogueChannel) {
    const std::string ruta = sRegistrar("SUM", {11.0, 22.0, kGap, 44.0});
    EXPECT_TRUE(bRegistroCalculado(ruta));
    EXPECT_EQ(sRegistroBase(ruta), base_);
    EXPECT_EQ(sRegistroBase(base_), base_); // a file is its own base

    ASSERT_EQ(dSetFiles(ruta), 0);
    GeneralHead h;
    ASSERT_EQ(dReadHead(h), 0);
    EXPECT_EQ(h.analogCount, 1);
    EXPECT_EQ(h.digitalCount, 0);
    EXPECT_EQ(h.totalChannels, 1);
    // The base's times of day and line frequency, for readouts and the time panel.
    EXPECT_DOUBLE_EQ(h.lineFrequency, 60.0);
    EXPECT_STREQ(h.startDate, "01/02/2020,10:00:00.000000");
    EXPECT_STREQ(h.triggerDate, "01/02/2020,10:00:00.002000");
    int n = 0;
    vGetNumSamples(h, n);
    EXPECT_EQ(n, 4);

    AnalogicHead a;
    ASSERT_EQ(dReadAnalogicHead(1, h, a), 0);
    EXPECT_STREQ(a.name, "SUM");
    EXPECT_STREQ(a.units, "A");
    EXPECT_EQ(a.number, 1);

    std::shared_ptr<const std::vector<double>> v, t;
    ASSERT_EQ(dShareChannel(h, 0, 1, v, t), 0);
    ASSERT_EQ(v->size(), 4u);
    EXPECT_DOUBLE_EQ((*v)[1], 22.0);
    EXPECT_TRUE(bGap((*v)[2]));
    EXPECT_EQ(*t, (std::vector<double>{0.0, 1000.0, 2000.0, 3000.0}));
    std::vector<double> cv, ct;
    ASSERT_EQ(dReadAllAnalogicValue(h, 1, cv, ct), 0);
    EXPECT_DOUBLE_EQ(cv[3], 44.0);
    EXPECT_EQ(ct, *t);
    double lo = 0, hi = 0;
    ASSERT_EQ(dReadChannelRange(h, 0, 1, &lo, &hi), 0);
    EXPECT_DOUBLE_EQ(lo, 11.0); // the gap left out
    EXPECT_DOUBLE_EQ(hi, 44.0);
    int present = 0, declared = 0;
    ASSERT_EQ(dReadSampleCounts(h, present, declared), 0);
    EXPECT_EQ(present, 4);
    EXPECT_EQ(sShortDataWarning(h), "");
}

TEST_F(RegistroCalculadoTest, ItHasNoOtherChannelAndSaysSo) {
    const std::string ruta = sRegistrar("X", {1, 2, 3, 4});
    ASSERT_EQ(dSetFiles(ruta), 0);
    GeneralHead h;
    ASSERT_EQ(dReadHead(h), 0);
    AnalogicHead a;
    DigitalHead d;
    std::shared_ptr<const std::vector<double>> v, t;
    std::shared_ptr<const std::vector<uint64_t>> bits;
    EXPECT_EQ(dReadAnalogicHead(2, h, a), -1);
    EXPECT_NE(sReadFailure().find("has no analogue channel 2"), std::string::npos) << sReadFailure();
    EXPECT_EQ(dReadDigitalHead(1, h, d), -1);
    EXPECT_NE(sReadFailure().find("has no digital channel 1"), std::string::npos) << sReadFailure();
    EXPECT_EQ(dShareChannel(h, 1, 1, v, t), -1);
    EXPECT_EQ(dShareDigitalBits(h, 1, bits, t), -1);
    EXPECT_EQ(dShareChannel(h, 0, 0, v, t), -1);
}

TEST_F(RegistroCalculadoTest, ItsTimesAreItsOwnAndTheBaseStaysAsItWas) {
    const std::string ruta = sRegistrar("X", {1, 2, 3, 4});
    GeneralHead h, hb;
    std::shared_ptr<const std::vector<double>> v, t, vb, tb;
    ASSERT_EQ(dSetFiles(ruta), 0);
    ASSERT_EQ(dReadHead(h), 0);
    ASSERT_EQ(dShareChannel(h, 0, 1, v, t), 0);
    // Selecting the base again reads the file: its channels are all there.
    ASSERT_EQ(dSetFiles(base_), 0);
    ASSERT_EQ(dReadHead(hb), 0);
    EXPECT_EQ(hb.format, 1);
    EXPECT_EQ(hb.analogCount, 2);
    EXPECT_EQ(hb.digitalCount, 1);
    ASSERT_EQ(dShareChannel(hb, 0, 2, vb, tb), 0);
    EXPECT_DOUBLE_EQ((*vb)[3], 40.0);
    EXPECT_EQ(*t, *tb);
    EXPECT_NE(t.get(), tb.get()); // a record of its own for whoever keys on the times array
}

TEST_F(RegistroCalculadoTest, OnlyTheRecordsInUseStay) {
    const std::string a = sRegistrar("A", {1, 2, 3, 4});
    const std::string b = sRegistrar("A", {5, 6, 7, 8});
    EXPECT_NE(a, b); // the same name twice gives two records
    vQuitarRegistrosCalculados({b, base_});
    EXPECT_FALSE(bRegistroCalculado(a));
    EXPECT_TRUE(bRegistroCalculado(b));
    EXPECT_EQ(dSetFiles(a), -1); // no longer anything: no file has such a name
    EXPECT_EQ(sRegistroBase(a), a);
    vQuitarRegistrosCalculados({});
    EXPECT_FALSE(bRegistroCalculado(b));
}

TEST_F(RegistroCalculadoTest, ValuesThatDoNotMatchTheTimesAreRefused) {
    RegistroCalculado r;
    r.base = base_;
    r.tiempos = std::make_shared<const std::vector<double>>(std::vector<double>{0.0, 1.0});
    r.valores = std::make_shared<const std::vector<double>>(std::vector<double>{1.0});
    std::string ruta;
    EXPECT_EQ(dRegistrarRegistroCalculado(r, ruta), -1);
    r.valores.reset();
    EXPECT_EQ(dRegistrarRegistroCalculado(r, ruta), -1);
}

} // namespace
