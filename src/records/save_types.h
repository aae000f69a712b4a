// What a save hands between its parts: the channels to write, the source
// that delivers their values, the user's choices and the message of a
// refusal. Plain data: the windows and osctool feed the same engine.
#pragma once

#include "records/record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A refusal or failure: a key of the message file and, where the text has a
// place for it ("%s"), the path it concerns.
struct MensajeGrabado {
    std::string key;
    std::string path;
};

// One channel to be written.
struct CanalGrabar {
    std::string path;     // the channel's record file
    int recordFormat = 1; // 0 Qor, 1 COMTRADE
    int kind = 0;         // 0 analogue, 1 digital
    int number = 0;       // the channel's number in its record
    std::string label;    // its label in its graph
    int digitalOffset = 0;
    int signalNumber = 0; // Qor digital signal ("D%d" label of a Qor record), else 0
    double factor = 1.0;  // display scale factor of the trace
    double a = 1.0;       // multiplier and offset chosen by the COMTRADE writer
    double b = 0.0;
    int graph = 0; // where the window holds the trace
    int plot = 0;
    int sampleOffset = 0; // first position of the new record its record covers
    // A calculated channel (kind 0, over the record of `path`): its own
    // description; the source delivers its values.
    std::shared_ptr<const AnalogicHead> calculado;
};

struct FormaCanal; // records/record_store.h

// One channel's samples as a save reads them, a block at a time. Samples
// are counted from 0, the first sample of the channel's record.
class LectorCanal {
public:
    virtual ~LectorCanal() = default;
    // How many samples the source holds.
    virtual int64_t dMuestras() const = 0;
    // The values of samples [k0, k1) into out, as shown: analogue in the
    // shown units (kGap where there is none), digital 0.0 / 1.0 (offset
    // removed). -1 when they cannot be read.
    virtual int dValores(int64_t k0, int64_t k1, double* out) = 0;
    // True when the channel is digital and held as bits, which dBits gives
    // one per sample (bit k - k0 of out for sample k), every value 0 or 1.
    virtual bool bBits() const { return false; }
    virtual int dBits(int64_t k0, int64_t k1, uint64_t* out) { return -1; }
    // The smallest and the largest value of all its samples, gaps left out,
    // when the source knows them without a pass (false otherwise).
    virtual bool bExtremos(double& lo, double& hi) { return false; }
    // An analogue channel held as 16-bit samples: how they scale into the
    // values of dValores (false when it is held otherwise), and the samples
    // of [k0, k1) as held. A writer then works out each code once per
    // sample value, not once per sample.
    virtual bool bForma16(FormaCanal& forma) { return false; }
    virtual int dMuestras16(int64_t k0, int64_t k1, int16_t* out) { return -1; }
};

// A channel held whole as doubles (a calculated channel, a test's values,
// a trace plotted from an array); `base` is taken from every value.
class LectorArreglo : public LectorCanal {
public:
    explicit LectorArreglo(std::shared_ptr<const std::vector<double>> values, double base = 0.0)
        : values_(std::move(values)), base_(base) {}
    int64_t dMuestras() const override { return int64_t(values_->size()); }
    int dValores(int64_t k0, int64_t k1, double* out) override;

private:
    std::shared_ptr<const std::vector<double>> values_;
    double base_;
};

// Where a save reads its channels: a window's graphs or a record opened by
// osctool.
class FuenteGrabado {
public:
    virtual ~FuenteGrabado() = default;
    // The channels in the order of the window (graphs, then their rows).
    virtual int dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) = 0;
    // 1 when primary values are shown, 2 secondary.
    virtual int dSeleccionPrimario() const = 0;
    // The reader of a channel's samples as shown.
    virtual int dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) = 0;
    // Record files that open windows read (a save must not replace them).
    virtual std::vector<std::string> vRutasAbiertas() const { return {}; }
};

// The user's choices.
struct OpcionesGrabado {
    int format = 1;             // 0 Qor, 1 COMTRADE
    int revision = 1999;        // 1991, 1999 or 2013
    int dataForm = kDataBinary; // kDataAscii .. kDataFloat32
    bool cff = false;           // single-file .cff (revision 2013)
    std::string station, device;
    std::string start, trigger; // written form of the revision, or empty
};

// What a save reports beside its result.
struct InformeGrabado {
    bool textosCambiados = false; // commas or line ends in texts became blanks
    int64_t fueraDeFloat32 = 0;   // FLOAT32 values beyond a float, written as missing
};

// A channel ready to be written: its description and the reader of its
// values, placed on the axis of the new record.
struct CanalEscrito {
    CanalGrabar canal;
    AnalogicHead analog;
    DigitalHead digital;
    std::unique_ptr<LectorCanal> lector;
    int64_t first = 0; // positions [first, end) of the new record hold values
    int64_t end = 0;
    double escala = 1.0;      // applied to every value before it is written
    std::string codificacion; // code page of its record's texts (codepage.h)

    // The values at positions [p0, p1) times escala into out, kGap where
    // the channel's record has no sample. -1 when they cannot be read.
    int dValores(int64_t p0, int64_t p1, double* out) const;
    // The values as bits (bit p - p0 of out for position p), 0 where the
    // record has no sample; for a reader that holds bits (lector->bBits()).
    int dBits(int64_t p0, int64_t p1, uint64_t* out) const;
};
