// Building fonts at run time: a glyph atlas from an installed font, or the glyph table of a sprite font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFont;
class CSprite;

// The font text is drawn with when none is chosen.
inline constexpr const char* kDefaultFontName = "Arial";
constexpr int32_t kDefaultFontSize = 12;
constexpr int32_t kDefaultFontFirst = 32;
constexpr int32_t kDefaultFontLast = 127;

// The atlas starts this large and shrinks while the glyphs fit.
constexpr int32_t kFontAtlasMaxSize = 2048;
// Empty pixels between cells, across and down, so filtering never bleeds one glyph into the next.
constexpr int32_t kFontAtlasGap = 2;

// One glyph cell to place: its size in, its place out.
struct RAtlasCell {
    int32_t code = 0;
    int32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
    bool placed = false;
};
// Lays the cells out in rows in an atlas of width x height, in their order: a cell that would reach
// the right edge starts a new row below the tallest cell of the row. A cell that does not fit stays
// unplaced and the rest go on; true when every cell fits.
bool Font_AtlasLayout(std::vector<RAtlasCell>& cells, int32_t width, int32_t height);
// The atlas size for the cells, with them laid out in it: the largest size first, then the height and
// the width halved in turn while they still fit. When they do not fit even the largest atlas, the
// cells that fit it are placed and the others left out.
void Font_AtlasChooseSize(std::vector<RAtlasCell>& cells, int32_t& width, int32_t& height);

// Fills the font from the installed font that best matches: name, size, style, character range and
// glyph atlas (no texture). The character set is the font's own. Glyphs the atlas cannot hold keep
// their advance and draw nothing.
void Font_BuildFromSystem(CFont& f, const std::string& name, int32_t size, bool bold, bool italic,
                          int32_t first, int32_t last);
// Unicode in blocks of 256 characters: block k holds U+k00 to U+kFF.
constexpr int32_t kFontUnicodeBlocks = 0x1100;
struct RFontMetrics {
    int32_t ascent = 0, descent = 0; // above and below the baseline
};
// As Font_BuildFromSystem for all 256 bytes, byte b standing for the character block * 256 + b
// instead of a byte of the font's code page, so that every character can be drawn, a block at a
// time; each glyph advances the pen by the installed font's own advance. Gives back the installed
// font's ascent and descent.
RFontMetrics Font_BuildUnicodeBlock(CFont& f, const std::string& name, int32_t size, bool bold, bool italic,
                                    int32_t block);
// A font that names an installed font but came without atlas or glyphs: it is built on the machine
// it runs on (at game start, or when text first needs it).
bool Font_NeedsBuild(const CFont& f);
void Font_BuildNamed(CFont& f);
// Fills the font from the subimages of a sprite, one character each from first. With prop each
// character is as wide as its subimage's visible pixels; sep is added to every advance.
void Font_BuildFromSprite(CFont& f, const CSprite& spr, int32_t sprite, int32_t first, bool prop,
                          int32_t sep);
