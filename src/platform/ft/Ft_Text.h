// Lines of text drawn with FreeType, for the captions the platform draws itself (the loading
// window's label). The game's fonts will grow from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A line of text as a picture: BGRA, rows top-down, every pixel in the drawing colour with the
// glyph coverage in its alpha (not premultiplied).
struct FtTextPicture {
    std::vector<uint8_t> bgra;
    int32_t w = 0, h = 0;
    // Rows from the top of the picture down to the baseline.
    int32_t baseline = 0;
};

class FtFont {
  public:
    FtFont();
    ~FtFont();
    FtFont(const FtFont&) = delete;
    FtFont& operator=(const FtFont&) = delete;

    // Opens a font file (replacing the one open); false, with nothing open, when it is missing or
    // not a font FreeType reads.
    bool Open(const std::string& path);
    // Opens the first font of Ft_DefaultFontPaths that loads.
    bool OpenDefault();
    bool IsOpen() const;

    // The size of the line's picture at pixelSize (the em in pixels, 1 to 512): the pen's advance
    // widened by any ink that overhangs it, and the font's line height widened the same way. Bytes
    // that are not UTF-8 count as U+FFFD. False when no font is open or the size is out of range.
    bool Measure(const std::string& utf8, int32_t pixelSize, int32_t& w, int32_t& h);
    // Draws the line into out in colour argb, whose alpha scales the coverage. An empty line gives a
    // picture of width 0 and the line's height.
    bool Render(const std::string& utf8, int32_t pixelSize, uint32_t argb, FtTextPicture& out);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The font files OpenDefault tries, in order: DejaVu Sans, then Liberation Sans.
const std::vector<std::string>& Ft_DefaultFontPaths();
