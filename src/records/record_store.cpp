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
#include <type_traits>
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

// ---- ColumnaAnalogica ------------------------------------------------------

namespace {

// value = (b + a x s) x ratio over n samples, each form of the scaling a loop
// of its own with the factors in registers, so that each runs on whole
// vectors; the same operations in the same order as Escala::apply.
template <bool Offset, bool Convert, class T>
void vEscalarCon(const T* raw, int64_t n, double a, double b, double ratio, double* out) {
    for (int64_t k = 0; k < n; ++k) {
        const double v = Offset ? b + a * double(raw[k]) : a * double(raw[k]);
        out[k] = Convert ? v * ratio : v;
    }
}

template <class T>
void vEscalar(const T* raw, int64_t n, const Escala& e, double* out) {
    if (e.offset && e.convert)
        vEscalarCon<true, true>(raw, n, e.a, e.b, e.ratio, out);
    else if (e.offset)
        vEscalarCon<true, false>(raw, n, e.a, e.b, e.ratio, out);
    else if (e.convert)
        vEscalarCon<false, true>(raw, n, e.a, e.b, e.ratio, out);
    else
        vEscalarCon<false, false>(raw, n, e.a, e.b, e.ratio, out);
}

// Rounding is monotonic, so a scaling of an integer type whose two ends are
// finite gives finite values for every sample between them.
template <class T>
bool bFinitaEntera(const Escala& e) {
    return std::isfinite(e.apply(double(std::numeric_limits<T>::lowest()))) &&
           std::isfinite(e.apply(double(std::numeric_limits<T>::max())));
}

} // namespace

void ColumnaAnalogica::vReservar(Almacen tipo, int64_t n, const Escala& escala, bool hayVacio,
                                 int32_t vacio) {
    tipo_ = tipo;
    escala_ = escala;
    hayVacio_ = hayVacio;
    vacio_ = vacio;
    finita_ = (tipo == Almacen::I16 && bFinitaEntera<int16_t>(escala)) ||
              (tipo == Almacen::I32 && bFinitaEntera<int32_t>(escala));
    switch (tipo) {
    case Almacen::I16: i16_.resize(size_t(n)); break;
    case Almacen::I32: i32_.resize(size_t(n)); break;
    case Almacen::F32: f32_.resize(size_t(n)); break;
    case Almacen::F64: f64_.resize(size_t(n)); break;
    }
}

FormaCanal ColumnaAnalogica::forma() const {
    return {tipo_, escala_, hayVacio_, vacio_};
}

void ColumnaAnalogica::vADoble(int64_t k) {
    if (tipo_ == Almacen::F64) return;
    f64_.resize(i32_.size());
    for (int64_t i = 0; i < k; ++i) {
        const int32_t raw = i32_[size_t(i)];
        f64_[size_t(i)] = hayVacio_ && raw == vacio_ ? kGap : double(raw);
    }
    Muestras<int32_t>().swap(i32_);
    tipo_ = Almacen::F64;
    hayVacio_ = false;
    finita_ = false;
}

void ColumnaAnalogica::vRecortar(int64_t n) {
    const size_t m = size_t(n);
    if (i16_.size() > m) i16_.resize(m);
    if (i32_.size() > m) i32_.resize(m);
    if (f32_.size() > m) f32_.resize(m);
    if (f64_.size() > m) f64_.resize(m);
}

int64_t ColumnaAnalogica::bytes() const {
    return int64_t(2 * i16_.size() + 4 * i32_.size() + 4 * f32_.size() + 8 * f64_.size());
}

template <class T>
void ColumnaAnalogica::vValoresDe(const T* raw, int64_t k0, int64_t k1, double* out) const {
    const int64_t n = k1 - k0;
    raw += k0;
    vEscalar(raw, n, escala_, out);
    if (!finita_)
        for (int64_t k = 0; k < n; ++k)
            out[k] = std::fabs(out[k]) <= std::numeric_limits<double>::max() ? out[k] : kGap;
    if (!hayVacio_) return;
    const T vacio = T(vacio_);
    for (int64_t k = 0; k < n; ++k) out[k] = raw[k] == vacio ? kGap : out[k];
}

void ColumnaAnalogica::vValores(int64_t k0, int64_t k1, double* out) const {
    switch (tipo_) {
    case Almacen::I16: vValoresDe(i16_.data(), k0, k1, out); break;
    case Almacen::I32: vValoresDe(i32_.data(), k0, k1, out); break;
    case Almacen::F32: vValoresDe(f32_.data(), k0, k1, out); break;
    case Almacen::F64: vValoresDe(f64_.data(), k0, k1, out); break;
    }
}

