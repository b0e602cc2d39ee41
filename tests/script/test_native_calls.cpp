// Native calls from game code into a real library built with the tests: every argument count, texts
// both ways, the errors of definitions and calls, shared and freed libraries, secure mode, and
// extension packages prepared in the running game (constants, library and script functions).
#include "Script_Test.h"

#include "core/Run_Secure.h"
#include "platform/Platform_Files.h"
#include "script/Extension_Class.h"
#include "core/Run_Hooks.h"

#include <filesystem>
#include <fstream>

using zvtest::Quoted;

namespace {

// Drives a native test library built beside the tests through the game's script calls, and checks
// the results and the last error text that Run_Global keeps. NativeCallTest runs each program with
// Run and turns secure mode off after every test, because that mode is shared state that refuses
// every later call. PackageTest builds an extension package in memory and appends it to the global
// list. Its tests then must call Extension_PrepareAll before any package function can run, and
// Extension_InitAll before the start function's state exists. kLib is the library's path as the
// build supplied it.
const std::string kLib = ZV_NATIVE_LIB;

// The answer of zt_sumN(1, 2, .., N): each argument weighed by its place.
double SumOfSquares(int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += double(i) * i;
    // With no arguments the library's zt_sum0 answers 42, as the call at 358 also expects;
    // otherwise n = 3 gives 1 + 4 + 9 = 14.
    return n == 0 ? 42 : s;
}

// Each number comes with a leading comma so the text can follow the function id directly: Args(1,
// 3) is ", 1, 2, 3".
std::string Args(int from, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ", " + std::to_string(from + i);
    return s;
}

class NativeCallTest : public ScriptTest {
  protected:
    void TearDown() override { Secure_SetMode(false); }

    // Defines with external_define and calls with external_call in one program.
    std::string DefineAndCall(const std::string& define, const std::string& callArgs) {
        // external_define gives back an id, and external_call takes that id as its first argument,
        // so both run in one program.
        return Run("var f; f = " + define + "; return external_call(f" + callArgs + ");");
    }
    std::string Lib() const { return Quoted(kLib); }
    // Only the latest error is kept here, so each table case clears it first and then searches it
    // for the expected text.
    const std::string& LastError() const { return Run_Global().error_last; }
};

} // namespace

TEST_F(NativeCallTest, EveryArgumentCountOfTheGeneralAndFixedForms) {
    // external_define takes at most 11 argument types (16 arguments in all).
    for (int n = 0; n <= 11; ++n) {
        std::string types;
        for (int i = 0; i < n; ++i) types += ", ty_real";
        std::string define = "external_define(" + Lib() + ", \"zt_sum" + std::to_string(n) +
                             "\", dll_cdecl, ty_real, " + std::to_string(n) + types + ")";
        EXPECT_EQ(DefineAndCall(define, Args(1, n)), Show(SumOfSquares(n))) << n;
    }
    for (int n = 0; n <= 8; ++n) {
        std::string types;
        // Only the fixed forms up to four arguments list a type for each argument; for five to
        // eight the define is given just the return type.
        for (int i = 0; i < n && n <= 4; ++i) types += "ty_real, ";
        std::string name = "zt_sum" + std::to_string(n);
        std::string code = "var f; f = external_define" + std::to_string(n) + "(" + Lib() + ", \"" + name +
                           "\", " + types + "ty_real); return external_call" + std::to_string(n) + "(f" +
                           Args(1, n) + ");";
        EXPECT_EQ(Run(code), Show(SumOfSquares(n))) << code;
    }
    // stdcall is the same call on this machine.
    EXPECT_EQ(DefineAndCall("external_define(" + Lib() +
                                ", \"zt_sum2\", dll_stdcall, ty_real, 2, ty_real, ty_real)",
                            ", 3, 4"),
              "11");
}

