/*
 * Turns channels of one or several records into one new record. dLeerFuentesGrabado reads the
 * sources; dCondicionesGrabado then places them on a common sample axis and derives the rate
 * groups. dGrabarFichero needs both results: it sorts the channels, checks the target, gives each
 * channel its description and reader, and only then calls a writer. The sampleOffset set on the
 * records in the second step is what places each channel on the axis later. Sources are matched by
 * the canonical text in cfgPath throughout.
 */
#include "records/save_engine.h"

#include "records/comtrade_writer.h"
#include "records/qor_writer.h"
#include "records/timestamps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

bool bTieneInicio(const GeneralHead& h) {
    return h.startStamp[0] != '\0';
}

// A record whose segments do not all have a rate is timed by its stamps.
bool bTiempoPorMarcas(const GeneralHead& h) {
    if (h.rates.empty()) return true;
    // One bad segment is enough. The negated comparison also catches a NaN rate, for which `rate
    // <= 0.0` would be false.
    for (const GrupoFrecuencia& g : h.rates)
        if (!(g.rate > 0.0) || !std::isfinite(g.rate)) return true;
    return false;
}

// By start, of equal starts the longer first: every record is placed on the
// first one.
void vOrdenarFuentes(std::vector<GeneralHead>& records) {
    // Stable, so that records which compare equal keep the order in which they came.
    std::stable_sort(records.begin(), records.end(), [](const GeneralHead& a, const GeneralHead& b) {
        return CompararFechaInicio(&a, &b) < 0;
    });
}

// The sample times of a record, from its first channel.
std::shared_ptr<const std::vector<double>> pTiemposRegistro(const GeneralHead& record) {
    GeneralHead head;
    std::shared_ptr<const std::vector<double>> values, times;
    if (dSetFiles(record.cfgPath) != 0 || dReadHead(head) != 0) return nullptr;
    // A record without analogue channels takes its times from its first digital one.
    const int kind = head.analogCount > 0 ? 0 : 1;
    if (dShareChannel(head, kind, 1, values, times) != 0) return nullptr;
    return times;
}

// Records timed by their stamps go alone, or with records of the very same
// stamps: their samples are then the same positions.
int dCondicionesMarcas(std::vector<GeneralHead>& records, std::vector<GrupoFrecuencia>& groups,
                       MensajeGrabado& error) {
    // Every other record is compared with the first one timed by stamps.
    GeneralHead& first = *std::find_if(records.begin(), records.end(), bTiempoPorMarcas);
    const auto stamps = pTiemposRegistro(first);
    if (!stamps || stamps->empty()) {
        error = {"ERROR_READING_FILE", first.cfgPath};
        return -1;
    }
    for (const GeneralHead& r : records) {
        if (&r == &first) continue;
        // A record with usable rates gets null here and is refused, even if its samples happen to
        // lie at the same times.
        const auto other = bTiempoPorMarcas(r) ? pTiemposRegistro(r) : nullptr;
        // The times must agree exactly, in number and in value, without a tolerance; so must the
        // text of the start.
        if (!other || *other != *stamps || std::string(r.startStamp) != first.startStamp) {
            error = {"CHANNELS_TIMEMULT", r.cfgPath};
            return -1;
        }
    }
    // Getting here means that every record is timed by stamps, so `first` is also records.front().
    first.marcasGrabado = stamps;
    groups = {{0.0, 0, int(stamps->size())}};
    return 0;
}

// The position of the first record at which a record starting `d` seconds
// after it begins.
int dDesplazamiento(const GeneralHead& first, double d) {
    // Walks the segments, with c as the seconds before the current one. With 1000 Hz over samples
    // 0 to 500 and 5000 Hz over 500 to 3000, d = 0.6 passes the first segment (0.5 s) and lands
    // 0.1 s into the second: 5000 * 0.1 + 500 = 1000.
    double c = 0.0;
    for (const GrupoFrecuencia& g : first.rates) {
        const double length = (g.endSample - g.startSample) / g.rate;
        if (c + length >= d) return dRedondeo(g.rate * (d - c)) + g.startSample;
        c += length;
    }
    return first.rates.back().endSample;
}

