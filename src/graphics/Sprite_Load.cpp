// Sprites made while the game runs: from picture files, exchange files, captures and other sprites.
#include "graphics/BM32_Ops.h"
#include "graphics/BM32_Record.h"
#include "graphics/Sprite_Class.h"
#include "core/Support_Stream.h"

#include <algorithm>
#include <cctype>

namespace {

bool HasGifName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".gif";
}

// What a picture loaded for a sprite or background goes through, in this order.
void Prepare(TBitmap32& bm, bool removeback, bool smooth) {
    if (removeback) TBitmap32_RemoveBackground(bm);
    if (smooth) TBitmap32_SmoothEdges(bm);
    if (removeback) TBitmap32_FixEdgeColours(bm);
}

// Cuts a strip into count subimages of (width div count) columns each; the columns left over are dropped.
bool CutStrip(const TBitmap32& strip, int32_t count, std::vector<TBitmap32>& out) {
    count = std::max(count, 1);
    // More pieces than columns would only make empty images; a huge count must not make millions.
    if (count > std::max(strip.s_w, 1)) return false;
    int32_t w = strip.s_w / count;
    for (int32_t i = 0; i < count; ++i) {
        TBitmap32 part;
        TBitmap32_Crop(strip, i * w, 0, w, strip.s_h, part);
        out.push_back(std::move(part));
    }
    return true;
}

} // namespace

bool CSprite::LoadFromFile(const std::string& path, int32_t imgnumb, bool removeback, bool smooth,
                           int32_t xorig, int32_t yorig) {
    std::vector<TBitmap32> images;
    if (HasGifName(path)) {
        std::vector<uint8_t> bytes;
        if (!TBitmap32_ReadFile(path, bytes)) return false;
        images = TBitmap32_FramesFromGIF(bytes.data(), bytes.size());
        if (images.empty()) return false;
        for (TBitmap32& bm : images) TBitmap32_OpaqueTest(bm);
    } else {
        auto strip = TBitmap32_LoadImageFile(path);
        if (!strip || !CutStrip(*strip, imgnumb, images)) return false;
    }
    for (TBitmap32& bm : images) Prepare(bm, removeback, smooth);
    CSprite fresh;
    fresh.i_numb = int32_t(images.size());
    fresh.i_bitmap = std::move(images);
    fresh.i_tex.assign(fresh.i_bitmap.size(), -1);
    fresh.i_xorig = xorig;
    fresh.i_yorig = yorig;
    fresh.ComputeMask(false, kBoxAutomatic, RRect(), kMaskPrecise, 0);
    *this = std::move(fresh);
    return true;
}

bool CSprite::LoadFromExchange(CStream& file) {
    try {
        if (file.ReadInteger() != kExchangeFileMagic) return false;
        auto body = file.ReadStreamC();
        CStream& s = *body;
        if (s.ReadInteger() != kSpriteExchangeVersion) return false;
        CSprite fresh;
        fresh.i_xorig = s.ReadInteger();
        fresh.i_yorig = s.ReadInteger();
        int32_t numb = s.ReadInteger();
        if (numb < 0) return false;
        // No reserve: a hostile count must run out of stream, not of memory.
        for (int32_t i = 0; i < numb; ++i) {
            TBitmap32 bm;
            if (!TBitmap32_LoadFromStream(s, bm)) return false;
            // Every subimage has the size of the first.
            if (i > 0 && (bm.s_w != fresh.i_bitmap[0].s_w || bm.s_h != fresh.i_bitmap[0].s_h)) return false;
            TBitmap32_FixEdgeColours(bm);
            fresh.i_bitmap.push_back(std::move(bm));
        }
        fresh.i_numb = numb;
        fresh.i_tex.assign(size_t(numb), -1);
        int32_t shape = s.ReadInteger();
        int32_t tolerance = s.ReadInteger();
        bool sepmasks = s.ReadBoolean();
        int32_t bbmode = s.ReadInteger();
        RRect box;
        box.left = s.ReadInteger();
        box.right = s.ReadInteger();
        box.bottom = s.ReadInteger();
        box.top = s.ReadInteger();
        fresh.ComputeMask(sepmasks, bbmode, box, shape, tolerance);
        *this = std::move(fresh);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool CSprite::LoadFromExchangeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!TBitmap32_ReadFile(path, bytes)) return false;
    CStream s(std::move(bytes));
    return LoadFromExchange(s);
}

void CSprite::CreateFromCapture(TBitmap32 bm, int32_t removeback, bool smooth, int32_t xorig, int32_t yorig) {
    if (removeback == -1) {
        TBitmap32_MakeOpaque(bm);
    } else if (removeback != 1 && removeback != 2) {
        TBitmap32_OpaqueTest(bm);
    }
    Prepare(bm, removeback == 1, smooth);
    CSprite fresh;
    fresh.i_bitmap.push_back(std::move(bm));
    fresh.i_numb = 1;
    fresh.i_tex.assign(1, -1);
    fresh.i_xorig = xorig;
    fresh.i_yorig = yorig;
    fresh.ComputeMask(false, kBoxAutomatic, RRect(), kMaskPrecise, 0);
    *this = std::move(fresh);
}

void CSprite::AddSubimage(TBitmap32 bm, bool removeback, bool smooth) {
    Prepare(bm, removeback, smooth);
    // The first subimage sets the size; later ones take it.
    if (!i_bitmap.empty()) TBitmap32_Stretch(TBitmap32(bm), Width(), Height(), bm);
    i_bitmap.push_back(std::move(bm));
    i_numb = int32_t(i_bitmap.size());
    i_tex.resize(i_bitmap.size(), -1);
    ComputeMask(i_sepmasks, kBoxAutomatic, RRect(), kMaskPrecise, 0);
}

void CSprite::AppendSprite(const CSprite& other) {
    // Copied first: the other sprite may be this one, whose list grows below.
    std::vector<TBitmap32> images = other.i_bitmap;
    for (TBitmap32& bm : images) {
        if (!i_bitmap.empty()) TBitmap32_Stretch(TBitmap32(bm), Width(), Height(), bm);
        i_bitmap.push_back(std::move(bm));
    }
    i_numb = int32_t(i_bitmap.size());
    i_tex.resize(i_bitmap.size(), -1);
    ComputeMask(i_sepmasks, kBoxAutomatic, RRect(), kMaskPrecise, 0);
}

void CSprite::SetAlphaFrom(const CSprite& other) {
    if (other.i_bitmap.empty()) return;
    for (size_t i = 0; i < i_bitmap.size(); ++i)
        TBitmap32_SetAlphaFrom(i_bitmap[i], other.i_bitmap[i % other.i_bitmap.size()]);
}
