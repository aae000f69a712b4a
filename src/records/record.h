// Record model and reader facade.
//
// The rest of the program sees a record only through these three
// descriptions and one way of getting a channel's samples. Each open record
// has a handle (registro.h) holding what was read of it; the facade's
// requests name a record by the header read from it and are answered
// through its handle, with the reader's result unchanged.
//
// Texts are fixed char arrays terminated by a zero: a text of n characters
// holds at most n - 1 (longer texts are cut). Paths are whole std::strings:
// they are never cut.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// One segment of constant sampling rate. Samples are numbered from 1; the
// segment covers startSample + 1 .. endSample.
struct GrupoFrecuencia {
    double rate = 0.0;   // samples per second; 0 or less: timed by time stamps
    int startSample = 0; // last sample of the previous segment, 0 for the first
    int endSample = 0;   // last sample of this segment
};

// dataFormat values. BINARY32 and FLOAT32 come with COMTRADE 2013 records.
enum : int {
    kDataAscii = 0,
    kDataBinary = 1,
    kDataBinary32 = 2,
    kDataFloat32 = 3,
};

// The record header. Every field is zero (texts empty) unless a reader sets
// it. The header owns its rate table, so a copy by value stays valid.
struct GeneralHead {
    int format = 0;      // 0 Qor, 1 COMTRADE
    std::string cfgPath; // path of the record as selected, upper case
    std::string ruta;    // the same as it was given: the record's handle (registro.h)
    int totalChannels = 0;
    int analogCount = 0;
    int digitalCount = 0;
    double lineFrequency = 0.0; // Hz
    int rateCount = 0;          // == rates.size(), at least 1 once read
    std::vector<GrupoFrecuencia> rates;
    char stationName[65] = {};
    char deviceId[65] = {};
    int revisionYear = 0;    // year of the first line (1999, 2013) or 0
    bool layout1999 = false; // its channel lines have the 1999 fields (COMTRADE)
    char startDate[30] = {}; // as written in the file
    char triggerDate[30] = {};
    int dataFormat = 0; // kDataAscii .. kDataFloat32
    double timeMult = 0.0;
    std::string timeCodes;    // COMTRADE 2013: "time_code,local_code" as written, else ""
    std::string qualityCodes; // COMTRADE 2013: "tmq_code,leapsec" as written, else ""
    char qorTag[8] = {};
    char qorReserved[12] = {};
    int sampleCount = 0;       // Qor only; COMTRADE takes it from rates
    uint16_t samplePeriod = 0; // Qor only, microseconds
    uint16_t qorHeaderWord = 0;
    char triggerStamp[30] = {}; // compact time, set when a save is prepared
    char startStamp[30] = {};
    double duration = 0.0; // seconds
    int sampleOffset = 0;  // set by the save engine
    // The sample times (µs) of a save timed by stamps, on the first source:
    // set by the save engine, written as the new record's stamps.
    std::shared_ptr<const std::vector<double>> marcasGrabado;
    std::string textEncoding; // code page of the record's texts (codepage.h), "" unknown
};

struct AnalogicHead {
    int number = 0;
    char name[65] = {};
    char phase[3] = {};
    char circuit[65] = {};
    char units[39] = {};
    double a = 0.0; // value = a * sample + b
    double b = 0.0;
    double qorScale1 = 0.0;
    double qorScale2 = 0.0;
    double qorScale3 = 0.0;
    double skew = 0.0; // microseconds
    int min = 0;
    int max = 0;
    double primary = 0.0;
    double secondary = 0.0;
    char scaleBase = 0; // 'P' or 'S'
};

struct DigitalHead {
    int number = 0;
    char name[65] = {};
    char phase[3] = {};
    char circuit[65] = {};
    int normalState = 0;
};

// COMTRADE revisions from 1999 on (1999, 2013) share the channel layouts,
// the "S" scaling and the day-first date form.
inline bool bRevision1999(int revisionYear) {
    return revisionYear >= 1999;
}

// The rules a COMTRADE record is read by: 1991, 1999 and 2013 as written;
// any other year (1997, none at all) by the layout of its channel lines.
inline bool bRules1999(const GeneralHead& head) {
    if (head.revisionYear == 1991) return false;
    if (head.revisionYear == 1999 || head.revisionYear == 2013) return true;
    return head.layout1999;
}

// A missing sample (a gap) is NaN in a channel's values; the readers deliver
// no other value that is not finite. Gaps are not drawn and every readout
// and computation skips them.
inline constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
inline bool bGap(double v) {
    return std::isnan(v);
}

// Copies text into a fixed field of n characters, cutting it to n - 1 bytes
// (never in the middle of a UTF-8 sequence when the text is valid UTF-8).
void vCopyText(char* target, size_t n, const std::string& text);
template <size_t N>
inline void vCopyText(char (&target)[N], const std::string& text) {
    vCopyText(target, N, text);
}

// Names are kept as the bytes of the file. For display: valid UTF-8 stays as
// it is; anything else is taken as Windows-1252 (a superset of Latin-1).
std::string sTextoUtf8(const char* text);

// A companion file (data file, .FH, .DIG) beside its record: the path itself
// when it exists, else an entry of the same folder whose name matches without
// regard to case, else the path unchanged.
std::string sFindCompanion(const std::string& path);

// ---- Facade -------------------------------------------------------------
// Results: 0 success, -1 failure. Channel numbers count from 1 in their kind
// (kind 0 analogue, 1 digital). `head` is a header dReadHead returned: it
// names its record, and the request is about that record as its files are
// now.