TEST_F(NativeCallTest, TextsBothWays) {
    const std::string join =
        "external_define(" + Lib() + ", \"zt_join\", dll_cdecl, ty_string, 2, ty_string, ty_string)";
    // UTF-8 text reaches the library and comes back byte for byte, joined with a bar.
    EXPECT_EQ(DefineAndCall(join, ", \"héllo\", \"wörld ✓\""), Quoted("héllo|wörld ✓"));
    // A real where a text is expected is the empty text.
    EXPECT_EQ(DefineAndCall(join, ", 5, \"\""), Quoted("|"));
    // The library counts bytes, not characters: é takes two bytes in UTF-8 and ✓ takes three, so
    // the count is 5.
    EXPECT_EQ(DefineAndCall("external_define1(" + Lib() + ", \"zt_bytes\", ty_string, ty_real)", ", \"é✓\""),
              "5");
    EXPECT_EQ(DefineAndCall("external_define4(" + Lib() +
                                ", \"zt_mix\", ty_string, ty_real, ty_string, ty_real, ty_string)",
                            ", \"a\", 1.5, \"b\", -2"),
              Quoted("a1.5b-2"));
    // When zt_null returns, the script receives an empty text rather than an error.
    EXPECT_EQ(DefineAndCall("external_define0(" + Lib() + ", \"zt_null\", ty_string)", ""), Quoted(""));
}

