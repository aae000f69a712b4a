#include "records/record_store.h"

#include "records/piramide.h"
#include "records/record.h"
#include "records/record_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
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
bool ColumnaAnalogica::bExtremosDe(const T* raw, int64_t k0, int64_t k1, double& rlo, double& rhi) const {
    raw += k0;
    const int64_t n = k1 - k0;
    // Without a branch, so that the loop runs on whole vectors: a missing or
    // non-finite sample stands in as the far end of each side.
    static constexpr T kTop = std::numeric_limits<T>::max(), kBottom = std::numeric_limits<T>::lowest();
    T rmin = kTop, rmax = kBottom;
    if constexpr (std::is_floating_point_v<T>) {
        for (int64_t k = 0; k < n; ++k) {
            const T s = raw[k];
            const bool fuera = !(s >= kBottom && s <= kTop); // NaN and infinities
            rmin = std::min(rmin, fuera ? kTop : s);
            rmax = std::max(rmax, fuera ? kBottom : s);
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
        rmin = l;
        rmax = h;
    }
    if (!(rmin <= rmax)) return false;
    const double a = escala_.apply(double(rmin)), b = escala_.apply(double(rmax));
    if (std::isfinite(a) && std::isfinite(b)) {
        rlo = double(a <= b ? rmin : rmax);
        rhi = double(a <= b ? rmax : rmin);
        return true;
    }
    double lo = std::numeric_limits<double>::infinity(), hi = -lo, v;
    for (int64_t k = 0; k < n; ++k) {
        vValoresDe(raw, k, k + 1, &v);
        if (v < lo) rlo = double(raw[k]), lo = v;
        if (v > hi) rhi = double(raw[k]), hi = v;
    }
    return lo <= hi;
}

bool ColumnaAnalogica::bExtremosCrudos(int64_t k0, int64_t k1, double& rlo, double& rhi) const {
    switch (tipo_) {
    case Almacen::I16: return bExtremosDe(i16_.data(), k0, k1, rlo, rhi);
    case Almacen::I32: return bExtremosDe(i32_.data(), k0, k1, rlo, rhi);
    case Almacen::F32: return bExtremosDe(f32_.data(), k0, k1, rlo, rhi);
    case Almacen::F64: return bExtremosDe(f64_.data(), k0, k1, rlo, rhi);
    }
    return false;
}

void ColumnaAnalogica::vExtremos(int64_t n, double& lo, double& hi) const {
    double rlo, rhi;
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    if (!bExtremosCrudos(0, n, rlo, rhi)) return;
    lo = escala_.apply(rlo);
    hi = escala_.apply(rhi);
}

void ColumnaAnalogica::vPonerCrudo(int64_t k, double raw) {
    switch (tipo_) {
    case Almacen::I16: i16_[size_t(k)] = int16_t(raw); break;
    case Almacen::I32: i32_[size_t(k)] = int32_t(raw); break;
    case Almacen::F32: f32_[size_t(k)] = float(raw); break;
    case Almacen::F64: f64_[size_t(k)] = raw; break;
    }
}

void ColumnaAnalogica::vPonerVacio(int64_t k) {
    if (tipo_ == Almacen::F32 || tipo_ == Almacen::F64)
        vPonerCrudo(k, kGap);
    else
        vPonerCrudo(k, double(vacio_));
}

// ---- BloqueFilas -------------------------------------------------------------

void BloqueFilas::vPreparar(const std::vector<FormaCanal>& formas, int digitalCount, int64_t first,
                            int64_t count) {
    k0 = first;
    rows = count;
    analog.assign(formas.size(), {});
    for (size_t c = 0; c < formas.size(); ++c) {
        const FormaCanal& f = formas[c];
        analog[c].vReservar(f.tipo, count, f.escala, f.hayVacio, f.vacio);
    }
    digital.assign(size_t(digitalCount), std::vector<uint64_t>(size_t((count + 63) / 64), 0));
}

void BloqueFilas::vRecortar(int64_t count) {
    rows = count;
    for (auto& a : analog) a.vRecortar(count);
    for (auto& d : digital) d.resize(size_t((count + 63) / 64));
}

int64_t BloqueFilas::bytes() const {
    int64_t total = 0;
    for (const auto& a : analog) total += a.bytes();
    for (const auto& d : digital) total += int64_t(8 * d.size());
    return total;
}

// ---- RecordStore -------------------------------------------------------------

namespace {

// Bits [s, s + n) of src into bits [d, d + n) of dst, whose other bits are
// left as they are only where dst's words start clear.
void vCopiarBits(const uint64_t* src, int64_t s, uint64_t* dst, int64_t d, int64_t n) {
    if ((s & 63) == 0 && (d & 63) == 0) {
        const int64_t words = n / 64;
        std::copy(src + s / 64, src + s / 64 + words, dst + d / 64);
        s += words * 64, d += words * 64, n -= words * 64;
    }
    for (int64_t i = 0; i < n; ++i)
        if ((src[(s + i) >> 6] >> ((s + i) & 63)) & 1) RecordStore::vSetBit(dst, d + i);
}

} // namespace

RecordStore::~RecordStore() {
    vDetenerConstruccion();
}

void RecordStore::vDetenerConstruccion() {
    if (piramide_) piramide_->parar.store(true);
    if (constructor_.joinable()) constructor_.join();
}

void RecordStore::vClear() {
    vDetenerConstruccion();
    key_ = RecordFileKey{};
    complete_ = false;
    n_ = 0;
    formas_.clear();
    digitalCount_ = 0;
    stamps_.reset();
    tramos_.clear();
    escrito_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cache_.clear();
        piramideEntera_ = false;
        bytesCache_ = 0;
        lecturas_ = 0;
        fallo_.clear();
    }
    capacidad_ = INT64_MAX;
    lector_ = nullptr;
    piramide_.reset();
    analogRanges_.clear();
    digitalRanges_.clear();
    sharedTimes_.reset();
    sharedAnalog_.clear();
    sharedBits_.clear();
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
        piramide_ = std::make_shared<Piramide>();
        piramide_->vPreparar(n, formas, digitalCount);
    } catch (const std::bad_alloc&) {
        vClear();
        return -1;
    }
    formas_ = formas;
    digitalCount_ = digitalCount;
    n_ = n;
    return 0;
}