// std::unique drops only neighbours, so the sort has to come first. Records that cover the same
// span at the same rate leave one group between them.
void vOrdenarGrupos(std::vector<GrupoFrecuencia>& groups) {
    std::sort(groups.begin(), groups.end(), [](const GrupoFrecuencia& a, const GrupoFrecuencia& b) {
        return CompararGruposFrecuencia(a, b) < 0;
    });
    groups.erase(std::unique(groups.begin(), groups.end(),
                             [](const GrupoFrecuencia& a, const GrupoFrecuencia& b) {
                                 return CompararGruposFrecuencia(a, b) == 0;
                             }),
                 groups.end());
}

// Joins neighbouring groups of one rate that overlap or touch; -1 when two
// groups of different rates overlap.
int dFundirGrupos(std::vector<GrupoFrecuencia>& groups) {
    // Needs the groups sorted by start, since only neighbours are compared. At one rate, 0 to 1000
    // and 800 to 1500 become 0 to 1500.
    size_t i = 0;
    while (i + 1 < groups.size()) {
        GrupoFrecuencia& a = groups[i];
        const GrupoFrecuencia& b = groups[i + 1];
        // Strict, because endSample is the position after the last sample: groups of different
        // rates may touch, and stay separate.
        const bool overlap = a.endSample > b.startSample;
        if (overlap && a.rate != b.rate) return -1;
        if (a.rate == b.rate && a.endSample >= b.startSample) {
            // Both ends are taken before the erase, which ends the life of the element that `b`
            // refers to.
            a.startSample = std::min(a.startSample, b.startSample);
            a.endSample = std::max(a.endSample, b.endSample);
            groups.erase(groups.begin() + long(i) + 1);
            vOrdenarGrupos(groups);
            // The index stays where it is: the grown group may now reach the one that follows.
            continue;
        }
        ++i;
    }
    return 0;
}

// The files a record consists of, by their canonical paths: the record
// itself and, for a COMTRADE pair, its data file in either letter case.
void vFicherosDeRegistro(const std::string& path, std::vector<std::string>& out) {
    const std::string canon = sRutaCanonica(path);
    out.push_back(canon);
    const size_t dot = canon.rfind('.');
    // A dot followed by a slash is part of a directory name, so the file has no extension to
    // replace.
    if (dot == std::string::npos || canon.find('/', dot) != std::string::npos) return;
    // Done for every file with an extension, COMTRADE or not: a surplus name can only make
    // dChequearDestino refuse more, not less.
    for (const char* ext : {".DAT", ".dat"}) {
        const std::string data = canon.substr(0, dot) + ext;
        out.push_back(sRutaCanonica(sFindCompanion(data)));
    }
}

// The files the save would write, by their canonical paths.
int dFicherosDestino(const std::string& path, const OpcionesGrabado& options, std::vector<std::string>& out,
                     MensajeGrabado& error) {
    out.push_back(sRutaCanonica(path));
    // A Qor file or a .cff is a single file; the other COMTRADE forms write a data file too, which
    // could just as well hit a source.
    if (options.format != 1 || options.cff) return 0;
    const std::string data = sRutaDatosComtrade(path);
    if (data.empty()) {
        error = {"ERROR_FDATA_COMTRADE", path};
        return -1;
    }
    out.push_back(sRutaCanonica(data));
    return 0;
}

// A save must not replace a file that one of its sources or an open window
// reads while it is written.
int dChequearDestino(const std::vector<GeneralHead>& records, const std::string& path,
                     const OpcionesGrabado& options, const FuenteGrabado& source, MensajeGrabado& error) {
    std::vector<std::string> targets, read;
    if (dFicherosDestino(path, options, targets, error) != 0) return -1;
    for (const GeneralHead& r : records) vFicherosDeRegistro(r.cfgPath, read);
    for (const std::string& open : source.vRutasAbiertas()) vFicherosDeRegistro(open, read);
    // Both lists hold canonical paths, so comparing text also finds a source that the target names
    // through a symbolic link or "..".
    for (const std::string& t : targets)
        if (std::find(read.begin(), read.end(), t) != read.end()) {
            error = {"ERROR_SAVE_OVER_SOURCE", t};
            return -1;
        }
    return 0;
}

