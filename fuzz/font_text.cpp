// A font record from outside bytes, then text laid out in it: whatever the record says (any range,
// any advance) and whatever the text holds, cutting, wrapping and measuring must stay in bounds and
// agree with each other, and the record must write back to what was read.
//
// Input: byte 0 the character set, byte 1 the wrap width, bytes 2..3 the record's length (little
// endian), the record (version, name, ..., atlas as the game data holds it), then the text.
#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "core/Support_Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    CStream::MaxInflatedSize = size_t(16) << 20;
    const int32_t charset = data[0];
    const double wrap = data[1] == 255 ? -1 : data[1] * 4.0;
    const size_t recordSize = std::min<size_t>(data[2] | size_t(data[3]) << 8, size - 4);
    CFont f;
    try {
        CStream s(std::vector<uint8_t>(data + 4, data + 4 + recordSize));
        if (!f.LoadFromStream(s)) return 0;
    } catch (const EStreamError&) {
        return 0;
    }
    f.s_charset = charset;

    // The record writes back to itself.
    CStream out;
    f.SaveToStream(out);
    out.SetPosition(0);
    CFont again;
    Check(again.LoadFromStream(out));
    Check(again.s_shift == f.s_shift && again.s_h == f.s_h && again.s_bytes == f.s_bytes &&
          again.s_first == f.s_first && again.s_last == f.s_last);

    const std::string text(reinterpret_cast<const char*>(data + 4 + recordSize), size - 4 - recordSize);
    const std::vector<RTextLine> plain = Font_LayoutText(f, text, -1);
    const std::vector<RTextLine> wrapped = Font_LayoutText(f, text, wrap);
    // Wrapping only moves line ends: the same bytes in the same order, each line measured as a whole.
    std::string a, b;
    for (const RTextLine& l : plain) {
        a += l.bytes;
        Check(l.width == Font_LineWidth(f, l.bytes));
    }
    for (const RTextLine& l : wrapped) {
        b += l.bytes;
        Check(l.width == Font_LineWidth(f, l.bytes));
    }
    Check(a == b);
    Check(wrapped.size() >= plain.size());
    Check(Text_Width(plain) >= 1 && Text_Width(wrapped) >= 1);
    Check(plain.empty() == text.empty());
    Check(Text_Height(f, 0, -1) == 1);
    return 0;
}
