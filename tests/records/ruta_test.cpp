// Base names of file paths.
#include "records/ruta.h"

#include <gtest/gtest.h>

namespace {

TEST(Ruta, BaseNameIsThePartAfterTheLastSlash) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"registro.cfg", "registro.cfg"},              // no slash: the whole path
        {"/datos/a/registro.cfg", "registro.cfg"},     // only the last component
        {"/datos/x.cfg/", ""},                         // trailing slash: no name
        {"/datos/x.cfg/registro.dat", "registro.dat"}, // a folder named like a record
        {"/registro.OSC", "registro.OSC"},             // at the root
        {"a\\b.cfg", "a\\b.cfg"},                      // a backslash is part of a name here
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sNombreBase(c.path), c.base) << c.path;
}

} // namespace
