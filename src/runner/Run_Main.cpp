/*
 * Runs the game's main loop. It starts the game, runs each frame's event phases in a fixed order,
 * presents the picture, waits to hold the room speed, and acts on room change, end, restart and
 * load requests between frames. Game functions only record a request in RoomChangeRequest;
 * Run_HandleRequest carries it out after the frame, or before the first frame. With ZV_NO_WAIT
 * set, time comes from a virtual clock that waits advance instead of sleeping. Presented frames
 * can be saved as PNG files into the directory given by ZV_CAPTURE.
 */
#include "runner/Run_Main.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/Graphics_Runner.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"
#include "runner/Run_Error.h"
#include "runner/Run_Frame.h"
#include "runner/Run_Global.h"
#include "runner/Run_Hooks.h"
#include "runner/Runner_Texts.h"
#include "world/World_Runner.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

// VirtualNow is in microseconds and moves only in no-wait mode. FramesRun counts finished frames
// plus Run_WaitForInput passes, and is compared with Modes.MaxFrames.
struct MainLoopState {
    RunModes Modes;
    int64_t VirtualNow = 0;
    int64_t FramesRun = 0;
    bool Drawing = false; // the room is being drawn
    // Presents within one frame number (a room transition shows many): the first is captured under
    // the number alone, the k-th under the number and k.
    int64_t PresentFrame = -1;
    int32_t PresentsInFrame = 0;
};

MainLoopState& Loop() {
    return g_Run->Get<MainLoopState>();
}

// In no-wait mode the delay is added to the virtual clock and nothing sleeps. Example with a 5000
// µs delay: a 4 ms sleep, then messages are pumped until the end time. Zero-length naps happen
// only while more than 200 µs remain. A clock that goes backwards ends the wait.
void Wait(int64_t delay) {
    if (delay <= 0) return;
    if (Loop().Modes.NoWait) {
        Loop().VirtualNow += delay;
        return;
    }
    int64_t start = Run_Time();
    int64_t end = start + delay;
    // A coarse sleep for most of a long wait, then short naps while messages are pumped.
    if (delay >= 2000) Platform_SleepMs(int32_t((delay - 1000) / 1000));
    while (true) {
        int64_t now = Run_Time();
        if (now >= end || now < start) break;
        Platform_PumpMessages();
        if (end - now > 200) Platform_SleepMs(0);
    }
}

// Each key acts only when its setting allows it. keyboard_lastkey is cleared so the key is not
// handled again. Quick-save files are named from GameId; GameId 42 gives "_save42.sav".
// Screenshots take the first unused number from 100 upward, and no file is written if the
// presented picture cannot be read.
void HandleFunctionKeys() {
    RunGlobal& rg = Run_Global();
    InputState& in = rg.Input;
    const GameSettings& s = rg.Settings;
    int32_t key = in.keyboard_lastkey;
    if (s.LetF1 && key == 112) {
        in.keyboard_lastkey = 0;
        GameInfo_Show();
        io_clear();
    } else if (s.LetEsc && key == 27) {
        in.keyboard_lastkey = 0;
        rg.RoomChangeRequest = kRequestEnd;
    } else if (s.LetF4 && key == 115) {
        in.keyboard_lastkey = 0;
        Display_SetFullScreen(!Display_FullScreen());
    } else if (s.LetF5F6 && key == 116) {
        in.keyboard_lastkey = 0;
        Game_SaveQuick("_save" + std::to_string(rg.GameId) + ".sav");
    } else if (s.LetF5F6 && key == 117) {
        in.keyboard_lastkey = 0;
        Game_LoadNow("_save" + std::to_string(rg.GameId) + ".sav");
    } else if (s.LetF9 && key == 120) {
        in.keyboard_lastkey = 0;
        int n = 100;
        while (std::filesystem::exists("screenshot" + std::to_string(n) + ".png")) ++n;
        std::vector<uint8_t> px;
        int32_t w = 0, h = 0;
        if (Platform_DeviceReadPresented(px, w, h)) {
            TBitmap32 bm;
            bm.s_w = w;
            bm.s_h = h;
            bm.s_data = std::move(px);
            TBitmap32_SavePNG(bm, "screenshot" + std::to_string(n) + ".png");
        }
    }
}

void DrawIfAutomatic() {
    if (Run_Global().AutomaticDraw) Run_DrawRoom();
}

void EndFrame() {
    RunGlobal& rg = Run_Global();
    rg.FrameCounter += 1;
    rg.CursorFrame += 1;
    Input_EndFrame();
    Surface_EndFrame();
}

