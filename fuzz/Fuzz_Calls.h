// What the fuzz targets that play built-in calls share: choosing their family of functions by name,
// and reading one call's arguments from the input.
#pragma once

#include "Fuzz_Reader.h"
#include "script/Variable_Value.h"
#include "script/Code_Function.h"

#include <cstdint>
#include <string>
#include <vector>

// More arguments than any built-in function takes.
constexpr int32_t kFuzzMaxArgs = 16;

// The ids of the built-in functions whose names accept() takes.
template <class Accept> std::vector<int32_t> FuzzFunctions(Accept accept) {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < Function_Count(); ++id)
        if (accept(Function_Name(id))) ids.push_back(id);
    return ids;
}

// Reads as many numbers as function id takes into args; returns the count to call it with.
inline int32_t FuzzReadArguments(FuzzReader& in, int32_t id, RValue (&args)[kFuzzMaxArgs]) {
    const int32_t argc = Function_ArgCount(id);
    for (int32_t i = 0; i < argc && i < kFuzzMaxArgs; ++i) args[i].SetReal(in.Number());
    return argc < 0 ? 0 : argc;
}
