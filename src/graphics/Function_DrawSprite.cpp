// Built-in functions that draw sprites and backgrounds through the quad family. Angles are given in
// degrees; a subimage below 0 is the calling instance's own image.
#include "graphics/Background_Class.h"
#include "graphics/GR_Draw.h"
#include "graphics/Graphics_Room.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/Sprite_Class.h"
#include "runner/Room_Class.h"
#include "runner/Run_Error.h"
#include "script/Function_Args.h"

#include <cmath>

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180;

const CSprite* SpriteArg(const RValue* a, int i) {
    const CSprite* s = Sprite_Table().Get(Value_RoundInt(a[i].val));
    if (!s) ShowErrorInContext(GraphicsText::DrawSprite, false);
    return s;
}

const CBackground* BackgroundArg(const RValue* a, int i) {
    const CBackground* b = Background_Table().Get(Value_RoundInt(a[i].val));
    if (!b) ShowErrorInContext(GraphicsText::DrawBackground, false);
    return b;
}

int32_t Col(const RValue* a, int i) {
    return Value_RoundInt(a[i].val);
}

// The room's area, over which the tiled draws repeat.
void RoomArea(double& w, double& h) {
    const CRoom* room = DrawRoom_Current();
    w = room ? room->r_width : 0;
    h = room ? room->r_height : 0;
}

ZV_FUNCTION(f_draw_self) {
    RDrawInstance d;
    if (!DrawWorld_Instance(self, d)) return;
    const CSprite* s = Sprite_Table().Get(d.sprite);
    if (!s) {
        ShowErrorInContext(GraphicsText::DrawSprite, false);
        return;
    }
    GR_Draw_Transformed(s->Texture(std::floor(d.image)), d.blend, d.alpha, d.angle * kRadians, d.xscale,
                        d.yscale, d.x, d.y, s->i_xorig, s->i_yorig);
}

ZV_FUNCTION(f_draw_sprite) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    GR_Draw_Simple(Sprite_TextureOf(*s, self, args[1].val), args[2].val - s->i_xorig,
                   args[3].val - s->i_yorig);
}

ZV_FUNCTION(f_draw_sprite_ext) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    GR_Draw_Transformed(Sprite_TextureOf(*s, self, args[1].val), Col(args, 7), args[8].val,
                        args[6].val * kRadians, args[4].val, args[5].val, args[2].val, args[3].val,
                        s->i_xorig, s->i_yorig);
}

// The whole picture (iw x ih) stretched over w x h at (x, y); nothing for an empty size.
void Stretched(int32_t tex, int32_t iw, int32_t ih, double x, double y, double w, double h, int32_t color,
               double alpha) {
    if (!(w > 0 && h > 0) || iw <= 0 || ih <= 0) return;
    GR_Draw_Transformed(tex, color, alpha, 0, w / iw, h / ih, x, y, 0, 0);
}

ZV_FUNCTION(f_draw_sprite_stretched) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    Stretched(Sprite_TextureOf(*s, self, args[1].val), s->Width(), s->Height(), args[2].val, args[3].val,
              args[4].val, args[5].val, 0xFFFFFF, 1);
}

ZV_FUNCTION(f_draw_sprite_stretched_ext) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    Stretched(Sprite_TextureOf(*s, self, args[1].val), s->Width(), s->Height(), args[2].val, args[3].val,
              args[4].val, args[5].val, Col(args, 6), args[7].val);
}

ZV_FUNCTION(f_draw_sprite_part) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    GR_Draw_Part(Sprite_TextureOf(*s, self, args[1].val), 0xFFFFFF, 1, 0, args[2].val, args[3].val,
                 args[4].val, args[5].val, args[6].val, args[7].val, 1, 1);
}

ZV_FUNCTION(f_draw_sprite_part_ext) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    GR_Draw_Part(Sprite_TextureOf(*s, self, args[1].val), Col(args, 10), args[11].val, 0, args[2].val,
                 args[3].val, args[4].val, args[5].val, args[6].val, args[7].val, args[8].val, args[9].val);
}

ZV_FUNCTION(f_draw_sprite_general) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    GR_Draw_General(Sprite_TextureOf(*s, self, args[1].val), Col(args, 11), Col(args, 12), Col(args, 13),
                    Col(args, 14), args[15].val, args[10].val * kRadians, args[2].val, args[3].val,
                    args[4].val, args[5].val, args[6].val, args[7].val, args[8].val, args[9].val);
}

ZV_FUNCTION(f_draw_sprite_pos) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    GR_Draw_FreeQuad(Sprite_TextureOf(*s, self, args[1].val), args[10].val, args[2].val, args[3].val,
                     args[4].val, args[5].val, args[6].val, args[7].val, args[8].val, args[9].val);
}

ZV_FUNCTION(f_draw_sprite_tiled) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    double w, h;
    RoomArea(w, h);
    GR_Draw_Tiled(Sprite_TextureOf(*s, self, args[1].val), true, true, 1, 0xFFFFFF, 0, 0, w, h, 1, 1,
                  args[2].val, args[3].val, s->i_xorig, s->i_yorig);
}

