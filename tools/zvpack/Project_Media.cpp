/*
 * Helpers shared by the media loaders and savers. They read a kind's slot list from game.json,
 * write and read PNG images with a size fallback for images without pixels, check integer arrays,
 * and check file names. Failures go through Project_Fail or the object's Fail, naming the file and
 * key.
 */
#include "Project_Media.h"

#include "graphics/BM32_Bitmap.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

std::vector<ProjectSlot> Media_Slots(const fs::path& dir, const json& game, const char* kind) {
    // A game.json with no entry for the kind yields no slots rather than an error.
    if (!game.is_object() || !game.contains(kind)) return {};
    return Project_ParseList(game[kind], dir / "game.json", kind);
}

json Media_SaveImage(const fs::path& png, const TBitmap32& bm) {
    if (bm.s_w > 0 && bm.s_h > 0) {
        fs::create_directories(png.parent_path());
        if (!TBitmap32_SavePNG(bm, png.string())) Project_Fail(png, "", "cannot be written");
        return nullptr;
    }
    // An empty image writes nothing and returns its size. For example, a 0 x 16 image gives [0,
    // 16], which Media_LoadImage turns back into a 0 x 16 bitmap.
    return json::array({bm.s_w, bm.s_h});
}

TBitmap32 Media_LoadImage(const fs::path& png, const ProjectObject& o, const char* sizeKey, bool required) {
    if (fs::exists(png)) {
        std::string err;
        auto bm = TBitmap32_LoadPNG(png.string(), &err);
        if (!bm) Project_Fail(png, "", "not a PNG image we can read: " + err);
        return std::move(*bm);
    }
    TBitmap32 bm;
    if (!o.Has(sizeKey) && required) Project_Fail(png, "", "missing");
    if (o.Has(sizeKey)) {
        auto size = Media_IntList(o, sizeKey, 2);
        if (size[0] < 0 || size[1] < 0) o.Fail(sizeKey, "a size cannot be negative");
        // A size with pixels means a PNG should have been written, so its absence is an error;
        // only sizes with a zero side are rebuilt without a file.
        if (size[0] > 0 && size[1] > 0) Project_Fail(png, "", "missing");
        bm.s_w = size[0];
        bm.s_h = size[1];
    }
    return bm;
}

std::vector<int32_t> Media_IntList(const ProjectObject& o, const char* key, int n) {
    const json& v = o.Raw(key);
    std::string what =
        n < 0 ? "expected an array of integers" : "expected an array of " + std::to_string(n) + " integers";
    // The shape is checked before the elements. Each element must be an integer that fits in 32
    // bits, so 3000000000 fails as out of range.
    if (!v.is_array() || (n >= 0 && v.size() != size_t(n))) o.Fail(key, what);
    std::vector<int32_t> out;
    for (const auto& e : v) {
        if (!e.is_number_integer()) o.Fail(key, what);
        int64_t x = e.get<int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) o.Fail(key, "integer out of range");
        out.push_back(int32_t(x));
    }
    return out;
}

bool Media_IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string Media_PlainName(const ProjectObject& o, const char* key, const std::string& def) {
    std::string name = o.Str(key, def);
    if (!Media_IsPlainName(name)) o.Fail(key, "must be a plain file name");
    return name;
}
