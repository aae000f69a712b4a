// Time texts of records and times of day: plain computations, no window.
#include "graph/tiempo.h"

#include "records/timestamps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int64_t kMicrosDia = 86400LL * 1000000LL;

} // namespace

double vTimeAMicroseg(const char* text) {
    double micros = 0.0;
    return bHoraDelDia(text, &micros) ? micros : 0.0;
}

bool bTimeAFecha(double x, const char* startDate, char* out) {
    double inicio = 0.0;
    if (!out || !bHoraDelDia(startDate, &inicio) || !std::isfinite(x)) return false;
    int64_t total = static_cast<int64_t>(std::floor(x + inicio + 0.1));
    // Days are dropped; an X before midnight of the start day wraps too.
    total %= kMicrosDia;
    if (total < 0) total += kMicrosDia;
    const int64_t micros = total % 1000000;
    const int64_t segundos = total / 1000000;
    std::snprintf(out, 20, "%02d:%02d:%02d.%06d", static_cast<int>(segundos / 3600),
                  static_cast<int>(segundos / 60 % 60), static_cast<int>(segundos % 60),
                  static_cast<int>(micros));
    return true;
}

void vCambiarFormatoFecha(char* text) {
    if (!text || text[0] == '\0') return;
    // The first two fields of the date, whatever their width ("1/2/2003").
    const char* barra1 = std::strchr(text, '/');
    if (!barra1) return;
    const char* barra2 = std::strchr(barra1 + 1, '/');
    const char* coma = std::strchr(text, ',');
    if (!barra2 || (coma && barra2 > coma)) return;
    const std::string primero(static_cast<const char*>(text), barra1);
    const std::string segundo(barra1 + 1, barra2);
    const std::string cambiado = segundo + "/" + primero;
    std::memcpy(text, cambiado.data(), cambiado.size()); // same length as before
}

bool bCambiarDiaMes(int language, const char* deviceId, bool monthFirst) {
    const bool mesPrimeroIdioma = language == 1;
    // This device writes its dates in the other order than its form says.
    if (deviceId && std::strcmp(deviceId, "KVR 1991") == 0) return !mesPrimeroIdioma;
    return monthFirst != mesPrimeroIdioma;
}

int dDecimalesUnidad(int unit) {
    int decimales = 0;
    for (; unit >= 10; unit /= 10) ++decimales;
    return decimales;
}
