// Installed fonts for the game's run-time fonts: found by family and style, rasterised one glyph at a
// time into grey levels, and the code pages the game's fonts index their glyphs by.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A rasterised glyph's levels run from 0 (no ink) to this (full ink).
constexpr int32_t kPlatformGlyphLevels = 64;
// Point sizes are taken at this many dots per inch.
constexpr int32_t kPlatformFontDpi = 96;
// Larger point sizes are drawn at this one: their glyphs could not share an atlas anyway, and each
// would cost megabytes.
constexpr int32_t kPlatformFontMaxPoints = 384;

struct PlatformGlyph {
    // False when there is nothing to draw: a space, or a character the font lacks.
    bool outline = false;
    int32_t bx = 0, by = 0;      // the black box: the inked rectangle
    int32_t ox = 0, oy = 0;      // its left edge from the pen, its top edge above the baseline
    int32_t advance = 0;         // how far the pen moves after the glyph
    std::vector<uint8_t> levels; // bx x by levels 0..kPlatformGlyphLevels, rows top down
};

struct PlatformFontMetrics {
    int32_t ascent = 0, descent = 0; // above and below the baseline
    int32_t height = 0;              // ascent + descent
    int32_t avgCharWidth = 0, maxCharWidth = 0;
};

class PlatformFont {
  public:
    PlatformFont();
    ~PlatformFont();
    PlatformFont(const PlatformFont&) = delete;
    PlatformFont& operator=(const PlatformFont&) = delete;

    // Opens the installed font that best matches the family and style at a point size (sizes below 1
    // count as 1). A style the matched file lacks is made up (slanted, thickened). False when no
    // installed font could be opened at all.
    bool Open(const std::string& family, int32_t points, bool bold, bool italic);
    bool IsOpen() const;
    const PlatformFontMetrics& Metrics() const;
    // The glyph of a Unicode character. Without an open font, every glyph is empty.
    PlatformGlyph Glyph(char32_t c);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The file of the installed font that best matches family and style (Arial, Times New Roman and
// Courier New find their metric twins); empty when no font is installed.
std::string Platform_FindFontFile(const std::string& family, bool bold, bool italic);

// The code page text falls back to when none is named or the named one is unknown.
constexpr int32_t kPlatformDefaultCodePage = 1252;
// UTF-8 text in a Windows code page (1252, 932, ...). Every character the page cannot hold, and every
// byte that is not UTF-8, becomes '?'.
std::string Platform_ToCodePage(std::string_view utf8, int32_t codePage);
// Text in a Windows code page as UTF-8 (two-byte pages too). A byte or pair the page does not define
// becomes U+FFFD; an unknown page reads as the default one.
std::string Platform_FromCodePage(std::string_view bytes, int32_t codePage);
// The character a single byte stands for in the code page; false when it stands for none on its own
// (unassigned, or the first byte of a two-byte character).
bool Platform_CodePageChar(uint8_t b, int32_t codePage, char32_t& out);
