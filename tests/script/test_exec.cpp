// The interpreter: statements, operators and their type rules, variables through their owners.
#include "Script_Test.h"

using ExecTest = ScriptTest;

// A number times a text repeats the text: 2.5 gives two copies and a negative count gives "". A
// text on the left of * fails. Comparisons treat reals within a small tolerance as equal, so 0.1 +
// 0.2 == 0.3 is 1 and 1 < 1 + 1e-14 is 0. mod takes the dividend's sign and div cuts toward zero.
// -1 >> 1 works on 64 bits. Bitwise operands round half to even (2.5 to 2, 3.5 to 4), and a real
// counts as true from 0.5 up.
TEST_F(ExecTest, OperatorsAndTheirTypeRules) {
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"\"ab\" + \"cd\"", "\"abcd\""},
        {"3 * \"ab\"", "\"ababab\""},
        {"2.5 * \"ab\"", "\"abab\""},
        {"-1 * \"ab\"", "\"\""},
        {"\"ab\" * 3", "FAIL: Wrong type of arguments to *."},
        {"\"a\" + 1", "FAIL: Wrong type of arguments to +."},
        {"\"a\" - \"b\"", "FAIL: Wrong type of arguments to -."},
        {"\"a\" / 1", "FAIL: Wrong type of arguments to /."},
        {"\"a\" div 1", "FAIL: Wrong type of arguments to div."},
        {"\"a\" mod 1", "FAIL: Wrong type of arguments to mod."},
        {"\"a\" && 1", "FAIL: Wrong type of arguments for &&."},
        {"\"a\" || 1", "FAIL: Wrong type of arguments for ||."},
        {"\"a\" ^^ 1", "FAIL: Wrong type of arguments for ^^."},
        {"\"a\" | 1", "FAIL: Wrong type of arguments for |."},
        {"\"a\" & 1", "FAIL: Wrong type of arguments for &."},
        {"\"a\" ^ 1", "FAIL: Wrong type of arguments for ^."},
        {"\"a\" << 1", "FAIL: Wrong type of arguments for <<."},
        {"\"a\" >> 1", "FAIL: Wrong type of arguments for >>."},
        {"!\"a\"", "FAIL: Wrong type of arguments to unary operator."},
        {"0.1 + 0.2 == 0.3", "1"},
        {"0.1 + 0.2 != 0.3", "0"},
        {"1 < 1 + 0.00000000000001", "0"},
        {"1 <= 1 - 0.00000000000001", "1"},
        {"1 >= 1 + 0.00000000000001", "1"},
        {"1 > 1 - 0.00000000000001", "0"},
        {"\"a\" < \"b\"", "1"},
        {"\"B\" < \"a\"", "1"},
        {"\"ab\" > \"a\"", "1"},
        {"\"\xEF\xBD\x81\" > \"\xF0\x9F\x98\x80\"", "1"}, // U+FF41 sorts after a surrogate pair
        {"\"a\" == 1", "FAIL: Cannot compare arguments."},
        {"7 mod -2", "1"},
        {"-7 mod 2", "-1"},
        {"7.5 mod 2", "1.5"},
        {"-7 div 2", "-3"},
        {"7 div 2", "3"},
        {"1 << 64", "0"},
        {"1 << -1", "2147483648"},
        {"1 << 33", "8589934592"},
        {"1 << 97", "0"},
        {"-1 >> 1", "9.2233720368547758e+18"},
        {"2.5 | 0", "2"},
        {"3.5 | 0", "4"},
        {"5 & 3", "1"},
        {"5 ^ 3", "6"},
        {"0.49 || 0", "0"},
        {"0.5 && 1", "1"},
        {"1 xor 1", "0"},
        {"not 0.49", "1"},
    };
    // Constant operands fold at compile time; the same cases through variables test the interpreter.
    for (const Case& c : cases) {
        std::string got = Run(std::string("return ") + c.expr);
        // Message() drops the line and position part, so folded compile-time errors and run-time
        // errors compare by message alone.
        if (failed) got = "FAIL: " + Message();
        EXPECT_EQ(got, c.result) << c.expr;
    }
    // The same rules with operands in variables, so nothing folds. 5 - 2 * 5 / 2 is 0, and with b
    // = 1e-14 only a + b >= a holds, giving 2.
    struct Dynamic {
        const char* code;
        const char* result;
    } dynamic[] = {
        {"a = 0.1; b = 0.2; return a + b == 0.3", "1"},
        {"a = 1; b = 0.00000000000001; return (a + b > a) * 10 + (a + b >= a) * 2 + (a < a + b)", "2"},
        {"a = 3; b = \"ab\"; return a * b", "\"ababab\""},
        {"a = \"ab\"; b = 3; return a * b", "FAIL: Wrong type of arguments to *."},
        {"a = \"a\"; b = 1; return a == b", "FAIL: Cannot compare arguments."},
        {"a = 7; b = -2; return a mod b", "1"},
        {"a = 1; b = -1; return a << b", "2147483648"},
        {"a = 5; b = 2; return a - b * a / b", "0"},
    };
    for (const Dynamic& c : dynamic) {
        std::string got = Run(c.code);
        if (failed) got = "FAIL: " + Message();
        EXPECT_EQ(got, c.result) << c.code;
    }
}

