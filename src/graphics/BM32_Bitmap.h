// The 32-bit image held in main memory for every picture of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TBitmap32 {
    int32_t s_w = 0;
    int32_t s_h = 0;
    // Rows top to bottom, 4 bytes a pixel in the order B, G, R, A (0xAARRGGBB as a little-endian word).
    std::vector<uint8_t> s_data;

    TBitmap32() = default;
    TBitmap32(int32_t w, int32_t h) { Resize(w, h); }
    void Resize(int32_t w, int32_t h);
    uint32_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t argb);
    bool operator==(const TBitmap32& o) const = default;
};

// Largest image (in pixels) any reader accepts: keeps hostile sizes from asking for unbounded memory.
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

// Windows BMP, the format of bitmaps inside the game data. Null when the bytes are not a bitmap we read.
std::unique_ptr<TBitmap32> TBitmap32_FromBMP(const uint8_t* data, size_t size);
std::vector<uint8_t> TBitmap32_ToBMP(const TBitmap32& bm);

// PNG files: project images, screenshots and captured frames. Empty message on success.
std::unique_ptr<TBitmap32> TBitmap32_FromPNG(const uint8_t* data, size_t size, std::string* error = nullptr);
std::vector<uint8_t> TBitmap32_ToPNG(const TBitmap32& bm);
bool TBitmap32_SavePNG(const TBitmap32& bm, const std::string& path);
std::unique_ptr<TBitmap32> TBitmap32_LoadPNG(const std::string& path, std::string* error = nullptr);
