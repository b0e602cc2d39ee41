// Scripts and their argument slots, the functions that run code, constants and the sections.
#include "Script_Test.h"

#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <fstream>

// Fixture that adds scripts by name and compiles them all, failing the test with the compiler's
// message.
class RegistryTest : public ScriptTest {
  protected:
    void Scripts(std::initializer_list<std::pair<const char*, const char*>> list) {
        for (auto& [name, text] : list) Script_Add(name, text);
        std::string m;
        // In a void helper a failed ASSERT returns only from the helper, so the calling test goes
        // on after it.
        ASSERT_TRUE(Script_CompileScripts(m)) << m;
    }
};

TEST_F(RegistryTest, ArgumentSlotsArePerCall) {
    Scripts(
        {{"inner", "return argument_count * 100 + argument0 + argument3"},
         {"outer", "r = inner(5); return string(r) + \",\" + string(argument0) + \",\" + string(argument1) + "
                   "\",\" + string(argument_count)"}});
    // inner(5) sees count 1, argument0 5 and argument3 0, giving 1*100+5+0 = 105; afterwards outer
    // still reads 7, 8 and count 3, so a call does not overwrite its caller's slots.
    EXPECT_EQ(Run("return outer(7, 8, 9)"), "\"105,7,8,3\"");
    // script_execute passes 1, 2, 3 after the script index: count 3 gives 300, plus argument0 1
    // and argument3 0, making 301.
    EXPECT_EQ(Run("return script_execute(inner, 1, 2, 3)"), "301");
    EXPECT_EQ(Run("return argument_count"), "0");
}

TEST_F(RegistryTest, ScriptResultIsTheLastValueWritten) {
    Scripts({{"last_assign", "x = 5"},
             {"last_call", "x = 5; abs(-2)"},
             {"nothing", ""},
             {"early", "x = 1; exit; x = 2"}});
    // Without a return the result is the last value written: the assignment gives 5, abs(-2) after
    // it gives 2, an empty script 0, and exit before the second assignment leaves 1.
    EXPECT_EQ(Run("return last_assign()"), "5");
    EXPECT_EQ(Run("return last_call()"), "2");
    EXPECT_EQ(Run("return nothing()"), "0");
    EXPECT_EQ(Run("return early()"), "1");
}

TEST_F(RegistryTest, ErrorsInScriptsBuildAChain) {
    Scripts({{"leaf", "a = 1\rb = missing"}, {"mid", "leaf()"}});
    Run("mid()");
    // One "In script" line per caller, outermost first, then the failing line with a caret under
    // position 5; parts are joined by \r.
    EXPECT_EQ(
        error,
        "In script mid:\rIn script leaf:\rError in code at line 2:\r   b = missing\r      ^\rat position 5: "
        "Unknown variable missing");
}

TEST_F(RegistryTest, StrictArgumentCounts) {
    Scripts({{"two", "return argument1"}, {"any", "return argument[0] + argument1"}, {"free", "return 1"}});
    // With strict counts a script reading argument1 needs exactly two arguments, while one also
    // using argument[...] needs at least two and accepts more.
    Function_SetStrictArguments(true);
    Run("two(1)");
    EXPECT_EQ(
        error,
        "Illegal argument count calling script \"two\".\rScript requires 2 arguments, 1 have been supplied.");
    Run("two(1, 2, 3)");
    EXPECT_EQ(
        error,
        "Illegal argument count calling script \"two\".\rScript requires 2 arguments, 3 have been supplied.");
    EXPECT_EQ(Run("return any(1, 2, 3)"), "3");
    Run("any(1)");
    EXPECT_EQ(error, "Illegal argument count calling script \"any\".\rScript requires at least 2 arguments, "
                     "1 have been supplied.");
    EXPECT_EQ(Run("return two(1, 2)"), "2");
    Function_SetStrictArguments(false);
    // With strict counts off, the missing argument1 reads as 0.
    EXPECT_EQ(Run("return two(1)"), "0");
}

TEST_F(RegistryTest, StrictArgumentArrayRead) {
    Scripts({{"peek", "return argument[2]"}});
    Function_SetStrictArguments(true);
    Run("peek(1)");
    // Reading argument[2] with one argument supplied names both the index and the supplied count.
    EXPECT_EQ(Run_Global().error_last, "Illegal array index in script \"peek\".\rtrying to access "
                                       "argument[2], but only 1 arguments have been "
                                       "supplied.");
    Function_SetStrictArguments(false);
    // With strict counts off, the write to index 20 is read back through argument0, while index 15
    // is read back through argument15.
    EXPECT_EQ(Run("argument[20] = 4; return argument0"), "4");
    EXPECT_EQ(Run("argument[15] = 6; return argument15"), "6");
}