// f adds 1 and returns 0; g adds 10 and returns 1. && and || still call both sides, so each of the
// two expressions adds 11 and calls reaches 22. Script_Add returns each script's index in the
// order of adding.
TEST_F(ExecTest, BothOperandsAreAlwaysEvaluated) {
    ASSERT_EQ(Script_Add("f", "global.calls += 1 return 0"), 0);
    ASSERT_EQ(Script_Add("g", "global.calls += 10 return 1"), 1);
    std::string m;
    ASSERT_TRUE(Script_CompileScripts(m)) << m;
    EXPECT_EQ(Run("global.calls = 0; x = f() && g(); y = g() || f(); return global.calls"), "22");
}

// switch falls through until break, and a default placed first is reached only when no case
// matches, then falls into the next case. A text never matches a real case. repeat (2.5) runs
// twice and a negative count not at all. continue inside a switch inside a loop continues the
// loop. A program without return gives the value of its last assignment or call, and text
// conditions fail with messages that differ by statement.
TEST_F(ExecTest, Statements) {
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"a = 0; switch (2) { case 1: a = 1; case 2: a = 2; case 3: a = 3; break; case 4: a = 4 } return a",
         "3"},
        {"x = 1; switch (x) { default: a = 0; case 1: a = 1; } return a", "1"},
        {"x = 5; a = 9; switch (x) { default: a = 0; case 1: a = 1; } return a", "1"},
        {"a = 9; switch (\"1\") { case 1: a = 1 } return a", "9"},
        {"a = 0; switch (\"b\") { case \"a\": a = 1; case \"b\": a = 2 } return a", "2"},
        {"n = 0; repeat (2.5) n += 1; return n", "2"},
        {"n = 0; repeat (-1) n += 1; return n", "0"},
        {"n = 0; while (n < 10) { n += 1; if n == 4 break } return n", "4"},
        {"n = 0; s = 0; while n < 5 do { n += 1; if n == 2 continue; s += n } return s", "13"},
        {"n = 0; do n += 1 until n >= 3 return n", "3"},
        {"s = 0; for (i = 0; i < 5; i += 1) { if i == 3 continue; s += i } return s", "7"},
        {"for (i = 0; i < 5; i += 1) if i == 2 break; return i", "2"},
        {"s = 0; for (i = 0; i < 3; i += 1) for (j = 0; j < 3; j += 1) { if j == 1 break; s += 1 } return s",
         "3"},
        {"n = 0; repeat 3 { n += 1; switch n { case 2: continue } m = n } return m", "3"},
        {"a = 1; exit; a = 2", "1"},
        {"x = 5", "5"},
        {"x = 5; abs(-3)", "3"},
        {"x = 2; x *= 3; x -= 1; x /= 2; return x", "2.5"},
        {"x = 6; x |= 1; x &= 5; x ^= 3; return x", "6"},
        {"t = \"a\"; t += \"b\"; return t", "\"ab\""},
        {"x = 1; x += \"b\"", "FAIL: Wrong type of arguments to +."},
        {"if \"a\" x = 1", "FAIL: Expression expected"},
        {"while \"a\" x = 1", "FAIL: Boolean expression expected"},
        {"do x = 1 until \"a\"", "FAIL: Boolean expression expected"},
        {"for (i = 0; \"a\"; i += 1) x = 1", "FAIL: Expression expected"},
        {"repeat \"a\" x = 1", "FAIL: Repeat count must be a number"},
        {"case 1: x = 1", "FAIL: Case statement only allowed inside switch statement."},
        {"default: x = 1", "FAIL: Default statement only allowed inside switch statement."},
        {"with (\"a\") x = 1", "FAIL: Object id expected"},
        {"with (local) x = 1", "FAIL: Cannot use local in with statement."},
        {"with (global) x = 1", "FAIL: Cannot use global in with statement."},
        {"x = yy / 0", "FAIL: Unknown variable yy"},
        {"q = 0; x = q / 0", "FAIL: Division by 0."},
        {"q = 0; x = 1 div q", "FAIL: Division by 0."},
        {"q = 0; x = 1 mod q", "FAIL: Modulo by 0."},
    };
    for (const Case& c : cases) {
        std::string got = Run(c.code);
        if (failed) got = "FAIL: " + Message();
        EXPECT_EQ(got, c.result) << c.code;
    }
}

