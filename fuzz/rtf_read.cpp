// A rich-text document from outside bytes, read and laid out with a font-free measure: whatever the
// bytes hold, reading must give well-formed UTF-8 runs, and layout must place every character of
// them, in order, on lines that go down the page.
//
// Input: byte 0 the width to lay out into (times 4), then the document.
#include "graphics/Rich_Text.h"
#include "platform/Platform_Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Advances that differ by character, metrics by size, so lines come out uneven.
class Measure : public IRichMeasure {
  public:
    Metrics FontMetrics(const RRichStyle& s) override {
        return Metrics{int32_t(s.size) + (s.bold ? 1 : 0), int32_t(s.size) / 4};
    }
    int32_t Advance(const RRichStyle& s, char32_t c) override {
        return int32_t(c % 13) + int32_t(s.size) / 8;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int32_t width = data[0] * 4;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const RRichDocument doc = RichText_Read(bytes);
    Check(!doc.paragraphs.empty());
    std::string text;
    for (const RRichParagraph& p : doc.paragraphs)
        for (const RRichRun& r : p.runs) {
            Check(!r.text.empty() && Utf8_Valid(r.text));
            Check(r.style.size >= 1 && r.style.size <= 1638);
            for (char c : r.text)
                if (c != '\t' && c != '\n') text += c;
        }

    Measure measure;
    const RRichLayout lay = RichText_Layout(doc, width, measure);
    Check(lay.width == std::max(width, 1));
    std::string placed;
    int32_t y = 0;
    for (const RRichLine& l : lay.lines) {
        Check(l.y >= y && l.height >= 0 && l.baseline <= l.height);
        y = l.y;
        for (const RRichPiece& p : l.pieces) {
            Check(p.x >= 0 && p.width >= 0 && !p.text.empty());
            placed += p.text;
        }
    }
    Check(placed == text);
    Check(lay.lines.empty() || lay.height >= lay.lines.back().y);
    return 0;
}
