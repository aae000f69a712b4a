// Outside files as the readers open them: never in a way that can block (a
// named pipe, a device), never mapped (a file that shrinks under a mapping
// kills the program), read with pread in blocks so that a file that shrinks
// while it is read only ends the read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }
    RecordFile& operator=(RecordFile&& other) noexcept;

    // Opens `path` for reading when it is a regular file. false with
    // reason() set otherwise ("missing", "is a folder", ...).
    bool bOpen(const std::string& path);
    void vClose();
    const std::string& reason() const { return reason_; }
    // Size and modification time when it was opened.
    int64_t size() const { return size_; }
    int64_t mtimeNs() const { return mtimeNs_; }
    // Reads up to n bytes at pos: the count read, 0 at the end, -1 on error.
    int64_t dRead(void* buf, int64_t n, int64_t pos) const;
    // Reads exactly n bytes at pos.
    bool bReadAll(void* buf, int64_t n, int64_t pos) const { return dRead(buf, n, pos) == n; }
    // Reads a file of at most `limit` bytes whole, once: later reads are
    // answered from memory (a configuration read line by line costs one read).
    void vKeepInMemory(int64_t limit);
    // The whole file when it is kept in memory, else nullptr.
    const std::string* pMemory() const { return inMemory_ ? &memory_ : nullptr; }

private:
    int fd_ = -1;
    bool inMemory_ = false;
    std::string memory_;
    int64_t size_ = 0;
    int64_t mtimeNs_ = 0;
    std::string reason_;
};

// Why `path` is not a regular file that can be read, or "" when it is. Looks
// without opening it.
std::string sNotARegularFile(const std::string& path);

// The whole of a small text file (the .FH and .DIG companions) of at most
// `limit` bytes; false with `reason` when it cannot be read or is larger.
bool bReadSmallFile(const std::string& path, std::string& text, std::string& reason,
                    int64_t limit = int64_t(64) << 20);

// The end of the line that starts at text[i]: its length up to the line end,
// and in `next` where the following line starts. A line ends at CR LF, LF CR
// (as some tools write it), LF or CR.
// Where the first CR or LF at or after i lies (n when none), sixteen bytes
// at a time.
inline size_t dFinDeLinea(const char* text, size_t n, size_t i) {
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const int hit = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)));
        if (hit) return i + size_t(__builtin_ctz(unsigned(hit)));
    }
#endif
    while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
    return i;
}

inline size_t dLineEnd(const char* text, size_t n, size_t i, size_t& next) {
    const size_t e = dFinDeLinea(text, n, i);
    next = e;
    if (next < n) {
        const char c = text[next++];
        if (next < n && text[next] == (c == '\r' ? '\n' : '\r')) ++next;
    }
    return e - i;
}

// A UTF-8 byte-order mark at the start of a text is not part of it.
inline size_t dByteOrderMark(const char* text, size_t n) {
    return n >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF' ? 3 : 0;
}

// The lines of bytes [begin, end) of a file, read a block at a time (no
// larger than the range); a line longer than a block is read whole (the
// block grows). A file kept in memory is not copied: its lines point into it.
class BlockLines {
public:
    BlockLines(const RecordFile& file, int64_t begin, int64_t end, size_t block = size_t(1) << 20);
    // The next line without its end, valid until the next call; `offset` is
    // where it starts in the file. false at the end of the range or when the
    // file cannot be read (bFailed).
    bool bNext(std::string_view& line, int64_t* offset = nullptr);
    // Where the next line starts in the file.
    int64_t position() const { return bufPos_ + int64_t(start_); }
    // The file could not be read, or ended before the range did (it shrank).
    bool bFailed() const { return failed_; }

private:
    bool bFill();

    const RecordFile& file_;
    int64_t end_;
    const char* memory_ = nullptr; // the range's bytes, when the file is in memory
    std::vector<char> buf_;
    size_t start_ = 0, have_ = 0;
    int64_t bufPos_;  // file offset of buf_[0]
    int64_t readPos_; // next file offset to read
    bool eof_ = false, failed_ = false;
};
