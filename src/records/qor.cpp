#include "records/qor.h"

#include "records/codepage.h"
#include "records/record_file.h"
#include "records/record_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

std::string msFileDatosQor;

namespace {

RecordFile mfFileDatosQor; // the current record, open for reading
long mDecodificaciones = 0;

uint16_t u16(const unsigned char* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
uint32_t u32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
double f64(const unsigned char* p) {
    uint64_t bits = (uint64_t(u32(p)) << 32) | u32(p + 4);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A fixed text field: up to its first zero byte.
std::string sCampo(const unsigned char* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

void vParseHeader(const unsigned char* p, QorHeader& h) {
    h = QorHeader{};
    vCopyText(h.tag, sCampo(p, 7));
    vCopyText(h.reserved, sCampo(p + 7, 8));
    h.analogCount = u16(p + 15);
    h.digitalCount = u16(p + 17);
    h.sampleCount = u16(p + 19);
    h.samplePeriod = u16(p + 21);
    h.lineFrequency = u16(p + 23);
    h.reservedWord = u32(p + 25);
}

// Why a header cannot be worked with ("" when it can): the tag, and samples
// on a defined time base (a period of 0 would make the rate undefined).
std::string sHeaderRefusal(const unsigned char* p, const QorHeader& h) {
    if (std::memcmp(p + 4, "OSC", 3) != 0) return "is not a Qor record (no \"OSC\" tag in its header)";
    if (h.sampleCount == 0) return "declares no samples";
    if (h.samplePeriod == 0) return "declares a sample period of 0";
    return {};
}

void vParseDescriptor(const unsigned char* p, QorAnalogue& a) {
    a = QorAnalogue{};
    std::string name = sCampo(p + 4, 4);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    vCopyText(a.name, name);
    vCopyText(a.units, sCampo(p + 12, 3));
    a.scale1 = f64(p + 15);
    a.scale2 = f64(p + 23);
    a.scale3 = f64(p + 31);
    a.sampleCount = u32(p + 39);
}

// Multiplier from a stored sample to its primary value. A zero or
// non-finite divisor would invent values: the sample is then kept as it is.
double fFactorMuestra(const QorAnalogue& a) {
    const double k = a.scale1 / (a.scale2 * a.scale3);
    return std::isfinite(k) ? k : 1.0;
}

// The lines of a companion text (any line end).
std::vector<std::string_view> vLineas(const std::string& text) {
    std::vector<std::string_view> lines;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); i = next)
        lines.push_back(std::string_view(text).substr(i, dLineEnd(text.data(), text.size(), i, next)));
    return lines;
}

// The text between the first two double quotes of a line; empty without them.
std::string sEntreComillas(std::string_view line) {
    const size_t q1 = line.find('"');
    if (q1 == std::string_view::npos) return {};
    const size_t q2 = line.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return {};
    return std::string(line.substr(q1 + 1, q2 - q1 - 1));
}

// The descriptions of a ".DIG" file that a lookup can reach. A lookup walks
// the lines in order and stops at its number, at a greater number or at a
// line without comma; so only lines whose number is above every number
// before them can be found, and they come in increasing order.
struct Descripciones {
    std::vector<std::pair<long, std::string>> porSenal; // increasing numbers
    std::string texto;                                  // all of the file's text, for the code page
};

Descripciones dLeerDescripciones(const std::string& text) {
    Descripciones x;
    long mayor = -1;
    for (std::string_view line : vLineas(text)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) break;
        // The number follows the opening double quote.
        size_t p = line.find_first_not_of(" \t");
        if (line[p] == '"') ++p;
        while (p < comma && line[p] == ' ') ++p;
        long value = 0;
        bool digits = false;
        while (p < comma && line[p] >= '0' && line[p] <= '9' && value < 100000) {
            value = value * 10 + (line[p] - '0');
            digits = true;
            ++p;
        }
        if (!digits || value <= mayor) continue;
        mayor = value;
        const size_t close = line.find('"', comma + 1);
        if (close != std::string_view::npos)
            x.porSenal.emplace_back(value, std::string(line.substr(comma + 1, close - comma - 1)));
    }
    return x;
}

bool bBuscarDescripcion(const Descripciones& x, int signal, DigitalHead& channel) {
    const auto it = std::lower_bound(x.porSenal.begin(), x.porSenal.end(), long(signal),
                                     [](const auto& e, long s) { return e.first < s; });
    if (it == x.porSenal.end() || it->first != signal) return false;
    vCopyText(channel.name, it->second);
    return true;
}

// What the description requests need of the open record: its header, the
// signal of each initial event entry, the descriptor of each analogue block
// present and the descriptions of its ".DIG" file. Built once per version of
// the record, when it is selected or changes (a window asks for every
// channel's description in turn).
struct IndiceQor {
    bool construido = false, usable = false;
    int64_t mtimeNs = 0, size = -1;
    QorHeader h;
    std::vector<int> senales;          // at most D, in table order
    std::vector<QorAnalogue> bloques;  // at most A, in file order
    std::vector<int64_t> posiciones;   // where each block's samples start
    int64_t finTabla = kQorHeaderSize; // where the event table ends
    Descripciones descripciones;
    RecordFileKey dig;  // the ".DIG" file as it was read
    std::string motivo; // why the header is not usable
};
IndiceQor mIndice;

// The ".DIG" descriptions of the current record.
void vDescripciones(IndiceQor& x) {
    std::string text, reason;
    const std::string path = sQorCompanionPath(msFileDatosQor, ".DIG");
    if (!bRecordFileKey(path, x.dig)) x.dig = RecordFileKey{path};
    x.descripciones = bReadSmallFile(path, text, reason) ? dLeerDescripciones(text) : Descripciones{};
    x.descripciones.texto = std::move(text);
}

void vLeerTablaEventos(IndiceQor& x, int64_t size) {
    // The event table, read in pieces, up to its end entry.
    unsigned char buf[4096];
    int64_t pos = kQorHeaderSize;
    while (pos + 4 <= size) {
        const int64_t got = mfFileDatosQor.dRead(buf, std::min<int64_t>(sizeof buf, size - pos), pos);
        if (got < 4) break;
        for (int64_t i = 0; i + 4 <= got; i += 4) {
            const unsigned char* e = buf + i;
            pos += 4;
            if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) {
                x.finTabla = pos;
                return;
            }
            if (u16(e) == 0 && int(x.senales.size()) < x.h.digitalCount) x.senales.push_back(e[2]);
        }
    }
    x.finTabla = pos;
}

