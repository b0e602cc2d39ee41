// The project files of the media kinds: Save then Load gives back the same sections, and
// hand-written projects take their defaults.
#include "Project_Kinds.h"
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/Background_Class.h"
#include "graphics/Font_Class.h"
#include "graphics/Sprite_Class.h"
#include "library/DataNew_Class.h"
#include "graphics/GameInfo_Class.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "script/Extension_Class.h"
#include "sound/Sound_Class.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

using zvtest::TempDir;

using SaveFn = void (*)(CStream&);
// Same order as SaveAll and LoadAll, so the index in the failure message of the final comparison
// names the same kind of section in both runs.
const SaveFn kSections[] = {Extension_SaveSection,  Sound_SaveSection, Sprite_SaveSection,
                            Background_SaveSection, Font_SaveSection,  DataFile_SaveSection,
                            GameInfo_SaveSection};

// Each section is written to its own fresh stream and kept as raw bytes, so the round trip is
// checked byte for byte and not field by field.
std::vector<std::vector<uint8_t>> AllSections() {
    std::vector<std::vector<uint8_t>> out;
    for (SaveFn f : kSections) {
        CStream s;
        f(s);
        out.push_back(s.Data());
    }
    return out;
}

void SaveAll(const fs::path& dir, json& game) {
    Project_SaveExtensions(dir, game);
    Project_SaveSounds(dir, game);
    Project_SaveSprites(dir, game);
    Project_SaveBackgrounds(dir, game);
    Project_SaveFonts(dir, game);
    Project_SaveIncludedFiles(dir, game);
    Project_SaveGameInfo(dir, game);
}

void LoadAll(const fs::path& dir, const json& game) {
    Project_LoadExtensions(dir, game);
    Project_LoadSounds(dir, game);
    Project_LoadSprites(dir, game);
    Project_LoadBackgrounds(dir, game);
    Project_LoadFonts(dir, game);
    Project_LoadIncludedFiles(dir, game);
    Project_LoadGameInfo(dir, game);
}

// Fills each byte with i * 31 + seed, truncated to 8 bits; with seed 1, byte 9 gives 280, stored
// as 24. Different seeds make the subimages differ, so a swapped or repeated subimage changes the
// section bytes.
TBitmap32 Pattern(int32_t w, int32_t h, uint32_t seed) {
    TBitmap32 bm(w, h);
    for (size_t i = 0; i < bm.s_data.size(); ++i) bm.s_data[i] = uint8_t(i * 31 + seed);
    return bm;
}

