// The display and the game window through the game's functions, on a real headless window and device:
// the region and its scale, the window geometry rules, display modes, resets, the mouse through
// scaled and turned views, and saving the screen.
#include "Script_Test.h"
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_Capture.h"
#include "graphics/GR_Display.h"
#include "graphics/GR_Draw.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "platform/gl/Gl_Device.h"
#include "world/Room_Class.h"
#include "core/Run_Hooks.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Mesa's driver must stay loaded until exit, or leak checking reports its unload.
const bool kPinned = (Platform_PinGLDriver(), true);

uint32_t Pixel(const std::vector<uint8_t>& bgra, int32_t w, int32_t x, int32_t y) {
    const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// 0xAARRGGBB of an opaque script colour 0x00BBGGRR.
uint32_t Opaque(int32_t c) {
    return 0xFF000000u | uint32_t(c & 0xFF) << 16 | uint32_t(c & 0xFF00) | uint32_t(c >> 16 & 0xFF);
}

} // namespace

class DisplayTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError();
        Run_Global().Settings.WindowColor = 0x00FF0000; // blue bands
        ASSERT_TRUE(Graphics_Init()) << Platform_LastError();
        Platform_DesktopSize(desktopW, desktopH);
    }
    void TearDown() override {
        Graphics_Shutdown();
        Platform_VideoQuit();
    }
    // Region and drawing area of w x h at this scale, the window sized by the rules.
    void Region(int32_t w, int32_t h, double scale) {
        Display_SetRegionScale(scale, true);
        Display_SetRegionSize(w, h, true);
        Display_SetDrawingArea(w, h);
    }
    std::string Size() {
        return Run("return string(window_get_width()) + \"x\" + string(window_get_height())");
    }

    int32_t desktopW = 0, desktopH = 0;
};

TEST_F(DisplayTest, StartsFromTheSettingsWithAnEightPixelRegion) {
    EXPECT_EQ(Run("return window_get_region_width() * 100 + window_get_region_height()"), "808");
    EXPECT_EQ(Run("return window_get_region_scale()"), "1");
    EXPECT_EQ(Size(), "\"8x8\"");
    EXPECT_EQ(Run("return window_get_color()"), std::to_string(0x00FF0000));
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    EXPECT_EQ(w, std::min(640, desktopW));
    EXPECT_EQ(h, std::min(480, desktopH));
}

TEST_F(DisplayTest, StartsInTheSettingsStyleEvenWithoutTheModeAskedFor) {
    Graphics_Shutdown();
    GameSettings& s = Run_Global().Settings;
    s.SetResolution = true;
    s.Resolution = 1; // 320 x 240: not among the headless display's modes
    s.Frequency = 0;
    s.Scaling = 200;
    s.NoBorder = true;
    s.Sizeable = true;
    s.FullScreen = true;
    zvtest::TempDir dir;
    Run_Global().ProgramDirectory = dir.path.string();
    Run_Global().TraceEnabled = true;
    ASSERT_TRUE(Graphics_Init()) << Platform_LastError();
    Run_Global().TraceEnabled = false;

    EXPECT_EQ(Run("return window_get_region_scale()"), "2");
    EXPECT_EQ(
        Run("return window_get_fullscreen() * 100 + window_get_showborder() * 10 + window_get_sizeable()"),
        "101");
    EXPECT_EQ(Display().client.w, 16); // the scaled 8 x 8 region, kept for the window
    EXPECT_EQ(Run("return display_get_width()"), std::to_string(desktopW));
    EXPECT_EQ(zvtest::Slurp(dir / "Trace.log"), "Init_Graphics :: GR_D3D_Init\n"
                                                "Init_Graphics :: Background_InitTextures\n"
                                                "Init_Graphics :: Sprite_InitTextures\n"
                                                "Init_Graphics :: Background_FontTextures\n"
                                                "Init_Graphics :: GR_D3D_Start_Frame\n"
                                                "Init_Graphics :: Finished\n");
}

