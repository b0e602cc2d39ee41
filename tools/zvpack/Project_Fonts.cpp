// Fonts: fonts/<stem>.json with the glyph table, and the atlas as fonts/<stem>.png (white pixels whose
// alpha is the atlas value).
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/Font_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr int kGlyphFields = 6;

} // namespace

// Rebuilds the font table from the "fonts" list in game.json. A null slot still takes an index,
// with no font and an empty name, so resource indices match the list.
void Project_LoadFonts(const fs::path& dir, const json& game) {
    auto& table = Font_Table();
    table.Clear();
    for (const ProjectSlot& slot : Media_Slots(dir, game, "fonts")) {
        if (!slot.exists) {
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "fonts" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto font = std::make_unique<CFont>();
        font->s_name = o.Str("fontname", "");
        font->s_size = o.Int("size", font->s_size);
        font->s_bold = o.Bool("bold", false);
        font->s_italic = o.Bool("italic", false);
        font->s_charset = o.Int("charset", font->s_charset);
        font->s_AntiAlias = o.Int("antialias", font->s_AntiAlias);
        font->s_first = o.Int("first", font->s_first);
        font->s_last = o.Int("last", font->s_last);
        // Each key of "glyphs" is a character code written as decimal text, and each value is six
        // integers: x, y, w, h, shift, offset. Codes that are not listed keep the values a fresh
        // CFont has.
        if (o.Has("glyphs")) {
            ProjectObject glyphs = o.Obj("glyphs");
            for (const auto& [key, value] : glyphs.Json().items()) {
                size_t used = 0;
                int code = -1;
                try {
                    code = std::stoi(key, &used);
                } catch (const std::exception&) {
                }
                // Rejects a key that does not parse in full or lies outside 0 to 255. "12a" stops
                // with used at 2, and text with no digits throws and leaves used at 0, so both
                // fail here; an empty key fails on code -1.
                if (used != key.size() || code < 0 || code > 255)
                    glyphs.Fail(key.c_str(), "expected a character code 0 to 255 as the key");
                auto g = Media_IntList(glyphs, key.c_str(), kGlyphFields);
                font->s_x[code] = g[0];
                font->s_y[code] = g[1];
                font->s_w[code] = g[2];
                font->s_h[code] = g[3];
                font->s_shift[code] = g[4];
                font->s_offset[code] = g[5];
            }
        }
        // The atlas is optional: a missing PNG with no "atlassize" gives a 0 x 0 atlas.
        TBitmap32 atlas = Media_LoadImage(dir / "fonts" / (slot.stem + ".png"), o, "atlassize", false);
        font->s_bw = atlas.s_w;
        font->s_bh = atlas.s_h;
        // Only the alpha byte of each RGBA pixel is kept, giving one byte per pixel.
        font->s_bytes.resize(atlas.s_data.size() / 4);
        for (size_t k = 0; k < font->s_bytes.size(); ++k) font->s_bytes[k] = atlas.s_data[k * 4 + 3];
        // The height is computed only after both the glyph table and the atlas are filled.
        font->ComputeFontHeight();
        table.Add(std::move(font), slot.name);
    }
}

void Project_SaveFonts(const fs::path& dir, json& game) {
    const auto& table = Font_Table();
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["fonts"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CFont* font = table.Get(i);
        if (!font) continue;
        const std::string& stem = stems[size_t(i)];
        json j = json::object();
        j["fontname"] = font->s_name;
        j["size"] = font->s_size;
        j["bold"] = font->s_bold;
        j["italic"] = font->s_italic;
        j["charset"] = font->s_charset;
        j["antialias"] = font->s_AntiAlias;
        j["first"] = font->s_first;
        j["last"] = font->s_last;
        // Only the glyphs in use: a table of 256 mostly empty entries would bury the ones that matter.
        json glyphs = json::object();
        // A glyph is written when any of its six values is non-zero.
        for (int c = 0; c < 256; ++c) {
            int32_t g[kGlyphFields] = {font->s_x[c], font->s_y[c],     font->s_w[c],
                                       font->s_h[c], font->s_shift[c], font->s_offset[c]};
            bool any = false;
            for (int32_t v : g) any |= v != 0;
            if (any) glyphs[std::to_string(c)] = json(std::vector<int32_t>(g, g + kGlyphFields));
        }
        j["glyphs"] = glyphs;
        TBitmap32 atlas(font->s_bw, font->s_bh);
        // Rebuilds white pixels whose alpha is the stored byte. The loop stops at whichever is
        // shorter, the bitmap or s_bytes.
        for (size_t k = 0; k < atlas.s_data.size() / 4 && k < font->s_bytes.size(); ++k) {
            atlas.s_data[k * 4 + 0] = atlas.s_data[k * 4 + 1] = atlas.s_data[k * 4 + 2] = 0xFF;
            atlas.s_data[k * 4 + 3] = font->s_bytes[k];
        }
        // An atlas with no pixels writes no PNG. Its size goes to "atlassize" instead, so a load
        // can restore, for example, a 0 x 16 atlas.
        json size = Media_SaveImage(dir / "fonts" / (stem + ".png"), atlas);
        if (!size.is_null()) j["atlassize"] = size;
        Project_WriteJson(dir / "fonts" / (stem + ".json"), j);
    }
}
