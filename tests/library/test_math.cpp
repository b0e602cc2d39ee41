// Numbers, strings and random values as game code sees them.
#include "Script_Test.h"

#include "core/Run_Random.h"

using MathTest = ScriptTest;

// Pairs a snippet of game code with the text Run should give back for "return <code>": strings
// come back in double quotes and numbers bare.
struct Case {
    const char* code;
    const char* result;
};

TEST_F(MathTest, NumbersAndRounding) {
    for (const Case& c : {
             // Halves round to even, so 2.5 gives 2 and -2.5 gives -2. sign treats 1e-14 as zero
             // but -1e-13 as negative. With strings and numbers mixed, argument order matters:
             // max("b", 5) is "b" but max(1, "b") is 1. An even count makes median take the lower
             // middle value, so 1,2,3,4 gives 2, and lerp(2, 4, 0.25) is 2 + (4 - 2) * 0.25 = 2.5.
             Case{"round(2.5)", "2"},
             Case{"round(3.5)", "4"},
             Case{"round(-2.5)", "-2"},
             Case{"floor(-1.5)", "-2"},
             Case{"ceil(1.2)", "2"},
             Case{"frac(-1.25)", "-0.25"},
             Case{"sign(0.00000000000001)", "0"},
             Case{"sign(-0.0000000000001)", "-1"},
             Case{"sign(2)", "1"},
             Case{"abs(-3)", "3"},
             Case{"sqr(3)", "9"},
             Case{"sqrt(16)", "4"},
             Case{"power(2, 10)", "1024"},
             Case{"logn(2, 8)", "3"},
             Case{"log10(1000)", "3"},
             Case{"degtorad(180)", "3.1415926535897931"},
             Case{"radtodeg(pi)", "180"},
             Case{"min(3, 1, 2)", "1"},
             Case{"max(3, 1, 2)", "3"},
             Case{"min()", "0"},
             Case{"min(\"b\", \"a\")", "\"a\""},
             Case{"max(\"b\", 5)", "\"b\""},
             Case{"min(\"b\", 5)", "5"},
             Case{"max(1, \"b\")", "1"},
             Case{"min3(4, 2, 3)", "2"},
             Case{"max3(4, 2, 3)", "4"},
             Case{"mean(1, 2, 6)", "3"},
             Case{"mean()", "0"},
             Case{"median(5, 1, 3)", "3"},
             Case{"median(4, 1, 3, 2)", "2"},
             Case{"median()", "0"},
             Case{"clamp(5, 0, 3)", "3"},
             Case{"clamp(-1, 0, 3)", "0"},
             Case{"lerp(2, 4, 0.25)", "2.5"},
             Case{"is_real(1) + is_string(\"\") * 2", "3"},
         })
        EXPECT_EQ(Run(std::string("return ") + c.code), c.result) << c.code;
}

TEST_F(MathTest, FloatingPointFailuresReportAndGiveZero) {
    for (const Case& c : {
             // Each failure returns 0 and leaves a message, which is matched as a substring of
             // error_last.
             Case{"sqrt(-1)", "Cannot apply sqrt to negative number."},
             Case{"ln(0)", "Error in function ln()."},
             Case{"log2(-1)", "Error in function log2()."},
             Case{"log10(0)", "Error in function log10()."},
             Case{"exp(1000)", "Error in function exp()."},
             Case{"arcsin(2)", "Error in function arcsin()."},
             Case{"arccos(-2)", "Error in function arccos()."},
             Case{"power(-8, 1/3)", "Error in function power()."},
             Case{"logn(1, 5)", "Error in function logn()."},
             Case{"real(\"12abc\")", "Error in function real()."},
         }) {
        // Cleared first, so that a message found below comes from this case and not from an
        // earlier one.
        Run_Global().error_last.clear();
        EXPECT_EQ(Run(std::string("return ") + c.code), "0") << c.code;
        EXPECT_NE(Run_Global().error_last.find(c.result), std::string::npos)
            << c.code << ": " << Run_Global().error_last;
    }
}

