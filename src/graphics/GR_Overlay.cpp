#include "graphics/GR_Overlay.h"

#include "graphics/GR_3D.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Surface.h"
#include "graphics/GR_Texture.h"

struct CWindowPaint::Saved {
    DrawState draw;
    RState3D state3d;
    int32_t target = -1;
};

CWindowPaint::CWindowPaint(int32_t w, int32_t h) : saved_(std::make_unique<Saved>()) {
    saved_->draw = Draw_State();
    saved_->state3d = GR_State3D();
    saved_->target = Surface_Target();
    if (saved_->target >= 0) Surface_ResetTarget();
    RState3D& s = GR_State3D();
    s.mode = s.perspective = s.hidden = s.lighting = s.fog = false;
    s.world = GRMatrix();
    GR_Apply3D();
    Draw_ResetState();
    GR_SetViewport(0, 0, w, h);
    GR_SetProjection(0, w, h, 0, 0);
}

CWindowPaint::~CWindowPaint() {
    Draw_State() = saved_->draw;
    GR_State3D() = saved_->state3d;
    GR_Apply3D();
    if (saved_->target >= 0) Surface_SetTarget(saved_->target);
}

void GR_PaintPicture(int32_t tex, double x, double y, double w, double h) {
    const RTextureSlot* t = GR_Texture_Get(tex);
    if (!t || t->w <= 0 || t->h <= 0) return;
    GR_Draw_Transformed(tex, 0xFFFFFF, 1.0, 0, w / t->w, h / t->h, x, y, 0, 0);
}
