// Small pictures made in code for the image tests: images from rows of pixels, JPEG and GIF files
// written with the same libraries the runner reads them with, exchange files, and a scratch folder.
#pragma once

#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/BM32_Record.h"
#include "core/Support_Stream.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace imgtest {

namespace fs = std::filesystem;

// A w x h image from pixels given row by row as 0xAARRGGBB.
inline TBitmap32 Image(int32_t w, int32_t h, const std::vector<uint32_t>& argb) {
    // The vector must hold at least w*h pixels, and pixel (x, y) comes from index y*w + x, so in a
    // 3-wide image pixel (1, 2) is entry 7.
    TBitmap32 bm(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) bm.SetPixel(x, y, argb[size_t(y) * w + x]);
    return bm;
}
inline TBitmap32 Solid(int32_t w, int32_t h, uint32_t argb) {
    // Builds a w*h vector of one colour and passes it to Image, so a 2 x 3 solid image is six
    // equal pixels.
    return Image(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
}
inline std::vector<uint32_t> Pixels(const TBitmap32& bm) {
    // Reads the pixels back row by row, left to right, the same order Image fills them in, so the
    // result can be compared with the vector given to Image.
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < bm.s_h; ++y)
        for (int32_t x = 0; x < bm.s_w; ++x) out.push_back(bm.GetPixel(x, y));
    return out;
}
inline std::vector<int> Alphas(const TBitmap32& bm) {
    std::vector<int> out;
    // Keeps only the top byte of each 0xAARRGGBB pixel, so 0xFF000000 gives 255 and 0x00FFFFFF
    // gives 0.
    for (uint32_t p : Pixels(bm)) out.push_back(int(p >> 24));
    return out;
}

using zvtest::TempDir;

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode writes the bytes unchanged, and any file already at the path is replaced.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A baseline JPEG of the image's colours (alpha is not stored), best quality.
inline std::vector<uint8_t> EncodeJpeg(const TBitmap32& bm) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates out and sets size when compression finishes, so the bytes are copied
    // into the vector before that buffer is freed below.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(bm.s_w);
    c.image_height = JDIMENSION(bm.s_h);
    c.input_components = 4;
    // Rows are fed straight from s_data at four bytes per pixel in B, G, R, A order, and this
    // extended input space makes libjpeg drop the fourth byte.
    c.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // Row next_scanline starts next_scanline * s_w * 4 bytes into s_data, so in a 5-wide image
        // row 2 starts at byte 40.
        JSAMPROW row = const_cast<JSAMPROW>(&bm.s_data[size_t(c.next_scanline) * bm.s_w * 4]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    free(out);
    return bytes;
}

struct RGifFrame {
    int left, top, w, h;
    int disposal;    // DISPOSAL_UNSPECIFIED, DISPOSE_DO_NOT, ...
    int transparent; // index or NO_TRANSPARENT_COLOR
    std::vector<uint8_t> indices;
};

inline int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    // UserData is the vector handed to EGifOpen. Each block giflib passes in is appended, and
    // returning n reports every byte as written.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A GIF with a global colour map (a power-of-two count of 0xRRGGBB colours) and the given frames.
inline std::vector<uint8_t> EncodeGif(int w, int h, const std::vector<uint32_t>& colours,
                                      const std::vector<RGifFrame>& frames) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &err);
    // Requests the GIF89 header, the version that carries graphics control extensions.
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> cols;
    // Splits each 0xRRGGBB colour into its red, green and blue bytes.
    for (uint32_t c : colours) cols.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
    ColorMapObject* map = GifMakeMapObject(int(cols.size()), cols.data());
    // Colour resolution 8 and background index 0, with the global map made above.
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    for (const RGifFrame& f : frames) {
        // Each frame gets a control block with its disposal, no user input, a delay of 0 and its
        // transparent index, written before its image descriptor.
        GraphicsControlBlock gcb{f.disposal, false, 0, f.transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        // The frame is not interlaced and has no local map, so its indices refer to the global
        // colours. indices must hold f.w * f.h entries, read one row of f.w at a time.
        EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, false, nullptr);
        for (int y = 0; y < f.h; ++y)
            EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[size_t(y) * f.w]), f.w);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

// Exchange files: the magic word, then the body compressed.
inline std::vector<uint8_t> Exchange(const CStream& body) {
    CStream file;
    file.WriteInteger(kExchangeFileMagic);
    file.WriteStreamC(body);
    return file.Data();
}

struct RSpriteExchange {
    int32_t version = 800, xorig = 0, yorig = 0;
    std::vector<TBitmap32> images;
    int32_t shape = 0, tolerance = 0;
    bool sepmasks = false;
    int32_t bbmode = 0, left = 0, right = 0, bottom = 0, top = 0;
};
inline std::vector<uint8_t> SpriteExchange(const RSpriteExchange& e) {
    CStream s;
    s.WriteInteger(e.version);
    s.WriteInteger(e.xorig);
    s.WriteInteger(e.yorig);
    // The image count is written ahead of the bitmaps it counts.
    s.WriteInteger(int32_t(e.images.size()));
    for (const TBitmap32& bm : e.images) TBitmap32_SaveToStream(s, bm);
    // sepmasks goes in as the integer 0 or 1, and bottom is written before top.
    for (int32_t v : {e.shape, e.tolerance, int32_t(e.sepmasks), e.bbmode, e.left, e.right, e.bottom, e.top})
        s.WriteInteger(v);
    return Exchange(s);
}
inline std::vector<uint8_t> BackgroundExchange(const TBitmap32& bm, int32_t version = 710) {
    CStream s;
    s.WriteInteger(version);
    // A true flag and then the six integers 16 to 21 come before the bitmap.
    s.WriteBoolean(true);
    for (int i = 0; i < 6; ++i) s.WriteInteger(16 + i);
    TBitmap32_SaveToStream(s, bm);
    return Exchange(s);
}

} // namespace imgtest
