#include "records/comtrade_writer.h"

#include "records/atomic_file.h"
#include "records/codepage.h"
#include "records/record_store.h"
#include "records/save_engine.h"
#include "records/timestamps.h"

#include <algorithm>
#include <bit>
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

std::string sLineaAnalogica(int index, const CanalEscrito& c, double smallest, double largest,
                            const OpcionesGrabado& o, int seleccion, InformeGrabado& report) {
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

// The integers written for n analogue values: the missing code for a value
// that is not a finite number, else the value on the channel's scale,
// within the form's range, to the nearest integer (halves away from zero).
// Three passes, each of them without a branch per value, so that the
// compiler does them several values at a time; `x` holds n doubles between
// them.
void vCodigos(const double* v, int64_t n, double b, const RangoDatos& range, double inverse, double* x,
              int32_t* out) {
    const double lo = range.smallest, hi = range.largest;
    for (int64_t i = 0; i < n; ++i) {
        double y = (v[i] - b) * inverse;
        y = y < lo ? lo : y;
        y = y > hi ? hi : y;
        x[i] = y == y ? y : 0.0; // a value at b over an infinite inverse
    }
    for (int64_t i = 0; i < n; ++i) out[i] = int32_t(x[i] + std::copysign(0.5, x[i]));
    const int32_t missing = int32_t(range.missing);
    for (int64_t i = 0; i < n; ++i)
        out[i] = std::fabs(v[i]) <= std::numeric_limits<double>::max() ? out[i] : missing;
}

// A digital value cut toward zero, as written; 0 for what is not a number.
int64_t dDigital(double v) {
    return std::fabs(v) >= 1.0 && std::fabs(v) < 9.2e18 ? int64_t(v) : 0;
}

void vPonerLE(unsigned char* p, uint64_t v, int bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, size_t(bytes)); // one store where the width is known
    } else {
        for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// A value as FLOAT32: not a number where there is none, and where the value
// is beyond what a float holds (counted in `beyond`).
float fFlotante(double v, int64_t& beyond) {
    constexpr float kNada = std::numeric_limits<float>::quiet_NaN();
    if (!std::isfinite(v)) return kNada;
    if (!bCabeEnFloat(v)) {
        ++beyond;
        return kNada;
    }
    return float(v);
}

// Rows taken together when the columns of a block are placed into its
// records: their records stay in the first-level cache meanwhile.
constexpr int64_t kTrozo = 64;

// The codes of `analogs` channels (column-major, m each) into m records of
// `record` bytes, `Bytes` each from byte 8 on.
template <int Bytes, class Codigo>
void vFilasEnteros(unsigned char* rows, const Codigo* codes, int analogs, int64_t m, int64_t record) {
    for (int64_t i0 = 0; i0 < m; i0 += kTrozo) {
        const int64_t i1 = std::min(m, i0 + kTrozo);
        for (int a = 0; a < analogs; ++a) {
            const Codigo* col = codes + a * m;
            unsigned char* r = rows + 8 + Bytes * a;
            for (int64_t i = i0; i < i1; ++i) vPonerLE(r + i * record, uint64_t(uint32_t(col[i])), Bytes);
        }
    }
}

// What the blocks of a data file share: the rows' buffers, and each
// channel's values and codes of the block at hand.
struct Bloque {
    int64_t p0 = 0, p1 = 0;
    std::vector<double> valores, escalados;
    std::vector<int32_t> codigos;
    std::vector<int16_t> codigos16; // BINARY: the two bytes written of each code
    std::vector<uint64_t> bits, bitsCanales;
    std::vector<unsigned char> buf;
    std::vector<char> text;
    std::vector<int64_t> digitos;
    std::vector<int16_t> muestras;
    // Each channel's codes by sample value (vTablaCodigos), by its place
    // from the first channel.
    const CanalEscrito* primero = nullptr;
    std::vector<std::vector<int32_t>> tablas;
    // BINARY keeps its tables as the 16 bits written (half the cache room);
    // its int32 tables are then empty.
    std::vector<std::vector<int16_t>> tablas16;
    std::string fallo; // the record of a channel that could not be read
    int64_t m() const { return p1 - p0; }
    int dFallo(const CanalEscrito& c) {
        fallo = c.canal.path;
        return -1;
    }
};

// The bits of a digital channel over the block: the reader's own where it
// holds bits, else its values cut toward zero.
int dBitsBloque(const CanalEscrito& c, Bloque& k) {
    k.bits.resize(size_t((k.m() + 63) / 64));
    if (c.lector->bBits()) return c.dBits(k.p0, k.p1, k.bits.data()) != 0 ? k.dFallo(c) : 0;
    std::fill(k.bits.begin(), k.bits.end(), uint64_t(0));
    k.valores.resize(size_t(k.m()));
    if (c.dValores(k.p0, k.p1, k.valores.data()) != 0) return k.dFallo(c);
    for (int64_t i = 0; i < k.m(); ++i)
        k.bits[size_t(i >> 6)] |= uint64_t(dDigital(k.valores[size_t(i)]) != 0) << (i & 63);
    return 0;
}

// The code of every value of a channel held as 16-bit samples, by sample
// (tabla[s + 32768]): its values worked out as the store delivers them, times
// the channel's escala, then coded as every value is. Empty for a channel
// held otherwise. `todas` and `v`, `x` are room kept from channel to channel.
std::vector<int32_t> vTablaCodigos(const CanalEscrito& c, const RangoDatos& range, ColumnaAnalogica& todas,
                                   std::vector<double>& v, std::vector<double>& x) {
    FormaCanal forma;
    if (c.canal.kind == 1 || !c.lector->bForma16(forma)) return {};
    constexpr int64_t kValores = 65536;
    todas.vReservar(Almacen::I16, kValores, forma.escala, forma.hayVacio, forma.vacio);
    for (int64_t s = 0; s < kValores; ++s) todas.p16()[s] = int16_t(s - 32768);
    v.resize(size_t(kValores));
    x.resize(size_t(kValores));
    todas.vValores(0, kValores, v.data());
    if (c.escala != 1.0)
        for (double& y : v) y *= c.escala;
    std::vector<int32_t> tabla(v.size());
    vCodigos(v.data(), kValores, c.canal.b, range, 1.0 / c.canal.a, x.data(), tabla.data());
    return tabla;
}

// The codes of a channel held as 16-bit samples over the block, from its
// table; the missing code where its record has no sample.
template <class Codigo>
int dCodigosTabla(const CanalEscrito& c, const std::vector<Codigo>& tabla, Bloque& k, const RangoDatos& range,
                  Codigo* out) {
    const int64_t a = std::clamp(c.first, k.p0, k.p1), b = std::clamp(c.end, a, k.p1);
    const Codigo missing = Codigo(range.missing);
    std::fill(out, out + (a - k.p0), missing);
    std::fill(out + (b - k.p0), out + k.m(), missing);
    k.muestras.resize(size_t(b - a));
    if (a < b && c.lector->dMuestras16(a - c.first, b - c.first, k.muestras.data()) != 0) return k.dFallo(c);
    Codigo* inside = out + (a - k.p0);
    for (int64_t i = 0; i < b - a; ++i) inside[i] = tabla[size_t(k.muestras[size_t(i)] + 32768)];
    return 0;
}

// An analogue channel's codes over the block, in k.codigos from `at` on.
int dCodigosBloque(const CanalEscrito& c, Bloque& k, const RangoDatos& range, size_t at) {
    const std::vector<int32_t>& tabla = k.tablas[size_t(&c - k.primero)];
    if (!tabla.empty()) {
        k.codigos.resize(std::max(k.codigos.size(), at + size_t(k.m())));
        return dCodigosTabla(c, tabla, k, range, k.codigos.data() + at);
    }
    k.valores.resize(size_t(k.m()));
    if (c.dValores(k.p0, k.p1, k.valores.data()) != 0) return k.dFallo(c);
    k.codigos.resize(std::max(k.codigos.size(), at + size_t(k.m())));
    k.escalados.resize(size_t(k.m()));
    vCodigos(k.valores.data(), k.m(), c.canal.b, range, 1.0 / c.canal.a, k.escalados.data(),
             k.codigos.data() + at);
    return 0;
}

// A BINARY channel's codes over the block as the 16 bits written, in
// k.codigos16 from `at` on: from its table, else the low bits of its codes.
int dCodigos16Bloque(const CanalEscrito& c, Bloque& k, const RangoDatos& range, size_t at) {
    k.codigos16.resize(std::max(k.codigos16.size(), at + size_t(k.m())));
    int16_t* out = k.codigos16.data() + at;
    const std::vector<int16_t>& tabla = k.tablas16[size_t(&c - k.primero)];
    if (!tabla.empty()) return dCodigosTabla(c, tabla, k, range, out);
    if (dCodigosBloque(c, k, range, 0) != 0) return -1;
    for (int64_t i = 0; i < k.m(); ++i) out[i] = int16_t(k.codigos[size_t(i)]);
    return 0;
}

// Transposes 64 x 64 bits: bit j of word i becomes bit i of word j. Each
// round exchanges the two off-diagonal halves of every block, from blocks
// of 64 down to blocks of 2.
void vTransponer64(uint64_t a[64]) {
    uint64_t mask = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, mask ^= mask << j)
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((a[k] >> j) ^ a[k | j]) & mask;
            a[k] ^= t << j;
            a[k | j] ^= t;
        }
}