TEST_F(NativeCallTest, DefinitionErrors) {
    struct Case {
        std::string code;
        const char* error; // "" when the definition succeeds
    };
    // The cases are a count that disagrees with the types given, a missing count, a string among
    // more than four arguments, the same five arguments all real (which succeeds), a symbol the
    // library lacks, and a library that does not exist.
    const Case cases[] = {
        {"external_define(" + Lib() + ", \"zt_sum1\", dll_cdecl, ty_real, 2, ty_real)",
         "Wrong number of arguments to external_define()"},
        {"external_define(" + Lib() + ", \"zt_sum1\", dll_cdecl, ty_real)",
         "Wrong number of arguments to external_define()"},
        {"external_define(" + Lib() +
             ", \"zt_sum5\", dll_cdecl, ty_real, 5, ty_real, ty_real, ty_string, ty_real, ty_real)",
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {"external_define(" + Lib() +
             ", \"zt_sum5\", dll_cdecl, ty_real, 5, ty_real, ty_real, ty_real, ty_real, ty_real)",
         ""},
        {"external_define(" + Lib() + ", \"no_such_symbol\", dll_cdecl, ty_real, 0)",
         "Error defining an external function."},
        {"external_define(\"no_such_library.dll\", \"zt_sum0\", dll_cdecl, ty_real, 0)",
         "Error defining an external function."},
    };
    for (const Case& c : cases) {
        Run_Global().error_last.clear();
        std::string r = Run("return " + c.code + ";");
        // The check passes when the expected text appears anywhere in the last error; if it does
        // not, the whole error is compared so the failure shows it.
        EXPECT_EQ(LastError().find(c.error) == std::string::npos ? LastError() : c.error, c.error) << c.code;
        // A failed definition answers -1 or 0, and a successful one must not answer -1.
        if (*c.error)
            EXPECT_TRUE(r == "-1" || r == "0") << c.code << " gave " << r;
        else
            EXPECT_NE(r, "-1") << c.code;
    }
}

TEST_F(NativeCallTest, FailedDefinitionsAreTraced) {
    zvtest::TempDir dir;
    Run_Global().ProgramDirectory = dir.path.string();
    // With tracing on, failures are written to Trace.log in the program directory; tracing is
    // switched off again right after the run.
    Run_Global().TraceEnabled = true;
    Run("external_define(" + Lib() +
        ", \"no_such_symbol\", dll_cdecl, ty_real, 0);"
        "external_define(\"no_such_library.dll\", \"zt_sum0\", dll_cdecl, ty_real, 0);");
    Run_Global().TraceEnabled = false;
    const std::string trace = zvtest::Slurp(dir / "Trace.log");
    // The text after "error - " depends on the system, so only the part before it is checked.
    EXPECT_NE(trace.find("GetProcAddress for no_such_symbol on DLL " + kLib + " failed - error - "),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("LoadLibrary on DLL no_such_library.dll failed - error - "), std::string::npos)
        << trace;
}

TEST_F(NativeCallTest, CallErrorsGiveZero) {
    const std::string one = "external_define1(" + Lib() + ", \"zt_sum1\", ty_real, ty_real)";
    struct Case {
        std::string code;
        const char* error;
    };
    const Case cases[] = {
        {"external_call(" + one + ", 1, 2)", "Calling DLL function with wrong number of arguments."},
        {"external_call(" + one + ")", "Calling DLL function with wrong number of arguments."},
        {"external_call(12345, 1)", "Unable to find DLL function with id=12345"},
        {"external_call(-1)", "Unable to find DLL function with id=-1"},
    };
    for (const Case& c : cases) {
        Run_Global().error_last.clear();
        // A failing call answers 0 and leaves its reason in the last error.
        EXPECT_EQ(Run("return " + c.code + ";"), "0") << c.code;
        EXPECT_NE(LastError().find(c.error), std::string::npos) << c.code << ": " << LastError();
    }
}

TEST_F(NativeCallTest, LibrarySharedByPathInAnyCaseAndFreedOnce) {
    std::string upper = kLib;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // The second path names no file on this system: only the library already loaded can serve it.
    EXPECT_EQ(
        Run("global.a = external_define1(" + Lib() +
            ", \"zt_sum1\", ty_real, ty_real);"
            "global.b = external_define2(" +
            Quoted(upper) +
            ", \"zt_sum2\", ty_real, ty_real, ty_real);"
            "return string(external_call1(global.a, 3)) + \" \" + string(external_call2(global.b, 1, 1));"),
        Quoted("3 3"));
    // Freeing through the upper-case path unloads the one library both definitions share, so both
    // of their calls then fail.
    Run("external_free(" + Quoted(upper) + ");");
    for (const char* call : {"external_call1(global.a, 3)", "external_call2(global.b, 1, 1)"}) {
        Run_Global().error_last.clear();
        EXPECT_EQ(Run(std::string("return ") + call + ";"), "0");
        EXPECT_NE(LastError().find("Calling DLL function - unable to load DLL"), std::string::npos) << call;
    }
    // Freeing again does nothing; defining again loads it afresh.
    Run("external_free(" + Lib() + ");");
    // A fresh definition loads the library again: 7 in first place gives 7.
    EXPECT_EQ(
        Run("return external_call1(external_define1(" + Lib() + ", \"zt_sum1\", ty_real, ty_real), 7);"),
        "7");
}

TEST_F(NativeCallTest, WindowsLibraryNameFindsTheLinuxBuildBesideIt) {
    // libzvnativetest.so is found for zvnativetest.dll in the same folder.
    const std::filesystem::path lib(kLib);
    // substr(3) drops the three-character "lib" prefix of the stem, giving the name a Windows
    // build would have.
    std::string stem = lib.stem().string().substr(3);
    const std::string dll = (lib.parent_path() / (stem + ".dll")).string();
    EXPECT_EQ(Run("return external_call0(external_define0(" + Quoted(dll) + ", \"zt_sum0\", ty_real));"),
              "42");
}

TEST_F(NativeCallTest, SecureModeRefusesAllButTheAddress) {
    Secure_SetMode(true);
    for (const std::string& code : {"external_define0(" + Lib() + ", \"zt_sum0\", ty_real)",
                                    "external_define(" + Lib() + ", \"zt_sum0\", dll_cdecl, ty_real, 0)",
                                    std::string("external_call(0)"), "external_free(" + Lib() + ")"}) {
        Run_Global().error_last.clear();
        EXPECT_EQ(Run("return " + code + ";"), "0") << code;
        EXPECT_NE(LastError().find("In secure mode you cannot use DLLs"), std::string::npos) << code;
    }
    // get_function_address stays allowed in secure mode: a built-in name gives a positive address,
    // an unknown one gives -1.
    EXPECT_EQ(Run("return get_function_address(\"sqrt\") > 0;"), "1");
    EXPECT_EQ(Run("return get_function_address(\"no_such_function\");"), "-1");
}

// A package as the game data brings it, prepared in the running game.
class PackageTest : public NativeCallTest {
  protected:
    // Folder that Platform_TempDirCreate uses; preparation writes package files below it, as 435
    // checks.
    zvtest::TempDir temp;

    void SetUp() override {
        NativeCallTest::SetUp();
        Platform_TempDirCreate(temp.path.string());
    }
    void TearDown() override {
        Platform_TempDirRemove();
        NativeCallTest::TearDown();
    }

    // An empty extname is left for the package to resolve, as with join below.
    static CExtensionFunction Function(const std::string& name, int32_t id, int32_t argc,
                                       std::string extname = "") {
        CExtensionFunction f;
        f.s_name = name;
        f.s_extname = extname;
        f.s_id = id;
        f.s_argcount = argc;
        return f;
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // Appends to the global package list and returns the package, so a test can change it before
    // preparing.
    CExtensionPackage& AddPackage() {
        CExtensionPackage& p = Extension_Packages().emplace_back();
        p.s_name = "natives";
        p.s_folder = "natives";
        CExtensionFile& lib = p.s_includes.emplace_back();
        lib.s_filename = "natives.so";
        lib.s_kind = kExtFileLibrary;
        const std::string bytes = zvtest::Slurp(kLib);
        lib.s_data.assign(bytes.begin(), bytes.end());
        // Seventeen library functions, sum0 to sum16, each with id n and n arguments, each bound
        // to zt_sumN.
        for (int n = 0; n <= 16; ++n)
            lib.s_functions.push_back(
                Function("sum" + std::to_string(n), n, n, "zt_sum" + std::to_string(n)));
        // The padded name has no external name, yet zt_join is callable at 440, so the spaces are
        // dropped and the name serves as the symbol.
        CExtensionFunction join = Function(" zt_join ", 20, 2);
        join.s_argtype[0] = join.s_argtype[1] = join.s_returntype = kExtTypeString;
        lib.s_functions.push_back(join);
        // Its symbol cannot be found, so preparing gives it native id -1, which 449 relies on.
        lib.s_functions.push_back(Function("missing", 21, 0, "no_such_symbol"));
        // "1bad" begins with a digit, and 441 shows it is skipped without stopping the others.
        lib.s_constants = {{"NATIVE_STEP", "2 + 3"}, {"1bad", "0"}, {"NATIVE_NAME", "\"natives\""}};

        CExtensionFile& script = p.s_includes.emplace_back();
        script.s_filename = "helpers.gml";
        script.s_kind = kExtFileScript;
        // The heading before the first #define belongs to no section. " broken " is trimmed to the
        // name broken. endless calls itself without end, so it reaches the nesting limit.
        script.s_data =
            Bytes("// a heading before any section\r\n#define twice\r\nvar v;\r\nv = argument0;\r\n"
                  "return v * 2 + argument1;\r\n#define  broken \r\nreturn undefined_thing;\r\n"
                  "#define endless\r\nreturn ext_endless();\r\n");
        // An argument count of -1 lets ext_twice take any number: 4 * 2 + 1 = 9 and 1 * 2 + 0 = 2,
        // so a missing argument1 reads as 0 and the sum is 11.
        script.s_functions = {Function("ext_twice", 30, -1, "twice"), Function("ext_broken", 31, 0, "broken"),
                              Function("ext_endless", 32, 0, "endless")};
        p.Normalise();
        return p;
    }
};

TEST_F(PackageTest, FunctionsOfEveryKindByNameAndArgumentCount) {
    AddPackage();
    ASSERT_TRUE(Extension_PrepareAll());
    EXPECT_TRUE(std::filesystem::is_regular_file(Platform_TempDir() + "/natives/natives.so"));
    for (int n = 0; n <= 16; ++n)
        EXPECT_EQ(Run("return sum" + std::to_string(n) + "(" + Args(1, n).substr(n ? 2 : 0) + ");"),
                  Show(SumOfSquares(n)))
            << n;
    EXPECT_EQ(Run("return zt_join(\"a\", NATIVE_NAME);"), Quoted("a|natives"));
    // The bad constant is skipped; those after it are still defined.
    EXPECT_EQ(Run("return NATIVE_STEP;"), "5");
    EXPECT_EQ(Run("return ext_twice(4, 1) + ext_twice(1);"), "11");
    EXPECT_EQ(Run("return argument_count;"), "0"); // the caller's call record is back
    Fails("ext_broken();");
    EXPECT_NE(error.find("In extension function ext_broken:\r"), std::string::npos) << error;
    EXPECT_NE(Fails("ext_endless();").find("nested too deeply"), std::string::npos);
    // A function whose symbol was missing has native id -1.
    EXPECT_NE(Fails("missing();").find("Unable to find DLL function with id=-1"), std::string::npos);
    // Extension functions take ids from kExtensionIdBase plus their own id, so sum16 is base + 16.
    EXPECT_EQ(Function_Find("sum16"), kExtensionIdBase + 16);
    EXPECT_EQ(Function_ArgCount(kExtensionIdBase + 16), 16);

    Secure_SetMode(true);
    // Secure mode is checked again at call time, after preparation has already succeeded.
    EXPECT_NE(Fails("sum0();").find("In secure mode you cannot use extension packages."), std::string::npos);
}

TEST_F(PackageTest, CompileErrorStopsPreparation) {
    CExtensionPackage& p = AddPackage();
    // Include 1 is the script file; a compile error in it makes the whole preparation fail.
    p.s_includes[1].s_data = Bytes("#define twice\r\nreturn (;\r\n");
    EXPECT_FALSE(Extension_PrepareAll());
    // rfind with position 0 tests that the error begins with this text.
    EXPECT_EQ(LastError().rfind("COMPILATION ERROR in extension package natives\r", 0), 0u) << LastError();
}

TEST_F(PackageTest, StartAndEndFunctions) {
    CExtensionPackage& p = AddPackage();
    p.s_includes[0].s_functions.push_back(Function("start", 40, 0, "zt_start"));
    p.s_includes[0].s_functions.push_back(Function("add", 41, 1, "zt_add"));
    p.s_includes[0].s_init = "start";
    ASSERT_TRUE(Extension_PrepareAll());
    ASSERT_TRUE(Extension_InitAll());
    // add(1) gives 101 only after the start function has run, so add reads state that start left.
    EXPECT_EQ(Run("return add(1);"), "101");
    // A name looked up in its own file only.
    p.s_includes[1].s_final = "start";
    EXPECT_FALSE(Extension_FinalizeAll());
    EXPECT_EQ(LastError(), "Could not locate finalization function start");
    // Cleared so that no pending abort from the failed finalization affects the secure-mode check
    // below.
    Run_Global().AbortUnderway = false;
    Secure_SetMode(true);
    EXPECT_FALSE(Extension_InitAll());
    EXPECT_EQ(LastError(), "In secure mode you cannot use extension packages.");
}

TEST(ExtensionScriptSplit, SectionsAtDefineLines) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> sections;
    };
    // Bodies lose the final line ending but keep the ones inside. A line that starts with a space
    // never opens a section. A lone LF is dropped rather than ending the line, which joins "one"
    // and "body". "#defineXtwo" yields "two" from the text after the eighth character.
    const Case cases[] = {
        {"", {}},
        {"no sections at all\r\n", {}},
        {"lead\r\n#define a\r\nx = 1;\r\ny = 2;\r\n#define b\r\n", {{"a", "x = 1;\r\ny = 2;"}, {"b", ""}}},
        // LF alone does not end a line; names are what follows the eighth character, trimmed.
        {"#define one\nbody\r#define\r#defineXtwo  \rlast", {{"onebody", ""}, {"", ""}, {"two", "last"}}},
        {" #define not a section\r\n#define  spaced name \r\n #define inside\r\n",
         {{"spaced name", " #define inside"}}},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::vector<std::pair<std::string, std::string>> got;
        // The splitter takes raw bytes, so the text is copied into a byte vector first.
        for (const RScriptSection& s : Extension_SplitScript({text.begin(), text.end()}))
            got.emplace_back(s.name, s.body);
        EXPECT_EQ(got, c.sections) << c.text;
    }
}
