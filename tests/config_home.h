// The user's settings folder of a test program: an empty scratch folder given
// through XDG_CONFIG_HOME, so that the settings of whoever runs the tests are
// neither read nor written.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

inline void vUsarConfigDePrueba() {
    const std::string home = ::testing::TempDir() + "osc_config_home_" + std::to_string(::getpid());
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
}