// The extreme raw samples give the extreme values: a scaling is monotonic,
// so only their order may turn. Should a scaled extreme not be finite (the
// scaling overflows there), those samples are gaps and the values are
// searched one by one.
template <class T>
void ColumnaAnalogica::vExtremosDe(const T* raw, int64_t n, double& lo, double& hi) const {
    // Without a branch, so that the loop runs on whole vectors: a missing or
    // non-finite sample stands in as the far end of each side.
    static constexpr T kTop = std::numeric_limits<T>::max(), kBottom = std::numeric_limits<T>::lowest();
    T rlo = kTop, rhi = kBottom;
    if constexpr (std::is_floating_point_v<T>) {
        for (int64_t k = 0; k < n; ++k) {
            const T s = raw[k];
            const bool fuera = !(s >= kBottom && s <= kTop); // NaN and infinities
            rlo = std::min(rlo, fuera ? kTop : s);
            rhi = std::max(rhi, fuera ? kBottom : s);
        }
    } else {
        // The gap code is masked out with bit operations: a test would
        // become a branch per sample.
        const T vacio = T(vacio_);
        const T usar = hayVacio_ ? T(-1) : T(0);
        T l = kTop, h = kBottom; // locals, so that no load may alias them
        for (int64_t k = 0; k < n; ++k) {
            const T s = raw[k];
            const T m = T(-T(s == vacio)) & usar;
            l = std::min(l, T((s & ~m) | (kTop & m)));
            h = std::max(h, T((s & ~m) | (kBottom & m)));
        }
        rlo = l;
        rhi = h;
    }
    const bool any = rlo <= rhi;
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    if (!any) return;
    const double a = escala_.apply(double(rlo)), b = escala_.apply(double(rhi));
    if (std::isfinite(a) && std::isfinite(b)) {
        lo = std::min(a, b);
        hi = std::max(a, b);
        return;
    }
    RunningRange r;
    double v;
    for (int64_t k = 0; k < n; ++k) {
        vValoresDe(raw, k, k + 1, &v);
        r.take(v);
    }
    lo = r.lo;
    hi = r.hi;
}

void ColumnaAnalogica::vExtremos(int64_t n, double& lo, double& hi) const {
    switch (tipo_) {
    case Almacen::I16: vExtremosDe(i16_.data(), n, lo, hi); break;
    case Almacen::I32: vExtremosDe(i32_.data(), n, lo, hi); break;
    case Almacen::F32: vExtremosDe(f32_.data(), n, lo, hi); break;
    case Almacen::F64: vExtremosDe(f64_.data(), n, lo, hi); break;
    }
}

// ---- RecordStore -------------------------------------------------------------

void RecordStore::vClear() {
    key_ = RecordFileKey{};
    complete_ = false;
    n_ = 0;
    stamps_.reset();
    tramos_.clear();
    analog_.clear();
    digital_.clear();
    analogRanges_.clear();
    digitalRanges_.clear();
    sharedTimes_.reset();
    sharedAnalog_.clear();
    declared_ = 0;
    dataFile_.clear();
    warning_.clear();
}