// -1 (with the reason) when no record is open or its header is not usable.
// The index is built from the files as they are when first asked for after
// a selection, and kept while selections find them unchanged: the requests
// that follow a selection (the header, every channel's description, the
// decode) read it as one.
int dIndice() {
    if (msFileDatosQor.empty()) return -1;
    IndiceQor& x = mIndice;
    if (x.construido) {
        if (!x.usable) vSetReadFailure(msFileDatosQor, x.motivo);
        return x.usable ? 0 : -1;
    }
    RecordFileKey now;
    if (!bRecordFileKey(msFileDatosQor, now)) {
        vSetReadFailure(msFileDatosQor, sNotARegularFile(msFileDatosQor));
        return -1;
    }
    x = IndiceQor{};
    x.mtimeNs = now.mtimeNs;
    x.size = now.size;
    vDescripciones(x);
    x.construido = true;
    unsigned char hb[kQorHeaderSize];
    if (!mfFileDatosQor.bReadAll(hb, sizeof hb, 0)) {
        x.motivo = "is shorter than the 29 bytes of a Qor header";
        vSetReadFailure(msFileDatosQor, x.motivo);
        return -1;
    }
    vParseHeader(hb, x.h);
    x.motivo = sHeaderRefusal(hb, x.h);
    if (!x.motivo.empty()) {
        vSetReadFailure(msFileDatosQor, x.motivo);
        return -1;
    }
    x.usable = true;
    if (x.h.digitalCount > 0) vLeerTablaEventos(x, now.size);
    // Blocks are walked by their own sample counts, as the sample reader
    // does, so names and values always belong to the same block.
    int64_t pos = x.finTabla;
    unsigned char d[kQorDescriptorSize];
    for (int c = 0; c < x.h.analogCount && mfFileDatosQor.bReadAll(d, sizeof d, pos); ++c) {
        QorAnalogue a;
        vParseDescriptor(d, a);
        x.bloques.push_back(a);
        x.posiciones.push_back(pos + kQorDescriptorSize);
        pos += kQorDescriptorSize + 2 * int64_t(a.sampleCount);
    }
    return 0;
}

