// Built-in functions of the texture table, the texture and blend settings, and reading a pixel back.
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "graphics/Room_Draw.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "graphics/Room_Views.h"
#include "script/Function_Args.h"

#include <cmath>
#include <vector>

namespace {

ZV_FUNCTION(f_texture_exists) {
    CArgs a{args, argc};
    // Only a yes or no from the texture table, as 1 or 0.
    result.SetReal(GR_Texture_Exists(a.Int32(0)) ? 1 : 0);
}
ZV_FUNCTION(f_texture_get_width) {
    CArgs a{args, argc};
    const RTextureSlot* s = GR_Texture_Get(a.Int32(0));
    // The used part of the card texture as a fraction, w over tw: an image 100 wide in a texture
    // 128 wide gives 0.78125; an unknown id gives 1 and nothing is reported.
    result.SetReal(s ? double(s->w) / s->tw : 1);
}
ZV_FUNCTION(f_texture_get_height) {
    CArgs a{args, argc};
    const RTextureSlot* s = GR_Texture_Get(a.Int32(0));
    result.SetReal(s ? double(s->h) / s->th : 1);
}
ZV_FUNCTION(f_texture_set_interpolation) {
    CArgs a{args, argc};
    // Kept in the draw state and sent to the device at once, so the two agree.
    Draw_State().interpolate = a.Bool(0);
    Platform_GpuSetTextureFilter(Draw_State().interpolate);
}
ZV_FUNCTION(f_texture_set_blending) {
    CArgs a{args, argc};
    Draw_State().blendTexture = a.Bool(0);
    Platform_GpuSetTextureModulate(Draw_State().blendTexture);
}
ZV_FUNCTION(f_texture_set_repeat) {
    CArgs a{args, argc};
    // Only stored; the 3D shapes and models in GR_3D.cpp set the device's repeat back from this
    // value after drawing with repeat forced on.
    Draw_State().repeat = a.Bool(0);
}
// Textures always live where the card draws them from: nothing to load or rank.
ZV_FUNCTION(f_texture_preload) {}
ZV_FUNCTION(f_texture_set_priority) {}

void SetBlend(int32_t src, int32_t dest) {
    DrawState& d = Draw_State();
    d.blendSrc = src;
    d.blendDest = dest;
    // Keeps the draw state's factors and the device's in step; the numbers are the bm_ factor
    // constants below.
    Platform_GpuSetBlend(src, dest);
}
ZV_FUNCTION(f_draw_set_blend_mode) {
    CArgs a{args, argc};
    // Mode 0 and any unknown number fall to normal; the factor numbers follow kBlendConstants, so
    // 5 is bm_src_alpha and 6 bm_inv_src_alpha, while mode 1 and factor 1 (bm_add, bm_zero) share
    // a value but mean different things.
    switch (a.Int32(0)) {
    case 1:
        SetBlend(5, 2);
        break; // add: source alpha, one
    case 2:
        SetBlend(5, 4);
        break; // max: source alpha, inverse source colour
    case 3:
        SetBlend(1, 4);
        break; // subtract: zero, inverse source colour
    default:
        SetBlend(5, 6);
        break; // normal
    }
}
ZV_FUNCTION(f_draw_set_blend_mode_ext) {
    CArgs a{args, argc};
    // Both factors are passed on unchecked, as bm_ factor numbers.
    SetBlend(a.Int32(0), a.Int32(1));
}

// The pixel under a room point of the view being drawn.
ZV_FUNCTION(f_draw_getpixel) {
    CArgs a{args, argc};
    RPointD p{a.Real(0), a.Real(1)};
    const DrawnViewState& views = DrawnViews();
    // Only a view in range and in use turns the room point into its region's coordinates;
    // otherwise the point is read as given.
    int32_t v = GR_CurrentView();
    if (v >= 0 && size_t(v) < views.entries.size() && views.entries[size_t(v)].inuse)
        p = Mouse_RoomToRegionView(views.entries[size_t(v)], p);
    result.SetReal(0);
    int32_t aw = 0, ah = 0;
    Platform_DeviceGetDrawingArea(aw, ah);
    // A point outside the drawing area, or a NaN coordinate, fails the test and leaves 0.
    if (!(p.x >= 0 && p.y >= 0 && p.x < aw && p.y < ah)) return;
    int32_t w = 1, h = 1;
    std::vector<uint8_t> px;
    // Reads one pixel; fewer than four bytes back counts as failure and leaves 0.
    if (!Platform_DeviceReadPixels(int32_t(p.x), int32_t(p.y), w, h, px) || px.size() < 4) return;
    // Same byte order as surface_getpixel: the third byte fills the low 8 bits and the first byte
    // bits 16 to 23.
    result.SetReal(px[2] | (px[1] << 8) | (px[0] << 16));
}

const RFunctionEntry kTextureFunctions[] = {
    {"texture_exists", 1, f_texture_exists},
    {"texture_get_width", 1, f_texture_get_width},
    {"texture_get_height", 1, f_texture_get_height},
    {"texture_set_interpolation", 1, f_texture_set_interpolation},
    {"texture_set_blending", 1, f_texture_set_blending},
    {"texture_set_repeat", 1, f_texture_set_repeat},
    {"texture_preload", 1, f_texture_preload},
    {"texture_set_priority", 2, f_texture_set_priority},
    {"draw_set_blend_mode", 1, f_draw_set_blend_mode},
    {"draw_set_blend_mode_ext", 2, f_draw_set_blend_mode_ext},
    {"draw_getpixel", 2, f_draw_getpixel},
};

// The modes of draw_set_blend_mode, then the factors of draw_set_blend_mode_ext.
const RConstantEntry kBlendConstants[] = {
    {"bm_normal", 0},
    {"bm_add", 1},
    {"bm_max", 2},
    {"bm_subtract", 3},
    {"bm_zero", 1},
    {"bm_one", 2},
    {"bm_src_color", 3},
    {"bm_inv_src_color", 4},
    {"bm_src_alpha", 5},
    {"bm_inv_src_alpha", 6},
    {"bm_dest_alpha", 7},
    {"bm_inv_dest_alpha", 8},
    {"bm_dest_color", 9},
    {"bm_inv_dest_color", 10},
    {"bm_src_alpha_sat", 11},
};

} // namespace

ZV_FUNCTION_FAMILY(Textures, kTextureFunctions);
ZV_CONSTANT_FAMILY(Textures, kBlendConstants);