// A digital channel of a Qor record labelled "D%d" keeps that signal number.
int dNumeroSenal(const CanalGrabar& c) {
    // The length limit leaves at most nine digits, so the largest number, 999999999, fits an int
    // and std::stoi cannot throw. "D12" gives 12; "D" and "D1a" give 0.
    if (c.kind != 1 || c.recordFormat != 0 || c.label.size() < 2 || c.label[0] != 'D' || c.label.size() > 10)
        return 0;
    for (size_t i = 1; i < c.label.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(c.label[i]))) return 0;
    return std::stoi(c.label.substr(1));
}

// Fills `digital` or `analog` according to the kind and leaves the other at its defaults. A
// calculated channel brings its own description, so its record is not read for it.
int dLeerDescripcion(const GeneralHead& record, CanalEscrito& c) {
    if (c.canal.calculado) {
        c.analog = *c.canal.calculado;
        return 0;
    }
    GeneralHead head;
    if (dSetFiles(record.cfgPath) != 0 || dReadHead(head) != 0) return -1;
    if (c.canal.kind == 1) return dReadDigitalHead(c.canal.number, head, c.digital);
    return dReadAnalogicHead(c.canal.number, head, c.analog);
}

// Places every channel on the axis of the new record with its description
// and values.
int dPrepararCanales(const std::vector<GeneralHead>& records, int64_t n, std::vector<CanalGrabar>& channels,
                     FuenteGrabado& source, std::vector<CanalEscrito>& out, MensajeGrabado& error) {
    out.clear();
    out.reserve(channels.size());
    for (CanalGrabar& canal : channels) {
        const std::string canon = sRutaCanonica(canal.path);
        // Finds the record only if dLeerFuentesGrabado was given this channel's path, in whatever
        // spelling.
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const GeneralHead& r) { return r.cfgPath == canon; });
        if (record == records.end()) {
            error = {"ERROR_SAVE_NO_SOURCE", canal.path};
            return -1;
        }
        // These fields are set before `canal` is copied into `c`, and recordFormat before
        // dNumeroSenal, which tests it.
        canal.sampleOffset = record->sampleOffset;
        canal.recordFormat = record->format;
        canal.signalNumber = dNumeroSenal(canal);
        CanalEscrito c;
        c.canal = canal;
        c.codificacion = record->textEncoding;
        if (dLeerDescripcion(*record, c) != 0 || source.dAbrirCanal(canal, c.lector) != 0 || !c.lector) {
            error = {"ERROR_READING_FILE", canal.path};
            return -1;
        }
        int count = 0;
        vGetNumSamples(*record, count);
        c.first = canal.sampleOffset;
        // The shortest of three limits counts: the head's sample count, what the reader holds, and
        // the length n of the new record. With offset 1000, count 4000, a reader of 3900 and n =
        // 4500, the channel covers positions 1000 to 4500.
        c.end = std::min<int64_t>(n, c.first + std::min<int64_t>(count, c.lector->dMuestras()));
        // An offset beyond n would put the end before the start; the channel then covers nothing
        // instead.
        c.end = std::max(c.end, c.first);
        out.push_back(std::move(c));
    }
    return 0;
}

} // namespace

// Sample k0 goes to out[0]. An empty range is valid and writes nothing; one that leaves the array
// is refused before `out` is touched.
int LectorArreglo::dValores(int64_t k0, int64_t k1, double* out) {
    if (k0 < 0 || k1 < k0 || k1 > dMuestras()) return -1;
    const double* v = values_->data();
    for (int64_t k = k0; k < k1; ++k) out[k - k0] = v[k] - base_;
    return 0;
}

