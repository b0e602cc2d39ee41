// The drawn views and the mouse's way from the window into the room.
#include "graphics/Room_Views.h"

#include "graphics/GR_Display.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "world/Room_Class.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"

#include <algorithm>
#include <cmath>
#include <numbers>

DrawnViewState& DrawnViews() {
    return g_Run->Get<DrawnViewState>();
}

void DrawnViews_Clear() {
    DrawnViews() = DrawnViewState{};
}

void DrawnViews_Fill(const CRoom& room) {
    DrawnViewState& t = DrawnViews();
    for (size_t i = 0; i < room.r_view.size() && i < t.entries.size(); ++i) {
        RDrawnView& e = t.entries[i];
        const CView& v = room.r_view[i];
        e = RDrawnView{};
        if (!room.r_enableviews || !v.visible) continue;
        e.inuse = true;
        e.xview = v.xview;
        e.yview = v.yview;
        e.wview = v.wview;
        e.hview = v.hview;
        e.xport = v.xport;
        e.yport = v.yport;
        e.wport = v.wport;
        e.hport = v.hport;
        e.angle = v.angle;
    }
    t.count = int32_t(
        std::count_if(t.entries.begin(), t.entries.end(), [](const RDrawnView& e) { return e.inuse; }));
}

RPointD Mouse_WindowToRegion(RPointD p, int32_t cw, int32_t ch, int32_t rw, int32_t rh, double scale) {
    // Without a region there is nothing to scale into.
    if (rw <= 0 || rh <= 0) return {std::nearbyint(p.x), std::nearbyint(p.y)};
    if (scale == 0)
        return {std::nearbyint(p.x * rw / std::max(cw, 1)), std::nearbyint(p.y * rh / std::max(ch, 1))};
    double s = scale > 0 ? scale : std::min(double(cw) / rw, double(ch) / rh);
    if (!(s > 0)) return {0, 0};
    // The picture is centred; its offsets are whole pixels, halved towards zero.
    double left = std::trunc((cw - std::nearbyint(rw * s)) / 2);
    double top = std::trunc((ch - std::nearbyint(rh * s)) / 2);
    return {std::nearbyint((p.x - left) / s), std::nearbyint((p.y - top) / s)};
}

RPointD Mouse_RegionToRoomView(const RDrawnView& e, RPointD r) {
    if (!e.inuse || e.wport == 0 || e.hport == 0) return {std::nearbyint(r.x), std::nearbyint(r.y)};
    double a = (r.x - e.xport) * e.wview / e.wport;
    double b = (r.y - e.yport) * e.hview / e.hport;
    if (std::fabs(e.angle) < 0.01) return {std::nearbyint(a + e.xview), std::nearbyint(b + e.yview)};
    // Turned about the view's centre, back the way the view was turned for drawing.
    double theta = -e.angle * std::numbers::pi / 180;
    double c = std::cos(theta), s = std::sin(theta);
    double dx = a - e.wview / 2, dy = b - e.hview / 2;
    return {std::nearbyint(c * dx + e.wview / 2 + e.xview + s * dy),
            std::nearbyint(e.hview / 2 + e.yview - s * dx + c * dy)};
}

RPointD Mouse_RoomToRegionView(const RDrawnView& e, RPointD p) {
    if (!e.inuse || e.wview == 0 || e.hview == 0) return {std::nearbyint(p.x), std::nearbyint(p.y)};
    double a = (p.x - e.xview) * e.wport / e.wview;
    double b = (p.y - e.yview) * e.hport / e.hview;
    if (std::fabs(e.angle) < 0.01) return {std::nearbyint(a + e.xport), std::nearbyint(b + e.yport)};
    // Turned about the port's centre the way the view was turned for drawing.
    double theta = e.angle * std::numbers::pi / 180;
    double c = std::cos(theta), s = std::sin(theta);
    double dx = a - e.wport / 2, dy = b - e.hport / 2;
    return {std::nearbyint(c * dx + e.wport / 2 + e.xport + s * dy),
            std::nearbyint(e.hport / 2 + e.yport - s * dx + c * dy)};
}

RPointD Mouse_RegionToRoom(const DrawnViewState& views, RPointD r) {
    RPointD result{r.x, r.y};
    for (size_t i = views.entries.size(); i-- > 0;) {
        const RDrawnView& e = views.entries[i];
        if (!e.inuse) continue;
        result = Mouse_RegionToRoomView(e, r);
        if (result.x >= e.xview && result.x < e.xview + e.wview && result.y >= e.yview &&
            result.y < e.yview + e.hview)
            break;
    }
    return result;
}

RPointD Mouse_RoomPosition() {
    const InputState& in = Run_Global().Input;
    RPointD p{double(in.WindowMouseX), double(in.WindowMouseY)};
    // With no picture shown the window point is the region point.
    if (Platform_DeviceExists() && Platform_WindowExists()) p = Display_WindowToRegion(p);
    return Mouse_RegionToRoom(DrawnViews(), p);
}
