// osctool convert IN OUT [--calc NAME=EXPR]...: opens IN as the viewer opens
// a record in a new window (primary values) and saves it through the same
// save engine and writers as the viewer's save dialog, with the same
// refusals. Calculated channels are written after the record's analogue
// channels, each with a scale of its own.
#include "commands.h"

#include "config/ini/ini.h"
#include "records/record.h"
#include "records/record_source.h"
#include "records/ruta.h"
#include "records/save_engine.h"

#include <memory>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Compares the end of the file name without regard to case. The name must be longer than the
// extension, so a file called just ".osc" does not match.
bool bTermina(const std::string& path, const char* ext) {
    const std::string name = sNombreBase(path);
    const size_t n = std::strlen(ext);
    return name.size() > n && strncasecmp(name.c_str() + name.size() - n, ext, n) == 0;
}

// The message's English text from the program's message file, with the path
// in its place; the key alone when the file cannot be read.
std::string sTexto(const MensajeGrabado& m) {
    // The key is the fallback text, kept when the program's directory, the message file or the
    // entry cannot be read.
    std::string text = m.key;
    char exe[4096];
    const ssize_t len = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    IniFile ini;
    // readlink writes no terminating zero, so the path is built from the returned length.
    if (len > 0) {
        const auto dir = std::filesystem::path(std::string(exe, size_t(len))).parent_path();
        if (dIniReadFile(ini, (dir / "Config" / "LangMensajes.ini").string()) == 0)
            dIniGetString(ini, m.key, "1", text);
    }
    // Only the first "%s" is replaced; a text without one is used as it is and the path is not
    // shown.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, m.path);
    return m.key + ": " + text;
}

// The command line as read. The three flags tell a value that was given from a default, so that an
// explicit empty station or device is kept and an explicit revision is never silently changed.
struct Opciones {
    std::string in, out;
    OpcionesGrabado save;
    bool revisionGiven = false, stationGiven = false, deviceGiven = false;
};

// -1 when the command line is wrong.
int dLeerArgumentos(int argc, char** argv, Opciones& o) {
    // IN and OUT must be the first two arguments; options follow them in any order, and a repeated
    // one overrides the earlier.
    if (argc < 2) return -1;
    o.in = argv[0];
    o.out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that takes a value but stands last matches no branch that needs one and ends
        // in the final else as a wrong command line.
        const bool value = i + 1 < argc;
        if (a == "--rev" && value) {
            o.save.revision = std::atoi(argv[++i]);
            o.revisionGiven = true;
            // atoi gives 0 for text that is no number, which this check refuses as well.
            if (o.save.revision != 1991 && o.save.revision != 1999 && o.save.revision != 2013) return -1;
        } else if (a == "--ascii") {
            o.save.dataForm = kDataAscii;
        } else if (a == "--binary") {
            o.save.dataForm = kDataBinary;
        } else if (a == "--binary32") {
            o.save.dataForm = kDataBinary32;
        } else if (a == "--float32") {
            o.save.dataForm = kDataFloat32;
        } else if (a == "--station" && value) {
            o.save.station = argv[++i];
            o.stationGiven = true;
        } else if (a == "--device" && value) {
            o.save.device = argv[++i];
            o.deviceGiven = true;
        } else {
            return -1;
        }
    }
    if (bTermina(o.out, ".osc"))
        o.save.format = 0;
    else if (bTermina(o.out, ".cff"))
        o.save.cff = true;
    else if (!bTermina(o.out, ".cfg"))
        return -1;
    // The 32-bit data forms and the single file come with revision 2013.
    const bool needs2013 = o.save.cff || o.save.dataForm >= kDataBinary32;
    // "out.cff" without --rev becomes revision 2013, while "out.cff --rev 1999" is refused by the
    // next line. The test above relies on the 32-bit forms having the highest constants.
    if (needs2013 && !o.revisionGiven) o.save.revision = 2013;
    if (needs2013 && o.save.revision != 2013) return -1;
    return 0;
}

