// Sample values with their gaps (NaN) as empty entries, so that a table of
// expected values can name the gaps.
#pragma once

#include <optional>
#include <vector>

using Samples = std::vector<std::optional<double>>;
inline constexpr std::nullopt_t gap = std::nullopt;

inline Samples withGaps(const std::vector<double>& values) {
    Samples out;
    for (double v : values) out.push_back(v != v ? std::optional<double>() : std::optional<double>(v));
    return out;
}
