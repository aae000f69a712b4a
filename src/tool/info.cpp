// osctool info RECORD: the header and every channel description.
#include "commands.h"

#include "records/codepage.h"
#include "records/record.h"
#include "records/texto_visible.h"

#include <cstdio>

namespace {

// Falls back to "?" for a code outside these four, so the caller's %s gets a valid string whatever
// the header holds.
const char* formName(int f) {
    switch (f) {
    case kDataAscii: return "ASCII";
    case kDataBinary: return "BINARY";
    case kDataBinary32: return "BINARY32";
    case kDataFloat32: return "FLOAT32";
    }
    return "?";
}

} // namespace

// Prints as it reads, unlike the events command: when a channel description fails, the lines
// before it are already on standard output, and only the exit status and the message on stderr
// tell that the list is incomplete.
int osctoolInfo(int argc, char** argv) {
    if (argc != 1) return osctoolUsage("info");
    const std::string path = argv[0];
    GeneralHead h;
    if (osctoolOpen(path, h) != 0) return 1;

    int n = 0;
    vGetNumSamples(h, n);
    std::printf("record: %s\n", sTextoVisible(path).c_str());
    // A first line without a revision year is the 1991 revision.
    if (h.format == 1)
        std::printf("format: COMTRADE, revision %d, %s data\n", h.revisionYear ? h.revisionYear : 1991,
                    formName(h.dataFormat));
    else
        std::printf("format: Qor, sample period %u us\n", unsigned(h.samplePeriod));
    // Names reach the terminal: their control characters are shown, not run.
    const auto utf8 = [&](const char* text) { return sTextoVisible(sTextoUtf8(text, h.textEncoding)); };
    // Each utf8() result is a temporary string that lives until the end of the whole printf
    // statement, so its c_str() may be passed here but not kept for a later one.
    std::printf("station: %s\ndevice: %s\n", utf8(h.stationName).c_str(), utf8(h.deviceId).c_str());
    std::printf("channels: %d (%d analogue, %d digital)\n", h.totalChannels, h.analogCount, h.digitalCount);
    std::printf("line frequency: %.10g Hz\nsamples: %d\n", h.lineFrequency, n);
    // Only the start is shifted by one: a section held as 0 and 400 prints as samples 1 to 400,
    // and a following one held as 400 and 600 as 401 to 600.
    for (const auto& g : h.rates)
        std::printf("rate: %.10g /s, samples %d to %d\n", g.rate, g.startSample + 1, g.endSample);
    std::printf("start: %s\ntrigger: %s\ntime multiplier: %.10g\n", utf8(h.startDate).c_str(),
                utf8(h.triggerDate).c_str(), h.timeMult);
    for (int c = 1; c <= h.analogCount; ++c) {
        AnalogicHead a;
        if (dReadAnalogicHead(c, h, a) != 0) return osctoolReadFailure();
        // A zero scaleBase prints "-"; any other value is made a one-character string first, so
        // that it is also shown in visible form.
        std::printf("A%d: %s | phase %s | circuit %s | units %s | a %.10g b %.10g skew %.10g | range %d..%d"
                    " | primary %.10g secondary %.10g %s\n",
                    c, utf8(a.name).c_str(), utf8(a.phase).c_str(), utf8(a.circuit).c_str(),
                    utf8(a.units).c_str(), a.a, a.b, a.skew, a.min, a.max, a.primary, a.secondary,
                    a.scaleBase ? sTextoVisible(std::string(1, a.scaleBase)).c_str() : "-");
    }
    // Digital channels are numbered from 1 again, apart from the analogue ones, so A1 and D1 can
    // both appear.
    for (int c = 1; c <= h.digitalCount; ++c) {
        DigitalHead d;
        if (dReadDigitalHead(c, h, d) != 0) return osctoolReadFailure();
        std::printf("D%d: %s | phase %s | circuit %s | normal %d\n", c, utf8(d.name).c_str(),
                    utf8(d.phase).c_str(), utf8(d.circuit).c_str(), d.normalState);
    }
    return 0;
}