// The record's channels, then the calculated ones, each in a graph of its
// own after the record's.
class FuenteConCalculados : public FuenteRegistro {
public:
    // Takes over the calculated channels and keeps its own copy of the header, whose analogue
    // count is the base of their numbering.
    FuenteConCalculados(const std::string& path, const GeneralHead& head, std::vector<CanalCalculado> calc)
        : FuenteRegistro(path), path_(path), head_(head), calc_(std::move(calc)) {}

    int dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) override {
        if (FuenteRegistro::dLeerCanalesGrabar(channels, error) != 0) return -1;
        // Numbers continue after the analogue channels: with 8 of them, the first calculated
        // channel gets number 9 and graph 10. dAbrirCanal undoes this numbering, so both must
        // change together.
        for (size_t k = 0; k < calc_.size(); ++k) {
            auto d = std::make_shared<AnalogicHead>();
            vDescripcionCalculada(calc_[k].nombre, *calc_[k].valores, *d);
            CanalGrabar c;
            c.path = path_;
            c.recordFormat = head_.format;
            c.number = head_.analogCount + 1 + int(k);
            c.label = calc_[k].nombre;
            c.graph = head_.analogCount + 2 + int(k);
            c.plot = 1;
            // The description also marks the channel as calculated; dAbrirCanal tests it to choose
            // between the record's samples and the calculated array.
            c.calculado = std::move(d);
            channels.push_back(std::move(c));
        }
        return 0;
    }
    int dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) override {
        if (!channel.calculado) return FuenteRegistro::dAbrirCanal(channel, lector);
        // With 8 analogue channels, number 9 gives index 0. A number below the range wraps to a
        // huge size_t, so the one comparison catches both ends.
        const size_t k = size_t(channel.number - head_.analogCount - 1);
        if (k >= calc_.size()) return -1;
        // The reader gets a shared pointer to the values, not a copy of the samples.
        lector = std::make_unique<LectorArreglo>(calc_[k].valores);
        return 0;
    }

private:
    std::string path_;
    GeneralHead head_;
    std::vector<CanalCalculado> calc_;
};

} // namespace

// Arguments, header and formulas are all dealt with before the save starts, so an error in any of
// them ends the command before dGrabarFichero is called. Returns 2 through the usage text or 1 for
// failed work, as the other commands do.
int osctoolConvert(int argc, char** argv) {
    std::vector<std::string> plain, defs;
    if (osctoolCalcArguments(argc, argv, plain, defs) != 0) return osctoolUsage("convert");
    std::vector<char*> args;
    // These pointers refer to the strings in `plain`, which must stay unchanged while `args` is in
    // use.
    for (auto& a : plain) args.push_back(a.data());
    Opciones o;
    if (dLeerArgumentos(int(args.size()), args.data(), o) != 0) return osctoolUsage("convert");
    GeneralHead head;
    if (osctoolOpen(o.in, head) != 0) return 1;
    // Station and device come from the record unless the command line gave them.
    if (!o.stationGiven) o.save.station = head.stationName;
    if (!o.deviceGiven) o.save.device = head.deviceId;
    std::vector<CanalCalculado> calc;
    if (osctoolCalcular(head, defs, calc) != 0) return 1;

    // `calc` is moved from here and must not be used below; the source now holds the values for
    // the save.
    FuenteConCalculados source(o.in, head, std::move(calc));
    std::vector<GeneralHead> records;
    std::vector<GrupoFrecuencia> groups;
    MensajeGrabado error;
    InformeGrabado report;
    if (dLeerFuentesGrabado({o.in}, records, error) != 0 || dCondicionesGrabado(records, groups, error) != 0)
        return osctoolFail(o.in, sTexto(error));
    // A message that carries no path of its own is reported against the output file.
    if (dGrabarFichero(records, groups, o.out, o.save, source, error, &report) != 0)
        return osctoolFail(error.path.empty() ? o.out : error.path, sTexto(error));
    // The two notes below go to standard error and leave the exit status at 0, since the file has
    // been written.
    if (report.textosCambiados)
        std::fprintf(stderr, "osctool: %s: commas and line ends in texts were written as blanks\n",
                     o.out.c_str());
    if (report.fueraDeFloat32 > 0)
        std::fprintf(stderr, "osctool: %s: %lld values beyond FLOAT32 were written as missing samples\n",
                     o.out.c_str(), static_cast<long long>(report.fueraDeFloat32));
    return 0;
}
