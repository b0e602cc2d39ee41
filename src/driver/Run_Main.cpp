#include "driver/Run_Main.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/Graphics_Runner.h"
#include "platform/Platform_AuxWindow.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"
#include "core/Run_Clock.h"
#include "core/Run_Error.h"
#include "driver/Run_Frame.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "driver/Runner_Texts.h"
#include "core/Run_Request.h"
#include "ui/Debug_Main.h"
#include "world/Event_Kinds.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

struct MainLoopState {
    bool Drawing = false; // the room is being drawn
    // Presents within one frame number (a room transition shows many): the first is captured under
    // the number alone, the k-th under the number and k.
    int64_t PresentFrame = -1;
    int32_t PresentsInFrame = 0;
};

MainLoopState& Loop() {
    return g_Run->Get<MainLoopState>();
}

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
    rg.CursorFrame += 1;
    // Before the pressed flags go, so the watches see the frame as its events did.
    if (rg.DebugMode) {
        Debug_Refresh();
        Debug_WindowTurn();
    }
    Input_EndFrame();
    Surface_EndFrame();
}

// Each event phase may request a room change, which skips the rest of the frame; the phases that run
// no events of their own never stop it.
#define ZV_EVENT_PHASE(Routine, name) {name, Frame_##Routine, true},
constexpr FramePhase kFramePhases[] = {
    {"previous positions", Frame_SavePrevious, false},
    ZV_EVENT_PHASES(ZV_EVENT_PHASE) // begin step to end step
    {"particles", Frame_Particles, false},
    {"remove destroyed", Frame_RemoveDestroyed, false},
    {"draw", DrawIfAutomatic, false},
    {"scroll backgrounds", Room_ScrollBackgrounds, false},
    {"animation", Frame_Animation, false},
    {"end of frame", EndFrame, false},
};
#undef ZV_EVENT_PHASE

} // namespace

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
    if (!Run_Modes().NoWait) Display_WaitVSync();
}

bool Run_FramePhasesAll() {
    for (const FramePhase& p : kFramePhases) {
        p.run();
        if (p.stopIfPending && Run_RequestPending()) return false;
    }
    return true;
}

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

void Run_GameEnd() {
    Windows_CloseAll();
    Room_GameEnd();
    Particles_GameEnd();
    Actions_GameEnd();
    if (Extension_FinalizeAll()) Display_SetCursor(0);
    DataStructures_GameEnd();
    Sound_GameEnd();
}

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

void Run_Frame() {
    RunGlobal& rg = Run_Global();
    Platform_BeginFrameInput(rg.FrameCounter + 1);
    if (rg.Overlay) return;
    // The frame counts however far it got (a room change stops it early, a frozen game skips it), so
    // that frame N is always the N-th step for captures, input scripts and the frame limit alike.
    if (!rg.Settings.FreezeOnLoseFocus || Platform_WindowIsActive()) {
        HandleFunctionKeys();
        if (!Platform_WindowIsActive()) io_clear();
        Run_FramePhasesAll();
    }
    ++rg.FrameCounter;
}

namespace {

// A presented picture goes to the captures under its frame number (and its turn within the frame).
void CaptureFrame(TBitmap32& bm) {
    MainLoopState& L = Loop();
    int64_t frame = Run_Global().FrameCounter;
    L.PresentsInFrame = frame == L.PresentFrame ? L.PresentsInFrame + 1 : 1;
    L.PresentFrame = frame;
    if (Run_Modes().CaptureDir.empty() || !Run_CaptureWanted(frame) || bm.s_w <= 0) return;
    std::string name = "frame_" + std::to_string(frame);
    if (L.PresentsInFrame > 1) name.append(1, '_').append(std::to_string(L.PresentsInFrame));
    std::filesystem::path p = std::filesystem::path(Run_Modes().CaptureDir) / (name + ".png");
    std::error_code ec;
    std::filesystem::create_directories(Run_Modes().CaptureDir, ec);
    TBitmap32_SavePNG(bm, p.string());
}

bool CaptureWanted() {
    return !Run_Modes().CaptureDir.empty() && Run_CaptureWanted(Run_Global().FrameCounter);
}

} // namespace

void Run_Present() {
    if (!Platform_DeviceExists()) return;
    Platform_DevicePresent();
    TBitmap32 bm;
    if (CaptureWanted()) Platform_DeviceReadPresented(bm.s_data, bm.s_w, bm.s_h);
    CaptureFrame(bm);
    Display_FramePresented();
    Platform_DeviceBeginFrame();
}

