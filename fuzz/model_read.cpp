// A 3D model file from outside bytes: whatever the text says (any count, any number form), reading
// stays in bounds, refuses counts the text cannot hold, and leaves the entries empty when it fails.
#include "graphics/GR_3D.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<RModelEntry> entries;
    const bool ok = GR3D_ModelParse(text, entries);
    if (!ok && !entries.empty()) std::abort();
    if (entries.size() > size / 22 + 1) std::abort();
    for (const RModelEntry& e : entries)
        for (double a : e.arg)
            if (!std::isfinite(a)) std::abort();
    return 0;
}
