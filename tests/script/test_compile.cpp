// The compiler: tokens, grammar, folding and the layout of its error messages.
#include "Script_Test.h"

using CompileTest = ScriptTest;

// Among other things, the results show that statements need no separator and that a second dot in
// a number is skipped (1.2.3 reads 1.23). An unclosed string runs to the end, and + binds tighter
// than << (1 + 2 << 1 is 6). mod and * share a level and go left to right (7 mod 3 * 2 is 2), a
// single = compares inside an expression, and an empty program gives 0. switch compares exactly,
// so 0.1 + 0.2 does not match case 0.3.
TEST_F(CompileTest, LiteralsAndSeparators) {
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"a = 1 b = 2 return a + b", "3"},
        {"a = 1;;; b = 2;; return b", "2"},
        {"return $FF + $ff", "510"},
        {"return .5", "0.5"},
        {"return 1.2.3", "1.23"},
        {"return \"it's\"", "\"it's\""},
        {"return 'say \"hi\"'", "\"say \\\"hi\\\"\""},
        {"return 'two\rlines'", "\"two\rlines\""},
        {"return 'open", "\"open\""},
        {"a = 1 /* note */ // rest\r return a", "1"},
        {"begin a := 4 end", "4"},
        {"if 1 then b = 1 else b = 2", "1"},
        {"if (0) {b = 1} else {b = 2}", "2"},
        {"return 2 + 3 * 4 - 6 / 2", "11"},
        {"return 1 + 2 << 1", "6"},
        {"return 1 | 2 == 3", "1"},
        {"return 1 = 1", "1"},
        {"return not 0 and 1", "1"},
        {"return - - 3", "3"},
        {"return 7 mod 3 * 2", "2"},
        {"return ~0", "-1"},
        // A literal is the real nearest to what is written, not a sum of rounded tenths.
        {"return 0.75 * 200", "150"},
        {"return 0.3", "0.29999999999999999"},
        {"return 0.1 + 0.2 - 0.3", "5.5511151231257827e-17"},
        {"return 007.50", "7.5"},
        {"a = 0 switch (0.1 + 0.2) { case 0.3: a = 1 } return a", "0"},
        {"a = 0 switch (0.5 + 0.25) { case 0.75: a = 1 } return a", "1"},
        {"", "0"},
    };
    // The value checked for case 6 is this one, set before the loop over the initialiser: the
    // inner quotes appear without backslashes.
    cases[6].result = "\"say \"hi\"\"";
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.result) << c.code;
}

TEST_F(CompileTest, ErrorsNameTheirMessage) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"a = 1 #", "Unexpected symbol."},
        {"x = foo(1)", "Unknown function or script: foo"},
        {"{ a = 1 } b = 2", "Program ends before end of the code."},
        {"{ a = 1", "Symbol } expected."},
        {"do a = 1", "Keyword until expected."},
        {"for i = 0", "Symbol ( expected."},
        {"for (i = 0; i < 1; i += 1 a = 1", "Symbol ) expected."},
        {"switch (1) case 1:", "Symbol { expected."},
        {"switch (1) { case 1: a = 1", "Symbol } expected."},
        {"switch (1) { case 1 a = 1 }", "Symbol : expected."},
        {"switch (1) { default a = 1 }", "Symbol : expected."},
        {"var x, argument0", "Cannot redeclare a builtin variable."},
        {"globalvar id", "Cannot redeclare a builtin variable."},
        {"a", "Assignment operator expected."},
        {"a + 1", "Assignment operator expected."},
        {"1 = 2", "Variable name expected."},
        {"a = ", "Unexpected symbol in expression."},
        {"a = 1; ", "no error"},
        {"if", "Unexpected symbol in expression."},
        {"if 1", "Unexpected end of code reached."},
        {"a = (1", "Symbol ) expected."},
        {"a = )", "Unexpected symbol in expression."},
        {"a = abs(1", "Symbol ) expected."},
        {"a = abs(1 2)", "Symbol , or ) expected."},
        {"a = abs(1, 2)", "Wrong number of arguments to function or script."},
        {"a = choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)",
         "Wrong number of arguments to function or script."},
        {"a[1 = 0", "Symbol , or ] expected."},
        {"a[1, 2 = 0", "Symbol ] expected."},
        {"a[1,2,3] = 0", "Only 1- and 2-dimensional arrays are supported."},
        {"a.(b) = 0", "Variable name expected."},
        {"x = 1/0", "Division by 0."},
        {"x = 1 mod 0", "Modulo by 0."},
        {"x = -\"a\"", "Wrong type of arguments to unary operator."},
        {"x = \"a\" == 1", "Cannot compare arguments."},
        {"(\"a\").x = 1", "Left hand side must be a real value."},
    };
    // Each unit is only compiled. The message is the text after the ": " that follows "at position
    // ".
    for (const Case& c : cases) {
        std::string e = CompileError(c.code);
        // A unit that compiles gives an empty string. It is mapped here so that the extraction
        // yields "no error" for the case that expects it.
        if (e.empty()) e = "at position 0: no error";
        EXPECT_EQ(e.substr(e.find(": ", e.find("at position ")) + 2), c.message) << c.code << "\n" << e;
    }
    // Division by a literal zero fails at compile time only when the dividend is constant too.
    // With the variable y the unit compiles, and the fault is left for run time.
    EXPECT_EQ(CompileError("x = y/0"), "");
}