void RecordStore::vShrink(int64_t n) {
    if (n < 0 || n >= n_) return;
    if (stamps_) stamps_->resize(size_t(n));
    piramide_->vRecortar(n);
    n_ = n;
}

BloqueFilas& RecordStore::rEscribir(int64_t k) {
    const int64_t k0 = k / kFilasBloque * kFilasBloque;
    if (escrito_ && escrito_->k0 == k0) return *escrito_;
    vCerrarEscritura();
    escrito_ = std::make_shared<BloqueFilas>();
    escrito_->vPreparar(formas_, digitalCount_, k0, std::min(kFilasBloque, n_ - k0));
    return *escrito_;
}

void RecordStore::vCerrarEscritura() {
    if (!escrito_) return;
    if (escrito_->k0 + escrito_->rows > n_) escrito_->vRecortar(std::max<int64_t>(0, n_ - escrito_->k0));
    if (escrito_->rows > 0) vGuardar(std::move(escrito_));
    escrito_.reset();
}

bool RecordStore::bLeerBloque(int64_t b, const LectorBloque& lector, std::string& reason) {
    auto bloque = std::make_shared<BloqueFilas>();
    const int64_t k0 = b * kFilasBloque;
    bloque->vPreparar(formas_, digitalCount_, k0, std::min(kFilasBloque, n_ - k0));
    if (!lector(*bloque, reason)) return false;
    vGuardar(std::move(bloque));
    return true;
}

