// Types, random values, rounding, elementary functions and aggregates over argument lists.
#include "core/Run_Random.h"
#include "library/Library_Texts.h"

#include "platform/Platform_Clock.h"
#include "core/Run_Error.h"
#include "core/Run_State.h"
#include "script/Code_Operator.h"
#include "script/Function_Args.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A floating-point failure: reported in the context of the running action, and the result is 0.
void MathResult(RValue& result, double value, const char* error) {
    if (std::isfinite(value)) {
        result.SetReal(value);
        return;
    }
    ShowErrorInContext(error, false);
    result.SetReal(0);
}

ZV_FUNCTION(f_is_real) {
    result.SetReal(args[0].IsReal() ? 1 : 0);
}
ZV_FUNCTION(f_is_string) {
    result.SetReal(args[0].IsString() ? 1 : 0);
}
ZV_FUNCTION(f_random) {
    result.SetReal(Random_Real() * args[0].val);
}

ZV_FUNCTION(f_random_range) {
    double lo = std::min(args[0].val, args[1].val), hi = std::max(args[0].val, args[1].val);
    result.SetReal(lo + Random_Real() * (hi - lo));
}

ZV_FUNCTION(f_irandom) {
    result.SetReal(int32_t(Random_Below(uint32_t(int64_t(std::floor(args[0].val)) + 1))));
}

ZV_FUNCTION(f_irandom_range) {
    double a = std::floor(args[0].val), b = std::floor(args[1].val);
    double lo = std::min(a, b), hi = std::max(a, b);
    result.SetReal(lo + int32_t(Random_Below(uint32_t(int64_t(hi - lo) + 1))));
}

ZV_FUNCTION(f_random_set_seed) {
    Random_SetSeed(uint32_t(Value_Round(args[0].val)));
}
ZV_FUNCTION(f_random_get_seed) {
    result.SetReal(int32_t(Random_GetSeed()));
}
ZV_FUNCTION(f_randomize) {
    Random_Randomize();
}

ZV_FUNCTION(f_choose) {
    if (argc == 0) return;
    result = args[Random_Below(uint32_t(argc))];
}

ZV_FUNCTION(f_abs) {
    result.SetReal(std::fabs(args[0].val));
}
ZV_FUNCTION(f_sqr) {
    result.SetReal(args[0].val * args[0].val);
}
ZV_FUNCTION(f_frac) {
    result.SetReal(args[0].val - std::trunc(args[0].val));
}
ZV_FUNCTION(f_round) {
    result.SetReal(std::nearbyint(args[0].val));
}
ZV_FUNCTION(f_floor) {
    result.SetReal(std::floor(args[0].val));
}
ZV_FUNCTION(f_ceil) {
    result.SetReal(std::ceil(args[0].val));
}

ZV_FUNCTION(f_sign) {
    double x = args[0].val;
    result.SetReal(x <= -1e-13 ? -1 : x < 1e-13 ? 0 : 1);
}

ZV_FUNCTION(f_sqrt) {
    if (args[0].val < 0) return MathResult(result, NAN, LibraryText::SqrtNegative);
    result.SetReal(std::sqrt(args[0].val));
}

ZV_FUNCTION(f_exp) {
    MathResult(result, std::exp(args[0].val), LibraryText::Exp);
}
ZV_FUNCTION(f_ln) {
    MathResult(result, std::log(args[0].val), LibraryText::Ln);
}
ZV_FUNCTION(f_log2) {
    MathResult(result, std::log2(args[0].val), LibraryText::Log2);
}
ZV_FUNCTION(f_log10) {
    MathResult(result, std::log10(args[0].val), LibraryText::Log10);
}
ZV_FUNCTION(f_sin) {
    result.SetReal(std::sin(args[0].val));
}
ZV_FUNCTION(f_cos) {
    result.SetReal(std::cos(args[0].val));
}
ZV_FUNCTION(f_tan) {
    result.SetReal(std::tan(args[0].val));
}
ZV_FUNCTION(f_arcsin) {
    MathResult(result, std::asin(args[0].val), LibraryText::Arcsin);
}
ZV_FUNCTION(f_arccos) {
    MathResult(result, std::acos(args[0].val), LibraryText::Arccos);
}
ZV_FUNCTION(f_arctan) {
    MathResult(result, std::atan(args[0].val), LibraryText::Arctan);
}
ZV_FUNCTION(f_arctan2) {
    MathResult(result, std::atan2(args[0].val, args[1].val), LibraryText::Arctan2);
}
ZV_FUNCTION(f_degtorad) {
    result.SetReal(args[0].val * 0.017453292519943295769);
}
ZV_FUNCTION(f_radtodeg) {
    result.SetReal(args[0].val * 57.295779513082320877);
}
ZV_FUNCTION(f_power) {
    MathResult(result, std::pow(args[0].val, args[1].val), LibraryText::Power);
}

