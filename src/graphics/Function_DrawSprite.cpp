// Built-in functions that draw sprites, backgrounds and surfaces through the quad family. Angles are given in
// degrees; a subimage below 0 is the calling instance's own image.
#include "graphics/Background_Class.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Surface.h"
#include "graphics/Graphics_Room.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/Sprite_Class.h"
#include "world/Room_Class.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"

#include <cmath>

namespace {

// Factor turning degree arguments into the radians the quad family expects.
constexpr double kRadians = 3.14159265358979323846 / 180;

// On a missing sprite the error is reported and null returned; every caller then returns without
// drawing.
const CSprite* SpriteArg(const CArgs& a, int i) {
    const CSprite* s = Sprite_Table().Get(a.Int32(i));
    if (!s) ShowErrorInContext(GraphicsText::DrawSprite, false);
    return s;
}

// Reports a missing background and returns null, like SpriteArg.
const CBackground* BackgroundArg(const CArgs& a, int i) {
    const CBackground* b = Background_Table().Get(a.Int32(i));
    if (!b) ShowErrorInContext(GraphicsText::DrawBackground, false);
    return b;
}

// The room's area, over which the tiled draws repeat.
void RoomArea(double& w, double& h) {
    // With no current room both come back 0.
    const CRoom* room = DrawRoom_Current();
    w = room ? room->r_width : 0;
    h = room ? room->r_height : 0;
}

ZV_FUNCTION(f_draw_self) {
    RDrawInstance d;
    // Returns quietly when self gives no drawable instance; sprite, image, blend, alpha, angle,
    // scale and position all come from it.
    if (!DrawWorld_Instance(self, d)) return;
    const CSprite* s = Sprite_Table().Get(d.sprite);
    if (!s) {
        ShowErrorInContext(GraphicsText::DrawSprite, false);
        return;
    }
    // The image is floored to pick a subimage; the sprite's origin is the rotation and scale
    // centre.
    GR_Draw_Transformed(s->Texture(std::floor(d.image)), d.blend, d.alpha, d.angle * kRadians, d.xscale,
                        d.yscale, d.x, d.y, s->i_xorig, s->i_yorig);
}

ZV_FUNCTION(f_draw_sprite) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // Subtracting the origin puts the sprite's origin at (x, y), unscaled and unrotated.
    GR_Draw_Simple(Sprite_TextureOf(*s, self, a.Real(1)), a.Real(2) - s->i_xorig, a.Real(3) - s->i_yorig);
}

ZV_FUNCTION(f_draw_sprite_ext) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // Arguments: 2, 3 position, 4, 5 scale, 6 angle in degrees, 7 colour, 8 alpha.
    GR_Draw_Transformed(Sprite_TextureOf(*s, self, a.Real(1)), a.Color(7), a.Real(8), a.Real(6) * kRadians,
                        a.Real(4), a.Real(5), a.Real(2), a.Real(3), s->i_xorig, s->i_yorig);
}

// The whole picture (iw x ih) stretched over w x h at (x, y); nothing for an empty size.
void Stretched(int32_t tex, int32_t iw, int32_t ih, double x, double y, double w, double h, int32_t color,
               double alpha) {
    // The scale is the target size over the picture size. Example: a 32 x 16 picture over 64 x 64
    // gives scales 2 and 4. The origin passed is (0, 0), so stretching always starts at the
    // top-left corner, and NaN sizes fail the test.
    if (!(w > 0 && h > 0) || iw <= 0 || ih <= 0) return;
    GR_Draw_Transformed(tex, color, alpha, 0, w / iw, h / ih, x, y, 0, 0);
}

ZV_FUNCTION(f_draw_sprite_stretched) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // White and alpha 1 leave the picture's colours unchanged.
    Stretched(Sprite_TextureOf(*s, self, a.Real(1)), s->Width(), s->Height(), a.Real(2), a.Real(3), a.Real(4),
              a.Real(5), 0xFFFFFF, 1);
}

ZV_FUNCTION(f_draw_sprite_stretched_ext) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    Stretched(Sprite_TextureOf(*s, self, a.Real(1)), s->Width(), s->Height(), a.Real(2), a.Real(3), a.Real(4),
              a.Real(5), a.Color(6), a.Real(7));
}

ZV_FUNCTION(f_draw_sprite_part) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // Arguments 2 to 7 pass through in order, with white, alpha 1, angle 0 and unit scale.
    GR_Draw_Part(Sprite_TextureOf(*s, self, a.Real(1)), 0xFFFFFF, 1, 0, a.Real(2), a.Real(3), a.Real(4),
                 a.Real(5), a.Real(6), a.Real(7), 1, 1);
}

