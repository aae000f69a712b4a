// Small text helpers shared by the COMTRADE readers.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace comtrade {

inline bool bBlank(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view svTrim(std::string_view s) {
    size_t i = 0, j = s.size();
    while (i < j && bBlank(s[i])) ++i;
    while (j > i && bBlank(s[j - 1])) --j;
    return s.substr(i, j - i);
}

// Splits a line at commas; each field is trimmed.
inline void vSplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(svTrim(line.substr(start)));
            return;
        }
        fields.push_back(svTrim(line.substr(start, comma - start)));
        start = comma + 1;
    }
}

// A whole field as a number ("+" allowed, blanks already trimmed). false
// for an empty field or one with anything else in it.
inline bool bParseDouble(std::string_view s, double& out) {
    s = svTrim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

// An integer field; a number written with a fraction or exponent is taken
// when it is whole and in range.
inline bool bParseInt(std::string_view s, int& out) {
    s = svTrim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    long long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = int(v);
        return true;
    }
    double d = 0;
    if (!bParseDouble(s, d) || !(d >= INT32_MIN && d <= INT32_MAX) || d != std::floor(d)) return false;
    out = int(d);
    return true;
}

inline char cUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

inline bool bEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (cUpper(a[i]) != cUpper(b[i])) return false;
    return true;
}

} // namespace comtrade
