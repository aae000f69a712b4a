#include "records/atomic_file.h"
#include "records/ruta.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tests' stand-ins for a full disk and a failing file system.
struct Ganchos {
    GanchoEscritura escritura;
    GanchoSistema sistema;
} mGanchos;
constexpr size_t kBloque = size_t(1) << 20;

// A step of the save that the test hook may make fail.
bool bPermitido(const char* step, const std::string& path) {
    if (!mGanchos.sistema || mGanchos.sistema(step, path)) return true;
    errno = EIO;
    return false;
}

// The permissions a new file would get, or those of the file it replaces.
mode_t modoDestino(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string sCarpeta(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool bExiste(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// ".NAME.~PID~": how this process's temporaries for a target begin.
std::string sPrefijoTemporal(const std::string& name, long pid) {
    return "." + name + ".~" + std::to_string(pid) + "~";
}

// A free name for a temporary beside `target`.
std::string sNombreTemporal(const std::string& target) {
    static std::mt19937 random{std::random_device{}()};
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string base = sCarpeta(target) + "/" + sPrefijoTemporal(sNombreBase(target), long(::getpid()));
    for (;;) {
        std::string name = base;
        for (int i = 0; i < 6; ++i) name += kLetras[random() % (sizeof kLetras - 1)];
        if (!bExiste(name)) return name;
    }
}

bool bProcesoTerminado(const std::string& digits) {
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long pid = std::stol(digits);
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A temporary of an earlier save to `name` (".NAME.~PID~XXXXXX") or of an
// earlier csv output ("NAME.tmpPID_N") whose process is gone.
bool bTemporalAbandonado(const std::string& entry, const std::string& name) {
    const std::string ours = "." + name + ".~";
    if (entry.size() > ours.size() + 7 && entry.compare(0, ours.size(), ours) == 0) {
        const std::string rest = entry.substr(ours.size());
        const size_t tilde = rest.find('~');
        return tilde != std::string::npos && rest.size() == tilde + 7 &&
               bProcesoTerminado(rest.substr(0, tilde));
    }
    const std::string tool = name + ".tmp";
    if (entry.size() > tool.size() && entry.compare(0, tool.size(), tool) == 0) {
        const std::string rest = entry.substr(tool.size());
        const size_t under = rest.find('_');
        return under != std::string::npos && under + 1 < rest.size() &&
               rest.find_first_not_of("0123456789", under + 1) == std::string::npos &&
               bProcesoTerminado(rest.substr(0, under));
    }
    return false;
}

// A save killed before it ended may have left a named temporary: the next
// save to the same name removes it.
void vBorrarAbandonados(const std::string& target) {
    const std::string dir = sCarpeta(target), name = sNombreBase(target);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d))
        if (bTemporalAbandonado(e->d_name, name)) stale.push_back(dir + "/" + e->d_name);
    ::closedir(d);
    for (const std::string& s : stale) ::unlink(s.c_str());
}

// rename, exchanging with `to` or refusing to replace it.
int dRenombrar(const std::string& from, const std::string& to, unsigned flags) {
    if (!bPermitido("rename", to)) return -1;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

bool bSinSoporte() {
    return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
}

} // namespace

void vSetGanchoEscritura(GanchoEscritura hook) {
    mGanchos.escritura = std::move(hook);
}

void vSetGanchoSistema(GanchoSistema hook) {
    mGanchos.sistema = std::move(hook);
}

EscrituraAtomica::~EscrituraAtomica() {
    vDescartar();
}

void EscrituraAtomica::vDescartar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (Paso& p : pasos_) {
        if (p.fd >= 0) ::close(p.fd);
        if (p.fichero && !p.from.empty()) ::unlink(p.from.c_str());
    }
    pasos_.clear();
}

int EscrituraAtomica::dAbrir(const std::string& target, MensajeGrabado& error) {
    error = {"ERROR_FOPEN", target};
    if (fd_ >= 0) return -1;
    struct stat st;
    // Only a regular file may be replaced: never a folder or a device.
    if (target.empty() || (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return -1;
    vBorrarAbandonados(target);
    if (!bPermitido("open", target)) return -1;
    Paso p;
    p.to = target;
    p.fichero = true;
    // An unnamed file needs /proc to be given its name when complete.
    if (::access("/proc/self/fd", X_OK) == 0)
        fd_ = ::open(sCarpeta(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::string temp =
            sCarpeta(target) + "/" + sPrefijoTemporal(sNombreBase(target), long(::getpid())) + "XXXXXX";
        fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd_ < 0) return -1;
        p.from = temp;
    }
    pasos_.push_back(p);
    if (::fchmod(fd_, modoDestino(target)) != 0) return -1;
    buffer_.clear();
    buffer_.reserve(kBloque);
    escritos_ = 0;
    error = {};
    return 0;
}

int EscrituraAtomica::dVaciar(MensajeGrabado& error) {
    const std::string& target = pasos_.back().to;
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    if (left > 0 && mGanchos.escritura && !mGanchos.escritura(target, escritos_, left)) {
        error = {"ERROR_FWRITE", target};
        return -1;
    }
    while (left > 0) {
        const ssize_t put = ::write(fd_, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = {"ERROR_FWRITE", target};
            return -1;
        }
        p += put;
        left -= size_t(put);
        escritos_ += put;
    }
    buffer_.clear();
    return 0;
}

int EscrituraAtomica::dEscribir(const void* data, size_t n, MensajeGrabado& error) {
    if (fd_ < 0) {
        error = {"ERROR_FWRITE", pasos_.empty() ? std::string() : pasos_.back().to};
        return -1;
    }
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const size_t take = std::min(n, kBloque - buffer_.size());
        buffer_.insert(buffer_.end(), p, p + take);
        p += take;
        n -= take;
        if (buffer_.size() == kBloque && dVaciar(error) != 0) return -1;
    }
    return 0;
}

int EscrituraAtomica::dCerrar(MensajeGrabado& error) {
    if (fd_ < 0) return -1;
    Paso& p = pasos_.back();
    int result = dVaciar(error);
    if (result == 0 && (!bPermitido("sync", p.to) || ::fsync(fd_) != 0)) result = -1;
    if (p.from.empty()) {
        p.fd = fd_; // named when the whole save is complete
    } else if (::close(fd_) != 0) {
        result = -1;
    }
    fd_ = -1;
    if (result != 0) error = {"ERROR_FWRITE", p.to};
    return result;
}

void EscrituraAtomica::vApartar(const std::string& from, const std::string& to) {
    Paso p;
    p.from = from;
    p.to = to;
    pasos_.push_back(p);
}

// Gives an unnamed file a temporary name beside its target.
int EscrituraAtomica::dNombrar(Paso& p) {
    if (p.fd < 0) return 0;
    const std::string name = sNombreTemporal(p.to);
    const std::string proc = "/proc/self/fd/" + std::to_string(p.fd);
    if (!bPermitido("link", p.to) ||
        ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return -1;
    p.from = name;
    ::close(p.fd);
    p.fd = -1;
    return 0;
}

// Moves p.from to p.to. A file already at p.to is exchanged with it in one
// step (it is then at p.from), or, where the file system cannot exchange,
// moved to a temporary name first.
int EscrituraAtomica::dHacer(Paso& p) {
    if (!bExiste(p.to)) {
        if (dRenombrar(p.from, p.to, RENAME_NOREPLACE) != 0 &&
            !(bSinSoporte() && !bExiste(p.to) && dRenombrar(p.from, p.to, 0) == 0))
            return -1;
        p.hecho = true;
        return 0;
    }
    if (dRenombrar(p.from, p.to, RENAME_EXCHANGE) == 0) {
        p.desplazado = p.from;
        p.hecho = true;
        return 0;
    }
    if (!bSinSoporte()) return -1;
    const std::string aside = sNombreTemporal(p.to);
    if (dRenombrar(p.to, aside, 0) != 0) return -1;
    if (dRenombrar(p.from, p.to, 0) != 0) {
        ::rename(aside.c_str(), p.to.c_str());
        return -1;
    }
    p.desplazado = aside;
    p.hecho = true;
    return 0;
}

// Takes a step back: p.from holds again what it held before.
bool EscrituraAtomica::bDeshacer(Paso& p) {
    if (!bPermitido("undo", p.to)) return false;
    bool ok = true;
    if (p.desplazado == p.from)
        ok = ::renameat2(AT_FDCWD, p.from.c_str(), AT_FDCWD, p.to.c_str(), RENAME_EXCHANGE) == 0;
    else if (!p.desplazado.empty())
        ok = ::rename(p.to.c_str(), p.from.c_str()) == 0 && ::rename(p.desplazado.c_str(), p.to.c_str()) == 0;
    else
        ok = ::rename(p.to.c_str(), p.from.c_str()) == 0;
    if (ok) p.hecho = false;
    return ok;
}

int EscrituraAtomica::dConfirmar(MensajeGrabado& error) {
    if (fd_ >= 0) return -1;
    for (Paso& p : pasos_)
        if (p.fichero && dNombrar(p) != 0) {
            error = {"ERROR_FWRITE", p.to};
            vDescartar();
            return -1;
        }
    for (size_t i = 0; i < pasos_.size(); ++i) {
        if (dHacer(pasos_[i]) == 0) continue;
        error = {"ERROR_FWRITE", pasos_[i].to};
        for (size_t j = i; j-- > 0;)
            if (!bDeshacer(pasos_[j])) error = {"ERROR_SAVE_MIXED", pasos_[j].to};
        if (error.key == "ERROR_SAVE_MIXED") {
            // What could not be undone stays as it is: the new file in its
            // place is worth more than a temporary.
            for (Paso& p : pasos_)
                if (p.hecho) p.from.clear();
        }
        vDescartar();
        return -1;
    }
    // The earlier files that were replaced go.
    for (Paso& p : pasos_)
        if (!p.desplazado.empty()) ::unlink(p.desplazado.c_str());
    pasos_.clear();
    return 0;
}