void RecordStore::vGuardar(std::shared_ptr<BloqueFilas> bloque) {
    std::lock_guard<std::mutex> lock(mutex_);
    bytesCache_ += bloque->bytes();
    const int64_t b = bloque->k0 / kFilasBloque;
    cache_[b] = Entrada{std::move(bloque), ++reloj_};
}

void RecordStore::vFinish(const RecordFileKey& key, const std::string& dataFile, int64_t declared) {
    vCerrarEscritura();
    declared_ = declared;
    dataFile_ = dataFile;
    analogRanges_.assign(size_t(analogCount()), Range{});
    digitalRanges_.assign(size_t(digitalCount()), Range{});
    sharedAnalog_.assign(size_t(analogCount()), {});
    sharedBits_.assign(size_t(digitalCount()), {});
    key_ = key;
    complete_ = true;
}

void RecordStore::vFinishOnDemand(const RecordFileKey& key, const std::string& dataFile, int64_t declared,
                                  LectorBloque lector, int64_t capacidad) {
    vFinish(key, dataFile, declared);
    lector_ = std::move(lector);
    capacidad_ = capacidad;
    constructor_ = tConstruirPiramide(piramide_, lector_, formas_, digitalCount_, n_);
}

std::shared_ptr<const BloqueFilas> RecordStore::pBloque(int64_t b) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto it = cache_.find(b); it != cache_.end()) {
        it->second.uso = ++reloj_;
        return it->second.bloque;
    }
    if (!lector_) return nullptr;
    auto bloque = std::make_shared<BloqueFilas>();
    const int64_t k0 = b * kFilasBloque;
    bloque->vPreparar(formas_, digitalCount_, k0, std::min(kFilasBloque, n_ - k0));
    std::string reason;
    if (!lector_(*bloque, reason)) {
        fallo_ = reason;
        return nullptr;
    }
    ++lecturas_;
    bytesCache_ += bloque->bytes();
    // The least recently used blocks go until the cache is within its size
    // again; the block just read stays.
    while (bytesCache_ > capacidad_ && !cache_.empty()) {
        auto viejo = std::min_element(cache_.begin(), cache_.end(), [](const auto& x, const auto& y) {
            return x.second.uso < y.second.uso;
        });
        bytesCache_ -= viejo->second.bloque->bytes();
        cache_.erase(viejo);
    }
    cache_[b] = Entrada{bloque, ++reloj_};
    return bloque;
}

bool RecordStore::bEnCache(int64_t b) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cache_.count(b) != 0;
}

std::string RecordStore::sFallo() const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!fallo_.empty()) return fallo_;
    }
    return piramide_ ? piramide_->sFallo() : std::string();
}

namespace {

// Runs fill(block, k, end) over the pieces of [k0, k1) that lie in one block
// of the store; a block that cannot be read gets gap(k, end). false when one
// could not.
template <class Bloque, class Fill, class Gap>
bool bPorBloquesDelAlmacen(Bloque bloque, int64_t k0, int64_t k1, Fill fill, Gap gap) {
    bool ok = true;
    for (int64_t k = k0; k < k1;) {
        const int64_t b = k / kFilasBloque, fin = std::min(k1, (b + 1) * kFilasBloque);
        if (const auto blk = bloque(b)) {
            fill(*blk, k, fin);
        } else {
            gap(k, fin);
            ok = false;
        }
        k = fin;
    }
    return ok;
}

} // namespace

bool RecordStore::bValores(int c, int64_t k0, int64_t k1, double* out) const {
    const bool ok = bPorBloquesDelAlmacen(
        [this](int64_t b) { return pBloque(b); }, k0, k1,
        [&](const BloqueFilas& blk, int64_t k, int64_t fin) {
            blk.analog[size_t(c)].vValores(k - blk.k0, fin - blk.k0, out + (k - k0));
        },
        [&](int64_t k, int64_t fin) { std::fill(out + (k - k0), out + (fin - k0), kGap); });
    if (!ok) vSetReadFailure(dataFile_, sFallo());
    return ok;
}