ZV_FUNCTION(f_draw_sprite_tiled_ext) {
    const CSprite* s = SpriteArg(args, 0);
    if (!s) return;
    double w, h;
    RoomArea(w, h);
    GR_Draw_Tiled(Sprite_TextureOf(*s, self, args[1].val), true, true, args[7].val, Col(args, 6), 0, 0, w, h,
                  args[4].val, args[5].val, args[2].val, args[3].val, s->i_xorig, s->i_yorig);
}

ZV_FUNCTION(f_draw_background) {
    if (const CBackground* b = BackgroundArg(args, 0)) GR_Draw_Simple(b->i_tex, args[1].val, args[2].val);
}

ZV_FUNCTION(f_draw_background_ext) {
    if (const CBackground* b = BackgroundArg(args, 0))
        GR_Draw_Transformed(b->i_tex, Col(args, 6), args[7].val, args[5].val * kRadians, args[3].val,
                            args[4].val, args[1].val, args[2].val, 0, 0);
}

ZV_FUNCTION(f_draw_background_stretched) {
    if (const CBackground* b = BackgroundArg(args, 0))
        Stretched(b->i_tex, b->Width(), b->Height(), args[1].val, args[2].val, args[3].val, args[4].val,
                  0xFFFFFF, 1);
}

ZV_FUNCTION(f_draw_background_stretched_ext) {
    if (const CBackground* b = BackgroundArg(args, 0))
        Stretched(b->i_tex, b->Width(), b->Height(), args[1].val, args[2].val, args[3].val, args[4].val,
                  Col(args, 5), args[6].val);
}

ZV_FUNCTION(f_draw_background_part) {
    if (const CBackground* b = BackgroundArg(args, 0))
        GR_Draw_Part(b->i_tex, 0xFFFFFF, 1, 0, args[1].val, args[2].val, args[3].val, args[4].val,
                     args[5].val, args[6].val, 1, 1);
}

ZV_FUNCTION(f_draw_background_part_ext) {
    if (const CBackground* b = BackgroundArg(args, 0))
        GR_Draw_Part(b->i_tex, Col(args, 9), args[10].val, 0, args[1].val, args[2].val, args[3].val,
                     args[4].val, args[5].val, args[6].val, args[7].val, args[8].val);
}

ZV_FUNCTION(f_draw_background_general) {
    if (const CBackground* b = BackgroundArg(args, 0))
        GR_Draw_General(b->i_tex, Col(args, 10), Col(args, 11), Col(args, 12), Col(args, 13), args[14].val,
                        args[9].val * kRadians, args[1].val, args[2].val, args[3].val, args[4].val,
                        args[5].val, args[6].val, args[7].val, args[8].val);
}

ZV_FUNCTION(f_draw_background_tiled) {
    const CBackground* b = BackgroundArg(args, 0);
    if (!b) return;
    double w, h;
    RoomArea(w, h);
    GR_Draw_Tiled(b->i_tex, true, true, 1, 0xFFFFFF, 0, 0, w, h, 1, 1, args[1].val, args[2].val, 0, 0);
}

ZV_FUNCTION(f_draw_background_tiled_ext) {
    const CBackground* b = BackgroundArg(args, 0);
    if (!b) return;
    double w, h;
    RoomArea(w, h);
    GR_Draw_Tiled(b->i_tex, true, true, args[6].val, Col(args, 5), 0, 0, w, h, args[3].val, args[4].val,
                  args[1].val, args[2].val, 0, 0);
}

const RFunctionEntry kDrawSpriteFunctions[] = {
    {"draw_self", 0, f_draw_self},
    {"draw_sprite", 4, f_draw_sprite},
    {"draw_sprite_ext", 9, f_draw_sprite_ext},
    {"draw_sprite_stretched", 6, f_draw_sprite_stretched},
    {"draw_sprite_stretched_ext", 8, f_draw_sprite_stretched_ext},
    {"draw_sprite_part", 8, f_draw_sprite_part},
    {"draw_sprite_part_ext", 12, f_draw_sprite_part_ext},
    {"draw_sprite_general", 16, f_draw_sprite_general},
    {"draw_sprite_pos", 11, f_draw_sprite_pos},
    {"draw_sprite_tiled", 4, f_draw_sprite_tiled},
    {"draw_sprite_tiled_ext", 8, f_draw_sprite_tiled_ext},
    {"draw_background", 3, f_draw_background},
    {"draw_background_ext", 8, f_draw_background_ext},
    {"draw_background_stretched", 5, f_draw_background_stretched},
    {"draw_background_stretched_ext", 7, f_draw_background_stretched_ext},
    {"draw_background_part", 7, f_draw_background_part},
    {"draw_background_part_ext", 11, f_draw_background_part_ext},
    {"draw_background_general", 15, f_draw_background_general},
    {"draw_background_tiled", 3, f_draw_background_tiled},
    {"draw_background_tiled_ext", 7, f_draw_background_tiled_ext},
};

} // namespace

ZV_FUNCTION_FAMILY(DrawSprites, kDrawSpriteFunctions);

int32_t Sprite_TextureOf(const CSprite& s, CInstance* self, double subimg) {
    if (subimg < 0) {
        RDrawInstance d;
        subimg = DrawWorld_Instance(self, d) ? std::floor(d.image) : 0;
    }
    return s.Texture(subimg);
}
