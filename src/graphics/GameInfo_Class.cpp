/*
 * Reads and writes the game information record held in the running state. LoadFromStream and
 * SaveToStream must keep the fields in the same fixed order. The section functions wrap the record
 * in a version number and a nested block.
 */
#include "graphics/GameInfo_Class.h"

#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

CGameInfo& GameInfo_Get() {
    return g_Run->Get<GameInfoState>().info;
}

void CGameInfo::LoadFromStream(CStream& s) {
    // Resetting to defaults first means that when a truncated stream throws partway, the fields
    // not yet read keep their defaults.
    Clear();
    s_color = s.ReadInteger();
    s_mimic = s.ReadBoolean();
    s_caption = s.ReadString();
    s_left = s.ReadInteger();
    s_top = s.ReadInteger();
    s_width = s.ReadInteger();
    s_height = s.ReadInteger();
    s_border = s.ReadBoolean();
    s_sizeable = s.ReadBoolean();
    s_ontop = s.ReadBoolean();
    s_modal = s.ReadBoolean();
    // The text is stored as a nested stream of raw bytes, so it may contain any bytes, not only a
    // terminated string.
    const auto text = s.ReadStream();
    s_text.assign(text->Data().begin(), text->Data().end());
}

void CGameInfo::SaveToStream(CStream& s) const {
    s.WriteInteger(s_color);
    s.WriteBoolean(s_mimic);
    s.WriteString(s_caption);
    s.WriteInteger(s_left);
    s.WriteInteger(s_top);
    s.WriteInteger(s_width);
    s.WriteInteger(s_height);
    s.WriteBoolean(s_border);
    s.WriteBoolean(s_sizeable);
    s.WriteBoolean(s_ontop);
    s.WriteBoolean(s_modal);
    s.WriteStream(CStream(std::vector<uint8_t>(s_text.begin(), s_text.end())));
}

bool GameInfo_LoadSection(CStream& s) {
    // A different version returns false before the block is read, so the record keeps its current
    // contents.
    if (s.ReadInteger() != kGameInfoSectionVersion) return false;
    auto block = s.ReadStreamC();
    GameInfo_Get().LoadFromStream(*block);
    return true;
}

void GameInfo_SaveSection(CStream& s) {
    s.WriteInteger(kGameInfoSectionVersion);
    // The record goes into its own stream first so it can be written as one block, which
    // GameInfo_LoadSection reads back with ReadStreamC.
    CStream block;
    GameInfo_Get().SaveToStream(block);
    s.WriteStreamC(block);
}
