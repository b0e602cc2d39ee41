// What the data-structure families share: finding a structure by the id argument (reporting a bad
// one), and reporting a string form that does not parse.
#pragma once

#include "datastructures/DS_Texts.h"
#include "datastructures/Support_Data_Structures.h"

#include "core/Run_Error.h"
#include "script/Function_Args.h"

// The structure an id (an argument read with CArgs::Int) names, or null after reporting that it does
// not exist.
[[gnu::noinline, gnu::cold]] inline void DS_ReportMissing() {
    ShowErrorInContext(DSText::NoSuchStructure, false);
}
template <class T> inline T* DS_Get(CDSRegistry<T>& registry, int64_t id) {
    T* s = registry.Find(id);
    if (!s) [[unlikely]]
        DS_ReportMissing();
    return s;
}

inline void DS_ReportRead(const char* error) {
    if (error) ShowErrorInContext(error, false);
}

inline double DS_Bool(bool b) {
    return b ? 1 : 0;
}
