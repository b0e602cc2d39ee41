// A headless device with a fresh game state per test: runs code as an instance would and reads the
// drawing area back.
#pragma once

#include "graphics/GR_Draw.h"
#include "graphics/Sprite_Class.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Window.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The drawing area's top-left w x h pixels as 0xRRGGBB, rows top-down.
inline std::vector<uint32_t> ReadFrame(int32_t w, int32_t h) {
    std::vector<uint8_t> bgra;
    EXPECT_TRUE(Platform_DeviceReadPixels(0, 0, w, h, bgra));
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size() && i * 4 + 2 < bgra.size(); ++i)
        out[i] = uint32_t(bgra[i * 4]) | uint32_t(bgra[i * 4 + 1]) << 8 | uint32_t(bgra[i * 4 + 2]) << 16;
    return out;
}

class DrawTest : public ::testing::Test {
  protected:
    static constexpr int32_t W = 64, H = 48;
    CRunStateScope scope;
    CInstance* self = nullptr;

    void SetUp() override {
        Platform_PinGLDriver();
        ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError();
        ASSERT_TRUE(Platform_WindowCreate(W, H)) << Platform_LastError();
        ASSERT_TRUE(Platform_DeviceCreate(W, H, false)) << Platform_LastError();
        Variable_ResetGlobals();
        Run_Global().Settings.DisplayErrors = false;
        self = Instance_Add(100001, 0);
        Draw_ResetState();
        Platform_DeviceBeginFrame();
        GR_SetViewport(0, 0, W, H);
        GR_SetProjection(0, W, H, 0, 0);
        GR_Clear(0, 1);
    }
    void TearDown() override { Platform_VideoQuit(); }

    // Runs a program with self as self; fails the test when it does not compile or run.
    void Run(const std::string& text) {
        CCode code(text, false);
        RValue r;
        bool ok = code.Compile() && code.Execute(self, self, r);
        if (!ok) {
            ADD_FAILURE() << text << ": " << Code_ErrorText();
            Code_ClearError();
        }
    }
    double Value(const std::string& expr) {
        CCode code(expr, true);
        RValue r;
        if (!code.Compile() || !code.Execute(self, self, r)) {
            ADD_FAILURE() << expr << ": " << Code_ErrorText();
            Code_ClearError();
        }
        return r.val;
    }

    // The drawing area as 0xRRGGBB per pixel, rows top-down.
    std::vector<uint32_t> Frame() { return ReadFrame(W, H); }
    uint32_t Pixel(int32_t x, int32_t y) { return Frame()[size_t(y) * W + size_t(x)]; }
    // The pixels that differ from the colour: their bounding box and count.
    struct Box {
        int32_t left = W, top = H, right = -1, bottom = -1, count = 0;
    };
    Box Covered(uint32_t background = 0) {
        Box b;
        std::vector<uint32_t> f = Frame();
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (f[size_t(y) * W + size_t(x)] != background) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                    ++b.count;
                }
        return b;
    }

    // A sprite of the given pixels (0xAARRGGBB, rows top-down) with textures; returns its index.
    int32_t AddSprite(int32_t w, int32_t h, const std::vector<uint32_t>& argb, int32_t xorig = 0,
                      int32_t yorig = 0) {
        auto s = std::make_unique<CSprite>();
        TBitmap32 bm(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) bm.SetPixel(x, y, argb[size_t(y) * size_t(w) + size_t(x)]);
        s->i_bitmap.push_back(bm);
        s->i_numb = 1;
        s->i_xorig = xorig;
        s->i_yorig = yorig;
        s->MakeTextures();
        return Sprite_Table().Add(std::move(s), "spr");
    }
};