// Cuts the block into a gap before the channel, its own samples and a gap after it. For a channel
// over 1000 to 4500, the block 800 to 1200 gives a = 1000 and b = 1200: 200 gaps, then the
// reader's samples 0 to 200. A block wholly outside gives a == b, and the reader is not called.
int CanalEscrito::dValores(int64_t p0, int64_t p1, double* out) const {
    const int64_t a = std::clamp(first, p0, p1), b = std::clamp(end, a, p1);
    std::fill(out, out + (a - p0), kGap);
    std::fill(out + (b - p0), out + (p1 - p0), kGap);
    if (a == b) return 0;
    double* inside = out + (a - p0);
    if (lector->dValores(a - first, b - first, inside) != 0) return -1;
    if (escala != 1.0)
        for (int64_t i = 0; i < b - a; ++i) inside[i] *= escala;
    return 0;
}

int CanalEscrito::dBits(int64_t p0, int64_t p1, uint64_t* out) const {
    const int64_t a = std::clamp(first, p0, p1), b = std::clamp(end, a, p1);
    std::fill(out, out + (p1 - p0 + 63) / 64, uint64_t(0));
    if (a == b) return 0;
    // The reader puts its first sample at bit 0 of a word, while a - p0 need not be a multiple of
    // 64. The bits therefore go through a buffer of their own and are copied to their place; 200
    // bits take 4 words.
    std::vector<uint64_t> own(size_t((b - a + 63) / 64));
    if (lector->dBits(a - first, b - first, own.data()) != 0) return -1;
    vCopiarBits(own.data(), 0, b - a, out, a - p0);
    return 0;
}

void vDescripcionCalculada(const std::string& name, const std::vector<double>& values, AnalogicHead& head) {
    head = AnalogicHead{};
    std::snprintf(head.name, sizeof head.name, "%s", name.c_str());
    double largest = 0.0;
    // NaN and infinite values are passed over, as an infinite one would make the scale useless for
    // the rest.
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    // Counts of at most 32000 hold the largest magnitude.
    head.a = 1.0;
    // A largest magnitude of 64000 gives a scale of 2, so it is held as count 32000, inside the
    // limits below. With no value other than zero the scale is 1, never 0.
    head.qorScale1 = largest > 0.0 ? largest / 32000.0 : 1.0;
    head.qorScale2 = head.qorScale3 = 1.0;
    head.min = -32767;
    head.max = 32767;
    head.primary = head.secondary = 1.0;
    head.scaleBase = 'P';
}

std::string sRutaCanonica(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute first, because weakly_canonical can leave a path relative when its leading
    // part does not exist. A failure falls back to tidying the text, so the caller gets a path in
    // any case.
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec) return fs::path(path).lexically_normal().string();
    const fs::path canon = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : canon).string();
}

void vCalcularDatosGrabado(GeneralHead& head) {
    vConvertirFechasFormato(&head);
    head.duration = 0.0;
    // Segments without a rate add nothing, which also avoids a division by zero. 500 samples at
    // 1000 Hz and 2500 at 5000 Hz make 1.0 s.
    for (const GrupoFrecuencia& g : head.rates)
        if (g.rate > 0.0) head.duration += (g.endSample - g.startSample) / g.rate;
}

