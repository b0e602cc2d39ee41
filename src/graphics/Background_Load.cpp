// Backgrounds made while the game runs: from picture files, exchange files, captures, colours and
// gradients.
#include "graphics/BM32_Ops.h"
#include "graphics/BM32_Record.h"
#include "graphics/Background_Class.h"
#include "core/Support_Stream.h"

#include <algorithm>

bool CBackground::LoadFromFile(const std::string& path, bool removeback, bool smooth) {
    auto bm = TBitmap32_LoadImageFile(path);
    // The background changes only after the image is read and processed, so a failed read leaves
    // it as it was.
    if (!bm) return false;
    // Edge colours are fixed only after background removal, and after any smoothing, because
    // removal is what leaves the edges to fix.
    if (removeback) TBitmap32_RemoveBackground(*bm);
    if (smooth) TBitmap32_SmoothEdges(*bm);
    if (removeback) TBitmap32_FixEdgeColours(*bm);
    *this = CBackground();
    i_bitmap = std::move(*bm);
    return true;
}

bool CBackground::LoadFromExchange(CStream& file) {
    try {
        if (file.ReadInteger() != kExchangeFileMagic) return false;
        // Every read after this one comes from the unpacked body, not from the file.
        auto body = file.ReadStreamC();
        CStream& s = *body;
        if (s.ReadInteger() != kBackgroundExchangeVersion) return false;
        // The tile layout the authoring tool keeps with the image: not used while a game runs.
        s.ReadBoolean();
        for (int i = 0; i < 6; ++i) s.ReadInteger();
        TBitmap32 bm;
        if (!TBitmap32_LoadFromStream(s, bm)) return false;
        // Exchange images always get their edges fixed, whatever the caller asks.
        TBitmap32_FixEdgeColours(bm);
        *this = CBackground();
        i_bitmap = std::move(bm);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool CBackground::LoadFromExchangeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!TBitmap32_ReadFile(path, bytes)) return false;
    CStream s(std::move(bytes));
    return LoadFromExchange(s);
}

void CBackground::CreateFromCapture(TBitmap32 bm, int32_t removeback, bool smooth) {
    // -1 forces the image opaque. 1 removes the background and fixes the edges. 2 leaves the alpha
    // as captured. Any other value, such as 0, only runs the opaque test.
    if (removeback == -1) {
        TBitmap32_MakeOpaque(bm);
    } else if (removeback != 1 && removeback != 2) {
        TBitmap32_OpaqueTest(bm);
    }
    if (removeback == 1) TBitmap32_RemoveBackground(bm);
    if (smooth) TBitmap32_SmoothEdges(bm);
    if (removeback == 1) TBitmap32_FixEdgeColours(bm);
    *this = CBackground();
    i_bitmap = std::move(bm);
}

bool CBackground::CreateColour(int32_t w, int32_t h, int32_t colour) {
    // Sizes below 1 are raised before the size check, so 0 x 5 becomes 1 x 5.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!TBitmap32_SizeOK(w, h)) return false;
    *this = CBackground();
    i_bitmap = TBitmap32(w, h);
    TBitmap32_Fill(i_bitmap, TBitmap32_ColourToArgb(colour));
    return true;
}

bool CBackground::CreateGradient(int32_t w, int32_t h, int32_t col1, int32_t col2, int32_t kind) {
    TBitmap32 bm;
    // The gradient call checks the size itself; on failure the background is untouched.
    if (!TBitmap32_Gradient(bm, w, h, col1, col2, kind)) return false;
    *this = CBackground();
    i_bitmap = std::move(bm);
    return true;
}

void CBackground::SetAlphaFrom(const CBackground& other) {
    // The image is changed in place and the texture is kept.
    TBitmap32_SetAlphaFrom(i_bitmap, other.i_bitmap);
}
