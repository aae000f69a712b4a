// Files as an attacker or an unlucky user leaves them: pipes in place of
// files, files that shrink while they are read, large counts over small
// files, allocation failures, the shapes other tools write, and the reason
// given for every failure.
#include "records/record.h"
#include "records/record_store.h"

#include "comtrade_fixture.h"
#include "qor_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Allocations above a size can be made to fail, as they do when memory runs
// out.
namespace {
std::atomic<size_t> g_failAbove{0};
}
void* operator new(size_t n) {
    const size_t limit = g_failAbove.load(std::memory_order_relaxed);
    if (limit && n > limit) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow form must come from the same heap as the deletes above.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    const size_t limit = g_failAbove.load(std::memory_order_relaxed);
    if (limit && n > limit) return nullptr;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// A 1999 record of one analogue channel with `n` samples at 1000/s.
std::string cfgText(const std::string& type, long n, const std::string& rate = "1000",
                    const std::string& eol = "\r\n") {
    return joinLines({"STA,DEV,1999", "1,1A,0D", "1,IA,,,A,1,0,0,-9,9,1,1,P", "50", "1",
                      rate + "," + std::to_string(n), "01/02/2020,00:00:00.000000",
                      "01/02/2020,00:00:00.000000", type, "1"},
                     eol);
}
const std::string kThreeRows = "1,0,1\r\n2,0,2\r\n3,0,3\r\n";

class HostileFiles : public ::testing::Test {
protected:
    TempRecordDir dir;
    GeneralHead head;

    int open(const std::string& name) {
        if (dSetFiles(dir.path(name)) != 0) return -1;
        return dReadHead(head);
    }
    std::vector<double> analog(int number, std::vector<double>* times = nullptr) {
        std::vector<double> v, t;
        EXPECT_EQ(dReadAllAnalogicValue(head, number, v, t), 0) << sReadFailure();
        if (times) *times = t;
        return v;
    }
    void pipe(const std::string& name) { ASSERT_EQ(::mkfifo(dir.path(name).c_str(), 0600), 0); }
};

TEST_F(HostileFiles, PipesInPlaceOfFilesAreRefusedWithoutBlocking) {
    const std::string isPipe = ": is a named pipe, not a regular file";
    dir.write("a.cfg", cfgText("ASCII", 3));
    pipe("a.dat");
    EXPECT_EQ(open("a.cfg"), -1);
    EXPECT_EQ(sReadFailure(), dir.path("a.dat") + isPipe + " (the data file of " + dir.path("a.cfg") + ")");

    for (const char* record : {"b.cfg", "c.cff", "d.osc"}) {
        pipe(record);
        dir.write("b.dat", kThreeRows);
        EXPECT_EQ(open(record), -1) << record;
        EXPECT_EQ(sReadFailure(), dir.path(record) + isPipe);
    }

    // Pipes in place of a Qor record's companions are taken as missing ones.
    qorfile::Osc o;
    o.A = 1, o.D = 1, o.n = 4;
    o.events = {{0, 7, 2}};
    o.blocks = {qorfile::ramp("IA", 4)};
    dir.write("q.osc", o.bytes());
    pipe("q.FH");
    pipe("q.DIG");
    ASSERT_EQ(open("q.osc"), 0);
    EXPECT_STREQ(head.startDate, "");
    DigitalHead d;
    ASSERT_EQ(dReadDigitalHead(1, head, d), 0);
    EXPECT_STREQ(d.name, "D7");
    EXPECT_EQ(analog(1), (std::vector<double>{0, 1, 2, 3}));
}

// A file cut by another program while the reader decodes it in another
// thread: the read fails with the reason (a mapped file would kill the
// program with a bus error).
TEST_F(HostileFiles, AFileThatShrinksWhileItIsReadEndsTheRead) {
    std::string ascii;
    for (int k = 1; k <= 300000; ++k) ascii += std::to_string(k) + ",0," + std::to_string(k % 100) + "\r\n";
    qorfile::Osc o;
    o.A = 40, o.n = 65535;
    o.blocks.assign(40, qorfile::ramp("IA", 65535));
    struct Case {
        const char* record;
        const char* data;
        std::string cfg, bytes;
        long sparse;
    } cases[] = {
        {"bin.cfg", "bin.dat", cfgText("BINARY", 2000000), "", 2000000L * 10},
        {"asc.cfg", "asc.dat", cfgText("ASCII", 300000), ascii, 0},
        {"qor.osc", "qor.osc", "", o.bytes(), 0},
    };
    for (const Case& c : cases) {
        if (!c.cfg.empty()) dir.write(c.record, c.cfg);
        dir.write(c.data, c.bytes);
        if (c.sparse) ASSERT_EQ(::truncate(dir.path(c.data).c_str(), c.sparse), 0);
        ASSERT_EQ(open(c.record), 0) << c.record;

        std::mutex m;
        std::condition_variable cv;
        bool reading = false, cut = false;
        vSetProgressHook([&](ProgressEvent e, const std::string&, int) {
            std::unique_lock<std::mutex> lock(m);
            if (e != ProgressEvent::Update || reading) return;
            reading = true;
            cv.notify_all();
            cv.wait(lock, [&] { return cut; });
        });
        int rc = 0;
        std::vector<double> v, t;
        std::thread reader([&] { rc = dReadAllAnalogicValue(head, 1, v, t); });
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return reading; });
            ASSERT_EQ(::truncate(dir.path(c.data).c_str(), 1000), 0);
            cut = true;
            cv.notify_all();
        }
        reader.join();
        vSetProgressHook(nullptr);
        EXPECT_EQ(rc, -1) << c.record;
        EXPECT_EQ(sReadFailure(),
                  dir.path(c.data) + ": could not be read to its end (it became shorter while it was read)");
    }
}

