// Starting, changing and ending rooms: the running copy of a room, the kept states of persistent
// rooms, and what the main loop asks of the running room (speed, drawing, scrolling).
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "runner/Room_Class.h"
#include "runner/Room_Main.h"
#include "runner/Run_Global.h"
#include "runner/Run_Hooks.h"

#include <algorithm>
#include <memory>

namespace {

// current is -1 when no room runs. kept is indexed by room number and grows on demand in
// RoomStart.
struct RoomRunState {
    int32_t current = -1;
    // One slot per room number: the running copy, kept between visits when the room is persistent.
    std::vector<std::unique_ptr<CRoom>> kept;
};

RoomRunState& Run() { return g_Run->Get<RoomRunState>(); }

// Returns null for -1 or an index past the table, such as after Room_GameEnd.
CRoom* Running() {
    RoomRunState& r = Run();
    if (r.current < 0 || r.current >= int32_t(r.kept.size())) return nullptr;
    return r.kept[r.current].get();
}

// The drawing area: the visible views' ports when views are on, else the room.
void SizeRegion(const CRoom& room) {
    // Example: views on, with one visible view at port (0, 0) sized 640×480, gives 640×480; no
    // visible view leaves 8×8. The size is clamped to the desktop and kept at least 1. Device and
    // window change only when the drawing area differs, so revisiting a room of the same size
    // leaves them alone. At Scaling 200 a windowed 640×480 becomes 1280×960 and is then centred; a
    // full-screen window keeps its size.
    int32_t w = room.r_width, h = room.r_height;
    if (room.r_enableviews) {
        w = 8;
        h = 8;
        for (const CView& v : room.r_view) {
            if (!v.visible) continue;
            w = std::max(w, v.xport + v.wport);
            h = std::max(h, v.yport + v.hport);
        }
    }
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    if (dw > 0) w = std::min(w, dw);
    if (dh > 0) h = std::min(h, dh);
    w = std::max(w, 1);
    h = std::max(h, 1);
    int32_t cw = 0, ch = 0;
    Platform_DeviceGetDrawingArea(cw, ch);
    if (cw != w || ch != h) {
        const GameSettings& s = Run_Global().Settings;
        Platform_DeviceSetDrawingArea(w, h);
        Platform_DeviceSetRegion(w, h, s.Scaling / 100.0);
        if (!Platform_WindowGetFullScreen()) {
            double scale = s.Scaling > 0 ? s.Scaling / 100.0 : 1.0;
            Platform_WindowSetClientSize(int32_t(w * scale), int32_t(h * scale));
            Platform_WindowCenter();
        }
    }
}

// Room n must exist, because Room_Table().Get(n) is dereferenced; callers check Room_Exists. A
// kept copy is reused, so a persistent room resumes where it was left. Otherwise a fresh copy is
// made from the table.
void RoomStart(int32_t n, bool isGameStart) {
    RunGlobal& rg = Run_Global();
    rg.RoomChangeRequest = kRequestNone;
    io_clear();
    RoomRunState& r = Run();
    if (int32_t(r.kept.size()) < n + 1) r.kept.resize(n + 1);
    r.current = n;
    if (!r.kept[n]) {
        auto copy = std::make_unique<CRoom>();
        copy->Assign(*Room_Table().Get(n));
        r.kept[n] = std::move(copy);
    }
    CRoom& room = *r.kept[n];
    if (Platform_DeviceExists()) SizeRegion(room);
    if (!room.r_caption.empty()) Platform_WindowSetCaption(room.r_caption);
    if (isGameStart) Platform_WindowSetVisible(true);
}

// Dropping a non-persistent copy makes its next visit start from the table again.
void RoomEnd() {
    RoomRunState& r = Run();
    CRoom* room = Running();
    if (room && !room->r_persistent) r.kept[r.current].reset();
}

} // namespace

bool Room_Exists(int room) { return Room_Table().Exists(room); }

int Room_First() { return Room_Order().empty() ? -1 : Room_Order().front(); }

void Room_GameStart(int room) {
    // Copies kept by the previous game are discarded, so persistent rooms start fresh in a new
    // game.
    Run().kept.clear();
    Run().kept.resize(Room_Table().Count());
    if (Room_Exists(room)) RoomStart(room, true);
}

void Room_GameEnd() {
    RoomEnd();
    Run().kept.clear();
    Run().current = -1;
}

void Room_Change(int room) {
    RoomEnd();
    if (Room_Exists(room)) RoomStart(room, false);
}

// A speed below 1 is raised to 1 in the room itself, so the main loop's 1000000 / speed never
// divides by zero. With no room the speed is 30.
int Room_CurrentSpeed() {
    CRoom* room = Running();
    if (!room) return 30;
    if (room->r_speed < 1) room->r_speed = 1;
    return room->r_speed;
}

void Room_Draw() {
    CRoom* room = Running();
    if (!room || !Platform_DeviceExists()) return;
    if (room->r_showcolor) Platform_DeviceClear(room->r_color, 1.0);
}

// Each background moves by its speeds once per frame; positions are not wrapped here.
void Room_ScrollBackgrounds() {
    CRoom* room = Running();
    if (!room) return;
    for (CBack& b : room->r_background) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}
