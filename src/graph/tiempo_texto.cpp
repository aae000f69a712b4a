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

// Time of day of the part after the first comma of a record text, read by its
// separators (any date in front is not looked at), to the microsecond that
// records carry (synchronised records of two line ends are compared at it).
bool bHoraDeTexto(const char* text, double* micros) {
    if (!text) return false;
    const char* coma = std::strchr(text, ',');
    if (!coma || coma[1] == '\0') return false;
    // The date is not ours to judge here; a fixed valid one lets the common
    // reader check the time part alone.
    std::string fecha = "01/01/2000,";
    fecha.append(coma + 1, strnlen(coma + 1, 29));
    FechaPartes partes;
    if (!bLeerFechaCOM99(fecha.c_str(), &partes)) return false;
    *micros = ((partes.hour * 60.0 + partes.minute) * 60.0 + partes.second) * 1000000.0 + partes.micro;
    return true;
}

} // namespace

double vTimeAMicroseg(const char* text) {
    double micros = 0.0;
    return bHoraDeTexto(text, &micros) ? micros : 0.0;
}

bool bTimeAFecha(double x, const char* startDate, char* out) {
    double inicio = 0.0;
    if (!out || !bHoraDeTexto(startDate, &inicio) || !std::isfinite(x)) return false;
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

double fTriggerOffset(const char* startDate, const char* triggerDate) {
    double inicio = 0.0, disparo = 0.0;
    if (!bHoraDeTexto(startDate, &inicio) || !bHoraDeTexto(triggerDate, &disparo)) return 0.0;
    double offset = disparo - inicio;
    // Dates are not compared: a trigger earlier in the day is on the next day.
    if (offset < 0.0) offset += static_cast<double>(kMicrosDia);
    return offset;
}

int dDecimalesUnidad(int unit) {
    int decimales = 0;
    for (; unit >= 10; unit /= 10) ++decimales;
    return decimales;
}
