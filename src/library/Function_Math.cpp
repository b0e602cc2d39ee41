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
    // Only finite values pass straight through. NaN and either infinity take the error path.
    if (std::isfinite(value)) {
        result.SetReal(value);
        return;
    }
    // The error is shown and the result becomes 0, so callers never hand NaN or infinity back to
    // game code.
    ShowErrorInContext(error, false);
    result.SetReal(0);
}

ZV_FUNCTION(f_is_real) {
    // Any value that is not a string counts as real.
    result.SetReal(CArgs{args, argc}.IsString(0) ? 0 : 1);
}
ZV_FUNCTION(f_is_string) {
    result.SetReal(CArgs{args, argc}.IsString(0) ? 1 : 0);
}
ZV_FUNCTION(f_random) {
    result.SetReal(Random_Real() * CArgs{args, argc}.Real(0));
}

ZV_FUNCTION(f_random_range) {
    CArgs a{args, argc};
    // The bounds are ordered first, so random_range(5, 2) draws from the same span as
    // random_range(2, 5).
    double lo = std::min(a.Real(0), a.Real(1)), hi = std::max(a.Real(0), a.Real(1));
    result.SetReal(lo + Random_Real() * (hi - lo));
}

ZV_FUNCTION(f_irandom) {
    // The argument is floored and 1 is added so the bound itself can come up. irandom(3.7) floors
    // to 3 and calls Random_Below(4).
    result.SetReal(int32_t(Random_Below(uint32_t(int64_t(std::floor(CArgs{args, argc}.Real(0))) + 1))));
}

ZV_FUNCTION(f_irandom_range) {
    CArgs a{args, argc};
    double lo = std::min(std::floor(a.Real(0)), std::floor(a.Real(1)));
    double hi = std::max(std::floor(a.Real(0)), std::floor(a.Real(1)));
    // For example, irandom_range(5.9, 2.2) gives lo 2 and hi 5, then adds 2 to Random_Below(4).
    result.SetReal(lo + int32_t(Random_Below(uint32_t(int64_t(hi - lo) + 1))));
}

ZV_FUNCTION(f_random_set_seed) {
    Random_SetSeed(CArgs{args, argc}.Bits(0));
}
ZV_FUNCTION(f_random_get_seed) {
    // The seed is read back as a signed 32-bit value, so a seed with its top bit set comes back
    // negative.
    result.SetReal(int32_t(Random_GetSeed()));
}
ZV_FUNCTION(f_randomize) {
    Random_Randomize();
}

ZV_FUNCTION(f_choose) {
    // With no arguments, result is left as the caller supplied it.
    if (argc == 0) return;
    // The whole chosen argument is copied, so choose can return strings as well as reals.
    result = CArgs{args, argc}.Value(int(Random_Below(uint32_t(argc))));
}

