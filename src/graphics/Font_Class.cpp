/*
 * Keeps fonts in the run's graphics state and reads and writes them as versioned records. A record
 * holds the style, a packed word with the first character, character set and antialiasing level,
 * and the six per-character tables. It ends with the atlas as a nested stream of exactly width x
 * height bytes. Loading recomputes the line height from the cells, so it is never stored.
 */
#include "graphics/Font_Class.h"

#include "graphics/Graphics_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <algorithm>

CResourceTable<CFont>& Font_Table() {
    return g_Run->Get<GraphicsState>().fonts;
}

void CFont::ComputeFontHeight() {
    // Takes the maximum over all 256 cells, including codes outside first..last.
    s_FontHeight = *std::max_element(s_h.begin(), s_h.end());
}

bool CFont::LoadFromStream(CStream& s) {
    Clear();
    if (s.ReadInteger() != kFontRecordVersion) return false;
    s_name = s.ReadString();
    s_size = s.ReadInteger();
    s_bold = s.ReadBoolean();
    s_italic = s.ReadBoolean();
    // The first character shares its word with the character set and the antialiasing level;
    // a zero byte in either means the default.
    uint32_t first = uint32_t(s.ReadInteger());
    // Example: the word 0x04020020 gives first 32, character set 2 and an antialias byte of 4,
    // which is level 3.
    s_first = int32_t(first & 0xFFFF);
    uint32_t charset = (first >> 16) & 0xFF;
    uint32_t aa = (first >> 24) & 0xFF;
    s_charset = charset ? int32_t(charset) : 1;
    // The level is stored plus one, as SaveToStream writes it, so that a zero byte can stand for
    // the default.
    s_AntiAlias = aa ? int32_t(aa) - 1 : 3;
    s_last = s.ReadInteger();
    for (int i = 0; i < 256; ++i) {
        s_x[i] = s.ReadInteger();
        s_y[i] = s.ReadInteger();
        s_w[i] = s.ReadInteger();
        s_h[i] = s.ReadInteger();
        s_shift[i] = s.ReadInteger();
        s_offset[i] = s.ReadInteger();
    }
    s_bw = s.ReadInteger();
    s_bh = s.ReadInteger();
    // Negative sizes are rejected before they are multiplied.
    if (s_bw < 0 || s_bh < 0) return false;
    auto atlas = s.ReadStreamC();
    uint64_t n = uint64_t(s_bw) * uint64_t(s_bh);
    // The size is checked against the bytes actually present before the buffer is resized, so a
    // bad record throws rather than allocating a huge buffer.
    if (n > atlas->Remaining()) throw EStreamError("font atlas past the end");
    s_bytes.resize(n);
    atlas->ReadBytes(s_bytes.data(), n);
    ComputeFontHeight();
    return true;
}

void CFont::SaveToStream(CStream& s) const {
    s.WriteInteger(kFontRecordVersion);
    s.WriteString(s_name);
    s.WriteInteger(s_size);
    s.WriteBoolean(s_bold);
    s.WriteBoolean(s_italic);
    uint32_t first = uint32_t(s_first) & 0xFFFF;
    first |= (uint32_t(s_charset) & 0xFF) << 16;
    first |= (uint32_t(s_AntiAlias + 1) & 0xFF) << 24;
    s.WriteInteger(int32_t(first));
    s.WriteInteger(s_last);
    for (int i = 0; i < 256; ++i) {
        s.WriteInteger(s_x[i]);
        s.WriteInteger(s_y[i]);
        s.WriteInteger(s_w[i]);
        s.WriteInteger(s_h[i]);
        s.WriteInteger(s_shift[i]);
        s.WriteInteger(s_offset[i]);
    }
    // The atlas is always exactly width x height bytes, whatever the buffer holds.
    size_t n = size_t(std::max(s_bw, 0)) * size_t(std::max(s_bh, 0));
    // Copies at most width x height bytes and pads with zeros when the buffer is shorter.
    std::vector<uint8_t> atlas(s_bytes.begin(), s_bytes.begin() + std::min(n, s_bytes.size()));
    atlas.resize(n, 0);
    // Negative sizes are written as 0, which the loader accepts.
    s.WriteInteger(std::max(s_bw, 0));
    s.WriteInteger(std::max(s_bh, 0));
    s.WriteStreamC(CStream(std::move(atlas)));
}

bool Font_LoadSection(CStream& s) {
    return Resource_LoadSection(s, kFontSectionVersion, Font_Table(),
                                [](CStream& e, CFont& f) { return f.LoadFromStream(e); });
}

void Font_SaveSection(CStream& s) {
    Resource_SaveSection(s, kFontSectionVersion, Font_Table(),
                         [](CStream& e, const CFont& f) { f.SaveToStream(e); });
}