int RecordStore::dBegin(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount, bool porMarcas) {
    vClear();
    if (n < 0 || digitalCount < 0) return -1;
    // Sample numbers are ints throughout the program.
    if (n > int64_t(std::numeric_limits<int32_t>::max())) return -1;
    try {
        if (porMarcas) stamps_ = std::make_shared<std::vector<double>>(size_t(n), 0.0);
        analog_.resize(formas.size());
        for (size_t c = 0; c < formas.size(); ++c) {
            const FormaCanal& f = formas[c];
            analog_[c].vReservar(f.tipo, n, f.escala, f.hayVacio, f.vacio);
        }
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

void RecordStore::vShrink(int64_t n) {
    if (n < 0 || n >= n_) return;
    if (stamps_) stamps_->resize(size_t(n));
    for (auto& a : analog_) a.vRecortar(n);
    for (auto& d : digital_) d->resize(size_t((n + 63) / 64));
    n_ = n;
}

void RecordStore::vFinish(const RecordFileKey& key, const std::string& dataFile, int64_t declared) {
    declared_ = declared;
    dataFile_ = dataFile;
    // Ranges are taken from the samples on first request.
    analogRanges_.assign(size_t(analogCount()), Range{});
    digitalRanges_.assign(size_t(digitalCount()), Range{});
    sharedAnalog_.assign(size_t(analogCount()), {});
    key_ = key;
    complete_ = true;
}

void RecordStore::vTiempos(int64_t k0, int64_t k1, double* out) const {
    if (stamps_) {
        std::copy(stamps_->begin() + k0, stamps_->begin() + k1, out);
        return;
    }
    // Samples the rate table does not reach lie at 0.
    if (tramos_.empty() || tramos_.back().last < k1) std::fill(out, out + (k1 - k0), 0.0);
    for (const TramoTiempos& g : tramos_) {
        const int64_t a = std::max(k0, g.first), b = std::min(k1, g.last);
        for (int64_t k = a; k < b; ++k)
            out[k - k0] = g.periodUs > 0 ? double(g.before + double((k - g.first) * g.periodUs))
                                         : g.before + double(k - g.first) * 1000000.0 / g.rate;
    }
}

int64_t RecordStore::dPrimeraDesde(double t) const {
    if (std::isnan(t)) return 0; // nothing compares below it
    if (stamps_) return std::lower_bound(stamps_->begin(), stamps_->begin() + n_, t) - stamps_->begin();
    double at = 0.0;
    auto tiempo = [&](int64_t k) {
        vTiempos(k, k + 1, &at);
        return at;
    };
    for (const TramoTiempos& g : tramos_) {
        const int64_t last = std::min(g.last, n_);
        if (g.first >= last || tiempo(last - 1) < t) continue;
        // Where the segment's rate puts t, then the exact times either side.
        const double step = g.periodUs > 0 ? double(g.periodUs) : 1000000.0 / g.rate;
        const double guess = std::ceil((t - g.before) / step);
        int64_t k = g.first + int64_t(std::clamp(guess, 0.0, double(last - 1 - g.first)));
        while (k > g.first && tiempo(k - 1) >= t) --k;
        while (tiempo(k) < t) ++k;
        return k;
    }
    return n_;
}

int64_t RecordStore::bytes() const {
    int64_t total = stamps_ ? int64_t(8 * stamps_->size()) : 0;
    for (const auto& a : analog_) total += a.bytes();
    for (const auto& d : digital_) total += int64_t(8 * d->size());
    return total;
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

namespace {

// n doubles made a block at a time through a small buffer, so that the array
// is written once rather than zeroed first; fill(k0, k1, out) writes samples
// [k0, k1), k0 a multiple of 64.
template <class F>
std::shared_ptr<std::vector<double>> pPorBloques(int64_t n, F fill) {
    auto made = std::make_shared<std::vector<double>>();
    made->reserve(size_t(n));
    double block[1024];
    for (int64_t k0 = 0; k0 < n; k0 += 1024) {
        const int64_t k1 = std::min<int64_t>(n, k0 + 1024);
        fill(k0, k1, block);
        made->insert(made->end(), block, block + (k1 - k0));
    }
    return made;
}

} // namespace

std::shared_ptr<std::vector<double>> pExpandedBits(const uint64_t* bits, int64_t n, double base) {
    return pPorBloques(
        n, [&](int64_t k0, int64_t k1, double* out) { vExpandBits(bits + k0 / 64, k1 - k0, base, out); });
}

bool RecordStore::bValid(int kind, int number) const {
    if (!complete_ || number < 1) return false;
    if (kind == 0) return number <= analogCount();
    if (kind == 1) return number <= digitalCount();
    return false;
}

std::shared_ptr<const std::vector<double>> RecordStore::pSharedTimes() const {
    if (auto held = sharedTimes_.lock()) return held;
    if (stamps_) return stamps_;
    auto times = std::make_shared<std::vector<double>>(size_t(n_));
    vTiempos(0, n_, times->data());
    sharedTimes_ = times;
    return times;
}

int RecordStore::dCopy(int kind, int number, std::vector<double>& values, std::vector<double>& times) const {
    if (!bValid(kind, number)) return -1;
    try {
        times.resize(size_t(n_));
        vTiempos(0, n_, times.data());
        values.resize(size_t(n_));
        if (kind == 0)
            analog_[size_t(number - 1)].vValores(0, n_, values.data());
        else
            vExpandBits(digital_[size_t(number - 1)]->data(), n_, 0.0, values.data());
    } catch (const std::bad_alloc&) {
        values.clear();
        times.clear();
        throw; // the facade names the failure
    }
    return 0;
}

int RecordStore::dShare(int kind, int number, std::shared_ptr<const std::vector<double>>& values,
                        std::shared_ptr<const std::vector<double>>& times) const {
    if (!bValid(kind, number)) return -1;
    try {
        const size_t i = size_t(number - 1);
        if (kind == 0 && (values = sharedAnalog_[i].lock())) {
            times = pSharedTimes();
            return 0;
        }
        auto made = kind == 0 ? pPorBloques(n_, [&](int64_t k0, int64_t k1,
                                                    double* out) { analog_[i].vValores(k0, k1, out); })
                              : pExpandedBits(digital_[i]->data(), n_, 0.0);
        if (kind == 0) sharedAnalog_[i] = made;
        values = std::move(made);
        times = pSharedTimes();
    } catch (const std::bad_alloc&) {
        values.reset();
        throw; // the facade names the failure
    }
    return 0;
}

int RecordStore::dRange(int kind, int number, double* min, double* max) const {
    if (!bValid(kind, number)) return -1;
    const size_t i = size_t(number - 1);
    Range& r = kind == 0 ? analogRanges_[i] : digitalRanges_[i];
    if (!r.known && kind == 1) r = rDigitalRange(*digital_[i], n_);
    if (!r.known) {
        double lo, hi;
        analog_[i].vExtremos(n_, lo, hi);
        r = lo > hi ? Range{true, 0.0, 0.0} : Range{true, lo, hi}; // no samples, or all gaps
    }
    if (min) *min = r.lo;
    if (max) *max = r.hi;
    return 0;
}

int RecordStore::dShareBits(int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                            std::shared_ptr<const std::vector<double>>& times) const {
    if (!bValid(1, number)) return -1;
    times = pSharedTimes();
    bits = digital_[size_t(number - 1)];
    return 0;
}

int64_t dRecordMemory(int64_t n, double bytesPerSample, int analogCount, int digitalCount) {
    const double bytes =
        double(n) * (bytesPerSample + 8.0 * (double(analogCount) + double(digitalCount) + 1.0));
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
