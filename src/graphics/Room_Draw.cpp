// Drawing the running room: per view the background colour, the backgrounds, the instances, tiles and
// particle systems merged in depth order, the foregrounds and the cursor sprite.
#include "graphics/Room_Draw.h"

#include "graphics/Background_Class.h"
#include "graphics/GR_Display.h"
#include "graphics/GR_Draw.h"
#include "graphics/Graphics_Particles.h"
#include "graphics/Graphics_Room.h"
#include "graphics/Sprite_Class.h"
#include "platform/Platform_Device.h"
#include "world/Room_Class.h"
#include "graphics/Room_Views.h"
#include "core/Run_State.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Multiplies an instance's angle in degrees to get the radians GR_Draw_Transformed takes.
constexpr double kRadians = 3.14159265358979323846 / 180;

// Per-run drawing state fetched through g_Run; currentView holds the view being drawn and is 0
// outside GR_DrawRoom, which is what GR_CurrentView reports.
struct RoomDrawState {
    int32_t currentView = 0;
    std::vector<int32_t> tileOrder; // kept between frames so drawing allocates nothing once warm
    // Refilled each frame by DrawParticles_Systems; DrawMerged draws them in list order, so it
    // expects them in descending depth.
    std::vector<RDrawParticleSystem> systems;
};

RoomDrawState& State() {
    return g_Run->Get<RoomDrawState>();
}

struct Region {
    double left, top, right, bottom;
};

// Draws each visible background of one layer (foreground or not) tiled over the region; an index
// with no background in the table is skipped.
void DrawBackgrounds(const CRoom& room, const Region& r, bool foreground) {
    for (const CBack& b : room.r_background) {
        if (!b.visible || b.foreground != foreground) continue;
        const CBackground* bg = Background_Table().Get(b.index);
        if (!bg) continue;
        GR_Draw_Tiled(bg->i_tex, b.htiled, b.vtiled, b.alpha, b.blend, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, b.xscale, b.yscale, b.x, b.y, 0, 0);
    }
}

// Culls the tile against the region by its scaled extent; swapping handles negative scales, e.g. x
// 100, w 32, xscale -1 gives 68..100.
void DrawTile(const RTile& t, const Region& r) {
    double x1 = t.x, x2 = t.x + t.w * t.xscale, y1 = t.y, y2 = t.y + t.h * t.yscale;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 > r.right || x2 < r.left || y1 > r.bottom || y2 < r.top) return;
    const CBackground* bg = Background_Table().Get(t.index);
    if (!bg) return;
    GR_Draw_Part(bg->i_tex, t.blend, t.alpha, 0, t.xo, t.yo, t.w, t.h, t.x, t.y, t.xscale, t.yscale);
}

// An instance with a draw event draws itself; otherwise its sprite's subimage floor(image) is
// drawn, through the transformed path only when scale, angle, blend or alpha differ from the plain
// values.
void DrawInstance(const RDrawInstance& d) {
    if (d.hasDrawEvent) {
        DrawWorld_PerformDraw(d.inst);
        return;
    }
    const CSprite* s = Sprite_Table().Get(d.sprite);
    if (!s) return;
    int32_t tex = s->Texture(std::floor(d.image));
    if (d.xscale != 1 || d.yscale != 1 || d.angle != 0 || d.blend != 0xFFFFFF || d.alpha != 1)
        GR_Draw_Transformed(tex, d.blend, d.alpha, d.angle * kRadians, d.xscale, d.yscale, d.x, d.y,
                            s->i_xorig, s->i_yorig);
    else
        GR_Draw_Simple(tex, d.x - s->i_xorig, d.y - s->i_yorig);
}

// Instances, tiles and particle systems in descending depth; at equal depth the instance first, so
// the tile lies over it, and a particle system over both.
void DrawMerged(const CRoom& room, const Region& r) {
    const std::vector<int32_t>& tiles = State().tileOrder;
    const std::vector<RDrawParticleSystem>& systems = State().systems;
    size_t j = 0, k = 0;
    int32_t i = 0;
    RDrawInstance d;
    bool have = false;
    // Each pass draws exactly one instance, tile or particle system, or ends the loop.
    for (;;) {
        if (!have) {
            // Invisible or marked instances are passed over without drawing.
            while (i < DrawWorld_InstanceCount()) {
                DrawWorld_InstanceAt(i, d);
                if (d.visible && !d.marked) break;
                ++i;
            }
            have = i < DrawWorld_InstanceCount();
        }
        while (j < tiles.size() && !room.r_tile[size_t(tiles[j])].visible) ++j;
        bool tileLeft = j < tiles.size();
        if (!have && !tileLeft) break;
        // next is the greater depth of the pending instance and the pending tile, the next item
        // drawn.
        double next = have ? d.depth : room.r_tile[size_t(tiles[j])].depth;
        if (tileLeft) next = std::max(next, double(room.r_tile[size_t(tiles[j])].depth));
        // A system strictly deeper goes first; at equal depth it waits, so it lands over both.
        if (k < systems.size() && systems[k].depth > next) {
            DrawParticles_Draw(systems[k++].system);
            continue;
        }
        // A tile wins only when strictly deeper, so at equal depth the instance is drawn first.
        // With all three at depth 0: instance, then tile, then the system after the loop.
        if (!have || (tileLeft && room.r_tile[size_t(tiles[j])].depth > d.depth)) {
            DrawTile(room.r_tile[size_t(tiles[j])], r);
            ++j;
        } else {
            DrawInstance(d);
            have = false;
            ++i;
        }
    }
    // Systems shallower than every instance and tile are drawn last.
    for (; k < systems.size(); ++k) DrawParticles_Draw(systems[k].system);
}