TEST_F(HostileFiles, AllocationFailuresAreTheReadersFailure) {
    // A station line of 100 KB: reading it takes more than 64 KB at once.
    // 300 000 integer samples: 2.4 MB as doubles handed out (the store holds
    // them in blocks of less than a megabyte).
    std::string cfg = cfgText("ASCII", 300000);
    cfg.replace(0, 3, std::string(100000, 'S'));
    dir.write("r.cfg", cfg);
    std::string dat;
    for (int k = 1; k <= 300000; ++k) dat += std::to_string(k) + ",0,5\r\n";
    dir.write("r.dat", dat);
    // While the configuration is read, and while the samples are handed out.
    g_failAbove = 64 * 1024;
    EXPECT_EQ(open("r.cfg"), -1);
    g_failAbove = 0;
    EXPECT_EQ(sReadFailure(), dir.path("r.cfg") + ": not enough memory to read it");
    ASSERT_EQ(open("r.cfg"), 0);
    std::vector<double> v, t;
    g_failAbove = 1024 * 1024;
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
    g_failAbove = 0;
    EXPECT_EQ(sReadFailure(), dir.path("r.cfg") + ": not enough memory to read it");
    // Nothing is left half done: the next request reads the record.
    EXPECT_EQ(analog(1).size(), 300000u);
}

TEST_F(HostileFiles, ShapesOtherToolsWriteAreRead) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string cfg = cfgText("ASCII", 3);
    struct Case {
        const char* record;
        std::string text, dat;
    } cases[] = {
        {"bom.cff",
         bom + "--- file type: CFG ---\r\n" + cfg + "--- file type: DAT ASCII ---\r\n" + kThreeRows, ""},
        {"nocolon.cff", "--- file type  CFG ---\r\n" + cfg + "--- file type  DAT ASCII ---\r\n" + kThreeRows,
         ""},
        {"bom.cfg", bom + cfg, kThreeRows},
        {"lfcr.cfg", cfgText("ASCII", 3, "1000", "\n\r"), "1,0,1\n\r2,0,2\n\r3,0,3\n\r"},
        {"blank.cfg", cfg, "1,0,1\r\n\r\n2,0,2\r\n   \r\n3,0,3\r\n"}, // real files carry blank lines
    };
    for (const Case& c : cases) {
        dir.write(c.record, c.text);
        const std::string name(c.record);
        if (!c.dat.empty()) dir.write(name.substr(0, name.size() - 4) + ".dat", c.dat);
        ASSERT_EQ(open(c.record), 0) << c.record << ": " << sReadFailure();
        EXPECT_STREQ(head.stationName, "STA") << c.record;
        EXPECT_STREQ(head.triggerDate, "01/02/2020,00:00:00.000000") << c.record;
        std::vector<double> t;
        EXPECT_EQ(analog(1, &t), (std::vector<double>{1, 2, 3})) << c.record;
        EXPECT_EQ(t, (std::vector<double>{0, 1000, 2000})) << c.record;
    }
}

