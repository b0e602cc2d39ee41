// Built-in functions of sprites: reading their fields, and adding, replacing, copying, merging,
// deleting and saving them while the game runs. Drawing them lives with the drawing functions.
#include "graphics/BM32_Ops.h"
#include "graphics/GR_Capture.h"
#include "graphics/GR_Surface.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/Sprite_Class.h"
#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "script/Function_Args.h"

#include <cmath>
#include <string>

namespace {

// Null when argument i names no sprite; every use in this file checks it before touching the
// sprite.
CSprite* Spr(const CArgs& a, int i) {
    return Sprite_Table().Get(a.Int32(i));
}
// A new sprite goes to the end of the table with its textures; returns its id.
int32_t Append(std::unique_ptr<CSprite> spr) {
    // Textures are made before the table takes ownership, so the new sprite is drawable from the
    // moment its id is returned.
    spr->MakeTextures();
    return Sprite_Table().AddGenerated(std::move(spr), "__newsprite");
}
// The sprite in slot i becomes fresh (the slot may be empty); the old textures go.
void Replace(int32_t i, CSprite&& fresh) {
    // Callers have checked that i is inside the table; the slot itself may still be empty after a
    // delete.
    auto& slot = Sprite_Table().items[size_t(i)];
    if (slot) {
        // The old textures are freed while the slot still holds the old sprite; the move then
        // reuses the same object, so pointers to it stay valid.
        slot->FreeTextures();
        *slot = std::move(fresh);
    } else {
        // An empty slot, as sprite_assign can target, gets a new object instead.
        slot = std::make_unique<CSprite>(std::move(fresh));
    }
    // In both cases textures are remade from the new content.
    slot->MakeTextures();
}

ZV_FUNCTION(f_sprite_exists) {
    result.SetReal(Spr(CArgs{args, argc}, 0) ? 1 : 0);
}
ZV_FUNCTION(f_sprite_get_name) {
    CArgs a{args, argc};
    result.SetString(Spr(a, 0) ? Sprite_Table().names[size_t(a.Int32(0))] : GraphicsText::Undefined);
}

#define ZV_SPRITE_GETTER(name, expr, none)                                                                   \
    ZV_FUNCTION(name) {                                                                                      \
        const CSprite* s = Spr(CArgs{args, argc}, 0);                                                        \
        result.SetReal(s ? double(expr) : double(none));                                                     \
    }
// A missing sprite gives 0 for the count, size and offsets but -1 for each bounding-box side.
ZV_SPRITE_GETTER(f_sprite_get_number, s->i_numb, 0)
ZV_SPRITE_GETTER(f_sprite_get_width, s->Width(), 0)
ZV_SPRITE_GETTER(f_sprite_get_height, s->Height(), 0)
ZV_SPRITE_GETTER(f_sprite_get_xoffset, s->i_xorig, 0)
ZV_SPRITE_GETTER(f_sprite_get_yoffset, s->i_yorig, 0)
ZV_SPRITE_GETTER(f_sprite_get_bbox_left, s->i_bbox.left, -1)
ZV_SPRITE_GETTER(f_sprite_get_bbox_right, s->i_bbox.right, -1)
ZV_SPRITE_GETTER(f_sprite_get_bbox_top, s->i_bbox.top, -1)
ZV_SPRITE_GETTER(f_sprite_get_bbox_bottom, s->i_bbox.bottom, -1)
#undef ZV_SPRITE_GETTER

ZV_FUNCTION(f_sprite_set_offset) {
    CArgs a{args, argc};
    // A missing sprite is ignored without an error; the textures are not remade, as only the
    // origin changes.
    if (CSprite* s = Spr(a, 0)) {
        s->i_xorig = a.Int32(1);
        s->i_yorig = a.Int32(2);
    }
}

ZV_FUNCTION(f_sprite_set_alpha_from_sprite) {
    CArgs a{args, argc};
    CSprite* s = Spr(a, 0);
    const CSprite* from = Spr(a, 1);
    // Both sprites must exist, else nothing happens and nothing is reported.
    if (!s || !from) return;
    s->SetAlphaFrom(*from);
    // The alpha change alters the pixels, so the textures are rebuilt from them.
    s->MakeTextures();
}

// From what has been drawn so far this frame. removeback is a mode here (see CreateFromCapture).
ZV_FUNCTION(f_sprite_create_from_screen) {
    CArgs a{args, argc};
    TBitmap32 bm;
    // Arguments 0 to 3 give the captured rectangle; a failed capture returns -1 and adds no
    // sprite.
    if (!GR_ScreenCapture(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3), bm)) return result.SetReal(-1);
    auto s = std::make_unique<CSprite>();
    s->CreateFromCapture(std::move(bm), a.Int32(4), a.RoundedBool(5), a.Int32(6), a.Int32(7));
    result.SetReal(Append(std::move(s)));
}
ZV_FUNCTION(f_sprite_add_from_screen) {
    CArgs a{args, argc};
    CSprite* s = Spr(a, 0);
    if (!s) return ShowErrorInContext(GraphicsText::SpriteAddTo, false);
    TBitmap32 bm;
    // Unlike a missing sprite, a failed capture returns without an error.
    if (!GR_ScreenCapture(a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), bm)) return;
    // The two options are read with Bool here, while removeback in the create forms is read with
    // RoundedBool.
    s->AddSubimage(std::move(bm), a.Bool(5), a.Bool(6));
    s->MakeTextures();
}