// The digital words of rows [p0, p1): bit d % 16 of word d / 16 is digital
// channel d, each row's words from byte `at` of its record. The channels'
// bits are turned into rows 64 channels by 64 rows at a time.
int dPalabrasDigitales(Bloque& k, const std::vector<CanalEscrito>& channels, int64_t at, int64_t record) {
    const int64_t words = (k.m() + 63) / 64;
    std::vector<uint64_t>& todos = k.bitsCanales;
    todos.clear();
    int64_t D = 0;
    for (const CanalEscrito& c : channels) {
        if (c.canal.kind != 1) continue;
        if (dBitsBloque(c, k) != 0) return -1;
        todos.insert(todos.end(), k.bits.begin(), k.bits.end());
        ++D;
    }
    const int64_t bytes = 2 * ((D + 15) / 16);
    uint64_t a[64];
    for (int64_t w = 0; w < words; ++w) {
        unsigned char* rows = k.buf.data() + w * 64 * record + at;
        const int64_t m = std::min<int64_t>(64, k.m() - w * 64);
        for (int64_t g = 0; g < D; g += 64) {
            for (int64_t j = 0; j < 64; ++j) a[j] = g + j < D ? todos[size_t((g + j) * words + w)] : 0;
            vTransponer64(a);
            const int put = int(std::min<int64_t>(8, bytes - g / 8));
            for (int64_t i = 0; i < m; ++i) vPonerLE(rows + i * record + g / 8, a[i], put);
        }
    }
    return 0;
}

