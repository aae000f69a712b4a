// The INI reader of the configuration and language files: parse any text,
// read every item back as a string and an integer, and check that writing
// the parsed file and reading it again gives the same values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ini/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    vIniParse(ini, std::string_view(reinterpret_cast<const char*>(data), size));
    IniFile again;
    vIniParse(again, sIniSerialize(ini));
    char buffer[300];
    for (const IniSection& section : ini.sections) {
        for (const IniItem& item : section.items) {
            std::string value, reread;
            int number = 0;
            if (dIniGetString(ini, section.name, item.name, value) != 0)
                std::abort(); // an item the file lists must be found
            dIniGetStringIntoBuffer(ini, section.name, item.name, buffer, sizeof buffer);
            dIniGetInt(ini, section.name, item.name, &number);
            if (dIniGetString(again, section.name, item.name, reread) == 0 && reread != value)
                std::abort(); // the writer must keep what the reader read
        }
    }
    return 0;
}