// Each event phase may request a room change, which skips the rest of the frame; the phases that run
// no events of their own never stop it.
constexpr FramePhase kFramePhases[] = {
    {"previous positions", Frame_SavePrevious, false},
    {"begin step", Frame_BeginStep, true},
    {"time lines", Frame_TimeLines, true},
    {"alarms", Frame_Alarms, true},
    {"keyboard", Frame_Keyboard, true},
    {"joystick", Frame_Joystick, true},
    {"mouse", Frame_Mouse, true},
    {"step", Frame_Step, true},
    {"motion", Frame_Motion, true}, // end-of-path events
    {"outside", Frame_Outside, true},
    {"collisions", Frame_Collisions, true},
    {"end step", Frame_EndStep, true},
    {"particles", Frame_Particles, false},
    {"remove destroyed", Frame_RemoveDestroyed, false},
    {"draw", DrawIfAutomatic, false},
    {"scroll backgrounds", Room_ScrollBackgrounds, false},
    {"animation", Frame_Animation, false},
    {"end of frame", EndFrame, false},
};

// The whole value must parse as a decimal integer: "250" gives 250, while "12x", an empty string
// or an unset variable give def.
int64_t EnvInt(const char* name, int64_t def) {
    const char* v = std::getenv(name);
    if (!v || !*v) return def;
    char* end = nullptr;
    long long x = std::strtoll(v, &end, 10);
    return (end && *end == 0) ? int64_t(x) : def;
}

} // namespace

// The previous flag is restored rather than cleared, so a nested draw leaves the outer draw still
// marked. On an exception the flag is restored before rethrowing, so Runner_RoomDrawing cannot
// stay true.
void Run_DrawRoom() {
    MainLoopState& L = Loop();
    bool outer = L.Drawing;
    L.Drawing = true;
    try {
        Room_Draw();
    } catch (...) {
        L.Drawing = outer;
        throw;
    }
    L.Drawing = outer;
}

void Runner_SetAutomaticDraw(bool on) {
    Run_Global().AutomaticDraw = on;
}
bool Runner_RoomDrawing() {
    return Loop().Drawing;
}
void Runner_PresentFrame() {
    Run_Present();
}
void Runner_DrawRoom() {
    Run_DrawRoom();
}
void Runner_WaitVerticalBlank() {
    // Skipped in no-wait mode so virtual-clock runs never block on the display.
    if (!Loop().Modes.NoWait) Display_WaitVSync();
}

RunModes& Run_Modes() {
    return Loop().Modes;
}

// Returns false as soon as a phase marked stopIfPending leaves a request pending. The later
// phases, drawing and EndFrame included, do not run for that frame.
bool Run_FramePhasesAll() {
    for (const FramePhase& p : kFramePhases) {
        p.run();
        if (p.stopIfPending && Run_RequestPending()) return false;
    }
    return true;
}

// ZV_MAX_FRAMES -1 means no limit. ZV_NO_WAIT is on for any non-empty value except "0". A
// non-numeric ZV_SEED still sets HasSeed, with Seed 0.
void Run_ReadModes() {
    RunModes& m = Loop().Modes;
    m.MaxFrames = EnvInt("ZV_MAX_FRAMES", -1);
    const char* nw = std::getenv("ZV_NO_WAIT");
    m.NoWait = nw && *nw && std::string_view(nw) != "0";
    const char* seed = std::getenv("ZV_SEED");
    m.HasSeed = seed && *seed;
    m.Seed = uint32_t(EnvInt("ZV_SEED", 0));
    const char* cap = std::getenv("ZV_CAPTURE");
    m.CaptureDir = cap ? cap : "";
    const char* frames = std::getenv("ZV_CAPTURE_FRAMES");
    m.CaptureFrames = frames ? frames : "";
    const char* audio = std::getenv("ZV_AUDIO_OUT");
    m.AudioOut = audio ? audio : "";
}