bool RecordStore::bDigitales(int c, int64_t k0, int64_t k1, double* out) const {
    const bool ok = bPorBloquesDelAlmacen(
        [this](int64_t b) { return pBloque(b); }, k0, k1,
        [&](const BloqueFilas& blk, int64_t k, int64_t fin) {
            const uint64_t* bits = blk.digital[size_t(c)].data();
            int64_t i = k - blk.k0;
            double* o = out + (k - k0);
            // Up to a whole word bit by bit, then eight at a time.
            for (; (i & 63) != 0 && i < fin - blk.k0; ++i) *o++ = double((bits[i >> 6] >> (i & 63)) & 1);
            if (i < fin - blk.k0) vExpandBits(bits + (i >> 6), fin - blk.k0 - i, 0.0, o);
        },
        [&](int64_t k, int64_t fin) { std::fill(out + (k - k0), out + (fin - k0), 0.0); });
    if (!ok) vSetReadFailure(dataFile_, sFallo());
    return ok;
}

bool RecordStore::bBits(int c, int64_t k0, int64_t k1, uint64_t* out) const {
    std::fill(out, out + (k1 - k0 + 63) / 64, 0);
    const bool ok = bPorBloquesDelAlmacen([this](int64_t b) { return pBloque(b); }, k0, k1,
                                          [&](const BloqueFilas& blk, int64_t k, int64_t fin) {
                                              vCopiarBits(blk.digital[size_t(c)].data(), k - blk.k0, out,
                                                          k - k0, fin - k);
                                          },
                                          [](int64_t, int64_t) {});
    if (!ok) vSetReadFailure(dataFile_, sFallo());
    return ok;
}

bool RecordStore::bCrudos16(int c, int64_t k0, int64_t k1, int16_t* out) const {
    const bool ok = bPorBloquesDelAlmacen(
        [this](int64_t b) { return pBloque(b); }, k0, k1,
        [&](const BloqueFilas& blk, int64_t k, int64_t fin) {
            const int16_t* raw = blk.analog[size_t(c)].p16();
            std::copy(raw + (k - blk.k0), raw + (fin - blk.k0), out + (k - k0));
        },
        [&](int64_t k, int64_t fin) {
            std::fill(out + (k - k0), out + (fin - k0), int16_t(formas_[size_t(c)].vacio));
        });
    if (!ok) vSetReadFailure(dataFile_, sFallo());
    return ok;
}

void RecordStore::vPlegarExacto(int kind, int c, int64_t k0, int64_t k1, double& lo, double& hi) const {
    double buf[4096];
    for (int64_t k = k0; k < k1; k += 4096) {
        const int64_t fin = std::min<int64_t>(k1, k + 4096);
        if (kind == 0)
            bValores(c, k, fin, buf);
        else
            bDigitales(c, k, fin, buf);
        const RunningRange r = rRangeOf(buf, size_t(fin - k));
        lo = std::min(lo, r.lo);
        hi = std::max(hi, r.hi);
    }
}

void RecordStore::vPiramideEntera() const {
    // A record decoded whole sums its overview up on first need, as the
    // extremes were taken before: a decode that nobody asks that of pays
    // nothing for it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (piramideEntera_) return;
    for (const auto& [b, entrada] : cache_) piramide_->vTomar(*entrada.bloque);
    piramideEntera_ = true;
}

