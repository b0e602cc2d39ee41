/*
 * Implements `zvpack functions`. It reads at most one option, builds the running state inside a
 * scope, and prints the registered built-in functions, variables or constants in registration
 * order. If building the state recorded registry errors, it prints those instead and returns 1.
 */
#include "Project_Eval.h"

#include "core/Run_State.h"
#include "script/Script_State.h"

#include <cstdio>
#include <string>

namespace {

const char* const kUsage =
    "usage: zvpack functions [--variables | --constants]\n"
    "Prints the runner's built-in names, one a line, in the order they are registered:\n"
    "  (no option)    every built-in function and its argument count (-1: any count from 0 to 16)\n"
    "  --variables    every built-in variable, followed by \"read-only\" when game code cannot set it\n"
    "  --constants    every built-in constant and its value\n"
    "Fails with the registry's message when a built-in name is registered twice.\n";

} // namespace

int Zvpack_Functions(int argc, char** argv) {
    enum { kFunctions, kVariables, kConstants } what = kFunctions;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // --help or -h returns 0 only as the first word; after any other word the loop has already
        // returned 2.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An option is accepted only as the sole argument, so two options or any unknown word
        // print the usage to stderr and return 2.
        if (a == "--variables" && argc == 1) {
            what = kVariables;
        } else if (a == "--constants" && argc == 1) {
            what = kConstants;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // The scope sets up the state that ScriptState reads, so it must exist before registryErrors
    // or any of the lists are read.
    CRunStateScope scope;
    const CScriptState& st = ScriptState();
    if (!st.registryErrors.empty()) {
        std::fputs(st.registryErrors.c_str(), stderr);
        return 1;
    }
    std::string out;
    switch (what) {
    case kFunctions:
        for (const RFunction& f : st.functions) out += f.f_name + ' ' + std::to_string(f.f_argnumb) + '\n';
        break;
    case kVariables:
        for (const RBuiltinVariable& v : st.builtins) out += v.name + (v.settable ? "\n" : " read-only\n");
        break;
    case kConstants:
        for (size_t i = 0; i < st.constNames.size(); ++i)
            out += st.constNames[i] + ' ' + Zvpack_ShowValue(st.constValues[i]) + '\n';
        break;
    }
    // Output is gathered first and written in a single call, and only after the error check has
    // passed.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