// Sample numbers, stamps and values of rows [p0, p1) as BINARY records.
int dBloqueBinario(Bloque& k, EjeGrabado& axis, const std::vector<CanalEscrito>& channels, int dataForm,
                   int analogs, int64_t record, int64_t& beyond) {
    const int64_t m = k.m();
    k.buf.resize(size_t(m * record));
    for (int64_t p = k.p0; p < k.p1; ++p) {
        unsigned char* r = k.buf.data() + (p - k.p0) * record;
        vPonerLE(r, uint64_t(p + 1), 4);
        vPonerLE(r + 4, uint64_t(std::llround(axis.fTiempo(p))), 4);
    }
    const RangoDatos range = rRangoDatos(dataForm);
    const int bytes = dBytesMuestra(dataForm);
    if (dPalabrasDigitales(k, channels, 8 + int64_t(bytes) * analogs, record) != 0) return -1;
    int a = 0;
    for (const CanalEscrito& c : channels) {
        if (c.canal.kind == 1) continue;
        if (dataForm == kDataBinary) {
            if (dCodigos16Bloque(c, k, range, size_t(a++) * size_t(m)) != 0) return -1;
            continue;
        }
        if (dataForm != kDataFloat32) {
            if (dCodigosBloque(c, k, range, size_t(a++) * size_t(m)) != 0) return -1;
            continue;
        }
        k.valores.resize(size_t(m));
        if (c.dValores(k.p0, k.p1, k.valores.data()) != 0) return k.dFallo(c);
        unsigned char* col = k.buf.data() + 8 + 4 * a++;
        for (int64_t i = 0; i < m; ++i) {
            const float v = fFlotante(k.valores[size_t(i)], beyond);
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            vPonerLE(col + i * record, bits, 4);
        }
    }
    if (dataForm == kDataBinary) vFilasEnteros<2>(k.buf.data(), k.codigos16.data(), analogs, m, record);
    if (dataForm == kDataBinary32) vFilasEnteros<4>(k.buf.data(), k.codigos.data(), analogs, m, record);
    return 0;
}