TEST_F(HostileFiles, ANonFiniteTimeIsNoTime) {
    for (const char* stamp : {"nan", "inf", "-inf", "1e999"}) {
        dir.write("s.cfg", cfgText("ASCII", 2, "0"));
        dir.write("s.dat", std::string("1,10,1\r\n2,") + stamp + ",2\r\n");
        dir.touchLater("s.dat");
        ASSERT_EQ(open("s.cfg"), 0);
        std::vector<double> v, t;
        EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1) << stamp;
        EXPECT_EQ(sReadFailure(),
                  dir.path("s.dat") + ": line 2 has no readable time stamp: \"2," + stamp + ",2\"");
    }
    // A rate so small that every time would be infinite times the record by
    // its stamps.
    dir.write("r.cfg", cfgText("ASCII", 3, "1e-320"));
    dir.write("r.dat", "1,10,1\r\n2,20,2\r\n3,30,3\r\n");
    ASSERT_EQ(open("r.cfg"), 0);
    std::vector<double> t;
    EXPECT_EQ(analog(1, &t), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(t, (std::vector<double>{10, 20, 30}));
}

TEST_F(HostileFiles, EveryFailureNamesTheFileAndTheReason) {
    const std::string cfg = cfgText("ASCII", 3);
    ASSERT_EQ(::mkdir(dir.path("folder.dat").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.path("dir.cfg").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.path("zero.dat").c_str()), 0);
    dir.write("text.dat", kThreeRows);
    dir.write("empty.dat", kThreeRows);
    dir.write("neg.dat", kThreeRows);
    struct Case {
        const char* record;
        std::string text; // written unless empty
        std::string reason;
    } cases[] = {
        {"missing.cfg", cfg, "missing.dat: missing (the data file of " + dir.path("missing.cfg") + ")"},
        {"folder.cfg", cfg,
         "folder.dat: is a folder, not a file (the data file of " + dir.path("folder.cfg") + ")"},
        {"zero.cfg", cfg,
         "zero.dat: is a device, not a regular file (the data file of " + dir.path("zero.cfg") + ")"},
        {"dir.cfg", "", "dir.cfg: is a folder, not a file"},
        {"none.osc", "", "none.osc: missing"},
        {"bad.cff", "--- file type: CFG ---\r\nSTA\r\n",
         "bad.cff: has no \"--- file type: DAT ---\" section after its CFG section"},
        {"text.cfg", "a letter, not a record\r\n", "text.cfg: ends before its channel count line (line 2)"},
        {"empty.cfg", "\xEF\xBB\xBF", "empty.cfg: ends before its station line (line 1)"},
        {"neg.cfg", "STA,DEV,1999\r\n-1,-1A,0D\r\n",
         "neg.cfg: line 2: negative channel counts \"-1,-1A,0D\""},
        {"bad.osc", "not a record, but long enough for a header",
         "bad.osc: is not a Qor record (no \"OSC\" tag in its header)"},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) dir.write(c.record, c.text);
        EXPECT_EQ(open(c.record), -1) << c.record;
        EXPECT_EQ(sReadFailure(), dir.path("") + c.reason);
    }
}