// A run-time error has the compile-time layout: line number, the line, a caret, and the 1-based
// column of the unknown name (c is column 5).
TEST_F(ExecTest, RuntimeErrorsCarryPosition) {
    Run("a = 1\rb = c + 1");
    EXPECT_EQ(error, "Error in code at line 2:\r   b = c + 1\r      ^\rat position 5: Unknown variable c");
    // Only the first error counts.
    Run("x = q[2]");
    EXPECT_EQ(Message(), "Unknown variable q or array index out of bounds");
}

TEST_F(ExecTest, ArraysShareStorageAndCheckIndices) {
    // A plain variable is element [0] and [0,0] of itself, so it goes 1, then 2, then 2 + 3 = 5.
    EXPECT_EQ(Run("a = 1; a[0] = 2; a[0,0] += 3; return a"), "5");
    // Writing b[5] creates b[0] to b[5], and the unwritten b[3] reads 0. b[0,5] is b[5], so the
    // result is 0 + 2 * 10 + 1 * 100 = 120.
    EXPECT_EQ(Run("b[5] = 1; b[1,0] = 2; return b[3] + b[1,0] * 10 + b[0,5] * 100"), "120");
    // c has elements 0 to 5 only, so c[6] fails.
    EXPECT_EQ(Fails("c[5] = 1; return c[6]"), "Unknown variable c or array index out of bounds");
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"d[31999] = 4; return d[31999]", "4"},
        {"d[31999, 31999] = 5; return d[31999, 31999]", "5"},
        {"d[32000] = 1", "FAIL: Array index >= 32000"},
        {"d[1, 32000] = 1", "FAIL: Array index >= 32000"},
        {"d[-1] = 1", "FAIL: Negative array index"},
        {"d[\"a\"] = 1", "FAIL: Wrong type of array index"},
        {"d[0.4] = 7; return d", "7"},
        {"d[2.5] = 8; return d[2]", "8"},
        {"d[3.5] = 9; return d[4]", "9"},
        {"o = \"a\"; o.x = 1", "FAIL: Wrong type of variable index"},
    };
    // Indices run up to 31999 in each dimension and round half to even (0.4 to 0, 2.5 to 2, 3.5 to
    // 4). Texts are refused as array indices and as owners.
    for (const Case& c : cases) {
        std::string got = Run(c.code);
        if (failed) got = "FAIL: " + Message();
        EXPECT_EQ(got, c.result) << c.code;
    }
}

TEST_F(ExecTest, OwnersDispatchReadsAndWrites) {
    // self is 100001 of object 0. These add 100002 and 100003 of object 3, and 100004 of object 4,
    // which is marked.
    CInstance* a = Instance_Add(100002, 3);
    CInstance* b = Instance_Add(100003, 3);
    Instance_Add(100004, 4)->i_marked = true;
    // An object number used as owner writes every instance of that object, so both hold 5; a read
    // through it takes the first instance.
    EXPECT_EQ(Run("(3).v = 5; return (100002).v + (100003).v"), "10");
    EXPECT_EQ(Run("(100002).v = 1; return (3).v"), "1"); // the first instance of the object
    EXPECT_EQ(Run("(9).w = 1; return 1"), "1");          // no instance: the write does nothing
    // A read through no instance says which: noone, an id that is gone, an object without instances.
    EXPECT_EQ(Fails("return (9).w"), "Unknown variable w: no instance of object 9 exists");
    EXPECT_EQ(Fails("return noone.w"), "Unknown variable w: noone (-4) is no instance");
    EXPECT_EQ(Fails("return (100777).w"), "Unknown variable w: instance 100777 does not exist");
    EXPECT_EQ(Fails("x = 100777; x.w += 1"), "Unknown variable w: instance 100777 does not exist");
    EXPECT_EQ(Fails("return (100002).nothing_here"), "Unknown variable nothing_here");
    // Writes skip a marked instance, and a read through it fails.
    EXPECT_EQ(Run("(100004).v = 2; return 1"), "1"); // a marked instance is silently skipped
    EXPECT_TRUE(Fails("return (100004).v").rfind("no error", 0) != 0);
    // noone and the built-in id cannot be written, and -9 as an owner fails too.
    EXPECT_EQ(Fails("noone.v = 1"), "Cannot assign to the variable");
    EXPECT_TRUE(Fails("(-9).v = 1").rfind("no error", 0) != 0);
    // all includes self, so self.u and (100003).u both hold 3.
    EXPECT_EQ(Run("all.u = 3; return self.u + (100003).u"), "6");
    EXPECT_EQ(Fails("id = 5"), "Cannot assign to the variable");
    // object_index 3 * 1000000 + 100003 = 3100003.
    EXPECT_EQ(Run("return (100003).object_index * 1000000 + (100003).id"), "3100003");
    // Run passes self as other as well, so other.k and self.k are one variable.
    EXPECT_EQ(Run("other.k = 2; return self.k"), "2");
    EXPECT_EQ(Run("global.g = 4; return global.g"), "4");
    // A real holding an instance id works as an owner for reads and for compound writes.
    EXPECT_EQ(Run("x = 100002; return x.v"), "1");
    EXPECT_EQ(Run("x = 100002; x.v += 1; return (100002).v"), "2");
    RValue v;
    // The write through all reached 100003 as well.
    ASSERT_TRUE(b->i_vars.GetVar(Variable_Find("u"), 0, v));
    (void)a;
}

