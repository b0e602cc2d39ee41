// The run modes and the pacing clock; the waits pump the window's messages so a waiting game stays
// responsive.
#include "core/Run_Clock.h"

#include "core/Run_Global.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"

#include <cstdlib>
#include <string_view>

// The clock is fetched from the current run state, so the modes and the virtual time go with that
// state.
RunClockState& Run_Clock() {
    return g_Run->Get<RunClockState>();
}

namespace {

void Wait(int64_t delay) {
    if (delay <= 0) return;
    // Under NoWait the virtual clock jumps by the whole delay and nothing sleeps or pumps
    // messages.
    if (Run_Clock().Modes.NoWait) {
        Run_Clock().VirtualNow += delay;
        return;
    }
    int64_t start = Run_Time();
    int64_t end = start + delay;
    // A coarse sleep for most of a long wait, then short naps while messages are pumped.
    if (delay >= 2000) Platform_SleepMs(int32_t((delay - 1000) / 1000));
    while (true) {
        int64_t now = Run_Time();
        // A clock reading earlier than start ends the wait instead of looping on.
        if (now >= end || now < start) break;
        Platform_PumpMessages();
        // The loop yields only while more than 200 microseconds remain; the last stretch spins.
        if (end - now > 200) Platform_SleepMs(0);
    }
}

// Returns def when the variable is unset, empty, or not wholly a decimal integer: "12x" gives def.
int64_t EnvInt(const char* name, int64_t def) {
    const char* v = std::getenv(name);
    if (!v || !*v) return def;
    char* end = nullptr;
    long long x = std::strtoll(v, &end, 10);
    return (end && *end == 0) ? int64_t(x) : def;
}

} // namespace

RunModes& Run_Modes() {
    return Run_Clock().Modes;
}

void Run_ReadModes() {
    RunModes& m = Run_Clock().Modes;
    m.MaxFrames = EnvInt("ZV_MAX_FRAMES", -1);
    const char* nw = std::getenv("ZV_NO_WAIT");
    // Any non-empty value except "0" turns the mode on.
    m.NoWait = nw && *nw && std::string_view(nw) != "0";
    const char* seed = std::getenv("ZV_SEED");
    // HasSeed follows only the presence of ZV_SEED; a value that does not parse leaves Seed 0.
    m.HasSeed = seed && *seed;
    m.Seed = uint32_t(EnvInt("ZV_SEED", 0));
    const char* cap = std::getenv("ZV_CAPTURE");
    m.CaptureDir = cap ? cap : "";
    const char* frames = std::getenv("ZV_CAPTURE_FRAMES");
    m.CaptureFrames = frames ? frames : "";
    const char* audio = std::getenv("ZV_AUDIO_OUT");
    m.AudioOut = audio ? audio : "";
}

bool Run_CaptureWanted(int64_t frame) {
    const std::string& list = Run_Clock().Modes.CaptureFrames;
    if (list.empty()) return true;
    size_t i = 0;
    while (i < list.size()) {
        size_t comma = list.find(',', i);
        std::string item = list.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        size_t dash = item.find('-');
        char* end = nullptr;
        // Each comma item is a frame or a range: for "10-12", strtoll stops at the dash giving lo
        // 10, and hi is 12, so frame 11 matches.
        long long lo = std::strtoll(item.c_str(), &end, 10);
        long long hi = dash == std::string::npos ? lo : std::strtoll(item.c_str() + dash + 1, &end, 10);
        if (frame >= lo && frame <= hi) return true;
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return false;
}

int64_t Run_Time() {
    if (Run_Clock().Modes.NoWait) return Run_Clock().VirtualNow;
    return Platform_MicroTime();
}

void Run_Sleep(int64_t microseconds) {
    Wait(microseconds);
}

bool Run_WaitForInput(bool (*arrived)()) {
    constexpr int32_t kPassMs = 50;
    RunGlobal& rg = Run_Global();
    RunClockState& L = Run_Clock();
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
        // The frame under way is number FrameCounter + 1; the next pass would stand for the one after.
        if (L.Modes.MaxFrames >= 0 && rg.FrameCounter + 1 >= L.Modes.MaxFrames) {
            rg.RoomChangeRequest = kRequestEnd;
            break;
        }
        // Each pass moves the virtual clock by 50,000 microseconds.
        if (L.Modes.NoWait) L.VirtualNow += kPassMs * int64_t(1000);
        // A script needs no real time when the clock is virtual; a person always does.
        if (!L.Modes.NoWait || !scripted) Platform_SleepMs(kPassMs);
        ++rg.FrameCounter;
        // Under a script the events of the frame after the counted one are fed in.
        if (scripted) Platform_BeginFrameInput(rg.FrameCounter + 1);
    }
    return got;
}
