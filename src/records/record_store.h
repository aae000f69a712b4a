// The decoded content of one record's data file, kept so that a record
// window that asks for its channels one at a time decodes the file once.
//
// Keyed on the data file's path, modification time (nanoseconds) and size.
// Analogue channels, the packed digital channels and the times are held as
// shared arrays that never change once the store is complete (a new decode
// builds new arrays), so callers may keep them. Digital channels are packed
// one bit per sample and expanded to 0.0 / 1.0 on delivery. The decoder hands
// over each analogue channel's minimum and maximum, taken while it writes the
// samples, so no pass over the samples is needed for them; digital extremes
// come from the packed words on first request.
//
// The store holds the samples the data file holds, which may be fewer than
// the header declares (a cut file); it keeps both counts for the warning.
//
// Each reader keeps one RecordStore of its own.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

struct RecordFileKey {
    std::string path;
    int64_t mtimeNs = 0;
    int64_t size = -1;
    int64_t companionMtimeNs = 0; // e.g. the configuration file a decode also used
    bool operator==(const RecordFileKey&) const = default;
};

// Key of a file as it is on disk now; false when it cannot be examined.
bool bRecordFileKey(const std::string& path, RecordFileKey& key);

// Running minimum and maximum of the samples a decoder writes; NaN is left
// out (it compares false both ways).
struct RunningRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void take(double v) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    void take(const RunningRange& other) {
        lo = other.lo < lo ? other.lo : lo;
        hi = other.hi > hi ? other.hi : hi;
    }
};

// The extremes of n values in one pass.
RunningRange rRangeOf(const double* values, size_t n);

class RecordStore {
public:
    // True when the store holds a complete decode of this file as it is now.
    bool bHolds(const RecordFileKey& key) const { return complete_ && key == key_; }
    void vClear();

    // Starts a decode: releases the old content, allocates n samples for A
    // analogue and D digital channels, all zero. -1 when the counts are
    // negative or the size does not fit in memory (nothing is kept then).
    int dBegin(int64_t n, int analogCount, int digitalCount);
    // Starts a decode whose decoder hands the times and every analogue row
    // over whole (vSetTimes, vAddAnalog) instead of filling zeroed rows, so
    // that each sample is written once. Digital channels are zeroed as above.
    int dBeginRows(int64_t n, int digitalCount);
    void vSetTimes(std::vector<double>&& times) { *times_ = std::move(times); }
    void vAddAnalog(std::vector<double>&& row, const RunningRange& range) {
        analog_.push_back(std::make_shared<std::vector<double>>(std::move(row)));
        analogRanges_.push_back(rKnown(range));
    }
    // The extremes of analogue channel c (from 0) as dBegin's decoder wrote it.
    void vSetAnalogRange(int c, const RunningRange& range) { analogRanges_[size_t(c)] = rKnown(range); }
    // Keeps only the first n samples (a file that held fewer rows than the
    // room made for them).
    void vShrink(int64_t n);

    // Filled by the decoder between dBegin and vFinish.
    int64_t n() const { return n_; }
    int analogCount() const { return static_cast<int>(analog_.size()); }
    int digitalCount() const { return static_cast<int>(digital_.size()); }
    double* pTimes() { return times_->data(); }
    double* pAnalog(int c) { return analog_[c]->data(); } // c from 0
    uint64_t* pDigitalBits(int c) { return digital_[c]->data(); }
    static void vSetBit(uint64_t* bits, int64_t k) { bits[k >> 6] |= uint64_t(1) << (k & 63); }

    // Ends a decode: records the key, the data file and the sample count
    // its header declares.
    void vFinish(const RecordFileKey& key, const std::string& dataFile, int64_t declared);
    int64_t declared() const { return declared_; }
    const std::string& dataFile() const { return dataFile_; }
    // What the decoder found wrong in the data without failing (fields read
    // as gaps); empty when nothing.
    void vSetWarning(const std::string& warning) { warning_ = warning; }
    const std::string& warning() const { return warning_; }

    // Delivery; kind 0 analogue, 1 digital; number from 1. -1 when the store
    // is not complete or the number is out of range.
    int dCopy(int kind, int number, std::vector<double>& values, std::vector<double>& times) const;
    int dShare(int kind, int number, std::shared_ptr<const std::vector<double>>& values,
               std::shared_ptr<const std::vector<double>>& times) const;
    int dRange(int kind, int number, double* min, double* max) const;
    // A digital channel as the store packs it: bit k of word k / 64.
    int dShareBits(int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                   std::shared_ptr<const std::vector<double>>& times) const;

private:
    bool bValid(int kind, int number) const;

    RecordFileKey key_;
    bool complete_ = false;
    int64_t n_ = 0;
    std::shared_ptr<std::vector<double>> times_;
    std::vector<std::shared_ptr<std::vector<double>>> analog_;
    std::vector<std::shared_ptr<std::vector<uint64_t>>> digital_;
    int64_t declared_ = 0;
    std::string dataFile_;
    std::string warning_;
    // Per-channel ranges: analogue ones from the decoder, digital ones taken
    // on first request (dRange is logically const).
    struct Range {
        bool known = false;
        double lo = 0.0, hi = 0.0;
    };
    static Range rKnown(const RunningRange& range);
    static Range rDigitalRange(const std::vector<uint64_t>& bits, int64_t n);
    std::vector<Range> analogRanges_;
    mutable std::vector<Range> digitalRanges_;
};

// What a record of n samples of A analogue and D digital channels costs in
// memory as it is used: the store's doubles and the expansion of every digital
// channel to doubles, which the viewer makes of each channel it plots.
int64_t dRecordMemory(int64_t n, int analogCount, int digitalCount);

// Refuses a record whose samples would not fit in the memory there is to
// have: "" when `bytes` fit, else the reason. The budget is the memory
// available now (MemAvailable of /proc/meminfo, within any address-space
// limit) unless set (0 restores it).
std::string sMemoryRefusal(int64_t bytes);
void vSetMemoryLimit(int64_t bytes);
int64_t dMemoryBudget();
// The "MemAvailable:" figure of a /proc/meminfo text, in bytes; -1 when it
// has none or it does not read.
int64_t dMemAvailable(const std::string& meminfo);