TEST_F(ExecTest, WithWalksInstancesAndSwapsSelfAndOther) {
    Instance_Add(100002, 3);
    Instance_Add(100003, 3);
    Instance_Add(100004, 5);
    // Inside with, other is the instance that ran the with, so each of the four instances adds one
    // to self's n.
    EXPECT_EQ(Run("n = 0; with (all) other.n += 1; return n"), "4");
    // break ends the with after the first instance.
    EXPECT_EQ(Run("n = 0; with (all) { other.n += 1; break } return n"), "1");
    // Object 3 has 100002 and 100003, so n = 100002 + 100003 = 200005.
    EXPECT_EQ(Run("n = 0; with (3) { other.n += id } return n"), "200005");
    // other inside the with is the outer self, so o on 100004 holds 100001.
    EXPECT_EQ(Run("with (100004) o = other.id; return (100004).o"), "100001");
    EXPECT_EQ(Run("with (noone) x = 1; return 7"), "7");
    // A break in a with body inside repeat leaves n at 1, so the repeat makes no second pass.
    EXPECT_EQ(Run("n = 0; repeat 3 { n += 1; with (self) break } return n"), "1");
    // exit inside with ends the program. Its result is the last assignment, 5, and return 9 is
    // never reached.
    EXPECT_EQ(Run("n = 0; with (3) { n = 5; exit } return 9"), "5");
}

TEST_F(ExecTest, GlobalvarAndLocals) {
    EXPECT_EQ(Run("globalvar gv; gv = 3; return global.gv"), "3");
    // gv, declared global by an earlier program, stays global in this one.
    EXPECT_EQ(Run("return gv"), "3"); // declared names stay global for later code
    // A declared local that was never written fails both to read and to update; local.t reaches
    // the local itself.
    EXPECT_EQ(Fails("var t; return t"), "Unknown variable t");
    EXPECT_TRUE(Fails("var t; t += 1").rfind("no error", 0) != 0);
    EXPECT_EQ(Run("var t; t = 2; return local.t"), "2");
    // With this switch on, unknown names read as zero, and a compound write to an unwritten local
    // no longer fails.
    Variable_SetTreatUninitAsZero(true);
    EXPECT_EQ(Run("return unknown_name + 1"), "1");
    EXPECT_EQ(Run("var t; t += 1; return 5"), "5");
}

TEST_F(ExecTest, ExecuteEntryPoints) {
    CCode code("return 1", false);
    RValue r;
    // Executing before Compile fails with an internal error, and so does a null self after
    // compiling.
    EXPECT_FALSE(code.Execute(self, self, r));
    EXPECT_EQ(Code_ErrorText(), "Internal Error: Executing non-compiled code.");
    ASSERT_TRUE(code.Compile());
    EXPECT_FALSE(code.Execute(nullptr, self, r));
    EXPECT_EQ(Code_ErrorText(), "Internal Error: Executing code for nil instance.");
    CCode bad("x = yy", false);
    ASSERT_TRUE(bad.Compile());
    // ExecuteOrError returns false and leaves the text "ERROR" in the result.
    EXPECT_FALSE(bad.ExecuteOrError(self, self, r));
    EXPECT_EQ(r.StdStr(), "ERROR");
    // ExecuteAndReport returns false, leaves the error flag clear and keeps the message in
    // error_last.
    EXPECT_FALSE(bad.ExecuteAndReport(self, self, r));
    EXPECT_FALSE(Code_ErrorFlag());
    EXPECT_NE(Run_Global().error_last.find("Unknown variable yy"), std::string::npos);
}

