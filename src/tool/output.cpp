// Where a command writes: standard output for "-", else a file that appears
// only when complete.
#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int osctoolCreate(const std::string& path, ToolOutput& out) {
    out = ToolOutput{};
    out.path = path;
    if (path == "-") {
        out.file = stdout;
        return 0;
    }
    // A temporary name beside the target, so that the rename stays on one
    // file system and a failure never leaves a partial file at the path.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        out.file = ::fdopen(fd, "wb");
        if (!out.file) {
            ::close(fd);
            ::unlink(tmp.c_str());
            break;
        }
        out.tmp = tmp;
        return 0;
    }
    return osctoolFail(path, std::string("cannot create the file: ") + std::strerror(errno));
}

int osctoolCommit(ToolOutput& out) {
    if (!out.file) return 1;
    if (out.tmp.empty()) {
        out.file = nullptr;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return osctoolFail("-", "cannot write the output");
        return 0;
    }
    bool ok = std::fflush(out.file) == 0 && !std::ferror(out.file) && ::fsync(::fileno(out.file)) == 0;
    ok = std::fclose(out.file) == 0 && ok;
    out.file = nullptr;
    if (ok) ok = std::rename(out.tmp.c_str(), out.path.c_str()) == 0;
    if (!ok) {
        const int err = errno;
        ::unlink(out.tmp.c_str());
        return osctoolFail(out.path, std::string("cannot write the file: ") + std::strerror(err));
    }
    return 0;
}
