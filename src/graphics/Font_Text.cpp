// Cutting, wrapping and measuring text, and the font the text state points at.
#include "graphics/Font_Text.h"

#include "graphics/Font_Atlas.h"
#include "graphics/Font_Class.h"
#include "graphics/Graphics_State.h"
#include "platform/Platform_Font.h"
#include "script/Code_Function.h"

#include <algorithm>
#include <cmath>

// Turns a font's character set into the code page its text is converted to. Values not listed,
// including 1, use the platform default.
int32_t Font_CodePage(int32_t charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return kPlatformDefaultCodePage;
    }
}

namespace {

// The character sets a font names, as Font_CodePage reads them.
const RConstantEntry kCharsetConstants[] = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},   {"EASTEUROPE_CHARSET", 238},
    {"RUSSIAN_CHARSET", 204}, {"SYMBOL_CHARSET", 2},    {"SHIFTJIS_CHARSET", 128},
    {"HANGEUL_CHARSET", 129}, {"GB2312_CHARSET", 134},  {"CHINESEBIG5_CHARSET", 136},
    {"JOHAB_CHARSET", 130},   {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"THAI_CHARSET", 222},    {"MAC_CHARSET", 77},      {"BALTIC_CHARSET", 186},
    {"OEM_CHARSET", 255},
};

} // namespace

ZV_CONSTANT_FAMILY(Fonts, kCharsetConstants);

std::string Font_ToBytes(const CFont& f, std::string_view utf8) {
    // Drawing and measuring work on these code-page bytes, not on UTF-8.
    return Platform_ToCodePage(utf8, Font_CodePage(f.s_charset));
}

int32_t Font_Advance(const CFont& f, uint8_t b) {
    // An out-of-range byte advances like a space when the space is in range, otherwise like the
    // first character. For a font of 65..90, byte 97 advances s_shift[65].
    if (f.s_first <= b && b <= f.s_last) return f.s_shift[b];
    if (f.s_first <= 32 && 32 <= f.s_last) return f.s_shift[32];
    // A record may carry any first character; one outside the table advances nothing.
    return f.s_first >= 0 && f.s_first <= 255 ? f.s_shift[size_t(f.s_first)] : 0;
}

int64_t Font_LineWidth(const CFont& f, std::string_view bytes) {
    int64_t w = 0;
    // The width is the plain sum of the advances, with no pairwise adjustment.
    for (char c : bytes) w += Font_Advance(f, uint8_t(c));
    return w;
}

// '#', '\n' and "\r\n" end a line; "\#" gives a literal '#'; a lone '\r' is kept. Empty text gives
// no lines, otherwise there is one line more than breaks: "a#b#" gives "a", "b" and "".
std::vector<std::string> Text_SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
            line += '#';
            ++i;
        } else if (c == '#' || c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

void Text_WrapLine(const CFont& f, std::string_view bytes, double w, std::vector<RTextLine>& out) {
    // The words, each keeping the space or hyphen that ends it.
    std::vector<std::string_view> words;
    for (size_t start = 0, i = 0; i < bytes.size(); ++i) {
        // A word ends after a space or hyphen, or at the last byte: "ab cd-ef" gives "ab ", "cd-"
        // and "ef".
        if (bytes[i] == ' ' || bytes[i] == '-' || i + 1 == bytes.size()) {
            words.push_back(bytes.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    // An empty piece still gives one empty line, so blank lines keep their height.
    if (words.empty()) {
        out.push_back(RTextLine{});
        return;
    }
    for (size_t k = 0; k < words.size();) {
        // Every line starts with a whole word even when that word is wider than w; words are never
        // split.
        RTextLine line{std::string(words[k]), Font_LineWidth(f, words[k])};
        // Words are added while the total stays within w. With w 50 and words 30, 15 and 10, the
        // first line takes 45; 55 would overflow, so 10 starts the next line. Trailing spaces
        // count toward the width.
        for (++k; k < words.size() && double(line.width) < w; ++k) {
            const int64_t ww = Font_LineWidth(f, words[k]);
            if (double(line.width + ww) > w) break;
            line.bytes += words[k];
            line.width += ww;
        }
        out.push_back(std::move(line));
    }
}

std::vector<RTextLine> Font_LayoutText(const CFont& f, std::string_view utf8, double w) {
    std::vector<RTextLine> lines;
    // Cut before converting: in a two-byte page the second byte of a character may look like '\'.
    for (const std::string& piece : Text_SplitLines(utf8)) {
        std::string bytes = Font_ToBytes(f, piece);
        // A negative width turns wrapping off.
        if (w >= 0) {
            Text_WrapLine(f, bytes, w, lines);
        } else {
            const int64_t width = Font_LineWidth(f, bytes);
            lines.push_back(RTextLine{std::move(bytes), width});
        }
    }
    return lines;
}

int64_t Text_Width(const std::vector<RTextLine>& lines) {
    // At least 1, even with no lines or only empty ones.
    int64_t w = 1;
    for (const RTextLine& line : lines) w = std::max(w, line.width);
    return w;
}

double Text_Height(const CFont& f, size_t lines, double sep) {
    // The first line counts the full font height and each further line adds sep. Height 16 with 3
    // lines and sep 20 gives 56.
    if (lines == 0) return 1;
    if (sep < 0) sep = f.s_FontHeight;
    return f.s_FontHeight + sep * double(lines - 1);
}

double Text_AlignOffset(int32_t halign, double width, bool rounded) {
    // The offset is negative, moving the line left. Centering width 45 gives -22 when truncated
    // and -22 or -23 when rounded, by the rounding mode.
    if (halign == kAlignCenter) return rounded ? -std::nearbyint(width / 2) : -std::trunc(width / 2);
    if (halign == kAlignRight) return rounded ? -std::nearbyint(width) : -width;
    return 0;
}

CFont& Font_Current() {
    GraphicsState& gs = g_Run->Get<GraphicsState>();
    // A font id the table holds is used, built first when it names an installed font but has no
    // glyphs; otherwise the default font is used.
    if (CFont* f = gs.fonts.Get(gs.text.font)) {
        if (Font_NeedsBuild(*f)) Font_BuildNamed(*f);
        return *f;
    }
    if (!gs.text.defaultFont) {
        // The default font is built once and kept in the text state. Font_FreeAllTextures frees
        // its texture with the table's.
        gs.text.defaultFont = std::make_unique<CFont>();
        Font_BuildFromSystem(*gs.text.defaultFont, kDefaultFontName, kDefaultFontSize, false, false,
                             kDefaultFontFirst, kDefaultFontLast);
    }
    return *gs.text.defaultFont;
}
