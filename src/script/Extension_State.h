// The extension packages' part of the running state.
#pragma once

#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Extension_Class.h"

#include <memory>
#include <vector>

struct ExtensionState {
    std::vector<CExtensionPackage> packages;
    // Per extension function id, once the packages are prepared: the function's record, whether it
    // comes from a library and the native function it calls (-1 when its definition failed), whether it
    // is a script function and its compiled code.
    std::vector<const CExtensionFunction*> byId;
    std::vector<bool> isNative;
    std::vector<int32_t> nativeId;
    std::vector<bool> isScript;
    std::vector<std::unique_ptr<CCode>> code;
};
