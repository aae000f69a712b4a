/*
 * Opens record files that may change underneath the reader or turn out not to be files at all, and
 * cuts them into lines. RecordFile checks a path before and after opening it, then serves
 * positioned reads from the descriptor or, once vKeepInMemory has run, from a copy. BlockLines
 * chooses between that copy and a buffer of its own in its constructor, so the copy has to be made
 * before it. bNext hands out lines and calls bFill when the buffer holds no complete one.
 */
#include "records/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string sWhyNotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

} // namespace

// stat follows symbolic links, so a link to a regular file passes and a dangling one counts as
// missing.
std::string sNotARegularFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "missing" : std::string("cannot be examined: ") + std::strerror(errno);
    return sWhyNotRegular(st);
}

RecordFile::~RecordFile() {
    vClose();
}

// Closing first means the swap leaves `other` closed, so each descriptor keeps a single owner.
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        vClose();
        std::swap(fd_, other.fd_);
        std::swap(size_, other.size_);
        std::swap(mtimeNs_, other.mtimeNs_);
        std::swap(inMemory_, other.inMemory_);
        memory_.swap(other.memory_);
        reason_.swap(other.reason_);
    }
    return *this;
}

// reason_ stays as it is, because bOpen calls this after setting it on a failed open.
void RecordFile::vClose() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    inMemory_ = false;
    memory_.clear();
    size_ = 0;
    mtimeNs_ = 0;
}

bool RecordFile::bOpen(const std::string& path) {
    vClose();
    // Looked at before it is opened (opening some devices has effects), and
    // opened without blocking in case it was swapped for a pipe meanwhile.
    reason_ = sNotARegularFile(path);
    if (!reason_.empty()) return false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    // fstat looks at the descriptor, not the path, so a file replaced between the first look and
    // the open is noticed here.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason_ = sWhyNotRegular(st);
        if (reason_.empty()) reason_ = "cannot be examined";
        vClose();
        return false;
    }
    size_ = st.st_size;
    mtimeNs_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

int64_t RecordFile::dRead(void* buf, int64_t n, int64_t pos) const {
    if (fd_ < 0 || n < 0 || pos < 0) return -1;
    if (inMemory_) {
        // With 10 bytes kept, 8 asked at pos 6 give 4; at pos 12 the difference is -2 and the
        // count becomes 0.
        const int64_t count = std::max<int64_t>(0, std::min<int64_t>(n, int64_t(memory_.size()) - pos));
        if (count > 0) std::memcpy(buf, memory_.data() + pos, size_t(count));
        return count;
    }
    int64_t done = 0;
    while (done < n) {
        // pread may deliver less than asked, hence the loop; a count below n means the file ended.
        const ssize_t got = ::pread(fd_, static_cast<char*>(buf) + done, size_t(n - done), off_t(pos + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

void RecordFile::vKeepInMemory(int64_t limit) {
    if (fd_ < 0 || inMemory_ || size_ > limit) return;
    std::string text(size_t(size_), '\0');
    const int64_t got = dRead(text.data(), size_, 0);
    if (got < 0) return;
    // If the file shrank, the copy holds just the bytes read, while size_ keeps the size at
    // opening.
    text.resize(size_t(got));
    memory_ = std::move(text);
    inMemory_ = true;
}

bool bReadSmallFile(const std::string& path, std::string& text, std::string& reason, int64_t limit) {
    text.clear();
    RecordFile f;
    if (!f.bOpen(path)) {
        reason = f.reason();
        return false;
    }
    if (f.size() > limit) {
        reason = "is too large (" + std::to_string(f.size()) + " bytes)";
        return false;
    }
    text.resize(size_t(f.size()));
    const int64_t got = f.dRead(text.data(), f.size(), 0);
    if (got < 0) {
        reason = "cannot be read";
        return false;
    }
    text.resize(size_t(got));
    return true;
}

BlockLines::BlockLines(const RecordFile& file, int64_t begin, int64_t end, size_t block)
    : file_(file), end_(end), bufPos_(begin), readPos_(begin) {
    if (const std::string* whole = file.pMemory()) {
        const int64_t size = int64_t(whole->size());
        const int64_t from = std::clamp<int64_t>(begin, 0, size), to = std::clamp<int64_t>(end, from, size);
        memory_ = whole->data() + from;
        have_ = size_t(to - from);
        bufPos_ = readPos_ = from;
        eof_ = true;
        // A range past the end of what was read: the file shrank.
        failed_ = to < end;
        return;
    }
    // The extra byte keeps a fully read range from filling the buffer, which would make bFill
    // double it just to find the end.
    buf_.resize(size_t(std::clamp<int64_t>(end - begin + 1, 1, int64_t(block))));
}

bool BlockLines::bFill() {
    // Moves the unfinished line to the front; bufPos_ grows by what start_ loses, so position() is
    // unchanged.
    if (start_ > 0) {
        std::copy(buf_.begin() + long(start_), buf_.begin() + long(have_), buf_.begin());
        have_ -= start_;
        bufPos_ += int64_t(start_);
        start_ = 0;
    }
    if (have_ == buf_.size()) buf_.resize(buf_.size() * 2);
    const int64_t want = std::min<int64_t>(int64_t(buf_.size() - have_), end_ - readPos_);
    const int64_t got = want > 0 ? file_.dRead(buf_.data() + have_, want, readPos_) : 0;
    // Zero bytes while the range still wants some means the file ended early.
    if (got < 0 || (got == 0 && want > 0)) failed_ = true;
    if (got <= 0) {
        eof_ = true;
        return false;
    }
    have_ += size_t(got);
    readPos_ += got;
    return true;
}

bool BlockLines::bNext(std::string_view& line, int64_t* offset) {
    for (;;) {
        const char* text = memory_ ? memory_ : buf_.data();
        size_t next;
        const size_t len = dLineEnd(text, have_, start_, next);
        // A line end at the end of the block may be the first half of a pair.
        const bool whole = start_ + len < have_ && (next < have_ || eof_);
        // For "ab" CR at the block's end, next equals have_, so more is read; if LF follows, both
        // go as one line end. A tail without a line end is delivered only if no read failed, so a
        // cut line is not taken for a full one.
        if (whole || (eof_ && !failed_ && start_ < have_)) {
            line = std::string_view(text + start_, len);
            if (offset) *offset = position();
            start_ = whole ? next : have_;
            return true;
        }
        if (eof_ || !bFill()) {
            if (!failed_ && start_ < have_) continue; // the last line, without its end
            return false;
        }
    }
}
