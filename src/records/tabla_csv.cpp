/*
 * Builds a table as CSV text: sCabeceraCsv gives the header line and vFilaCsv appends one row per
 * call, with the columns in the same order. A missing value becomes an empty field, so the columns
 * stay aligned.
 */
#include "records/tabla_csv.h"

#include "records/record.h"
#include "records/texto_visible.h"

#include <charconv>
#include <cstdio>

std::string sCampoCsv(const std::string& text, bool terminal) {
    const std::string s = sCampoSinFormula(terminal ? sTextoVisible(text) : text);
    // Quoting comes last, so that it covers the text as finally written: a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

void vAppendTiempo(std::string& line, double t) {
    // Ample for any finite double without an exponent; the largest has 309 digits.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed);
    line.append(buf, r.ptr);
}

std::string sCabeceraCsv(const std::vector<ColumnaCsv>& columnas, bool terminal) {
    std::string line = "time_us";
    for (const ColumnaCsv& c : columnas) line += ',' + sCampoCsv(c.nombre, terminal);
    return line + "\r\n";
}

void vAppendValorCsv(std::string& line, double v) {
    if (bGap(v)) {
        line += ',';
        return;
    }
    char buf[64];
    const int len = std::snprintf(buf, sizeof buf, ",%.10g", v);
    line.append(buf, static_cast<size_t>(len));
}

void vFilaCsv(double t, const std::vector<ColumnaCsv>& columnas, size_t k, std::string& line) {
    vAppendTiempo(line, t);
    for (const ColumnaCsv& c : columnas) {
        if (c.bits) {
            line += ',';
            // Sample 70 is bit 6 of word 1; past the last word the field stays empty.
            if ((k >> 6) < c.bits->size()) line += char('0' + (((*c.bits)[k >> 6] >> (k & 63)) & 1));
        } else {
            vAppendValorCsv(line, c.valores && k < c.valores->size() ? (*c.valores)[k] : kGap);
        }
    }
    line += "\r\n";
}
