// The overview of a record: for every block of kFilasPiramide samples, the
// lowest and highest value of each analogue channel, held in the type the
// channel is held in and scaled when read, and whether each digital channel
// is 0 and 1 somewhere in it. It answers the extremes of a long span without
// reading its samples, so a graph of a record larger than memory draws from
// it.
//
// A record decoded whole gets its overview in the same pass. A record read
// on demand gets it from a thread of its own, which reads the file with its
// own buffers: a few evenly spaced blocks first (the preview), so the graphs
// can draw at once, then every block in order. Blocks are written once, by
// one thread, and published with a release store; readers take only blocks
// that are published.
#pragma once

#include "records/record_store.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Piramide {
public:
    // Room for the blocks of n samples of channels of these forms.
    void vPreparar(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount);
    int64_t bloques() const { return bloques_; }
    // A record that held fewer samples than the room made for them.
    void vRecortar(int64_t n) { bloques_ = (n + kFilasPiramide - 1) / kFilasPiramide; }
    // Sums up the overview blocks that the rows hold (a store block holds a
    // whole number of them; the last of a record may be shorter). Blocks
    // already built are left as they are.
    void vTomar(const BloqueFilas& filas);
    bool bHecho(int64_t j) const { return hecho_[size_t(j)].load(std::memory_order_acquire) != 0; }
    int64_t dHechos() const { return hechos_.load(std::memory_order_acquire); }
    // Blocks [0, dPrefijo()) are all built.
    int64_t dPrefijo() const { return prefijo_.load(std::memory_order_acquire); }
    bool bCompleta() const { return dHechos() == bloques_; }
    // Folds the built blocks of [j0, j1) into lo / hi (scaled values); false
    // when some block there is not built yet.
    bool bPlegar(int kind, int c, int64_t j0, int64_t j1, double& lo, double& hi) const;
    // The built block nearest to j; -1 when none is.
    int64_t dCercano(int64_t j) const;

    // Waits, at most `limite`, until the preview is built or the build has
    // failed; false when it is not built.
    bool bEsperarVistaPrevia(std::chrono::milliseconds limite) const;
    // The preview's blocks, evenly spaced over the record.
    std::vector<int64_t> vMuestreo(int64_t cuantos) const;
    void vMuestreoListo(std::vector<int64_t> bloques);

    // Asked of the building thread, which stops at its next block.
    std::atomic<bool> parar{false};
    void vSetFallo(const std::string& fallo);
    std::string sFallo() const;

private:
    int64_t bloques_ = 0;
    std::vector<ColumnaAnalogica> lo_, hi_; // per analogue channel, one sample per block
    std::vector<std::vector<uint8_t>> dig_; // per digital channel: bit 0 a 0 there, bit 1 a 1
    std::unique_ptr<std::atomic<uint8_t>[]> hecho_;
    std::atomic<int64_t> hechos_{0};
    std::atomic<int64_t> prefijo_{0}; // blocks [0, prefijo_) are all built
    std::vector<int64_t> muestreo_;   // the preview's blocks, sorted, once muestreoListo_
    std::atomic<bool> muestreoListo_{false};
    mutable std::mutex mutexFallo_;
    std::string fallo_;
};

// Bytes the overview of n samples of such channels takes.
int64_t dBytesPiramide(int64_t n, const std::vector<FormaCanal>& formas, int digitalCount);

// Starts the thread that builds the overview of a record read on demand
// with `lector`: the preview first, then every block; it stops early when
// asked to (Piramide::parar). Readers see it grow through dPrefijo (a graph
// looks again while its source is not ready).
std::thread tConstruirPiramide(std::shared_ptr<Piramide> piramide, LectorBloque lector,
                               std::vector<FormaCanal> formas, int digitalCount, int64_t n);
// Overviews being built now, and those whose preview is not ready yet.
int dPiramidesEnCurso();
int dPiramidesSinVistaPrevia();