void Run_PresentOwnWindow() {
    TBitmap32 bm;
    if (CaptureWanted()) Platform_AuxWindowPixels(bm.s_data, bm.s_w, bm.s_h);
    CaptureFrame(bm);
}

namespace {

// The frame the limit (ZV_MAX_FRAMES) names has been played.
bool AtFrameLimit() {
    const int64_t limit = Run_Modes().MaxFrames;
    return limit >= 0 && Run_Global().FrameCounter >= limit;
}

// After the frame the limit names the game ends as game_end() would end it, unless it is aborting.
void EndAtFrameLimit() {
    RunGlobal& rg = Run_Global();
    if (AtFrameLimit() && rg.RoomChangeRequest != kRequestAbort) rg.RoomChangeRequest = kRequestEnd;
}

void RunLoop() {
    RunGlobal& rg = Run_Global();

    // A request made while the first room started takes effect before the first frame.
    if (rg.RoomChangeRequest != kRequestNone) Run_HandleRequest();
    int64_t nextStart = Run_Time(), secondStart = nextStart, count = 0;
    rg.FramesPerSecond = 0;
    Platform_PumpMessages();
    while (rg.GameRunning && !rg.GamePaused) {
        try {
            Run_Frame();
            if (rg.RoomChangeRequest == kRequestNone && rg.AutomaticDraw) Run_Present();
            int64_t now = Run_Time();
            if (now < nextStart) nextStart = now;
            int64_t speed = Room_CurrentSpeed();
            int64_t delay = 1000000 / speed - (now - nextStart);
            if (delay < 0) delay = 0;
            if (delay > 1000000) delay = 1000000;
            Run_Sleep(delay);
            Sound_Frame(1.0 / double(speed));
            Windows_Frame(1.0 / double(speed));
            nextStart = now + delay;
            if (nextStart < secondStart) secondStart = nextStart;
            if (nextStart / 1000000 > secondStart / 1000000) {
                rg.FramesPerSecond = int32_t(count);
                count = 0;
                secondStart = nextStart;
            }
            ++count;
            EndAtFrameLimit();
            if (!Run_HandleRequest()) break;
            Platform_PumpMessages();
        } catch (const std::exception& e) {
            // One failing pass must not end the game.
            Trace(RunnerText::UnhandledException + std::string(e.what()));
        }
    }
}

} // namespace

void Run_Game() {
    RunGlobal& rg = Run_Global();
    if (!rg.GameRunning) {
        rg.GameRunning = true;
        Run_GameStart();
    }
    rg.GameRunning = true;
    rg.GamePaused = false;
    // A pause from the debug window leaves the loop; run (or a restart) enters it again and stop ends
    // the game.
    do {
        RunLoop();
        while (Run_PausedTurn()) {
        }
    } while (rg.GameRunning);
    Run_GameEnd();
}

void Run_StepPass() {
    RunGlobal& rg = Run_Global();
    Platform_PumpMessages();
    Run_Frame();
    if (rg.RoomChangeRequest == kRequestNone && rg.AutomaticDraw) Run_Present();
    EndAtFrameLimit();
    Run_HandleRequest();
    Platform_PumpMessages();
}

namespace {

// A scripted pause ends with the script at the latest: once it has played out, nobody can resume the
// game, so it runs on and an unattended run never hangs.
bool PauseCanEnd() {
    return !Platform_InputScripted() || Platform_InputScriptPending();
}

} // namespace

bool Run_PausedTurn() {
    RunGlobal& rg = Run_Global();
    if (!rg.GameRunning || !rg.GamePaused) return false;
    // Each paused turn of a scripted run stands for one frame, as a wait for a key does: it plays that
    // frame's scripted events (Ctrl+Alt+R, S or N reach the debug keys) and counts towards the limit.
    const bool scripted = Platform_InputScripted();
    if (scripted) Platform_BeginFrameInput(rg.FrameCounter + 1);
    Platform_PumpMessages();
    DebugState& st = Debug_State();
    if (st.stepsRequested > 0) {
        --st.stepsRequested;
        try {
            Run_StepPass();
        } catch (const std::exception& e) {
            Trace(RunnerText::UnhandledException + std::string(e.what()));
        }
    } else {
        // The panel of the instance under the mouse follows it while nothing else moves.
        Debug_RefreshMouse();
        Debug_WindowTurn();
        Run_Sleep(50000);
        if (scripted && rg.GamePaused) {
            ++rg.FrameCounter;
            if (AtFrameLimit()) Debug_Stop();
        }
        if (rg.GamePaused && st.stepsRequested == 0 && !PauseCanEnd()) Debug_Run();
    }
    return rg.GameRunning && rg.GamePaused;
}