// Counts that no int holds, or that hide a NUL byte, are refused naming the
// field (read as 0 they were blamed on the sampling rates); a UTF-16
// configuration is named as such; a quoted line is cut to a readable length
// and its control characters are shown, not sent.
TEST_F(HostileFiles, UnusableCountsAndTextsAreNamedInTheReason) {
    auto utf16 = [](const std::string& text, bool bom) {
        std::string out = bom ? "\xFF\xFE" : "";
        for (char c : text) out += std::string{c, '\0'};
        return out;
    };
    const std::string tail = "\r\n1,IA,,,A,1,0,0,-9,9,1,1,P\r\n50\r\n1\r\n1000,3\r\n,\r\n,\r\nASCII\r\n1\r\n";
    const std::string huge(5 << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    } cases[] = {
        {"a.cfg", "STA,DEV,1999\r\n1,4294967297A,0D" + tail,
         "line 2: the analogue channel count \"4294967297A\" is not a whole number the program can count "
         "with"},
        {"b.cfg", std::string("STA,DEV,1999\r\n1,1\0A,0D", 22) + tail,
         "line 2: the analogue channel count \"1\\x00A\" is not a whole number the program can count with"},
        {"c.cfg", "STA,DEV,1999\r\n99999999999,1A,0D" + tail,
         "line 2: the total channel count \"99999999999\" is not a whole number the program can count with"},
        {"d.cfg",
         "STA,DEV,1999\r\n1,1A,0D\r\n1,IA,,,A,1,0,0,-9,9,1,1,P\r\n50\r\n1\r\n1000,3000000000\r\n,\r\n,"
         "\r\nASCII\r\n",
         "line 6: the last sample number of the sampling rate \"3000000000\" is not a whole number the "
         "program "
         "can count with"},
        {"e.cfg", "STA,DEV,1999\r\n1,1A,0D\r\n1,IA,,,A,1,0,0,-9,9,1,1,P\r\n50\r\n7e99\r\n",
         "line 5: the number of sampling rates \"7e99\" is not a whole number the program can count with"},
        {"f.cfg", utf16("STA,DEV,1999\r\n1,1A,0D" + tail, true),
         "is UTF-16 text; the configuration must be ASCII, UTF-8 or an 8-bit code page"},
        {"g.cfg", utf16("STA,DEV,1999\r\n1,1A,0D" + tail, false),
         "is UTF-16 text; the configuration must be ASCII, UTF-8 or an 8-bit code page"},
        {"h.cfg", "STA,DEV,1999\r\n-1,-1A,0D," + huge + "\r\n",
         "line 2: negative channel counts \"-1,-1A,0D," + std::string(80 - 10, 'x') + "...\""},
        {"i.cfg",
         "STA,DEV,1999\r\n-1,\x1b[2J\x9b"
         "31m,0D\r\n",
         "line 2: the analogue channel count \"\\x1b[2J\\x9b31m\" is not a whole number the program can "
         "count "
         "with"},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.text);
        dir.write(std::string(c.name, 1) + ".dat", kThreeRows);
        EXPECT_EQ(open(c.name), -1) << c.name;
        EXPECT_EQ(sReadFailure(), dir.path(c.name) + ": " + c.reason);
    }
    // A path with control characters is shown with escapes too.
    EXPECT_EQ(open("\x1b]0;x\x07.cfg"), -1);
    EXPECT_EQ(sReadFailure(), dir.path("\\x1b]0;x\\x07.cfg") + ": missing");
}

// Times that go back, and a record in which no sample is a number, are
// refused with the sample they concern instead of being drawn as nothing.
TEST_F(HostileFiles, BackwardStampsAndRecordsWithoutFiniteSamplesAreRefused) {
    std::vector<double> v, t;
    dir.write("s.cfg", cfgText("ASCII", 3, "0"));
    dir.write("s.dat", "1,10,1\r\n\r\n2,20,2\r\n3,15,3\r\n");
    ASSERT_EQ(open("s.cfg"), 0);
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
    EXPECT_EQ(sReadFailure(), dir.path("s.dat") + ": line 4: the time stamp of sample 3 lies before that of "
                                                  "sample 2: the times go backwards");
    std::string bin;
    for (uint32_t stamp : {0u, 100u, 99u}) putU32(bin, 1), putU32(bin, stamp), putU16(bin, 7);
    dir.write("b.cfg", cfgText("BINARY", 3, "0"));
    dir.write("b.dat", bin);
    ASSERT_EQ(open("b.cfg"), 0);
    EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1);
    EXPECT_EQ(sReadFailure(), dir.path("b.dat") +
                                  ": the time stamp of sample 3 lies before that of sample 2: "
                                  "the times go backwards");
    // Equal stamps are no step back.
    dir.write("e.dat", "1,10,1\r\n2,10,2\r\n");
    dir.write("e.cfg", cfgText("ASCII", 2, "0"));
    ASSERT_EQ(open("e.cfg"), 0);
    EXPECT_EQ(analog(1, &t), (std::vector<double>{1, 2}));

    // FLOAT32 samples that are all NaN or infinite.
    for (float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::string f;
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t bits;
            const float value = k == 1 ? -x : x;
            std::memcpy(&bits, &value, 4);
            putU32(f, k + 1), putU32(f, 0), putU32(f, bits);
        }
        dir.write("n.cfg", cfgText("FLOAT32", 3));
        dir.write("n.dat", f);
        dir.touchLater("n.dat");
        ASSERT_EQ(open("n.cfg"), 0);
        EXPECT_EQ(dReadAllAnalogicValue(head, 1, v, t), -1) << x;
        EXPECT_EQ(sReadFailure(), dir.path("n.dat") + ": holds no finite sample in any of its channels");
    }
}

