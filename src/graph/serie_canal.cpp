#include "graph/serie_canal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <mutex>
#include <vector>

#include "records/record.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Samples read at a time when the extremes are worked out.
constexpr int64_t kBloque = 4096;
// Each level of the envelope holds the extremes of 16 blocks of the level below.
constexpr int kBitsNivel = 4;
constexpr int64_t kPorNivel = int64_t(1) << kBitsNivel;

// A channel's times, and the store that holds them.
class SerieRegistro : public UiSerie {
public:
    explicit SerieRegistro(std::shared_ptr<const RecordStore> store) : store_(std::move(store)) {}
    int64_t size() const override { return store_->n(); }
    void xs(int64_t i0, int64_t i1, double* out) const override { store_->vTiempos(i0, i1, out); }
    int64_t lowerBound(double x) const override { return store_->dPrimeraDesde(x); }
    // A record read on demand draws at once from its overview's preview.
    int64_t ready() const override { return store_->dListos(); }

protected:
    std::shared_ptr<const RecordStore> store_;
};

// Min and max of the values per block of 16, of 256, ... : level k holds
// those of blocks of 16^k samples (the last block may be short); samples
// themselves are read from the source. Gaps are left out; a block of gaps
// only has lo > hi.
class Envolvente {
public:
    void vConstruir(const UiSerie& serie) {
        const int64_t n = serie.size();
        std::vector<double> mn((n + kPorNivel - 1) / kPorNivel), mx(mn.size());
        std::array<double, kBloque> v;
        for (int64_t a = 0; a < n; a += kBloque) {
            const int64_t b = std::min(n, a + kBloque);
            serie.ys(a, b, v.data());
            for (int64_t i = a; i < b; i += kPorNivel) {
                double lo = kInf, hi = -kInf;
                for (int64_t k = i; k < std::min(b, i + kPorNivel); ++k) {
                    lo = v[k - a] < lo ? v[k - a] : lo;
                    hi = v[k - a] > hi ? v[k - a] : hi;
                }
                mn[i / kPorNivel] = lo;
                mx[i / kPorNivel] = hi;
            }
        }
        mins_.push_back(std::move(mn));
        maxs_.push_back(std::move(mx));
        while (mins_.back().size() > 1) {
            const std::vector<double>& bmn = mins_.back();
            const std::vector<double>& bmx = maxs_.back();
            std::vector<double> cmn((bmn.size() + kPorNivel - 1) / kPorNivel, kInf), cmx(cmn.size(), -kInf);
            for (std::size_t i = 0; i < bmn.size(); ++i) {
                double& lo = cmn[i / kPorNivel];
                double& hi = cmx[i / kPorNivel];
                lo = bmn[i] < lo ? bmn[i] : lo;
                hi = bmx[i] > hi ? bmx[i] : hi;
            }
            mins_.push_back(std::move(cmn));
            maxs_.push_back(std::move(cmx));
        }
    }

    // Extremes of [i0, i1): ends that fill no whole block of a level are
    // taken from the level below, the samples from the source.
    void vRango(const UiSerie& serie, int64_t a, int64_t b, double& lo, double& hi) const {
        std::array<double, kPorNivel> v;
        auto muestras = [&](int64_t from, int64_t to) {
            serie.ys(from, to, v.data());
            for (int64_t i = 0; i < to - from; ++i) {
                lo = v[i] < lo ? v[i] : lo;
                hi = v[i] > hi ? v[i] : hi;
            }
        };
        auto bloques = [&](int nivel, int64_t from, int64_t to) {
            const std::vector<double>& mn = mins_[nivel - 1];
            const std::vector<double>& mx = maxs_[nivel - 1];
            for (int64_t i = from; i < to; ++i) {
                lo = mn[i] < lo ? mn[i] : lo;
                hi = mx[i] > hi ? mx[i] : hi;
            }
        };
        const int niveles = static_cast<int>(mins_.size());
        for (int nivel = 0, shift = 0; a < b; ++nivel, shift += kBitsNivel) {
            if (nivel == niveles) {
                bloques(nivel, a >> shift, ((b - 1) >> shift) + 1);
                break;
            }
            const int64_t mask = (int64_t(1) << (shift + kBitsNivel)) - 1;
            const int64_t aUp = std::min(b, (a + mask) & ~mask);
            const int64_t bDown = std::max(aUp, b & ~mask);
            if (nivel == 0) {
                if (a < aUp) muestras(a, aUp);
                if (bDown < b) muestras(bDown, b);
            } else {
                bloques(nivel, a >> shift, aUp >> shift);
                bloques(nivel, bDown >> shift, b >> shift);
            }
            a = aUp;
            b = bDown;
        }
    }

private:
    std::vector<std::vector<double>> mins_, maxs_;
};

