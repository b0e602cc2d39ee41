// The game information record against its writer.
#include "graphics/GameInfo_Class.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <gtest/gtest.h>

TEST(GameInfoRecord, SectionRoundTripAndFailures) {
    CRunStateScope scope;
    CGameInfo& info = GameInfo_Get();
    // A fresh run state starts with the default caption, and every field is then set away from its
    // default, so any field that the writer or the reader drops shows up below as a mismatch.
    EXPECT_EQ(info.s_caption, "Game Information");
    info.s_color = 0x123456;
    info.s_mimic = true;
    info.s_caption = "Help";
    info.s_left = 10;
    info.s_top = -1;
    info.s_width = 320;
    info.s_height = 200;
    info.s_border = false;
    info.s_sizeable = false;
    info.s_ontop = true;
    info.s_modal = false;
    info.s_text = "{\\rtf1 Press \\b F1\\b0}";
    // The copy is taken before Clear, so the checks compare against values the load cannot have
    // inherited from the live record.
    CGameInfo expect = info;
    CStream sec;
    GameInfo_SaveSection(sec);
    info.Clear();
    // The writer leaves the position at the end; without the rewind the load would read nothing.
    sec.SetPosition(0);
    ASSERT_TRUE(GameInfo_LoadSection(sec));
    const CGameInfo& out = GameInfo_Get();
    EXPECT_EQ(out.s_color, expect.s_color);
    EXPECT_EQ(out.s_mimic, expect.s_mimic);
    EXPECT_EQ(out.s_caption, expect.s_caption);
    EXPECT_EQ(out.s_left, expect.s_left);
    EXPECT_EQ(out.s_top, expect.s_top);
    EXPECT_EQ(out.s_width, expect.s_width);
    EXPECT_EQ(out.s_height, expect.s_height);
    EXPECT_EQ(out.s_border, expect.s_border);
    EXPECT_EQ(out.s_sizeable, expect.s_sizeable);
    EXPECT_EQ(out.s_ontop, expect.s_ontop);
    EXPECT_EQ(out.s_modal, expect.s_modal);
    EXPECT_EQ(out.s_text, expect.s_text);

    CStream wrong = sec;
    // Two failures are told apart: a changed first byte makes the load return false, while a
    // section one byte short throws EStreamError.
    wrong.Data()[0] = 0x21; // 801
    wrong.SetPosition(0);
    EXPECT_FALSE(GameInfo_LoadSection(wrong));
    CStream cut(std::vector<uint8_t>(sec.Data().begin(), sec.Data().end() - 1));
    EXPECT_THROW(GameInfo_LoadSection(cut), EStreamError);
}
