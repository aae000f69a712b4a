// Every real record the save engine accepts, saved in each form and read
// back, by our reader and by another tool's reader: each value within half
// the written multiplier of the value before saving (FLOAT32: the value to
// float precision). Records timed by their stamps are refused.
#include "records/record_source.h"
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Saves sample records in several revisions and data forms, reads each copy back and compares it
// with what was read before saving. bLeerContenido loads a whole record into a Contenido,
// dGuardarComo writes the copy a Forma describes, and vComparar applies the tolerance of the data
// form. The second test passes its copies to a python-comtrade process and parses the printed text
// into a Lectura. Loading a record needs dSetFiles before the head, and the head before the
// channels, whose numbers come from its counts.
struct Forma {
    const char* name;
    int revision, dataForm;
    bool cff;
};
// No entry sets cff, so this table covers saves under a .cfg name; the peer test has a wider table
// of its own.
const Forma kFormas[] = {{"1991 ASCII", 1991, kDataAscii, false},
                         {"1999 ASCII", 1999, kDataAscii, false},
                         {"1999 BINARY", 1999, kDataBinary, false},
                         {"2013 FLOAT32", 2013, kDataFloat32, false}};

// Every channel of a record as the viewer shows it (primary values).
struct Contenido {
    // Filled first, because its analogue and digital counts decide how many channels are read.
    GeneralHead head;
    std::vector<std::vector<double>> analog, digital;
    // One vector for the whole record: the same object is passed to each channel read.
    std::vector<double> times;
    std::vector<double> a; // written multiplier of each analogue channel
};

// Stops at the first failed head or sample read and returns false with c partly filled. Channels
// are appended, so callers pass a fresh Contenido.
bool bLeerContenido(const std::string& path, Contenido& c) {
    if (dSetFiles(path) != 0 || dReadHead(c.head) != 0) return false;
    std::vector<double> v;
    // Pass 0 reads the analogue channels and pass 1 the digital ones. Numbers start at 1 within
    // each pass, so channel n ends up at index n - 1 of its list.
    for (int kind = 0; kind < 2; ++kind) {
        const int count = kind == 0 ? c.head.analogCount : c.head.digitalCount;
        for (int n = 1; n <= count; ++n) {
            const int r = kind == 0 ? dReadAllAnalogicValue(c.head, n, v, c.times)
                                    : dReadAllDigitalValue(c.head, n, v, c.times);
            if (r != 0) return false;
            (kind == 0 ? c.analog : c.digital).push_back(v);
            // The multiplier is kept beside the samples because half of it is the rounding
            // vComparar accepts.
            AnalogicHead desc;
            if (kind == 0 && dReadAnalogicHead(n, c.head, desc) == 0) c.a.push_back(desc.a);
        }
    }
    return true;
}