int CompararNombreFichero(const GeneralHead& first, const GeneralHead& second) {
    const int c = first.cfgPath.compare(second.cfgPath);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Gives 0 only when start, end and rate all agree; vOrdenarGrupos relies on this to drop nothing
// but true duplicates.
int CompararGruposFrecuencia(const GrupoFrecuencia& first, const GrupoFrecuencia& second) {
    if (first.startSample != second.startSample) return first.startSample < second.startSample ? -1 : 1;
    if (first.endSample != second.endSample) return first.endSample < second.endSample ? -1 : 1;
    if (first.rate != second.rate) return first.rate < second.rate ? -1 : 1;
    return 0;
}

// The path is not compared: channels that tie in all four fields keep the window's order through
// the stable sort in dGrabarFichero.
int CompararCanales(const CanalGrabar& first, const CanalGrabar& second) {
    if (first.kind != second.kind) return first.kind == 1 ? -1 : 1;
    if (first.graph != second.graph) return first.graph - second.graph;
    if (first.plot != second.plot) return first.plot - second.plot;
    return first.number - second.number;
}

int dLeerFuentesGrabado(const std::vector<std::string>& paths, std::vector<GeneralHead>& records,
                        MensajeGrabado& error) {
    records.clear();
    for (const std::string& path : paths) {
        GeneralHead head;
        head.cfgPath = sRutaCanonica(path);
        const bool seen = std::any_of(records.begin(), records.end(), [&](const GeneralHead& r) {
            return CompararNombreFichero(r, head) == 0;
        });
        if (seen) continue;
        // dReadHead fills this same head, so the canonical name is kept aside and put back
        // afterwards; duplicate removal and dPrepararCanales compare by it.
        const std::string canon = head.cfgPath;
        if (dSetFiles(canon) != 0 || dReadHead(head) != 0) {
            error = {"ERROR_READING_FILE", path};
            // A failure leaves no partial list behind.
            records.clear();
            return -1;
        }
        head.cfgPath = canon;
        vCalcularDatosGrabado(head);
        records.push_back(std::move(head));
    }
    vOrdenarFuentes(records);
    return 0;
}

int dCondicionesGrabado(std::vector<GeneralHead>& records, std::vector<GrupoFrecuencia>& groups,
                        MensajeGrabado& error) {
    groups.clear();
    if (records.empty()) {
        error = {"NO_OSCILO", ""};
        return -1;
    }
    vOrdenarFuentes(records);
    for (GeneralHead& r : records) {
        // Clears what an earlier call with the same records may have set.
        r.sampleOffset = 0;
        r.marcasGrabado.reset();
    }
    // This test also guarantees dCondicionesMarcas the record timed by stamps that it looks for
    // and dereferences.
    if (std::any_of(records.begin(), records.end(), bTiempoPorMarcas))
        return dCondicionesMarcas(records, groups, error);
    // Records are placed by their starts: one that has none cannot be.
    if (records.size() > 1)
        for (const GeneralHead& r : records)
            if (!bTieneInicio(r)) {
                error = {"ERROR_SAVE_START", r.cfgPath};
                return -1;
            }
    // After the sort this is the earliest record, and all offsets count from its start. A single
    // record without a start time stays at offset 0.
    const GeneralHead& first = records.front();
    if (bTieneInicio(first))
        for (size_t i = 1; i < records.size(); ++i) {
            GeneralHead& r = records[i];
            const double d = fRestarFechas(r.startStamp, first.startStamp);
            // A record that starts exactly where the first one ends is still accepted and follows
            // on from it; one that starts later would leave a hole in the axis.
            if (d > first.duration) {
                error = {"CHANNELS_NOT_SINCRONIZED", r.cfgPath};
                return -1;
            }
            r.sampleOffset = dDesplazamiento(first, d);
        }
    // Moves each rate table to its place. Two records of 5000 samples at 5000 Hz, the second 0.5 s
    // later, give 0 to 5000 and 2500 to 7500, which dFundirGrupos joins into 0 to 7500.
    for (const GeneralHead& r : records)
        for (const GrupoFrecuencia& g : r.rates)
            groups.push_back({g.rate, g.startSample + r.sampleOffset, g.endSample + r.sampleOffset});
    vOrdenarGrupos(groups);
    if (dFundirGrupos(groups) != 0) {
        groups.clear();
        error = {"CHANNELS_NOMATCH_FREQ", ""};
        return -1;
    }
    return 0;
}

int dCondicionGrabadoQOR(const std::vector<GeneralHead>& records, MensajeGrabado& error) {
    for (const GeneralHead& r : records)
        if (r.format != 0) {
            error = {"ERROR_SAVE_QOR_EXTENSION", r.cfgPath};
            return -1;
        }
    return 0;
}

int dChequearFormatoFecha(std::string& date, int revision, MensajeGrabado& error) {
    if (date.empty()) return 0;
    // Set in advance for all the refusals below and cleared only at the end; `date` too is
    // rewritten only on success.
    error = {"ERROR_DATE_FORMAT", ""};
    const bool rev1991 = !bRevision1999(revision);
    FechaPartes f;
    if (!(rev1991 ? bLeerFechaCOM91(date.c_str(), &f) : bLeerFechaCOM99(date.c_str(), &f))) return -1;
    // The year as typed: two digits for 1991, four (from 1000) later.
    size_t p = date.find('/');
    // In both layouts the year follows the second slash, whichever of day and month comes first.
    p = p == std::string::npos ? p : date.find('/', p + 1);
    if (p == std::string::npos) return -1;
    size_t digits = 0;
    while (p + 1 + digits < date.size() && std::isdigit(static_cast<unsigned char>(date[p + 1 + digits])))
        ++digits;
    // The digits are counted in the text because the parsed year does not tell how it was typed.
    if (rev1991 ? digits > 2 : (digits != 4 || f.year < 1000)) return -1;
    if (f.second > 59) return -1;
    char text[64];
    if (rev1991)
        std::snprintf(text, sizeof text, "%02d/%02d/%02d,%02d:%02d:%02d.%06d", f.month, f.day, f.year % 100,
                      f.hour, f.minute, f.second, f.micro);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", f.day, f.month, f.year, f.hour,
                      f.minute, f.second, f.micro);
    date = text;
    error = {};
    return 0;
}

