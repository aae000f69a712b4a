// Runs osctool as a user would, from beside the program.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ToolRun {
    int status = -1;
    std::string out;
};

inline ToolRun run(const std::string& args) {
    ToolRun r;
    const std::string cmd = std::string(OSC_RUNTIME_DIR) + "/osctool " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, got);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
