// Qor record files built byte by byte for the tests (big-endian).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qorfile {

// High byte first; bits above the low 16 are dropped.
inline void putU16(std::string& s, unsigned v) {
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}
inline void putU32(std::string& s, uint32_t v) {
    putU16(s, v >> 16);
    putU16(s, v & 0xFFFF);
}
// Copies the bits of the double and splits them by shifts, so the order of bytes in the file does
// not depend on the host's.
inline void putF64(std::string& s, double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    putU32(s, uint32_t(b >> 32));
    putU32(s, uint32_t(b));
}

// Takes four bytes in the file: two of position, one of signal, one of state. A signal above 255
// would wrap.
struct Event {
    unsigned position, signal, state;
};
struct Block {
    std::string name = "IA", units = "A";
    double s1 = 1.0, s2 = 1.0, s3 = 1.0;
    std::vector<int16_t> samples;
    long count = -1; // sample count written in the descriptor; -1: samples.size()
};

// Builds the bytes of a record in the layout the readers expect.
struct Osc {
    // Written as given, never derived from events or blocks, so a test can make the header
    // disagree with the contents.
    unsigned A = 0, D = 0, n = 0, period = 1000, freq = 50;
    std::string tag = "OSC";
    std::vector<Event> events;
    bool endEntry = true;
    std::vector<Block> blocks;

    // The fixed header takes 4 + 3 + 8 + 10 + 4 = 29 bytes; the event table and then the analogue
    // blocks follow.
    std::string bytes() const {
        std::string s;
        putU32(s, 3);
        s += tag;
        s.append(8, '\0');
        putU16(s, A);
        putU16(s, D);
        putU16(s, n);
        putU16(s, period);
        putU16(s, freq);
        putU32(s, 0);
        for (const Event& e : events) {
            putU16(s, e.position);
            s += char(e.signal);
            s += char(e.state);
        }
        if (endEntry && D > 0) putU32(s, 0);
        for (const Block& b : blocks) {
            putU32(s, 4);
            std::string name = b.name;
            // Cut or padded to the length of 4 just written.
            name.resize(4, ' ');
            s += name;
            putU32(s, 3);
            std::string units = b.units;
            units.resize(3, '\0');
            s += units;
            putF64(s, b.s1);
            putF64(s, b.s2);
            putF64(s, b.s3);
            putU32(s, uint32_t(b.count < 0 ? long(b.samples.size()) : b.count));
            for (int16_t v : b.samples) putU16(s, uint16_t(v));
        }
        return s;
    }
};

// Sample i is i * step, wrapped to 16 bits beyond 32767.
inline Block ramp(const std::string& name, int n, int step = 1) {
    Block b;
    b.name = name;
    for (int i = 0; i < n; ++i) b.samples.push_back(int16_t(i * step));
    return b;
}

} // namespace qorfile
