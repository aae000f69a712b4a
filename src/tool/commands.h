// The commands of osctool. Each takes the arguments after its own name and
// returns the process's exit status: 0 done, 1 the work failed (the reason
// is on standard error), 2 the command line is wrong.
#pragma once

#include "records/atomic_file.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct GeneralHead;

struct ToolCommand {
    const char* name;
    const char* synopsis; // the arguments, as the usage text shows them
    const char* summary;  // one line of what it does
    int (*run)(int argc, char** argv);
};

int osctoolInfo(int argc, char** argv);
int osctoolCsv(int argc, char** argv);
int osctoolPhasors(int argc, char** argv);
int osctoolConvert(int argc, char** argv);
int osctoolMeasure(int argc, char** argv);
int osctoolEvents(int argc, char** argv);

// Shared by the commands.
int osctoolFail(const std::string& path, const std::string& what);
int osctoolUsage(const char* command);
// Selects the record and reads its header; on failure says why on standard
// error and returns 1.
int osctoolOpen(const std::string& path, GeneralHead& head);
// Says on standard error why the last record request failed (the file and the
// reason) and returns 1.
int osctoolReadFailure();

// The arguments with every "--calc NAME=EXPR" taken out: the others in
// `plain`, the definitions in `calc`, both in order. -1 when a --calc has
// no definition after it.
int osctoolCalcArguments(int argc, char** argv, std::vector<std::string>& plain,
                         std::vector<std::string>& calc);

// A calculated channel: its name and its values at the record's times.
struct CanalCalculado {
    std::string nombre;
    std::shared_ptr<const std::vector<double>> valores;
};
// The definitions "NAME=EXPR" worked out in order over the record whose
// header is `head`, each able to name those before it. 0, or 1 with the
// reason (the definition and the place) on standard error.
int osctoolCalcular(const GeneralHead& head, const std::vector<std::string>& defs,
                    std::vector<CanalCalculado>& out);

// A time argument in microseconds: a whole finite number, nothing after it.
bool bTiempoArgumento(const char* text, double& t);
// A text as one field of a tab-separated table: tabs and line ends become
// blanks, other control characters visible escapes.
std::string sCampoTsv(std::string text);

// Where a command writes: standard output ("-"), a file that appears only
// when complete, or whatever is not a regular file (a FIFO, a device),
// written through. A symbolic link is followed: the file it names is
// replaced, the link stays.
struct ToolOutput {
    std::FILE* file = nullptr; // standard output or the FIFO / device
    std::unique_ptr<EscrituraAtomica> fichero;
    std::string path;
    bool failed = false;
};
// Opens the output; `own` are the files of the record being read, which
// it must not be. 0, or 1 after saying why on standard error.
int osctoolCreate(const std::string& path, const std::vector<std::string>& own, ToolOutput& out);
// Writes to the output; a failure is told by osctoolCommit.
void osctoolWrite(ToolOutput& out, const std::string& text);
// Flushes the output and puts a file in place. 0, or 1 after saying why (no
// file is then left at the path, and an earlier one is kept).
int osctoolCommit(ToolOutput& out);