std::vector<std::string> vRegistrosMuestra() {
    std::vector<std::string> out;
    // A missing samples directory gives an empty list, which the test turns into a skip, not a
    // failure.
    if (!fs::exists(OSC_SAMPLES_DIR)) return out;
    for (const auto& e : fs::recursive_directory_iterator(OSC_SAMPLES_DIR)) {
        std::string ext = e.path().extension().string();
        // std::tolower is undefined for negative values other than EOF, which a plain char may
        // hold, hence the cast.
        for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Data files next to a .cfg are not listed, so they do not enter as records of their own.
        if (ext == ".cfg" || ext == ".cff") out.push_back(e.path().string());
    }
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Saves the record at `path` into `out` in form `f`, as osctool does.
int dGuardarComo(const std::string& path, const std::string& out, const Forma& f, MensajeGrabado& error) {
    FuenteRegistro source(path);
    OpcionesGrabado o;
    o.revision = f.revision;
    o.dataForm = f.dataForm;
    o.cff = f.cff;
    // Zero means saved. On a refusal the reason is in error.key, which the first test checks and
    // the second one prints.
    return dGrabar({path}, source, out, o, error);
}

// Values written at form `f` compared with those before saving.
void vComparar(const Contenido& before, const Contenido& after, const Forma& f) {
    // Sizes are asserted first because the loops index both records with the same c and i. A
    // failed ASSERT leaves this function only, not the test that called it.
    ASSERT_EQ(after.analog.size(), before.analog.size());
    // Digital states have no scale to round by, so they must match exactly.
    ASSERT_EQ(after.digital, before.digital);
    ASSERT_EQ(after.times.size(), before.times.size());
    // Times are in microseconds (the peer test multiplies seconds by 1e6 to match them), so 1e-3
    // is one nanosecond.
    for (size_t i = 0; i < after.times.size(); ++i) ASSERT_NEAR(after.times[i], before.times[i], 1e-3) << i;
    for (size_t c = 0; c < after.analog.size(); ++c) {
        const auto& x = before.analog[c];
        const auto& y = after.analog[c];
        ASSERT_EQ(y.size(), x.size());
        // FLOAT32 is compared with the value narrowed to float and widened again: 0.1 becomes
        // about 0.100000001. The other forms store steps of the multiplier, so with a = 0.01 a
        // value may move by 0.005, and 1 + 1e-9 leaves room for the arithmetic.
        for (size_t i = 0; i < x.size(); ++i) {
            if (f.dataForm == kDataFloat32)
                ASSERT_EQ(y[i], double(float(x[i]))) << "channel " << c + 1 << " sample " << i + 1;
            else
                ASSERT_NEAR(y[i], x[i], after.a[c] / 2 * (1 + 1e-9))
                    << "channel " << c + 1 << " sample " << i + 1;
        }
    }
}

TEST(SaveRoundTrip, EverySampleRecordInEveryForm) {
    const auto samples = vRegistrosMuestra();
    if (samples.empty()) GTEST_SKIP() << "no sample records at " << OSC_SAMPLES_DIR;
    TempRecordDir dir;
    // Counted so that the end of the test can show both outcomes took place.
    int saved = 0, refused = 0;
    for (const std::string& path : samples) {
        SCOPED_TRACE(path);
        Contenido before;
        ASSERT_TRUE(bLeerContenido(path, before));
        for (const Forma& f : kFormas) {
            SCOPED_TRACE(f.name);
            MensajeGrabado error;
            // Each form writes to this same name, so a copy has to be read back before the next
            // turn.
            const std::string out = dir.path("out.cfg");
            if (dGuardarComo(path, out, f, error) != 0) {
                // Only a 1991 copy of a record whose dates two-digit years
                // cannot carry may be refused (recorder/5.cfg: a 1970 trigger).
                EXPECT_EQ(error.key, "ERROR_SAVE_YEAR_1991");
                EXPECT_EQ(f.revision, 1991);
                ++refused;
                // Nothing is read back after a refusal: out.cfg could still be the copy of an
                // earlier turn.
                continue;
            }
            Contenido after;
            ASSERT_TRUE(bLeerContenido(out, after));
            vComparar(before, after, f);
            ++saved;
        }
    }
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0); // the record with a 1970 trigger is among the samples
}

// ---- Another tool's reader -------------------------------------------------

const char* kPeerScript = R"(
import sys
sys.path.insert(0, sys.argv[1])
import comtrade
c = comtrade.Comtrade(use_double_precision=True, ignore_warnings=True)
c.load(sys.argv[2])
print(c.analog_count, c.status_count, len(c.time))
for ch in c.analog:
    print(" ".join(repr(float(v)) for v in ch))
for ch in c.status:
    print(" ".join(str(int(v)) for v in ch))
print(" ".join(repr(float(t)) for t in c.time))
)";

// Holds the peer's output in the order the script prints it: analogue channels, status channels,
// then times in seconds.
struct Lectura {
    std::vector<std::vector<double>> analog, status;
    std::vector<double> time;
};

// Splits at white space, and an empty line gives an empty vector. Python's repr prints enough
// digits for strtod to arrive at the same double.
std::vector<double> vNumeros(const std::string& line) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string w; in >> w;) v.push_back(std::strtod(w.c_str(), nullptr));
    return v;
}

