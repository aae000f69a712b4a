// The samples of one record's data file, kept so that a record window that
// asks for its channels one at a time reads the file once.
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
// Samples are held in blocks of kFilasBloque rows. A record that fits the
// cache comfortably is decoded whole when it is first asked for; a larger
// one keeps its data file open and reads the blocks it is asked for with
// pread into a cache bounded by the memory budget, the least recently used
// block going first, while a thread of its own builds the overview (see
// piramide.h) from the file.
//
// The store holds the samples the data file holds, which may be fewer than
// the header declares (a cut file); it keeps both counts for the warning.
//
// Each decode makes a store of its own, owned by its record's handle and by
// whoever else holds it (a graph's trace), and left as it is while held.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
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

// The samples of one analogue channel in their stored type.
class ColumnaAnalogica {
public:
    // n samples of `tipo`; `vacio` is the integer code of a missing sample
    // (hayVacio false: none; floating types use NaN).
    void vReservar(Almacen tipo, int64_t n, const Escala& escala, bool hayVacio, int32_t vacio);
    Almacen tipo() const { return tipo_; }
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
    // The raw samples of [k0, k1) whose scaled values are the lowest and the
    // highest that are not gaps; false when every sample is one.
    bool bExtremosCrudos(int64_t k0, int64_t k1, double& rlo, double& rhi) const;
    // Sample k as a raw value of the column's type, or its missing code.
    void vPonerCrudo(int64_t k, double raw);
    void vPonerVacio(int64_t k);
    int64_t bytes() const;

private:
    template <class T>
    void vValoresDe(const T* raw, int64_t k0, int64_t k1, double* out) const;
    template <class T>
    bool bExtremosDe(const T* raw, int64_t k0, int64_t k1, double& rlo, double& rhi) const;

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
    bool puedeSerDoble = false; // an ASCII column, which turns to doubles at a fraction
};

// Rows a block of the store holds, and samples an overview block sums up
// (a block of the store holds a whole number of them).
inline constexpr int64_t kFilasBloque = 65536;
inline constexpr int64_t kFilasPiramide = 1024;

// Rows [k0, k0 + rows) of every channel, as the file holds them.
struct BloqueFilas {
    int64_t k0 = 0, rows = 0;
    std::vector<ColumnaAnalogica> analog;
    std::vector<std::vector<uint64_t>> digital; // bit i is row k0 + i
    // Room for `rows` rows from k0 of channels of these forms, digital ones 0.
    void vPreparar(const std::vector<FormaCanal>& formas, int digitalCount, int64_t first, int64_t count);
    void vRecortar(int64_t count);
    int64_t bytes() const;
};

// Reads the rows the block was prepared for from the data file; false with
// the reason when the file cannot give them. Called from the user's thread
// and from the overview's, each with a block of its own.
using LectorBloque = std::function<bool(BloqueFilas& block, std::string& reason)>;

class Piramide;

class RecordStore {
public:
    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // True when the store holds a complete decode of this file as it is now.
    bool bHolds(const RecordFileKey& key) const { return complete_ && key == key_; }
    void vClear();

    // Starts a decode: releases the old content and makes room for n samples
    // of one channel per entry of `formas` and D digital channels. Times
    // come from vSetTramos, or from pTimes when `porMarcas`. -1 when the
    // counts are negative or the size does not fit in memory (nothing is
    // kept then).
    int dBegin(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount, bool porMarcas);
    void vSetTramos(std::vector<TramoTiempos> tramos) { tramos_ = std::move(tramos); }
    // Keeps only the first n samples (a file that held fewer rows than the
    // room made for them).
    void vShrink(int64_t n);

    // Filled by the decoder between dBegin and vFinish, row after row: the
    // block that holds row k (from 0), rows before it being finished.
    BloqueFilas& rEscribir(int64_t k);
    // Or a whole block at a time, read by `lector`.
    bool bLeerBloque(int64_t b, const LectorBloque& lector, std::string& reason);
    int64_t n() const { return n_; }
    int analogCount() const { return int(formas_.size()); }
    int digitalCount() const { return digitalCount_; }
    double* pTimes() { return stamps_->data(); }
    static void vSetBit(uint64_t* bits, int64_t k) { bits[k >> 6] |= uint64_t(1) << (k & 63); }

