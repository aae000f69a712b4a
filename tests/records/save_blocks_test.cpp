// A save reads its channels a block at a time. What a record's store hands
// out (16-bit samples coded by value, bits, extremes kept with the store)
// must write the very bytes that the same values held whole write, in every
// form, across block seams and gaps; a channel that fails to read mid-way
// fails the save and leaves nothing behind.
#include "qor_fixture.h"
#include "records/record_source.h"
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

constexpr int kMuestras = 9000; // two block seams and a short last block

struct Forma {
    const char* name;
    int revision, dataForm;
    bool cff, qor;
};
const Forma kFormas[] = {
    {"1991 ASCII", 1991, kDataAscii, false, false},       {"1999 ASCII", 1999, kDataAscii, false, false},
    {"1991 BINARY", 1991, kDataBinary, false, false},     {"1999 BINARY", 1999, kDataBinary, false, false},
    {"2013 BINARY32", 2013, kDataBinary32, false, false}, {"2013 FLOAT32", 2013, kDataFloat32, false, false},
    {"2013 BINARY .cff", 2013, kDataBinary, true, false},
};

// A 1999 BINARY record whose analogue channels have each its own multiplier,
// offset and primary/secondary factors (a negative multiplier among them),
// samples that reach both ends of the range, the missing code now and then,
// and digital channels of random bits.
std::string sRegistroBinario(const TempRecordDir& dir, int form, int A, int D) {
    const bool b32 = form == kDataBinary32;
    std::vector<std::string> lines = {"ST,DEV,1999", std::to_string(A + D) + "," + std::to_string(A) + "A," +
                                                         std::to_string(D) + "D"};
    const char* factors[] = {"0.01,0", "-0.5,3.25", "1.333333333,-7", "2e-6,1e3", "7,0.125"};
    for (int a = 1; a <= A; ++a)
        lines.push_back(std::to_string(a) + ",V" + std::to_string(a) + ",A,L,kV," + factors[(a - 1) % 5] +
                        ",0,-32767,32767," + (a % 2 ? "1000,100,S" : "1,1,P"));
    for (int d = 1; d <= D; ++d) lines.push_back(std::to_string(d) + ",B" + std::to_string(d) + ",,,0");
    lines.insert(lines.end(), {"50", "1", "4800," + std::to_string(kMuestras), "01/02/2021,10:00:00.000000",
                               "01/02/2021,10:00:00.050000", b32 ? "BINARY32" : "BINARY", "1"});
    std::mt19937 random(7);
    std::string dat;
    const int words = (D + 15) / 16;
    for (int k = 0; k < kMuestras; ++k) {
        auto put = [&dat](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) dat += char((v >> (8 * i)) & 0xFF);
        };
        put(uint32_t(k + 1), 4);
        put(uint32_t(k * 208), 4);
        for (int a = 0; a < A; ++a) {
            int32_t s = int32_t(random() % 65535) - 32767;
            if (k % 997 == a) s = b32 ? INT32_MIN : -32768; // missing
            if (k == 10 + a) s = 32767;
            if (k == 20 + a) s = -32767;
            put(uint32_t(s), b32 ? 4 : 2);
        }
        for (int w = 0; w < words; ++w) put(uint32_t(random() & 0xFFFF), 2);
    }
    dir.write("src.dat", dat);
    return dir.write("src.cfg", joinLines(lines));
}

// A Qor record of three analogue blocks (the empty sample 8192 among their
// counts) and four digital channels that change now and then.
std::string sRegistroQor(const TempRecordDir& dir) {
    qorfile::Osc o;
    o.A = 3;
    o.D = 4;
    o.n = kMuestras;
    o.period = 250;
    for (unsigned s = 0; s < 4; ++s) o.events.push_back({0, s + 1, 1 + s % 2});
    for (unsigned p = 1; p < kMuestras; p += 1733) o.events.push_back({p, 1 + p % 4, 1 + (p / 7) % 2});
    std::mt19937 random(11);
    for (int a = 0; a < 3; ++a) {
        qorfile::Block b;
        b.name = "I" + std::to_string(a + 1);
        b.s1 = a == 1 ? -0.25 : 1.5;
        b.s2 = 2.0;
        b.s3 = 0.5;
        for (int k = 0; k < kMuestras; ++k) b.samples.push_back(int16_t(random() % 16000 - 8000));
        b.samples[size_t(100 + a)] = 8192;
        o.blocks.push_back(b);
    }
    return dir.write("src.osc", o.bytes());
}