// Arithmetic on variables and array elements that hold reals takes a shorter way than the general
// operators; whatever falls outside it (texts, bad indices, missing elements, division by zero) must
// end exactly as the general way does.
TEST_F(ExecTest, ArithmeticOnVariablesKeepsTheGeneralRules) {
    // Index rounding holds here too: -0.5 gives 0, 1.5 and 2.5 both give 2 (so 5 * 10 + 5 = 55),
    // and 31999.5 gives 32000 and fails. -7.5 div 2 is -3 and -7.5 mod 2 is -1.5, so -300 - 1.5 =
    // -301.5. 0.6 ^^ 0 and 0.6 || 0 are true and 0.6 && 0 is false, giving 110. a - 0.5 counts as
    // true and a - 0.6 as false.
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"d[0] = 5; i = -0.5; return d[i] + 1", "6"},
        {"d[2] = 5; i = 1.5; j = 2.5; return d[i] * 10 + d[j]", "55"},
        {"d[31999] = 1; i = 31999.5; return d[i] + 1", "FAIL: Array index >= 32000"},
        {"d[1] = 1; i = -1; return d[i] + 1", "FAIL: Negative array index"},
        {"d[1] = 1; i = \"a\"; return d[i] + 1", "FAIL: Wrong type of array index"},
        {"d[1] = \"x\"; return d[1] + 1", "FAIL: Wrong type of arguments to +."},
        {"d[1] = \"x\"; return d[1] + \"y\"", "\"xy\""},
        {"e[2] = 3; return e[5] + 1", "FAIL: Unknown variable e or array index out of bounds"},
        {"g[1, 2] = 4; i = 1; return g[i, i + 1] + g[i - 1, 0]", "4"},
        {"a = 1; b = 0; return a / b", "FAIL: Division by 0."},
        {"a = 1; b = 0; return a mod b", "FAIL: Modulo by 0."},
        {"a = 1; b = 0; return a div b", "FAIL: Division by 0."},
        {"a = -7.5; b = 2; return (a div b) * 100 + a mod b", "-301.5"},
        {"a = 0.1; b = 0.2; c = 0.3; return (a + b != c) * 10 + (a != c)", "1"},
        {"a = 0.4; return (-a < 0) && !a", "1"},
        {"a = 0.6; b = 0; return (a ^^ b) * 100 + (a || b) * 10 + (a && b)", "110"},
        {"a = 1; if (a - 0.5) return 1 else return 2", "1"},
        {"a = 1; if (a - 0.6) return 1 else return 2", "2"},
        {"a = \"s\"; if (a) return 1", "FAIL: Expression expected"},
        {"a = \"s\"; while (a) a = 0", "FAIL: Boolean expression expected"},
        {"return zz + 1", "FAIL: Unknown variable zz"},
    };
    for (const Case& c : cases) {
        std::string got = Run(c.code);
        if (failed) got = "FAIL: " + Message();
        EXPECT_EQ(got, c.result) << c.code;
    }
}

// The argument slots a call does not fill read as zero, whatever an earlier call left in them.
TEST_F(ExecTest, UnusedArgumentSlotsStartAtZero) {
    // w writes argument3 and argument15, then returns 1 + 2. r sees neither write and was given
    // two arguments, so y = 0 + 0 + 200 and the total is 3 * 1000 + 200 = 3200.
    ASSERT_EQ(Script_Add("w", "argument3 = 7; argument15 = \"t\"; return argument0 + argument1"), 0);
    ASSERT_EQ(Script_Add("r", "return argument3 + argument15 * 10 + argument_count * 100"), 1);
    std::string m;
    ASSERT_TRUE(Script_CompileScripts(m)) << m;
    EXPECT_EQ(Run("x = w(1, 2); y = r(1, 2); return x * 1000 + y"), "3200");
}

