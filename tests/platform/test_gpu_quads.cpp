// Quads under the usual alpha blending take shortcuts: they are cut down to the texels that can show,
// and textures whose alpha is all or nothing are drawn without blending. Each scene here is drawn
// that way and again with ZV_GPU_GENERAL=1 (every quad whole and blended), and the pixels must agree.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Platform_TestSupport.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Window.h"
#include "platform/gl/Gl_Device.h"

namespace {

constexpr int32_t kW = 96, kH = 64;

// A w x h picture: a fully transparent border of the given width around a body whose texels differ
// from their neighbours (so that a texel taken one off shows), with the body's alpha.
std::vector<uint8_t> Bordered(int32_t w, int32_t h, int32_t border, uint8_t alpha) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    for (int32_t y = border; y < h - border; ++y)
        for (int32_t x = border; x < w - border; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(40 * x), p[1] = uint8_t(70 * y), p[2] = uint8_t(200 - 30 * ((x + y) % 3)),
            p[3] = alpha;
        }
    return px;
}

// Corners as the quad family makes them: top-left first, half a pixel up and left.
void Quad(double x, double y, double w, double h, float u0, float v0, float u1, float v1,
          uint32_t color = 0xFFFFFFFF) {
    const float l = float(x - 0.5), t = float(y - 0.5), r = float(x + w - 0.5), b = float(y + h - 0.5);
    const GpuVertex q[4] = {{l, t, 0, color, u0, v0},
                            {r, t, 0, color, u1, v0},
                            {r, b, 0, color, u1, v1},
                            {l, b, 0, color, u0, v1}};
    Platform_GpuDrawQuad(q);
}

// Draws a scene on a fresh device, either way, and reads the picture back.
std::vector<uint8_t> Draw(bool general, const std::function<void()>& scene) {
    if (general)
        setenv("ZV_GPU_GENERAL", "1", 1);
    else
        unsetenv("ZV_GPU_GENERAL");
    StartVideoWithWindow(kW, kH);
    EXPECT_TRUE(Platform_DeviceCreate(kW, kH, false)) << Platform_LastError();
    Platform_GpuSetViewport(0, 0, kW, kH);
    const float m[16] = {2.0f / kW, 0, 0, 0, 0, -2.0f / kH, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    Platform_GpuSetTransform(m);
    Platform_GpuSetBlend(5, 6);
    Platform_GpuClear(0x00403020, 1);
    scene();
    Platform_GpuFlush();
    std::vector<uint8_t> px;
    int32_t w = kW, h = kH;
    EXPECT_TRUE(Platform_DeviceReadPixels(0, 0, w, h, px));
    Platform_DeviceDestroy();
    StopVideo();
    unsetenv("ZV_GPU_GENERAL");
    return px;
}

// Pixels where the two pictures differ, as "x,y" texts (empty when they agree).
std::vector<std::string> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            out.push_back(std::to_string(i / 4 % kW) + "," + std::to_string(i / 4 / kW));
    if (a.size() != b.size()) out.push_back("size");
    return out;
}

void ExpectBothWaysAlike(const std::function<void()>& scene) {
    std::vector<uint8_t> fast = Draw(false, scene), general = Draw(true, scene);
    ASSERT_EQ(fast.size(), size_t(kW) * kH * 4);
    EXPECT_EQ(Differences(fast, general), std::vector<std::string>{});
}

// Positions on whole pixels, on half pixels (where a texel boundary meets the pixel centres, so the
// quad is not cut) and in between, overlapping one another.
const double kPlaces[][2] = {{3, 2}, {20.5, 4}, {37.25, 9.5}, {50.75, 20.125}, {8.5, 30.5}, {60, 33.7}};

TEST(GpuQuads, KeyedSpritesCutAndWholeDrawLikeBlendedOnes) {
    ExpectBothWaysAlike([] {
        GpuTexture t = Platform_GpuTextureCreate(16, 16, Bordered(16, 16, 3, 255).data());
        Platform_GpuSetTexture(t);
        for (const auto& p : kPlaces) Quad(p[0], p[1], 16, 16, 0, 0, 1, 1);
        Quad(70, 4, -16, 16, 0, 0, 1, 1);                      // mirrored
        Quad(66, 40, 16, 16, 1, 1, 0, 0);                      // coordinates reversed
        Quad(30, 40, 32, 24, 0, 0, 1, 1);                      // scaled: drawn whole
        Quad(4, 46, 16, 16, 0, 0, 1, 1, 0xFF3080F0);           // coloured, opaque
        Quad(12, 48, 16, 16, 0, 0, 1, 1, 0x80FFFFFF);          // half transparent: blended
        Quad(44, 2, 8, 8, 4.0f / 16, 4.0f / 16, 0.75f, 0.75f); // a part inside the body
        Platform_GpuSetTextureFilter(true);
        Quad(72.3, 40.6, 16, 16, 0, 0, 1, 1); // linear filtering: cut wider, blended
        Platform_GpuSetTextureFilter(false);
        Platform_GpuSetTexture(0);
        Platform_GpuTextureFree(t);
    });
}

