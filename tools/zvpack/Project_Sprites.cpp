// Sprites: sprites/<stem>.json, subimages as sprites/<stem>/<i>.png and masks as
// sprites/<stem>/mask<i>.png (white where the mask is set).
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "graphics/Sprite_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// The bits read back by LoadMask (16 to 23) are 0xFF for a set pixel and 0 for a clear one, so
// every pixel survives a save and load.
constexpr uint32_t kMaskSet = 0xFFFFFFFFu;
constexpr uint32_t kMaskClear = 0xFF000000u;

std::string Index(size_t i) {
    return std::to_string(i);
}

TMask LoadMask(const fs::path& png, const ProjectObject& m) {
    // A grid without cells has no picture, only its size.
    TBitmap32 bm = Media_LoadImage(png, m, "size", true);
    TMask mask;
    mask.Resize(bm.s_w, bm.s_h);
    if (!bm.s_data.empty())
        for (int32_t y = 0; y < bm.s_h; ++y)
            for (int32_t x = 0; x < bm.s_w; ++x) mask.Set(x, y, ((bm.GetPixel(x, y) >> 16) & 0xFF) >= 128);
    // Exactly four integers are read as left, top, right and bottom.
    auto box = Media_IntList(m, "box", 4);
    mask.i_bbox = {box[0], box[1], box[2], box[3]};
    return mask;
}

json SaveMask(const fs::path& png, const TMask& mask) {
    json m = json::object();
    m["box"] = {mask.i_bbox.left, mask.i_bbox.top, mask.i_bbox.right, mask.i_bbox.bottom};
    TBitmap32 bm(mask.i_w, mask.i_h);
    for (int32_t y = 0; y < mask.i_h; ++y)
        for (int32_t x = 0; x < mask.i_w; ++x) bm.SetPixel(x, y, mask.Get(x, y) ? kMaskSet : kMaskClear);
    json size = Media_SaveImage(png, bm);
    // The size is stored only when Media_SaveImage returns one. LoadMask reads it back under the
    // same "size" key.
    if (!size.is_null()) m["size"] = size;
    return m;
}

} // namespace

void Project_LoadSprites(const fs::path& dir, const json& game) {
    auto& table = Sprite_Table();
    table.Clear();
    for (const ProjectSlot& slot : Media_Slots(dir, game, "sprites")) {
        if (!slot.exists) {
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "sprites" / (slot.stem + ".json");
        fs::path folder = dir / "sprites" / slot.stem;
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto spr = std::make_unique<CSprite>();
        spr->i_xorig = o.Int("xorig", 0);
        spr->i_yorig = o.Int("yorig", 0);
        spr->i_sepmasks = o.Bool("sepmasks", false);
        // The version defaults to kSpriteRecordVersion, and only that version or the 810 one is
        // accepted.
        spr->i_recversion = o.Int("version", kSpriteRecordVersion);
        if (spr->i_recversion != kSpriteRecordVersion && spr->i_recversion != kSpriteRecordVersion810)
            o.Fail("version", "must be 800 or 810");
        spr->i_reserved = o.Int("reserved", 0);

        int32_t numb = 0;
        if (o.Has("subimages")) {
            // An explicit count wins. Otherwise subimages are counted over 0.png, 1.png and so on,
            // stopping at the first gap. With 0, 1 and 3 present, the count is 2.
            numb = o.Int("subimages");
            if (numb < 0) o.Fail("subimages", "cannot be negative");
        } else {
            while (fs::exists(folder / (Index(size_t(numb)) + ".png"))) ++numb;
        }
        // Subimages without pixels have no picture; their sizes are kept by index.
        json noSizes = json::object();
        // "empty" maps a subimage index such as "3" to its size. Without the key, an empty object
        // is used.
        ProjectObject sizes(o.Has("empty") ? o.Raw("empty") : noSizes, file, "empty");
        for (int32_t i = 0; i < numb; ++i) {
            std::string key = Index(size_t(i));
            spr->i_bitmap.push_back(Media_LoadImage(folder / (key + ".png"), sizes, key.c_str(), true));
        }
        spr->i_numb = numb;
        // Each subimage starts with a texture value of -1.
        spr->i_tex.assign(size_t(numb), -1);

        if (o.Has("masks")) {
            auto masks = o.Array("masks");
            // No subimages need no masks. With sepmasks, there is one mask per subimage; otherwise
            // there is one. For example, 5 subimages without sepmasks need exactly 1 mask.
            size_t want = numb > 0 ? (spr->i_sepmasks ? size_t(numb) : 1) : 0;
            if (masks.size() != want) o.Fail("masks", "expected " + std::to_string(want) + " masks");
            for (size_t i = 0; i < masks.size(); ++i)
                spr->i_mask.push_back(LoadMask(folder / ("mask" + Index(i) + ".png"), masks[i]));
            // When masks are given, the bounding box is worked out from the loaded masks.
            spr->ComputeBoundingBox();
        } else {
            RRect box;
            if (o.Has("bbox")) {
                auto b = Media_IntList(o, "bbox", 4);
                box = {b[0], b[1], b[2], b[3]};
            }
            // Without "masks", the masks are built by ComputeMask. The box stays a default RRect
            // unless "bbox" is given.
            spr->ComputeMask(spr->i_sepmasks, o.Int("bboxmode", kBoxAutomatic), box,
                             o.Int("maskshape", kMaskPrecise), o.Int("tolerance", 0));
        }
        table.Add(std::move(spr), slot.name);
    }
}

void Project_SaveSprites(const fs::path& dir, json& game) {
    const auto& table = Sprite_Table();
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["sprites"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CSprite* spr = table.Get(i);
        if (!spr) continue;
        fs::path folder = dir / "sprites" / stems[size_t(i)];
        json j = json::object();
        j["xorig"] = spr->i_xorig;
        j["yorig"] = spr->i_yorig;
        // The count is always written, so loading does not rely on scanning the folder for images.
        j["subimages"] = spr->i_bitmap.size();
        j["sepmasks"] = spr->i_sepmasks;
        // Other versions are left out, and loading defaults them to kSpriteRecordVersion.
        if (spr->i_recversion == kSpriteRecordVersion810) {
            j["version"] = kSpriteRecordVersion810;
            j["reserved"] = spr->i_reserved;
        }
        json empty = json::object();
        for (size_t k = 0; k < spr->i_bitmap.size(); ++k) {
            json size = Media_SaveImage(folder / (Index(k) + ".png"), spr->i_bitmap[k]);
            // Only subimages for which Media_SaveImage returns a size are listed under "empty".
            if (!size.is_null()) empty[Index(k)] = size;
        }
        if (!empty.empty()) j["empty"] = empty;
        // Masks are written as they are, so a game unpacked and built again keeps its exact masks.
        json masks = json::array();
        if (!spr->i_bitmap.empty()) {
            size_t want = spr->i_sepmasks ? spr->i_bitmap.size() : 1;
            for (size_t k = 0; k < want; ++k)
                masks.push_back(SaveMask(folder / ("mask" + Index(k) + ".png"),
                                         k < spr->i_mask.size() ? spr->i_mask[k] : TMask()));
        }
        j["masks"] = masks;
        Project_WriteJson(dir / "sprites" / (stems[size_t(i)] + ".json"), j);
    }
}