// The cursor sprite follows the mouse's room position, animated by the step counter; without a
// sprite nothing is drawn.
void DrawCursor(const RoomDrawInputs& in) {
    const CSprite* s = Sprite_Table().Get(in.cursorSprite);
    if (!s) return;
    RPointD m = Mouse_RoomPosition();
    GR_Draw_Transformed(s->Texture(double(in.stepCounter)), 0xFFFFFF, 1, 0, 1, 1, m.x, m.y, s->i_xorig,
                        s->i_yorig);
}

// Back to front: background colour, backgrounds, the depth-merged world, foregrounds, cursor.
void DrawView(const CRoom& room, const Region& r, const RoomDrawInputs& in) {
    if (room.r_showcolor) GR_Clear(room.r_color, 1);
    DrawBackgrounds(room, r, false);
    DrawMerged(room, r);
    DrawBackgrounds(room, r, true);
    DrawCursor(in);
}

// Fills tileOrder with tile indices in descending depth; the stable sort keeps room order among
// equal depths.
void SortTiles(const CRoom& room) {
    std::vector<int32_t>& order = State().tileOrder;
    order.resize(room.r_tile.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = int32_t(k);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return room.r_tile[size_t(a)].depth > room.r_tile[size_t(b)].depth;
    });
}

} // namespace

void GR_DrawRoom(const CRoom& room, const RoomDrawInputs& in) {
    RoomDrawState& st = State();
    // Instances, tiles and particle systems are sorted once per frame, before any view, and every
    // view then reuses the same order.
    DrawWorld_SortInstances();
    SortTiles(room);
    DrawParticles_Systems(st.systems);
    if (room.r_enableviews) {
        int32_t aw = 0, ah = 0;
        Platform_DeviceGetDrawingArea(aw, ah);
        // Clears the whole drawing area, not just the view ports.
        if (room.r_clearViewBackground) {
            GR_SetViewport(0, 0, aw, ah);
            GR_Clear(Display().windowColor, 1);
        }
        // At most 8 views are drawn, whatever the room holds.
        for (int32_t v = 0; v < int32_t(room.r_view.size()) && v < 8; ++v) {
            const CView& view = room.r_view[size_t(v)];
            // A view of no room area would divide by zero; it shows nothing.
            if (!view.visible || view.wview == 0 || view.hview == 0) continue;
            st.currentView = v;
            GR_SetViewport(view.xport, view.yport, view.wport, view.hport);
            GR_SetProjection(view.angle, view.wview, view.hview, view.xview, view.yview);
            Region r{double(view.xview), double(view.yview), double(view.xview) + view.wview,
                     double(view.yview) + view.hview};
            // A rotated view widens the culling region by half the other side on each edge, e.g. a
            // 640×480 view at (0, 0) culls against -240..880 by -320..800; 64-bit sums keep the
            // arithmetic from overflowing.
            if (std::fabs(view.angle) >= 0.01) {
                int64_t x = view.xview, y = view.yview, w = view.wview, h = view.hview;
                r = Region{double(x - h / 2), double(y - w / 2), double(x + w + h / 2),
                           double(y + h + w / 2)};
            }
            DrawView(room, r, in);
        }
        // After the views, viewport and projection are reset to the device region so later drawing
        // works in window pixels.
        int32_t rw = 0, rh = 0;
        double scale = 0;
        Platform_DeviceGetRegion(rw, rh, scale);
        GR_SetViewport(0, 0, rw, rh);
        GR_SetProjection(0, rw, rh, 0, 0);
    } else {
        // Without views the room is drawn once at its own size.
        st.currentView = 0;
        GR_SetViewport(0, 0, room.r_width, room.r_height);
        GR_SetProjection(0, room.r_width, room.r_height, 0, 0);
        DrawView(room, Region{0, 0, double(room.r_width), double(room.r_height)}, in);
    }
    st.currentView = 0;
}

int32_t GR_CurrentView() {
    return State().currentView;
}
