// Text files are read with the reading functions in any order a game may call them: every call stays
// within the data and reading always gets to the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/Library_Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the order of calls; the rest is the file.
    uint8_t order = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t pos = 0;
    for (size_t step = 0; pos < text.size(); ++step) {
        size_t before = pos;
        switch ((order >> (2 * (step % 4))) & 3) {
        case 0:
            Text_ReadReal(text, pos);
            break;
        case 1:
            Text_ReadLineRest(text, pos);
            break;
        case 2:
            Text_AtLineEnd(text, pos);
            Text_SkipLine(text, pos);
            break;
        default:
            Text_RealForm(Text_ReadReal(text, pos));
            break;
        }
        if (pos > text.size()) std::abort();
        // A line end stops the real and string readers; skipping a line always moves on.
        if (pos == before) Text_SkipLine(text, pos);
        if (pos == before) std::abort();
    }
    return 0;
}