ZV_FUNCTION(f_abs) {
    result.SetReal(std::fabs(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_sqr) {
    const double x = CArgs{args, argc}.Real(0);
    result.SetReal(x * x);
}
ZV_FUNCTION(f_frac) {
    const double x = CArgs{args, argc}.Real(0);
    // Truncation keeps the sign, so frac(-2.75) is -0.75.
    result.SetReal(x - std::trunc(x));
}
ZV_FUNCTION(f_round) {
    // nearbyint follows the current rounding mode. Under the default round-half-to-even, 2.5 gives
    // 2 and 3.5 gives 4.
    result.SetReal(std::nearbyint(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_floor) {
    result.SetReal(std::floor(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_ceil) {
    result.SetReal(std::ceil(CArgs{args, argc}.Real(0)));
}

ZV_FUNCTION(f_sign) {
    const double x = CArgs{args, argc}.Real(0);
    // Values within 1e-13 of zero give 0, so tiny rounding residues have no sign.
    result.SetReal(x <= -1e-13 ? -1 : x < 1e-13 ? 0 : 1);
}

ZV_FUNCTION(f_sqrt) {
    const double x = CArgs{args, argc}.Real(0);
    // A negative input is sent through MathResult as NaN, so the error is shown and the result is
    // 0.
    if (x < 0) return MathResult(result, NAN, LibraryText::SqrtNegative);
    result.SetReal(std::sqrt(x));
}

ZV_FUNCTION(f_exp) {
    // Overflow such as exp(1000) gives infinity, which MathResult reports.
    MathResult(result, std::exp(CArgs{args, argc}.Real(0)), LibraryText::Exp);
}
ZV_FUNCTION(f_ln) {
    // ln(0) is minus infinity and ln(-1) is NaN, and MathResult reports both.
    MathResult(result, std::log(CArgs{args, argc}.Real(0)), LibraryText::Ln);
}
ZV_FUNCTION(f_log2) {
    MathResult(result, std::log2(CArgs{args, argc}.Real(0)), LibraryText::Log2);
}
ZV_FUNCTION(f_log10) {
    MathResult(result, std::log10(CArgs{args, argc}.Real(0)), LibraryText::Log10);
}
ZV_FUNCTION(f_sin) {
    result.SetReal(std::sin(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_cos) {
    result.SetReal(std::cos(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_tan) {
    result.SetReal(std::tan(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_arcsin) {
    MathResult(result, std::asin(CArgs{args, argc}.Real(0)), LibraryText::Arcsin);
}
ZV_FUNCTION(f_arccos) {
    MathResult(result, std::acos(CArgs{args, argc}.Real(0)), LibraryText::Arccos);
}
ZV_FUNCTION(f_arctan) {
    MathResult(result, std::atan(CArgs{args, argc}.Real(0)), LibraryText::Arctan);
}
ZV_FUNCTION(f_arctan2) {
    CArgs a{args, argc};
    MathResult(result, std::atan2(a.Real(0), a.Real(1)), LibraryText::Arctan2);
}
ZV_FUNCTION(f_degtorad) {
    result.SetReal(CArgs{args, argc}.Real(0) * 0.017453292519943295769);
}
ZV_FUNCTION(f_radtodeg) {
    result.SetReal(CArgs{args, argc}.Real(0) * 57.295779513082320877);
}
ZV_FUNCTION(f_power) {
    CArgs a{args, argc};
    // A negative base with a non-integer exponent, such as power(-8, 1/3), gives NaN and is
    // reported.
    MathResult(result, std::pow(a.Real(0), a.Real(1)), LibraryText::Power);
}

ZV_FUNCTION(f_logn) {
    CArgs a{args, argc};
    // This is a change of base: logn(2, 8) = ln 8 / ln 2 = 3. Base 1 divides by ln 1 = 0 and is
    // reported.
    MathResult(result, std::log(a.Real(1)) / std::log(a.Real(0)), LibraryText::Logn);
}

// The running result follows the kind it has: reals compare by value, strings by text.
void MinMax(const CArgs& a, int32_t count, RValue& result, bool wantMax) {
    // With no values, result is left as the caller supplied it.
    if (count == 0) return;
    // The first argument seeds the running result. Its kind decides which of the two tests below
    // applies.
    result = a.Value(0);
    for (int32_t i = 1; i < count; ++i) {
        const RValue& v = a.Value(i);
        // In the real branch, the raw val fields of candidate and result are compared.
        if (result.IsReal() && (wantMax ? v.val > result.val : v.val < result.val)) result = v;
        if (result.IsString()) {
            // Only a strictly greater or smaller text replaces the result, so ties keep the
            // earlier argument.
            int c = Op_CompareText(v, result);
            if (wantMax ? c > 0 : c < 0) result = v;
        }
    }
}

ZV_FUNCTION(f_min) {
    MinMax({args, argc}, argc, result, false);
}
ZV_FUNCTION(f_max) {
    MinMax({args, argc}, argc, result, true);
}
// min3 and max3 always scan exactly three arguments, whereas min and max scan all argc.
ZV_FUNCTION(f_min3) {
    MinMax({args, argc}, 3, result, false);
}
ZV_FUNCTION(f_max3) {
    MinMax({args, argc}, 3, result, true);
}

ZV_FUNCTION(f_mean) {
    // With no arguments, result is left untouched rather than dividing by zero.
    if (argc == 0) return;
    CArgs a{args, argc};
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += a.Real(i);
    result.SetReal(sum / argc);
}

ZV_FUNCTION(f_median) {
    CArgs a{args, argc};
    for (int32_t i = 0; i < argc; ++i) {
        int32_t less = 0, notGreater = 0;
        for (int32_t j = 0; j < argc; ++j) {
            if (a.Real(j) < a.Real(i)) ++less;
            if (a.Real(j) <= a.Real(i)) ++notGreater;
        }
        // The first argument with fewer than half the values below it and at least half at or
        // below it wins. For 4,1,3,2 (half = 2), the value 2 has less 1 and notGreater 2, so an
        // even count yields the lower middle value.
        if (argc / 2.0 > less && argc / 2.0 <= notGreater) {
            // The argument itself is returned, not its real conversion.
            result = a.Value(i);
            return;
        }
    }
}

ZV_FUNCTION(f_clamp) {
    CArgs a{args, argc};
    double x = a.Real(0);
    // The lower bound is applied before the upper one, so when min exceeds max the upper wins:
    // clamp(5, 10, 3) gives 3.
    if (x < a.Real(1)) x = a.Real(1);
    if (x > a.Real(2)) x = a.Real(2);
    result.SetReal(x);
}

ZV_FUNCTION(f_lerp) {
    CArgs a{args, argc};
    // The amount is not limited to 0..1, so lerp(0, 10, 1.5) gives 15.
    result.SetReal(a.Real(0) + (a.Real(1) - a.Real(0)) * a.Real(2));
}

// Entries with count -1 are the handlers that loop over argc themselves.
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
