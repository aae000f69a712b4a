// A fresh, empty folder for the running test, named after it and the process
// so that tests run in parallel never share one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path ScratchDir(const std::string& prefix) {
    namespace fs = std::filesystem;
    fs::path dir =
        fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
