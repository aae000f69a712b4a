#include "records/timestamps.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads the fields of a time text one by one; every reader leaves the
// position unchanged on failure only where that matters to the caller.
struct Lector {
    const char* p;

    void saltarBlancos() {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    }
    // An unsigned decimal of minDig..maxDig digits; *nDig gets the count read.
    bool entero(int minDig, int maxDig, int* value, int* nDig = nullptr) {
        int v = 0, n = 0;
        while (*p >= '0' && *p <= '9' && n < maxDig) {
            v = v * 10 + (*p - '0');
            ++p;
            ++n;
        }
        if (n < minDig || (*p >= '0' && *p <= '9')) return false;
        *value = v;
        if (nDig) *nDig = n;
        return true;
    }
    bool caracter(char c) {
        if (*p != c) return false;
        ++p;
        return true;
    }
    // Digits after a decimal point as microseconds: the first six count,
    // the rest are cut.
    void fraccion(int* micro) {
        int v = 0, n = 0;
        while (*p >= '0' && *p <= '9') {
            if (n < 6) {
                v = v * 10 + (*p - '0');
                ++n;
            }
            ++p;
        }
        for (; n < 6; ++n) v *= 10;
        *micro = v;
    }
    bool alFinal() {
        saltarBlancos();
        return *p == '\0';
    }
};

int diasDelMes(int year, int month) {
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bisiesto = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && bisiesto ? 29 : dias[month - 1];
}

