#include "records/comtrade_writer.h"

#include "records/atomic_file.h"
#include "records/codepage.h"
#include "records/save_engine.h"
#include "records/timestamps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t kFilasBloque = 4096;

bool bCabeEnFloat(double v) {
    return std::fabs(v) <= double(std::numeric_limits<float>::max());
}

std::string sFormato(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < int(sizeof buf)) return std::string(buf, size_t(std::max(n, 0)));
    std::string big(size_t(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(size_t(n));
    return big;
}

const char* sTipoDatos(int dataForm) {
    switch (dataForm) {
    case kDataAscii: return "ASCII";
    case kDataBinary32: return "BINARY32";
    case kDataFloat32: return "FLOAT32";
    default: return "BINARY";
    }
}

int dBytesMuestra(int dataForm) {
    return dataForm == kDataBinary ? 2 : 4;
}

// Bytes of one BINARY record: sample number, stamp, analogue samples and
// the digital words.
int64_t dBytesRegistro(int dataForm, int64_t analogs, int64_t digitals) {
    return 8 + dBytesMuestra(dataForm) * analogs + 2 * ((digitals + 15) / 16);
}

// The start and trigger lines: the dialog's text when given, else the first
// record's time in the revision's form, else " , ".
std::string sLineaFecha(const std::string& given, const char* stamp, int revision) {
    if (!given.empty()) return given;
    char text[kFechaLen] = {};
    if (bRevision1999(revision))
        vConvertirFechaToCOM99(stamp, text);
    else
        vConvertirFechaToCOM91(stamp, text);
    return text[0] ? std::string(text) : std::string(" , ");
}

// A time-code line of 2013 as the source wrote it: two fields, no line end.
std::string sLineaCodigos(const std::string& line) {
    const bool dosCampos = std::count(line.begin(), line.end(), ',') == 1 &&
                           line.find_first_of("\r\n") == std::string::npos && line.size() < 64;
    return dosCampos ? line : "0,0";
}

// A 1991 record writes two-digit years: the source's start and trigger
// (unless the dialog gives them) must read back as the same year.
int dChequearAnio1991(const GeneralHead& first, const OpcionesGrabado& o, MensajeGrabado& error) {
    if (bRevision1999(o.revision)) return 0;
    for (const auto& [given, stamp] :
         {std::pair{&o.start, first.startStamp}, {&o.trigger, first.triggerStamp}}) {
        FechaPartes f;
        if (given->empty() && bLeerFechaCompacta(stamp, &f) && !bAnioCOM91(f.year)) {
            error = {"ERROR_SAVE_YEAR_1991", std::to_string(f.year)};
            return -1;
        }
    }
    return 0;
}

// A text as written: UTF-8 in 2013 (its configuration is UTF-8), the
// source's own bytes in 1991 and 1999. A text that is UTF-8 already (typed in
// the dialog, or a UTF-8 record) stays as it is.
std::string sTextoEscrito(const std::string& text, const std::string& encoding, int revision, bool& changed) {
    const bool convertir = revision >= 2013 && sDetectarCodificacion(text) != kCodigoUtf8;
    return sTextoGrabable(convertir ? sTextoUtf8(text.c_str(), encoding) : text, changed);
}

std::string sLineaAnalogica(int index, CanalEscrito& c, const OpcionesGrabado& o, int seleccion,
                            InformeGrabado& report) {
    double smallest = 0, largest = 0;
    dCalcularFactoresCanalAnalogico(c, o.dataForm, smallest, largest);
    bool& changed = report.textosCambiados;
    auto texto = [&](const char* t) { return sTextoEscrito(t, c.codificacion, o.revision, changed); };
    std::string line =
        sFormato("%d, %s, %s, %s, %s,", index, texto(c.analog.name).c_str(), texto(c.analog.phase).c_str(),
                 texto(c.analog.circuit).c_str(), texto(c.analog.units).c_str());
    if (o.dataForm == kDataFloat32)
        line +=
            sFormato("%.15e, %.15e, %f, %.9g, %.9g", c.canal.a, c.canal.b, c.analog.skew, smallest, largest);
    else
        line += sFormato("%.15e, %.15e, %f, %d, %d", c.canal.a, c.canal.b, c.analog.skew, dRedondeo(smallest),
                         dRedondeo(largest));
    if (bRevision1999(o.revision))
        line +=
            sFormato(",%.15g, %.15g,%c", c.analog.primary, c.analog.secondary, seleccion == 2 ? 'S' : 'P');
    return line + "\r\n";
}

std::string sLineaDigital(int index, const CanalEscrito& c, int revision, InformeGrabado& report) {
    bool& changed = report.textosCambiados;
    auto texto = [&](const char* t) { return sTextoEscrito(t, c.codificacion, revision, changed); };
    const std::string name = texto(c.digital.name);
    if (!bRevision1999(revision))
        return sFormato("%d, %s, %d\r\n", index, name.c_str(), c.digital.normalState);
    return sFormato("%d, %s, %s, %s, %d\r\n", index, name.c_str(), texto(c.digital.phase).c_str(),
                    texto(c.digital.circuit).c_str(), c.digital.normalState);
}

// The integer written for an analogue value; the missing code outside the
// channel's record and for a value that is not a finite number.
int64_t dCodigoValor(double v, double b, const RangoDatos& range, double inverse) {
    if (!std::isfinite(v)) return range.missing;
    const double x = std::clamp((v - b) * inverse, range.smallest, range.largest);
    return x < 0.0 ? -int64_t(0.5 - x) : int64_t(x + 0.5);
}

int64_t dCodigo(const CanalEscrito& c, int64_t position, const RangoDatos& range, double inverse) {
    return c.bTiene(position) ? dCodigoValor(c.valor(position), c.canal.b, range, inverse) : range.missing;
}

// A digital value cut toward zero, as written; 0 for what is not a number.
int64_t dDigital(double v) {
    return std::fabs(v) >= 1.0 && std::fabs(v) < 9.2e18 ? int64_t(v) : 0;
}

void vPonerLE(unsigned char* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A value as FLOAT32: not a number where there is none, and where the value
// is beyond what a float holds (counted in `beyond`).
float fFlotante(const CanalEscrito& c, int64_t position, int64_t& beyond) {
    constexpr float kNada = std::numeric_limits<float>::quiet_NaN();
    if (!c.bTiene(position)) return kNada;
    const double v = c.valor(position);
    if (!std::isfinite(v)) return kNada;
    if (!bCabeEnFloat(v)) {
        ++beyond;
        return kNada;
    }
    return float(v);
}

// One analogue channel's codes of rows [p0, p1), `Bytes` each, down the
// column that starts at `col` in records of `record` bytes.
template <int Bytes>
void vColumnaEnteros(unsigned char* col, int64_t p0, int64_t p1, int64_t record, const CanalEscrito& c,
                     const RangoDatos& range) {
    const double inverse = 1.0 / c.canal.a;
    for (int64_t p = p0; p < p1; ++p)
        vPonerLE(col + (p - p0) * record, uint64_t(dCodigo(c, p, range, inverse)), Bytes);
}

// Sample numbers, stamps and values of rows [p0, p1) as BINARY records.
void vBloqueBinario(std::vector<unsigned char>& buf, int64_t p0, int64_t p1, EjeGrabado& axis,
                    const std::vector<CanalEscrito>& channels, int dataForm, int analogs, int64_t record,
                    int64_t& beyond) {
    buf.assign(size_t((p1 - p0) * record), 0);
    for (int64_t p = p0; p < p1; ++p) {
        unsigned char* r = buf.data() + (p - p0) * record;
        vPonerLE(r, uint64_t(p + 1), 4);
        vPonerLE(r + 4, uint64_t(std::llround(axis.fTiempo(p))), 4);
    }
    const RangoDatos range = rRangoDatos(dataForm);
    const int bytes = dBytesMuestra(dataForm);
    int a = 0, d = 0;
    for (const CanalEscrito& c : channels) {
        if (c.canal.kind == 1) {
            const int64_t at = 8 + int64_t(bytes) * analogs + 2 * (d / 16);
            const unsigned bit = unsigned(d % 16);
            for (int64_t p = std::max(p0, c.first); p < std::min(p1, c.end); ++p)
                if (dDigital(c.valor(p)) != 0) {
                    unsigned char* w = buf.data() + (p - p0) * record + at;
                    w[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
                }
            ++d;
            continue;
        }
        unsigned char* col = buf.data() + 8 + int64_t(bytes) * a;
        if (dataForm == kDataFloat32) {
            for (int64_t p = p0; p < p1; ++p) {
                const float v = fFlotante(c, p, beyond);
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                vPonerLE(col + (p - p0) * record, bits, 4);
            }
        } else if (bytes == 2) {
            vColumnaEnteros<2>(col, p0, p1, record, c, range);
        } else {
            vColumnaEnteros<4>(col, p0, p1, record, c, range);
        }
        ++a;
    }
}

// Rows [p0, p1) as ASCII lines: "i ,stamp ,a1,...,d1,..." with CR LF, into
// `text` (kept from block to block at the size of its longest rows, so that
// the numbers are written in place); gives the bytes written.
// What a row of ASCII needs of one channel, read once per block rather than
// through the channel for every value.
struct ColumnaAscii {
    const double* values; // values[p - first] is position p
    int64_t first, end;
    double escala, b, inverse;
    bool digital;
};

std::vector<ColumnaAscii> vColumnasAscii(const std::vector<CanalEscrito>& channels) {
    std::vector<ColumnaAscii> columnas;
    for (int pass = 0; pass < 2; ++pass) // the analogue channels first, as the rows hold them
        for (const CanalEscrito& c : channels)
            if ((c.canal.kind == 1) == (pass == 1))
                columnas.push_back({c.values ? c.values->data() : nullptr, c.first, c.end, c.escala,
                                    c.canal.b, 1.0 / c.canal.a, c.canal.kind == 1});
    return columnas;
}

size_t dBloqueAscii(std::vector<char>& text, int64_t p0, int64_t p1, EjeGrabado& axis,
                    const std::vector<CanalEscrito>& channels) {
    const RangoDatos range = rRangoDatos(kDataAscii);
    const std::vector<ColumnaAscii> columnas = vColumnasAscii(channels);
    // An integer takes at most 20 characters; each value one comma more.
    constexpr size_t kNumero = 20;
    const size_t fila = 2 * kNumero + 3 + columnas.size() * (kNumero + 1) + 2;
    text.resize(std::max(text.size(), size_t(p1 - p0) * fila));
    char* w = text.data();
    const auto put = [&w](int64_t v) { w = std::to_chars(w, w + kNumero, v).ptr; };
    for (int64_t p = p0; p < p1; ++p) {
        put(p + 1);
        *w++ = ' ';
        *w++ = ',';
        put(std::llround(axis.fTiempo(p)));
        *w++ = ' ';
        for (const ColumnaAscii& c : columnas) {
            *w++ = ',';
            const bool tiene = p >= c.first && p < c.end;
            const double v = tiene ? c.values[p - c.first] * c.escala : 0.0;
            if (!c.digital) {
                put(tiene ? dCodigoValor(v, c.b, range, c.inverse) : range.missing);
                continue;
            }
            const int64_t d = dDigital(v);
            if (d == 0 || d == 1)
                *w++ = char('0' + d);
            else
                put(d);
        }
        *w++ = '\r';
        *w++ = '\n';
    }
    return size_t(w - text.data());
}

int dGrabarDatos(EscrituraAtomica& out, const GeneralHead& first, const std::vector<GrupoFrecuencia>& groups,
                 const std::vector<CanalEscrito>& channels, int dataForm, MensajeGrabado& error,
                 InformeGrabado& report) {
    const int64_t n = dMuestrasGrabado(groups);
    int analogs = 0;
    for (const CanalEscrito& c : channels) analogs += c.canal.kind == 1 ? 0 : 1;
    const int64_t record = dBytesRegistro(dataForm, analogs, int64_t(channels.size()) - analogs);
    EjeGrabado axis(groups, first.marcasGrabado.get());
    std::vector<unsigned char> buf;
    std::vector<char> text;
    for (int64_t p0 = 0; p0 < n; p0 += kFilasBloque) {
        const int64_t p1 = std::min(n, p0 + kFilasBloque);
        int result;
        if (dataForm == kDataAscii) {
            result = out.dEscribir(text.data(), dBloqueAscii(text, p0, p1, axis, channels), error);
        } else {
            vBloqueBinario(buf, p0, p1, axis, channels, dataForm, analogs, record, report.fueraDeFloat32);
            result = out.dEscribir(buf.data(), buf.size(), error);
        }
        if (result != 0) return -1;
    }
    return 0;
}

// The analogue channels first in the configuration, as the data rows hold
// them; the list keeps digital channels first.
std::string sLineasCanales(std::vector<CanalEscrito>& channels, const OpcionesGrabado& o, int seleccion,
                           InformeGrabado& report) {
    std::string text;
    int a = 0, d = 0;
    for (CanalEscrito& c : channels)
        if (c.canal.kind != 1) text += sLineaAnalogica(++a, c, o, seleccion, report);
    for (CanalEscrito& c : channels)
        if (c.canal.kind == 1) text += sLineaDigital(++d, c, o.revision, report);
    return text;
}

} // namespace

RangoDatos rRangoDatos(int dataForm) {
    switch (dataForm) {
    case kDataAscii: return {-99999.0, 99998.0, 99999};
    case kDataBinary32: return {-2147483647.0, 2147483647.0, int64_t(INT32_MIN)};
    case kDataFloat32: return {-3.4028234663852886e38, 3.4028234663852886e38, 0};
    default: return {-32767.0, 32767.0, -32768};
    }
}

std::string sRutaDatosComtrade(const std::string& cfgPath) {
    const size_t slash = cfgPath.rfind('/');
    const size_t dot = cfgPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    const std::string ext = cfgPath.substr(dot + 1);
    const bool upper = !ext.empty() &&
                       std::all_of(ext.begin(), ext.end(), [](char ch) { return !(ch >= 'a' && ch <= 'z'); });
    return cfgPath.substr(0, dot) + (upper ? ".DAT" : ".dat");
}

int dCalcularFactoresCanalAnalogico(CanalEscrito& channel, int dataForm, double& smallest, double& largest) {
    double vmin = std::numeric_limits<double>::infinity(), vmax = -vmin;
    // From the values that will be written: finite ones, within a float for
    // FLOAT32.
    for (int64_t p = channel.first; p < channel.end; ++p) {
        const double v = channel.valor(p);
        if (!std::isfinite(v) || (dataForm == kDataFloat32 && !bCabeEnFloat(v))) continue;
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
    }
    if (vmin > vmax) vmin = vmax = 0.0;
    if (dataForm == kDataFloat32) {
        channel.canal.a = 1.0;
        channel.canal.b = 0.0;
        smallest = vmin;
        largest = vmax;
        return 0;
    }
    const RangoDatos range = rRangoDatos(dataForm);
    const double a = (vmax - vmin) / (range.largest - range.smallest);
    if (!(a > 0.0) || !std::isfinite(a)) {
        channel.canal.a = 1.0;
        channel.canal.b = vmax;
        smallest = largest = 0.0;
        return 0;
    }
    channel.canal.a = a;
    channel.canal.b = vmax - a * range.largest;
    smallest = std::clamp((vmin - channel.canal.b) / a, range.smallest, range.largest);
    largest = std::clamp((vmax - channel.canal.b) / a, range.smallest, range.largest);
    return 0;
}

std::string sCabeceraComtrade(const std::vector<GeneralHead>& records,
                              const std::vector<GrupoFrecuencia>& groups, std::vector<CanalEscrito>& channels,
                              const OpcionesGrabado& options, int seleccion, InformeGrabado& report) {
    const GeneralHead& first = records.front();
    bool& changed = report.textosCambiados;
    int analogs = 0;
    for (const CanalEscrito& c : channels) analogs += c.canal.kind == 1 ? 0 : 1;
    const int digitals = int(channels.size()) - analogs;
    std::string text = sFormato(
        "%s, %s", sTextoEscrito(options.station, first.textEncoding, options.revision, changed).c_str(),
        sTextoEscrito(options.device, first.textEncoding, options.revision, changed).c_str());
    if (bRevision1999(options.revision)) text += sFormato(",%d", options.revision);
    text += "\r\n" + sFormato("%d, %dA, %dD\r\n", analogs + digitals, analogs, digitals);
    text += sLineasCanales(channels, options, seleccion, report);
    // A record timed by its stamps declares no rate: nrates 0, then "0,n".
    const bool marcas = groups.size() == 1 && !(groups.front().rate > 0.0);
    text += sFormato("%f\r\n%d\r\n", first.lineFrequency, marcas ? 0 : int(groups.size()));
    for (const GrupoFrecuencia& g : groups) text += sFormato("%f,%d\r\n", g.rate, g.endSample);
    text += sLineaFecha(options.start, first.startStamp, options.revision) + "\r\n";
    text += sLineaFecha(options.trigger, first.triggerStamp, options.revision) + "\r\n";
    text += std::string(sTipoDatos(options.dataForm)) + "\r\n";
    if (bRevision1999(options.revision)) text += sFormato("%f\r\n", 1.0);
    // The source's time codes; without them, local times without a leap second.
    if (options.revision >= 2013)
        text += sLineaCodigos(first.timeCodes) + "\r\n" + sLineaCodigos(first.qualityCodes) + "\r\n";
    return text;
}

int dGrabarFicheroComtrade(const std::vector<GeneralHead>& records,
                           const std::vector<GrupoFrecuencia>& groups, std::vector<CanalEscrito>& channels,
                           const OpcionesGrabado& options, int seleccion, const std::string& path,
                           MensajeGrabado& error, InformeGrabado& report) {
    OpcionesGrabado o = options;
    if (dChequearFormatoFecha(o.start, o.revision, error) != 0 ||
        dChequearFormatoFecha(o.trigger, o.revision, error) != 0 ||
        dChequearAnio1991(records.front(), o, error) != 0)
        return -1;
    const int64_t n = dMuestrasGrabado(groups);
    if (o.dataForm != kDataAscii && n > 0 &&
        EjeGrabado(groups, records.front().marcasGrabado.get()).fTiempo(n - 1) > 4294967295.0) {
        error = {"ERROR_SAVE_STAMP_RANGE", path};
        return -1;
    }
    const std::string dataPath = o.cff ? path : sRutaDatosComtrade(path);
    if (dataPath.empty()) {
        error = {"ERROR_FDATA_COMTRADE", path};
        return -1;
    }
    // The 1991 layout has no primary/secondary flag: it holds primary values.
    for (CanalEscrito& c : channels)
        if (!bRevision1999(o.revision) && seleccion == 2 && c.analog.primary != 0.0 &&
            c.analog.secondary != 0.0)
            c.escala = c.analog.primary / c.analog.secondary;
    const std::string cfg = sCabeceraComtrade(records, groups, channels, o, seleccion, report);
    EscrituraAtomica out;
    if (o.cff) {
        int analogs = 0;
        for (const CanalEscrito& c : channels) analogs += c.canal.kind == 1 ? 0 : 1;
        std::string dat = "--- file type: DAT " + std::string(sTipoDatos(o.dataForm));
        if (o.dataForm != kDataAscii)
            dat += sFormato(": %lld", (long long)(n * dBytesRegistro(o.dataForm, analogs,
                                                                     int64_t(channels.size()) - analogs)));
        const std::string head = "--- file type: CFG ---\r\n" + cfg + "--- file type: INF ---\r\n" +
                                 "--- file type: HDR ---\r\n" + dat + " ---\r\n";
        if (out.dAbrir(path, error) != 0 || out.dEscribir(head, error) != 0 ||
            dGrabarDatos(out, records.front(), groups, channels, o.dataForm, error, report) != 0 ||
            out.dCerrar(error) != 0)
            return -1;
        return out.dConfirmar(error);
    }
    // The data file is placed before the configuration that names it.
    if (out.dAbrir(dataPath, error) != 0 ||
        dGrabarDatos(out, records.front(), groups, channels, o.dataForm, error, report) != 0 ||
        out.dCerrar(error) != 0)
        return -1;
    if (out.dAbrir(path, error) != 0 || out.dEscribir(cfg, error) != 0 || out.dCerrar(error) != 0) return -1;
    return out.dConfirmar(error);
}
