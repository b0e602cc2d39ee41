// screen_redraw inside a running game: it draws the room and presents at once, and is refused from
// code that runs while the room is being drawn.
#include "World_Test.h"

#include "graphics/GR_Display.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"

namespace {
const bool kPinned = (Platform_PinGLDriver(), true);
} // namespace

class DisplayWorldTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError();
        ASSERT_TRUE(Graphics_Init()) << Platform_LastError();
    }
    void TearDown() override {
        Graphics_Shutdown();
        Platform_VideoQuit();
    }
};

TEST_F(DisplayWorldTest, ScreenRedrawPresentsButNotFromInsideTheDrawing) {
    int obj = Object("o");
    Event(obj, EV_STEP, 0, "global.log += \"s\"; screen_redraw(); global.log += \"S\"");
    // Were the redraw served here, the room would be drawn inside its own drawing, without end.
    Event(obj, EV_DRAW, 0, "global.log += \"d\"; screen_redraw(); global.log += \"D\"");
    int room = Room("r", {Placed(obj, 0, 0, 100001)});
    Room_Table().Get(room)->r_width = 40;
    Room_Table().Get(room)->r_height = 30;
    Room_Table().Get(room)->r_color = 0x0000FF; // red
    Room_Table().Get(room)->r_showcolor = true;
    Start();
    EXPECT_EQ(Log(), "dD"); // the room start's own drawing
    ClearLog();
    Platform_DeviceClear(0, 1.0);
    Platform_DevicePresent();

    Frames(1);
    // The step's redraw drew the room and presented it; the frame's drawing followed.
    EXPECT_EQ(Log(), "sdDSdD");
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Platform_DeviceReadPresented(px, w, h));
    ASSERT_EQ(w, 40);
    EXPECT_EQ(px[0] | px[1] << 8 | px[2] << 16, 0xFF0000); // BGR of red

    Exec("set_automatic_draw(false)");
    ClearLog();
    Frames(1);
    EXPECT_EQ(Log(), "sdDS"); // only the redraw asked for
}