// The same from a surface; an invalid surface is reported and makes nothing.
bool SurfaceCapture(const CArgs& a, int i, TBitmap32& bm) {
    if (!Surface_Exists(a.Int32(i))) {
        ShowErrorInContext(GraphicsText::SurfaceMissing, false);
        return false;
    }
    // Argument i is the surface and i + 1 to i + 4 the rectangle, so the create form's options
    // start at 5 and the add form's at 6.
    return Surface_Read(a.Int32(i), a.Int32(i + 1), a.Int32(i + 2), a.Int32(i + 3), a.Int32(i + 4), bm);
}
ZV_FUNCTION(f_sprite_create_from_surface) {
    CArgs a{args, argc};
    TBitmap32 bm;
    if (!SurfaceCapture(a, 0, bm)) return result.SetReal(-1);
    auto s = std::make_unique<CSprite>();
    s->CreateFromCapture(std::move(bm), a.Int32(5), a.RoundedBool(6), a.Int32(7), a.Int32(8));
    result.SetReal(Append(std::move(s)));
}
ZV_FUNCTION(f_sprite_add_from_surface) {
    CArgs a{args, argc};
    CSprite* s = Spr(a, 0);
    if (!s) return ShowErrorInContext(GraphicsText::SpriteAddTo, false);
    TBitmap32 bm;
    if (!SurfaceCapture(a, 1, bm)) return;
    s->AddSubimage(std::move(bm), a.Bool(6), a.Bool(7));
    s->MakeTextures();
}

ZV_FUNCTION(f_sprite_add) {
    CArgs a{args, argc};
    auto s = std::make_unique<CSprite>();
    // A file that fails to load returns -1 and adds nothing.
    if (!s->LoadFromFile(a.StdStr(0), a.Int32(1), a.Bool(2), a.Bool(3), a.Int32(4), a.Int32(5)))
        return result.SetReal(-1);
    result.SetReal(Append(std::move(s)));
}
ZV_FUNCTION(f_sprite_replace) {
    CArgs a{args, argc};
    if (!Spr(a, 0)) return ShowErrorInContext(GraphicsText::SpriteReplace, false);
    CSprite fresh;
    // The file loads into a temporary first, so a failed load leaves the old sprite and its
    // textures untouched.
    if (!fresh.LoadFromFile(a.StdStr(1), a.Int32(2), a.Bool(3), a.Bool(4), a.Int32(5), a.Int32(6))) return;
    Replace(a.Int32(0), std::move(fresh));
    result.SetReal(1);
}
ZV_FUNCTION(f_sprite_add_sprite) {
    CArgs a{args, argc};
    auto s = std::make_unique<CSprite>();
    if (!s->LoadFromExchangeFile(a.StdStr(0))) return result.SetReal(-1);
    result.SetReal(Append(std::move(s)));
}
ZV_FUNCTION(f_sprite_replace_sprite) {
    CArgs a{args, argc};
    if (!Spr(a, 0)) return ShowErrorInContext(GraphicsText::SpriteReplace, false);
    CSprite fresh;
    if (!fresh.LoadFromExchangeFile(a.StdStr(1))) return;
    Replace(a.Int32(0), std::move(fresh));
    result.SetReal(1);
}

