// Qor record reader: a big-endian ".OSC" record file with two optional text
// companions beside it, ".FH" (start and trigger times) and ".DIG" (names of
// the digital signals).
//
// Layout of the ".OSC" file:
//   header, 29 bytes: u32 tag length, "OSC", 8 reserved bytes, u16 analogue
//     count A, u16 digital count D, u16 samples n, u16 period (us), u16 line
//     frequency (Hz), u32 reserved;
//   when D > 0, the digital event table: 4-byte entries (u16 position, u8
//     signal, u8 state 1 off / 2 on) ended by an all-zero entry; the entries
//     at position 0 give, in channel order, each channel's signal and state;
//   A analogue blocks: a 43-byte descriptor (u32 4, 4-byte name, u32 3,
//     3-byte units, three doubles scale1..scale3, u32 sample count) followed
//     by that many i16 samples; a sample s is s * scale1 / (scale2 * scale3),
//     except kQorVacio, which is no sample (a gap). Sample position i lies
//     at i x period microseconds; the rate is 1e6 / period, not rounded.
//
// Results: 0 success, -1 failure, unless said otherwise. Reached through the
// reader facade (record.h).
#pragma once

#include "records/record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kQorHeaderSize = 29;
inline constexpr int kQorDescriptorSize = 43;
// The sample a Qor record holds where a channel has no sample.
inline constexpr int16_t kQorVacio = 8192;

// The fixed header as stored in the file.
struct QorHeader {
    char tag[8] = {};       // bytes 0..6 as text (empty when byte 0 is 0)
    char reserved[12] = {}; // bytes 7..14 as text
    uint16_t analogCount = 0;
    uint16_t digitalCount = 0;
    uint16_t sampleCount = 0;
    uint16_t samplePeriod = 0; // microseconds
    uint16_t lineFrequency = 0;
    uint32_t reservedWord = 0; // bytes 25..28
};

// One analogue descriptor as stored in the file.
struct QorAnalogue {
    char name[5] = {}; // blanks at the end removed
    char units[4] = {};
    double scale1 = 0.0, scale2 = 0.0, scale3 = 0.0;
    uint32_t sampleCount = 0;
};

// Module state: the current record file (as the facade passes it).
extern std::string msFileDatosQor;

// Selects the record file: closes the previous one and opens `path` for
// reading. -1 when it cannot be opened.
int dSetFilesQor(const std::string& path);

// Reads the header (and the ".FH" times) into `head`. -1 when no file is
// open, the file is shorter than the header, the tag is not "OSC", or the
// header declares no samples or a sample period of 0.
int dReadHeadQor(GeneralHead& head);

int dReadAnalogicHeadQor(int number, const GeneralHead& head, AnalogicHead& channel);
int dReadDigitalHeadQor(int number, const GeneralHead& head, DigitalHead& channel);

void vGetNumSamplesQor(const GeneralHead& head, int& count);

// The conversion the readers end with. Either output may be null. The
// GeneralHead is cleared first and gets the ".FH" times of the current
// record; the AnalogicHead is cleared first.
void vQorToGeneral(const QorHeader* header, const QorAnalogue* analogue, GeneralHead* generalHead,
                   AnalogicHead* analogicHead);

// Reads a ".FH" file into startDate and triggerDate. 1 when both lines were
// read, -1 when the file is missing, unreadable or ends before line two.
int LeerFicheroFechas(const std::string& path, GeneralHead& head);

// Looks `signal` up in a ".DIG" file and writes its description into
// channel.name. 1 when found, 0 otherwise.
int DescripcionCanalDigital(const std::string& path, int signal, DigitalHead& channel);

// Path of a companion (ext ".FH" or ".DIG") of the record `oscPath`: the
// record's base name with `ext`, found beside it without regard to case;
// the expected name when no such file exists.
std::string sQorCompanionPath(const std::string& oscPath, const std::string& ext);

// The store of the record file `path`: `previo` while it holds the file as
// it is now, else a new decode of it (which selects the record in this
// reader); null (with the reason set) when it cannot be read.
class RecordStore;
std::shared_ptr<RecordStore> pStoreQor(const std::string& path, std::shared_ptr<RecordStore> previo);

// How many times a record file has been decoded since the start (for checks
// that further requests are answered from the store).
long dQorDecodeCount();
