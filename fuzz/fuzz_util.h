// Helpers shared by the fuzz targets: every input is written to a file of its
// own name in a private folder, so the readers' stores (keyed on path and
// modification time) never answer from an earlier input.
#pragma once

#include "records/qor.h"
#include "records/record.h"
#include "records/timestamps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

inline const std::string& sCarpeta() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/oscview-fuzz.XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        if (!d) std::abort();
        return std::string(d);
    }();
    return dir;
}

// A fresh base path (no extension) for this input.
inline std::string sNuevaBase() {
    static unsigned long n = 0;
    return sCarpeta() + "/r" + std::to_string(++n);
}

inline void vEscribir(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
inline void vEscribir(const std::string& path, const std::string& text) {
    vEscribir(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Everything a record window does with a record: header, every channel's
// description, samples and range (the first channels and the last, so that
// a header with thousands of channels stays quick), and the time stamps.
inline void vLeerRegistro(const std::string& path) {
    GeneralHead head;
    if (dSetFiles(path) != 0) return;
    if (dReadHead(head) != 0) return;
    int n = 0;
    vGetNumSamples(head, n);
    vConvertirFechasFormato(&head);
    char back[kFechaLen];
    vConvertirFechaToCOM99(head.startStamp, back);
    vConvertirFechaToCOM91(head.triggerStamp, back);
    (void)fRestarFechas(head.triggerStamp, head.startStamp);
    std::vector<double> values, times;
    auto canales = [&](int kind, int count) {
        for (int c = 0; c <= count + 1; ++c) {
            if (c > 4 && c < count - 1) c = count - 1;
            if (kind == 0) {
                AnalogicHead a;
                dReadAnalogicHead(c, head, a);
                if (dReadAllAnalogicValue(head, c, values, times) == 0 && values.size() != times.size())
                    std::abort();
            } else {
                DigitalHead d;
                dReadDigitalHead(c, head, d);
                if (dReadAllDigitalValue(head, c, values, times) == 0) {
                    if (values.size() != times.size()) std::abort();
                    for (double v : values)
                        if (v != 0.0 && v != 1.0) std::abort();
                }
            }
            double lo, hi;
            dReadChannelRange(head, kind, c, &lo, &hi);
        }
    };
    canales(0, head.analogCount);
    canales(1, head.digitalCount);
}

inline void vBorrar(const std::string& base, std::initializer_list<const char*> exts) {
    for (const char* e : exts) ::unlink((base + e).c_str());
}

} // namespace fuzz