ZV_FUNCTION(f_draw_sprite_part_ext) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // Arguments 8 and 9 are the scale, 10 and 11 colour and alpha; the angle stays 0.
    GR_Draw_Part(Sprite_TextureOf(*s, self, a.Real(1)), a.Color(10), a.Real(11), 0, a.Real(2), a.Real(3),
                 a.Real(4), a.Real(5), a.Real(6), a.Real(7), a.Real(8), a.Real(9));
}

ZV_FUNCTION(f_draw_sprite_general) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // The four corner colours are arguments 11 to 14, alpha 15; the angle, argument 10, is
    // converted from degrees.
    GR_Draw_General(Sprite_TextureOf(*s, self, a.Real(1)), a.Color(11), a.Color(12), a.Color(13), a.Color(14),
                    a.Real(15), a.Real(10) * kRadians, a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6),
                    a.Real(7), a.Real(8), a.Real(9));
}

ZV_FUNCTION(f_draw_sprite_pos) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    // Alpha, argument 10, comes first, then the four corner points from arguments 2 to 9.
    GR_Draw_FreeQuad(Sprite_TextureOf(*s, self, a.Real(1)), a.Real(10), a.Real(2), a.Real(3), a.Real(4),
                     a.Real(5), a.Real(6), a.Real(7), a.Real(8), a.Real(9));
}

ZV_FUNCTION(f_draw_sprite_tiled) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    double w, h;
    RoomArea(w, h);
    // Tiles in both directions over the room area from (0, 0), with the sprite's origin shifting
    // the tiles.
    GR_Draw_Tiled(Sprite_TextureOf(*s, self, a.Real(1)), true, true, 1, 0xFFFFFF, 0, 0, w, h, 1, 1, a.Real(2),
                  a.Real(3), s->i_xorig, s->i_yorig);
}

ZV_FUNCTION(f_draw_sprite_tiled_ext) {
    CArgs a{args, argc};
    const CSprite* s = SpriteArg(a, 0);
    if (!s) return;
    double w, h;
    RoomArea(w, h);
    // Arguments 4 and 5 scale the tiles, 6 is the colour and 7 the alpha.
    GR_Draw_Tiled(Sprite_TextureOf(*s, self, a.Real(1)), true, true, a.Real(7), a.Color(6), 0, 0, w, h,
                  a.Real(4), a.Real(5), a.Real(2), a.Real(3), s->i_xorig, s->i_yorig);
}

// A picture drawn by the background family: backgrounds and surfaces, both with their origin at the
// top-left corner.
struct Picture {
    // -1 marks no texture; w and h are the picture's size in pixels, used to work out stretch
    // scales.
    int32_t tex = -1;
    int32_t w = 0, h = 0;
};
using PictureArg = bool (*)(const CArgs& a, int i, Picture& out);

// Fills the picture from the background; a missing one is reported by BackgroundArg.
bool BackgroundPicture(const CArgs& a, int i, Picture& out) {
    const CBackground* b = BackgroundArg(a, i);
    if (b) out = Picture{b->i_tex, b->Width(), b->Height()};
    return b != nullptr;
}

bool SurfacePicture(const CArgs& a, int i, Picture& out) {
    const int32_t id = a.Int32(i);
    // A missing surface is reported and drawing skipped.
    if (!Surface_Exists(id)) {
        ShowErrorInContext(GraphicsText::SurfaceMissing, false);
        return false;
    }
    out = Picture{Surface_Texture(id), Surface_Width(id), Surface_Height(id)};
    return true;
}

// One body serves backgrounds and surfaces through the getter; their arguments sit one place
// earlier than the sprite ones because there is no subimage.
template <PictureArg Get> ZV_FUNCTION(f_picture) {
    CArgs a{args, argc};
    Picture p;
    // The position is used directly because these pictures' origin is the top-left corner.
    if (Get(a, 0, p)) GR_Draw_Simple(p.tex, a.Real(1), a.Real(2));
}

template <PictureArg Get> ZV_FUNCTION(f_picture_ext) {
    CArgs a{args, argc};
    Picture p;
    // Arguments 3 and 4 are the scale, 5 the angle in degrees, 6 colour and 7 alpha; rotation is
    // about the top-left corner.
    if (Get(a, 0, p))
        GR_Draw_Transformed(p.tex, a.Color(6), a.Real(7), a.Real(5) * kRadians, a.Real(3), a.Real(4),
                            a.Real(1), a.Real(2), 0, 0);
}

template <PictureArg Get> ZV_FUNCTION(f_picture_stretched) {
    CArgs a{args, argc};
    Picture p;
    // White and alpha 1 keep the picture's own colours.
    if (Get(a, 0, p)) Stretched(p.tex, p.w, p.h, a.Real(1), a.Real(2), a.Real(3), a.Real(4), 0xFFFFFF, 1);
}

