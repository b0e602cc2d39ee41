// Text as fonts see it: converted to the font's code page (one glyph a byte), cut into lines at the
// line breaks, wrapped at a width, measured, and drawn with the text state's alignment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFont;

// The code page of a Windows character set number; any set without its own page gets the system's.
int32_t Font_CodePage(int32_t charset);
// The text in the font's code page.
std::string Font_ToBytes(const CFont& f, std::string_view utf8);

// How far the pen moves after byte b: its own advance inside the font's range, else the space's when
// the range holds one, else the first character's.
int32_t Font_Advance(const CFont& f, uint8_t b);
int64_t Font_LineWidth(const CFont& f, std::string_view bytes);

// Cuts text at its line breaks: '#' (but "\#" is a literal '#'), a line feed, or a carriage return
// with a line feed. Empty text has no lines.
std::vector<std::string> Text_SplitLines(std::string_view text);

struct RTextLine {
    std::string bytes; // in the font's code page
    int64_t width = 0;
};
// Breaks one line into lines no wider than w where words allow: a word ends after a space or a
// hyphen; a word wider than w stands alone.
void Text_WrapLine(const CFont& f, std::string_view bytes, double w, std::vector<RTextLine>& out);
// The lines of UTF-8 text in the font, each wrapped when w >= 0.
std::vector<RTextLine> Font_LayoutText(const CFont& f, std::string_view utf8, double w);

// The widest line, at least 1.
int64_t Text_Width(const std::vector<RTextLine>& lines);
// 1 for no lines, else the line height plus sep for each further line; sep < 0 means the line height.
double Text_Height(const CFont& f, size_t lines, double sep);

// Where a line of this width starts from the drawing x: left 0, centre half the width to the left
// (truncated; the transformed forms round instead), right the whole width.
double Text_AlignOffset(int32_t halign, double width, bool rounded);

// The text state's font, or the default font (Arial 12, characters 32 to 127, made on first need)
// when its id is not a font.
CFont& Font_Current();

// Drawing with the current font and alignment. sep < 0 means the font's line height, w < 0 no
// wrapping; angles in degrees. The plain forms use the drawing colour and alpha; the colour forms give
// each line a gradient: c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left.
void Font_DrawText(double x, double y, std::string_view utf8, double sep, double w);
void Font_DrawTextTransformed(double x, double y, std::string_view utf8, double sep, double w, double xscale,
                              double yscale, double angle);
void Font_DrawTextColor(double x, double y, std::string_view utf8, double sep, double w, int32_t c1,
                        int32_t c2, int32_t c3, int32_t c4, double alpha);
void Font_DrawTextTransformedColor(double x, double y, std::string_view utf8, double sep, double w,
                                   double xscale, double yscale, double angle, int32_t c1, int32_t c2,
                                   int32_t c3, int32_t c4, double alpha);