TEST(GpuQuads, SoftAlphaAndOtherBlendingStayBlended) {
    ExpectBothWaysAlike([] {
        GpuTexture soft = Platform_GpuTextureCreate(12, 10, Bordered(12, 10, 2, 150).data());
        Platform_GpuSetTexture(soft);
        for (const auto& p : kPlaces) Quad(p[0], p[1], 12, 10, 0, 0, 1, 1);
        GpuTexture keyed = Platform_GpuTextureCreate(12, 10, Bordered(12, 10, 2, 255).data());
        Platform_GpuSetTexture(keyed);
        Platform_GpuSetBlend(5, 2); // additive: the transparent border still adds nothing, but blends
        for (const auto& p : kPlaces) Quad(p[0] + 4, p[1] + 3, 12, 10, 0, 0, 1, 1);
        Platform_GpuSetBlend(5, 6);
        Platform_GpuSetTextureModulate(false);
        Quad(40, 40, 12, 10, 0, 0, 1, 1, 0x10FFFFFF); // the colour is ignored: keyed
        Platform_GpuSetTextureModulate(true);
        Platform_GpuSetTexture(0);
        Platform_GpuTextureFree(soft);
        Platform_GpuTextureFree(keyed);
    });
}

TEST(GpuQuads, UpdatedTexturesAreCutByWhatTheyHoldNow) {
    ExpectBothWaysAlike([] {
        // Made empty and filled as the texture table does: a power-of-two texture, the picture in its
        // corner.
        GpuTexture t = Platform_GpuTextureCreate(32, 32, nullptr);
        std::vector<uint8_t> body = Bordered(20, 12, 2, 255);
        Platform_GpuTextureUpdate(t, 0, 0, 20, 12, body.data());
        Platform_GpuSetTexture(t);
        for (const auto& p : kPlaces) Quad(p[0], p[1], 20, 12, 0, 0, 20.0f / 32, 12.0f / 32);
        // A later update beside the box: what was visible stays, and the new texels show too.
        std::vector<uint8_t> patch = Bordered(6, 6, 0, 255);
        Platform_GpuTextureUpdate(t, 24, 24, 6, 6, patch.data());
        Quad(10, 20, 32, 32, 0, 0, 1, 1);
        Quad(50.5, 28.5, 32, 32, 0, 0, 1, 1);
        Platform_GpuSetTexture(0);
        Platform_GpuTextureFree(t);
        // Nothing visible at all: the quad leaves the picture as it was.
        GpuTexture clear = Platform_GpuTextureCreate(8, 8, Bordered(8, 8, 4, 255).data());
        Platform_GpuSetTexture(clear);
        Quad(1, 1, 8, 8, 0, 0, 1, 1);
        Platform_GpuSetTexture(0);
        Platform_GpuTextureFree(clear);
    });
}

// A square of the whole texture as the particles draw it, through the call that may make it a point.
void Square(double x, double y, double size, uint32_t color = 0xFFFFFFFF) {
    const float l = float(x - 0.5), t = float(y - 0.5), r = float(x + size - 0.5), b = float(y + size - 0.5);
    const GpuVertex q[4] = {
        {l, t, 0, color, 0, 0}, {r, t, 0, color, 1, 0}, {r, b, 0, color, 1, 1}, {l, b, 0, color, 0, 1}};
    Platform_GpuDrawSquare(q);
}

