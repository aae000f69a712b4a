// Samples as CSV text (RFC 4180, CR LF line ends), the one form osctool csv
// writes and the viewer exports: a header "time_us,NAME,...", then a row per
// sample with its time in plain decimals and each column's value (%.10g, an
// empty field where there is none) or digital state (0 or 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One column: a name and the samples of one channel, as values (analogue or
// calculated channels) or as packed bits (digital, bit k % 64 of word k / 64).
struct ColumnaCsv {
    std::string nombre;
    std::shared_ptr<const std::vector<double>> valores;
    std::shared_ptr<const std::vector<uint64_t>> bits;
};

// A text field: one a spreadsheet would run as a formula is defused, one
// holding a comma, a quote or a line end is quoted; for a terminal its
// control characters are shown as escapes.
std::string sCampoCsv(const std::string& text, bool terminal);

// A time in plain decimals: whole microseconds as an integer, never an
// exponent.
void vAppendTiempo(std::string& line, double t);

// ",value" (%.10g); a sample that has no value (a gap, a calculated value
// without a whole cycle) is an empty field.
void vAppendValorCsv(std::string& line, double v);

// The header line, CR LF included.
std::string sCabeceraCsv(const std::vector<ColumnaCsv>& columnas, bool terminal);

// Appends the line of sample k (time t), CR LF included.
void vFilaCsv(double t, const std::vector<ColumnaCsv>& columnas, size_t k, std::string& line);
