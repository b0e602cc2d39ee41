// A game built by zvpack whose extension package carries a library, its Linux build and a script file,
// played headless: the constants, the start functions before the first room, calls of every kind, and
// the end function at game end.
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zvtest;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

TEST(ExtensionE2E, PackagedLibraryAndScriptFile) {
    TempDir project;
    Write(project / "game.json",
          R"({"objects": ["obj_main"], "rooms": ["rm_main"], "extensions": ["natives"]})");
    Write(project / "rooms/rm_main.json", R"({"instances": [{"x": 0, "y": 0, "object": "obj_main"}]})");
    Write(project / "objects/obj_main.json", R"({"events": [{"event": "create", "code": "create.zvs"}]})");
    Write(project / "objects/obj_main/create.zvs",
          "show_debug_message(string(nat_add(NATIVE_STEP)) + \" \" + nat_join(\"a\", NATIVE_NAME) + \" \" + "
          "string(ext_twice(21)));");
    Write(project / "extensions/natives.json", R"({
  "folder": "natives",
  "files": [
    {"filename": "natives.dll", "kind": 1, "init": "nat_start", "final": "nat_end",
     "functions": [
       {"name": "nat_start", "extname": "zt_start", "id": 0},
       {"name": "nat_add", "extname": "zt_add", "id": 1, "argcount": 1},
       {"name": "nat_end", "extname": "zt_end", "id": 2},
       {"name": "nat_join", "extname": "zt_join", "id": 3, "argcount": 2, "argtypes": [1, 1], "returntype": 1}
     ],
     "constants": [{"name": "NATIVE_STEP", "value": "2 + 3"}, {"name": "NATIVE_NAME", "value": "\"natives\""}]},
    {"filename": "natives.so", "kind": 4},
    {"filename": "helpers.gml", "kind": 2, "init": "ext_hello",
     "functions": [
       {"name": "ext_hello", "extname": "hello", "id": 4},
       {"name": "ext_twice", "extname": "twice", "id": 5, "argcount": 1}
     ]}
  ]
})");
    // The Windows build a game made elsewhere carries cannot load here; its Linux build beside it does.
    Write(project / "extensions/natives/natives.dll", "MZ this is not a library for this system");
    fs::copy_file(ZV_NATIVE_LIB, project / "extensions/natives/natives.so");
    Write(project / "extensions/natives/helpers.gml",
          "// helpers\r\n#define hello\r\nshow_debug_message(\"script start\");\r\n"
          "#define twice\r\nreturn argument0 * 2;\r\n");

    Game game(project.path);
    ASSERT_TRUE(game.Built());
    ShellResult r = Shell("cd " + Quoted(game.Dir().path.string()) + " && " + Headless("ZV_MAX_FRAMES=2") +
                          Quoted(game.Path().string()));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "script start\n105 a|natives 42\n");
    // The end function ran at game end and saw the counter the start function set.
    EXPECT_EQ(Slurp(game.Dir() / "native_end.txt"), "105");
}