TEST_F(DisplayTest, SettingCodesAndModesKeepWhatIsNotGiven) {
    const struct {
        int32_t code, depth, w, h, frequency;
    } codes[] = {
        {0, 0, 0, 0, 0},         {1, 16, 320, 240, 60}, {2, 32, 640, 480, 70}, {3, 0, 800, 600, 85},
        {5, 0, 1280, 1024, 120}, {6, 0, 1600, 1200, 0}, {7, 0, 0, 0, 0},       {-1, 0, 0, 0, 0},
    };
    for (const auto& c : codes) {
        int32_t w = -1, h = -1;
        Display_SettingResolution(c.code, w, h);
        EXPECT_EQ(Display_SettingDepth(c.code), c.depth) << c.code;
        EXPECT_EQ(w, c.w) << c.code;
        EXPECT_EQ(h, c.h) << c.code;
        EXPECT_EQ(Display_SettingFrequency(c.code), c.frequency) << c.code;
    }
    RDisplayMode now{1024, 768, 60, 32};
    RDisplayMode m = Display_ResolveMode(now, 800, 600, 0, -5);
    EXPECT_EQ(m.w, 800);
    EXPECT_EQ(m.h, 600);
    EXPECT_EQ(m.frequency, 60);
    EXPECT_EQ(m.depth, 32);

    // The display's own mode can be chosen with the frequency left as it is; modes it lacks cannot.
    std::string before = Run("return display_get_frequency()");
    std::string size = std::to_string(desktopW) + ", " + std::to_string(desktopH);
    EXPECT_EQ(Run("return display_set_all(" + size + ", 0, 32)"), "1");
    EXPECT_EQ(Run("return display_get_frequency()"), before);
    EXPECT_EQ(Run("return display_get_width()"), std::to_string(desktopW));
    EXPECT_EQ(Run("return display_set_all(" + std::to_string(desktopW + 1) + ", 0, 0, 0)"), "0");
    EXPECT_EQ(Run("return display_test_all(0, 0, 0, 0)"), "1");
    EXPECT_EQ(Run("return display_test_all(0, 0, 0, 16)"), "0"); // colour is always 32 bits here
    EXPECT_EQ(Run("return display_set_colordepth(16)"), "0");
    EXPECT_EQ(Run("return display_get_colordepth()"), "32");
}

TEST_F(DisplayTest, ResetAcceptsOnlyTwoFourOrEightSamples) {
    const struct {
        int32_t aa, samples, swap;
    } cases[] = {{0, 0, kSwapCopy},    {2, 2, kSwapDiscard}, {3, 0, kSwapCopy}, {4, 4, kSwapDiscard},
                 {8, 8, kSwapDiscard}, {16, 0, kSwapCopy},   {-2, 0, kSwapCopy}};
    for (const auto& c : cases) {
        Run("display_reset(" + std::to_string(c.aa) + ")");
        EXPECT_EQ(Display().multisample, c.samples) << c.aa;
        EXPECT_EQ(Display().swapEffect, c.swap) << c.aa;
        EXPECT_TRUE(Display().resetRequested);
        Display_FramePresented(); // the end of the frame serves it
        EXPECT_FALSE(Display().resetRequested);
    }
}

// A white triangle's slanted edge over black: with multisampling some edge pixels are partly covered,
// without it every pixel is black or white. Both ways the picture is presented and read back alike.
TEST_F(DisplayTest, ResetWithSamplesSmoothsEdges) {
    const int32_t levels = std::stoi(Run("return display_aa"));
    if (!(levels & 4)) GTEST_SKIP() << "the driver offers no 4-sample drawing";
    EXPECT_EQ(levels & ~14, 0);
    Region(32, 32, 1);
    auto partialEdgePixels = [&] {
        Platform_DeviceBeginFrame();
        GR_SetViewport(0, 0, 32, 32);
        GR_SetProjection(0, 32, 32, 0, 0);
        Run("draw_clear(c_black); draw_set_color(c_white); draw_triangle(0, 0, 31, 0, 0, 23, false)");
        int32_t w = 32, h = 32;
        std::vector<uint8_t> px;
        EXPECT_TRUE(Platform_DeviceReadPixels(0, 0, w, h, px));
        int32_t partial = 0;
        for (int32_t i = 0; i < w * h; ++i) partial += px[size_t(i) * 4] != 0 && px[size_t(i) * 4] != 255;
        // What was drawn is what is presented.
        Platform_DevicePresent();
        std::vector<uint8_t> shown;
        EXPECT_TRUE(Platform_DeviceReadPresented(shown, w, h));
        EXPECT_EQ(shown, px);
        return partial;
    };
    const struct {
        int32_t aa;
        bool smooth;
    } cases[] = {{4, true}, {0, false}, {2, true}};
    for (const auto& c : cases) {
        if (c.aa && !(levels & c.aa)) continue;
        Run("display_reset(" + std::to_string(c.aa) + ")");
        Display_FramePresented();
        EXPECT_EQ(Display().multisample, c.aa);
        EXPECT_EQ(partialEdgePixels() > 0, c.smooth) << c.aa;
    }
    // A level beyond the driver's falls back to none.
    if (!(levels & 8)) {
        Run("display_reset(8)");
        Display_FramePresented();
        EXPECT_EQ(Display().multisample, 0);
        EXPECT_EQ(Display().swapEffect, kSwapCopy);
    }
}

