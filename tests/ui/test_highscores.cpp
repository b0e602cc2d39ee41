// The high-score table: its entries' encoding worked by hand, the insertion rule, keeping between runs
// apart per game, and the window answered by typed names, in games played headless.
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"
#include "ui/HighScore_Class.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace zvtest;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A game of the id whose object runs `code` in the step of its second frame.
fs::path Project(const TempDir& dir, int gameId, const std::string& code) {
    const fs::path p = dir / ("project" + std::to_string(gameId));
    Write(p / "game.json",
          "{ \"game_id\": " + std::to_string(gameId) + R"(, "objects": ["obj"], "rooms": ["rm"] })");
    Write(p / "objects/obj.json", R"({ "events": [ {"event": "step", "code": "step.zvs"} ] })");
    Write(p / "objects/obj/step.zvs", "global.n += 1;\nif (global.n == 2) {\n" + code + "\n}\n");
    Write(p / "rooms/rm.json", R"({ "width": 480, "height": 400, "speed": 10, "color": 8421504,
        "code": "global.n = 0;", "instances": [ {"x": 0, "y": 0, "object": "obj"} ] })");
    return p;
}

// The table as the game reads it back: "name:score" per rank, separated by commas.
const char* kList =
    "s = ''; for (i = 1; i <= 10; i += 1) s += highscore_name(i) + ':' + string(highscore_value(i)) + ',';"
    "show_debug_message('table ' + s);";

std::string Table(const ShellResult& r) {
    const size_t at = r.output.rfind("table ");
    return at == std::string::npos ? "(none)" : r.output.substr(at + 6, r.output.find('\n', at) - at - 6);
}

} // namespace

TEST(HighScores, EncodingWorkedByHandAndBack) {
    EXPECT_EQ(HighScore_Encode({"", 0}, 0), "ABACADAEAFAGAHAIAJAKALAMANAOAPBA");
    const struct {
        std::string name;
        int32_t score, game;
    } cases[] = {{"Alice", 1234, 7}, {"", -5, 1000000}, {"\xC3\xA9t\xC3\xA9", 99, 3}};
    for (const auto& c : cases) {
        RHighScoreEntry back;
        const std::string text = HighScore_Encode({c.name, c.score}, c.game);
        EXPECT_EQ(text.size(), 2 * (16 + (c.name == "\xC3\xA9t\xC3\xA9" ? 3 : c.name.size())));
        ASSERT_TRUE(HighScore_Decode(text, c.game, back)) << text;
        EXPECT_EQ(back.name, c.name);
        EXPECT_EQ(back.score, c.score);
        RHighScoreEntry other;
        ASSERT_TRUE(HighScore_Decode(text, c.game + 1, other));
        EXPECT_NE(other.score == c.score && other.name == c.name, true);
    }
    // A character above code 255 keeps its low 8 bits: U+0141 reads back as U+0041.
    RHighScoreEntry low;
    ASSERT_TRUE(HighScore_Decode(HighScore_Encode({"\xC5\x81", 1}, 0), 0, low));
    EXPECT_EQ(low.name, "A");
    RHighScoreEntry bad;
    EXPECT_FALSE(HighScore_Decode("ABZ", 0, bad));
    EXPECT_FALSE(HighScore_Decode("ABAC", 0, bad));
}

// Inserting before the first smaller score (after equal ones), never on an equal tenth; kept between runs,
// apart per game.
TEST(HighScores, InsertKeptBetweenRunsAndApartPerGame) {
    TempDir dir;
    const std::string env = "XDG_DATA_HOME=" + (dir / "data").string() + " ZV_MAX_FRAMES=4";
    Game first(Project(dir, 5,
                       std::string("highscore_clear(); for (i = 1; i <= 10; i += 1) highscore_add('p' + "
                                   "string(i), 100 - i); highscore_add('equal', 90); highscore_add('top', "
                                   "500); highscore_add('mid', 95);") +
                           kList));
    ShellResult r = first.Play(env);
    EXPECT_EQ(Table(r), "top:500,p1:99,p2:98,p3:97,p4:96,p5:95,mid:95,p6:94,p7:93,p8:92,") << r.output;
    Game again(Project(dir, 5, kList));
    EXPECT_EQ(Table(again.Play(env)), "top:500,p1:99,p2:98,p3:97,p4:96,p5:95,mid:95,p6:94,p7:93,p8:92,");
    Game other(Project(dir, 6, std::string("highscore_set_strings('T', 'nobody here', 'esc');") + kList));
    EXPECT_EQ(Table(other.Play(env)).substr(0, 15), "nobody here:0,n");
}

// The window: the place reached takes the typed name (backspace works); Esc closes; a score below the
// tenth adds nothing. The table shows in the captured frame with the new row in its colour.
TEST(HighScores, WindowTakesTheTypedName) {
    TempDir dir;
    const std::string env =
        "XDG_DATA_HOME=" + (dir / "data").string() + " ZV_MAX_FRAMES=8 ZV_INPUT=" + (dir / "in.txt").string();
    Write(dir / "in.txt", "frame 3\ntext Zoe\nkey press backspace\ntext y\nframe 4\nkey press enter\n");
    Game game(Project(dir, 8,
                      std::string("highscore_clear(); highscore_add('a', 50); highscore_show(70);") + kList));
    ShellResult r = game.Play(env + " " + game.Capture("3"));
    EXPECT_EQ(Table(r).substr(0, 17), "Zoy:70,a:50,<nobo") << r.output;
    auto bm = TBitmap32_LoadPNG(game.Frame("3"));
    ASSERT_TRUE(bm);
    EXPECT_EQ(bm->GetPixel(240, 200) & 0xFFFFFF, 0xFFFBF0u); // the table's background colour 15793151
}
