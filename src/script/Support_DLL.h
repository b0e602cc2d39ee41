// The table of native functions a game has defined (by external_define or through its extension
// packages) and calls into them. A function's id is its place in the table.
#pragma once

#include "script/Variable_Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kDllMaxArgs = 16;
// Above this many arguments a native function takes doubles only.
constexpr int32_t kDllMaxMixedArgs = 4;
// Script-visible values: calling conventions and argument and result types.
enum : int32_t { kDllCdecl = 0, kDllStdcall = 1 };
enum : int32_t { kDllTypeReal = 0, kDllTypeString = 1 };

struct RDllFunction {
    std::string dll_name;
    void* dll_handle = nullptr; // null once the library was freed
    std::string function_name;
    void* function_addr = nullptr;
    int32_t calltype = kDllCdecl;
    int32_t argnumb = 0;
    std::array<int32_t, kDllMaxArgs> argtype{};
    int32_t resulttype = kDllTypeReal;
};

// The defined functions of one running game; every library still loaded is freed with it.
struct DllState {
    std::vector<RDllFunction> functions;
    DllState() = default;
    DllState(const DllState&) = delete;
    DllState& operator=(const DllState&) = delete;
    ~DllState();
};

// Defines a native function; its id, or -1 (a library or symbol that cannot be found is traced).
int32_t DLL_Define(const std::string& path, const std::string& name, int32_t calltype, int32_t argc,
                   const int32_t* argtypes, int32_t resulttype);
// Calls function id with argc arguments; false with the message in error and result real 0.
bool DLL_Call(int32_t id, const RValue* args, int32_t argc, RValue& result, std::string& error);
// Frees the library loaded from path (letter case ignored) and marks its functions unloaded.
void DLL_Free(const std::string& path);
