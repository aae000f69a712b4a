// The main of every test program: each test runs with TMPDIR pointing at a
// fresh folder of its own inside the caller's temporary folder, removed with
// all it holds when the test ends, so that a run leaves nothing behind
// whatever TMPDIR the caller has set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class CarpetaPorPrueba : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        if (const char* t = std::getenv("TMPDIR")) tmpdirLlamador_ = t;
        programa_ = sCrear(fs::temp_directory_path() / "oscview_tests_XXXXXX");
        vUsar(programa_);
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        prueba_ = sCrear(fs::path(programa_) / "test_XXXXXX");
        vUsar(prueba_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        vUsar(programa_);
        vBorrar(prueba_);
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (tmpdirLlamador_)
            ::setenv("TMPDIR", tmpdirLlamador_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        vBorrar(programa_);
    }

private:
    static std::string sCrear(const fs::path& plantilla) {
        std::string nombre = plantilla.string();
        if (!::mkdtemp(nombre.data())) {
            ADD_FAILURE() << "cannot make a temporary folder like " << nombre;
            return fs::temp_directory_path().string();
        }
        return nombre;
    }
    static void vUsar(const std::string& carpeta) { ::setenv("TMPDIR", carpeta.c_str(), 1); }
    // A test may have left read-only folders behind: they are opened first.
    static void vBorrar(const std::string& carpeta) {
        std::error_code e;
        for (auto it = fs::recursive_directory_iterator(carpeta, e); !e && it != fs::end(it); it.increment(e))
            if (it->is_directory(e))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, e);
        fs::remove_all(carpeta, e);
    }

    std::optional<std::string> tmpdirLlamador_;
    std::string programa_;
    std::string prueba_;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CarpetaPorPrueba);
    return RUN_ALL_TESTS();
}
