/*
 * Writes a byte vector to a temporary file and renames it over the target, timing the sequence
 * from open to rename.
 */
#include "save_baseline.h"

#include "baseline.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

double msEscrituraSencilla(const std::vector<char>& bytes, const std::string& path) {
    constexpr size_t kPieza = size_t(1) << 20;
    const std::string temporal = path + ".tmp";
    const auto t0 = Clock::now();
    const int fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + at, std::min(kPieza, bytes.size() - at));
        // A return of 0 counts as a failure too, so the loop cannot spin without advancing.
        ok = put > 0;
        at += ok ? size_t(put) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    // The call stands before `&& ok` so that the descriptor is closed even after a failed write.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporal.c_str(), path.c_str()) == 0;
    return ok ? msDesde(t0) : -1;
}