// Rows [p0, p1) as ASCII lines, "i ,stamp ,a1,...,d1,..." with CR LF, into
// k.text (kept from block to block at the size of its longest rows, so that
// the numbers are written in place); gives the bytes written, -1 when a
// channel cannot be read. Every column is worked out for the whole block
// first: the analogue codes, then the digital values cut toward zero.
int64_t dBloqueAscii(Bloque& k, EjeGrabado& axis, const std::vector<CanalEscrito>& channels) {
    const RangoDatos range = rRangoDatos(kDataAscii);
    const size_t m = size_t(k.m());
    std::vector<const CanalEscrito*> digitales;
    size_t analogs = 0;
    for (const CanalEscrito& c : channels) {
        if (c.canal.kind == 1) {
            digitales.push_back(&c);
        } else if (dCodigosBloque(c, k, range, analogs++ * m) != 0) {
            return -1;
        }
    }
    k.digitos.resize(digitales.size() * m);
    for (size_t j = 0; j < digitales.size(); ++j) {
        const CanalEscrito& c = *digitales[j];
        int64_t* col = k.digitos.data() + j * m;
        if (c.lector->bBits()) {
            if (dBitsBloque(c, k) != 0) return -1;
            for (size_t i = 0; i < m; ++i) col[i] = int64_t((k.bits[i >> 6] >> (i & 63)) & 1);
            continue;
        }
        k.valores.resize(m);
        if (c.dValores(k.p0, k.p1, k.valores.data()) != 0) return k.dFallo(c);
        for (size_t i = 0; i < m; ++i) col[i] = dDigital(k.valores[i]);
    }
    // An integer takes at most 20 characters; each value one comma more.
    constexpr size_t kNumero = 20;
    const size_t fila = 2 * kNumero + 3 + (analogs + digitales.size()) * (kNumero + 1) + 2;
    k.text.resize(std::max(k.text.size(), m * fila));
    char* w = k.text.data();
    const auto put = [&w](int64_t v) { w = std::to_chars(w, w + kNumero, v).ptr; };
    for (size_t i = 0; i < m; ++i) {
        const int64_t p = k.p0 + int64_t(i);
        put(p + 1);
        *w++ = ' ';
        *w++ = ',';
        put(std::llround(axis.fTiempo(p)));
        *w++ = ' ';
        for (size_t c = 0; c < analogs; ++c) {
            *w++ = ',';
            w = std::to_chars(w, w + kNumero, k.codigos[c * m + i]).ptr;
        }
        for (size_t j = 0; j < digitales.size(); ++j) {
            *w++ = ',';
            const int64_t d = k.digitos[j * m + i];
            if (d == 0 || d == 1)
                *w++ = char('0' + d);
            else
                put(d);
        }
        *w++ = '\r';
        *w++ = '\n';
    }
    return int64_t(w - k.text.data());
}

int dGrabarDatos(EscrituraAtomica& out, const GeneralHead& first, const std::vector<GrupoFrecuencia>& groups,
                 const std::vector<CanalEscrito>& channels, int dataForm, MensajeGrabado& error,
                 InformeGrabado& report) {
    const int64_t n = dMuestrasGrabado(groups);
    int analogs = 0;
    for (const CanalEscrito& c : channels) analogs += c.canal.kind == 1 ? 0 : 1;
    const int64_t record = dBytesRegistro(dataForm, analogs, int64_t(channels.size()) - analogs);
    EjeGrabado axis(groups, first.marcasGrabado.get());
    Bloque k;
    k.primero = channels.data();
    ColumnaAnalogica todas;
    for (const CanalEscrito& c : channels) {
        std::vector<int32_t> tabla =
            dataForm == kDataFloat32 ? std::vector<int32_t>{}
                                     : vTablaCodigos(c, rRangoDatos(dataForm), todas, k.valores, k.escalados);
        k.tablas16.emplace_back();
        if (dataForm == kDataBinary) {
            k.tablas16.back().resize(tabla.size());
            for (size_t s = 0; s < tabla.size(); ++s) k.tablas16.back()[s] = int16_t(tabla[s]);
            tabla = {};
        }
        k.tablas.push_back(std::move(tabla));
    }
    for (k.p0 = 0; k.p0 < n; k.p0 += kFilasBloque) {
        k.p1 = std::min(n, k.p0 + kFilasBloque);
        int result;
        if (dataForm == kDataAscii) {
            const int64_t bytes = dBloqueAscii(k, axis, channels);
            result = bytes < 0 ? -1 : out.dEscribir(k.text.data(), size_t(bytes), error);
        } else {
            result = dBloqueBinario(k, axis, channels, dataForm, analogs, record, report.fueraDeFloat32);
            result = result != 0 ? -1 : out.dEscribir(k.buf.data(), k.buf.size(), error);
        }
        if (result != 0) {
            if (!k.fallo.empty()) error = {"ERROR_READING_FILE", k.fallo};
            return -1;
        }
    }
    return 0;
}

