// A fresh game state in a fresh folder that is the current directory, with the registry store inside
// it, so file tests touch nothing of the user's.
#pragma once

#include "Script_Test.h"
#include "Test_Support.h"

#include "platform/Platform_Registry.h"
#include "core/Run_Secure.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using zvtest::Slurp;

class FilesTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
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
    }

    // The last error's text (the message at its end) and clears it.
    std::string LastError() {
        std::string e = Run_Global().error_last;
        Run_Global().error_last.clear();
        return e;
    }
    static void Put(const fs::path& p, const std::string& text) {
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Game code quoted as a string literal.
    static std::string Q(const std::string& s) { return zvtest::Quoted(s); }

    zvtest::TempDir temp;
    fs::path base = temp.path, dir, old;
};