TEST_F(DisplayTest, StretchFillsTheWindowAndKeepingTheAspectLeavesBands) {
    Region(40, 20, 0);
    Run("window_set_size(200, 200)");
    Platform_DeviceClear(0x0000FFFF, 1.0); // yellow picture
    Platform_DevicePresent();
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Gl_ReadWindowPixels(px, w, h));
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 200);
    for (auto [x, y] : {std::pair{0, 0}, {199, 199}, {100, 5}, {100, 195}})
        EXPECT_EQ(Pixel(px, w, x, y), Opaque(0x0000FFFF)) << x << "," << y;

    Run("window_set_region_scale(-1, false)");
    ASSERT_TRUE(Gl_ReadWindowPixels(px, w, h));
    // 200 x 100 centred: rows 50 to 149 show the picture, the rest is the window colour.
    const struct {
        int32_t x, y;
        int32_t color;
    } probes[] = {{100, 0, 0x00FF0000},   {100, 49, 0x00FF0000},  {0, 50, 0x0000FFFF},
                  {199, 149, 0x0000FFFF}, {100, 150, 0x00FF0000}, {5, 199, 0x00FF0000}};
    for (const auto& p : probes) EXPECT_EQ(Pixel(px, w, p.x, p.y), Opaque(p.color)) << p.x << "," << p.y;

    Run("window_set_color(c_lime)");
    ASSERT_TRUE(Gl_ReadWindowPixels(px, w, h));
    EXPECT_EQ(Pixel(px, w, 100, 10), Opaque(0x0000FF00));
}

TEST_F(DisplayTest, AFixedScaleDecidesTheWindowSize) {
    Region(40, 20, 2);
    const struct {
        const char* code;
        const char* size;
    } cases[] = {
        {"window_set_size(300, 300)", "80x40"},
        {"window_set_rectangle(10, 20, 300, 300)", "80x40"},
        {"window_set_region_scale(1.5, true)", "60x30"},
        // Without a fixed scale the size asked for is the size given.
        {"window_set_region_scale(0, true); window_set_size(300, 250)", "300x250"},
        {"window_set_region_scale(-1, true); window_set_rectangle(0, 0, 120, 90)", "120x90"},
        {"window_set_region_scale(1, false); window_default()", "40x20"},
    };
    for (const auto& c : cases) {
        Run(c.code);
        EXPECT_EQ(Size(), std::string("\"") + c.size + "\"") << c.code;
    }
    Run("window_set_region_scale(2, true); window_set_rectangle(10, 20, 5, 5)");
    EXPECT_EQ(Run("return window_get_x() * 1000 + window_get_y()"), "10020");
    Run("window_center()");
    EXPECT_EQ(Run("return window_get_x()"), std::to_string((desktopW - 80) / 2));
}

TEST_F(DisplayTest, RegionChangesAdaptTheWindowOrOnlyGrowIt) {
    Region(50, 50, 2); // client 100 x 100
    const struct {
        const char* code;
        const char* region;
        const char* size;
    } cases[] = {
        {"window_set_region_size(30, 20, false)", "30x20", "100x100"}, // 60 x 40 fits already
        {"window_set_region_size(80, 20, false)", "80x20", "160x100"}, // only the width grows
        {"window_set_region_size(10, 10, true)", "10x10", "20x20"},
        {"window_set_region_size(0, -5, true)", "10x10", "20x20"}, // sizes of 0 or less are ignored
        {"window_set_region_size(25, 0, true)", "25x10", "50x20"},
        {"window_set_region_scale(4, false)", "25x10", "100x40"},
        {"window_set_region_scale(1, false)", "25x10", "100x40"},
        {"window_set_region_scale(0, true); window_set_region_size(500, 400, true)", "500x400", "100x40"},
    };
    for (const auto& c : cases) {
        Run(c.code);
        EXPECT_EQ(
            Run("return string(window_get_region_width()) + \"x\" + string(window_get_region_height())"),
            std::string("\"") + c.region + "\"")
            << c.code;
        EXPECT_EQ(Size(), std::string("\"") + c.size + "\"") << c.code;
    }
}