// The record's channels as whole arrays, in the order and with the labels a
// record source gives them, shown in primary (1) or secondary (2) values.
FuenteMemoria fMemoria(const std::string& path, int seleccion) {
    FuenteRegistro registro(path);
    std::vector<CanalGrabar> channels;
    MensajeGrabado error;
    FuenteMemoria out;
    out.seleccion = seleccion;
    EXPECT_EQ(registro.dLeerCanalesGrabar(channels, error), 0);
    for (const CanalGrabar& c : channels)
        out.vCanal(path, c.kind, c.number, vLeerCanal(path, c.kind, c.number), c.graph, c.plot, c.label);
    return out;
}

// A record source that says its values are secondary ones.
class FuenteSecundaria : public FuenteRegistro {
public:
    using FuenteRegistro::FuenteRegistro;
    int dSeleccionPrimario() const override { return 2; }
};

// The bytes of every file a save into `base` left.
std::map<std::string, std::string> mGuardado(const TempRecordDir& dir, const std::string& folder) {
    return mContenidoCarpeta(dir.path(folder));
}

// The same files with the same bytes; the first difference is named.
void vMismosFicheros(const std::map<std::string, std::string>& a,
                     const std::map<std::string, std::string>& b) {
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        const auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        const size_t n = std::min(bytes.size(), it->second.size());
        const size_t at = size_t(
            std::mismatch(bytes.begin(), bytes.begin() + long(n), it->second.begin()).first - bytes.begin());
        EXPECT_EQ(bytes.size(), it->second.size()) << name;
        EXPECT_EQ(at, n) << name << " differs from byte " << at;
    }
}

int dGuardar(const TempRecordDir& dir, const std::string& src, FuenteGrabado& source,
             const std::string& folder, const Forma& f, MensajeGrabado& error) {
    std::filesystem::create_directory(dir.path(folder));
    OpcionesGrabado o;
    o.format = f.qor ? 0 : 1;
    o.revision = f.revision;
    o.dataForm = f.dataForm;
    o.cff = f.cff;
    const std::string target = folder + (f.qor ? "/out.osc" : f.cff ? "/out.cff" : "/out.cfg");
    return dGrabar({src}, source, dir.path(target), o, error);
}

// Saves `src` in form `f` from both sources and compares the files written.
void vGuardadosIguales(const TempRecordDir& dir, const std::string& src, FuenteGrabado& blocks,
                       FuenteGrabado& whole, const Forma& f) {
    MensajeGrabado error;
    ASSERT_EQ(dGuardar(dir, src, blocks, "blocks", f, error), 0) << error.key;
    ASSERT_EQ(dGuardar(dir, src, whole, "whole", f, error), 0) << error.key;
    vMismosFicheros(mGuardado(dir, "blocks"), mGuardado(dir, "whole"));
    std::filesystem::remove_all(dir.path("blocks"));
    std::filesystem::remove_all(dir.path("whole"));
}

TEST(SaveBlocks, ARecordReadFromTheStoreWritesTheBytesOfItsValuesHeldWhole) {
    for (int sourceForm : {kDataBinary, kDataBinary32}) {
        for (int seleccion : {1, 2}) {
            TempRecordDir dir;
            const std::string src = sRegistroBinario(dir, sourceForm, 5, 21);
            FuenteMemoria whole = fMemoria(src, seleccion);
            for (const Forma& f : kFormas) {
                SCOPED_TRACE(std::string(f.name) +
                             (sourceForm == kDataBinary ? " from BINARY" : " from BINARY32") +
                             (seleccion == 2 ? ", secondary" : ""));
                FuenteRegistro primary(src);
                FuenteSecundaria secondary(src);
                FuenteRegistro& blocks = seleccion == 2 ? secondary : primary;
                vGuardadosIguales(dir, src, blocks, whole, f);
            }
        }
    }
}

TEST(SaveBlocks, AQorRecordReadFromTheStoreWritesTheBytesOfItsValuesHeldWhole) {
    TempRecordDir dir;
    const std::string src = sRegistroQor(dir);
    FuenteMemoria whole = fMemoria(src, 1);
    const Forma qor = {"Qor", 1999, kDataBinary, false, true};
    for (const Forma& f : {qor, kFormas[1], kFormas[3], kFormas[5]}) {
        SCOPED_TRACE(f.name);
        FuenteRegistro blocks(src);
        vGuardadosIguales(dir, src, blocks, whole, f);
    }
}

// Values held whole whose reading fails from sample `desde` on.
class LectorQueFalla : public LectorArreglo {
public:
    LectorQueFalla(std::shared_ptr<const std::vector<double>> v, int64_t desde)
        : LectorArreglo(std::move(v)), desde_(desde) {}
    int dValores(int64_t k0, int64_t k1, double* out) override {
        return k1 > desde_ ? -1 : LectorArreglo::dValores(k0, k1, out);
    }

private:
    int64_t desde_;
};