ZV_FUNCTION(f_sprite_delete) {
    CArgs a{args, argc};
    CSprite* s = Spr(a, 0);
    if (!s) return ShowErrorInContext(GraphicsText::SpriteDelete, false);
    s->FreeTextures();
    // The slot stays empty: ids are never reused, so other sprites keep theirs.
    Sprite_Table().items[size_t(a.Int32(0))].reset();
    // The name is cleared along with the slot.
    Sprite_Table().names[size_t(a.Int32(0))].clear();
}
ZV_FUNCTION(f_sprite_duplicate) {
    CArgs a{args, argc};
    const CSprite* s = Spr(a, 0);
    if (!s) {
        ShowErrorInContext(GraphicsText::SpriteDuplicate, false);
        return result.SetReal(-1);
    }
    auto copy = std::make_unique<CSprite>();
    // The copy gets its own textures in Append and a new id at the end of the table.
    copy->Assign(*s);
    result.SetReal(Append(std::move(copy)));
}
ZV_FUNCTION(f_sprite_assign) {
    CArgs a{args, argc};
    int32_t to = a.Int32(0);
    const CSprite* from = Spr(a, 1);
    // The target is checked only by range, not by Spr, so a deleted sprite's slot can be filled
    // again; the source must exist.
    if (to < 0 || to >= Sprite_Table().Count() || !from)
        return ShowErrorInContext(GraphicsText::SpriteAssign, false);
    // The copy is taken before Replace frees anything, so assigning a sprite to its own id still
    // works.
    CSprite copy;
    copy.Assign(*from);
    Replace(to, std::move(copy));
}
ZV_FUNCTION(f_sprite_merge) {
    CArgs a{args, argc};
    CSprite* to = Spr(a, 0);
    // The target is checked first, so when both are missing only the target's error is shown.
    if (!to) return ShowErrorInContext(GraphicsText::SpriteMergeTo, false);
    const CSprite* from = Spr(a, 1);
    if (!from) return ShowErrorInContext(GraphicsText::SpriteMergeFrom, false);
    to->AppendSprite(*from);
    to->MakeTextures();
}

// The subimage a real names, as drawing picks it: its whole part modulo the count, into 0 .. count - 1.
size_t SubimageIndex(const CArgs& a, int i, size_t count) {
    // Worked: with 4 subimages, -1.5 floors to -2, -2 % 4 is -2 in C++, and adding 4 gives index
    // 2.
    double f = std::floor(a.Real(i));
    // NaN fails the comparison as well, so NaN, infinities and values beyond 9e15 all pick
    // subimage 0; the bound keeps the int64 cast in range.
    if (!(std::fabs(f) <= 9e15)) f = 0;
    // count is never 0 here, since both callers return on an empty bitmap list first.
    int64_t n = int64_t(count), k = int64_t(f) % n;
    return size_t(k < 0 ? k + n : k);
}

