// The views as last drawn, and the way from a point in the window to a point in the room: window
// to region by the window scaling, region to room through the drawn views.
#pragma once

#include <array>
#include <cstdint>

class CRoom;

// One drawn view: the room rectangle it shows, the port it was drawn into, its angle in degrees.
struct RDrawnView {
    bool inuse = false;
    double xview = 0, yview = 0, wview = 0, hview = 0;
    double xport = 0, yport = 0, wport = 0, hport = 0;
    double angle = 0;
};

// Lives from one room drawing to the next; 32 entries, of which room drawing fills 0 to 7.
struct DrawnViewState {
    std::array<RDrawnView, 32> entries{};
    int32_t count = 0; // entries in use
};

DrawnViewState& DrawnViews();
void DrawnViews_Clear();
// Enters the room's visible views (slots 0 to 7) when its views are enabled; none otherwise.
void DrawnViews_Fill(const CRoom& room);

struct RPointD {
    double x = 0, y = 0;
};

// A point of the window's client area (cw x ch) to the region (rw x rh) shown there at scale s:
// 0 stretched over the client area, below 0 the largest factor that fits, above 0 that factor.
RPointD Mouse_WindowToRegion(RPointD p, int32_t cw, int32_t ch, int32_t rw, int32_t rh, double scale);
// A region point to the room through one drawn view (rounded to whole numbers).
RPointD Mouse_RegionToRoomView(const RDrawnView& e, RPointD r);
// A room point to the region through one drawn view: the way back of Mouse_RegionToRoomView
// (rounded to whole numbers).
RPointD Mouse_RoomToRegionView(const RDrawnView& e, RPointD p);
// A region point to the room through the highest-numbered drawn view that shows the result; the
// region point itself when no view was drawn.
RPointD Mouse_RegionToRoom(const DrawnViewState& views, RPointD r);
// The mouse as last reported to the window, in room coordinates through the present window
// scaling and the drawn views.
RPointD Mouse_RoomPosition();
