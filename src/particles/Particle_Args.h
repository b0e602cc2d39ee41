// Argument help shared by the particle function families.
#pragma once

#include "script/Variable_Value.h"

#include <cstdint>

// An integer argument, rounded (halves to even) and held to the 32-bit range; NaN gives 0.
inline int32_t Particle_IntArg(const RValue* a, int i) {
    double v = a[i].val;
    if (!(v == v)) return 0;
    int64_t r = Value_Round(v);
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
}