// One value per event of a channel, in table order.
struct Evento {
    uint32_t position;
    bool on;
};

// Sets bits [from, to) of a packed channel to `on`.
void vRellenarBits(uint64_t* bits, int64_t from, int64_t to, bool on) {
    for (int64_t k = from; k < to;) {
        const int64_t w = k >> 6, bit = k & 63;
        const int64_t span = std::min<int64_t>(64 - bit, to - k);
        const uint64_t mask = (span == 64 ? ~uint64_t(0) : ((uint64_t(1) << span) - 1)) << bit;
        if (on)
            bits[w] |= mask;
        else
            bits[w] &= ~mask;
        k += span;
    }
}

// The digital channels from the event table: each event holds its state
// from its position to the end of the record, later events winning.
int dDecodificarEventos(const IndiceQor& x, int64_t n, BloqueFilas& bloque) {
    const int D = x.h.digitalCount;
    // Channel of each signal number as the table assigns them: the c-th
    // initial entry (position 0) belongs to channel c. Changes of a signal
    // that has no channel yet are ignored.
    int canalDeSenal[256];
    std::fill(std::begin(canalDeSenal), std::end(canalDeSenal), -1);
    std::vector<std::vector<Evento>> eventos(static_cast<size_t>(D));
    int canales = 0;
    std::vector<unsigned char> buf(size_t(x.finTabla - kQorHeaderSize));
    if (!mfFileDatosQor.bReadAll(buf.data(), int64_t(buf.size()), kQorHeaderSize)) return -1;
    for (size_t i = 0; i + 4 <= buf.size(); i += 4) {
        const unsigned char* e = buf.data() + i;
        if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) break;
        const uint32_t p = u16(e);
        const bool on = e[3] == 2; // 1 is off; any other state is taken as off too
        if (p == 0) {
            if (canales >= D) continue;
            if (canalDeSenal[e[2]] < 0) canalDeSenal[e[2]] = canales;
            eventos[size_t(canales)].push_back({0, on});
            ++canales;
        } else if (canalDeSenal[e[2]] >= 0) {
            eventos[size_t(canalDeSenal[e[2]])].push_back({p, on});
        }
    }
    // Walking back, an event only fills up to the earliest position of the
    // events after it.
    for (int c = 0; c < D; ++c) {
        uint64_t* bits = bloque.digital[size_t(c)].data();
        int64_t hasta = n;
        const auto& ev = eventos[size_t(c)];
        for (auto it = ev.rbegin(); it != ev.rend() && hasta > 0; ++it) {
            const int64_t desde = it->position;
            if (desde >= hasta) continue;
            if (it->on) vRellenarBits(bits, desde, hasta, true);
            hasta = desde;
        }
    }
    return 0;
}

// Samples every channel holds: the declared count, or fewer when a block is
// short or the file ends inside one. Channels whose block is not in the file
// at all are not in the store (their descriptions are missing too).
int64_t dMuestrasPresentes(const IndiceQor& x) {
    if (x.h.analogCount > 0 && x.bloques.empty()) return 0;
    int64_t n = x.h.sampleCount;
    for (size_t c = 0; c < x.bloques.size(); ++c) {
        const int64_t enFichero = std::max<int64_t>(0, (x.size - x.posiciones[c]) / 2);
        n = std::min({n, int64_t(x.bloques[c].sampleCount), enFichero});
    }
    return n;
}

std::shared_ptr<RecordStore> pFallo(const std::string& reason) {
    vSetReadFailure(msFileDatosQor, reason);
    return nullptr;
}