TEST_F(DisplayTest, TheRoomSetsTheRegionButNeverBeyondTheDisplay) {
    Display_SetRegionScale(1, true);
    const struct {
        int32_t w, h;
        bool views;
        int32_t rw, rh;
    } cases[] = {
        {320, 240, false, 320, 240},
        {100000, 100000, false, 0, 0}, // cut to the display
        {320, 240, true, 600, 250},    // the ports' extent, not the room
    };
    for (const auto& c : cases) {
        CRoom room;
        room.r_width = c.w;
        room.r_height = c.h;
        room.r_enableviews = c.views;
        room.r_view[0].visible = room.r_view[1].visible = true;
        room.r_view[0].xport = 0, room.r_view[0].yport = 0, room.r_view[0].wport = 300,
        room.r_view[0].hport = 200;
        room.r_view[1].xport = 300, room.r_view[1].yport = 50, room.r_view[1].wport = 300,
        room.r_view[1].hport = 200;
        room.r_view[2].xport = 900, room.r_view[2].wport = 900; // not visible
        Display_RoomStart(room);
        int32_t rw = c.rw ? c.rw : desktopW, rh = c.rh ? c.rh : desktopH;
        int32_t w = 0, h = 0;
        Platform_DeviceGetDrawingArea(w, h);
        EXPECT_EQ(w, rw) << c.w;
        EXPECT_EQ(h, rh) << c.w;
        EXPECT_EQ(Display().regionW, rw) << c.w;
        EXPECT_EQ(Display().regionH, rh) << c.w;
        PlatformRect client = Platform_WindowGetClientRect();
        EXPECT_EQ(client.w, rw) << c.w; // window_default: the region at scale 1
    }
}

TEST_F(DisplayTest, FullScreenKeepsTheWindowedGeometryForLater) {
    Region(60, 40, 0);
    Run("window_set_rectangle(30, 40, 120, 80)");
    Run("window_set_fullscreen(true)");
    EXPECT_EQ(Run("return window_get_fullscreen()"), "1");
    // The full-screen window is not resized; the size is kept for the return to the window.
    std::string full = Size();
    Run("window_set_size(150, 90)");
    EXPECT_EQ(Size(), full);
    Run("window_set_fullscreen(false)");
    EXPECT_EQ(Run("return window_get_fullscreen()"), "0");
    EXPECT_EQ(Size(), "\"150x90\"");
    EXPECT_EQ(Run("return window_get_x() * 1000 + window_get_y()"), "30040");
    Run("window_set_showborder(false); window_set_sizeable(true); window_set_showicons(false)");
    EXPECT_EQ(
        Run("return window_get_showborder() * 100 + window_get_sizeable() * 10 + window_get_showicons()"),
        "10");
    EXPECT_EQ(Size(), "\"150x90\"");
}

