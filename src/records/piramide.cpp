/*
 * Keeps the lowest and highest value of every channel per block of samples, filled by one writer
 * while other threads read. Rows reach vTomar, which sums up each whole block, raises its flag and
 * then moves the count and the prefix on; bPlegar and dCercano answer from flagged blocks only.
 * vPreparar has to run before any of this, as it sizes the columns and flags. The thread at the
 * end drives the writer with two passes over the record, a sparse one and then a full one.
 */
#include "records/piramide.h"

#include <algorithm>

namespace {

std::atomic<int> g_enCurso{0}, g_sinVistaPrevia{0};

// Bit 0: the channel is 0 somewhere in bits [a, b); bit 1: it is 1 somewhere.
uint8_t dBanderas(const uint64_t* bits, int64_t a, int64_t b) {
    bool uno = false, cero = false;
    for (int64_t k = a; k < b && !(uno && cero);) {
        const int64_t w = k >> 6, bit = k & 63;
        const int64_t span = std::min<int64_t>(64 - bit, b - k);
        // A shift by 64 is undefined, so a whole word gets its mask apart. For [60, 70) the first
        // pass covers bits 60 to 63 of word 0, the second bits 0 to 5 of word 1.
        const uint64_t mask = (span == 64 ? ~uint64_t(0) : ((uint64_t(1) << span) - 1)) << bit;
        const uint64_t v = bits[size_t(w)] & mask;
        uno = uno || v != 0;
        cero = cero || v != mask;
        k += span;
    }
    return uint8_t((cero ? 1 : 0) | (uno ? 2 : 0));
}

void vPlegarValor(double v, double& lo, double& hi) {
    lo = v < lo ? v : lo; // NaN is left out: it compares false
    hi = v > hi ? v : hi;
}

} // namespace

void Piramide::vPreparar(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount) {
    // Rounds up, so a short tail gets a block of its own. hechos_ and prefijo_ are not reset here:
    // the object is expected to be new.
    bloques_ = (n + kFilasPiramide - 1) / kFilasPiramide;
    lo_.assign(formas.size(), {});
    hi_.assign(formas.size(), {});
    for (size_t c = 0; c < formas.size(); ++c) {
        const FormaCanal& f = formas[c];
        // An ASCII column may turn to doubles in any block.
        const Almacen tipo = f.puedeSerDoble ? Almacen::F64 : f.tipo;
        const bool vacio = f.hayVacio && tipo != Almacen::F64 && tipo != Almacen::F32;
        lo_[c].vReservar(tipo, bloques_, f.escala, vacio, f.vacio);
        hi_[c].vReservar(tipo, bloques_, f.escala, vacio, f.vacio);
    }
    dig_.assign(size_t(digitalCount), std::vector<uint8_t>(size_t(bloques_), 0));
    hecho_ = std::make_unique<std::atomic<uint8_t>[]>(size_t(bloques_));
    for (int64_t j = 0; j < bloques_; ++j) hecho_[size_t(j)].store(0, std::memory_order_relaxed);
}

