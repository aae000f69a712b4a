#include "records/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

GanchoEscritura mGancho;
constexpr size_t kBloque = size_t(1) << 20;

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

std::string sNombre(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void vSetGanchoEscritura(GanchoEscritura hook) {
    mGancho = std::move(hook);
}

EscrituraAtomica::~EscrituraAtomica() {
    vDescartar();
}

void EscrituraAtomica::vDescartar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (const Fichero& f : ficheros_) ::unlink(f.temp.c_str());
    ficheros_.clear();
}

int EscrituraAtomica::dAbrir(const std::string& target, MensajeGrabado& error) {
    error = {"ERROR_FOPEN", target};
    if (fd_ >= 0) return -1;
    struct stat st;
    // Only a regular file may be replaced: never a folder or a device.
    if (target.empty() || (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return -1;
    std::string temp = sCarpeta(target) + "/." + sNombre(target) + ".XXXXXX";
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) return -1;
    ficheros_.push_back({target, temp});
    if (::fchmod(fd_, modoDestino(target)) != 0) return -1;
    buffer_.clear();
    buffer_.reserve(kBloque);
    escritos_ = 0;
    error = {};
    return 0;
}

int EscrituraAtomica::dVaciar(MensajeGrabado& error) {
    const std::string& target = ficheros_.back().target;
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    if (left > 0 && mGancho && !mGancho(target, escritos_, left)) {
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
        error = {"ERROR_FWRITE", ficheros_.empty() ? std::string() : ficheros_.back().target};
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
    int result = dVaciar(error);
    if (result == 0 && ::fsync(fd_) != 0) result = -1;
    if (::close(fd_) != 0) result = -1;
    fd_ = -1;
    if (result != 0) error = {"ERROR_FWRITE", ficheros_.back().target};
    return result;
}

int EscrituraAtomica::dConfirmar(MensajeGrabado& error) {
    if (fd_ >= 0) return -1;
    for (size_t i = 0; i < ficheros_.size(); ++i) {
        if (::rename(ficheros_[i].temp.c_str(), ficheros_[i].target.c_str()) != 0) {
            error = {"ERROR_FWRITE", ficheros_[i].target};
            ficheros_.erase(ficheros_.begin(), ficheros_.begin() + long(i));
            return -1;
        }
    }
    ficheros_.clear();
    return 0;
}
