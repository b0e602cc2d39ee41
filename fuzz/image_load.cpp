// Feeds outside bytes to the picture loaders games use at run time (PNG, JPEG, GIF, BMP by content,
// every GIF frame) and to the sprite and background exchange readers. The first byte picks the reader;
// whatever loads also goes through the pixel operations that follow a load.
#include "graphics/BM32_Ops.h"
#include "graphics/Background_Class.h"
#include "graphics/Sprite_Class.h"
#include "core/Run_State.h"
#include "core/Support_Stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void AfterLoad(TBitmap32& bm) {
    TBitmap32_OpaqueTest(bm);
    TBitmap32_RemoveBackground(bm);
    TBitmap32_SmoothEdges(bm);
    TBitmap32_FixEdgeColours(bm);
    TBitmap32 small;
    TBitmap32_Stretch(bm, 7, 5, small);
    RRect box;
    TBitmap32_AlphaBox(bm, 0, box);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Small limits keep each run fast; the loaders' checks are the same at any limit.
    CStream::MaxInflatedSize = size_t(16) << 20;
    TBitmap32_LoadPixelLimit = int64_t(1) << 20;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    CRunStateScope scope;
    switch (data[0] % 4) {
    case 0: {
        if (auto bm = TBitmap32_FromImageBytes(body, n)) AfterLoad(*bm);
        break;
    }
    case 1: {
        for (TBitmap32& bm : TBitmap32_FramesFromGIF(body, n)) AfterLoad(bm);
        break;
    }
    case 2: {
        CSprite spr;
        CStream s(std::vector<uint8_t>(body, body + n));
        if (spr.LoadFromExchange(s)) {
            CSprite copy;
            copy.Assign(spr);
            spr.AppendSprite(copy);
        }
        break;
    }
    case 3: {
        CBackground back;
        CStream s(std::vector<uint8_t>(body, body + n));
        if (back.LoadFromExchange(s)) AfterLoad(back.i_bitmap);
        break;
    }
    }
    return 0;
}