class SerieAnalogica final : public SerieRegistro {
public:
    SerieAnalogica(std::shared_ptr<const RecordStore> store, int number, double factor)
        : SerieRegistro(std::move(store)), number_(number), factor_(factor) {}

    void ys(int64_t i0, int64_t i1, double* out) const override {
        store_->bValores(number_ - 1, i0, i1, out);
        if (factor_ != 1.0)
            for (int64_t i = 0; i < i1 - i0; ++i) out[i] *= factor_;
    }

    bool minMax(int64_t i0, int64_t i1, double& lo, double& hi) const override {
        double l = kInf, h = -kInf;
        if (store_->bBajoDemanda()) {
            // Its overview, never a pass over the whole file.
            store_->dMinMax(0, number_ - 1, i0, i1, l, h);
            if (!(l <= h)) return false;
            vEscalar(l, h);
        } else if (i0 == 0 && i1 == size()) {
            // The store keeps each channel's extremes; (0, 0) is also what
            // it gives for gaps only, which the envelope tells apart.
            store_->dRange(0, number_, &l, &h);
            vEscalar(l, h);
            if (l == 0.0 && h == 0.0) {
                l = kInf;
                h = -kInf;
                envolvente().vRango(*this, i0, i1, l, h);
            }
        } else if (i0 < i1) {
            envolvente().vRango(*this, i0, i1, l, h);
        }
        if (!(l <= h)) return false;
        lo = l;
        hi = h;
        return true;
    }

    void arrays(UiArray& x, UiArray& y) const override {
        UiArray valores;
        store_->dShare(0, number_, valores, x);
        if (factor_ != 1.0 && valores) {
            auto escalados = std::make_shared<std::vector<double>>(*valores);
            for (double& v : *escalados) v *= factor_;
            valores = std::move(escalados);
        }
        y = std::move(valores);
    }

private:
    // The extremes of the stored values as this trace shows them (a negative
    // factor turns them round).
    void vEscalar(double& l, double& h) const {
        l *= factor_;
        h *= factor_;
        if (l > h) std::swap(l, h);
    }

    const Envolvente& envolvente() const {
        std::call_once(hecha_, [this] { envolvente_.vConstruir(*this); });
        return envolvente_;
    }

    int number_;
    double factor_;
    mutable std::once_flag hecha_;
    mutable Envolvente envolvente_;
};

class SerieDigital final : public SerieRegistro {
public:
    SerieDigital(std::shared_ptr<const RecordStore> store, int number, double base)
        : SerieRegistro(std::move(store)), number_(number), base_(base) {}

    void ys(int64_t i0, int64_t i1, double* out) const override {
        store_->bDigitales(number_ - 1, i0, i1, out);
        if (base_ != 0.0)
            for (int64_t i = 0; i < i1 - i0; ++i) out[i] += base_;
    }

    bool minMax(int64_t i0, int64_t i1, double& lo, double& hi) const override {
        double l = kInf, h = -kInf;
        if (i0 >= i1) return false;
        store_->dMinMax(1, number_ - 1, i0, i1, l, h);
        if (!(l <= h)) return false;
        lo = base_ + l;
        hi = base_ + h;
        return true;
    }

    void arrays(UiArray& x, UiArray& y) const override {
        std::shared_ptr<const std::vector<uint64_t>> bits;
        store_->dShareBits(number_, bits, x);
        y = bits ? pExpandedBits(bits->data(), size(), base_) : nullptr;
    }

private:
    int number_;
    double base_;
};

} // namespace

UiSerieRef pSerieAnalogica(std::shared_ptr<const RecordStore> store, int number, double factor) {
    if (!store || number < 1 || number > store->analogCount()) return nullptr;
    return std::make_shared<const SerieAnalogica>(std::move(store), number, factor);
}

UiSerieRef pSerieDigital(std::shared_ptr<const RecordStore> store, int number, double base) {
    if (!store || number < 1 || number > store->digitalCount()) return nullptr;
    return std::make_shared<const SerieDigital>(std::move(store), number, base);
}