template <PictureArg Get> ZV_FUNCTION(f_picture_stretched_ext) {
    CArgs a{args, argc};
    Picture p;
    if (Get(a, 0, p))
        Stretched(p.tex, p.w, p.h, a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Color(5), a.Real(6));
}

template <PictureArg Get> ZV_FUNCTION(f_picture_part) {
    CArgs a{args, argc};
    Picture p;
    // Arguments 1 to 6 pass through in order, with white, alpha 1, angle 0 and unit scale.
    if (Get(a, 0, p))
        GR_Draw_Part(p.tex, 0xFFFFFF, 1, 0, a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6),
                     1, 1);
}

template <PictureArg Get> ZV_FUNCTION(f_picture_part_ext) {
    CArgs a{args, argc};
    Picture p;
    if (Get(a, 0, p))
        GR_Draw_Part(p.tex, a.Color(9), a.Real(10), 0, a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5),
                     a.Real(6), a.Real(7), a.Real(8));
}

template <PictureArg Get> ZV_FUNCTION(f_picture_general) {
    CArgs a{args, argc};
    Picture p;
    if (Get(a, 0, p))
        GR_Draw_General(p.tex, a.Color(10), a.Color(11), a.Color(12), a.Color(13), a.Real(14),
                        a.Real(9) * kRadians, a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5),
                        a.Real(6), a.Real(7), a.Real(8));
}

template <PictureArg Get> ZV_FUNCTION(f_picture_tiled) {
    CArgs a{args, argc};
    Picture p;
    if (!Get(a, 0, p)) return;
    double w, h;
    RoomArea(w, h);
    // Tiles over the room area from (0, 0) with no origin offset.
    GR_Draw_Tiled(p.tex, true, true, 1, 0xFFFFFF, 0, 0, w, h, 1, 1, a.Real(1), a.Real(2), 0, 0);
}

template <PictureArg Get> ZV_FUNCTION(f_picture_tiled_ext) {
    CArgs a{args, argc};
    Picture p;
    if (!Get(a, 0, p)) return;
    double w, h;
    RoomArea(w, h);
    // Arguments 3 and 4 scale the tiles, 5 is the colour and 6 the alpha.
    GR_Draw_Tiled(p.tex, true, true, a.Real(6), a.Color(5), 0, 0, w, h, a.Real(3), a.Real(4), a.Real(1),
                  a.Real(2), 0, 0);
}

// Background and surface entries are the same templates, each instantiated with its own getter.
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
    {"draw_background", 3, f_picture<BackgroundPicture>},
    {"draw_background_ext", 8, f_picture_ext<BackgroundPicture>},
    {"draw_background_stretched", 5, f_picture_stretched<BackgroundPicture>},
    {"draw_background_stretched_ext", 7, f_picture_stretched_ext<BackgroundPicture>},
    {"draw_background_part", 7, f_picture_part<BackgroundPicture>},
    {"draw_background_part_ext", 11, f_picture_part_ext<BackgroundPicture>},
    {"draw_background_general", 15, f_picture_general<BackgroundPicture>},
    {"draw_background_tiled", 3, f_picture_tiled<BackgroundPicture>},
    {"draw_background_tiled_ext", 7, f_picture_tiled_ext<BackgroundPicture>},
    {"draw_surface", 3, f_picture<SurfacePicture>},
    {"draw_surface_ext", 8, f_picture_ext<SurfacePicture>},
    {"draw_surface_stretched", 5, f_picture_stretched<SurfacePicture>},
    {"draw_surface_stretched_ext", 7, f_picture_stretched_ext<SurfacePicture>},
    {"draw_surface_part", 7, f_picture_part<SurfacePicture>},
    {"draw_surface_part_ext", 11, f_picture_part_ext<SurfacePicture>},
    {"draw_surface_general", 15, f_picture_general<SurfacePicture>},
    {"draw_surface_tiled", 3, f_picture_tiled<SurfacePicture>},
    {"draw_surface_tiled_ext", 7, f_picture_tiled_ext<SurfacePicture>},
};

} // namespace

// Registers the table under the DrawSprites family.
ZV_FUNCTION_FAMILY(DrawSprites, kDrawSpriteFunctions);

int32_t Sprite_TextureOf(const CSprite& s, CInstance* self, double subimg) {
    // A negative subimage takes the calling instance's image, floored, or 0 when self gives no
    // drawable instance. Example: -1 with image 2.7 gives 2.
    if (subimg < 0) {
        RDrawInstance d;
        subimg = DrawWorld_Instance(self, d) ? std::floor(d.image) : 0;
    }
    // A subimage of 0 or more is passed to Texture as given.
    return s.Texture(subimg);
}
