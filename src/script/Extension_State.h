// The extension packages' part of the running state.
#pragma once

#include "core/Run_State.h"
#include "script/Extension_Class.h"

struct ExtensionState {
    std::vector<CExtensionPackage> packages;
};
