// The OpenGL device, headless: clearing, presenting with a scale, reading back.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Platform_TestSupport.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_LoadWindow.h"
#include "platform/Platform_Window.h"
#include "platform/gl/Gl_Device.h"

namespace {

// BGRA bytes of a script colour 0x00BBGGRR.
struct Bgra {
    uint8_t b, g, r, a;
    bool operator==(const Bgra&) const = default;
};
Bgra FromColor(int32_t c) {
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255};
}
Bgra At(const std::vector<uint8_t>& px, int32_t w, int32_t x, int32_t y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
void PrintTo(const Bgra& c, std::ostream* os) {
    *os << "b" << int(c.b) << " g" << int(c.g) << " r" << int(c.r) << " a" << int(c.a);
}

TEST(PlatformPresentRect, FollowsTheScaleRules) {
    const struct {
        int32_t cw, ch, rw, rh;
        double scale;
        PlatformRect want;
    } cases[] = {
        {640, 480, 320, 240, 0, {0, 0, 640, 480}},   // stretch over the client area
        {800, 480, 320, 240, 0, {0, 0, 800, 480}},   // ... even against the aspect
        {800, 480, 320, 240, -1, {80, 0, 640, 480}}, // largest factor keeping the aspect
        {640, 600, 320, 240, -1, {0, 60, 640, 480}},
        {640, 480, 320, 240, 1, {160, 120, 320, 240}}, // fixed factor, centred
        {640, 480, 320, 240, 1.5, {80, 60, 480, 360}},
        {100, 100, 320, 240, 1, {-110, -70, 320, 240}}, // larger than the window: cut on both sides
        {641, 481, 320, 240, 2, {0, 0, 640, 480}},      // odd bands: the halving truncates
        {10, 10, 5, 5, 0.5, {4, 4, 2, 2}},              // 2.5 rounds to even
        {10, 10, 7, 7, 0.5, {3, 3, 4, 4}},              // 3.5 rounds to even
    };
    for (const auto& c : cases) {
        PlatformRect r = Platform_PresentRect(c.cw, c.ch, c.rw, c.rh, c.scale);
        EXPECT_EQ(r.x, c.want.x) << c.cw << "x" << c.ch << " scale " << c.scale;
        EXPECT_EQ(r.y, c.want.y) << c.cw << "x" << c.ch << " scale " << c.scale;
        EXPECT_EQ(r.w, c.want.w) << c.cw << "x" << c.ch << " scale " << c.scale;
        EXPECT_EQ(r.h, c.want.h) << c.cw << "x" << c.ch << " scale " << c.scale;
    }
}

class PlatformDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        StartVideoWithWindow(200, 100);
        ASSERT_TRUE(Platform_DeviceCreate(40, 20, false)) << Platform_LastError();
    }
    void TearDown() override { StopVideo(); }
};

TEST_F(PlatformDevice, ClearsAndReadsBackTopDown) {
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    Platform_DeviceClear(0x00336699, 1.0);
    std::vector<uint8_t> px;
    int32_t rw = 5, rh = 5;
    ASSERT_TRUE(Platform_DeviceReadPixels(38, 18, rw, rh, px));
    EXPECT_EQ(rw, 2); // clipped to the drawing area
    EXPECT_EQ(rh, 2);
    EXPECT_EQ(At(px, rw, 1, 1), FromColor(0x00336699));
}

TEST_F(PlatformDevice, PresentedPictureOutlivesLaterDrawing) {
    Platform_DeviceClear(0x000000FF, 1.0); // red
    Platform_DevicePresent();
    Platform_DeviceClear(0x0000FF00, 1.0); // green, not presented
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Platform_DeviceReadPresented(px, w, h));
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 20);
    EXPECT_EQ(At(px, w, 0, 0), FromColor(0x000000FF));
    EXPECT_EQ(At(px, w, 39, 19), FromColor(0x000000FF));
    int32_t rw = 1, rh = 1;
    ASSERT_TRUE(Platform_DeviceReadPixels(0, 0, rw, rh, px));
    EXPECT_EQ(At(px, 1, 0, 0), FromColor(0x0000FF00));
}