// stderr is joined to stdout, so when the script fails, text holds the Python traceback for the
// caller's message.
bool bLeerConPar(const std::string& script, const std::string& path, Lectura& out, std::string& text) {
    // The script puts this directory first in sys.path, so its import finds this comtrade.py
    // before an installed one.
    const std::string peers = fs::path(OSC_SAMPLES_DIR).parent_path() / "peers" / "python-comtrade";
    const std::string cmd = "python3 '" + script + "' '" + peers + "' '" + path + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, got);
    // The pipe is read to its end before closing, so the script cannot stall on a full pipe. An
    // uncaught Python exception gives a non-zero status and is caught here.
    if (::pclose(p) != 0) return false;
    std::istringstream in(text);
    int A = 0, D = 0;
    long n = 0;
    std::string line;
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "%d %d %ld", &A, &D, &n) != 3) return false;
    for (int c = 0; c < A + D + 1; ++c) {
        if (!std::getline(in, line)) return false;
        auto v = vNumeros(line);
        if (c < A)
            out.analog.push_back(v);
        else if (c < A + D)
            out.status.push_back(v);
        else
            out.time = v;
    }
    return true;
}

TEST(SaveRoundTrip, AnotherToolReadsWhatWeWrite) {
    const fs::path peers =
        fs::path(OSC_SAMPLES_DIR).parent_path() / "peers" / "python-comtrade" / "comtrade.py";
    if (!fs::exists(peers)) GTEST_SKIP() << "the peer reader is not at " << peers;
    // The shell returns non-zero when it cannot find python3, which skips the test.
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    TempRecordDir dir;
    const std::string script = dir.write("peer.py", kPeerScript);
    // Adds 1991 BINARY, BINARY32 and the .cff forms to those of kFormas. No refusal is accepted
    // for them: each save must return 0.
    const Forma forms[] = {
        {"1991 ASCII", 1991, kDataAscii, false},       {"1991 BINARY", 1991, kDataBinary, false},
        {"1999 ASCII", 1999, kDataAscii, false},       {"1999 BINARY", 1999, kDataBinary, false},
        {"2013 BINARY32", 2013, kDataBinary32, false}, {"2013 FLOAT32", 2013, kDataFloat32, false},
        {"2013 .cff BINARY", 2013, kDataBinary, true}, {"2013 .cff FLOAT32", 2013, kDataFloat32, true},
        {"2013 .cff ASCII", 2013, kDataAscii, true}};
    for (const char* sample :
         {"basic/sample_ascii.cfg", "pq-1999/1999-ascii-pq.cfg", "sel-1991/1991-ascii-sel.cfg"}) {
        const std::string path = std::string(OSC_SAMPLES_DIR) + "/" + sample;
        SCOPED_TRACE(sample);
        Contenido before;
        ASSERT_TRUE(bLeerContenido(path, before));
        for (const Forma& f : forms) {
            SCOPED_TRACE(f.name);
            MensajeGrabado error;
            const std::string out = dir.path(f.cff ? "peer.cff" : "peer.cfg");
            ASSERT_EQ(dGuardarComo(path, out, f, error), 0) << error.key;
            Contenido ours;
            // Our own reading supplies the written multiplier, ours.a, from which the tolerance
            // for the peer's values is made.
            ASSERT_TRUE(bLeerContenido(out, ours));
            Lectura peer;
            std::string text;
            ASSERT_TRUE(bLeerConPar(script, out, peer, text)) << text.substr(0, 2000);
            ASSERT_EQ(peer.analog.size(), before.analog.size());
            ASSERT_EQ(peer.time.size(), before.times.size());
            for (size_t c = 0; c < peer.analog.size(); ++c)
                for (size_t i = 0; i < peer.time.size(); ++i) {
                    // Rounding to float costs at most about 6e-8 of a value, so 1e-7 covers it:
                    // 1000 may be off by 1e-4. The other forms get half a step, plus a relative
                    // 1e-12 for the peer's own arithmetic.
                    const double tol =
                        f.dataForm == kDataFloat32
                            ? std::fabs(before.analog[c][i]) * 1e-7
                            : ours.a[c] / 2 * (1 + 1e-9) + 1e-12 * std::fabs(before.analog[c][i]);
                    ASSERT_NEAR(peer.analog[c][i], before.analog[c][i], tol)
                        << "channel " << c + 1 << " sample " << i + 1;
                }
            for (size_t c = 0; c < peer.status.size(); ++c) ASSERT_EQ(peer.status[c], before.digital[c]);
            // The peer counts time from the first sample.
            for (size_t i = 0; i < peer.time.size(); ++i)
                ASSERT_NEAR(peer.time[i] * 1e6, before.times[i] - before.times[0], 0.01) << i;
        }
    }
}

} // namespace
