#include "records/record_store.h"

#include "records/record.h"
#include "records/record_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int64_t g_memoryLimit = 0;
}

bool bRecordFileKey(const std::string& path, RecordFileKey& key) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    key.path = path;
    key.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    key.size = st.st_size;
    return true;
}

void RecordStore::vClear() {
    key_ = RecordFileKey{};
    complete_ = false;
    n_ = 0;
    times_.reset();
    analog_.clear();
    digital_.clear();
    analogRanges_.clear();
    digitalRanges_.clear();
    declared_ = 0;
    dataFile_.clear();
    warning_.clear();
}

int RecordStore::dBegin(int64_t n, int analogCount, int digitalCount) {
    vClear();
    if (n < 0 || analogCount < 0 || digitalCount < 0) return -1;
    // Vectors hand back 8-byte elements; stay well inside what size_t counts.
    if (n > int64_t(std::numeric_limits<int32_t>::max())) return -1;
    try {
        times_ = std::make_shared<std::vector<double>>(size_t(n), 0.0);
        analog_.reserve(size_t(analogCount));
        for (int c = 0; c < analogCount; ++c)
            analog_.push_back(std::make_shared<std::vector<double>>(size_t(n), 0.0));
        analogRanges_.assign(size_t(analogCount), rKnown(RunningRange{}));
        const size_t words = size_t((n + 63) / 64);
        digital_.reserve(size_t(digitalCount));
        for (int c = 0; c < digitalCount; ++c)
            digital_.push_back(std::make_shared<std::vector<uint64_t>>(words, 0));
    } catch (const std::bad_alloc&) {
        vClear();
        return -1;
    }
    n_ = n;
    return 0;
}

int RecordStore::dBeginRows(int64_t n, int digitalCount) {
    if (dBegin(0, 0, digitalCount) != 0) return -1;
    try {
        const size_t words = size_t((n + 63) / 64);
        for (auto& d : digital_) d->assign(words, 0);
    } catch (const std::bad_alloc&) {
        vClear();
        return -1;
    }
    n_ = n;
    return 0;
}

void RecordStore::vShrink(int64_t n) {
    if (n < 0 || n >= n_) return;
    times_->resize(size_t(n));
    for (auto& a : analog_) a->resize(size_t(n));
    for (auto& d : digital_) d->resize(size_t((n + 63) / 64));
    n_ = n;
}

void RecordStore::vFinish(const RecordFileKey& key, const std::string& dataFile, int64_t declared) {
    declared_ = declared;
    dataFile_ = dataFile;
    // Digital ranges are taken from the packed words on first request.
    digitalRanges_.assign(size_t(digitalCount()), Range{});
    key_ = key;
    complete_ = true;
}

RecordStore::Range RecordStore::rKnown(const RunningRange& range) {
    if (range.lo > range.hi) return Range{true, 0.0, 0.0}; // no samples, or all NaN
    return Range{true, range.lo, range.hi};
}

RecordStore::Range RecordStore::rDigitalRange(const std::vector<uint64_t>& bits, int64_t n) {
    bool any1 = false, any0 = false;
    const int64_t full = n / 64, rest = n % 64;
    for (int64_t w = 0; w < full; ++w) {
        if (bits[size_t(w)] != 0) any1 = true;
        if (bits[size_t(w)] != ~uint64_t(0)) any0 = true;
    }
    if (rest) {
        const uint64_t mask = (uint64_t(1) << rest) - 1;
        const uint64_t w = bits[size_t(full)] & mask;
        if (w != 0) any1 = true;
        if (w != mask) any0 = true;
    }
    return Range{true, (any0 || n == 0) ? 0.0 : 1.0, any1 ? 1.0 : 0.0};
}

RunningRange rRangeOf(const double* values, size_t n) {
    // Four running ranges side by side, so that no comparison waits for the
    // one before it.
    RunningRange r[4];
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int j = 0; j < 4; ++j) r[j].take(values[i + j]);
    for (; i < n; ++i) r[0].take(values[i]);
    for (int j = 1; j < 4; ++j) r[0].take(r[j]);
    return r[0];
}

void vExpandBits(const uint64_t* bits, int64_t n, double base, double* out) {
    // Eight samples at a time, from a table of the eight values of every
    // byte: a copy without a branch or a shift per sample.
    static const auto bytes = [] {
        std::array<std::array<double, 8>, 256> t{};
        for (unsigned b = 0; b < 256; ++b)
            for (unsigned j = 0; j < 8; ++j) t[b][j] = double((b >> j) & 1u);
        return t;
    }();
    auto bit = [bits](int64_t k, unsigned count) { return unsigned(bits[k >> 6] >> (k & 63)) & (count - 1); };
    int64_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const std::array<double, 8>& values = bytes[bit(k, 256)];
        for (int j = 0; j < 8; ++j) out[k + j] = base + values[size_t(j)];
    }
    for (; k < n; ++k) out[k] = base + double(bit(k, 2));
}