// Locals live in slots of their execution and loops over a local step it in place; both must keep the
// general rules: unwritten locals, locals reached through a computed owner, texts put into a loop
// variable, and the result slot the first and step statements of a for loop leave alone.
TEST_F(ExecTest, LocalsAndLoopsKeepTheGeneralRules) {
    // a is a[0], so after a[3] = 2 it reads 0 and the sum is 2. local can be stored in o and used
    // as an owner. The loop from 10 down by 3 runs at 10, 7, 4 and 1 and leaves i = -2, so 4 * 100
    // - 2 = 398. The break case sums 0 + 1 + 3 + 4 = 8 with i = 5, giving 805. string shows 1.5 as
    // "1.50". After the first pass runs globalvar, vv in the second pass reads the global 7: 1 *
    // 10 + 7 = 17. The last loop rereads n each pass, so c stops at 3.
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"var a; a[3] = 2; return a * 10 + a[3]", "2"},
        {"var a; return a[2]", "FAIL: Unknown variable a or array index out of bounds"},
        {"var a; return a[0]", "FAIL: Unknown variable a"},
        {"var a; a += 1", "FAIL: Unknown variable a"},
        {"var t; t = 4; o = local; return o.t", "4"},
        {"o = local; o.q = 9; return local.q", "9"},
        {"o = local; o.z = 3; return o.z + 1", "4"},
        {"o = local; return o.y", "FAIL: Unknown variable y"},
        {"var i, n; n = 0; for (i = 10; i > 0; i -= 3) n += 1; return n * 100 + i", "398"},
        {"var i, s, k; k = 2; s = 0; for (i = 0; i <= 10; i += k) s += i; return s", "30"},
        {"var i, s; s = 0; for (i = 0; i < 10; i += 1) { if (i == 2) continue; if (i == 5) break; s += i } "
         "return s * 100 + i",
         "805"},
        {"var i; for (i = 0; i < 3; i += 1) { if (i == 1) i = \"s\" }",
         "FAIL: Wrong type of arguments to +."},
        {"var i; for (i = 0; i < \"3\"; i += 1) {}", "FAIL: Cannot compare arguments."},
        {"var i; for (i = 0; i < 3; i += \"1\") {}", "FAIL: Wrong type of arguments to +."},
        {"var i; for (i = 0; i < 0.5; i += 0.25) {}", "0"},
        {"var i, s; s = \"\"; for (i = 0; i < 3; i += 1) s += \"ab\"; return s", "\"ababab\""},
        {"argument0 = 2; argument0 *= 3; return argument0", "6"},
        {"zz += 2", "FAIL: Unknown variable zz"},
        {"d[1] = \"x\"; d[1] += 1", "FAIL: Wrong type of arguments to +."},
        {"h[2] = 1; h[1] -= 1; return h[1] * 10 + h[2]", "-9"},
        {"d[2] = 1; i = \"a\"; d[i] = 3", "FAIL: Wrong type of array index"},
        {"var a; a[2] += 1", "FAIL: Unknown variable a or array index out of bounds"},
        {"var a; a[2] = 5; a[2] *= 3; a[0, 1] = 1; return a[2] + a[0, 1]", "16"},
        {"a = \"s\"; if (a < 1) return 1", "FAIL: Cannot compare arguments."},
        {"var i; i = 2; return string(i + 1) + string(i - 0.5)", "\"31.50\""},
        {"var i; i = \"a\"; return string(i + 1)", "FAIL: Wrong type of arguments to +."},
        {"var i; i = \"a\"; return string(i - 1)", "FAIL: Wrong type of arguments to -."},
        {"vv = 1; s = 0; repeat (2) { s = s * 10 + vv; globalvar vv; vv = 7 } return s", "17"},
        {"ww[2] = 1; s = 0; repeat (2) { s = s * 10 + ww[2]; globalvar ww; ww[2] = 8; ww[2] += 1 } return s",
         "19"},
        {"a = 5; if (a < 0 || a > 4) return 1 else return 2", "1"},
        {"a = 5; if (a > 0 && a <= 4) return 1 else return 2", "2"},
        {"a = 4; if (a >= 4 && a != 3) return 1 else return 2", "1"},
        {"a = \"s\"; if (a < 0 || a > 4) return 1", "FAIL: Cannot compare arguments."},
        {"if (qq < 0 || 1 > 0) return 1", "FAIL: Unknown variable qq"},
        {"a = 1; if (a < 2) return 5 else return 6", "5"},
        {"a = \"s\"; if (a || 1) return 1", "FAIL: Wrong type of arguments for ||."},
        {"a = 0; b = 0.5; if (a || b) return 1 else return 2", "1"},
        {"a = 1; b = 0.4; if (a && b) return 1 else return 2", "2"},
        {"a = \"s\"; return a", "\"s\""},
        {"var i, n, c; n = 5; c = 0; for (i = 0; i < n; i += 1) { n -= 1; c += 1 } return c", "3"},
    };
    for (const Case& c : cases) {
        std::string got = Run(c.code);
        if (failed) got = "FAIL: " + Message();
        EXPECT_EQ(got, c.result) << c.code;
    }
    Variable_SetTreatUninitAsZero(true);
    // With the switch on, zz += 2 starts from 0.
    EXPECT_EQ(Run("zz += 2; return zz"), "2");
    EXPECT_EQ(Run("var a; a += 1"), "0"); // an unwritten local is left alone
    // e[3] += 2 grows e up to index 3, and e[2] reads 0.
    EXPECT_EQ(Run("e[1] = 1; e[3] += 2; return e[3] + e[2]"), "2");
    EXPECT_EQ(Fails("f[1] = 1; f[3] += \"s\""), "Wrong type of arguments to +.");
    // Switched off again so that the read of f[2] below fails instead of giving 0; it shows that
    // the failed compound write did not grow f.
    Variable_SetTreatUninitAsZero(false);
    EXPECT_EQ(Fails("return f[2]"), "Unknown variable f or array index out of bounds"); // not grown
}

