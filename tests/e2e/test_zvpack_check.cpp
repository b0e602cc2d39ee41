// zvpack check and the checks zvpack build makes: every piece of a project's code compiles and its
// action lists call what the runner has, with errors at file:line:column of the file the author edits.
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace zvtest;

namespace {

const fs::path kSrc = SourceDir();

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A JSON string literal.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// A project of one object obj_a (whose events are given as JSON, with code files beside them), one
// script scr_a, one time line tl_a and one room rm with an instance of obj_a.
struct Fixture {
    std::string events = "[]";
    std::vector<std::pair<std::string, std::string>> files; // object code files: name, text
    std::string script = "return 1;";
    std::string moments = "[]";
    std::string roomCode = "";
    std::string instanceCode = "";
};

void WriteProject(const fs::path& dir, const Fixture& f) {
    Write(dir / "game.json", R"({"objects": ["obj_a"], "scripts": ["scr_a"], "timelines": ["tl_a"],
  "rooms": ["rm"], "room_order": ["rm"]})");
    Write(dir / "objects/obj_a.json", "{\n  \"events\": " + f.events + "\n}\n");
    for (const auto& [name, text] : f.files) Write(dir / "objects/obj_a" / name, text);
    Write(dir / "scripts/scr_a.zvs", f.script);
    Write(dir / "timelines/tl_a.json", "{\"moments\": " + f.moments + "}");
    Write(dir / "rooms/rm.json", "{\n  \"code\": " + Json(f.roomCode) +
                                     ",\n  \"instances\": [\n    {\"object\": \"obj_a\", \"code\": " +
                                     Json(f.instanceCode) + "}\n  ]\n}\n");
}

class ZvpackCheck : public ::testing::Test {
  protected:
    TempDir dir;
};

} // namespace

// Each broken project, checked: the exit status is 1 and every expected line is in the output, with
// the file (below the project folder), line and column and the place in the game.
TEST_F(ZvpackCheck, BrokenProjectsAreReportedAtTheirFileLineAndColumn) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> make;
        std::vector<std::string> expected;
    };
    auto action = [](const std::string& fields) {
        return "[{\"event\": \"step\", \"actions\": [\n  " + fields + "\n]}]";
    };
    const Case cases[] = {
        {"code file",
         [&](Fixture& f) {
             f.events = R"([{"event": "step", "code": "step.zvs"}])";
             f.files = {{"step.zvs", "x = 1;\ny = (2;\n"}};
         },
         {"objects/obj_a/step.zvs:2:"}},
        {"script and both creation codes, all reported",
         [&](Fixture& f) {
             f.script = "var a;\n  a = ;";
             f.roomCode = "x = 1;\nif then";
             f.instanceCode = "foo(1)";
         },
         {"scripts/scr_a.zvs:2:", "script scr_a:", "rooms/rm.json:2:", "room rm, creation code:",
          "rooms/rm.json:4:", "room rm, instance 1, creation code:"}},
        {"unknown function",
         [&](Fixture& f) {
             f.events = action(R"({"function": "action_nonesuch", "exetype": 1, "argstring": ["1"]})");
         },
         {"objects/obj_a.json:3:16: object obj_a, event step, action 1: unknown function "
          "\"action_nonesuch\""}},
        {"argument count that does not match",
         [&](Fixture& f) {
             f.events = action(
                 R"({"function": "action_set_score", "exetype": 1, "argumentcount": 2, "argstring": ["1", "2"]})");
         },
         {"objects/obj_a.json:3:", "action_set_score takes 1 argument, the action gives 2"}},
        {"count taken from the texts",
         [&](Fixture& f) {
             f.events = action(R"({"function": "action_move_to", "exetype": 1, "argstring": ["1"]})");
         },
         {"action_move_to takes 2 arguments, the action gives 1"}},
        {"expression argument that does not compile, in the second of two actions",
         [&](Fixture& f) {
             f.events = action(
                 R"({"kind": "code", "code": "ok.zvs"}, {"function": "action_move_to", "exetype": 1, "argstring": ["1", "3 + * 4"]})");
             f.files = {{"ok.zvs", "x = 1;"}};
         },
         {"objects/obj_a.json:3:",
          "object obj_a, event step, action 2: argument 1 (kind 0) is not an expression"}},
        {"unknown argument kind",
         [&](Fixture& f) {
             f.events = action(
                 R"({"function": "action_set_score", "exetype": 1, "argtype": [99], "argstring": ["1"]})");
         },
         {"argument 0 has the unknown kind 99"}},
        {"code string and variable action",
         [&](Fixture& f) {
             f.events = action(
                 R"x({"exetype": 2, "codestring": "a = 1;;b = )"}, {"kind": "variable", "argstring": ["hp", "3 +"]})x");
         },
         {"object obj_a, event step, action 1:", "object obj_a, event step, action 2:"}},
        {"time line moment",
         [&](Fixture& f) {
             f.moments = R"([{"step": 30, "actions": [{"function": "nonesuch", "exetype": 1}]}])";
         },
         {"timelines/tl_a.json:1:", "time line tl_a, step 30, action 1: unknown function \"nonesuch\""}},
    };
    for (const Case& c : cases) {
        TempDir project;
        Fixture f;
        c.make(f);
        WriteProject(project.path, f);
        ShellResult r = Shell(PackCommand("check " + project.path.string()));
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
        for (const std::string& line : c.expected)
            EXPECT_NE(r.output.find(line), std::string::npos) << c.name << ": " << line << "\n" << r.output;
    }
}