ZV_FUNCTION(f_logn) {
    MathResult(result, std::log(args[1].val) / std::log(args[0].val), LibraryText::Logn);
}

// The running result follows the kind it has: reals compare by value, strings by text.
void MinMax(RValue* args, int32_t argc, RValue& result, bool wantMax) {
    if (argc == 0) return;
    result = args[0];
    for (int32_t i = 1; i < argc; ++i) {
        const RValue& a = args[i];
        if (result.IsReal() && (wantMax ? a.val > result.val : a.val < result.val)) result = a;
        if (result.IsString()) {
            int c = Op_CompareText(a, result);
            if (wantMax ? c > 0 : c < 0) result = a;
        }
    }
}

ZV_FUNCTION(f_min) {
    MinMax(args, argc, result, false);
}
ZV_FUNCTION(f_max) {
    MinMax(args, argc, result, true);
}
ZV_FUNCTION(f_min3) {
    MinMax(args, 3, result, false);
}
ZV_FUNCTION(f_max3) {
    MinMax(args, 3, result, true);
}

ZV_FUNCTION(f_mean) {
    if (argc == 0) return;
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].val;
    result.SetReal(sum / argc);
}

ZV_FUNCTION(f_median) {
    for (int32_t i = 0; i < argc; ++i) {
        int32_t less = 0, notGreater = 0;
        for (int32_t j = 0; j < argc; ++j) {
            if (args[j].val < args[i].val) ++less;
            if (args[j].val <= args[i].val) ++notGreater;
        }
        if (argc / 2.0 > less && argc / 2.0 <= notGreater) {
            result = args[i];
            return;
        }
    }
}

ZV_FUNCTION(f_clamp) {
    double x = args[0].val;
    if (x < args[1].val) x = args[1].val;
    if (x > args[2].val) x = args[2].val;
    result.SetReal(x);
}

ZV_FUNCTION(f_lerp) {
    result.SetReal(args[0].val + (args[1].val - args[0].val) * args[2].val);
}

const RFunctionEntry kNumberFunctions[] = {
    {"is_real", 1, f_is_real},
    {"is_string", 1, f_is_string},
    {"random", 1, f_random},
    {"random_range", 2, f_random_range},
    {"irandom", 1, f_irandom},
    {"irandom_range", 2, f_irandom_range},
    {"random_set_seed", 1, f_random_set_seed},
    {"random_get_seed", 0, f_random_get_seed},
    {"randomize", 0, f_randomize},
    {"choose", -1, f_choose},
    {"abs", 1, f_abs},
    {"sqr", 1, f_sqr},
    {"frac", 1, f_frac},
    {"round", 1, f_round},
    {"floor", 1, f_floor},
    {"ceil", 1, f_ceil},
    {"sign", 1, f_sign},
    {"sqrt", 1, f_sqrt},
    {"exp", 1, f_exp},
    {"ln", 1, f_ln},
    {"log2", 1, f_log2},
    {"log10", 1, f_log10},
    {"sin", 1, f_sin},
    {"cos", 1, f_cos},
    {"tan", 1, f_tan},
    {"arcsin", 1, f_arcsin},
    {"arccos", 1, f_arccos},
    {"arctan", 1, f_arctan},
    {"arctan2", 2, f_arctan2},
    {"degtorad", 1, f_degtorad},
    {"radtodeg", 1, f_radtodeg},
    {"power", 2, f_power},
    {"logn", 2, f_logn},
    {"min", -1, f_min},
    {"max", -1, f_max},
    {"min3", 3, f_min3},
    {"max3", 3, f_max3},
    {"mean", -1, f_mean},
    {"median", -1, f_median},
    {"clamp", 3, f_clamp},
    {"lerp", 3, f_lerp},
};

} // namespace

ZV_FUNCTION_FAMILY(MathNumbers, kNumberFunctions);