TEST_F(RegistryTest, ScriptsHideBuiltinsAndAreConstants) {
    Scripts({{"abs", "return 42"}, {"helper", "return 1"}});
    // The script named abs is found before the built-in function; a bare script name reads as its
    // index, so helper gives 1.
    EXPECT_EQ(Run("return abs(-1)"), "42");
    EXPECT_EQ(Run("return helper"), "1"); // a script's name is its index
    // Index 9 holds no script, so its name reads as <undefined>; script_exists gives 1 for index 1
    // and 0 for index 2, hence 10.
    EXPECT_EQ(Run("return script_get_name(1) + script_get_name(9) + script_get_text(1)"),
              "\"helper<undefined>return 1\"");
    EXPECT_EQ(Run("return script_exists(1) * 10 + script_exists(2)"), "10");
    Run("script_execute(7)");
    EXPECT_NE(Run_Global().error_last.find("Trying to execute non-existing script."), std::string::npos);
}

TEST_F(RegistryTest, RunawayRecursionStopsInOrder) {
    Scripts({{"down", "return down(argument0 + 1)"},
             {"fib", "if argument0 < 2 return argument0; return fib(argument0 - 1) + fib(argument0 - 2)"}});
    // Endless recursion ends with a depth error; the next run, deep but bounded, must still give
    // fib(15) = 610.
    Run("down(0)");
    EXPECT_TRUE(failed);
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    EXPECT_EQ(Run("return fib(15)"), "610");
}

TEST_F(RegistryTest, ExecuteStringAndFile) {
    // Values after the string become its arguments: 5 + 1 = 6.
    EXPECT_EQ(Run("return execute_string(\"return argument0 + 1\", 5)"), "6");
    // The string's code has its own argument slots, so its assignment leaves the caller's
    // argument0 at 3.
    EXPECT_EQ(Run("argument0 = 3; execute_string(\"argument0 = 9\"); return argument0"), "3");
    // A compile error in the string does not stop the caller, which still returns 1; the error
    // text goes to error_last.
    EXPECT_EQ(Run("execute_string(\"x = \"); return 1"), "1");
    EXPECT_EQ(Run_Global().error_last.rfind(
                  "COMPILATION ERROR in string to be executed\rError in code at line 1:", 0),
              0u);
    EXPECT_EQ(Run("execute_string(\"x = nope\"); return 2"), "2");
    EXPECT_NE(Run_Global().error_last.find("Unknown variable nope"), std::string::npos);

    std::string path = std::string(ZV_BINARY_DIR) + "/script_exec_file.txt";
    // execute_file passes arguments the same way: 21 * 2 = 42.
    std::ofstream(path) << "a = argument0\nreturn a * 2\n";
    EXPECT_EQ(Run("return execute_file(\"" + path + "\", 21)"), "42");
    Run("execute_file(\"" + path + ".missing\")");
    EXPECT_NE(Run_Global().error_last.find("Trying to execute non-existing file."), std::string::npos);
}

TEST_F(RegistryTest, VariableFunctions) {
    // variable_global_set creates global.gx as 4 and exists gives 1, so 4 + 10 = 14.
    EXPECT_EQ(Run("variable_global_set(\"gx\", 4); return global.gx + variable_global_exists(\"gx\") * 10"),
              "14");
    // A missing global reads as 0 through both exists and get.
    EXPECT_EQ(Run("return variable_global_exists(\"nope\") + variable_global_get(\"nope\")"), "0");
    // Only [1, 2] is set, so index 0 reads 0 and the sum is 7.
    EXPECT_EQ(Run("variable_global_array2_set(\"ga\", 1, 2, 7); return global.ga[1, 2] + "
                  "variable_global_array_get(\"ga\", 0)"),
              "7");
    // la[3] is 5 and exists gives 1, so 6.
    EXPECT_EQ(Run("variable_local_array_set(\"la\", 3, 5); return la[3] + variable_local_exists(\"la\")"),
              "6");
    EXPECT_EQ(Run("return variable_local_get(\"id\")"), "100001");
    // Indices -1 and 32000 are outside the accepted range; the 32000 write leaves "Array index >=
    // 32000" in error_last.
    EXPECT_EQ(
        Run("variable_local_array_set(\"la\", -1, 5); variable_local_array_set(\"la\", 32000, 5); return la"),
        "0");
    EXPECT_EQ(Run_Global().error_last.find("Array index >= 32000") != std::string::npos, true);
}

TEST_F(RegistryTest, ConstantsInOrderAndHiding) {
    // Each value is read with the constants defined before it: twice uses the built-in c_red,
    // which the result shows is 255, so twice is 256; the user c_red then hides it as 512, and
    // later reads 512.
    Constant_SetUser({{" twice ", "c_red + 1"}, {"c_red", "twice * 2"}, {"later", "c_red"}});
    std::string message;
    ASSERT_TRUE(Constant_DefineUser(message)) << message;
    EXPECT_EQ(Run("return twice * 10000 + c_red"), "2560512");
    EXPECT_EQ(Run("return later"), "512");

    // A name starting with a digit is refused; the message has two spaces before "is".
    Constant_SetUser({{"2x", "1"}});
    EXPECT_FALSE(Constant_DefineUser(message));
    EXPECT_EQ(message, "Constant name 2x  is not valid.");
    Constant_SetUser({{"bad", "1 +"}});
    EXPECT_FALSE(Constant_DefineUser(message));
    EXPECT_EQ(message, "Value for constant bad  is not valid.");
    Constant_SetUser({{"bad2", "nothing_here"}});
    EXPECT_FALSE(Constant_DefineUser(message));
    // A value naming nothing known fails too; the count is still three above 331 after the failed
    // definitions.
    EXPECT_EQ(Constant_Count(), 331 + 3);
}

