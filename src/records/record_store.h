// The decoded content of one record's data file, kept so that a record
// window that asks for its channels one at a time decodes the file once.
//
// Keyed on the data file's path, modification time (nanoseconds) and size.
// Analogue samples are held as the file holds them (int16 for BINARY and Qor,
// int32 for BINARY32 and ASCII integers, float32 for FLOAT32, doubles only for
// ASCII fields with a fraction) and scaled when they are read, so every value
// is the one the file means, computed once per read. Each form keeps its
// missing-value code; it, and any value that is not finite once scaled, reads
// as a gap. Digital channels are packed one bit per sample. Times are
// computed from the rate segments; only a record timed by its stamps keeps
// them as an array. Arrays handed out as doubles are made on request and
// shared while someone holds them.
//
// The store holds the samples the data file holds, which may be fewer than
// the header declares (a cut file); it keeps both counts for the warning.
//
// Each decode makes a store of its own, owned by its record's handle and by
// whoever else holds it (a graph's trace), and left as it is while held.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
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

// How one analogue channel's samples are held.
enum class Almacen : uint8_t { I16, I32, F32, F64 };

// A channel's scaling: value = (b + a x sample) x ratio, the ratio only when
// `convert` (a secondary channel shown in primary units) and b only when
// `offset` (a Qor sample is a x sample, which keeps the sign of a zero).
struct Escala {
    double a = 1.0, b = 0.0, ratio = 1.0;
    bool offset = true, convert = false;
    double apply(double s) const {
        const double v = offset ? b + a * s : a * s;
        return convert ? v * ratio : v;
    }
};