TEST_F(DisplayTest, TheMouseThroughAScaledAndATurnedView) {
    Region(200, 100, 2); // client 400 x 200, picture filling it
    DrawnViewState& views = DrawnViews();
    // View 0: room (100, 50, 100 x 50) shown twice as large over the whole region.
    views.entries[0] = RDrawnView{true, 100, 50, 100, 50, 0, 0, 200, 100, 0};
    // View 1: the room's first 200 x 100 turned a quarter.
    views.entries[1] = RDrawnView{true, 0, 0, 200, 100, 0, 0, 200, 100, 90};
    views.count = 2;
    Run("window_mouse_set(200, 100)"); // region (100, 50)
    EXPECT_EQ(Run("return window_mouse_get_x() * 1000 + window_mouse_get_y()"), "200100");
    EXPECT_EQ(Run("return window_view_mouse_get_x(0) * 1000 + window_view_mouse_get_y(0)"), "150075");
    Run("window_mouse_set(300, 100)"); // region (150, 50)
    EXPECT_EQ(Run("return window_view_mouse_get_x(1) * 1000 + window_view_mouse_get_y(1)"), "100100");
    // A view that was not drawn, or no view at all, gives the region point.
    EXPECT_EQ(Run("return window_view_mouse_get_x(5) * 1000 + window_view_mouse_get_y(40)"), "150050");

    // Placing the mouse at a room point through a view and reading it back gives that point.
    const struct {
        int v;
        int32_t x, y;
    } points[] = {{0, 120, 60}, {0, 199, 99}, {1, 120, 40}, {1, 60, 90}};
    for (const auto& p : points) {
        std::string v = std::to_string(p.v);
        Run("window_view_mouse_set(" + v + ", " + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        EXPECT_EQ(
            Run("return window_view_mouse_get_x(" + v + ") * 1000 + window_view_mouse_get_y(" + v + ")"),
            std::to_string(p.x * 1000 + p.y))
            << p.v << ": " << p.x << "," << p.y;
    }
    // Through the views: the highest-numbered view showing the point wins; placing uses the lowest.
    Run("window_mouse_set(240, 60)"); // region (120, 30): both views show it
    EXPECT_EQ(Run("return window_views_mouse_get_x() * 1000 + window_views_mouse_get_y()"), "120070");
    Run("window_views_mouse_set(110, 55)");
    EXPECT_EQ(Run("return window_mouse_get_x() * 1000 + window_mouse_get_y()"), "40020");
    int32_t sx = 0, sy = 0;
    Platform_MouseGetScreenPosition(sx, sy);
    EXPECT_EQ(Run("return display_mouse_get_x() * 100000 + display_mouse_get_y()"),
              std::to_string(sx * 100000 + sy));
}

TEST_F(DisplayTest, TheRegionToTheScreenForEveryKindOfScale) {
    const struct {
        double scale;
        int32_t cw, ch;
        double rx, ry;
        int32_t x, y;
    } cases[] = {
        {0, 300, 100, 50, 25, 150, 50},    // stretched three times across, twice down
        {-1, 300, 50, 10, 5, 110, 5},      // factor 1, centred: 100 from the left
        {2, 300, 100, 10, 10, 70, 20},     // fixed factor, picture larger than the window
        {0.5, 300, 100, 101, 51, 175, 64}, // halves go to the even neighbour, offsets truncate
    };
    for (const auto& c : cases) {
        Region(100, 50, 1);
        Display_SetRegionScale(c.scale, false);
        Platform_WindowSetMinimumClientSize(0, 0);
        Platform_WindowSetClientRect(0, 0, c.cw, c.ch);
        PlatformRect client = Platform_WindowGetClientRect();
        int32_t sx = 0, sy = 0;
        Display_RegionToScreen({c.rx, c.ry}, sx, sy);
        EXPECT_EQ(sx - client.x, c.x) << c.scale;
        EXPECT_EQ(sy - client.y, c.y) << c.scale;
    }
}

TEST_F(DisplayTest, ScreenSavesAsPngOrBitmapAndCapturesAreOpaque) {
    Region(40, 30, 1);
    Platform_DeviceClear(0x00204080, 0.5);
    zvtest::TempDir dir;
    std::string png = (dir / "shot.PNG").string(), bmp = (dir / "shot.bmp").string();

    Run("screen_save(\"" + png + "\")");
    std::unique_ptr<TBitmap32> fromPng = TBitmap32_LoadPNG(png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->s_w, 40);
    EXPECT_EQ(fromPng->s_h, 30);
    EXPECT_EQ(fromPng->GetPixel(39, 29), 0xFF804020u); // every alpha made opaque

    Run("screen_save_part(\"" + bmp + "\", -5, 20, 1000, 1000)"); // corner moved to 0, size cut
    std::ifstream f(bmp, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::unique_ptr<TBitmap32> fromBmp = TBitmap32_FromBMP(bytes.data(), bytes.size());
    ASSERT_TRUE(fromBmp);
    EXPECT_EQ(fromBmp->s_w, 40);
    EXPECT_EQ(fromBmp->s_h, 10);
    // The drawing area has no alpha of its own, as a window's back buffer: what is read is opaque.
    EXPECT_EQ(fromBmp->GetPixel(0, 0) >> 24, 0xFFu);

    TBitmap32 cap;
    EXPECT_TRUE(GR_ScreenCapture(35, 25, 10, 10, cap));
    EXPECT_EQ(cap.s_w, 5);
    EXPECT_EQ(cap.s_h, 5);
    EXPECT_EQ(cap.GetPixel(4, 4), 0xFF804020u);
    EXPECT_FALSE(GR_ScreenCapture(40, 0, 10, 10, cap));
    EXPECT_EQ(cap.s_w, 0);

    Run("screen_save(\"\")");
    EXPECT_TRUE(Run_Global().error_last.ends_with("Trying to save screen to empty image file name."))
        << Run_Global().error_last;
    EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestNone); // not fatal
}

TEST_F(DisplayTest, AutomaticDrawingAndSynchronisation) {
    Run("set_automatic_draw(false)");
    EXPECT_FALSE(Run_Global().AutomaticDraw);
    Run("set_automatic_draw(0.5)");
    EXPECT_TRUE(Run_Global().AutomaticDraw);
    Run("set_synchronization(true)");
    EXPECT_TRUE(Display().synchronise);
    Run("window_set_cursor(cr_none)");
    EXPECT_FALSE(Display().cursorShown);
    EXPECT_EQ(Run("return window_get_cursor()"), "-1");
    Run("window_set_cursor(cr_default)");
    EXPECT_TRUE(Display().cursorShown);
}