// The analogue channels first in the configuration, as the data rows hold
// them; the list keeps digital channels first.
// Chooses every analogue channel's factors on the way; -1 (with the
// channel's record in `error`) when a channel cannot be read.
int dLineasCanales(std::vector<CanalEscrito>& channels, const OpcionesGrabado& o, int seleccion,
                   InformeGrabado& report, std::string& text, MensajeGrabado& error) {
    int a = 0, d = 0;
    for (CanalEscrito& c : channels) {
        if (c.canal.kind == 1) continue;
        double smallest = 0, largest = 0;
        if (dCalcularFactoresCanalAnalogico(c, o.dataForm, smallest, largest) != 0) {
            error = {"ERROR_READING_FILE", c.canal.path};
            return -1;
        }
        text += sLineaAnalogica(++a, c, smallest, largest, o, seleccion, report);
    }
    for (CanalEscrito& c : channels)
        if (c.canal.kind == 1) text += sLineaDigital(++d, c, o.revision, report);
    return 0;
}

// The smallest and largest of the values that will be written: finite
// ones, within a float for FLOAT32; vmin > vmax when there is none. The
// reader's own extremes serve when they are those very values.
int dExtremosEscritos(const CanalEscrito& c, int dataForm, double& vmin, double& vmax) {
    double lo = 0, hi = 0;
    const bool todos = c.first == c.end || c.end - c.first == c.lector->dMuestras();
    if (todos && c.escala == 1.0 && c.lector->bExtremos(lo, hi) &&
        (dataForm != kDataFloat32 || (bCabeEnFloat(lo) && bCabeEnFloat(hi)))) {
        // No sample, or gaps only, are the extremes (0, 0) of the reader.
        if (c.first < c.end) {
            vmin = lo;
            vmax = hi;
        }
        return 0;
    }
    std::vector<double> v(size_t(std::min<int64_t>(kFilasBloque, c.end - c.first)));
    for (int64_t p0 = c.first; p0 < c.end; p0 += kFilasBloque) {
        const int64_t p1 = std::min(c.end, p0 + kFilasBloque);
        if (c.dValores(p0, p1, v.data()) != 0) return -1;
        for (int64_t i = 0; i < p1 - p0; ++i) {
            const double x = v[size_t(i)];
            if (!std::isfinite(x) || (dataForm == kDataFloat32 && !bCabeEnFloat(x))) continue;
            vmin = std::min(vmin, x);
            vmax = std::max(vmax, x);
        }
    }
    return 0;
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
    if (dExtremosEscritos(channel, dataForm, vmin, vmax) != 0) return -1;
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

int dCabeceraComtrade(const std::vector<GeneralHead>& records, const std::vector<GrupoFrecuencia>& groups,
                      std::vector<CanalEscrito>& channels, const OpcionesGrabado& options, int seleccion,
                      InformeGrabado& report, std::string& text, MensajeGrabado& error) {
    const GeneralHead& first = records.front();
    bool& changed = report.textosCambiados;
    int analogs = 0;
    for (const CanalEscrito& c : channels) analogs += c.canal.kind == 1 ? 0 : 1;
    const int digitals = int(channels.size()) - analogs;
    text = sFormato("%s, %s",
                    sTextoEscrito(options.station, first.textEncoding, options.revision, changed).c_str(),
                    sTextoEscrito(options.device, first.textEncoding, options.revision, changed).c_str());
    if (bRevision1999(options.revision)) text += sFormato(",%d", options.revision);
    text += "\r\n" + sFormato("%d, %dA, %dD\r\n", analogs + digitals, analogs, digitals);
    if (dLineasCanales(channels, options, seleccion, report, text, error) != 0) return -1;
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
    return 0;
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
    std::string cfg;
    if (dCabeceraComtrade(records, groups, channels, o, seleccion, report, cfg, error) != 0) return -1;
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
