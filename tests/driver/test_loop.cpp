// The main loop on the virtual clock: pacing by the room speed, frames per second, and the end of
// the game after the frame limit.
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_Global.h"
#include "driver/Run_Main.h"

#include <gtest/gtest.h>

namespace {

// Plays one room of the given speed for `frames` frames without waiting; returns the final fps.
int32_t Play(int32_t speed, int64_t frames, int32_t* speedAfter = nullptr) {
    CRunStateScope scope;
    auto room = std::make_unique<CRoom>();
    room->r_speed = speed;
    Room_Table().Add(std::move(room), "rm");
    Room_Order() = {0};
    Run_Modes().NoWait = true;
    Run_Modes().MaxFrames = frames;
    Run_Game();
    EXPECT_FALSE(Run_Global().GameRunning);
    EXPECT_EQ(Run_Global().FrameCounter, frames);
    if (speedAfter) *speedAfter = Room_Table().Get(0)->r_speed;
    return Run_Global().FramesPerSecond;
}

} // namespace

TEST(Loop, FramesPerSecondFollowTheRoomSpeedOnTheVirtualClock) {
    // No whole second has passed yet: fps stays 0.
    EXPECT_EQ(Play(30, 29), 0);
    EXPECT_EQ(Play(30, 95), 30);
    EXPECT_EQ(Play(60, 200), 60);
}

TEST(Loop, ASpeedBelowOneCountsAsOne) {
    int32_t resourceSpeed = -1;
    // Raised in the running copy; each frame then takes a whole second.
    EXPECT_EQ(Play(0, 4, &resourceSpeed), 1);
    EXPECT_EQ(resourceSpeed, 0);
}
