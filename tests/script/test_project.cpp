// Scripts and constants in the project format: written, read back, and errors naming file and field.
#include "Script_Test.h"

#include "Project_Kinds.h"

#include <nlohmann/json.hpp>

using ProjectTest = ScriptTest;

TEST_F(ProjectTest, ScriptsAndConstantsRoundTrip) {
    fs::path dir = fs::path(ZV_BINARY_DIR) / "project_scripts";
    // Removing and recreating the folder before saving keeps files from an earlier run from being
    // read back by the load below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Script_Add("walk", "x = 1\r\ny = 2");
    // The null entry leaves an empty slot at index 1; the saved list shows it as null and the
    // loaded list keeps the gap, so "a/b" stays at index 2.
    ScriptState().scripts.Add(nullptr, "");
    Script_Add("a/b", "return 3");
    Constant_SetUser({{"speed", "4"}, {"fast", "speed * 2"}});
    nlohmann::json game = nlohmann::json::object();
    Project_SaveScripts(dir, game);
    Project_SaveConstants(dir, game);
    EXPECT_EQ(game["scripts"], nlohmann::json::parse(R"(["walk", null, "a/b"])"));
    EXPECT_EQ(game["constants"][1]["value"], "speed * 2");
    {
        // The fresh run state starts without these scripts and constants, so what the checks below
        // count comes from the saved files and the game object.
        CRunStateScope fresh;
        Project_LoadScripts(dir, game);
        Project_LoadConstants(dir, game);
        auto& scripts = ScriptState().scripts;
        ASSERT_EQ(scripts.Count(), 3);
        EXPECT_EQ(scripts.Get(0)->s_text, "x = 1\r\ny = 2");
        EXPECT_FALSE(scripts.Exists(1));
        EXPECT_EQ(scripts.names[2], "a/b");
        EXPECT_EQ(Constant_User().size(), 2u);
    }
    nlohmann::json bad = nlohmann::json::parse(R"({"constants": [{"name": "k", "value": 3}]})");
    try {
        Project_LoadConstants(dir, bad);
        FAIL() << "a number is not an expression text";
    } catch (const ProjectError& e) {
        // The message must carry the field's full path, list index and member, so the bad entry
        // can be found.
        EXPECT_NE(std::string(e.what()).find("constants[0].value"), std::string::npos) << e.what();
    }
}