bool valida(const FechaPartes& f) {
    return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= diasDelMes(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 &&
           f.minute <= 59 && f.second >= 0 && f.second <= 60 && f.micro >= 0 && f.micro <= 999999;
}

int siglo(int twoDigitYear) {
    return twoDigitYear >= 91 ? 1900 : 2000;
}

// "a/b/year,h:m:s[.fraction]" with day and month in either order.
bool leerEscrita(const char* text, bool diaPrimero, FechaPartes* out) {
    if (!text) return false;
    Lector l{text};
    FechaPartes f;
    int a = 0, b = 0, year = 0, yearDig = 0;
    l.saltarBlancos();
    if (!l.entero(1, 2, &a) || !l.caracter('/') || !l.entero(1, 2, &b) || !l.caracter('/') ||
        !l.entero(1, 4, &year, &yearDig))
        return false;
    if (yearDig == 3) return false;
    f.year = yearDig <= 2 ? siglo(year) + year : year;
    f.day = diaPrimero ? a : b;
    f.month = diaPrimero ? b : a;
    // Date and time are separated by a comma; some writers add blanks.
    while (*l.p == ' ') ++l.p;
    if (!l.caracter(',')) return false;
    while (*l.p == ' ') ++l.p;
    if (!l.entero(1, 2, &f.hour) || !l.caracter(':') || !l.entero(1, 2, &f.minute) || !l.caracter(':') ||
        !l.entero(1, 2, &f.second))
        return false;
    if (l.caracter('.')) l.fraccion(&f.micro);
    if (!l.alFinal() || !valida(f)) return false;
    *out = f;
    return true;
}

void escribirCompacta(const FechaPartes& f, char* target) {
    std::snprintf(target, kFechaLen, "%04d%02d%02d%02d%02d%02d.%06d", f.year, f.month, f.day, f.hour,
                  f.minute, f.second, f.micro);
}

// Days since 1970-01-01 of a proleptic Gregorian date; both times of a
// difference are counted the same way, so no time zone enters.
long long diasDesdeEpoca(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long segundos(const FechaPartes& f) {
    return diasDesdeEpoca(f.year, f.month, f.day) * 86400LL + f.hour * 3600LL + f.minute * 60LL + f.second;
}

bool vacia(const char* s) {
    return !s || s[0] == '\0';
}

} // namespace

bool bAnioCOM91(int year) {
    return year >= 0 && siglo(year % 100) + year % 100 == year;
}

bool bLeerFechaCOM99(const char* text, FechaPartes* out) {
    return leerEscrita(text, true, out);
}

bool bLeerFechaCOM91(const char* text, FechaPartes* out) {
    return leerEscrita(text, false, out);
}

bool bLeerFechaCompacta(const char* text, FechaPartes* out) {
    if (!text) return false;
    Lector l{text};
    FechaPartes f;
    l.saltarBlancos();
    // Fixed widths: the compact form is written only by this module.
    int* campos[6] = {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
    const int anchos[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        int v = 0;
        for (int k = 0; k < anchos[i]; ++k, ++l.p) {
            if (*l.p < '0' || *l.p > '9') return false;
            v = v * 10 + (*l.p - '0');
        }
        *campos[i] = v;
    }
    if (l.caracter('.')) l.fraccion(&f.micro);
    if (!l.alFinal() || !valida(f)) return false;
    *out = f;
    return true;
}

void vConvertirFechaFromCOM99(const char* source, char* target) {
    FechaPartes f;
    if (bLeerFechaCOM99(source, &f))
        escribirCompacta(f, target);
    else
        target[0] = '\0';
}

void vConvertirFechaFromCOM91(const char* source, char* target) {
    FechaPartes f;
    if (bLeerFechaCOM91(source, &f))
        escribirCompacta(f, target);
    else
        target[0] = '\0';
}

void vConvertirFechaToCOM99(const char* source, char* target) {
    FechaPartes f;
    if (bLeerFechaCompacta(source, &f))
        std::snprintf(target, kFechaLen, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", f.day, f.month, f.year, f.hour,
                      f.minute, f.second, f.micro);
    else
        target[0] = '\0';
}

void vConvertirFechaToCOM91(const char* source, char* target) {
    FechaPartes f;
    if (bLeerFechaCompacta(source, &f))
        std::snprintf(target, kFechaLen, "%02d/%02d/%02d,%02d:%02d:%02d.%06d", f.month, f.day, f.year % 100,
                      f.hour, f.minute, f.second, f.micro);
    else
        target[0] = '\0';
}

void vConvertirFechasFormato(GeneralHead* head) {
    if (!head) return;
    // Records from the 1999 revision on (2013 too) write the day first.
    const bool dia = head->format == 1 && bRules1999(*head);
    if (dia) {
        vConvertirFechaFromCOM99(head->triggerDate, head->triggerStamp);
        vConvertirFechaFromCOM99(head->startDate, head->startStamp);
    } else {
        vConvertirFechaFromCOM91(head->triggerDate, head->triggerStamp);
        vConvertirFechaFromCOM91(head->startDate, head->startStamp);
    }
}

double fRestarFechas(const char* later, const char* earlier) {
    FechaPartes a, b;
    if (!bLeerFechaCompacta(later, &a) || !bLeerFechaCompacta(earlier, &b)) return 0.0;
    return static_cast<double>(segundos(a) - segundos(b)) + (a.micro - b.micro) / 1000000.0;
}

bool bDesfaseInicios(const GeneralHead& a, const GeneralHead& b, double* micros) {
    GeneralHead ca = a, cb = b;
    vConvertirFechasFormato(&ca);
    vConvertirFechasFormato(&cb);
    FechaPartes pa, pb;
    if (!bLeerFechaCompacta(ca.startStamp, &pa) || !bLeerFechaCompacta(cb.startStamp, &pb)) return false;
    // Whole microseconds: a double holds them exactly over centuries.
    *micros = static_cast<double>((segundos(pa) - segundos(pb)) * 1000000 + (pa.micro - pb.micro));
    return true;
}

int CompararFechaInicio(const GeneralHead* first, const GeneralHead* second) {
    const bool conA = !vacia(first->startStamp), conB = !vacia(second->startStamp);
    if (!conA && conB) return 1;
    if (conA && !conB) return -1;
    if (conA && conB) {
        const int c = std::strcmp(first->startStamp, second->startStamp);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    // The longer first: a save aligns every record on the first one.
    if (first->duration > second->duration) return -1;
    if (first->duration < second->duration) return 1;
    return 0;
}

bool bHoraDelDia(const char* text, double* micros) {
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

double fTriggerOffset(const char* startDate, const char* triggerDate) {
    double inicio = 0.0, disparo = 0.0;
    if (!bHoraDelDia(startDate, &inicio) || !bHoraDelDia(triggerDate, &disparo)) return 0.0;
    double offset = disparo - inicio;
    // Dates are not compared: a trigger earlier in the day is on the next day.
    if (offset < 0.0) offset += 86400.0 * 1000000.0;
    return offset;
}