// A vector whose new elements are left as they are: the decoder writes every
// sample once, so zeroing them first is wasted work.
template <class T>
struct SinCero : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = SinCero<U>;
    };
    SinCero() = default;
    template <class U>
    SinCero(const SinCero<U>&) {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using Muestras = std::vector<T, SinCero<T>>;

struct FormaCanal;

// The samples of one analogue channel in their stored type.
class ColumnaAnalogica {
public:
    // n samples of `tipo`; `vacio` is the integer code of a missing sample
    // (hayVacio false: none; floating types use NaN).
    void vReservar(Almacen tipo, int64_t n, const Escala& escala, bool hayVacio, int32_t vacio);
    Almacen tipo() const { return tipo_; }
    FormaCanal forma() const; // its type, scaling and missing code
    int16_t* p16() { return i16_.data(); }
    const int16_t* p16() const { return i16_.data(); }
    int32_t* p32() { return i32_.data(); }
    float* pF32() { return f32_.data(); }
    double* pF64() { return f64_.data(); }
    // An ASCII column of integers that meets a field with a fraction: its
    // first k samples become doubles (missing ones NaN) and it stays so.
    void vADoble(int64_t k);
    void vRecortar(int64_t n);

    // Scaled values of samples [k0, k1) (from 0) into out; kGap for a
    // missing one.
    void vValores(int64_t k0, int64_t k1, double* out) const;
    // Lowest and highest scaled value that is not a gap; lo > hi when none.
    void vExtremos(int64_t n, double& lo, double& hi) const;
    int64_t bytes() const;

private:
    template <class T>
    void vValoresDe(const T* raw, int64_t k0, int64_t k1, double* out) const;
    template <class T>
    void vExtremosDe(const T* raw, int64_t n, double& lo, double& hi) const;

    Almacen tipo_ = Almacen::F64;
    Escala escala_;
    bool hayVacio_ = false;
    // Every sample scales to a finite value (an integer type whose scaling
    // cannot overflow), so no value needs to be checked.
    bool finita_ = false;
    int32_t vacio_ = 0;
    Muestras<int16_t> i16_;
    Muestras<int32_t> i32_;
    Muestras<float> f32_;
    Muestras<double> f64_;
};

// One segment of the rate table as times: sample k (from 0) of
// [first, last) lies at before + (k - first) x 1e6 / rate µs, or exactly
// (k - first) x periodUs past `before` when the period is a whole number
// of microseconds given as such (Qor).
struct TramoTiempos {
    int64_t first = 0, last = 0;
    double before = 0.0, rate = 0.0;
    int64_t periodUs = 0;
};

// What a decoder says of each analogue channel before it writes samples.
struct FormaCanal {
    Almacen tipo = Almacen::F64;
    Escala escala;
    bool hayVacio = false;
    int32_t vacio = 0;
};

class RecordStore {
public:
    // True when the store holds a complete decode of this file as it is now.
    bool bHolds(const RecordFileKey& key) const { return complete_ && key == key_; }
    void vClear();

    // Starts a decode: releases the old content and makes room for n samples
    // of one channel per entry of `formas` and D digital channels (all 0).
    // Times come from vSetTramos, or from pTimes when `porMarcas`. -1 when
    // the counts are negative or the size does not fit in memory (nothing is
    // kept then).
    int dBegin(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount, bool porMarcas);
    void vSetTramos(std::vector<TramoTiempos> tramos) { tramos_ = std::move(tramos); }
    // Keeps only the first n samples (a file that held fewer rows than the
    // room made for them).
    void vShrink(int64_t n);

    // Filled by the decoder between dBegin and vFinish.
    int64_t n() const { return n_; }
    int analogCount() const { return static_cast<int>(analog_.size()); }
    int digitalCount() const { return static_cast<int>(digital_.size()); }
    double* pTimes() { return stamps_->data(); }
    ColumnaAnalogica& columna(int c) { return analog_[size_t(c)]; } // c from 0
    const ColumnaAnalogica& columna(int c) const { return analog_[size_t(c)]; }
    uint64_t* pDigitalBits(int c) { return digital_[c]->data(); }
    const uint64_t* pDigitalBits(int c) const { return digital_[c]->data(); }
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

    // Times of samples [k0, k1) (from 0), µs from the first sample.
    void vTiempos(int64_t k0, int64_t k1, double* out) const;
    // The first sample whose time is not below t (n() when none), times
    // being non-decreasing: worked out from the rate segments, searched in
    // the stamps of a record timed by them.
    int64_t dPrimeraDesde(double t) const;

    // Delivery; kind 0 analogue, 1 digital; number from 1. -1 when the store
    // is not complete or the number is out of range.
    int dCopy(int kind, int number, std::vector<double>& values, std::vector<double>& times) const;
    int dShare(int kind, int number, std::shared_ptr<const std::vector<double>>& values,
               std::shared_ptr<const std::vector<double>>& times) const;
    int dRange(int kind, int number, double* min, double* max) const;
    // A digital channel as the store packs it: bit k of word k / 64.
    int dShareBits(int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                   std::shared_ptr<const std::vector<double>>& times) const;
    // Bytes the samples take as held.
    int64_t bytes() const;

private:
    bool bValid(int kind, int number) const;
    std::shared_ptr<const std::vector<double>> pSharedTimes() const;

    RecordFileKey key_;
    bool complete_ = false;
    int64_t n_ = 0;
    std::shared_ptr<std::vector<double>> stamps_; // a record timed by its stamps only
    std::vector<TramoTiempos> tramos_;
    std::vector<ColumnaAnalogica> analog_;
    std::vector<std::shared_ptr<std::vector<uint64_t>>> digital_;
    int64_t declared_ = 0;
    std::string dataFile_;
    std::string warning_;
    // Per-channel ranges, taken on first request (dRange is logically const).
    struct Range {
        bool known = false;
        double lo = 0.0, hi = 0.0;
    };
    static Range rDigitalRange(const std::vector<uint64_t>& bits, int64_t n);
    mutable std::vector<Range> analogRanges_, digitalRanges_;
    // Arrays of doubles handed out, shared while they are held.
    mutable std::weak_ptr<const std::vector<double>> sharedTimes_;
    mutable std::vector<std::weak_ptr<const std::vector<double>>> sharedAnalog_;
};

// What a record of n samples costs in memory as it is used: the samples as
// held (`bytesPerSample` over every channel, with the stamps) and the doubles
// the viewer makes of each of its A + D channels and the times it plots.
int64_t dRecordMemory(int64_t n, double bytesPerSample, int analogCount, int digitalCount);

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
