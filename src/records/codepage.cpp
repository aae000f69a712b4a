#include "records/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "records/record.h"

namespace {

// Whether the eight bytes at p are all ASCII.
bool bAscii8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

bool bValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // A configuration is mostly ASCII: eight bytes at a time while it is.
        if (i + 8 <= s.size() && bAscii8(s.data() + i)) {
            i += 8;
            continue;
        }
        const unsigned char c = s[i];
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (more < 0 || (more == 1 && c < 0xC2) || (more > 0 && i + more >= s.size())) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += more + 1;
    }
    return true;
}

// Converts with iconv; false when the text holds a sequence the page lacks
// and `strict` is set, else such bytes become U+FFFD.
bool bConvertir(const std::string& in, const char* from, bool strict, std::string& out) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    bool ok = true;
    while (left > 0) {
        char* dst = buffer.data();
        std::size_t room = buffer.size();
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer.data(), dst);
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        ok = false;
        if (strict) break;
        out += "\xEF\xBF\xBD"; // U+FFFD for the byte that cannot be mapped
        ++src;
        --left;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

std::string sDetectarCodificacion(const std::string& bytes) {
    if (bValidUtf8(bytes)) return kCodigoUtf8;
    // Runs of bytes above 0x7F: an accented Latin letter sits inside a word,
    // between ASCII letters; Cyrillic and Chinese words are whole runs.
    const auto high = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) >= 0x80; };
    const auto letter = [&](std::size_t i) {
        const unsigned char c = bytes[i];
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    int runs = 0, insideWords = 0, oddRuns = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (!high(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < bytes.size() && high(j)) ++j;
        ++runs;
        insideWords += i > 0 && j < bytes.size() && letter(i - 1) && letter(j);
        oddRuns += (j - i) % 2;
        i = j;
    }
    if (2 * insideWords >= runs) return kCodigoOccidental;
    std::string probe;
    if (oddRuns == 0 && bConvertir(bytes, kCodigoChino, true, probe)) return kCodigoChino;
    return kCodigoCirilico;
}

std::string sTextoUtf8(const char* text, const std::string& encoding) {
    if (text == nullptr) return {};
    const std::string in(text);
    const std::string page = encoding.empty() ? sDetectarCodificacion(in) : encoding;
    if (page == kCodigoUtf8) return bValidUtf8(in) ? in : sTextoUtf8(text);
    std::string out;
    if (bConvertir(in, page.c_str(), false, out) || !out.empty()) return out;
    return sTextoUtf8(text);
}