// An empty list means every frame. Items are comma-separated numbers or lo-hi ranges; example
// "5,10-12" accepts frame 11 but not 7. An item that does not parse reads as 0.
bool Run_CaptureWanted(int64_t frame) {
    const std::string& list = Loop().Modes.CaptureFrames;
    if (list.empty()) return true;
    size_t i = 0;
    while (i < list.size()) {
        size_t comma = list.find(',', i);
        std::string item = list.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        size_t dash = item.find('-');
        char* end = nullptr;
        long long lo = std::strtoll(item.c_str(), &end, 10);
        long long hi = dash == std::string::npos ? lo : std::strtoll(item.c_str() + dash + 1, &end, 10);
        if (frame >= lo && frame <= hi) return true;
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return false;
}

// Microseconds, from the virtual clock in no-wait mode.
int64_t Run_Time() {
    if (Loop().Modes.NoWait) return Loop().VirtualNow;
    return Platform_MicroTime();
}

void Run_Sleep(int64_t microseconds) {
    Wait(microseconds);
}

// Stops on arrival, on an end or abort request, or when no input can come (script exhausted, or no
// player input possible). Each 50 ms pass counts as a frame: FrameCounter advances and the virtual
// clock gains 50000 µs. Example: MaxFrames 10 and FramesRun 7 stop on the third pass, since 7 + 1
// + 2 reaches 10, and request the end.
bool Run_WaitForInput(bool (*arrived)()) {
    constexpr int32_t kPassMs = 50;
    RunGlobal& rg = Run_Global();
    MainLoopState& L = Loop();
    int64_t passes = 0;
    bool got = false;
    while (true) {
        Platform_PumpMessages();
        if (arrived()) {
            got = true;
            break;
        }
        if (rg.RoomChangeRequest == kRequestEnd || rg.RoomChangeRequest == kRequestAbort) break;
        const bool scripted = Platform_InputScripted();
        if (scripted ? !Platform_InputScriptPending() : !Platform_PlayerInputPossible()) break;
        // The frame under way is number FramesRun + 1; the next pass would stand for the one after.
        if (L.Modes.MaxFrames >= 0 && L.FramesRun + 1 + passes >= L.Modes.MaxFrames) {
            rg.RoomChangeRequest = kRequestEnd;
            break;
        }
        ++passes;
        if (L.Modes.NoWait) L.VirtualNow += kPassMs * int64_t(1000);
        // A script needs no real time when the clock is virtual; a person always does.
        if (!L.Modes.NoWait || !scripted) Platform_SleepMs(kPassMs);
        ++rg.FrameCounter;
        if (scripted) Platform_BeginFrameInput(rg.FrameCounter + 1);
    }
    L.FramesRun += passes;
    return got;
}

// A room that does not exist shows an aborting error. The request becomes an abort, so the loop
// ends instead of changing to it.
void RequestRoom(int32_t index, int32_t transition) {
    RunGlobal& rg = Run_Global();
    rg.RoomChangeRequest = index;
    rg.PendingTransition = transition;
    if (!Room_Exists(index)) {
        ShowError(RunnerText::UnexistingRoom + std::to_string(index), true);
        rg.RoomChangeRequest = kRequestAbort;
    }
}

bool Run_RequestPending() {
    return Run_Global().RoomChangeRequest != kRequestNone;
}

void game_end() {
    Run_Global().RoomChangeRequest = kRequestEnd;
}
void game_restart() {
    Run_Global().RoomChangeRequest = kRequestRestart;
}
void game_load(const std::string& fname) {
    Run_Global().PendingLoadFile = fname;
    Run_Global().RoomChangeRequest = kRequestLoad;
}

// Order matters: events, globals, shown values and the random seed are reset before library init
// code runs. A failing init code or extension stops the start before any room begins. The first
// room starts last.
void Run_GameStart() {
    RunGlobal& rg = Run_Global();
    Event_RebuildLists();
    Variable_NewGlobals();
    rg.score = 0;
    rg.lives = -1;
    rg.cursor_sprite = -1;
    rg.show_score = true;
    rg.show_lives = rg.show_health = rg.show_score_set = false;
    rg.CursorFrame = 0;
    rg.PendingTransition = 0;
    Random_SeedGame(true);
    for (const std::string& code : rg.LibInitCode) {
        if (code.empty()) continue;
        std::string error;
        if (!Code_RunLibraryInit(code, error)) {
            ShowError(RunnerText::LibInitCompile + error, true);
            return;
        }
    }
    if (!Extension_InitAll()) return;
    Display_SetCursor(rg.Settings.ShowCursor ? 0 : -1);
    Room_GameStart(Room_First());
}

// The room ends first. The cursor is reset only when Extension_FinalizeAll reports success.
void Run_GameEnd() {
    Room_GameEnd();
    Particles_GameEnd();
    Actions_GameEnd();
    if (Extension_FinalizeAll()) Display_SetCursor(0);
    DataStructures_GameEnd();
    Sound_GameEnd();
}

// Returns false only for end or abort; GameRunning is cleared and the request stays set. Load and
// restart clear the request before acting; a room change clears it inside RoomStart. Other
// negative values fall through and return true.
bool Run_HandleRequest() {
    RunGlobal& rg = Run_Global();
    int32_t req = rg.RoomChangeRequest;
    if (req == kRequestEnd || req == kRequestAbort) {
        rg.GameRunning = false;
        return false;
    }
    if (req == kRequestLoad) {
        rg.RoomChangeRequest = kRequestNone;
        io_clear();
        Game_LoadNow(rg.PendingLoadFile);
    } else if (req == kRequestRestart) {
        rg.RoomChangeRequest = kRequestNone;
        Run_GameEnd();
        Run_GameStart();
    } else if (req >= 0) {
        Room_Change(req);
    }
    return true;
}

// Input for frame FrameCounter + 1 begins even when the frame is then skipped for game info, a
// splash, or freezing on lost focus. Without focus, input is cleared before the phases run.
void Run_Frame() {
    RunGlobal& rg = Run_Global();
    Platform_BeginFrameInput(rg.FrameCounter + 1);
    if (GameInfo_ShownInWindow() || Splash_ShownInWindow()) return;
    if (rg.Settings.FreezeOnLoseFocus && !Platform_WindowIsActive()) return;
    HandleFunctionKeys();
    if (!Platform_WindowIsActive()) io_clear();
    Run_FramePhasesAll();
}

// Presents are counted per frame number for capture names: the second present in frame 40 is saved
// as frame_40_2.png. A missing capture directory is created, and errors from creating it are
// ignored.
void Run_Present() {
    if (!Platform_DeviceExists()) return;
    Platform_DevicePresent();
    MainLoopState& L = Loop();
    int64_t frame = Run_Global().FrameCounter;
    L.PresentsInFrame = frame == L.PresentFrame ? L.PresentsInFrame + 1 : 1;
    L.PresentFrame = frame;
    if (!L.Modes.CaptureDir.empty() && Run_CaptureWanted(frame)) {
        TBitmap32 bm;
        if (Platform_DeviceReadPresented(bm.s_data, bm.s_w, bm.s_h)) {
            std::string name = "frame_" + std::to_string(frame);
            if (L.PresentsInFrame > 1) name.append(1, '_').append(std::to_string(L.PresentsInFrame));
            std::filesystem::path p = std::filesystem::path(L.Modes.CaptureDir) / (name + ".png");
            std::error_code ec;
            std::filesystem::create_directories(L.Modes.CaptureDir, ec);
            TBitmap32_SavePNG(bm, p.string());
        }
    }
    Display_FramePresented();
    Platform_DeviceBeginFrame();
}

// The game is started only if not already running; a paused game resumes as it was. The loop runs
// until an end, abort or pause.
void Run_Game() {
    RunGlobal& rg = Run_Global();
    MainLoopState& L = Loop();
    if (!rg.GameRunning) {
        rg.GameRunning = true;
        Run_GameStart();
    }
    rg.GameRunning = true;
    rg.GamePaused = false;

    // A request made while the first room started takes effect before the first frame.
    if (rg.RoomChangeRequest != kRequestNone) Run_HandleRequest();
    // nextStart is when the current frame was due. Example at speed 30, with a frame that took
    // 10000 µs: delay = 33333 − 10000 = 23333. The delay is clamped to 0..1000000, and a clock
    // that goes backwards resets nextStart.
    int64_t nextStart = Run_Time(), secondStart = nextStart, count = 0;
    rg.FramesPerSecond = 0;
    Platform_PumpMessages();
    while (rg.GameRunning && !rg.GamePaused) {
        try {
            Run_Frame();
            ++L.FramesRun;
            // A frame that ends with a pending request is not presented.
            if (rg.RoomChangeRequest == kRequestNone && rg.AutomaticDraw) Run_Present();
            int64_t now = Run_Time();
            if (now < nextStart) nextStart = now;
            int64_t speed = Room_CurrentSpeed();
            int64_t delay = 1000000 / speed - (now - nextStart);
            if (delay < 0) delay = 0;
            if (delay > 1000000) delay = 1000000;
            Wait(delay);
            Sound_Frame(1.0 / double(speed));
            nextStart = now + delay;
            if (nextStart < secondStart) secondStart = nextStart;
            // When nextStart crosses into a new whole second, the previous second's frame count is
            // published as FramesPerSecond.
            if (nextStart / 1000000 > secondStart / 1000000) {
                rg.FramesPerSecond = int32_t(count);
                count = 0;
                secondStart = nextStart;
            }
            ++count;
            // Reaching the frame limit ends the game, unless an abort is already pending.
            if (L.Modes.MaxFrames >= 0 && L.FramesRun >= L.Modes.MaxFrames &&
                rg.RoomChangeRequest != kRequestAbort)
                rg.RoomChangeRequest = kRequestEnd;
            if (!Run_HandleRequest()) break;
            Platform_PumpMessages();
        } catch (const std::exception& e) {
            // One failing pass must not end the game.
            Trace(RunnerText::UnhandledException + std::string(e.what()));
        }
    }
    // Only an end or abort clears GameRunning; a pause leaves the game state in place for a later
    // Run_Game.
    if (!rg.GameRunning) Run_GameEnd();
}
