// Small value types shared by the platform interfaces.
#pragma once

#include <cstdint>

struct PlatformRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// An image lent to the platform: BGRA pixels, rows top-down; bgra null or a size of 0 for none.
struct PlatformImage {
    const uint8_t* bgra = nullptr;
    int32_t w = 0, h = 0;
    bool Present() const { return bgra != nullptr && w > 0 && h > 0; }
};