// The room made for an ASCII data file follows the lines that hold data:
// a megabyte of blank lines under a thousand channels is not gigabytes.
TEST_F(HostileFiles, BlankLinesMakeNoRoomInTheStore) {
    std::vector<std::string> lines = {"STA,DEV,1999", "1000,1000A,0D"};
    for (int a = 1; a <= 1000; ++a) lines.push_back(std::to_string(a) + ",I,,,A,1,0,0,-9,9,1,1,P");
    lines.insert(lines.end(), {"50", "1", "1000,1000000", ",", ",", "ASCII", "1"});
    dir.write("w.cfg", joinLines(lines));
    dir.write("w.dat", std::string(1 << 20, '\n') + "1,0,5\r\n" + std::string(1 << 19, ' ') + "\r\n");
    vSetMemoryLimit(int64_t(64) << 20);
    ASSERT_EQ(open("w.cfg"), 0);
    std::vector<double> t;
    const std::vector<double> v = analog(1, &t);
    vSetMemoryLimit(0);
    EXPECT_EQ(v, (std::vector<double>{5})) << sReadFailure();
    EXPECT_EQ(t, (std::vector<double>{0}));
}

// Bytes of peak memory use so far (VmHWM), after resetting it when asked.
long peakBytes(bool reset) {
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key)
        if (key == "VmHWM:") status >> kb;
    return kb * 1024;
}

// A 7.6 KB record of 1900 digital channels of 65535 samples: consumers that
// read the packed bits need no double per sample (one GB).
TEST_F(HostileFiles, ManyDigitalChannelsStayPackedInMemory) {
    qorfile::Osc o;
    o.D = 1900, o.n = 65535;
    for (unsigned c = 0; c < o.D; ++c) o.events.push_back({0, c % 255 + 1, c % 2 ? 2u : 1u});
    o.events.push_back({30000, 2, 1});
    dir.write("many.osc", o.bytes());
    ASSERT_EQ(open("many.osc"), 0);
    const long before = peakBytes(true);
    if (before <= 0) GTEST_SKIP() << "no VmHWM in /proc/self/status";
    std::vector<std::shared_ptr<const std::vector<uint64_t>>> all;
    std::shared_ptr<const std::vector<double>> times;
    for (int c = 1; c <= 1900; ++c) {
        std::shared_ptr<const std::vector<uint64_t>> bits;
        ASSERT_EQ(dShareDigitalBits(head, c, bits, times), 0);
        all.push_back(bits);
    }
#ifndef __SANITIZE_ADDRESS__ // its quarantine keeps freed blocks, so peak memory says nothing there
    EXPECT_LT(peakBytes(false) - before, 64L << 20);
#endif
    ASSERT_EQ(times->size(), 65535u);
    auto bit = [&](int c, size_t k) { return ((*all[size_t(c - 1)])[k >> 6] >> (k & 63)) & 1; };
    EXPECT_EQ(bit(1, 65534), 0u);
    EXPECT_EQ(bit(2, 29999), 1u);
    EXPECT_EQ(bit(2, 30000), 0u); // signal 2 turned off
    EXPECT_EQ(bit(1900, 0), 1u);
}

} // namespace