ZV_FUNCTION(f_sprite_save) {
    CArgs a{args, argc};
    const CSprite* s = Spr(a, 0);
    if (!s || s->i_bitmap.empty()) return ShowErrorInContext(GraphicsText::SpriteSaveMissing, false);
    std::string name = a.StdStr(2);
    if (name.empty()) return ShowErrorInContext(GraphicsText::SpriteSaveNoName, false);
    // The security check runs only after the empty-name check, with the name appended to its
    // message.
    if (Secure_Refuses({name}, GraphicsText::SecureSave + name)) return;
    // A file that cannot be written is no error of the game's.
    TBitmap32_SaveImageFile(s->i_bitmap[SubimageIndex(a, 1, s->i_bitmap.size())], name);
}
ZV_FUNCTION(f_sprite_save_strip) {
    CArgs a{args, argc};
    const CSprite* s = Spr(a, 0);
    if (!s || s->i_bitmap.empty()) return ShowErrorInContext(GraphicsText::SpriteSaveMissing, false);
    std::string name = a.StdStr(1);
    if (name.empty()) return ShowErrorInContext(GraphicsText::SpriteSaveNoName, false);
    if (Secure_Refuses({name}, GraphicsText::SecureSave + name)) return;
    int32_t w = s->Width(), h = s->Height();
    // The strip width is checked in 64 bits before it is multiplied in 32, so a too-wide strip
    // saves nothing instead of overflowing.
    if (!TBitmap32_SizeOK(int64_t(w) * int64_t(s->i_bitmap.size()), h)) return;
    TBitmap32 strip(w * int32_t(s->i_bitmap.size()), h);
    for (size_t i = 0; i < s->i_bitmap.size(); ++i)
        TBitmap32_DrawPart(strip, s->i_bitmap[i], 0, 0, w, h, w * int32_t(i), 0);
    TBitmap32_SaveImageFile(strip, name);
}

// The runner keeps every texture resident; a cache limit has nothing to limit.
ZV_FUNCTION(f_sprite_set_cache_size) {}

ZV_FUNCTION(f_sprite_get_texture) {
    CArgs a{args, argc};
    const CSprite* s = Spr(a, 0);
    if (!s) {
        ShowErrorInContext(GraphicsText::SpriteTexture, false);
        return result.SetReal(-1);
    }
    // The calling instance and argument 1 are passed on, so which texture comes back depends on
    // both.
    result.SetReal(Sprite_TextureOf(*s, self, a.Real(1)));
}

// sprite_name is a second name for sprite_get_name, and the cache function takes 2 or 3 arguments
// under its two names.
const RFunctionEntry kSpriteFunctions[] = {
    {"sprite_exists", 1, f_sprite_exists},
    {"sprite_get_name", 1, f_sprite_get_name},
    {"sprite_name", 1, f_sprite_get_name},
    {"sprite_get_number", 1, f_sprite_get_number},
    {"sprite_get_width", 1, f_sprite_get_width},
    {"sprite_get_height", 1, f_sprite_get_height},
    {"sprite_get_xoffset", 1, f_sprite_get_xoffset},
    {"sprite_get_yoffset", 1, f_sprite_get_yoffset},
    {"sprite_get_bbox_left", 1, f_sprite_get_bbox_left},
    {"sprite_get_bbox_right", 1, f_sprite_get_bbox_right},
    {"sprite_get_bbox_top", 1, f_sprite_get_bbox_top},
    {"sprite_get_bbox_bottom", 1, f_sprite_get_bbox_bottom},
    {"sprite_set_offset", 3, f_sprite_set_offset},
    {"sprite_set_alpha_from_sprite", 2, f_sprite_set_alpha_from_sprite},
    {"sprite_create_from_screen", 8, f_sprite_create_from_screen},
    {"sprite_add_from_screen", 7, f_sprite_add_from_screen},
    {"sprite_create_from_surface", 9, f_sprite_create_from_surface},
    {"sprite_add_from_surface", 8, f_sprite_add_from_surface},
    {"sprite_add", 6, f_sprite_add},
    {"sprite_replace", 7, f_sprite_replace},
    {"sprite_add_sprite", 1, f_sprite_add_sprite},
    {"sprite_replace_sprite", 2, f_sprite_replace_sprite},
    {"sprite_delete", 1, f_sprite_delete},
    {"sprite_duplicate", 1, f_sprite_duplicate},
    {"sprite_assign", 2, f_sprite_assign},
    {"sprite_merge", 2, f_sprite_merge},
    {"sprite_save", 3, f_sprite_save},
    {"sprite_save_strip", 2, f_sprite_save_strip},
    {"sprite_set_cache_size", 2, f_sprite_set_cache_size},
    {"sprite_set_cache_size_ext", 3, f_sprite_set_cache_size},
    {"sprite_get_texture", 2, f_sprite_get_texture},
};

} // namespace

// Registers the table as the GraphicsSprites family.
ZV_FUNCTION_FAMILY(GraphicsSprites, kSpriteFunctions);