// Decodes the whole record file into a new store; null (with the reason) on
// a file that cannot be read, has no usable header, or holds no samples.
std::shared_ptr<RecordStore> pDecodificar(const RecordFileKey& key, const std::string& path) {
    ++mDecodificaciones;
    if (dSetFilesQor(path) != 0 || dIndice() != 0) return nullptr;
    const IndiceQor& x = mIndice;
    const int A = int(x.bloques.size()), D = x.h.digitalCount;
    const int64_t n = dMuestrasPresentes(x);
    if (n < 1) return pFallo("holds none of the " + std::to_string(x.h.sampleCount) + " samples");
    const std::string refusal = sMemoryRefusal(dRecordMemory(n, 2.0 * A + D / 8.0, A, D));
    if (!refusal.empty()) return pFallo(refusal);
    // Samples are kept as the file holds them, scaled when read.
    std::vector<FormaCanal> formas(static_cast<size_t>(A));
    for (int c = 0; c < A; ++c) {
        FormaCanal& f = formas[size_t(c)];
        f.tipo = Almacen::I16;
        f.escala.a = fFactorMuestra(x.bloques[size_t(c)]);
        f.escala.offset = false;
        f.hayVacio = true;
        f.vacio = kQorVacio;
    }
    auto store = std::make_shared<RecordStore>();
    if (store->dBegin(n, formas, D, false) != 0) return pFallo("not enough memory for its samples");

    struct Progreso {
        explicit Progreso(const std::string& path) { vProgressBegin(path); }
        ~Progreso() { vProgressEnd(); }
    } progreso(msFileDatosQor);
    // Sample position 0 lies at the start, the header's period apart exactly.
    const int64_t period = x.h.samplePeriod;
    store->vSetTramos({{0, n, 0.0, 1000000.0 / double(period), period}});
    const std::string cut = "could not be read to its end (it became shorter while it was read)";
    // At most 65 535 samples: one block of the store.
    static_assert(kFilasBloque > 65535);
    BloqueFilas& bloque = store->rEscribir(0);
    if (D > 0 && dDecodificarEventos(x, n, bloque) != 0) return pFallo(cut);
    // Each block is read straight into its column and turned to the
    // machine's byte order there.
    for (int c = 0; c < A; ++c) {
        vProgressUpdate(int(100LL * c / A));
        int16_t* s = bloque.analog[size_t(c)].p16();
        if (!mfFileDatosQor.bReadAll(s, 2 * n, x.posiciones[size_t(c)])) return pFallo(cut);
        for (int64_t i = 0; i < n; ++i) s[i] = int16_t(__builtin_bswap16(uint16_t(s[i])));
    }
    store->vFinish(key, msFileDatosQor, x.h.sampleCount);
    return store;
}

} // namespace

std::shared_ptr<RecordStore> pStoreQor(const std::string& path, std::shared_ptr<RecordStore> previo) {
    RecordFileKey key;
    if (!bRecordFileKey(path, key)) {
        vSetReadFailure(path, sNotARegularFile(path));
        return nullptr;
    }
    if (previo && previo->bHolds(key)) return previo;
    previo.reset(); // its memory is free for the new decode
    return pDecodificar(key, path);
}

std::string sQorCompanionPath(const std::string& oscPath, const std::string& ext) {
    const size_t slash = oscPath.rfind('/');
    const size_t dot = oscPath.rfind('.');
    const bool conExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return sFindCompanion((conExtension ? oscPath.substr(0, dot) : oscPath) + ext);
}

long dQorDecodeCount() {
    return mDecodificaciones;
}

namespace {

// Whether the record selected is `path` with a usable index built from its
// file and ".DIG" as they are now.
bool bSeleccionVigente(const std::string& path) {
    const IndiceQor& x = mIndice;
    if (path != msFileDatosQor || !x.usable) return false;
    RecordFileKey osc, dig;
    if (!bRecordFileKey(path, osc) || osc.mtimeNs != x.mtimeNs || osc.size != x.size) return false;
    const std::string digPath = sQorCompanionPath(path, ".DIG");
    if (!bRecordFileKey(digPath, dig)) dig = RecordFileKey{digPath};
    return dig == x.dig;
}

} // namespace

int dSetFilesQor(const std::string& path) {
    if (bSeleccionVigente(path)) return 0;
    msFileDatosQor = path;
    mIndice = IndiceQor{};
    if (!mfFileDatosQor.bOpen(path)) {
        vSetReadFailure(path, mfFileDatosQor.reason());
        return -1;
    }
    return 0;
}