TEST_F(PlatformDevice, PresentScalesIntoTheWindowOnTheWindowColour) {
    Platform_DeviceSetRegion(40, 20, 2.0);
    Platform_DeviceSetWindowColor(0x00FF0000); // blue bands
    Platform_DeviceClear(0x0000FFFF, 1.0);     // yellow picture
    Platform_DevicePresent();
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Gl_ReadWindowPixels(px, w, h));
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 100);
    // 80 x 40 centred: x 60..139, y 30..69.
    EXPECT_EQ(At(px, w, 60, 30), FromColor(0x0000FFFF));
    EXPECT_EQ(At(px, w, 139, 69), FromColor(0x0000FFFF));
    EXPECT_EQ(At(px, w, 59, 50), FromColor(0x00FF0000));
    EXPECT_EQ(At(px, w, 140, 50), FromColor(0x00FF0000));
    EXPECT_EQ(At(px, w, 100, 29), FromColor(0x00FF0000));
    EXPECT_EQ(At(px, w, 100, 70), FromColor(0x00FF0000));

    // Keep-aspect fills the height: 200 x 100 exactly.
    Platform_DeviceSetRegion(40, 20, -1);
    ASSERT_TRUE(Gl_ReadWindowPixels(px, w, h));
    EXPECT_EQ(At(px, w, 0, 0), FromColor(0x0000FFFF));
    EXPECT_EQ(At(px, w, 199, 99), FromColor(0x0000FFFF));
}

TEST_F(PlatformDevice, PictureKeepsItsOrientationThroughPresentAndResize) {
    // A picture whose top half differs from its bottom half: clear the whole, then the top rows
    // through a scissor, as drawing code would.
    Platform_DeviceClear(0x00000000, 1.0);
    Platform_DeviceBeginFrame();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 40, 10); // GL rows 0..9 are the top half of the picture
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    Platform_DeviceSetRegion(40, 20, 0);
    Platform_DevicePresent();
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Gl_ReadWindowPixels(px, w, h));
    EXPECT_EQ(At(px, w, 100, 10), FromColor(0x00FFFFFF));
    EXPECT_EQ(At(px, w, 100, 90), FromColor(0x00000000));
    // Growing the drawing area keeps the picture at the top left.
    Platform_DeviceSetDrawingArea(50, 30);
    int32_t rw = 50, rh = 30;
    ASSERT_TRUE(Platform_DeviceReadPixels(0, 0, rw, rh, px));
    EXPECT_EQ(At(px, rw, 0, 0), FromColor(0x00FFFFFF));
    EXPECT_EQ(At(px, rw, 39, 9), FromColor(0x00FFFFFF));
    EXPECT_EQ(At(px, rw, 39, 10), FromColor(0x00000000));
    EXPECT_EQ(At(px, rw, 45, 5), FromColor(0x00000000)); // new area starts black
}

TEST_F(PlatformDevice, LeavesTheDrawingStateAsItFoundIt) {
    // As when a dialog pumps messages, or a pixel is read, in the middle of drawing a view.
    Platform_DeviceBeginFrame();
    const uint32_t drawingInto = Gl_TargetFramebuffer();
    glViewport(5, 6, 7, 8);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    std::vector<uint8_t> px;
    int32_t w = 3, h = 3;
    Platform_DeviceReadPixels(0, 0, w, h, px);
    Platform_DeviceReadPresented(px, w, h);
    Platform_DeviceRepaint();
    Platform_DeviceClear(0x00FFFFFF, 1.0);
    Platform_DevicePresent();
    GLint viewport[4] = {}, fbo = 0;
    GLfloat clear[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(viewport[0], 5);
    EXPECT_EQ(viewport[3], 8);
    // The binding stays as it was, although a present hands the target over to be shown.
    EXPECT_EQ(static_cast<uint32_t>(fbo), drawingInto);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(PlatformDevice, FullScreenKeepsTheAspectOfAStretchedRegion) {
    Platform_DeviceSetRegion(40, 40, 0);
    PlatformRect r = Platform_DeviceCurrentPresentRect();
    EXPECT_EQ(r.w, 200); // windowed: stretched over the 200 x 100 client area
    EXPECT_EQ(r.h, 100);
    Platform_WindowSetFullScreen(true);
    PlatformRect full = Platform_DeviceCurrentPresentRect();
    PlatformRect client = Platform_WindowGetClientRect();
    EXPECT_EQ(full.w, full.h);
    EXPECT_EQ(full.w, std::min(client.w, client.h));
    Platform_WindowSetFullScreen(false);
}

TEST_F(PlatformDevice, KeepsWorkingWhileTheLoadingWindowIsUpdated) {
    // Preparation draws progress after the device exists; the loading window must not take the context.
    std::vector<uint32_t> picture(64 * 48, 0xFF404040);
    LoadWindowSetup setup;
    setup.image = {reinterpret_cast<const uint8_t*>(picture.data()), 64, 48};
    ASSERT_TRUE(Platform_LoadWindowShow(setup));
    Platform_LoadWindowSetProgress(60, "Preparing");
    Platform_DeviceClear(0x00112233, 1.0);
    Platform_DevicePresent();
    Platform_LoadWindowHide();
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Platform_DeviceReadPresented(px, w, h));
    EXPECT_EQ(At(px, w, 3, 3), FromColor(0x00112233));
}

} // namespace