// A game with every field away from its default and the awkward cases: empty slots, clashing and
// unsafe names, images without pixels, an edited mask, a 0-subimage sprite.
void FillGame() {
    auto spr = std::make_unique<CSprite>();
    spr->i_bitmap = {Pattern(4, 3, 1), Pattern(4, 3, 2)};
    spr->i_numb = 2;
    spr->i_xorig = 1;
    spr->i_yorig = 2;
    spr->ComputeMask(true, kBoxAutomatic, {}, kMaskPrecise, 100);
    // Flipping one pixel of the second subimage's mask makes it differ from a freshly computed
    // mask, so the project has to carry the mask itself.
    spr->i_mask[1].Set(0, 0, !spr->i_mask[1].Get(0, 0));
    spr->i_mask[1].i_bbox = {-5, 0, 9, 2};
    spr->ComputeBoundingBox();
    spr->i_recversion = kSpriteRecordVersion810;
    spr->i_reserved = 5;
    // The name holds a slash and "..": the test below expects it stored as the folder
    // "spr%2F..%2Fx", inside the sprites folder.
    Sprite_Table().Add(std::move(spr), "spr/../x");
    // An empty slot with an empty name must come back as an empty slot in the same place, or every
    // later index shifts.
    Sprite_Table().Add(nullptr, "");
    auto none = std::make_unique<CSprite>();
    none->i_sepmasks = true;
    Sprite_Table().Add(std::move(none), "spr_none");
    auto flat = std::make_unique<CSprite>();
    // A bitmap 3 wide and 0 high has no pixels at all, so there is no image data to write for it.
    TBitmap32 thin(3, 0);
    flat->i_bitmap = {thin};
    flat->i_numb = 1;
    flat->ComputeMask(false, kBoxFullImage, {}, kMaskRectangle, 0);
    // Two sprites share a name, so the saver has to give the second one a file stem of its own,
    // and loading must keep both in their order.
    Sprite_Table().Add(std::move(flat), "spr_none"); // same name: a second file stem

    auto bg = std::make_unique<CBackground>();
    bg->i_bitmap = Pattern(5, 2, 7);
    Background_Table().Add(std::move(bg), "bg");
    Background_Table().Add(std::make_unique<CBackground>(), "bg_empty");

    auto font = std::make_unique<CFont>();
    font->s_name = "Liberation Serif";
    font->s_size = 9;
    font->s_italic = true;
    font->s_charset = 238;
    font->s_AntiAlias = 1;
    font->s_first = 0;
    font->s_last = 255;
    font->s_x[65] = 3;
    font->s_w[65] = 2;
    font->s_h[65] = 4;
    font->s_shift[65] = 3;
    font->s_offset[200] = -1;
    font->s_bw = 4;
    font->s_bh = 3;
    font->s_bytes = {0, 1, 2, 3, 4, 5, 250, 251, 252, 253, 254, 255};
    font->ComputeFontHeight();
    Font_Table().Add(std::move(font), "fnt");

    auto snd = std::make_unique<CSound>();
    snd->s_kind = kSoundBackground;
    snd->s_extension = ".mid";
    snd->s_origname = "x.mid";
    // The sound's bytes go out under its extension; the test checks for sounds/music.mid.
    snd->s_sound = std::make_unique<CStream>(std::vector<uint8_t>{'M', 'T', 'h', 'd', 0});
    snd->s_effects = 64;
    snd->s_volume = 0.125;
    snd->s_pan = 0.75;
    snd->s_preload = false;
    Sound_Table().Add(std::move(snd), "music");
    auto odd = std::make_unique<CSound>();
    odd->s_kind = kSoundNormal;
    // The extension tries to climb out of the folder; the walk over the saved tree checks that no
    // path holds "evil" or a ".." part.
    odd->s_extension = "/../../evil";
    odd->s_sound = std::make_unique<CStream>(std::vector<uint8_t>{1, 2});
    Sound_Table().Add(std::move(odd), "odd");
    // A sound with no data stream must round-trip without a sound file.
    Sound_Table().Add(std::make_unique<CSound>(), "nodata");

    auto inc = std::make_unique<CDataFile>();
    inc->s_filename = "data\\level1.txt";
    // This file is stored with its bytes, while the next one only exists with a size of 1000 and
    // no stored data, so both kinds of entry are covered.
    inc->s_exists = inc->s_store = true;
    inc->s_data = CStream(std::vector<uint8_t>{'l', '1', '\n'});
    inc->s_size = 3;
    inc->s_exportaction = kExportTempDir;
    DataFile_Table().push_back(std::move(inc));
    auto ref = std::make_unique<CDataFile>();
    ref->s_filename = "big.dat";
    ref->s_exists = true;
    ref->s_size = 1000;
    ref->s_overwrite = true;
    ref->s_exportdir = "C:\\games";
    DataFile_Table().push_back(std::move(ref));

    CGameInfo& info = GameInfo_Get();
    info.s_caption = "About";
    info.s_color = 0xC0FFEE;
    info.s_mimic = true;
    info.s_text = "{\\rtf1 hello}\r\n";

    CExtensionPackage p;
    p.s_name = "pkg";
    p.s_folder = "pkgdir";
    p.s_key = 4242;
    CExtensionFile lib;
    // A file name reaching above the package folder; the test checks that no lib.dll appears
    // beside the temporary folder.
    lib.s_filename = "../lib.dll";
    lib.s_kind = kExtFileLibrary;
    lib.s_init = "init";
    lib.s_data = {9, 8, 7};
    CExtensionFunction fn;
    fn.s_name = "f";
    fn.s_extname = "F";
    fn.s_id = 3;
    fn.s_argcount = 2;
    fn.s_argtype[1] = kExtTypeString;
    lib.s_functions.push_back(fn);
    lib.s_constants.push_back({"K", "1+2"});
    // The same file name again without functions: two includes of one package clash by name and
    // must still load back as separate entries.
    CExtensionFile same = lib;
    same.s_functions.clear();
    CExtensionFile nodata;
    nodata.s_filename = "notes";
    nodata.s_kind = kExtFileNoData;
    p.s_includes = {lib, same, nodata};
    Extension_Packages().push_back(p);
}

} // namespace

TEST(MediaProject, SaveThenLoadGivesTheSameSections) {
    TempDir tmp;
    std::vector<std::vector<uint8_t>> before;
    json game = json::object();
    {
        CRunStateScope scope;
        FillGame();
        before = AllSections();
        SaveAll(tmp.path, game);
    }
    // Unsafe names never leave their folders.
    for (const auto& e : fs::recursive_directory_iterator(tmp.path)) {
        fs::path rel = fs::relative(e.path(), tmp.path);
        for (const auto& part : rel) EXPECT_NE(part, "..") << rel;
        EXPECT_EQ(rel.string().find("evil"), std::string::npos) << rel;
    }
    EXPECT_FALSE(fs::exists(tmp.path.parent_path() / "lib.dll"));
    EXPECT_TRUE(fs::exists(tmp.path / "sounds" / "music.mid"));
    EXPECT_TRUE(fs::exists(tmp.path / "sprites" / "spr%2F..%2Fx" / "0.png"));

    // A fresh run state, so every table is empty before LoadAll.
    CRunStateScope scope;
    LoadAll(tmp.path, game);
    std::vector<std::vector<uint8_t>> after = AllSections();
    ASSERT_EQ(after.size(), before.size());
    // Compared per section so a failure names the section index in kSections.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "section " << i;
}

