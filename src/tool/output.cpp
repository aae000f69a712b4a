// Where a command writes: standard output for "-", a regular file through
// the same all-or-nothing writer as a save, else (a FIFO, a device) the
// path itself.
#include "commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path a chain of symbolic links ends at (the path itself when it is
// none); a link that names nothing yet gives the file it would create.
std::string sFinEnlaces(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) return path;
        target.resize(size_t(n));
        const size_t slash = path.rfind('/');
        if (target[0] != '/' && slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        path = target;
    }
    return path;
}

bool bMismoFichero(const struct stat& a, const std::string& path) {
    struct stat b;
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int osctoolCreate(const std::string& path, const std::vector<std::string>& own, ToolOutput& out) {
    out = ToolOutput{};
    out.path = path;
    if (path == "-") {
        out.file = stdout;
        return 0;
    }
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists)
        for (const std::string& f : own)
            if (bMismoFichero(st, f))
                return osctoolFail(path, "is one of the files of the record it would hold");
    if (exists && S_ISDIR(st.st_mode)) return osctoolFail(path, "is a folder");
    if (exists && !S_ISREG(st.st_mode)) {
        // A FIFO or a device is written to, never replaced; opening a FIFO
        // waits for its reader, as any writer to it does.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) out.file = ::fdopen(fd, "wb");
        if (!out.file) {
            const int err = errno;
            if (fd >= 0) ::close(fd);
            return osctoolFail(path, std::string("cannot open it for writing: ") + std::strerror(err));
        }
        return 0;
    }
    out.fichero = std::make_unique<EscrituraAtomica>();
    MensajeGrabado error;
    if (out.fichero->dAbrir(sFinEnlaces(path), error) != 0) {
        const int err = errno;
        out.fichero.reset();
        return osctoolFail(path, std::string("cannot create the file: ") + std::strerror(err));
    }
    return 0;
}

void osctoolWrite(ToolOutput& out, const std::string& text) {
    if (out.failed) return;
    MensajeGrabado error;
    if (out.fichero)
        out.failed = out.fichero->dEscribir(text, error) != 0;
    else
        out.failed = std::fwrite(text.data(), 1, text.size(), out.file) != text.size();
}

int osctoolCommit(ToolOutput& out) {
    if (out.fichero) {
        MensajeGrabado error;
        const bool ok =
            !out.failed && out.fichero->dCerrar(error) == 0 && out.fichero->dConfirmar(error) == 0;
        const int err = errno;
        out.fichero.reset();
        return ok ? 0 : osctoolFail(out.path, std::string("cannot write the file: ") + std::strerror(err));
    }
    if (!out.file) return 1;
    bool ok = !out.failed && std::fflush(out.file) == 0 && !std::ferror(out.file);
    if (out.file != stdout) ok = std::fclose(out.file) == 0 && ok;
    out.file = nullptr;
    return ok ? 0 : osctoolFail(out.path, "cannot write the output");
}
