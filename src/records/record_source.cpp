/*
 * Presents one record, named by its path, as a source of channels for a save. Every request
 * selects the record again and reads its header, since the facade answers by header.
 * dLeerCanalesGrabar lists the channels with their place in the graphs, and dAbrirCanal makes a
 * reader for one of them. That reader works on the shared store alone and needs no further
 * selection.
 */
#include "records/record_source.h"

#include "records/record_store.h"

#include <algorithm>

// dReadHead takes no path and describes the record dSetFiles selected, so the order matters and a
// failed selection skips the read.
int FuenteRegistro::dSeleccionar(GeneralHead& head) const {
    return dSetFiles(path_) == 0 && dReadHead(head) == 0 ? 0 : -1;
}

// On -1 the list may already hold the channels read before the failing one; use it only after 0.
int FuenteRegistro::dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) {
    channels.clear();
    GeneralHead head;
    if (dSeleccionar(head) != 0) {
        error = {"ERROR_READING_FILE", path_};
        return -1;
    }
    for (int kind = 0; kind < 2; ++kind) {
        const int count = kind == 0 ? head.analogCount : head.digitalCount;
        for (int number = 1; number <= count; ++number) {
            CanalGrabar c;
            c.path = path_;
            c.recordFormat = head.format;
            c.kind = kind;
            c.number = number;
            AnalogicHead a;
            DigitalHead d;
            const int read =
                kind == 0 ? dReadAnalogicHead(number, head, a) : dReadDigitalHead(number, head, d);
            if (read != 0) {
                error = {"ERROR_READING_FILE", path_};
                return -1;
            }
            c.label = kind == 0 ? a.name : d.name;
            // One graph per analogue channel; the digital ones share the next.
            c.graph = kind == 0 ? number : head.analogCount + 1;
            // With 3 analogue and 2 digital channels, the analogue ones get graphs 1 to 3, plot 1
            // each, and the digital ones graph 4, plots 1 and 2.
            c.plot = kind == 0 ? 1 : number;
            channels.push_back(std::move(c));
        }
    }
    return 0;
}

namespace {

// A channel read a block at a time from the store of the record's decode,
// held for as long as the save reads it: analogue values scaled from the
// samples as held, digital ones as the store's bits.
class LectorRegistro : public LectorCanal {
public:
    // An early return leaves n_ at -1, which bLeido reports as failure; a record of zero samples
    // still counts as read. From here on, a non-null bits_ is what marks the channel as digital.
    LectorRegistro(std::shared_ptr<const RecordStore> store, int kind, int number)
        : store_(std::move(store)), number_(number) {
        const int count = kind == 0 ? store_->analogCount() : store_->digitalCount();
        if (number < 1 || number > count) return;
        if (kind == 1 && store_->dShareBits(number, bits_, times_) != 0) return;
        n_ = store_->n();
    }
    bool bLeido() const { return n_ >= 0; }
    int64_t dMuestras() const override { return n_; }
    int dValores(int64_t k0, int64_t k1, double* out) override {
        if (k0 < 0 || k1 < k0 || k1 > n_) return -1;
        // Channel numbers count from 1, but the store's value calls take an index from 0.
        if (!bits_) return store_->bValores(number_ - 1, k0, k1, out) ? 0 : -1;
        // Rounded up to whole words: 64 samples need 1 word, 65 need 2.
        std::vector<uint64_t> own(size_t((k1 - k0 + 63) / 64));
        if (dBits(k0, k1, own.data()) != 0) return -1;
        vExpandBits(own.data(), k1 - k0, 0.0, out);
        return 0;
    }
    bool bBits() const override { return bool(bits_); }
    int dBits(int64_t k0, int64_t k1, uint64_t* out) override {
        if (!bits_ || k0 < 0 || k1 < k0 || k1 > n_) return -1;
        // vCopiarBits ORs into its target, so old bits in `out` would survive without this.
        std::fill(out, out + (k1 - k0 + 63) / 64, uint64_t(0));
        vCopiarBits(bits_->data(), k0, k1 - k0, out, 0);
        return 0;
    }
    bool bExtremos(double& lo, double& hi) override {
        return !bits_ && store_->dRange(0, number_, &lo, &hi) == 0;
    }
    // For an analogue channel `forma` is filled even when the answer is false; only I16 storage
    // can be read with dMuestras16.
    bool bForma16(FormaCanal& forma) override {
        if (bits_) return false;
        forma = store_->forma(number_ - 1);
        return forma.tipo == Almacen::I16;
    }
    int dMuestras16(int64_t k0, int64_t k1, int16_t* out) override {
        if (bits_ || store_->forma(number_ - 1).tipo != Almacen::I16 || k0 < 0 || k1 < k0 || k1 > n_)
            return -1;
        return store_->bCrudos16(number_ - 1, k0, k1, out) ? 0 : -1;
    }

private:
    std::shared_ptr<const RecordStore> store_;
    int number_;
    int64_t n_ = -1;
    std::shared_ptr<const std::vector<uint64_t>> bits_;
    std::shared_ptr<const std::vector<double>> times_;
};

} // namespace

int FuenteRegistro::dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) {
    GeneralHead head;
    if (dSeleccionar(head) != 0) return -1;
    std::shared_ptr<const RecordStore> store = pShareStore(head);
    if (!store) return -1;
    auto own = std::make_unique<LectorRegistro>(std::move(store), channel.kind, channel.number);
    // `lector` is replaced only after this check, so a failed open leaves the caller's reader
    // untouched.
    if (!own->bLeido()) return -1;
    lector = std::move(own);
    return 0;
}
