#include "records/record.h"
#include "records/ruta.h"
#include "records/texto_visible.h"

#include "records/comtrade_cfg.h"
#include "records/comtrade_dat.h"
#include "records/comtrade_text.h"
#include "records/qor.h"
#include "records/record_store.h"
#include "records/registro.h"
#include "records/registro_calculado.h"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace {

ProgressHook g_progress;
std::string g_failure;

// The record dSetFiles named last, whose header dReadHead gives: its handle
// (not held, so that a record let go of is not kept by the facade), or the
// reason why it could not be opened or its header did not read.
struct Eleccion {
    std::string ruta;
    std::weak_ptr<Registro> registro;
    std::string fallo;
} g_eleccion;

// Every facade request about the record `path`: the result, with a reason
// whenever it failed, and an allocation failure anywhere in a reader turned
// into its failure result.
template <class Request>
int dRequest(const std::string& path, Request&& request) {
    g_failure.clear();
    int rc;
    try {
        rc = request();
    } catch (const std::bad_alloc&) {
        vSetReadFailure(path, "not enough memory to read it");
        rc = -1;
    } catch (const std::length_error&) {
        vSetReadFailure(path, "too large to read");
        rc = -1;
    }
    if (rc != 0 && g_failure.empty()) vSetReadFailure(path, "cannot be read");
    return rc;
}

// A request about the record a header was read from, through its handle as
// its files are now.
template <class Call>
int dHandleRequest(const GeneralHead& head, Call&& call) {
    return dRequest(head.ruta, [&] {
        if (head.ruta.empty()) {
            vSetReadFailure(head.cfgPath, "no record was read for this header");
            return -1;
        }
        const std::shared_ptr<Registro> r = pRegistro(head.ruta, true);
        return r ? call(*r) : -1;
    });
}

std::string sChannelName(int kind, int number) {
    return std::string(kind == 0 ? "analogue" : "digital") + " channel " + std::to_string(number);
}

// A calculated record holds analogue channel 1 only.
int dCanalCalculado(const Registro& r, int kind, int number) {
    if (kind == 0 && number == 1) return 0;
    vSetReadFailure(r.ruta(), "has no " + sChannelName(kind, number));
    return -1;
}

// A request about one channel: answered by `calculado` for a calculated
// record, else by `call` from the record's store, with the reason when the
// channel is not in the record.
template <class Calculado, class Call>
int dChannelRequest(const GeneralHead& head, int kind, int number, Calculado&& calculado, Call&& call) {
    return dHandleRequest(head, [&](Registro& r) {
        if (const RegistroCalculado* c = r.pCalculado())
            return dCanalCalculado(r, kind, number) != 0 ? -1 : calculado(*c);
        RecordStore* s = r.pStore();
        if (!s) return -1;
        const int count = kind == 0 ? s->analogCount() : s->digitalCount();
        if (number < 1 || number > count) {
            vSetReadFailure(r.ruta(), "has no " + sChannelName(kind, number));
            return -1;
        }
        return call(*s);
    });
}

// What a request answers for a calculated record when it has no such thing.
int dSinCalculado(const RegistroCalculado&) {
    return -1;
}

// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t dUtf8Length(const unsigned char* s, size_t n, size_t i) {
    const unsigned char c = s[i];
    size_t len;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4;
    else
        return 0;
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((s[i + k] & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && s[i + 1] < 0xA0) return 0; // overlong
    if (c == 0xED && s[i + 1] > 0x9F) return 0; // surrogates
    if (c == 0xF0 && s[i + 1] < 0x90) return 0;
    if (c == 0xF4 && s[i + 1] > 0x8F) return 0;
    return len;
}

bool bValidUtf8(const unsigned char* s, size_t n) {
    for (size_t i = 0; i < n;) {
        const size_t len = dUtf8Length(s, n, i);
        if (!len) return false;
        i += len;
    }
    return true;
}

void vAppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

void vCopyText(char* target, size_t n, const std::string& text) {
    if (!target || n == 0) return;
    size_t len = text.size();
    if (len > n - 1) {
        len = n - 1;
        // Do not leave half a character of a UTF-8 text behind.
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        if (bValidUtf8(s, text.size()))
            while (len > 0 && (s[len] & 0xC0) == 0x80) --len;
    }
    text.copy(target, len);
    target[len] = 0;
}

