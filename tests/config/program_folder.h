// Fixture: a program folder of its own for each test, holding an empty
// Config folder; the program's files are looked for there until the test
// ends.
#pragma once

#include "config/config.h"
#include "ini/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ScratchDir("osc_cfg_");
        std::filesystem::create_directories(dir / "Config");
        vSetProgramDir(dir.string());
    }
    void TearDown() override {
        vSetProgramDir("");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};