// Point sprites sample the texture where the quad would, up to rounding, and cover the same pixels:
// across the edges of the target and of a smaller viewport, at every kind of position and size, under
// additive and the usual blending; what the point cannot show (turned, mirrored, oblong) stays a quad.
TEST(GpuQuads, SquaresDrawnAsPointSpritesLookLikeQuads) {
    auto scene = [] {
        // Every texel differs from its neighbours, and the rows differ from the columns, so a picture
        // turned or flipped shows.
        std::vector<uint8_t> px = Bordered(16, 16, 0, 255);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = uint8_t(100 + (i / 4) % 16 * 9);
        GpuTexture t = Platform_GpuTextureCreate(16, 16, px.data());
        Platform_GpuSetTexture(t);
        const struct {
            double x, y, size;
        } squares[] = {{3, 2, 16},     {20.5, 4, 16}, {37.25, 9.5, 7.3}, {50.75, 20.125, 12}, {8.5, 30.5, 3},
                       {60, 33.7, 1},  {70, 40, 40},  {-6, 10, 16},      {88, 50, 16},        {40, -7, 12},
                       {20, 58.5, 12}, {-5, 50, 8},   {92, -4, 9},       {120, 10, 16},       {2, 50, 0.5}};
        for (bool additive : {true, false}) {
            Platform_GpuSetBlend(5, additive ? 2 : 6);
            Platform_GpuSetTextureFilter(additive);
            for (const auto& q : squares) Square(q.x + (additive ? 0 : 3), q.y, q.size, 0xC0E0A060);
        }
        // A view port in the middle of the target: what falls outside it stays untouched.
        Platform_GpuSetTextureFilter(true);
        Platform_GpuSetViewport(24, 16, 40, 30);
        const float port[16] = {2.0f / 40, 0, 0, 0, 0, -2.0f / 30, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        Platform_GpuSetTransform(port);
        for (const auto& q : squares) Square(q.x * 0.5, q.y * 0.5, q.size * 0.75, 0xFF80FFFF);
        // Turned, mirrored and stretched views leave squares to the quads.
        const float turned[16] = {0, -2.0f / 30, 0, 0, 2.0f / 40, 0, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        const float mirrored[16] = {-2.0f / 40, 0, 0, 0, 0, -2.0f / 30, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1};
        const float stretched[16] = {4.0f / 40, 0, 0, 0, 0, -2.0f / 30, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        for (const float* m : {turned, mirrored, stretched}) {
            Platform_GpuSetTransform(m);
            Square(10, 8, 6);
        }
        // Turned by 45 degrees, two opposite corners above the port and the body inside it.
        const float c = 0.70710678f;
        const float eighth[16] = {c * 2 / 40, c * 2 / 30, 0, 0, c * 2 / 40, -c * 2 / 30, 0, 0,
                                  0,          0,          1, 0, -1,         1,           0, 1};
        Platform_GpuSetTransform(eighth);
        Square(10.5, 7.5, 8);
        Platform_GpuSetTexture(0);
        Platform_GpuTextureFree(t);
    };
    std::vector<uint8_t> fast = Draw(false, scene), general = Draw(true, scene);
    ASSERT_EQ(fast.size(), general.size());
    std::vector<std::string> far;
    for (size_t i = 0; i < fast.size(); ++i)
        if (std::abs(int(fast[i]) - int(general[i])) > 2)
            far.push_back(std::to_string(i / 4 % kW) + "," + std::to_string(i / 4 / kW));
    EXPECT_EQ(far, std::vector<std::string>{});
}

TEST(GpuQuads, KeyedSpritesStillGoInOneDrawCall) {
    unsetenv("ZV_GPU_GENERAL");
    StartVideoWithWindow(kW, kH);
    ASSERT_TRUE(Platform_DeviceCreate(kW, kH, false)) << Platform_LastError();
    Platform_GpuSetViewport(0, 0, kW, kH);
    const float m[16] = {2.0f / kW, 0, 0, 0, 0, -2.0f / kH, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    Platform_GpuSetTransform(m);
    GpuTexture t = Platform_GpuTextureCreate(16, 16, Bordered(16, 16, 3, 255).data());
    Platform_GpuSetTexture(t);
    Platform_GpuFlush();
    int64_t before = Platform_GpuDrawCalls();
    // Cut and whole, keyed and blended quads of one texture share the batch.
    for (const auto& p : kPlaces) Quad(p[0], p[1], 16, 16, 0, 0, 1, 1);
    Quad(12, 48, 16, 16, 0, 0, 1, 1, 0x80FFFFFF);
    Platform_GpuFlush();
    EXPECT_EQ(Platform_GpuDrawCalls() - before, 1);
    Platform_GpuSetTexture(0);
    Platform_GpuTextureFree(t);
    Platform_DeviceDestroy();
    StopVideo();
}

// The depth of the whole target, read back (1 where a clear reached).
std::vector<float> Depths() {
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    std::vector<float> d(size_t(w) * size_t(h), -1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Gl_TargetFramebuffer());
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
    return d;
}

// A clear that covered the target once leaves later clears the colour alone; a new target (the drawing
// area resized) or a clear of part of it gets its depth cleared again.
TEST(GpuQuads, ClearsSetTheDepthOfEveryTarget) {
    unsetenv("ZV_GPU_GENERAL");
    StartVideoWithWindow(kW, kH);
    ASSERT_TRUE(Platform_DeviceCreate(kW, kH, false)) << Platform_LastError();
    auto allOne = [](const std::vector<float>& d) {
        for (float v : d)
            if (v != 1.0f) return false;
        return true;
    };
    Platform_GpuSetViewport(0, 0, kW / 2, kH);
    Platform_GpuClear(0x00FF0000, 1); // part of the target only
    Platform_GpuSetViewport(0, 0, kW, kH);
    Platform_GpuClear(0x0000FF00, 1);
    EXPECT_TRUE(allOne(Depths()));
    Platform_GpuClear(0x000000FF, 1);
    EXPECT_TRUE(allOne(Depths()));
    Platform_DeviceSetDrawingArea(kW + 16, kH + 8);
    Platform_GpuSetViewport(0, 0, kW + 16, kH + 8);
    Platform_GpuClear(0x00FFFFFF, 1);
    EXPECT_TRUE(allOne(Depths()));
    std::vector<uint8_t> px;
    int32_t w = kW + 16, h = kH + 8;
    ASSERT_TRUE(Platform_DeviceReadPixels(0, 0, w, h, px));
    EXPECT_EQ(px[size_t((h - 1) * w + w - 1) * 4], 255); // the colour is cleared all the same
    Platform_DeviceDestroy();
    StopVideo();
}

} // namespace
