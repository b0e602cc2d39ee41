// Text from a game reaches the rasteriser as raw bytes: any of them, at any size, must draw or be
// refused cleanly, and the picture must match what Measure promised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ft/Ft_Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FtFont* font = [] {
        auto* f = new FtFont;
        f->OpenDefault();
        return f;
    }();
    if (size == 0 || !font->IsOpen()) return 0;
    const int32_t pixelSize = static_cast<int32_t>(data[0] % 48);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    int32_t w = -1, h = -1;
    const bool measured = font->Measure(text, pixelSize, w, h);
    FtTextPicture pic;
    const bool drawn = font->Render(text, pixelSize, 0xFFFFFFFF, pic);
    if (measured != drawn) std::abort();
    if (drawn && (pic.w != w || pic.h != h || pic.bgra.size() != static_cast<size_t>(w) * h * 4))
        std::abort();
    return 0;
}