int RecordStore::dMinMax(int kind, int c, int64_t k0, int64_t k1, double& lo, double& hi) const {
    if (!bValid(kind, c + 1) || k0 < 0 || k1 < k0 || k1 > n_) return -1;
    if (!lector_) vPiramideEntera();
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    const int64_t P = kFilasPiramide;
    const int64_t j0 = (k0 + P - 1) / P, j1 = k1 / P; // the whole overview blocks
    if (k1 - k0 <= 2 * P || j1 <= j0) {
        vPlegarExacto(kind, c, k0, k1, lo, hi);
        return 0;
    }
    bool provisional = false;
    // An end outside the cache is widened to its whole overview block.
    auto extremo = [&](int64_t a, int64_t b, int64_t j) {
        if (a >= b) return;
        if (bEnCache(a / kFilasBloque))
            vPlegarExacto(kind, c, a, b, lo, hi);
        else if (!piramide_->bPlegar(kind, c, j, j + 1, lo, hi))
            provisional = true;
    };
    extremo(k0, j0 * P, j0 - 1);
    extremo(j1 * P, k1, j1);
    if (!piramide_->bPlegar(kind, c, j0, j1, lo, hi)) provisional = true;
    if (provisional && lo > hi) {
        // Nothing of the span is built yet: the nearest block that is stands in.
        const int64_t m = piramide_->dCercano((j0 + j1) / 2);
        if (m >= 0) piramide_->bPlegar(kind, c, m, m + 1, lo, hi);
    }
    return provisional ? 1 : 0;
}

int64_t RecordStore::dListos() const {
    if (!piramide_) return 0;
    if (!lector_) return n_; // decoded whole
    return piramide_->bCompleta() ? n_ : std::min(n_, piramide_->dPrefijo() * kFilasPiramide);
}

bool RecordStore::bCompleta() const {
    return piramide_ && (!lector_ || piramide_->bCompleta());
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
        if (g.periodUs > 0) {
            for (int64_t k = a; k < b; ++k)
                out[k - k0] = double(g.before + double((k - g.first) * g.periodUs));
            continue;
        }
        // A sample's place as a whole offset plus a 32-bit count, both exact
        // in a double and so is their sum: the loop runs on whole vectors.
        constexpr int64_t kTrozo = int64_t(1) << 30;
        for (int64_t c = a; c < b; c += kTrozo) {
            const double base = double(c - g.first);
            const auto m = static_cast<int32_t>(std::min(kTrozo, b - c));
            double* to = out + (c - k0);
            for (int32_t i = 0; i < m; ++i) to[i] = g.before + (base + double(i)) * 1000000.0 / g.rate;
        }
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
    std::lock_guard<std::mutex> lock(mutex_);
    return (stamps_ ? int64_t(8 * stamps_->size()) : 0) + bytesCache_;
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
            bValores(number - 1, 0, n_, values.data());
        else
            bDigitales(number - 1, 0, n_, values.data());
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
        auto made = pPorBloques(n_, [&](int64_t k0, int64_t k1, double* out) {
            if (kind == 0)
                bValores(int(i), k0, k1, out);
            else
                bDigitales(int(i), k0, k1, out);
        });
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
    Range& r = (kind == 0 ? analogRanges_ : digitalRanges_)[size_t(number - 1)];
    Range now = r;
    if (!now.known) {
        // A record read on demand answers from its preview at least, which
        // takes a few reads: the graph that asks sets its scale by it.
        if (lector_) piramide_->bEsperarVistaPrevia(std::chrono::seconds(2));
        double lo, hi;
        const bool final = dMinMax(kind, number - 1, 0, n_, lo, hi) == 0;
        now = lo > hi ? Range{final, 0.0, 0.0} : Range{final, lo, hi}; // all gaps
        if (final) r = now;
    }
    if (min) *min = now.lo;
    if (max) *max = now.hi;
    return 0;
}

int RecordStore::dShareBits(int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                            std::shared_ptr<const std::vector<double>>& times) const {
    if (!bValid(1, number)) return -1;
    auto& shared = sharedBits_[size_t(number - 1)];
    bits = shared.lock();
    if (!bits) {
        auto made = std::make_shared<std::vector<uint64_t>>(size_t((n_ + 63) / 64));
        bBits(number - 1, 0, n_, made->data());
        shared = made;
        bits = std::move(made);
    }
    times = pSharedTimes();
    return 0;
}

int64_t dCapacidadCache() {
    // A quarter of what there is, so the overview, the graphs and the rest of
    // the program keep room; never less than a few blocks of a wide record.
    return std::clamp<int64_t>(dMemoryBudget() / 4, int64_t(4) << 20, int64_t(1) << 30);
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