bool RecordStore::bValid(int kind, int number) const {
    if (!complete_ || number < 1) return false;
    if (kind == 0) return number <= analogCount();
    if (kind == 1) return number <= digitalCount();
    return false;
}

int RecordStore::dCopy(int kind, int number, std::vector<double>& values, std::vector<double>& times) const {
    if (!bValid(kind, number)) return -1;
    try {
        times.assign(times_->begin(), times_->end());
        if (kind == 0) {
            const auto& src = *analog_[size_t(number - 1)];
            values.assign(src.begin(), src.end());
        } else {
            values.resize(size_t(n_));
            vExpandBits(digital_[size_t(number - 1)]->data(), n_, 0.0, values.data());
        }
    } catch (const std::bad_alloc&) {
        values.clear();
        times.clear();
        return -1;
    }
    return 0;
}

int RecordStore::dShare(int kind, int number, std::shared_ptr<const std::vector<double>>& values,
                        std::shared_ptr<const std::vector<double>>& times) const {
    if (!bValid(kind, number)) return -1;
    if (kind == 0) {
        values = analog_[size_t(number - 1)];
    } else {
        try {
            auto expanded = std::make_shared<std::vector<double>>(size_t(n_));
            vExpandBits(digital_[size_t(number - 1)]->data(), n_, 0.0, expanded->data());
            values = std::move(expanded);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    times = times_;
    return 0;
}

int RecordStore::dRange(int kind, int number, double* min, double* max) const {
    if (!bValid(kind, number)) return -1;
    const size_t i = size_t(number - 1);
    if (kind == 1 && !digitalRanges_[i].known) digitalRanges_[i] = rDigitalRange(*digital_[i], n_);
    const Range& r = kind == 0 ? analogRanges_[i] : digitalRanges_[i];
    if (min) *min = r.lo;
    if (max) *max = r.hi;
    return 0;
}

int RecordStore::dShareBits(int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                            std::shared_ptr<const std::vector<double>>& times) const {
    if (!bValid(1, number)) return -1;
    bits = digital_[size_t(number - 1)];
    times = times_;
    return 0;
}

int64_t dRecordMemory(int64_t n, int analogCount, int digitalCount) {
    const double bytes = 8.0 * double(n) * (double(analogCount) + double(digitalCount) + 1.0);
    return bytes >= 9.0e18 ? INT64_MAX : int64_t(bytes);
}

void vSetMemoryLimit(int64_t bytes) {
    g_memoryLimit = bytes;
}

int64_t dMemAvailable(const std::string& meminfo) {
    for (size_t at = 0; at < meminfo.size();) {
        const size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        const std::string_view line(meminfo.data() + at, end - at);
        at = end + 1;
        constexpr std::string_view kClave = "MemAvailable:";
        if (line.substr(0, kClave.size()) != kClave) continue;
        int64_t kb = 0;
        const char* p = line.data() + kClave.size();
        const char* const fin = line.data() + line.size();
        while (p < fin && *p == ' ') ++p;
        const auto [resto, error] = std::from_chars(p, fin, kb);
        if (error != std::errc() || resto == p || kb < 0 || kb > INT64_MAX / 1024) return -1;
        return kb * 1024;
    }
    return -1;
}

int64_t dMemoryBudget() {
    if (g_memoryLimit > 0) return g_memoryLimit;
    // What can be had without pushing other programs out (the page cache is
    // counted as free), not the machine's physical memory.
    std::string meminfo, reason;
    int64_t budget =
        bReadSmallFile("/proc/meminfo", meminfo, reason, int64_t(1) << 20) ? dMemAvailable(meminfo) : -1;
    if (budget < 0) {
        const long pages = ::sysconf(_SC_AVPHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
        budget = pages > 0 && page > 0 ? int64_t(pages) * page : INT64_MAX;
    }
    // A limit on the address space (ulimit -v) caps it as well.
    struct rlimit as;
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        budget = std::min<int64_t>(budget, int64_t(std::min<rlim_t>(as.rlim_cur, rlim_t(INT64_MAX))));
    return budget;
}

std::string sMemoryRefusal(int64_t bytes) {
    const int64_t limit = dMemoryBudget();
    if (bytes <= limit) return {};
    return "its samples need " + std::to_string(bytes >> 20) + " MB, more than the " +
           std::to_string(limit >> 20) + " MB of memory available here";
}
