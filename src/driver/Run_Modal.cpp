// The turns of a window that holds the game inside its window. Each turn stands for one frame: it gets
// the next frame number (so captures and input scripts count it like any frame), the input of that
// frame, one frame slot of sound and the loop's pacing; only the game's own phases do not run.
#include "core/Run_Clock.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Overlay.h"
#include "driver/Run_Main.h"
#include "graphics/Graphics_Runner.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Input.h"

#include <algorithm>

namespace {

// No player and no script can close the overlay any more.
bool NoInputCanCome() {
    return Platform_InputScripted() ? !Platform_InputScriptPending() : !Platform_PlayerInputPossible();
}

} // namespace

bool Runner_HoldOverlay(IRunOverlay& overlay) {
    RunGlobal& rg = Run_Global();
    RunClockState& clock = Run_Clock();
    IRunOverlay* outer = rg.Overlay;
    rg.Overlay = &overlay;
    bool gameGoesOn = true;
    int64_t nextStart = Run_Time();
    while (true) {
        Platform_BeginFrameInput(rg.FrameCounter + 1);
        Platform_PumpMessages();
        overlay.OnTurnInput();
        if (!overlay.Open()) break;
        if (rg.RoomChangeRequest == kRequestEnd || rg.RoomChangeRequest == kRequestAbort) break;
        if (!overlay.ClosesItself() && NoInputCanCome()) break;
        // The frame under way when the overlay opened is number FrameCounter + 1 of the limit.
        if (clock.Modes.MaxFrames >= 0 && rg.FrameCounter + 1 >= clock.Modes.MaxFrames) {
            rg.RoomChangeRequest = kRequestEnd;
            gameGoesOn = false;
            break;
        }
        int32_t w = 0, h = 0;
        if (!overlay.InGameWindow()) {
            overlay.Draw(w, h);
            ++rg.FrameCounter;
            Run_PresentOwnWindow();
        } else {
            if (Platform_DeviceExists()) {
                Platform_DeviceGetDrawingArea(w, h);
                overlay.Draw(w, h);
            }
            ++rg.FrameCounter;
            Run_Present();
        }
        const int64_t speed = std::max(Room_CurrentSpeed(), 1);
        const double slot = 1.0 / double(speed);
        Sound_Frame(slot);
        const int64_t now = Run_Time();
        if (now < nextStart) nextStart = now;
        const int64_t delay = std::clamp<int64_t>(1000000 / speed - (now - nextStart), 0, 1000000);
        Run_Sleep(delay);
        nextStart = now + delay;
        // The turn's time has passed while its picture was shown.
        overlay.Advance(slot);
        if (!overlay.Open()) break;
    }
    rg.Overlay = outer;
    io_clear();
    return gameGoesOn;
}
