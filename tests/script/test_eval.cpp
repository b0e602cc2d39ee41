// zvpack eval: the authors' and tests' way to try code, printing the result or the error.
#include "Project_Eval.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// Passes the strings as argv with no program name in front, so the first string is the code or the
// first option. Both output streams are captured around the call and returned with the exit code.
Outcome Eval(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = Zvpack_Eval(int(argv.size()), argv.data());
    return {code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

} // namespace

TEST(EvalTool, PrintsResultsAndErrors) {
    // A program prints the value of its last statement; text that does not compile as a program is
    // tried as an expression.
    EXPECT_EQ(Eval({"a = 1 + 2; b = a * 10"}).out, "30\n");
    EXPECT_EQ(Eval({"0.1 + 0.2"}).out, "0.30000000000000004\n"); // an expression when not a program
    EXPECT_EQ(Eval({"return 3 * \"ab\""}).out, "ababab\n");
    // show_debug_message prints its own line before the program's result.
    EXPECT_EQ(Eval({"show_debug_message(2.5)"}).out, "2.50\n0\n");

    Outcome run = Eval({"x = q / 0"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("at position 5: Unknown variable q"), std::string::npos) << run.err;
    Outcome compile = Eval({"x = 1/0"});
    EXPECT_EQ(compile.code, 1);
    // On a terminal each part of the message is a line of its own.
    EXPECT_EQ(compile.err.rfind("COMPILATION ERROR in string to be executed\nError in code at line 1:\n", 0),
              0u)
        << compile.err;
    EXPECT_EQ(compile.err.find('\r'), std::string::npos);
    EXPECT_NE(compile.err.find("Division by 0."), std::string::npos);
    // No arguments exits with 2 and --help with 0; the failures above exit with 1.
    EXPECT_EQ(Eval({}).code, 2);
    EXPECT_EQ(Eval({"--help"}).code, 0);
}

TEST(EvalTool, FilesAndScripts) {
    std::string dir = ZV_BINARY_DIR;
    // The files go to the build folder. --script registers a script under a name from a file, and
    // --file reads the program from a file.
    std::ofstream(dir + "/eval_twice.zvs") << "return argument0 * 2";
    std::ofstream(dir + "/eval_main.zvs") << "return twice(21)";
    EXPECT_EQ(Eval({"--script", "twice", dir + "/eval_twice.zvs", "--file", dir + "/eval_main.zvs"}).out,
              "42\n");
    Outcome strict = Eval({"--strict-arguments", "--script", "twice", dir + "/eval_twice.zvs", "twice()"});
    EXPECT_EQ(strict.code, 1);
    EXPECT_NE(strict.err.find("Script requires 1 arguments, 0 have been supplied."), std::string::npos);
    // --strict-arguments makes a call with too few arguments an error, and --uninit-zero reads
    // unknown names as zero.
    EXPECT_EQ(Eval({"--uninit-zero", "return nothing + 1"}).out, "1\n");
}