// A script's argument frame is cleared of whatever the call wrote, texts included, however it ended.
TEST_F(ExecTest, ArgumentFramesAreClearedAfterEachCall) {
    ASSERT_EQ(Script_Add("w", "argument2 = \"left\"; argument[9] = \"too\"; return argument0"), 0);
    ASSERT_EQ(Script_Add("r", "return string(argument2) + string(argument9) + string(argument_count)"), 1);
    ASSERT_EQ(Script_Add("bad", "argument5 = \"x\"; return nothing_here"), 2);
    ASSERT_EQ(Script_Add("outer", "argument7 = \"o\"; w(r(w(1))); return argument7"), 3);
    std::string m;
    ASSERT_TRUE(Script_CompileScripts(m)) << m;
    // w's texts in argument2 and argument9 are gone when r runs with no arguments: "0" + "0" +
    // "0".
    EXPECT_EQ(Run("w(\"a\", \"b\"); return r()"), "\"000\"");
    // Nested calls clear only their own frames, so outer's argument7 keeps "o".
    EXPECT_EQ(Run("return outer()"), "\"o\"");
    // bad fails after writing argument5; in the next run, r(1) still sees a clear frame with a
    // count of 1.
    EXPECT_EQ(Fails("w(bad(2), 3); return r(1)"), "Unknown variable nothing_here");
    EXPECT_EQ(Run("return r(1)"), "\"001\"");
    // Calls of every count the routines are fitted to, and past them; a failure in the middle of the
    // arguments leaves the frame clear too.
    EXPECT_EQ(Run("return r(1, 2, 3) + r(1, 2, 3, 4) + r(1, 2, 3, 4, 5)"), "\"303304305\"");
    EXPECT_EQ(Fails("w(1, \"s\", bad(3), 4)"), "Unknown variable nothing_here");
    EXPECT_EQ(Run("return r()"), "\"000\"");
}

// Elements addressed as [x div c, x mod c] (both indices worked out at once) behave as with the two
// indices computed apart, for reads, writes and compound writes, on instance and local arrays, including
// the values where the pair is out of range or not whole.
TEST_F(ExecTest, SplitIndicesMatchIndicesComputedApart) {
    const char* values[] = {"0",  "1",  "31999", "32000",      "64005",      "1023999999", "1024000000",
                            "-1", "-0", "2.5",   "4294967295", "4294967296", "\"7\""};
    const char* divisors[] = {"2", "32000", "40000"};
    // Every value is tried with each divisor, on the instance array q and, with var q, on a local
    // one; for 64005 and 32000 the pair is [2, 5].
    for (const char* x : values)
        for (const char* c : divisors)
            for (const char* where : {"", "var q; "}) {
                const std::string head = std::string(where) + "var n, r, k; n = " + x + "; ";
                const std::string at = std::string("q[n div ") + c + ", n mod " + c + "]";
                // The fused form writes, adds and multiplies through [n div c, n mod c]; the apart
                // form first stores the two indices in r and k.
                const std::string fused = head + at + " = 5; " + at + " += 2; " + at + " *= 3; return " + at;
                const std::string apart = head + "r = n div " + c + "; k = n mod " + c +
                                          "; q[r, k] = 5; q[r, k] += 2; q[r, k] *= 3; return q[r, k]";
                const std::string a = Run(fused);
                const std::string fusedError = failed ? Message() : "";
                const std::string b = Run(apart);
                const std::string apartError = failed ? Message() : "";
                // Both must fail or both succeed, and then give the same message or the same
                // result.
                EXPECT_EQ(a.rfind("FAIL", 0) == 0, b.rfind("FAIL", 0) == 0)
                    << fused << " / " << a << " / " << b;
                EXPECT_EQ(fusedError.empty() ? a : fusedError, apartError.empty() ? b : apartError) << fused;
            }
}

