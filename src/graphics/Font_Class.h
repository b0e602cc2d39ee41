// Fonts: a glyph atlas of alpha values with the cell, advance and offset of every character code.
#pragma once

#include "runner/Resource_Table.h"

#include <array>
#include <cstdint>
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
