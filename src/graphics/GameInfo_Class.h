// The game information: a formatted text with the settings of the window that shows it.
#pragma once

#include <cstdint>
#include <string>

class CStream;

constexpr int32_t kGameInfoSectionVersion = 800;

class CGameInfo {
  public:
    int32_t s_color = 0xFFFFFF; // background of the text area, 0x00BBGGRR
    bool s_mimic = false;       // show inside the game window
    std::string s_caption = "Game Information";
    int32_t s_left = -1; // negative: centred on the screen
    int32_t s_top = -1;
    int32_t s_width = 600;
    int32_t s_height = 400;
    bool s_border = true;
    bool s_sizeable = true;
    bool s_ontop = false;
    bool s_modal = true; // pause the game while shown
    std::string s_text;  // a rich-text document

    void Clear() { *this = CGameInfo(); }
    void Assign(const CGameInfo& other) { *this = other; }
    // Throws EStreamError on truncation; the record has no version of its own.
    void LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;
};

struct GameInfoState {
    CGameInfo info;
};

CGameInfo& GameInfo_Get();
