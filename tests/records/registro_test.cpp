// Record handles: one per open record, read once, owning the record's
// samples, and following its files when they change.
#include "records/comtrade_dat.h"
#include "records/record.h"
#include "records/registro.h"
#include "records/registro_calculado.h"

#include "comtrade_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string sCfg(const std::string& station, const std::string& channel) {
    return joinLines({station + ",DEV,1999", "1,1A,1D", "1," + channel + ",A,,A,1,0,0,-10,10,1,1,P",
                      "1,D1,,,0", "50", "1", "1000,3", "01/02/2020,00:00:00.0", "01/02/2020,00:00:00.0",
                      "ASCII", "1"});
}

// A record of one analogue channel (a = 1) and one digital channel, of the
// samples in `dat`; its .cfg path.
std::string sEscribir(const TempRecordDir& dir, const std::string& name, const std::string& station,
                      const std::string& dat) {
    dir.write(name + ".dat", dat);
    return dir.write(name + ".cfg", sCfg(station, "I" + station.substr(2)));
}

std::vector<double> vValores(const GeneralHead& head) {
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), 0) << sReadFailure();
    return v;
}

TEST(Registro, TwoOpenRecordsAreReadSideBySideEachDecodedOnce) {
    TempRecordDir dir;
    const std::string a = sEscribir(dir, "a", "STA", "1,0,1,0\r\n2,0,2,1\r\n3,0,3,0\r\n");
    const std::string b = sEscribir(dir, "b", "STB", "1,0,7,1\r\n2,0,8,1\r\n3,0,9,0\r\n");
    const std::shared_ptr<Registro> ra = pRegistro(a), rb = pRegistro(b);
    ASSERT_TRUE(ra && rb) << sReadFailure();
    EXPECT_EQ(pRegistro(a), ra); // the open handle while the files stay as they were
    EXPECT_EQ(pRegistroAbierto(b), rb);

    const long antes = dComtradeDecodeCount();
    // Heads of both records in turn, with no selection between the requests.
    const GeneralHead ha = ra->head(), hb = rb->head();
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        EXPECT_EQ(vValores(ha), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(vValores(hb), (std::vector<double>{7, 8, 9}));
        AnalogicHead canal;
        ASSERT_EQ(dReadAnalogicHead(1, hb, canal), 0);
        EXPECT_STREQ(canal.name, "IB");
        DigitalHead d;
        ASSERT_EQ(dReadDigitalHead(1, ha, d), 0);
        EXPECT_STREQ(d.name, "D1");
    }
    EXPECT_EQ(dComtradeDecodeCount(), antes + 2);
    // Each handle owns its samples.
    ASSERT_NE(ra->pStore(), nullptr);
    EXPECT_NE(ra->pStore(), rb->pStore());
    int presentes = 0, declaradas = 0;
    ASSERT_EQ(rb->dMuestras(presentes, declaradas), 0);
    EXPECT_EQ(presentes, 3);
    EXPECT_EQ(declaradas, 3);
    EXPECT_EQ(dComtradeDecodeCount(), antes + 2);
}

