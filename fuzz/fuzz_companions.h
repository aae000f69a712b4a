// A small valid Qor record with four digital channels, for the targets that
// fuzz its text companions.
#pragma once

#include <string>

namespace fuzz {

inline std::string sQorPequeno() {
    std::string s;
    auto u16 = [&](unsigned v) { s += char(v >> 8), s += char(v & 0xFF); };
    auto u32 = [&](unsigned v) { u16(v >> 16), u16(v & 0xFFFF); };
    u32(3);
    s += "OSC";
    s.append(8, '\0');
    u16(1), u16(4), u16(4), u16(1000), u16(50), u32(0);
    const unsigned char ev[][4] = {{0, 0, 7, 1},   {0, 0, 9, 2}, {0, 0, 1, 1},
                                   {0, 0, 200, 2}, {0, 2, 7, 2}, {0, 0, 0, 0}};
    for (const auto& e : ev) s.append(reinterpret_cast<const char*>(e), 4);
    u32(4);
    s += "IA  ";
    u32(3);
    s += std::string("A\0\0", 3);
    const unsigned char one[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}; // 1.0, big-endian
    for (int k = 0; k < 3; ++k) s.append(reinterpret_cast<const char*>(one), 8);
    u32(4);
    for (unsigned v : {1u, 2u, 3u, 4u}) u16(v);
    return s;
}

} // namespace fuzz
