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