// Reads at a local or argument plus or minus a constant (a[i + 1], b[i - 1, j + 2]) are worked out in
// place; they give what the index computed apart gives, rounding, range errors and texts included.
TEST_F(ExecTest, OffsetIndicesMatchIndicesComputedApart) {
    // Sets w[m] to m * 10 and w[m, 2] to m * 100 for m from 0 to 5; the result of this run is not
    // checked.
    Run("for (m = 0; m < 6; m += 1) { w[m] = m * 10; w[m, 2] = m * 100 }");
    const char* values[] = {"0", "2", "1.5", "2.5", "-1", "31999", "\"s\""};
    const char* forms[][2] = {{"w[i + 1]", "w[t]"},
                              {"w[i - 1]", "w[t]"},
                              {"w[i + 0.5]", "w[t]"},
                              {"w[i - 1, 2]", "w[t, 2]"},
                              {"w[2, i + 1]", "w[2, t]"},
                              {"w[argument0 - 1]", "w[t]"},
                              {"w[2, argument0 + 1]", "w[2, t]"}};
    // sums[k] is the index that forms[k][0] computes, stored in t for forms[k][1], so the two
    // lists must stay in step.
    const char* sums[] = {"i + 1", "i - 1", "i + 0.5", "i - 1", "i + 1", "i - 1", "i + 1"};
    for (const char* i : values)
        for (size_t k = 0; k < std::size(forms); ++k) {
            // argument0 gets the same value as i so that the argument forms mirror the local ones.
            const std::string head = std::string("var i, t; i = ") + i + "; argument0 = i; ";
            const std::string a = Run(head + "return " + forms[k][0]);
            // Holds the message on failure and the result otherwise, so one comparison covers
            // both.
            const std::string fusedError = failed ? Message() : a;
            const std::string b = Run(head + "t = " + sums[k] + "; return " + forms[k][1]);
            const std::string apartError = failed ? Message() : b;
            EXPECT_EQ(fusedError, apartError) << i << ": " << forms[k][0];
        }
}

// div and mod by a constant take a shorter way for whole numbers; it must give what dividing gives,
// to the bit, across signs, sizes around where the shorter way stops, and numbers with fractions.
TEST_F(ExecTest, DivisionByConstantsMatchesTheGeneralRule) {
    // f returns its argument, so f(x) mod b works on a value the compiler cannot fold.
    ASSERT_EQ(Script_Add("f", "return argument0"), 0);
    std::string m;
    ASSERT_TRUE(Script_CompileScripts(m)) << m;
    // Signs and -0, values around 2^31 and 2^32, just below and at 2^51, 2^52 + 1, 2^53 + 1 (which
    // a double cannot hold), fractions, and a value beyond 64 bits.
    const char* numbers[] = {"0",
                             "-0",
                             "1",
                             "-1",
                             "6",
                             "7",
                             "-7",
                             "-8",
                             "31999",
                             "64000",
                             "-123456789",
                             "2147483647",
                             "2147483649",
                             "3000000000",
                             "4294967295",
                             "4294967296",
                             "2251799813685247",
                             "-2251799813685247",
                             "2251799813685248",
                             "4503599627370497",
                             "9007199254740993",
                             "3.5",
                             "-3.5",
                             "100000000000000000000000000000"};
    const char* divisors[] = {"1", "2", "3", "7", "32000", "65536", "1000003", "2147483647", "2147483648"};
    for (const char* a : numbers)
        for (const char* b : divisors)
            for (const char* op : {"mod", "div"}) {
                std::string fixed = std::string("var a; a = ") + a + "; return a " + op + " " + b;
                std::string general =
                    std::string("var a, b; a = ") + a + "; b = " + b + "; return a " + op + " b";
                // The fixed form divides by a constant and the general form takes the divisor from
                // b; their printed results must match.
                EXPECT_EQ(Run(fixed), Run(general)) << fixed;
                EXPECT_EQ(Run("x = " + std::string(a) + "; return f(x) " + op + " " + b),
                          Run("x = " + std::string(a) + "; y = " + b + "; return f(x) " + op + " y"))
                    << a << " " << op << " " << b;
            }
}
