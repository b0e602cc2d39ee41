// Fonts: a glyph atlas of alpha values with the cell, advance and offset of every character code.
#pragma once

#include "core/Resource_Table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

constexpr int32_t kFontSectionVersion = 800;
constexpr int32_t kFontRecordVersion = 800;

class CFont {
  public:
    using Table = std::array<int32_t, 256>;

    std::string s_name;
    int32_t s_size = 12;
    bool s_bold = false;
    bool s_italic = false;
    int32_t s_charset = 1;
    int32_t s_AntiAlias = 3;
    int32_t s_first = 32;
    int32_t s_last = 128;
    int32_t s_spr = -1;
    Table s_x{}, s_y{}, s_w{}, s_h{};
    Table s_shift{};
    Table s_offset{};
    int32_t s_bw = 0;
    int32_t s_bh = 0;
    std::vector<uint8_t> s_bytes;
    int32_t s_tex = -1;
    int32_t s_FontHeight = 0;

    void Clear() { *this = CFont(); }
    void Assign(const CFont& other) { *this = other; }
    // False for a wrong record version or a negative atlas size; throws EStreamError on truncation.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;
    // The line height: the tallest glyph cell.
    void ComputeFontHeight();
};

CResourceTable<CFont>& Font_Table();

// What text is drawn with: a font id (an invalid one means the default font) and the alignment.
constexpr int32_t kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2;
constexpr int32_t kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2;
struct RTextState {
    int32_t font = -1;
    int32_t halign = kAlignLeft;
    int32_t valign = kAlignTop;
    std::unique_ptr<CFont> defaultFont; // made on first need
};

// Game start, once the device is up: every font with a name gets its atlas texture (one whose atlas
// was left out of the game data is built from the installed font first).
void Font_MakeAllTextures();
// Frees the atlas textures of every font and of the default font, and the fonts of rich text.
void Font_FreeAllTextures();
// The atlas texture of a font with an atlas, made when it has none yet; -1 when it cannot have one.
int32_t Font_Texture(CFont& f);
