// Small records written by the tests into a folder of their own.
#pragma once

#include "gap_values.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempRecordDir {
public:
    TempRecordDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "osc_records_XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        dir_ = ::mkdtemp(buf.data());
    }
    ~TempRecordDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Writes bytes as they are (no line-end translation); returns the path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream f(path(name), std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        return path(name);
    }

    // Moves the file's modification time forward, as an edit would.
    void touchLater(const std::string& name, int seconds = 2) const {
        auto t = std::filesystem::last_write_time(path(name));
        std::filesystem::last_write_time(path(name), t + std::chrono::seconds(seconds));
    }

private:
    std::string dir_;
};

// Little-endian pieces of a binary data record.
inline void putU16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
inline void putU32(std::string& s, uint32_t v) {
    putU16(s, uint16_t(v & 0xFFFF));
    putU16(s, uint16_t(v >> 16));
}

// Joins lines with a line end.
inline std::string joinLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
    std::string s;
    for (const auto& l : lines) s += l + eol;
    return s;
}