TEST_F(RegistryTest, SectionsRoundTrip) {
    Script_Add("one", "return 1");
    // The null entry is an empty slot that must stay empty after the round trip.
    ScriptState().scripts.Add(nullptr, "");
    Script_Add("three", "return argument0 * 3");
    Constant_SetUser({{"K", "3"}});
    CStream s;
    Script_SaveSection(s);
    Constant_SaveSection(s);
    {
        // In the fresh state, loading alone is not enough: constants must be defined and scripts
        // compiled before running; three(K) + one() = 9 + 1 = 10.
        CRunStateScope fresh;
        s.SetPosition(0);
        ASSERT_TRUE(Script_LoadSection(s));
        ASSERT_TRUE(Constant_LoadSection(s));
        std::string m;
        ASSERT_TRUE(Constant_DefineUser(m));
        ASSERT_TRUE(Script_CompileScripts(m)) << m;
        CInstance temp(0, 0);
        CCode code("return three(K) + one()", false);
        ASSERT_TRUE(code.Compile());
        RValue r;
        ASSERT_TRUE(code.Execute(&temp, &temp, r));
        EXPECT_EQ(r.val, 10);
        EXPECT_FALSE(ScriptState().scripts.Exists(1));
    }
    CStream bad;
    // A section starting with 799 is refused.
    bad.WriteInteger(799);
    bad.SetPosition(0);
    EXPECT_FALSE(Script_LoadSection(bad));
}

TEST_F(RegistryTest, CompileFailureNamesTheScript) {
    Script_Add("broken", "x = ");
    std::string m;
    EXPECT_FALSE(Script_CompileScripts(m));
    // The message starts with a header naming the script, followed by the usual error text.
    EXPECT_EQ(m.rfind("COMPILATION ERROR in Script: broken\rError in code at line 1:", 0), 0u) << m;
}

TEST_F(RegistryTest, EveryBuiltinNameIsRegisteredOnce) {
    // An empty text means no built-in name was registered twice.
    EXPECT_EQ(Function_RegistryErrors(), "");
    // The game flow and the core's variables are reachable from code.
    for (const char* name : {"game_end", "game_restart", "io_clear"})
        EXPECT_GE(Function_Find(name), 0) << name;
    for (const char* name : {"score", "lives", "health", "error_last"})
        EXPECT_GE(Variable_BuiltinId(name), 0) << name;
}

// A name two installed families list stops start-up naming both, the first family keeping it; a
// constant may not take a variable's name either.
TEST_F(RegistryTest, FamiliesListingOneNameTwice) {
    static const RConstantEntry kFirst[] = {{"listed_twice", 1}, {"x", 2}};
    static const RConstantEntry kSecond[] = {{"listed_twice", 3}};
    static const RConstantFamily first{"First", kFirst, 2}, second{"Second", kSecond, 1};
    static const RConstantFamily* const constants[] = {&first, &second};
    // Restore puts the original families back when the test leaves its scope, even after a failed
    // assertion; declared before fresh, it is destroyed after it.
    struct Restore {
        RBuiltinFamilies saved = Script_BuiltinFamilies();
        ~Restore() { Script_SetBuiltinFamilies(saved); }
    } restore;
    RBuiltinFamilies families = restore.saved;
    families.constants = constants;
    families.constantCount = 2;
    Script_SetBuiltinFamilies(families);
    CRunStateScope fresh;
    // The errors show x clashing with the World variable and listed_twice with the first family,
    // which keeps the name: Constant_Find returns First's value 1.
    EXPECT_EQ(
        Function_RegistryErrors(),
        "The built-in name \"x\" is registered twice: as a variable of the family World and as a constant "
        "of the family First.\n"
        "The built-in name \"listed_twice\" is registered twice: as a constant of the family First and as "
        "a constant of the family Second.\n");
    RValue value;
    EXPECT_TRUE(Constant_Find("listed_twice", value));
    EXPECT_EQ(value.val, 1);
}

TEST_F(RegistryTest, ASecondRegistrationNamesBothPlaces) {
    CScriptState& st = ScriptState();
    // ClaimName returns false for a name already held and records a message naming both holders; a
    // new name returns true and adds no message.
    EXPECT_FALSE(st.ClaimName("lives", "variable", "World"));
    EXPECT_FALSE(st.ClaimName("abs", "constant", "Test"));
    EXPECT_TRUE(st.ClaimName("no_such_builtin", "function", "Test"));
    EXPECT_EQ(Function_RegistryErrors(),
              "The built-in name \"lives\" is registered twice: as a variable of the family Game and as a "
              "variable of the family World.\n"
              "The built-in name \"abs\" is registered twice: as a function of the family MathNumbers and as "
              "a constant of the family Test.\n");
}
