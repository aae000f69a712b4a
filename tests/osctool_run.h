// Runs osctool as a user would, from beside the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs the tool in a shell and returns its exit status with both streams: standard output is read
// from the pipe until it closes, and standard error is collected in a file named after the process
// and read back once the tool has ended.
struct ToolRun {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error
};

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline ToolRun run(const std::string& args) {
    ToolRun r;
    const std::string errFile = ::testing::TempDir() + "osctool_err_" + std::to_string(::getpid());
    const std::string cmd = std::string(OSC_RUNTIME_DIR) + "/osctool " + args + " 2>'" + errFile + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, got);
    // Waits for the shell to end, so the error file is complete before it is read.
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = slurp(errFile);
    std::filesystem::remove(errFile);
    return r;
}