class FuenteQueFalla : public FuenteMemoria {
public:
    int64_t desde = 0;
    int kind = 0;
    int dAbrirCanal(const CanalGrabar& c, std::unique_ptr<LectorCanal>& lector) override {
        if (FuenteMemoria::dAbrirCanal(c, lector) != 0) return -1;
        if (c.kind != kind) return 0;
        auto values = std::make_shared<std::vector<double>>(size_t(lector->dMuestras()));
        lector->dValores(0, lector->dMuestras(), values->data());
        lector = std::make_unique<LectorQueFalla>(std::move(values), desde);
        return 0;
    }
};

TEST(SaveBlocks, AChannelThatCannotBeReadMidwayFailsTheSaveAndLeavesTheEarlierRecord) {
    TempRecordDir dir;
    const std::string src = sRegistroFuente(dir, "src", 2, 2, 1000, kMuestras, "01/01/2020,10:00:00.000000");
    std::vector<double> ramp(kMuestras), bits(kMuestras);
    for (int k = 0; k < kMuestras; ++k) {
        ramp[size_t(k)] = k * 0.5;
        bits[size_t(k)] = (k / 100) % 2;
    }
    const Forma qor = {"Qor", 1999, kDataBinary, false, true};
    struct Case {
        const char* what;
        int kind;
        int64_t desde;
        Forma forma;
    } cases[] = {
        {"an analogue channel after the first block, BINARY", 0, 5000, kFormas[3]},
        {"an analogue channel at its last samples, ASCII", 0, kMuestras - 1, kFormas[1]},
        {"an analogue channel for its scale, FLOAT32", 0, 10, kFormas[5]},
        {"a digital channel after the first block, BINARY", 1, 5000, kFormas[3]},
        {"a digital channel, ASCII", 1, 4097, kFormas[1]},
    };
    std::filesystem::create_directory(dir.path("out"));
    dir.write("out/out.cfg", "earlier cfg");
    dir.write("out/out.dat", "earlier dat");
    const auto before = mGuardado(dir, "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FuenteQueFalla source;
        source.kind = c.kind;
        source.desde = c.desde;
        source.vCanal(src, 0, 1, ramp, 1, 1);
        source.vCanal(src, 1, 1, bits, 2, 1);
        source.vCanal(src, 1, 2, bits, 2, 2);
        MensajeGrabado error;
        EXPECT_EQ(dGuardar(dir, src, source, "out", c.forma, error), -1);
        EXPECT_EQ(error.key, "ERROR_READING_FILE");
        EXPECT_EQ(error.path, src);
        EXPECT_TRUE(mGuardado(dir, "out") == before);
    }
    // The Qor writer, which reads its channels otherwise, fails alike.
    const std::string osc = sRegistroQor(dir);
    FuenteQueFalla source;
    source.desde = 5000;
    source.vCanal(osc, 0, 1, ramp, 1, 1);
    MensajeGrabado error;
    EXPECT_EQ(dGuardar(dir, osc, source, "qor", qor, error), -1);
    EXPECT_EQ(error.key, "ERROR_READING_FILE");
    EXPECT_TRUE(mGuardado(dir, "qor").empty());
}

TEST(SaveBlocks, BitsCopyFromAnyBitToAnyBit) {
    std::mt19937_64 random(3);
    std::vector<uint64_t> src(8), dst(8);
    for (uint64_t& w : src) w = random();
    struct Case {
        int64_t from, n, at;
    } cases[] = {{0, 0, 0},   {0, 1, 0},    {0, 64, 0}, {0, 128, 0}, {5, 64, 0},  {0, 64, 5},
                 {63, 2, 63}, {1, 200, 70}, {70, 1, 3}, {3, 250, 0}, {0, 250, 6}, {64, 65, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + ", " + std::to_string(c.n) + " bits, at " +
                     std::to_string(c.at));
        for (uint64_t& w : dst) w = random();
        std::vector<uint64_t> expected = dst;
        for (int64_t i = 0; i < c.n; ++i)
            if ((src[size_t((c.from + i) >> 6)] >> ((c.from + i) & 63)) & 1)
                expected[size_t((c.at + i) >> 6)] |= uint64_t(1) << ((c.at + i) & 63);
        vCopiarBits(src.data(), c.from, c.n, dst.data(), c.at);
        EXPECT_EQ(dst, expected);
    }
}

} // namespace
