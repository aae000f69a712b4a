// Fixture: a program folder of its own for each test, holding an empty
// Config folder, and a user's configuration folder of its own (through
// XDG_CONFIG_HOME, not created yet); the program's files are looked for
// there until the test ends.
#pragma once

#include "config/config.h"
#include "ini/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ScratchDir("osc_cfg_");
        std::filesystem::create_directories(dir / "Config");
        vSetProgramDir(dir.string());
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedXdg = old;
        UseUserConfig(dir / "xdg");
    }
    void TearDown() override {
        vSetProgramDir("");
        if (savedXdg)
            ::setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // A test may have left folders read only.
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_directory(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // The configuration home of another user; the settings go to its
    // "oscview" folder.
    void UseUserConfig(const std::filesystem::path& xdg) {
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
        userDir = xdg / "oscview";
    }
    std::filesystem::path dir;
    std::filesystem::path userDir;
    std::optional<std::string> savedXdg;
};
