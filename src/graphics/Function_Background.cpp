// Built-in functions of backgrounds: reading their fields, and adding, making, replacing, copying and
// deleting them while the game runs. Drawing them lives with the drawing functions.
#include "graphics/Background_Class.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_Capture.h"
#include "graphics/GR_Surface.h"
#include "graphics/Graphics_Texts.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"

#include <string>

namespace {

// Looks up a background by the id in argument i. Every function here treats a null result as "no
// such background".
CBackground* Back(const CArgs& a, int i) {
    return Background_Table().Get(a.Int32(i));
}
// The texture is built before the background enters the table. AddGenerated receives the prefix
// "__newbackground", and the id it returns is what the create, add and duplicate functions give
// back to the script.
int32_t Append(std::unique_ptr<CBackground> b) {
    b->MakeTexture();
    return Background_Table().AddGenerated(std::move(b), "__newbackground");
}
// Keeps the id: an occupied slot is overwritten in place by moving, and an empty slot (for example
// a deleted background reached through background_assign) gets a new object. Callers must check
// that i lies in the table first.
void Replace(int32_t i, CBackground&& fresh) {
    auto& slot = Background_Table().items[size_t(i)];
    if (slot) {
        // The old texture is freed while the old object still holds it, before the move replaces
        // the object's contents.
        slot->FreeTexture();
        *slot = std::move(fresh);
    } else {
        slot = std::make_unique<CBackground>(std::move(fresh));
    }
    // Both paths end with a texture built from the new pixels.
    slot->MakeTexture();
}

ZV_FUNCTION(f_background_exists) {
    // The answer is 1 or 0 as a real, never an error.
    result.SetReal(Back(CArgs{args, argc}, 0) ? 1 : 0);
}
ZV_FUNCTION(f_background_get_name) {
    CArgs a{args, argc};
    // The name is indexed by the same id. A missing background gives the undefined text instead.
    result.SetString(Back(a, 0) ? Background_Table().names[size_t(a.Int32(0))] : GraphicsText::Undefined);
}
ZV_FUNCTION(f_background_get_width) {
    const CBackground* b = Back(CArgs{args, argc}, 0);
    // A missing background reads as width 0, as does the height below.
    result.SetReal(b ? b->Width() : 0);
}
ZV_FUNCTION(f_background_get_height) {
    const CBackground* b = Back(CArgs{args, argc}, 0);
    result.SetReal(b ? b->Height() : 0);
}

ZV_FUNCTION(f_background_set_alpha_from_background) {
    CArgs a{args, argc};
    CBackground* b = Back(a, 0);
    const CBackground* from = Back(a, 1);
    // Both backgrounds must exist, or nothing happens. The texture is rebuilt because the pixels
    // have changed.
    if (!b || !from) return;
    b->SetAlphaFrom(*from);
    b->MakeTexture();
}

// From what has been drawn so far this frame; removeback is a mode here (see CreateFromCapture).
ZV_FUNCTION(f_background_create_from_screen) {
    CArgs a{args, argc};
    TBitmap32 bm;
    // A failed capture returns -1 without a report. Argument 4 goes to CreateFromCapture as an
    // integer mode and argument 5 as a flag.
    if (!GR_ScreenCapture(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3), bm)) return result.SetReal(-1);
    auto b = std::make_unique<CBackground>();
    b->CreateFromCapture(std::move(bm), a.Int32(4), a.Bool(5));
    result.SetReal(Append(std::move(b)));
}

// The same from a surface; an invalid surface is reported and makes nothing.
ZV_FUNCTION(f_background_create_from_surface) {
    CArgs a{args, argc};
    TBitmap32 bm;
    // Only a missing surface is reported. A failed read returns -1 silently.
    if (!Surface_Exists(a.Int32(0))) {
        ShowErrorInContext(GraphicsText::SurfaceMissing, false);
        return result.SetReal(-1);
    }
    if (!Surface_Read(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), bm))
        return result.SetReal(-1);
    auto b = std::make_unique<CBackground>();
    b->CreateFromCapture(std::move(bm), a.Int32(5), a.Bool(6));
    result.SetReal(Append(std::move(b)));
}

ZV_FUNCTION(f_background_create_color) {
    CArgs a{args, argc};
    auto b = std::make_unique<CBackground>();
    // A failed creation gives -1 and no report, as do the gradient and the file loads below.
    if (!b->CreateColour(a.Int32(0), a.Int32(1), a.Color(2))) return result.SetReal(-1);
    result.SetReal(Append(std::move(b)));
}
ZV_FUNCTION(f_background_create_gradient) {
    CArgs a{args, argc};
    auto b = std::make_unique<CBackground>();
    if (!b->CreateGradient(a.Int32(0), a.Int32(1), a.Color(2), a.Color(3), a.Int32(4)))
        return result.SetReal(-1);
    result.SetReal(Append(std::move(b)));
}

