#include "records/record_source.h"

#include <algorithm>

int FuenteRegistro::dSeleccionar(GeneralHead& head) const {
    return dSetFiles(path_) == 0 && dReadHead(head) == 0 ? 0 : -1;
}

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
            c.plot = kind == 0 ? 1 : number;
            channels.push_back(std::move(c));
        }
    }
    return 0;
}

namespace {

// A channel of the current record: analogue values read a block at a time,
// digital ones as the store's bits.
class LectorRegistro : public LectorCanal {
public:
    LectorRegistro(const GeneralHead& head, int kind, int number) : head_(head), number_(number) {
        int present = 0, declared = 0;
        if (dReadSampleCounts(head_, present, declared) == 0) n_ = present;
        if (kind == 1 && dShareDigitalBits(head_, number_, bits_, times_) != 0) n_ = -1;
    }
    bool bLeido() const { return n_ >= 0; }
    int64_t dMuestras() const override { return n_; }
    int dValores(int64_t k0, int64_t k1, double* out) override {
        if (!bits_) return dReadAnalogBlock(head_, number_, k0, k1, out);
        if (k0 < 0 || k1 < k0 || k1 > n_) return -1;
        std::vector<uint64_t> own(size_t((k1 - k0 + 63) / 64));
        if (dBits(k0, k1, own.data()) != 0) return -1;
        vExpandBits(own.data(), k1 - k0, 0.0, out);
        return 0;
    }
    bool bBits() const override { return bool(bits_); }
    int dBits(int64_t k0, int64_t k1, uint64_t* out) override {
        if (!bits_ || k0 < 0 || k1 < k0 || k1 > n_) return -1;
        std::fill(out, out + (k1 - k0 + 63) / 64, uint64_t(0));
        vCopiarBits(bits_->data(), k0, k1 - k0, out, 0);
        return 0;
    }
    bool bExtremos(double& lo, double& hi) override {
        return !bits_ && dReadChannelRange(head_, 0, number_, &lo, &hi) == 0;
    }
    bool bForma16(FormaCanal& forma) override {
        return !bits_ && dReadStoredForm16(head_, number_, forma) == 0;
    }
    int dMuestras16(int64_t k0, int64_t k1, int16_t* out) override {
        return bits_ ? -1 : dReadStoredBlock16(head_, number_, k0, k1, out);
    }

private:
    GeneralHead head_;
    int number_;
    int64_t n_ = -1;
    std::shared_ptr<const std::vector<uint64_t>> bits_;
    std::shared_ptr<const std::vector<double>> times_;
};

} // namespace

int FuenteRegistro::dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) {
    GeneralHead head;
    if (dSeleccionar(head) != 0) return -1;
    auto own = std::make_unique<LectorRegistro>(head, channel.kind, channel.number);
    if (!own->bLeido()) return -1;
    lector = std::move(own);
    return 0;
}
