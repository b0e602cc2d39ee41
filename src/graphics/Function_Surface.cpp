// Built-in functions of surfaces. An invalid surface id is reported and changes nothing.
#include "graphics/BM32_Bitmap.h"
#include "graphics/BM32_Ops.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Surface.h"
#include "graphics/Graphics_Texts.h"
#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "script/Function_Args.h"

#include <string>

namespace {

// The surface of argument i; false (reported) when there is none.
bool SurfaceArg(const CArgs& a, int i, int32_t& id) {
    // The id is written before the check, so the caller holds it even when the surface is missing;
    // only a missing surface is reported, through ShowErrorInContext.
    id = a.Int32(i);
    if (Surface_Exists(id)) return true;
    ShowErrorInContext(GraphicsText::SurfaceMissing, false);
    return false;
}

ZV_FUNCTION(f_surface_create) {
    CArgs a{args, argc};
    // The result is whatever Surface_Create returns for the width and height in arguments 0 and 1,
    // passed on as a real.
    result.SetReal(Surface_Create(a.Int32(0), a.Int32(1)));
}

ZV_FUNCTION(f_surface_create_ext) {
    // Sets -1 and creates nothing, whatever arguments are given.
    result.SetReal(-1);
}

ZV_FUNCTION(f_surface_free) {
    CArgs a{args, argc};
    int32_t id;
    // Surface_Free is reached only for an id that exists.
    if (SurfaceArg(a, 0, id)) Surface_Free(id);
}

ZV_FUNCTION(f_surface_exists) {
    CArgs a{args, argc};
    // Unlike the functions that go through SurfaceArg, a missing id gives 0 here and nothing is
    // reported.
    result.SetReal(Surface_Exists(a.Int32(0)) ? 1 : 0);
}

ZV_FUNCTION(f_surface_get_width) {
    CArgs a{args, argc};
    int32_t id;
    // A missing surface is reported and gives -1; height and texture below follow the same rule.
    result.SetReal(SurfaceArg(a, 0, id) ? Surface_Width(id) : -1);
}

ZV_FUNCTION(f_surface_get_height) {
    CArgs a{args, argc};
    int32_t id;
    result.SetReal(SurfaceArg(a, 0, id) ? Surface_Height(id) : -1);
}

ZV_FUNCTION(f_surface_get_texture) {
    CArgs a{args, argc};
    int32_t id;
    result.SetReal(SurfaceArg(a, 0, id) ? Surface_Texture(id) : -1);
}

ZV_FUNCTION(f_surface_set_target) {
    CArgs a{args, argc};
    int32_t id;
    // The && stops at a missing surface, so Surface_SetTarget is never called for it; the result
    // is 1 only when the surface exists and the switch succeeds.
    result.SetReal(SurfaceArg(a, 0, id) && Surface_SetTarget(id) ? 1 : 0);
}

ZV_FUNCTION(f_surface_reset_target) {
    // No argument is read and no result is set.
    Surface_ResetTarget();
}

ZV_FUNCTION(f_surface_getpixel) {
    CArgs a{args, argc};
    int32_t id;
    // Set first so that every early return below leaves 0.
    result.SetReal(0);
    TBitmap32 bm;
    // A one by one read at the point in arguments 1 and 2, so the pixel's bytes start s_data.
    if (!SurfaceArg(a, 0, id) || !Surface_Read(id, a.Int32(1), a.Int32(2), 1, 1, bm)) return;
    const uint8_t* p = bm.s_data.data();
    // The third byte goes to the low 8 bits and the first to bits 16 to 23: bytes 10, 20, 30 give
    // 30 + 20*256 + 10*65536 = 660510; the fourth byte is not used.
    result.SetReal(int32_t(p[2]) | int32_t(p[1]) << 8 | int32_t(p[0]) << 16);
}

void Save(const CArgs& a, int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t id;
    // Checks run in order: surface, then a non-empty name, then Secure_Refuses, and each failure
    // stops before any pixel is read.
    if (!SurfaceArg(a, 0, id)) return;
    const std::string name(a.Str(1));
    if (name.empty()) return ShowErrorInContext(GraphicsText::SurfaceSaveNoName, false);
    // Secure_Refuses gets the file name and a message built from SecureSave and that name; a
    // refusal returns quietly here.
    if (Secure_Refuses({name}, GraphicsText::SecureSave + name)) return;
    TBitmap32 bm;
    // A file that cannot be written is no error of the game's.
    if (Surface_Read(id, x, y, w, h, bm)) TBitmap32_SaveImageFile(bm, name);
}

ZV_FUNCTION(f_surface_save) {
    CArgs a{args, argc};
    // The whole surface, from 0, 0 at its own width and height.
    Save(a, 0, 0, Surface_Width(a.Int32(0)), Surface_Height(a.Int32(0)));
}

ZV_FUNCTION(f_surface_save_part) {
    CArgs a{args, argc};
    // Arguments 2 to 5 are the region's x, y, width and height; argument 1 stays the file name.
    Save(a, a.Int32(2), a.Int32(3), a.Int32(4), a.Int32(5));
}

ZV_FUNCTION(f_surface_copy) {
    CArgs a{args, argc};
    int32_t dst, src;
    // Destination is argument 0 and source argument 3; the || stops at a missing destination, so
    // at most one report is made.
    if (!SurfaceArg(a, 0, dst) || !SurfaceArg(a, 3, src)) return;
    // The whole source is placed at x, y (arguments 1 and 2) of the destination.
    Surface_CopyPart(dst, a.Int32(1), a.Int32(2), src, 0, 0, Surface_Width(src), Surface_Height(src));
}

ZV_FUNCTION(f_surface_copy_part) {
    CArgs a{args, argc};
    int32_t dst, src;
    if (!SurfaceArg(a, 0, dst) || !SurfaceArg(a, 3, src)) return;
    // The source region comes from arguments 4 to 7, in the same x, y, width, height order as the
    // whole copy above.
    Surface_CopyPart(dst, a.Int32(1), a.Int32(2), src, a.Int32(4), a.Int32(5), a.Int32(6), a.Int32(7));
}

// Each script name is paired with its argument count and handler; every handler reads its
// arguments by position.
const RFunctionEntry kSurfaceFunctions[] = {
    {"surface_create", 2, f_surface_create},
    {"surface_create_ext", -1, f_surface_create_ext},
    {"surface_free", 1, f_surface_free},
    {"surface_exists", 1, f_surface_exists},
    {"surface_get_width", 1, f_surface_get_width},
    {"surface_get_height", 1, f_surface_get_height},
    {"surface_get_texture", 1, f_surface_get_texture},
    {"surface_set_target", 1, f_surface_set_target},
    {"surface_reset_target", 0, f_surface_reset_target},
    {"surface_getpixel", 3, f_surface_getpixel},
    {"surface_save", 2, f_surface_save},
    {"surface_save_part", 6, f_surface_save_part},
    {"surface_copy", 4, f_surface_copy},
    {"surface_copy_part", 8, f_surface_copy_part},
};

} // namespace

ZV_FUNCTION_FAMILY(Surfaces, kSurfaceFunctions);