// The exact column of an error inside a JSON string with escapes: the room's code is
// "a = \"\\t\";\nb = (;" in the file, and the error is at the ';' after '(' on the code's second line.
TEST_F(ZvpackCheck, ColumnsInsideJsonStringsCountTheEscapes) {
    Fixture f;
    f.roomCode = "a = \"\t\";\nb = (;";
    WriteProject(dir.path, f);
    ShellResult r = Shell(PackCommand("check " + dir.path.string()));
    EXPECT_EQ(r.status, 1) << r.output;
    // Line 2 of rm.json is `  "code": "a = \"\t\";\nb = (;",`: the code starts at column 12, and the
    // ';' after '(' that the compiler stops at is at column 30 once each escape counts two characters.
    EXPECT_NE(r.output.find("rooms/rm.json:2:30: room rm, creation code:"), std::string::npos) << r.output;
}

// The examples pass; build fails on a broken one and writes no game, and the count left out is the
// number of texts: action_set_score with the text "50" sets the score to 50, not 0.
TEST_F(ZvpackCheck, BuildChecksFirstAndArgumentCountDefaultsToTheTexts) {
    for (const char* example : {"examples/demo", "examples/fruit"}) {
        ShellResult r = Shell(PackCommand("check " + (kSrc / example).string()));
        EXPECT_EQ(r.status, 0) << example << "\n" << r.output;
    }
    Fixture broken;
    broken.script = "return (;";
    WriteProject(dir / "broken", broken);
    ShellResult b = BuildGame(dir / "broken", dir / "g");
    EXPECT_EQ(b.status, 1) << b.output;
    EXPECT_NE(b.output.find("scr_a.zvs:1:"), std::string::npos) << b.output;
    EXPECT_FALSE(fs::exists(dir / "g"));

    Fixture score;
    const fs::path out = dir / "score.txt";
    score.events = R"([{"event": "create", "actions": [
  {"function": "action_set_score", "exetype": 1, "argstring": ["50"]},
  {"kind": "code", "code": "create.zvs"}]}])";
    score.files = {{"create.zvs", "var f; f = file_text_open_write(" + Quoted(out.string()) +
                                      "); file_text_write_real(f, score); file_text_close(f); game_end();"}};
    WriteProject(dir / "score", score);
    ShellResult built = BuildGame(dir / "score", dir / "sg");
    ASSERT_EQ(built.status, 0) << built.output;
    ShellResult played = Shell(Headless("ZV_MAX_FRAMES=5") + (dir / "sg").string());
    EXPECT_EQ(played.status, 0) << played.output;
    ASSERT_FALSE(Slurp(out).empty()) << played.output;
    EXPECT_EQ(std::stod(Slurp(out)), 50) << Slurp(out);

    ShellResult help = Shell(PackCommand("--help"));
    EXPECT_NE(help.output.find("zvpack check PROJECT"), std::string::npos) << help.output;
}