void Piramide::vTomar(const BloqueFilas& filas) {
    const int64_t fin = filas.k0 + filas.rows;
    for (int64_t j = filas.k0 / kFilasPiramide; j * kFilasPiramide < fin && j < bloques_; ++j) {
        // The rows must start on a block boundary, or their first block is skipped. Rows holding
        // two and a half blocks from 0 fill blocks 0 and 1; block 2 is taken only when the record
        // has just three.
        const int64_t a = j * kFilasPiramide, b = std::min(a + kFilasPiramide, fin);
        // Only blocks the rows hold whole, or the record's last.
        if (a < filas.k0 || (b - a < kFilasPiramide && j + 1 < bloques_) || bHecho(j)) continue;
        for (size_t c = 0; c < lo_.size(); ++c) {
            double rlo, rhi;
            if (filas.analog[c].bExtremosCrudos(a - filas.k0, b - filas.k0, rlo, rhi)) {
                lo_[c].vPonerCrudo(j, rlo);
                hi_[c].vPonerCrudo(j, rhi);
            } else {
                lo_[c].vPonerVacio(j);
                hi_[c].vPonerVacio(j);
            }
        }
        for (size_t c = 0; c < dig_.size(); ++c)
            dig_[c][size_t(j)] = dBanderas(filas.digital[c].data(), a - filas.k0, b - filas.k0);
        // Comes after the column writes, so a reader that sees the flag also sees the values. The
        // count follows the flag, which lets bPlegar skip the flags once bCompleta holds.
        hecho_[size_t(j)].store(1, std::memory_order_release);
        hechos_.fetch_add(1, std::memory_order_acq_rel);
        // Relaxed is enough because only the building thread changes the prefix. With blocks 0 and
        // 5 built by the preview, it stands at 4 after block 3 and jumps to 6 after block 4.
        int64_t p = prefijo_.load(std::memory_order_relaxed);
        while (p < bloques_ && bHecho(p)) ++p;
        prefijo_.store(p, std::memory_order_release);
    }
}

// lo and hi are widened, not set, so the caller gives them their starting values. On false they
// cover just the built part of the span.
bool Piramide::bPlegar(int kind, int c, int64_t j0, int64_t j1, double& lo, double& hi) const {
    const bool completa = bCompleta();
    bool todos = true;
    if (kind == 1) {
        uint8_t f = 0;
        for (int64_t j = j0; j < j1; ++j) {
            if (!completa && !bHecho(j)) {
                todos = false;
                continue;
            }
            f |= dig_[size_t(c)][size_t(j)];
        }
        if (f & 1) vPlegarValor(0.0, lo, hi);
        if (f & 2) vPlegarValor(1.0, lo, hi);
        return todos;
    }
    double bl[256], bh[256];
    for (int64_t j = j0; j < j1;) {
        if (!completa && !bHecho(j)) {
            todos = false;
            ++j;
            continue;
        }
        // Gathers a run of built blocks to read in one call, no longer than the 256 places of bl
        // and bh.
        int64_t e = j + 1;
        while (e < j1 && e - j < 256 && (completa || bHecho(e))) ++e;
        lo_[size_t(c)].vValores(j, e, bl);
        hi_[size_t(c)].vValores(j, e, bh);
        for (int64_t i = 0; i < e - j; ++i) {
            // Both ends go into both lo and hi because a negative multiplier swaps them: raw 2 and
            // 5 times -10 give -20 and -50, so the raw low is the scaled high.
            vPlegarValor(bl[i], lo, hi);
            vPlegarValor(bh[i], lo, hi);
        }
        j = e;
    }
    return todos;
}

int64_t Piramide::dCercano(int64_t j) const {
    int64_t mejor = -1;
    auto tomar = [&](int64_t k) {
        // The strict comparison keeps the earlier candidate on a tie. For j = 50 with prefix 10
        // and preview blocks 44 and 52, it goes from 9 to 52 and stays there.
        if (k >= 0 && (mejor < 0 || std::llabs(k - j) < std::llabs(mejor - j))) mejor = k;
    };
    const int64_t p = prefijo_.load(std::memory_order_acquire);
    if (j < p) return j;
    if (p > 0) tomar(p - 1);
    if (muestreoListo_.load(std::memory_order_acquire)) {
        const auto it = std::lower_bound(muestreo_.begin(), muestreo_.end(), j);
        if (it != muestreo_.end()) tomar(*it);
        if (it != muestreo_.begin()) tomar(*(it - 1));
    }
    return mejor;
}

std::vector<int64_t> Piramide::vMuestreo(int64_t cuantos) const {
    std::vector<int64_t> bloques;
    for (int64_t i = 0; i < cuantos && bloques_ > 0; ++i) {
        // Takes the middle of each of `cuantos` equal parts: 10 blocks in 4 parts give 1, 3, 6, 8.
        // With 3 blocks the result is 0, 1, 1, 2, and the repeat is dropped.
        const int64_t j = (2 * i + 1) * bloques_ / (2 * cuantos);
        if (bloques.empty() || bloques.back() != j) bloques.push_back(j);
    }
    return bloques;
}