void vQorToGeneral(const QorHeader* header, const QorAnalogue* analogue, GeneralHead* generalHead,
                   AnalogicHead* analogicHead) {
    if (header && generalHead) {
        GeneralHead& g = *generalHead;
        g = GeneralHead{};
        g.format = 0;
        g.analogCount = header->analogCount;
        g.digitalCount = header->digitalCount;
        g.totalChannels = g.analogCount + g.digitalCount;
        g.lineFrequency = header->lineFrequency;
        g.sampleCount = header->sampleCount;
        g.samplePeriod = header->samplePeriod;
        vCopyText(g.qorTag, header->tag);
        vCopyText(g.qorReserved, header->reserved);
        g.qorHeaderWord = uint16_t(header->reservedWord & 0xFFFF);
        GrupoFrecuencia grupo;
        grupo.rate = header->samplePeriod > 0 ? 1000000.0 / header->samplePeriod : 0.0;
        grupo.startSample = 0;
        grupo.endSample = header->sampleCount;
        g.rates.assign(1, grupo);
        g.rateCount = 1;
        vCopyText(g.stationName, "QOR");
        g.timeMult = 1.0;
        g.dataFormat = kDataAscii;
        if (!msFileDatosQor.empty()) LeerFicheroFechas(sQorCompanionPath(msFileDatosQor, ".FH"), g);
    }
    if (analogue && analogicHead) {
        AnalogicHead& a = *analogicHead;
        a = AnalogicHead{};
        vCopyText(a.name, analogue->name);
        vCopyText(a.units, analogue->units);
        a.a = 1.0;
        a.b = 0.0;
        a.qorScale1 = analogue->scale1;
        a.qorScale2 = analogue->scale2;
        a.qorScale3 = analogue->scale3;
        // Without a usable third scale the ratio of the first two still holds.
        const bool conTercera = analogue->scale3 != 0.0 && std::isfinite(analogue->scale3);
        a.primary = conTercera ? analogue->scale1 / analogue->scale3 : analogue->scale1;
        a.secondary = conTercera ? analogue->scale2 / analogue->scale3 : analogue->scale2;
        a.scaleBase = 'P';
    }
}

int dReadHeadQor(GeneralHead& head) {
    if (dIndice() != 0) return -1;
    vQorToGeneral(&mIndice.h, nullptr, &head, nullptr);
    // Names come from the descriptors and the ".DIG" file.
    std::string nombres = mIndice.descripciones.texto;
    for (const QorAnalogue& a : mIndice.bloques) nombres += std::string(a.name) + ' ' + a.units + '\n';
    head.textEncoding = sDetectarCodificacion(nombres);
    return 0;
}

int dReadAnalogicHeadQor(int number, const GeneralHead& head, AnalogicHead& channel) {
    if (dIndice() != 0) return -1;
    // A block whose descriptor is not in the file: -1.
    if (number < 1 || number > mIndice.h.analogCount || number > int(mIndice.bloques.size())) {
        vSetReadFailure(msFileDatosQor, "has no analogue channel " + std::to_string(number));
        return -1;
    }
    vQorToGeneral(nullptr, &mIndice.bloques[size_t(number - 1)], nullptr, &channel);
    channel.number = number;
    return 0;
}

int dReadDigitalHeadQor(int number, const GeneralHead& head, DigitalHead& channel) {
    channel = DigitalHead{};
    channel.number = number;
    vCopyText(channel.name, "D" + std::to_string(number));
    if (dIndice() != 0) return -1;
    if (number < 1 || number > mIndice.h.digitalCount) {
        vSetReadFailure(msFileDatosQor, "has no digital channel " + std::to_string(number));
        return -1;
    }
    // The channel's signal is that of its initial entry (position 0) in
    // table order; entries after the end entry are never read.
    if (number > int(mIndice.senales.size())) return 0;
    const int senal = mIndice.senales[size_t(number - 1)];
    if (!bBuscarDescripcion(mIndice.descripciones, senal, channel))
        vCopyText(channel.name, "D" + std::to_string(senal));
    return 0;
}

int LeerFicheroFechas(const std::string& path, GeneralHead& head) {
    std::string text, reason;
    if (!bReadSmallFile(path, text, reason)) return -1;
    const std::vector<std::string_view> lines = vLineas(text);
    if (lines.empty()) return -1;
    vCopyText(head.startDate, sEntreComillas(lines[0]));
    if (lines.size() < 2) return -1;
    vCopyText(head.triggerDate, sEntreComillas(lines[1]));
    return 1;
}

int DescripcionCanalDigital(const std::string& path, int signal, DigitalHead& channel) {
    std::string text, reason;
    if (!bReadSmallFile(path, text, reason)) return 0;
    return bBuscarDescripcion(dLeerDescripciones(text), signal, channel) ? 1 : 0;
}

void vGetNumSamplesQor(const GeneralHead& head, int& count) {
    count = head.sampleCount;
}