// Each character is replaced by exactly one blank, so the length stays. `changed` is never set
// back to false, so one flag can serve several fields.
std::string sTextoGrabable(const std::string& text, bool& changed) {
    std::string out = text;
    for (char& c : out)
        if (c == ',' || c == '\r' || c == '\n') {
            c = ' ';
            changed = true;
        }
    return out;
}

// Relies on the groups being sorted and free of overlaps, as dCondicionesGrabado leaves them: the
// last one then ends furthest.
int64_t dMuestrasGrabado(const std::vector<GrupoFrecuencia>& groups) {
    return groups.empty() ? 0 : groups.back().endSample;
}

double EjeGrabado::fTiempo(int64_t i) {
    if (stamps_) return i >= 0 && size_t(i) < stamps_->size() ? (*stamps_)[size_t(i)] : 0.0;
    const int64_t k = i + 1; // sample number, from 1
    // g_ and before_ only move forward, hence the ascending order. With groups 0 to 500 at 1000 Hz
    // and 500 to 3000 at 5000 Hz, i = 499 gives 499000; i = 500 steps on with before_ = 0.5 and
    // gives 500000.
    while (g_ + 1 < groups_.size() && groups_[g_].endSample < k) {
        before_ += (groups_[g_].endSample - groups_[g_].startSample) / groups_[g_].rate;
        ++g_;
    }
    // The first sample lies at the record's start.
    const GrupoFrecuencia& g = groups_[g_];
    return (before_ + double(k - 1 - g.startSample) / g.rate) * 1e6;
}

int dGrabarFichero(std::vector<GeneralHead>& records, const std::vector<GrupoFrecuencia>& groups,
                   const std::string& path, const OpcionesGrabado& options, FuenteGrabado& source,
                   MensajeGrabado& error, InformeGrabado* report) {
    std::vector<CanalGrabar> channels;
    if (source.dLeerCanalesGrabar(channels, error) != 0) return -1;
    if (channels.empty() || records.empty() || groups.empty()) {
        error = {"NO_OSCILO", ""};
        return -1;
    }
    std::stable_sort(channels.begin(), channels.end(),
                     [](const CanalGrabar& a, const CanalGrabar& b) { return CompararCanales(a, b) < 0; });
    // This and the target check come before any reader is opened or writer called, so a refused
    // save has not begun to write.
    if (options.format == 0 && dCondicionGrabadoQOR(records, error) != 0) return -1;
    if (dChequearDestino(records, path, options, source, error) != 0) return -1;
    std::vector<CanalEscrito> written;
    if (dPrepararCanales(records, dMuestrasGrabado(groups), channels, source, written, error) != 0) return -1;
    const int seleccion = source.dSeleccionPrimario();
    // The Qor branch leaves `report` as the caller passed it.
    if (options.format == 0) return dGrabarFicheroQor(records, groups, written, seleccion, path, error);
    InformeGrabado local;
    const int result =
        dGrabarFicheroComtrade(records, groups, written, options, seleccion, path, error, local);
    // Copied after a failed write as well; the local one spares the writer a null test.
    if (report) *report = local;
    return result;
}