// chr turns codes above 127 into characters written as UTF-8, so chr(233) is two bytes long. ord
// returns only the first byte, 195 for "é", while ansi_char(200) stays a single byte.
TEST_F(MathTest, Conversions) {
    for (const Case& c : {
             // Reals print with two decimals and keep the sign even when they round to zero, while
             // a whole number prints bare, so -1 * 0 gives "0". A whole 1e15 still prints in full,
             // but the fractional 12345678901.5 switches to exponent form. string_format pads to
             // width 8 with 3 decimals and passes a string through unchanged.
             Case{"string(3)", "\"3\""},
             Case{"string(2.5)", "\"2.50\""},
             Case{"string(-0.004)", "\"-0.00\""},
             Case{"string(-1 * 0)", "\"0\""}, // a whole number has no sign of zero
             Case{"string(\"x\")", "\"x\""},
             Case{"string(power(10, 15))", "\"1000000000000000\""},
             Case{"string(12345678901.5)", "\"1.234567890E+10\""},
             Case{"string_format(3.14159, 8, 3)", "\"   3.142\""},
             Case{"string_format(2, 0, 0)", "\"2\""},
             Case{"string_format(\"s\", 9, 2)", "\"s\""},
             Case{"real(\" 12.5 \")", "12.5"},
             Case{"real(\"\")", "0"},
             Case{"real(\"-1e3\")", "-1000"},
             Case{"real(7)", "7"},
             Case{"chr(65)", "\"A\""},
             Case{"chr(128)", "\"€\""},
             Case{"chr(233)", "\"é\""},
             Case{"ord(\"é\")", "195"},
             Case{"ord(\"\")", "0"},
             Case{"string_byte_length(ansi_char(200))", "1"},
         })
        EXPECT_EQ(Run(std::string("return ") + c.code), c.result) << c.code;
}

// string_copy clamps a start below 1 and a count past the end, and string_insert past the end
// appends. string_upper leaves ß as it is, and string_letters drops é. Replacing and counting scan
// left to right without overlap, so "aaa" with "aa" replaced becomes "ba".
TEST_F(MathTest, StringsCountCharactersOfUtf8) {
    for (const Case& c : {
             // Lengths and positions count characters: "größe" has 5 characters but 7 bytes, since
             // ö and ß take two each. string_byte_at counts bytes from 1, so 169 is the second
             // byte of "é", and it gives 0 past the end.
             Case{"string_length(\"größe\")", "5"},
             Case{"string_byte_length(\"größe\")", "7"},
             Case{"string_byte_at(\"é\", 2)", "169"},
             Case{"string_byte_at(\"é\", 3)", "0"},
             Case{"string_pos(\"ß\", \"größe\")", "4"},
             Case{"string_pos(\"\", \"abc\")", "0"},
             Case{"string_pos(\"x\", \"abc\")", "0"},
             Case{"string_copy(\"größe\", 3, 2)", "\"öß\""},
             Case{"string_copy(\"abc\", -5, 2)", "\"ab\""},
             Case{"string_copy(\"abc\", 2, 99)", "\"bc\""},
             Case{"string_char_at(\"größe\", 3)", "\"ö\""},
             Case{"string_char_at(\"abc\", 4)", "\"\""},
             Case{"string_char_at(12, 1)", "\"\""},
             Case{"string_delete(\"größe\", 2, 2)", "\"gße\""},
             Case{"string_insert(\"ö\", \"grße\", 3)", "\"größe\""},
             Case{"string_insert(\"!\", \"ab\", 9)", "\"ab!\""},
             Case{"string_upper(\"größe ñ\")", "\"GRÖßE Ñ\""},
             Case{"string_lower(\"ÀÉ Ω\")", "\"àé ω\""},
             Case{"string_repeat(\"ab\", 2.5)", "\"abab\""},
             Case{"string_repeat(\"ab\", -1)", "\"\""},
             Case{"string_letters(\"a1-B2é\")", "\"aB\""},
             Case{"string_digits(\"a1-B2é\")", "\"12\""},
             Case{"string_lettersdigits(\"a1-B2\")", "\"a1B2\""},
             Case{"string_replace(\"aXbXc\", \"X\", \"--\")", "\"a--bXc\""},
             Case{"string_replace_all(\"aXbXc\", \"X\", \"--\")", "\"a--b--c\""},
             Case{"string_replace_all(\"aaa\", \"aa\", \"b\")", "\"ba\""},
             Case{"string_count(\"aa\", \"aaaa\")", "2"},
             Case{"string_count(\"\", \"aaaa\")", "0"},
         })
        EXPECT_EQ(Run(std::string("return ") + c.code), c.result) << c.code;
}

