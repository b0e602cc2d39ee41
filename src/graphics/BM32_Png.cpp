// PNG reading and writing through libpng's simplified interface.
#include "graphics/BM32_Bitmap.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <png.h>

std::unique_ptr<TBitmap32> TBitmap32_FromPNG(const uint8_t* data, size_t size, std::string* error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // Reads only the header, so width and height are known before any pixel memory is allocated.
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        if (error) *error = img.message;
        return nullptr;
    }
    // Only kMaxImagePixels is checked here; the run-time limit is applied earlier by
    // TBitmap32_FromImageBytes.
    if (int64_t(img.width) * int64_t(img.height) > kMaxImagePixels) {
        png_image_free(&img);
        if (error) *error = "image too large";
        return nullptr;
    }
    // Asking for BGRA makes libpng convert any colour type to 4 bytes per pixel in s_data's order.
    // A stride of 0 means tightly packed rows.
    img.format = PNG_FORMAT_BGRA;
    auto bm = std::make_unique<TBitmap32>(int32_t(img.width), int32_t(img.height));
    if (!png_image_finish_read(&img, nullptr, bm->s_data.data(), 0, nullptr)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return nullptr;
    }
    return bm;
}

std::vector<uint8_t> TBitmap32_ToPNG(const TBitmap32& bm) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(bm.s_w);
    img.height = png_uint_32(bm.s_h);
    img.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only reports the size needed. The second call encodes,
    // and the resize trims to the size it actually wrote.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, bm.s_data.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, bm.s_data.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool TBitmap32_SavePNG(const TBitmap32& bm, const std::string& path) {
    std::vector<uint8_t> bytes = TBitmap32_ToPNG(bm);
    // When encoding fails, no file is created.
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

std::unique_ptr<TBitmap32> TBitmap32_LoadPNG(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open file";
        return nullptr;
    }
    // The extra parentheses make this parse as a variable, not a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return TBitmap32_FromPNG(bytes.data(), bytes.size(), error);
}