TEST(MediaProject, HandWrittenProjectTakesDefaults) {
    TempDir tmp;
    const fs::path& d = tmp.path;
    TBitmap32 img(3, 3);
    img.SetPixel(1, 1, 0xFF00FF00u);
    img.SetPixel(2, 1, 0x80FFFFFFu);
    fs::create_directories(d / "sprites" / "dot");
    ASSERT_TRUE(TBitmap32_SavePNG(img, (d / "sprites" / "dot" / "0.png").string()));
    ASSERT_TRUE(TBitmap32_SavePNG(img, (d / "sprites" / "dot" / "1.png").string()));
    // Only xorig and tolerance are given; subimage count, separate masks and the rest must take
    // their defaults, and the count of 2 comes from the two PNG files present.
    Project_WriteJson(d / "sprites" / "dot.json", {{"xorig", 1}, {"tolerance", 200}});
    Project_WriteJson(d / "sounds" / "beep.json", {{"extension", ".wav"}});
    Project_WriteBytes(d / "sounds" / "beep.wav", {'R', 'I', 'F', 'F'});
    Project_WriteBytes(d / "includes" / "data" / "notes.txt", {'h', 'i'});
    json game = {{"sprites", {"dot"}}, {"sounds", {"beep"}}, {"includes", {"notes.txt"}}};

    CRunStateScope scope;
    LoadAll(d, game);
    const CSprite* spr = Sprite_Table().Get(0);
    ASSERT_NE(spr, nullptr);
    EXPECT_EQ(spr->i_numb, 2);
    EXPECT_EQ(spr->i_xorig, 1);
    EXPECT_FALSE(spr->i_sepmasks);
    // Without separate masks there is a single mask for both subimages.
    ASSERT_EQ(spr->i_mask.size(), 1u);
    // Tolerance 200 keeps the opaque pixel and drops the half-transparent one.
    EXPECT_TRUE(spr->i_mask[0].Get(1, 1));
    EXPECT_FALSE(spr->i_mask[0].Get(2, 1));
    // The box shrinks to the single pixel kept by the mask.
    EXPECT_EQ(spr->i_bbox, (RRect{1, 1, 1, 1}));

    const CSound* snd = Sound_Table().Get(0);
    ASSERT_NE(snd, nullptr);
    EXPECT_EQ(snd->s_kind, kSoundNormal);
    EXPECT_EQ(snd->s_volume, 1.0);
    EXPECT_TRUE(snd->s_preload);
    ASSERT_NE(snd->s_sound, nullptr);
    EXPECT_EQ(snd->s_sound->Size(), 4u);

    // Only the listed include is loaded, from includes/data/notes.txt, and its size comes from the
    // file's two bytes.
    ASSERT_EQ(DataFile_Table().size(), 1u);
    const CDataFile& inc = *DataFile_Table()[0];
    EXPECT_EQ(inc.s_filename, "notes.txt");
    EXPECT_TRUE(inc.s_exists && inc.s_store);
    EXPECT_EQ(inc.s_size, 2);
    EXPECT_EQ(inc.s_exportaction, kExportAsStored);
    // The game object has no game information key, so the caption keeps its default.
    EXPECT_EQ(GameInfo_Get().s_caption, "Game Information");
}

TEST(MediaProject, ErrorsNameFileAndField) {
    TempDir tmp;
    const fs::path& d = tmp.path;
    struct Case {
        const char* kind;
        const char* file;
        json content;
        const char* expect;
    };
    // Each case writes one bad JSON file; the expected text is a substring of the error, so it can
    // name the file, the field or just the fault.
    const Case cases[] = {
        {"sprites",
         "sprites/s.json",
         {{"xorig", "left"}},
         "sprites/s.json: field \"xorig\": expected an integer"},
        {"sprites",
         "sprites/s.json",
         {{"subimages", 0}, {"masks", {{{"box", {0, 0, 0, 0}}}}}},
         "field \"masks\": expected 0 masks"},
        {"sprites", "sprites/s.json", {{"subimages", 1}}, "0.png: missing"},
        {"sounds",
         "sounds/s.json",
         {{"file", "../../etc/passwd"}},
         "field \"file\": must be a plain file name"},
        {"fonts", "fonts/s.json", {{"glyphs", {{"300", {1, 2, 3, 4, 5, 6}}}}}, "field \"glyphs.300\""},
        {"fonts", "fonts/s.json", {{"glyphs", {{"65", {1, 2}}}}}, "expected an array of 6 integers"},
        {"extensions",
         "extensions/s.json",
         {{"files", {{{"filename", "a"}, {"file", ".."}}}}},
         "field \"files[0].file\": must be a plain file name"},
    };
    for (const Case& c : cases) {
        CRunStateScope scope;
        // Clears the previous case's files so each case sees only its own bad file.
        fs::remove_all(d);
        Project_WriteJson(d / c.file, c.content);
        // Lists the single entry "s" under the case's kind, so only that loader reads the bad
        // file.
        json game = {{c.kind, {"s"}}};
        try {
            LoadAll(d, game);
            // Only ProjectError is caught; a load that succeeds or throws any other exception
            // fails the test.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const ProjectError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}