TEST_F(MathTest, Geometry) {
    for (const Case& c : {
             // Directions run counterclockwise with y growing downward, so (0, 10) is 270,
             // matching lengthdir_y(10, 90) = -10, and equal points give 0. dot_product normalises
             // both vectors first, so (2, 0) with (5, 0) gives 1, not 10, and a zero-length vector
             // gives 0.
             Case{"point_direction(0, 0, 0, 10)", "270"},
             Case{"point_direction(0, 0, 10, -10)", "45"},
             Case{"point_direction(0, 0, 0, -1)", "90"},
             Case{"point_direction(1, 1, 1, 1)", "0"},
             Case{"point_direction(0, 0, -1, 0)", "180"},
             Case{"point_distance(0, 0, 3, 4)", "5"},
             Case{"point_distance_3d(0, 0, 0, 2, 3, 6)", "7"},
             Case{"lengthdir_x(10, 90)", "0"},
             Case{"lengthdir_y(10, 90)", "-10"},
             Case{"lengthdir_x(10, 60)", "5"},
             Case{"dot_product(1, 0, 0, 1)", "0"},
             Case{"dot_product(2, 0, 5, 0)", "1"},
             Case{"dot_product_3d(0, 0, 1, 0, 0, -3)", "-1"},
             Case{"dot_product(0, 0, 1, 1)", "0"},
         })
        EXPECT_EQ(Run(std::string("return ") + c.code), c.result) << c.code;
}

TEST_F(MathTest, RandomGeneratorIsExactAndShared) {
    Random_SetSeed(1);
    // Seed 1 advances to 134775813 * 1 + 1 = 134775814, and Random_Below scales that new seed as
    // seed * 100 >> 32. Random_Real advances once more, modulo 2^32, and divides by 2^32.
    EXPECT_EQ(Random_Below(100), uint32_t((uint64_t(134775814u) * 100) >> 32));
    EXPECT_EQ(Random_GetSeed(), 134775814u);
    EXPECT_DOUBLE_EQ(Random_Real(), double(134775814u * 134775813u + 1u) / 4294967296.0);
    // Resetting the seed replays both irandom and random, so the two true comparisons sum to 2.
    EXPECT_EQ(Run("random_set_seed(1); a = irandom(1000); b = random(1); random_set_seed(1); return (a == "
                  "irandom(1000)) + "
                  "(b == random(1))"),
              "2");
    // A negative seed reads back as -1, not in its unsigned 32-bit form.
    EXPECT_EQ(Run("random_set_seed(-1); return random_get_seed()"), "-1");
    EXPECT_EQ(Run("s = 0; repeat 50 s += irandom(0); return s"), "0");
    // Reversed bounds are accepted; irandom_range includes both ends, while random_range excludes
    // the upper one.
    EXPECT_EQ(Run("ok = 1; repeat 200 { v = irandom_range(5, 3); ok = ok && v >= 3 && v <= 5 } return ok"),
              "1");
    EXPECT_EQ(Run("ok = 1; repeat 200 { v = random_range(2, 1); ok = ok && v >= 1 && v < 2 } return ok"),
              "1");
    // On seed 7 the two calls pick different letters, so each choose draws a new value.
    EXPECT_EQ(Run("random_set_seed(7); return choose(\"a\", \"b\", \"c\") == choose(\"a\", \"b\", \"c\")"),
              "0");
    EXPECT_EQ(Run("return choose()"), "0");
    // ZV_SEED overrides the seed when Random_SeedGame gets true; it is unset afterwards so later
    // tests see no fixed seed.
    setenv("ZV_SEED", "1234", 1);
    Random_SeedGame(true);
    EXPECT_EQ(Random_GetSeed(), 1234u);
    unsetenv("ZV_SEED");
}
