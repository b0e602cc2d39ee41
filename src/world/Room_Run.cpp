// Starting, changing and ending rooms: the running copy of a room with its instances, kept states
// of persistent rooms, carried persistent instances, views that follow instances, and what the main
// loop asks of the running room (speed, drawing, scrolling).
#include "world/Room_Run.h"
#include "graphics/Graphics_Room.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Room_Draw.h"

#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "world/Room_Main.h"
#include "graphics/Room_Views.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Request.h"
#include "world/World_Game.h"
#include "world/World_Texts.h"
#include "script/Code_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"

#include <algorithm>
#include <cmath>

RoomRunState::~RoomRunState() = default;

RoomRunState& Room_Run() {
    return g_Run->Get<RoomRunState>();
}

CRunRoom* Room_Running() {
    RoomRunState& r = Room_Run();
    // current is -1 between rooms; the range check also refuses a number with no slot in kept.
    if (r.current < 0 || r.current >= int32_t(r.kept.size())) return nullptr;
    return r.kept[size_t(r.current)].get();
}

int32_t Room_Current() {
    return Room_Run().current;
}

std::string Room_Name(int32_t n) {
    return Room_Table().Exists(n) ? Room_Table().names[size_t(n)] : "<undefined>";
}

namespace {

// A running copy of room n with its placed instances made live.
std::unique_ptr<CRunRoom> MakeRunning(int32_t n) {
    auto run = std::make_unique<CRunRoom>();
    const CRoom* res = Room_Table().Get(n);
    // With no resource at n, the running copy keeps a default-constructed room.
    if (res) run->room.Assign(*res);
    for (const RRoomInstance& ri : run->room.r_startinstance) {
        auto* inst = new CInstance();
        inst->Create(ri.x, ri.y, ri.id, ri.object);
        // The creation code is only stored here; RoomStart runs it, and only on a room's first
        // visit.
        inst->i_initcode = ri.code;
        inst->SetImageScaleX(ri.xscale);
        inst->SetImageScaleY(ri.yscale);
        inst->i_imageblend = ri.blend;
        inst->i_imagealpha = ri.alpha;
        inst->SetImageAngle(ri.angle);
        run->inst.Add(inst);
    }
    return run;
}

void RoomStart(int32_t n, bool isGameStart) {
    RunGlobal& rg = Run_Global();
    rg.RoomChangeRequest = kRequestNone;
    io_clear();
    RoomRunState& r = Room_Run();
    // Grows kept so that slot n exists even for a number past the slots sized at game start.
    if (int32_t(r.kept.size()) < n + 1) r.kept.resize(size_t(n) + 1);
    r.current = n;
    // A filled slot is a persistent room kept from an earlier visit, so its create events and
    // creation codes are not run again.
    bool visited = r.kept[size_t(n)] != nullptr;
    if (!visited) r.kept[size_t(n)] = MakeRunning(n);
    CRunRoom& run = *r.kept[size_t(n)];
    Instance_SetTable(&run.inst);
    Display_RoomStart(run.room);
    if (!run.room.r_caption.empty()) Platform_WindowSetCaption(run.room.r_caption);
    if (isGameStart) Platform_WindowSetVisible(true);

    // before counts only the room's own instances, so the carried copies appended below get no
    // create event here.
    size_t before = run.inst.list.size();
    for (auto& c : r.carried) {
        for (CInstance* i : run.inst.list)
            if (i->i_id == c->i_id) i->i_marked = true;
        auto* inst = new CInstance();
        inst->Assign(*c);
        run.inst.Add(inst);
    }
    r.carried.clear();

    if (!visited) {
        // With CreateBeforeCode, each instance runs its create event before its creation code;
        // otherwise the code runs first and the create event follows.
        bool createFirst = rg.Settings.CreateBeforeCode;
        // The second bound ends the loop early if the list has become shorter than before during
        // the events.
        for (size_t p = 0; p < before && p < run.inst.list.size(); ++p) {
            CInstance* inst = run.inst.list[p];
            if (inst->i_marked) continue;
            if (createFirst) PerformEvent(inst, inst, EV_CREATE, 0);
            if (!inst->i_initcode.empty())
                Room_RunCreationCode(inst->i_initcode, inst,
                                     "creation code for instance " + std::to_string(inst->i_id) +
                                         " in room " + Room_Name(n));
            if (!createFirst) PerformEvent(inst, inst, EV_CREATE, 0);
        }
    }
    if (isGameStart) PerformEventForAll(EV_OTHER, EV_OTHER_GAME_START);
    if (!visited && !run.room.r_code.empty()) {
        // A throwaway instance at 0,0 serves as self for the room's creation code.
        CInstance temp(0, 0);
        Room_RunCreationCode(run.room.r_code, &temp, "creation code of room " + Room_Name(n));
    }
    PerformEventForAll(EV_OTHER, EV_OTHER_ROOM_START);
    // If a start event asked for another room, or automatic drawing is off, the draw is skipped
    // and PendingTransition kept; Transition_Play is told which case it is.
    const bool draw = rg.RoomChangeRequest == kRequestNone && rg.AutomaticDraw;
    if (draw) Runner_DrawRoom();
    Transition_Play(draw);
    if (draw) rg.PendingTransition = 0;
}

void RoomEnd(bool isGameEnd) {
    RoomRunState& r = Room_Run();
    CRunRoom* run = Room_Running();
    if (!run) return;
    RunGlobal& rg = Run_Global();
    // The transition is prepared first, while the old room is still whole; on game end none is
    // prepared.
    if (!isGameEnd) Transition_Prepare(rg.PendingTransition);
    run->inst.RemoveMarked();
    int32_t kept = rg.RoomChangeRequest;
    rg.RoomChangeRequest = kRequestNone;
    PerformEventForAll(EV_OTHER, EV_OTHER_ROOM_END);
    if (isGameEnd) PerformEventForAll(EV_OTHER, EV_OTHER_GAME_END);
    // A request made by these events wins; otherwise the one being handled stays.
    if (rg.RoomChangeRequest == kRequestNone) rg.RoomChangeRequest = kept;
    r.carried.clear();
    for (CInstance* i : run->inst.list) {
        // Each unmarked persistent instance is copied into carried and the original is marked, so
        // it no longer counts in a kept room; marked instances are removed at that room's next
        // end.
        if (i->i_marked || !i->i_persistent) continue;
        auto copy = std::make_unique<CInstance>();
        copy->Assign(*i);
        r.carried.push_back(std::move(copy));
        i->i_marked = true;
    }
    if (!run->room.r_persistent) {
        Instance_SetTable(nullptr);
        // A room that is not persistent loses its running copy, so its next visit rebuilds it from
        // the resource and runs its creation code again.
        r.kept[size_t(r.current)].reset();
    }
    Instance_SetTable(nullptr);
    r.current = -1;
}

// Wide arithmetic: view fields come from the game data and may be anything.
int64_t ClampView(int64_t v, int64_t size, int64_t room) {
    if (v < 0) v = 0;
    if (v + size > room) v = room - size;
    return v;
}

// With border 32, size 320 and view 0: pos 10 gives -22 (ClampView then makes it 0), pos 300 gives
// 12, and pos 100 keeps 0. When twice the border reaches the size, the view is centred on pos
// instead.
int64_t Follow(int64_t pos, int64_t view, int64_t size, int64_t border) {
    if (2 * border < size) {
        if (pos - border < view) return pos - border;
        if (pos + border > view + size) return pos + border - size;
        return view;
    }
    return pos - size / 2;
}

int32_t Narrow(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

bool Room_NameCreationCode() {
    // Compiled only for their names, which are then numbered the same in every run, whatever rooms a
    // player visits first: saved games store variables by number. Faults are reported when the code
    // runs, as before.
    for (int32_t n = 0; n < Room_Table().Count(); ++n) {
        const CRoom* room = Room_Table().Get(n);
        if (!room) continue;
        auto name = [](const std::string& text) {
            if (text.empty()) return;
            CCode code(text, false);
            // Clears the error state, so a failed compile here leaves no pending error for later
            // code.
            if (!code.Compile()) Code_ClearError();
        };
        for (const RRoomInstance& ri : room->r_startinstance) name(ri.code);
        name(room->r_code);
    }
    return true;
}

void Room_RunCreationCode(const std::string& text, CInstance* self, const std::string& what) {
    // self is passed as both self and other; on either failure the message is read before the
    // error state is cleared, then shown after the text that names the code.
    CCode code(text, false);
    if (!code.Compile()) {
        std::string message = Code_ErrorText();
        Code_ClearError();
        ShowError(WorldText::RoomCodeCompile + what + "\r" + message, false);
        return;
    }
    RValue result;
    if (!code.Execute(self, self, result)) {
        std::string message = Code_ErrorText();
        Code_ClearError();
        ShowError(WorldText::RoomCodeExecute + what + "\r" + message, false);
    }
}

bool Room_Exists(int room) {
    return Room_Table().Exists(room);
}

int Room_First() {
    return Room_Order().empty() ? -1 : Room_Order().front();
}

void Room_GameStart(int room) {
    RoomRunState& r = Room_Run();
    Instance_SetTable(nullptr);
    DrawnViews_Clear();
    r.kept.clear();
    // Every room number gets an empty slot, so each room starts fresh; a room not in the table
    // leaves current at -1 with nothing running.
    r.kept.resize(size_t(Room_Table().Count()));
    r.carried.clear();
    r.current = -1;
    if (Room_Exists(room)) RoomStart(room, true);
}

void Room_GameEnd() {
    // Ends the room while it still runs so its room end and game end events fire, then drops every
    // kept room, persistent ones included.
    RoomEnd(true);
    RoomRunState& r = Room_Run();
    Instance_SetTable(nullptr);
    r.kept.clear();
    r.carried.clear();
    r.current = -1;
}

void Room_Change(int room) {
    RoomEnd(false);
    RunGlobal& rg = Run_Global();
    // A request made during the room end replaces the one being handled.
    int32_t req = rg.RoomChangeRequest;
    // Example: changing to 3 while the end events ask for 5 starts room 5. A request below zero
    // other than kRequestNone stops the change, leaving no room running.
    if (req != room && req != kRequestNone) {
        if (req < 0) return;
        room = req;
    }
    if (Room_Exists(room)) RoomStart(room, false);
}

int Room_CurrentSpeed() {
    CRunRoom* run = Room_Running();
    if (!run) return 30;
    // The running copy is raised to at least 1, so callers never get 0 or less; 30 is returned
    // when no room runs.
    if (run->room.r_speed < 1) run->room.r_speed = 1;
    return run->room.r_speed;
}

void Room_FollowViews() {
    CRunRoom* run = Room_Running();
    if (!run || !run->room.r_enableviews) return;
    CRoom& room = run->room;
    for (CView& v : room.r_view) {
        if (!v.visible) continue;
        const CInstance* target = nullptr;
        // An index at or above kInstanceIdBase names one instance by id; a lower index names an
        // object, and the first unmarked instance from OfObjectRecursive is followed.
        if (v.index >= kInstanceIdBase) {
            for (const CInstance* i : run->inst.list)
                if (i->i_id == v.index && !i->i_marked) {
                    target = i;
                    break;
                }
        } else if (Object_Table().Exists(v.index)) {
            for (const CInstance* i : run->inst.OfObjectRecursive(v.index))
                if (!i->i_marked) {
                    target = i;
                    break;
                }
        }
        if (!target) continue;
        // NaN gives 0; any other position is rounded and held within plus or minus 1e9 before the
        // int cast.
        auto round = [](double d) { return d == d ? int32_t(std::clamp(std::nearbyint(d), -1e9, 1e9)) : 0; };
        int32_t x = round(target->i_x), y = round(target->i_y);
        int64_t nx = ClampView(Follow(x, v.xview, v.wview, v.hborder), v.wview, room.r_width);
        int64_t ny = ClampView(Follow(y, v.yview, v.hview, v.vborder), v.hview, room.r_height);
        // A negative speed means no limit; otherwise the move is capped, for example xview 100,
        // hspeed 4 and target 150 give 104.
        if (v.hspeed >= 0)
            nx = std::clamp<int64_t>(nx, int64_t(v.xview) - v.hspeed, int64_t(v.xview) + v.hspeed);
        if (v.vspeed >= 0)
            ny = std::clamp<int64_t>(ny, int64_t(v.yview) - v.vspeed, int64_t(v.yview) + v.vspeed);
        v.xview = Narrow(nx);
        v.yview = Narrow(ny);
    }
}

void Room_Draw() {
    CRunRoom* run = Room_Running();
    if (!run) return;
    // Views are moved before they are collected and the room drawn, so this frame shows the
    // followed position.
    Room_FollowViews();
    DrawnViews_Fill(run->room);
    const RunGlobal& rg = Run_Global();
    RoomDrawInputs in;
    in.cursorSprite = rg.cursor_sprite;
    in.stepCounter = rg.CursorFrame;
    GR_DrawRoom(run->room, in);
    std::string caption = Run_Caption(run->room.r_caption);
    // The caption passes through Run_Caption and is set only when the window shows something else.
    if (Platform_WindowExists() && caption != Platform_WindowGetCaption()) Platform_WindowSetCaption(caption);
}

const CRoom* DrawRoom_Current() {
    CRunRoom* run = Room_Running();
    return run ? &run->room : nullptr;
}

void Room_ScrollBackgrounds() {
    CRunRoom* run = Room_Running();
    if (!run) return;
    for (CBack& b : run->room.r_background) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

int32_t Room_OrderPrevious(int32_t numb) {
    const auto& order = Room_Order();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == numb) return i == 0 ? -1 : order[i - 1];
    return -1;
}

int32_t Room_OrderNext(int32_t numb) {
    const auto& order = Room_Order();
    for (size_t i = order.size(); i-- > 0;)
        if (order[i] == numb) return i + 1 >= order.size() ? -1 : order[i + 1];
    return -1;
}

void Room_Goto(int32_t index, int32_t transition) {
    // The request is made first; for a missing room the fatal error follows and the request
    // becomes kRequestAbort.
    RequestRoom(index, transition);
    if (!Room_Exists(index)) {
        ShowError(WorldText::UnexistingRoom + std::to_string(index), true);
        Run_Global().RoomChangeRequest = kRequestAbort;
    }
}

void Room_GotoPrevious() {
    int32_t prev = Room_OrderPrevious(Room_Current());
    if (prev < 0) {
        ShowError(WorldText::BeforeFirstRoom, true);
        return;
    }
    Room_Goto(prev, Run_Global().PendingTransition);
}

void Room_GotoNext() {
    int32_t next = Room_OrderNext(Room_Current());
    if (next < 0) {
        ShowError(WorldText::AfterLastRoom, true);
        return;
    }
    Room_Goto(next, Run_Global().PendingTransition);
}