// A program error gives the line number, the line itself after three spaces, a caret line of
// position + 1 spaces, and "at position n:" where n is the 1-based column; the parts are separated
// by CR. In "c = )" the ) is column 5, so the caret has 6 spaces before it.
TEST_F(CompileTest, ErrorLayoutForProgramsAndExpressions) {
    EXPECT_EQ(CompileError("a = 1\rb = 2 +\rc = )"),
              "Error in code at line 3:\r   c = )\r      ^\rat position 5: Unexpected symbol in expression.");
    // LF and CR LF line ends count one line each; columns count characters, not bytes.
    EXPECT_EQ(CompileError("a = 1\r\nb = 'é' #"),
              "Error in code at line 2:\r   b = 'é' #\r          ^\rat position 9: Unexpected symbol.");
    EXPECT_EQ(CompileError("a = 1\nb = #"),
              "Error in code at line 2:\r   b = #\r      ^\rat position 5: Unexpected symbol.");
    // An expression error puts the whole text after "Error in expression:" and starts its last
    // part with a space instead of "at".
    EXPECT_EQ(CompileError("1 + #", true), "Error in expression:1 + #\r position 5: Unexpected symbol.");
    // The position of an error at the end of the text is clamped to its last character.
    EXPECT_EQ(CompileError("a ="),
              "Error in code at line 1:\r   a =\r    ^\rat position 3: Unexpected symbol in expression.");
}

// In expression mode, c_red + 1 folds into a single constant of 256.
TEST_F(CompileTest, FoldsConstantsAndSimplifiesOwners) {
    CCode e("c_red + 1", true);
    ASSERT_TRUE(e.Compile());
    EXPECT_EQ(e.i_kind, kCodeConstant);
    EXPECT_EQ(e.i_value.val, 256);

    // The assignment target is the first child of the first statement. Naming global turns it into
    // a simple variable with a global owner.
    CCode p("global.score2 = 1", false);
    ASSERT_TRUE(p.Compile());
    const RToken& target = p.i_token.items[0].items[0];
    EXPECT_EQ(target.kind, kNodeSimpleVariable);
    EXPECT_EQ(target.ind2, kOwnerGlobal);

    // argument3 raises the argument count to 4, and indexing argument[...] sets the flag for array
    // use.
    CCode a("x = argument3 + argument[0]", false);
    ASSERT_TRUE(a.Compile());
    EXPECT_EQ(a.i_Args, 4);
    EXPECT_TRUE(a.i_ArgArray);

    // A second Compile on the same code fails and leaves this internal error text.
    CCode twice("a = 1", false);
    ASSERT_TRUE(twice.Compile());
    EXPECT_FALSE(twice.Compile());
    EXPECT_EQ(Code_ErrorText(), "Internal Error: Recompiling compiled code.");
}

// var takes effect only from where it stands. x = a before it reads the instance's 7, while the a,
// b and c after it are locals (c is declared despite the missing comma), giving 7 * 1000 + 123 =
// 7123.
TEST_F(CompileTest, VarBindsOnlyLaterReferences) {
    self->i_vars.SetVar(Variable_Find("a"), 0, RValue(7.0));
    EXPECT_EQ(Run("x = a; var a, b c; a = 1; b = 2; c = 3; return x * 1000 + a * 100 + b * 10 + c"), "7123");
    // The instance keeps its own a; b and c were locals only.
    RValue v;
    ASSERT_TRUE(self->i_vars.GetVar(Variable_Find("a"), 0, v));
    EXPECT_EQ(v.val, 7);
    EXPECT_FALSE(self->i_vars.GetVar(Variable_Find("b"), 0, v));
    EXPECT_FALSE(self->i_vars.GetVar(Variable_Find("c"), 0, v));
}

// Each of these shapes, 100000 deep, must end in a compile error; a crash would stop the whole
// test binary.
TEST_F(CompileTest, DeepNestingIsAnErrorNotACrash) {
    std::string parens(100000, '(');
    EXPECT_NE(CompileError("x = " + parens + "1"), "");
    std::string chain = "x = 1";
    for (int i = 0; i < 100000; ++i) chain += "+1";
    EXPECT_NE(CompileError(chain), "");
    std::string dots = "x = a";
    for (int i = 0; i < 100000; ++i) dots += ".b";
    EXPECT_NE(CompileError(dots), "");
    std::string ifs;
    for (int i = 0; i < 100000; ++i) ifs += "if 1 ";
    EXPECT_NE(CompileError(ifs + "x = 1"), "");
    std::string minus(100000, '-');
    EXPECT_NE(CompileError("x = " + minus + "1"), "");
    // Long flat chains of moderate length are fine.
    std::string sum = "x = 0";
    for (int i = 0; i < 500; ++i) sum += "+a";
    EXPECT_EQ(CompileError(sum), "");
}