TEST(Registro, AHandleFollowsItsFilesAndFailsWithTheirReasons) {
    TempRecordDir dir;
    const std::string cfg = sEscribir(dir, "r", "STA", "1,0,1,0\r\n2,0,2,1\r\n3,0,3,0\r\n");

    // Opened for its header, it finds its data file when samples are asked for.
    const std::shared_ptr<Registro> cabecera = pRegistro(cfg, true);
    ASSERT_TRUE(cabecera);
    EXPECT_EQ(cabecera->datos(), "");
    ASSERT_NE(cabecera->pStore(), nullptr) << sReadFailure();
    EXPECT_EQ(cabecera->datos(), dir.path("r.dat"));

    // A rewritten configuration gives a new handle with the new header; the
    // one held before keeps what it read.
    dir.write("r.cfg", sCfg("STX", "IX"));
    dir.touchLater("r.cfg");
    const std::shared_ptr<Registro> nuevo = pRegistro(cfg);
    ASSERT_TRUE(nuevo);
    EXPECT_NE(nuevo, cabecera);
    EXPECT_STREQ(nuevo->head().stationName, "STX");
    EXPECT_STREQ(cabecera->head().stationName, "STA");
    EXPECT_EQ(cabecera->pStore(), nullptr); // its samples no longer match its header
    EXPECT_NE(sReadFailure().find("has changed"), std::string::npos) << sReadFailure();

    // A data file that has gone: the handle for the header still opens, the
    // samples and a full open fail naming the data file.
    ASSERT_EQ(std::remove(dir.path("r.dat").c_str()), 0);
    EXPECT_EQ(pRegistro(cfg), nullptr);
    EXPECT_NE(sReadFailure().find("r.dat"), std::string::npos) << sReadFailure();
    const std::shared_ptr<Registro> sinDatos = pRegistro(cfg, true);
    ASSERT_TRUE(sinDatos);
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllAnalogicValue(sinDatos->head(), 1, v, t), -1);
    EXPECT_NE(sReadFailure().find("r.dat"), std::string::npos) << sReadFailure();
    AnalogicHead canal;
    EXPECT_EQ(sinDatos->dAnalogico(2, canal), -1);
    EXPECT_NE(sReadFailure().find("has no analogue channel 2"), std::string::npos) << sReadFailure();
}

TEST(Registro, HandlesOfRecordsNoLongerInUseAreLetGo) {
    TempRecordDir dir;
    const std::string a = sEscribir(dir, "a", "STA", "1,0,1,0\r\n");
    const std::string b = sEscribir(dir, "b", "STB", "1,0,2,0\r\n");
    std::weak_ptr<Registro> wa = pRegistro(a), wb = pRegistro(b);
    ASSERT_FALSE(wa.expired());
    ASSERT_NE(wb.lock()->pStore(), nullptr);
    vOlvidarRegistros({b});
    EXPECT_TRUE(wa.expired());
    EXPECT_EQ(pRegistroAbierto(b), wb.lock());
    vOlvidarRegistros({});
    EXPECT_TRUE(wb.expired());
    // Opened again on the next request.
    const std::shared_ptr<Registro> otra = pRegistro(b);
    ASSERT_TRUE(otra);
    EXPECT_EQ(vValores(otra->head()), (std::vector<double>{2}));
}

TEST(Registro, ACalculatedRecordHasAHandleWhileItIsRegistered) {
    TempRecordDir dir;
    const std::string base = sEscribir(dir, "base", "STA", "1,0,1,0\r\n2,0,2,1\r\n3,0,3,0\r\n");
    const std::shared_ptr<Registro> rb = pRegistro(base);
    ASSERT_TRUE(rb);
    RegistroCalculado c;
    c.base = base;
    c.head = rb->head();
    vCopyText(c.canal.name, "DOBLE");
    c.valores = std::make_shared<const std::vector<double>>(std::vector<double>{2, 4, 6});
    std::shared_ptr<const std::vector<double>> valoresBase;
    ASSERT_EQ(dShareChannel(rb->head(), 0, 1, valoresBase, c.tiempos), 0);
    std::string ruta;
    ASSERT_EQ(dRegistrarRegistroCalculado(c, ruta), 0);

    const std::shared_ptr<Registro> rc = pRegistro(ruta);
    ASSERT_TRUE(rc) << sReadFailure();
    ASSERT_NE(rc->pCalculado(), nullptr);
    EXPECT_EQ(rc->head().analogCount, 1);
    EXPECT_EQ(rc->head().digitalCount, 0);
    AnalogicHead canal;
    ASSERT_EQ(rc->dAnalogico(1, canal), 0);
    EXPECT_STREQ(canal.name, "DOBLE");
    EXPECT_EQ(vValores(rc->head()), (std::vector<double>{2, 4, 6}));
    int presentes = 0, declaradas = 0;
    ASSERT_EQ(rc->dMuestras(presentes, declaradas), 0);
    EXPECT_EQ(presentes, 3);

    vQuitarRegistrosCalculados({});
    EXPECT_EQ(pRegistro(ruta), nullptr);
    std::vector<double> v, t;
    EXPECT_EQ(dReadAllAnalogicValue(rc->head(), 1, v, t), -1);
}

} // namespace
