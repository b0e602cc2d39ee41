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
    const CPath* p = Path_Table().Get(Value_RoundInt(args[0].val));
    if (!p) {
        ShowErrorInContext(GraphicsText::DrawPath, false);
        return;
    }
    const std::vector<RIntPoint>& pts = p->Line();
    if (pts.empty()) return;
    double dx = 0, dy = 0;
    if (args[3].val < 0.5 && !p->Points().empty()) {
        dx = args[1].val - p->Points()[0].x;
        dy = args[2].val - p->Points()[0].y;
    }
    for (size_t i = 1; i < pts.size(); ++i)
        GR_DrawLine(pts[i - 1].x + dx, pts[i - 1].y + dy, pts[i].x + dx, pts[i].y + dy);
}

const RFunctionEntry kPathDrawFunctions[] = {
    {"draw_path", 4, f_draw_path},
};

} // namespace

ZV_FUNCTION_FAMILY(WorldPathDrawing, kPathDrawFunctions);
