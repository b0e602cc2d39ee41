// Every program of the script fuzz corpus and of the script benchmarks and their training set runs twice,
// through the routines fitted to its operands and through the general routines only, and both runs must
// give the same results, errors and variables. This program's interpreter counts loop passes and calls
// against a budget (built with ZV_STEP_BUDGET), so long programs stop at the same point on both paths.
#include "Test_Support.h"

#include "core/Run_Random.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_Class.h"
#include "script/Script_State.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loop passes and calls each run may take: enough to reach every routine of the programs, few enough
// that the general path under the sanitizers stays quick.
constexpr int64_t kBudget = 60000;

struct RProgram {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> scripts; // name, text
};

// Texts keep their bytes; reals print in the shortest form that reads back to the same bits.
std::string Show(const RValue& v) {
    if (v.IsString()) return zvtest::Quoted(v.StdStr());
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v.val);
    return std::string(buf, r.ptr);
}

void ShowVariables(const CVariableList& list, std::ostringstream& out) {
    std::vector<const RVariable*> vars;
    for (const RVariable& v : list.v_vars) vars.push_back(&v);
    std::stable_sort(vars.begin(), vars.end(), [](auto* a, auto* b) { return a->ind < b->ind; });
    for (const RVariable* v : vars) {
        out << " " << v->ind << "=" << Show(v->simplevalue);
        for (size_t row = 0; row < v->value.size(); ++row)
            for (size_t col = 0; col < v->value[row].size(); ++col)
                out << " [" << row << "," << col << "]" << Show(v->value[row][col]);
    }
}

// Runs a program as zvpack eval does (and, failing to compile, as an expression), in a fresh state;
// everything it leaves behind comes back as text. lenient: unset variables read as 0 and script calls
// check their argument counts (the settings that take other ways through assignments and calls).
std::string RunProgram(const RProgram& p, bool general, bool lenient) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Variable_ResetGlobals();
    Variable_SetTreatUninitAsZero(lenient);
    Function_SetStrictArguments(lenient);
    Random_SeedGame(true);
    Code_SetGeneralOnly(general);
    std::ostringstream out;
    for (const auto& [name, text] : p.scripts) Script_Add(name, text);
    std::string message;
    out << "scripts: " << Script_CompileScripts(message) << " " << message << "\n";
    CInstance self(100001, 0);
    for (bool expression : {false, true}) {
        CCode code(p.text, expression);
        if (!code.Compile()) {
            out << "compile error: " << Code_ErrorText() << "\n";
            Code_ClearError();
            continue;
        }
        Code_SetStepBudget(kBudget);
        RValue result;
        const bool ok = code.Execute(&self, &self, result);
        out << "ran: " << ok << " " << Show(result) << " error: " << Code_ErrorText() << "\n";
        Code_ClearError();
    }
    out << "self:";
    ShowVariables(self.i_vars, out);
    out << "\nglobals:";
    ShowVariables(ScriptState().globals, out);
    return out.str();
}

// The scripts a folder's runner passes with --script NAME FILE, each read from the folder.
std::vector<std::pair<std::string, std::string>> FolderScripts(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> scripts;
    const std::regex option(R"(--script\W+(\w+)\W+(\w+\.zvs))");
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".zvs" || entry.path().extension() == ".lua") continue;
        const std::string text = zvtest::Slurp(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
            scripts.emplace_back((*it)[1], zvtest::Slurp(dir / (*it)[2].str()));
    }
    return scripts;
}

std::vector<RProgram> Programs() {
    std::vector<RProgram> programs;
    const fs::path root = ZV_SOURCE_DIR;
    // Fuzz inputs are their own script s as well, as the fuzz target runs them.
    for (const auto& entry : fs::directory_iterator(root / "fuzz/corpus/script_run")) {
        const std::string text = zvtest::Slurp(entry.path());
        programs.push_back({"corpus/" + entry.path().filename().string(), text, {{"s", text}}});
    }
    for (const char* folder : {"bench/script", "bench/train"}) {
        const fs::path dir = root / folder;
        const auto scripts = FolderScripts(dir);
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() != ".zvs" || stem.ends_with("_script")) continue;
            programs.push_back({std::string(folder) + "/" + stem, zvtest::Slurp(entry.path()), scripts});
        }
    }
    std::sort(programs.begin(), programs.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return programs;
}

TEST(ScriptPaths, EveryProgramRunsAlikeThroughTheFittedAndTheGeneralRoutines) {
    const auto programs = Programs();
    ASSERT_GE(programs.size(), 10u);
    int32_t finished = 0, stopped = 0;
    for (const RProgram& p : programs)
        for (bool lenient : {false, true}) {
            SCOPED_TRACE(p.name + (lenient ? " (unset variables 0, argument counts checked)" : ""));
            const std::string fitted = RunProgram(p, false, lenient);
            EXPECT_EQ(fitted, RunProgram(p, true, lenient));
            finished += fitted.find("ran: 1") != std::string::npos;
            stopped += fitted.find("Step budget exhausted.") != std::string::npos;
        }
    // Both endings are compared: programs that finish and programs the budget stops.
    EXPECT_GT(finished, 0);
    EXPECT_GT(stopped, 0);
}

TEST(ScriptPaths, TheEnvironmentSwitchesTheStateToTheGeneralRoutines) {
    unsetenv("ZV_SCRIPT_GENERAL");
    CRunStateScope scope;
    EXPECT_FALSE(ScriptState().generalOnly);
    Code_SetGeneralOnly(true);
    EXPECT_TRUE(ScriptState().generalOnly);
    setenv("ZV_SCRIPT_GENERAL", "1", 1);
    {
        CRunStateScope inner;
        EXPECT_TRUE(ScriptState().generalOnly);
    }
    unsetenv("ZV_SCRIPT_GENERAL");
}

} // namespace
