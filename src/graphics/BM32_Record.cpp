/*
 * Moves images in and out of a CStream in two layouts. The first is the image record: version,
 * width, height and, when the image has pixels, one block of raw B, G, R, A bytes. The second is
 * the optional picture: a boolean flag, then a block holding a BMP file. Each writer emits fields
 * in the order its reader takes them, so the two must change together.
 */
#include "graphics/BM32_Record.h"

#include "graphics/BM32_Bitmap.h"
#include "core/Support_Stream.h"

bool TBitmap32_LoadFromStream(CStream& s, TBitmap32& bm) {
    bm = TBitmap32();
    if (s.ReadInteger() != kImageRecordVersion) return false;
    int32_t w = s.ReadInteger();
    int32_t h = s.ReadInteger();
    // Both negative would multiply to a positive size; a size can never be negative.
    if (w < 0 || h < 0) return false;
    int64_t pixels = int64_t(w) * int64_t(h);
    // Checked before any block is read or allocated.
    if (pixels > kMaxImagePixels) return false;
    if (pixels > 0) {
        auto block = s.ReadStreamC(size_t(pixels) * 4);
        if (block->Size() != size_t(pixels) * 4) return false;
        bm.s_w = w;
        bm.s_h = h;
        bm.s_data = std::move(block->Data());
    } else {
        // A 0 x n image has no pixels but keeps its stated size.
        bm.s_w = w;
        bm.s_h = h;
    }
    return true;
}

void TBitmap32_SaveToStream(CStream& s, const TBitmap32& bm) {
    s.WriteInteger(kImageRecordVersion);
    s.WriteInteger(bm.s_w);
    s.WriteInteger(bm.s_h);
    // Written only when w x h > 0, matching the reader. The record loads back only if s_data holds
    // exactly w x h x 4 bytes.
    if (int64_t(bm.s_w) * int64_t(bm.s_h) > 0) s.WriteStreamC(CStream(bm.s_data));
}

std::unique_ptr<TBitmap32> Stream_ReadBitmap(CStream& s) {
    if (!s.ReadBoolean()) return nullptr;
    auto block = s.ReadStreamC();
    // Decoded as BMP with no opaque test; null when the block is not a readable bitmap.
    return TBitmap32_FromBMP(block->Data().data(), block->Data().size());
}

void Stream_WriteBitmap(CStream& s, const TBitmap32* bm) {
    s.WriteBoolean(bm != nullptr);
    if (!bm) return;
    CStream block;
    block.Data() = TBitmap32_ToBMP(*bm);
    s.WriteStreamC(block);
}