ZV_FUNCTION(f_background_add) {
    CArgs a{args, argc};
    auto b = std::make_unique<CBackground>();
    if (!b->LoadFromFile(a.StdStr(0), a.Bool(1), a.Bool(2))) return result.SetReal(-1);
    result.SetReal(Append(std::move(b)));
}
ZV_FUNCTION(f_background_replace) {
    CArgs a{args, argc};
    // A missing target is reported and the result is left unset. The file is loaded into a
    // separate object, so a failed load leaves the old background untouched.
    if (!Back(a, 0)) return ShowErrorInContext(GraphicsText::BackgroundReplace, false);
    CBackground fresh;
    if (!fresh.LoadFromFile(a.StdStr(1), a.Bool(2), a.Bool(3))) return;
    Replace(a.Int32(0), std::move(fresh));
    result.SetReal(1);
}
ZV_FUNCTION(f_background_add_background) {
    CArgs a{args, argc};
    auto b = std::make_unique<CBackground>();
    if (!b->LoadFromExchangeFile(a.StdStr(0))) return result.SetReal(-1);
    result.SetReal(Append(std::move(b)));
}
ZV_FUNCTION(f_background_replace_background) {
    CArgs a{args, argc};
    if (!Back(a, 0)) return ShowErrorInContext(GraphicsText::BackgroundReplace, false);
    CBackground fresh;
    // The same as background_replace, for an exchange file.
    if (!fresh.LoadFromExchangeFile(a.StdStr(1))) return;
    Replace(a.Int32(0), std::move(fresh));
    result.SetReal(1);
}

ZV_FUNCTION(f_background_delete) {
    CArgs a{args, argc};
    CBackground* b = Back(a, 0);
    // The texture is freed before the object is destroyed. The table keeps the slot and its name
    // entry, both empty.
    if (!b) return ShowErrorInContext(GraphicsText::BackgroundDelete, false);
    b->FreeTexture();
    // The slot stays empty: ids are never reused.
    Background_Table().items[size_t(a.Int32(0))].reset();
    Background_Table().names[size_t(a.Int32(0))].clear();
}
ZV_FUNCTION(f_background_duplicate) {
    CArgs a{args, argc};
    const CBackground* b = Back(a, 0);
    if (!b) {
        ShowErrorInContext(GraphicsText::BackgroundDuplicate, false);
        return result.SetReal(-1);
    }
    auto copy = std::make_unique<CBackground>();
    // The copy gets a new id of its own.
    copy->Assign(*b);
    result.SetReal(Append(std::move(copy)));
}
ZV_FUNCTION(f_background_assign) {
    CArgs a{args, argc};
    int32_t to = a.Int32(0);
    const CBackground* from = Back(a, 1);
    // The target is checked only against the table's range, so a deleted slot can be filled again.
    // The source must exist.
    if (to < 0 || to >= Background_Table().Count() || !from)
        return ShowErrorInContext(GraphicsText::BackgroundAssign, false);
    // The copy is taken before Replace frees the target's texture, so assigning a background to
    // itself still copies intact data.
    CBackground copy;
    copy.Assign(*from);
    Replace(to, std::move(copy));
}

ZV_FUNCTION(f_background_get_texture) {
    CArgs a{args, argc};
    const CBackground* b = Back(a, 0);
    if (!b) {
        ShowErrorInContext(GraphicsText::BackgroundTexture, false);
        return result.SetReal(-1);
    }
    // The texture id is returned as a real. A missing background is reported and gives -1.
    result.SetReal(b->i_tex);
}

// Each entry holds the script name, the argument count and the handler. background_name is a
// second name for background_get_name.
const RFunctionEntry kBackgroundFunctions[] = {
    {"background_exists", 1, f_background_exists},
    {"background_get_name", 1, f_background_get_name},
    {"background_name", 1, f_background_get_name},
    {"background_get_width", 1, f_background_get_width},
    {"background_get_height", 1, f_background_get_height},
    {"background_set_alpha_from_background", 2, f_background_set_alpha_from_background},
    {"background_create_from_screen", 6, f_background_create_from_screen},
    {"background_create_from_surface", 7, f_background_create_from_surface},
    {"background_create_color", 3, f_background_create_color},
    {"background_create_gradient", 5, f_background_create_gradient},
    {"background_add", 3, f_background_add},
    {"background_replace", 4, f_background_replace},
    {"background_add_background", 1, f_background_add_background},
    {"background_replace_background", 2, f_background_replace_background},
    {"background_delete", 1, f_background_delete},
    {"background_duplicate", 1, f_background_duplicate},
    {"background_assign", 2, f_background_assign},
    {"background_get_texture", 1, f_background_get_texture},
};

} // namespace

ZV_FUNCTION_FAMILY(GraphicsBackgrounds, kBackgroundFunctions);