// Selects a record by its .CFG/.CFF (COMTRADE) or .OSC (Qor) path (opens its
// handle, or finds it open): the record dReadHead describes. The extension
// is taken from the last path component, without regard to case; any other
// extension is refused.
int dSetFiles(const std::string& path);
// Selects a record for its header and channel descriptions: a COMTRADE data
// file is neither looked for nor opened now (a missing one does not fail the
// selection); it is opened only when samples are asked for.
int dSetFilesCabecera(const std::string& path);
// The data file a record is read from as named beside it: the .dat (or .DAT,
// after the letter case of the extension) of a .cfg, the record itself for a
// .cff or .osc; empty for another extension. sFindCompanion finds it in
// another letter case.
std::string sRutaDatosEsperada(const std::string& path);
// Every file a record is made of, as found beside it: the record itself,
// its data file (COMTRADE .cfg) or its .FH and .DIG companions (Qor).
std::vector<std::string> vFicherosRegistro(const std::string& path);
int dReadHead(GeneralHead& head);
void vGetNumSamples(const GeneralHead& head, int& count);
int dReadAnalogicHead(int number, const GeneralHead& head, AnalogicHead& channel);
int dReadDigitalHead(int number, const GeneralHead& head, DigitalHead& channel);

// Copying readers: values and times are replaced by new arrays of n samples
// owned by the caller (analogue in primary units, kGap where the record has
// no sample; digital 0.0 or 1.0; times in microseconds from the start of the
// record, sample 1 at 0).
int dReadAllAnalogicValue(const GeneralHead& head, int number, std::vector<double>& values,
                          std::vector<double>& times);
int dReadAllDigitalValue(const GeneralHead& head, int number, std::vector<double>& values,
                         std::vector<double>& times);

// Shared access: arrays of doubles made from the store on the first request
// and handed out again while someone holds them; they never change once
// handed out (a new decode makes new arrays). All channels of one record
// share one times array. Digital channels are expanded to doubles on each
// call.
int dShareChannel(const GeneralHead& head, int kind, int number,
                  std::shared_ptr<const std::vector<double>>& values,
                  std::shared_ptr<const std::vector<double>>& times);

// The store of the current record (decoded when needed), for a consumer that
// reads its samples as held, block by block, for as long as it keeps it: a
// later decode of another record or of a changed file leaves it as it is.
// Null (with the reason set) when the samples cannot be read, and for a
// calculated record, which has no store.
class RecordStore;
std::shared_ptr<const RecordStore> pShareStore(const GeneralHead& head);

// Block reads for a consumer that streams a record: the values of analogue
// channel `number` (as delivered above) and the times of samples [k0, k1)
// (from 0) into out. -1 when the range is not inside the samples present.
int dReadAnalogBlock(const GeneralHead& head, int number, int64_t k0, int64_t k1, double* out);
int dReadTimesBlock(const GeneralHead& head, int64_t k0, int64_t k1, double* out);

// Smallest and largest delivered value of a channel, from the store (decodes
// the record if it is not there yet). NaN samples are left out.
int dReadChannelRange(const GeneralHead& head, int kind, int number, double* min, double* max);

// A digital channel as the store packs it, one bit per sample (bit k % 64 of
// word k / 64), with the shared times: what a consumer that does not want a
// double per sample reads.
int dShareDigitalBits(const GeneralHead& head, int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                      std::shared_ptr<const std::vector<double>>& times);
// Expands n packed bits to base + 0.0 / base + 1.0, in one pass.
void vExpandBits(const uint64_t* bits, int64_t n, double base, double* out);
// The same as a new array, written once (not zeroed first).
std::shared_ptr<std::vector<double>> pExpandedBits(const uint64_t* bits, int64_t n, double base);
// ORs the n packed bits of src from bit `from` on into dst from bit `at`
// on (bit k of word k / 64, as above).
void vCopiarBits(const uint64_t* src, int64_t from, int64_t n, uint64_t* dst, int64_t at);

// How many samples per channel the data file holds (`present`) of those the
// header declares (`declared`). A cut data file gives fewer: the channels
// then hold only the samples present. Decodes the record when it is not in
// the store.
int dReadSampleCounts(const GeneralHead& head, int& present, int& declared);
// The warning to show once for such a record ("FILE holds P of N samples"),
// followed by the data fields read as gaps because they are not numbers
// ("FILE, line L, field F: ..."); empty when there is neither.
std::string sShortDataWarning(const GeneralHead& head);

// Why the last facade request failed: one line naming the file and the
// reason ("/r/a.dat: missing (the data file of a.cfg)", "/r/a.cfg, line 2:
// ..."). Empty after a request that succeeded.
const std::string& sReadFailure();
// Set by the readers when they fail.
void vSetReadFailure(const std::string& file, const std::string& reason);
// Sets again a reason sReadFailure gave before.
void vRestoreReadFailure(const std::string& failure);

// Nearest integer, halves away from zero.
int dRedondeo(double x);

// ---- Progress hook --------------------------------------------------------
// The value readers show a modal progress dialog while they decode a file.
// The engine installs a hook; without one nothing is shown. Begin carries the
// title (the record path) and the label key "READING_FILE"; Update a percent.
enum class ProgressEvent { Begin, Update, End };
using ProgressHook = std::function<void(ProgressEvent event, const std::string& title, int percent)>;
void vSetProgressHook(ProgressHook hook);
void vProgressBegin(const std::string& title);
void vProgressUpdate(int percent);
void vProgressEnd();