std::string sTextoUtf8(const char* text) {
    if (!text) return {};
    const size_t n = std::char_traits<char>::length(text);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (bValidUtf8(s, n)) return std::string(text, n);
    // Windows-1252 for 0x80..0x9F; the rest of the high half is Latin-1.
    static const unsigned short k1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                             0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const unsigned c = s[i];
        vAppendUtf8(out, (c >= 0x80 && c < 0xA0) ? k1252[c - 0x80] : c);
    }
    return out;
}

std::string sFindCompanion(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = sNombreBase(path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (comtrade::bEqualNoCase(e->d_name, name)) {
            found =
                slash == std::string::npos ? std::string(e->d_name) : path.substr(0, slash + 1) + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found.empty() ? path : found;
}

std::string sRutaDatosEsperada(const std::string& path) {
    const std::string ext = sExtension(path);
    if (ext != ".CFG") return ext == ".CFF" || ext == ".OSC" ? path : std::string();
    // The data file's expected name has the letter case of the record's
    // extension (it is found without regard to case).
    const size_t dot = path.size() - ext.size();
    const bool lower = path[dot + 1] >= 'a' && path[dot + 1] <= 'z';
    return path.substr(0, dot) + (lower ? ".dat" : ".DAT");
}

namespace {

int dSeleccionar(const std::string& path, bool soloCabecera) {
    return dRequest(path, [&] {
        std::shared_ptr<Registro> registro;
        const int rc = dAbrirRegistro(path, soloCabecera, registro);
        g_eleccion = {path, registro, rc == 0 ? std::string() : sReadFailure()};
        return rc == -1 ? -1 : 0;
    });
}

} // namespace

int dSetFiles(const std::string& path) {
    return dSeleccionar(path, false);
}

int dSetFilesCabecera(const std::string& path) {
    return dSeleccionar(path, true);
}

int dReadHead(GeneralHead& head) {
    return dRequest(g_eleccion.ruta, [&] {
        std::shared_ptr<Registro> registro = g_eleccion.registro.lock();
        if (!registro && g_eleccion.fallo.empty()) registro = pRegistro(g_eleccion.ruta, true);
        if (!registro) {
            head.cfgPath = sMayusculas(g_eleccion.ruta);
            head.ruta = g_eleccion.ruta;
            if (!g_eleccion.fallo.empty()) vRestoreReadFailure(g_eleccion.fallo);
            return -1;
        }
        head = registro->head();
        return 0;
    });
}

void vGetNumSamples(const GeneralHead& head, int& count) {
    // A calculated record counts as the record it was calculated over.
    if (head.format == 0)
        vGetNumSamplesQor(head, count);
    else
        vGetNumSamplesComtrade(head, count);
}

int dReadAnalogicHead(int number, const GeneralHead& head, AnalogicHead& channel) {
    return dHandleRequest(head, [&](Registro& r) { return r.dAnalogico(number, channel); });
}

int dReadDigitalHead(int number, const GeneralHead& head, DigitalHead& channel) {
    return dHandleRequest(head, [&](Registro& r) { return r.dDigital(number, channel); });
}

int dReadAllAnalogicValue(const GeneralHead& head, int number, std::vector<double>& values,
                          std::vector<double>& times) {
    return dChannelRequest(
        head, 0, number,
        [&](const RegistroCalculado& r) {
            values = *r.valores;
            times = *r.tiempos;
            return 0;
        },
        [&](RecordStore& s) { return s.dCopy(0, number, values, times); });
}

int dReadAllDigitalValue(const GeneralHead& head, int number, std::vector<double>& values,
                         std::vector<double>& times) {
    return dChannelRequest(head, 1, number, dSinCalculado,
                           [&](RecordStore& s) { return s.dCopy(1, number, values, times); });
}

int dShareChannel(const GeneralHead& head, int kind, int number,
                  std::shared_ptr<const std::vector<double>>& values,
                  std::shared_ptr<const std::vector<double>>& times) {
    return dChannelRequest(
        head, kind, number,
        [&](const RegistroCalculado& r) {
            values = r.valores;
            times = r.tiempos;
            return 0;
        },
        [&](RecordStore& s) { return s.dShare(kind, number, values, times); });
}

std::shared_ptr<const RecordStore> pShareStore(const GeneralHead& head) {
    std::shared_ptr<const RecordStore> held;
    dHandleRequest(head, [&](Registro& r) {
        if (!r.pCalculado()) held = r.pStoreCompartido();
        return held ? 0 : -1;
    });
    return held;
}

int dReadAnalogBlock(const GeneralHead& head, int number, int64_t k0, int64_t k1, double* out) {
    return dChannelRequest(head, 0, number, dSinCalculado, [&](RecordStore& s) {
        if (k0 < 0 || k1 < k0 || k1 > s.n()) return -1;
        return s.bValores(number - 1, k0, k1, out) ? 0 : -1;
    });
}

int dReadTimesBlock(const GeneralHead& head, int64_t k0, int64_t k1, double* out) {
    return dHandleRequest(head, [&](Registro& r) {
        const RecordStore* s = r.pStore();
        if (!s || k0 < 0 || k1 < k0 || k1 > s->n()) return -1;
        s->vTiempos(k0, k1, out);
        return 0;
    });
}

namespace {

// The m (1..64) bits of w from bit `bit` on, in the low bits.
uint64_t uBits(const uint64_t* w, int64_t bit, int m) {
    const int64_t i = bit >> 6;
    const int s = int(bit & 63);
    uint64_t v = w[i] >> s;
    if (s != 0 && s + m > 64) v |= w[i + 1] << (64 - s);
    return m == 64 ? v : v & ((uint64_t(1) << m) - 1);
}

// ORs the low m bits of v into w from bit `bit` on.
void vPonerBits(uint64_t* w, int64_t bit, uint64_t v, int m) {
    const int64_t i = bit >> 6;
    const int s = int(bit & 63);
    w[i] |= v << s;
    if (s != 0 && s + m > 64) w[i + 1] |= v >> (64 - s);
}

} // namespace

void vCopiarBits(const uint64_t* src, int64_t from, int64_t n, uint64_t* dst, int64_t at) {
    for (int64_t k = 0; k < n; k += 64) {
        const int m = int(std::min<int64_t>(64, n - k));
        vPonerBits(dst, at + k, uBits(src, from + k, m), m);
    }
}

int dReadChannelRange(const GeneralHead& head, int kind, int number, double* min, double* max) {
    return dChannelRequest(
        head, kind, number,
        [&](const RegistroCalculado& r) {
            const RunningRange range = rRangeOf(r.valores->data(), r.valores->size());
            const bool vacio = range.lo > range.hi; // no samples, or all NaN
            if (min) *min = vacio ? 0.0 : range.lo;
            if (max) *max = vacio ? 0.0 : range.hi;
            return 0;
        },
        [&](RecordStore& s) { return s.dRange(kind, number, min, max); });
}

int dShareDigitalBits(const GeneralHead& head, int number, std::shared_ptr<const std::vector<uint64_t>>& bits,
                      std::shared_ptr<const std::vector<double>>& times) {
    return dChannelRequest(head, 1, number, dSinCalculado,
                           [&](RecordStore& s) { return s.dShareBits(number, bits, times); });
}

int dReadSampleCounts(const GeneralHead& head, int& present, int& declared) {
    return dHandleRequest(head, [&](Registro& r) { return r.dMuestras(present, declared); });
}

std::string sShortDataWarning(const GeneralHead& head) {
    std::string warning;
    dHandleRequest(head, [&](Registro& r) {
        warning = r.sAviso();
        return 0;
    });
    return warning;
}

std::vector<std::string> vFicherosRegistro(const std::string& path) {
    std::vector<std::string> files{path};
    const std::string data = sRutaDatosEsperada(path);
    if (!data.empty() && data != path) files.push_back(sFindCompanion(data));
    if (sExtension(path) == ".OSC")
        for (const char* ext : {".FH", ".DIG"}) files.push_back(sFindCompanion(sQorCompanionPath(path, ext)));
    return files;
}

const std::string& sReadFailure() {
    return g_failure;
}

void vRestoreReadFailure(const std::string& failure) {
    g_failure = failure;
}

void vSetReadFailure(const std::string& file, const std::string& reason) {
    // Paths and quoted lines come from outside: no control character of
    // theirs reaches a terminal or a message box.
    g_failure = sTextoVisible(file + ": " + reason);
}

int dRedondeo(double x) {
    // Out-of-range and NaN inputs would be undefined in the conversion.
    if (std::isnan(x)) return 0;
    const double r = x < 0.0 ? std::trunc(x - 0.5) : std::trunc(x + 0.5);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return int(r);
}

void vSetProgressHook(ProgressHook hook) {
    g_progress = std::move(hook);
}
void vProgressBegin(const std::string& title) {
    if (g_progress) g_progress(ProgressEvent::Begin, title, 0);
}
void vProgressUpdate(int percent) {
    if (g_progress) g_progress(ProgressEvent::Update, std::string(), percent);
}
void vProgressEnd() {
    if (g_progress) g_progress(ProgressEvent::End, std::string(), 100);
}
