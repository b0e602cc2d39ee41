// A fresh game state in a fresh folder that is the current directory, with the registry store inside
// it, so file tests touch nothing of the user's.
#pragma once

#include "Script_Test.h"

#include "platform/Platform_Registry.h"
#include "core/Run_Secure.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

class FilesTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        base = fs::temp_directory_path() / ("zv_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        dir = base / "game";
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        Run_Global().WorkingDirectory = dir.string();
        setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
        Platform_RegistryClose();
    }
    void TearDown() override {
        Platform_RegistryClose();
        fs::current_path(old);
        fs::remove_all(base);
    }

    // The last error's text (the message at its end) and clears it.
    std::string LastError() {
        std::string e = Run_Global().error_last;
        Run_Global().error_last.clear();
        return e;
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    static void Put(const fs::path& p, const std::string& text) {
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Game code quoted as a string literal.
    static std::string Q(const std::string& s) { return "\"" + s + "\""; }

    fs::path base, dir, old;
};