bool Piramide::bEsperarVistaPrevia(std::chrono::milliseconds limite) const {
    const auto fin = std::chrono::steady_clock::now() + limite;
    // A build stopped through `parar` leaves no failure text, so the wait then lasts until the
    // limit.
    while (!muestreoListo_.load(std::memory_order_acquire) && sFallo().empty() &&
           std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return muestreoListo_.load(std::memory_order_acquire);
}

void Piramide::vMuestreoListo(std::vector<int64_t> bloques) {
    // The list must be in place before the flag is raised, and stay unchanged afterwards, since
    // dCercano reads it without a lock.
    muestreo_ = std::move(bloques);
    muestreoListo_.store(true, std::memory_order_release);
}

void Piramide::vSetFallo(const std::string& fallo) {
    std::lock_guard<std::mutex> lock(mutexFallo_);
    fallo_ = fallo;
}

std::string Piramide::sFallo() const {
    std::lock_guard<std::mutex> lock(mutexFallo_);
    return fallo_;
}

// Follows the rounding and type choice of vPreparar and must change with it. One I16 channel, one
// F64 channel and 3 digital ones take 1 + 3 + 4 + 16 = 24 bytes a block.
int64_t dBytesPiramide(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount) {
    const int64_t bloques = (n + kFilasPiramide - 1) / kFilasPiramide;
    int64_t porBloque = 1 + digitalCount; // built flag, digital flags
    for (const FormaCanal& f : formas)
        porBloque += 2 * (f.puedeSerDoble || f.tipo == Almacen::F64 ? 8 : f.tipo == Almacen::I16 ? 2 : 4);
    return bloques * porBloque;
}

namespace {

void vConstruirPiramide(Piramide& p, const LectorBloque& lector, const std::vector<FormaCanal>& formas,
                        int digitalCount, int64_t n) {
    auto leer = [&](int64_t k0, int64_t rows) {
        BloqueFilas filas;
        filas.vPreparar(formas, digitalCount, k0, rows);
        std::string reason;
        if (!lector(filas, reason)) {
            p.vSetFallo(reason);
            return false;
        }
        p.vTomar(filas);
        return true;
    };
    // A few evenly spaced blocks first, so the graphs can draw at once.
    std::vector<int64_t> muestreo = p.vMuestreo(256);
    bool previa = true;
    for (const int64_t j : muestreo) {
        const int64_t k0 = j * kFilasPiramide;
        if (p.parar.load() || !leer(k0, std::min(kFilasPiramide, n - k0))) {
            previa = false;
            break;
        }
    }
    if (previa) p.vMuestreoListo(std::move(muestreo));
    // Lowered after a failed or stopped preview too, so the count does not stay raised for an
    // overview that will never have one.
    g_sinVistaPrevia.fetch_sub(1);
    if (!previa) return;
    // Goes over the whole record again; vTomar skips the preview's blocks, and the rising order
    // makes the prefix grow steadily.
    for (int64_t k0 = 0; k0 < n; k0 += kFilasBloque)
        if (p.parar.load() || !leer(k0, std::min(kFilasBloque, n - k0))) return;
}

} // namespace

std::thread tConstruirPiramide(std::shared_ptr<Piramide> piramide, LectorBloque lector,
                               std::vector<FormaCanal> formas, int digitalCount, int64_t n) {
    // Both counts rise before the thread exists, so a caller that asks right after this returns
    // already finds it counted. The lambda holds copies, and its shared pointer keeps the overview
    // alive until the build ends.
    g_enCurso.fetch_add(1);
    g_sinVistaPrevia.fetch_add(1);
    return std::thread([=] {
        vConstruirPiramide(*piramide, lector, formas, digitalCount, n);
        g_enCurso.fetch_sub(1);
    });
}

int dPiramidesEnCurso() {
    return g_enCurso.load();
}

int dPiramidesSinVistaPrevia() {
    return g_sinVistaPrevia.load();
}
