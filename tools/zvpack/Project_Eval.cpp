/*
 * Runs the eval command: parses options, reads the code and any extra script files, and compiles
 * those scripts. It then compiles the code as a program and, if that fails, as an expression, runs
 * it on a temporary instance, and prints the result. The exit status is 0 on success, 2 for bad
 * usage or an unreadable file, and 1 for registry, compile or run errors. The settings for unset
 * variables and argument checking are applied before any code is compiled.
 */
#include "Project_Eval.h"

#include "core/Run_Random.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_Class.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: zvpack eval [options] CODE\n"
    "       zvpack eval [options] --file FILE\n"
    "Compiles and runs game code in an empty game and prints the result (the value last assigned or\n"
    "returned). Code that is not a program is tried as an expression. Errors are reported as the runner\n"
    "reports them, on standard error.\n"
    "options:\n"
    "  --script NAME FILE     add a script of that name with the code in FILE (repeatable)\n"
    "  --strict-arguments     check argument counts of script calls\n"
    "  --uninit-zero          reading an unset variable gives 0\n"
    "  --time                 print the processor time of compiling and running as elapsed=SECONDS\n"
    "                         on standard error\n";

// Binary mode keeps the bytes unchanged. It returns false only when the file cannot be opened, and
// text is left untouched in that case.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

std::string Zvpack_ShowValue(const RValue& v) {
    if (v.IsString()) return v.StdStr();
    char buf[64];
    // The val == 0 test turns -0.0 into 0.0, so "0" is printed rather than "-0". to_chars with no
    // format writes the shortest form that round-trips, so 3.0 prints as "3" and 0.1 as "0.1"; 64
    // bytes holds any double.
    auto r = std::to_chars(buf, buf + sizeof buf, v.val == 0 ? 0.0 : v.val);
    return std::string(buf, r.ptr);
}

int Zvpack_Eval(int argc, char** argv) {
    std::string code, file;
    bool haveCode = false, strict = false, uninitZero = false, timed = false;
    std::vector<std::pair<std::string, std::string>> scripts;
    // Every element from index 0 is parsed. The usage error with status 2 follows for --file or
    // --script lacking their values, a second positional argument, or any other argument starting
    // with '-'. An empty argument is taken as the code.
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--file" && i + 1 < argc) {
            file = argv[++i];
        } else if (a == "--script" && i + 2 < argc) {
            scripts.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (a == "--strict-arguments") {
            strict = true;
        } else if (a == "--uninit-zero") {
            uninitZero = true;
        } else if (a == "--time") {
            timed = true;
        } else if (!haveCode && (a.empty() || a[0] != '-')) {
            code = a;
            haveCode = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Exactly one of inline code or --file is required; giving both or neither is a usage error.
    if (haveCode == !file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!file.empty() && !ReadFile(file, code)) {
        std::fprintf(stderr, "zvpack eval: cannot read %s\n", file.c_str());
        return 2;
    }

    CRunStateScope scope;
    // Errors in the built-in function table stop the command before any user code is read or
    // compiled.
    if (const std::string& registry = Function_RegistryErrors(); !registry.empty()) {
        std::fputs(registry.c_str(), stderr);
        return 1;
    }
    Variable_ResetGlobals();
    Variable_SetTreatUninitAsZero(uninitZero);
    Function_SetStrictArguments(strict);
    Random_SeedGame(true);
    // Timing covers compiling and running only, so that comparisons leave out the start of the process
    // and the filling of the built-in tables (the other side's libraries are open before its clock starts).
    const std::clock_t start = std::clock();
    for (const auto& [name, path] : scripts) {
        std::string text;
        if (!ReadFile(path, text)) {
            std::fprintf(stderr, "zvpack eval: cannot read %s\n", path.c_str());
            return 2;
        }
        Script_Add(name, text);
    }
    std::string message;
    // Scripts are added and compiled before the code, so the code can call them; a script error
    // ends the command with status 1.
    if (!Script_CompileScripts(message)) {
        ShowError(message, false);
        return 1;
    }

    CCode unit(code, false);
    if (!unit.Compile()) {
        // The error from the program attempt is saved before clearing. If the expression attempt
        // also fails, it is this first error that gets reported.
        std::string error = Code_ErrorText();
        Code_ClearError();
        unit.Create(code, true);
        if (!unit.Compile()) {
            Code_ClearError();
            ShowError(std::string(file.empty() ? "COMPILATION ERROR in string to be executed"
                                               : "COMPILATION ERROR in file to be executed") +
                          "\r" + error,
                      false);
            return 1;
        }
    }
    CInstance temp(0, 0);
    RValue result;
    // ExecuteAndReport reports run errors itself. The elapsed time is printed only after a
    // successful run, and before the result is written.
    if (!unit.ExecuteAndReport(&temp, &temp, result)) return 1;
    if (timed) std::fprintf(stderr, "elapsed=%.6f\n", double(std::clock() - start) / CLOCKS_PER_SEC);
    std::string shown = Zvpack_ShowValue(result);
    // Writing by size prints a string result in full, even if it holds NUL bytes.
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
