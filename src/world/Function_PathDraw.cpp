// draw_path: a path's line drawn by the graphics, where the paths live.
#include "graphics/GR_Draw.h"
#include "graphics/Graphics_Texts.h"
#include "core/Resource_Table.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"
#include "world/Path_Class.h"

namespace {

// The interpolated line of the path, at its own coordinates when absolute, else moved so that its
// first point lies at (x, y).
ZV_FUNCTION(f_draw_path) {
    CArgs a{args, argc};
    const CPath* p = Path_Table().Get(a.Int32(0));
    if (!p) {
        ShowErrorInContext(GraphicsText::DrawPath, false);
        return;
    }
    const std::vector<RIntPoint>& pts = p->Line();
    if (pts.empty()) return;
    double dx = 0, dy = 0;
    if (!a.Bool(3) && !p->Points().empty()) {
        dx = a.Real(1) - p->Points()[0].x;
        dy = a.Real(2) - p->Points()[0].y;
    }
    for (size_t i = 1; i < pts.size(); ++i)
        GR_DrawLine(pts[i - 1].x + dx, pts[i - 1].y + dy, pts[i].x + dx, pts[i].y + dy);
}

const RFunctionEntry kPathDrawFunctions[] = {
    {"draw_path", 4, f_draw_path},
};

} // namespace

ZV_FUNCTION_FAMILY(WorldPathDrawing, kPathDrawFunctions);
