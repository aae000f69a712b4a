// osctool: the command-line companion of the viewer. Every command works
// through the same reader facade (and writers) the viewer uses.
#include "commands.h"

#include "records/record.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const ToolCommand kCommands[] = {
    {"info", "RECORD", "header and channel descriptions", osctoolInfo},
    {"csv", "RECORD", "the samples as CSV: time_us, then every channel", osctoolCsv},
    {"phasors", "RECORD T1_US [T2_US]", "magnitude and angle of every analogue channel at two times",
     osctoolPhasors},
};

int usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& c : kCommands)
        std::fprintf(stderr, "  osctool %s %s\n      %s\n", c.name, c.synopsis, c.summary);
    std::fprintf(stderr, "RECORD is a COMTRADE .cfg or .cff file or a Qor .osc file.\n");
    return 2;
}

} // namespace

int osctoolFail(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "osctool: %s: %s\n", path.c_str(), what.c_str());
    return 1;
}

int osctoolUsage(const char* command) {
    for (const auto& c : kCommands)
        if (std::strcmp(c.name, command) == 0) {
            std::fprintf(stderr, "usage: osctool %s %s\n", c.name, c.synopsis);
            return 2;
        }
    return usage();
}

int osctoolOpen(const std::string& path, GeneralHead& head) {
    if (dSetFiles(path) != 0)
        return osctoolFail(path, "cannot open the record (missing file or unknown extension)");
    if (dReadHead(head) != 0) return osctoolFail(path, "not a readable record");
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const auto& c : kCommands)
        if (std::strcmp(c.name, argv[1]) == 0) return c.run(argc - 2, argv + 2);
    return usage();
}