    // Ends a decode: records the key, the data file and the sample count
    // its header declares.
    void vFinish(const RecordFileKey& key, const std::string& dataFile, int64_t declared);
    // Ends the opening of a record read on demand: the blocks are read by
    // `lector` when asked for, into a cache of at most `capacidad` bytes, and
    // the overview is built by a thread of its own.
    void vFinishOnDemand(const RecordFileKey& key, const std::string& dataFile, int64_t declared,
                         LectorBloque lector, int64_t capacidad);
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
    // Scaled values of analogue channel c (from 0) over samples [k0, k1);
    // digital channel c as 0.0 / 1.0, or as bits (bit i of out is sample
    // k0 + i). Samples the file no longer gives are gaps (digital 0), the
    // reason in sFallo() and the facade's failure: false then.
    bool bValores(int c, int64_t k0, int64_t k1, double* out) const;
    bool bDigitales(int c, int64_t k0, int64_t k1, double* out) const;
    bool bBits(int c, int64_t k0, int64_t k1, uint64_t* out) const;
    // How analogue channel c is held and scaled, and its samples of
    // [k0, k1) as held when that is 16 bits (its missing code where the file
    // no longer gives them).
    const FormaCanal& forma(int c) const { return formas_[size_t(c)]; }
    bool bCrudos16(int c, int64_t k0, int64_t k1, int16_t* out) const;
    std::string sFallo() const;

    // Lowest and highest value of channel c of `kind` over [k0, k1), lo > hi
    // when all are gaps. 0 when the answer holds, 1 when it comes from an
    // overview still being built (it is refined as the build goes on), -1
    // for a channel or range that is not in the store. Ranges longer than
    // two overview blocks whose ends are not in the cache are answered at
    // the overview's resolution (the ends widened to whole blocks).
    int dMinMax(int kind, int c, int64_t k0, int64_t k1, double& lo, double& hi) const;
    // Samples from the start that the overview has summed up, so that
    // dMinMax answers them for good; n() once it is complete.
    int64_t dListos() const;
    bool bCompleta() const;
    // The data file is read on demand (it was too large for the cache).
    bool bBajoDemanda() const { return bool(lector_); }
    // Blocks read from the file on demand since the store was opened.
    int64_t dLecturas() const { return lecturas_; }

    // Delivery; kind 0 analogue, 1 digital; number from 1. -1 when the store
    // is not complete or the number is out of range.
    int dCopy(int kind, int number, std::vector<double>& values, std::vector<double>& times) const;
    int dShare(int kind, int number, std::shared_ptr<const std::vector<double>>& values,
               std::shared_ptr<const std::vector<double>>& times) const;
    int dRange(int kind, int number, double* min, double* max) const;
    // A digital channel as the store packs it: bit k of word k / 64.
    int dShareBits(int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                   std::shared_ptr<const std::vector<double>>& times) const;
    // Bytes the samples take as held in the cache.
    int64_t bytes() const;

private:
    bool bValid(int kind, int number) const;
    std::shared_ptr<const std::vector<double>> pSharedTimes() const;
    // The block of the store numbered b, read when it is not in the cache;
    // null when it cannot be read (the reason in fallo_).
    std::shared_ptr<const BloqueFilas> pBloque(int64_t b) const;
    bool bEnCache(int64_t b) const;
    void vGuardar(std::shared_ptr<BloqueFilas> bloque);
    void vCerrarEscritura();
    // Folds the exact extremes of [k0, k1) read from the cache.
    void vPlegarExacto(int kind, int c, int64_t k0, int64_t k1, double& lo, double& hi) const;
    void vDetenerConstruccion();
    void vPiramideEntera() const;

    RecordFileKey key_;
    bool complete_ = false;
    int64_t n_ = 0;
    std::vector<FormaCanal> formas_;
    int digitalCount_ = 0;
    std::shared_ptr<std::vector<double>> stamps_; // a record timed by its stamps only
    std::vector<TramoTiempos> tramos_;
    std::shared_ptr<BloqueFilas> escrito_; // the block a decoder is writing
    int64_t declared_ = 0;
    std::string dataFile_;
    std::string warning_;

    // Blocks held, by number, with the tick of their last use.
    struct Entrada {
        std::shared_ptr<const BloqueFilas> bloque;
        uint64_t uso = 0;
    };
    mutable std::mutex mutex_;
    mutable std::unordered_map<int64_t, Entrada> cache_;
    mutable uint64_t reloj_ = 0;
    mutable int64_t bytesCache_ = 0;
    mutable bool piramideEntera_ = false; // summed up from every block held
    mutable int64_t lecturas_ = 0;
    mutable std::string fallo_;
    int64_t capacidad_ = INT64_MAX;
    LectorBloque lector_; // empty: every block stays in the cache

    std::shared_ptr<Piramide> piramide_;
    std::thread constructor_;

    // Per-channel ranges, taken once the overview is complete (dRange is
    // logically const).
    struct Range {
        bool known = false;
        double lo = 0.0, hi = 0.0;
    };
    mutable std::vector<Range> analogRanges_, digitalRanges_;
    // Arrays handed out, shared while they are held.
    mutable std::weak_ptr<const std::vector<double>> sharedTimes_;
    mutable std::vector<std::weak_ptr<const std::vector<double>>> sharedAnalog_;
    mutable std::vector<std::weak_ptr<const std::vector<uint64_t>>> sharedBits_;
};

// The bytes the cache of a record read on demand may hold: a share of the
// memory budget.
int64_t dCapacidadCache();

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
