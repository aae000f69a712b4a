// osctool: the command-line companion of the viewer. Every command works
// through the same reader facade (and writers) the viewer uses.
#include "commands.h"

#include "records/record.h"
#include "records/texto_visible.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The one list behind the general usage, the help of each command and the dispatch in main: a row
// added here shows up in all three. Names are compared whole, so abbreviations do not match.
const ToolCommand kCommands[] = {
    {"info", "RECORD", "header and channel descriptions", osctoolInfo},
    {"csv", "RECORD [OUTPUT|-] [--calc NAME=EXPR]...",
     "the samples as CSV: time_us, then every channel, then the calculated channels", osctoolCsv},
    {"phasors", "RECORD T1_US [T2_US]",
     "magnitude, angle and one-cycle RMS of every analogue channel at two times", osctoolPhasors},
    {"measure", "RECORD T1_US T2_US",
     "values at two times, their one-cycle RMS, and min and max between them, of every analogue channel",
     osctoolMeasure},
    {"events", "RECORD", "every change of state of the digital channels, in time order", osctoolEvents},
    {"convert",
     "IN OUT [--rev 1991|1999|2013] [--ascii|--binary|--binary32|--float32] [--station TEXT] [--device TEXT]"
     " [--calc NAME=EXPR]...",
     "saves IN as a COMTRADE (.cfg, .cff) or Qor (.osc) record", osctoolConvert},
};

// Hands back the status it is given, so a caller can print and return in one statement: stdout
// with 0 when help was asked for, stderr with 2 for a wrong call.
int usage(std::FILE* to, int status) {
    std::fprintf(to, "usage: osctool COMMAND [ARGUMENTS]\n       osctool COMMAND --help\n"
                     "       osctool --help | --version\n\ncommands:\n");
    for (const auto& c : kCommands)
        std::fprintf(to, "  osctool %s %s\n      %s\n", c.name, c.synopsis, c.summary);
    std::fprintf(to, "\nRECORD is a COMTRADE .cfg or .cff file or a Qor .osc file; where a command\n"
                     "writes a file, \"-\" is standard output.\n");
    return status;
}

// Looks at every argument it is given, wherever it stands, so a --help that follows --calc also
// counts.
bool askedForHelp(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

int commandHelp(const ToolCommand& c) {
    std::printf("usage: osctool %s %s\n  %s\n", c.name, c.synopsis, c.summary);
    return 0;
}

} // namespace

// The result is 1 in every case, for callers to return directly; 2 is kept for wrong usage.
int osctoolFail(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "osctool: %s: %s\n", sTextoVisible(path).c_str(), sTextoVisible(what).c_str());
    return 1;
}

// A name that is not in the table gets the general usage instead, with the same status 2.
int osctoolUsage(const char* command) {
    for (const auto& c : kCommands)
        if (std::strcmp(c.name, command) == 0) {
            std::fprintf(stderr, "usage: osctool %s %s\n", c.name, c.synopsis);
            return 2;
        }
    return usage(stderr, 2);
}

// The order matters: dReadHead takes no path and reads the record that dSetFiles has just
// selected.
int osctoolOpen(const std::string& path, GeneralHead& head) {
    if (dSetFiles(path) != 0 || dReadHead(head) != 0) return osctoolReadFailure();
    return 0;
}

// Splits "in.cfg --calc X=A+B out.csv" into plain {in.cfg, out.csv} and calc {X=A+B}, keeping the
// order within each. Both vectors are added to, not cleared.
int osctoolCalcArguments(int argc, char** argv, std::vector<std::string>& plain,
                         std::vector<std::string>& calc) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--calc") != 0) {
            plain.emplace_back(argv[i]);
        } else if (i + 1 < argc) {
            // Takes the next argument whatever it looks like, and steps over it so that it does
            // not land in plain too.
            calc.emplace_back(argv[++i]);
        } else {
            // A --calc at the very end has no formula; the caller has to report it, as nothing is
            // printed here.
            return -1;
        }
    }
    return 0;
}

int osctoolReadFailure() {
    std::fprintf(stderr, "osctool: %s\n", sTextoVisible(sReadFailure()).c_str());
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr, 2);
    // Checks the first argument only, so "osctool csv --help" goes on to the help of csv below.
    if (askedForHelp(1, argv + 1)) return usage(stdout, 0);
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("osctool %s\n", OSC_VERSION);
        return 0;
    }
    // Commands get their arguments without program and command name: for "osctool events r.cfg"
    // the command sees argc 1 and argv[0] "r.cfg".
    for (const auto& c : kCommands)
        if (std::strcmp(c.name, argv[1]) == 0)
            return askedForHelp(argc - 2, argv + 2) ? commandHelp(c) : c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "osctool: unknown command '%s'\n", sTextoVisible(argv[1]).c_str());
    return usage(stderr, 2);
}
