// How built-in routines read their arguments: every conversion of the shared reader on one table of
// values, then the same rules seen through families that once read arguments their own way.
#include "Script_Test.h"

#include "script/Function_Args.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

TEST(FunctionArgs, EveryConversionOfOneValue) {
    constexpr double k2p32 = 4294967296.0;
    struct Row {
        RValue in;
        double real;
        int64_t i64;
        int32_t i32;
        int32_t count;
        uint32_t bits;
        int32_t color;
        bool flag, rounded;
        const char *str, *text;
    } rows[] = {
        // halves go to the even neighbour, on both sides of zero
        {2.5, 2.5, 2, 2, 2, 2, 2, true, true, "", "2.50"},
        {3.5, 3.5, 4, 4, 4, 4, 4, true, true, "", "3.50"},
        {-2.5, -2.5, -2, -2, 0, 0xFFFFFFFEu, 0xFFFFFE, false, false, "", "-2.50"},
        {-3.5, -3.5, -4, -4, 0, 0xFFFFFFFCu, 0xFFFFFC, false, false, "", "-3.50"},
        {0.5, 0.5, 0, 0, 0, 0, 0, true, false, "", "0.50"},
        {-0.5, -0.5, 0, 0, 0, 0, 0, false, false, "", "-0.50"},
        {0.49, 0.49, 0, 0, 0, 0, 0, false, false, "", "0.49"},
        {1.5, 1.5, 2, 2, 2, 2, 2, true, true, "", "1.50"},
        // beyond 32 bits: indices and counts stop at the ends, bit patterns and colours wrap
        {2147483647.5, 2147483647.5, 2147483648, INT32_MAX, INT32_MAX, 0x80000000u, 0, true, true, "",
         "2147483647.50"},
        {k2p32 + 3, k2p32 + 3, 4294967299, INT32_MAX, INT32_MAX, 3, 3, true, true, "", "4294967299"},
        {-k2p32 - 3, -k2p32 - 3, -4294967299, INT32_MIN, 0, 0xFFFFFFFDu, 0xFFFFFD, false, false, "",
         "-4294967299"},
        {-1, -1, -1, -1, 0, 0xFFFFFFFFu, 0xFFFFFF, false, false, "", "-1"},
        {16777216 + 255, 16777471, 16777471, 16777471, 16777471, 16777471, 255, true, true, "", "16777471"},
        {1e300, 1e300, INT64_MAX, INT32_MAX, INT32_MAX, 0xFFFFFFFFu, 0xFFFFFF, true, true, "", nullptr},
        {-1e300, -1e300, INT64_MIN, INT32_MIN, 0, 0, 0, false, false, "", nullptr},
        {INFINITY, INFINITY, INT64_MAX, INT32_MAX, INT32_MAX, 0xFFFFFFFFu, 0xFFFFFF, true, true, "", "ERROR"},
        {-INFINITY, -INFINITY, INT64_MIN, INT32_MIN, 0, 0, 0, false, false, "", "ERROR"},
        {NAN, NAN, INT64_MIN, INT32_MIN, 0, 0, 0, false, false, "", "ERROR"},
        // a string where a number is expected is its real member, never its text read as a number
        {"12.5", 0, 0, 0, 0, 0, 0, false, false, "12.5", "12.5"},
        {"", 0, 0, 0, 0, 0, 0, false, false, "", ""},
    };
    for (Row& r : rows) {
        CArgs a{&r.in, 1};
        SCOPED_TRACE(r.in.IsString() ? zvtest::Quoted(r.in.StdStr()) : std::to_string(r.in.val));
        EXPECT_TRUE(a.Real(0) == r.real || (std::isnan(a.Real(0)) && std::isnan(r.real)));
        EXPECT_EQ(a.Int(0), r.i64);
        EXPECT_EQ(a.Int32(0), r.i32);
        EXPECT_EQ(a.Count(0), r.count);
        EXPECT_EQ(a.Bits(0), r.bits);
        EXPECT_EQ(a.Color(0), r.color);
        EXPECT_EQ(a.Bool(0), r.flag);
        EXPECT_EQ(a.RoundedBool(0), r.rounded);
        EXPECT_EQ(a.Str(0), r.str);
        EXPECT_EQ(a.IsString(0), r.in.IsString());
        if (r.text) {
            EXPECT_EQ(a.Text(0), r.text);
        }
        EXPECT_EQ(&a.Value(0), &r.in);
    }
}

TEST(FunctionArgs, TextOfAStringIsSharedNotCopied) {
    RValue v("shared");
    CArgs a{&v, 1};
    EXPECT_EQ(a.Str(0).data(), v.str->chars);
}

using FunctionArgsTest = ScriptTest;

// Families that once read their arguments their own way: ids held to 32 bits, positions and sizes
// rounded halves to even, colours and seeds wrapped, and a value of the other kind never read as text
// or number.
TEST_F(FunctionArgsTest, FamiliesFollowTheSharedRules) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"t = part_type_create(); return part_type_exists(t + 4294967296)", "0"},
        {"ps = part_system_create(); return part_system_exists(ps - 4294967296)", "0"},
        {"l = ds_list_create(); ds_list_add(l, 7); ds_list_add(l, 8); return ds_list_find_value(l, -0.5)",
         "7"},
        {"g = ds_grid_create(-3, 2.5); return string(ds_grid_width(g)) + string(ds_grid_height(g))",
         "\"02\""},
        {"return string_copy(\"abcdef\", 2.5, 1.5)", "\"bc\""},
        {"return chr(66.5) + chr(67.5)", "\"BD\""},
        {"return color_get_red(4294967296 + 255)", "255"},
        {"random_set_seed(4294967295); return random_get_seed()", "-1"},
        {"return string_length(12345) + abs(\"-5\")", "0"},
        // A value written to a built-in variable converts as it would passed to a function.
        {"image_blend = -1; return image_blend", "16777215"},
        {"image_blend = 4294967296 + 255; return image_blend", "255"},
        {"sprite_index = 4294967296; return sprite_index", "2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

} // namespace
