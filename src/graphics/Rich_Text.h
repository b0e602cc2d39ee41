// Rich text: formatted documents as word processors save them (RTF), read into paragraphs of styled
// runs, laid out into a width and drawn with the runner's own fonts. The game information and the
// text splash show their documents through this.
//
// Reading accepts any bytes: what is not RTF reads as plain text, and broken RTF reads as far as it
// makes sense. docs/rich-text.md lists what is understood and what is left out.
//
// How a window shows a document:
//   RRichDocument doc = RichText_Read(bytes);          // once, when the text is loaded
//   RRichLayout lay = RichText_Layout(doc, width);      // again whenever the width changes;
//                                                       // lay.height is the whole height, for scrolling
//   each frame, in the window's own drawing:
//   RichText_SetPixelArea(x, y, w, h);                  // viewport and projection: window pixels of
//                                                       // that rectangle, (0, 0) at its top-left;
//                                                       // nothing is drawn outside it
//   GR_Clear(background, 1);                            // the caller fills the background
//   RichText_Draw(lay, margin, margin, 0, h, scrollY);  // the text
//   RichText_FreeFonts();                               // when the window closes, and at game end
// Drawing uses the quad family under the current transform, with normal alpha blending; the caller
// that changed the game's blending sets it back first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Font, size and the rest of a run's look.
struct RRichStyle {
    std::string font = "Arial"; // family name, mapped like every other font name
    double size = 12;           // points
    bool bold = false, italic = false, underline = false, strike = false;
    int32_t color = 0;      // 0x00BBGGRR
    bool autoColor = true;  // the document leaves the colour to the window (the colour is then black)
    int32_t highlight = -1; // background behind the text, 0x00BBGGRR; -1 for none

    bool operator==(const RRichStyle&) const = default;
};

// Text of one look: UTF-8, where '\t' is a tab and '\n' a line break inside the paragraph.
struct RRichRun {
    RRichStyle style;
    std::string text;
};

enum class RRichAlign { Left, Center, Right, Justify };

struct RRichParagraph {
    std::vector<RRichRun> runs;
    RRichAlign align = RRichAlign::Left;
    // In twips (1/1440 inch): left and right indents, the first line's indent from the left one
    // (negative hangs), and the space before and after the paragraph.
    int32_t leftIndent = 0, rightIndent = 0, firstIndent = 0;
    int32_t spaceBefore = 0, spaceAfter = 0;
    // Tab stops set for the paragraph, in twips from the left edge, ascending; past the last one (or
    // without any) tabs stop every half inch.
    std::vector<int32_t> tabStops;
    // The look in force at the paragraph's end: it gives an empty paragraph its height.
    RRichStyle endStyle;
};

struct RRichDocument {
    std::vector<RRichParagraph> paragraphs;
    RRichStyle defaults; // the document's default font and size
    bool rtf = false;    // false when the bytes were read as plain text
};

// Reads a document. Bytes that do not begin with "{\rtf" are plain text (UTF-8 when they are
// well-formed UTF-8, else the Western code page), one paragraph a line.
RRichDocument RichText_Read(std::string_view bytes);
// A document of one paragraph of one look, as the windows' labels and buttons show their texts.
RRichDocument RichText_OneRun(std::string text, const RRichStyle& style, RRichAlign align = RRichAlign::Left);

// Window pixels for lengths of the document: twips, and points at 96 dots per inch.
int32_t RichText_TwipsToPixels(int32_t twips);

// A laid-out document: lines of pieces, each piece text of one look at its place.
struct RRichPiece {
    int32_t x = 0;     // from the layout's left edge
    int32_t width = 0; // the pen's travel over the text
    std::string text;  // UTF-8, without tabs or line breaks
    RRichStyle style;
    int32_t ascent = 0, descent = 0; // of its font
};
struct RRichLine {
    int32_t y = 0;        // top, from the layout's top
    int32_t height = 0;   // ascent plus descent of the tallest fonts on it
    int32_t baseline = 0; // from the line's top
    std::vector<RRichPiece> pieces;
};
struct RRichLayout {
    std::vector<RRichLine> lines;
    int32_t width = 0;  // the width laid out into
    int32_t height = 0; // everything, with the paragraphs' spacing
};

// What layout needs to know of fonts. The real one asks the fonts that drawing uses; another one lets
// layout run without any installed font (the fuzz target).
class IRichMeasure {
  public:
    virtual ~IRichMeasure() = default;
    struct Metrics {
        int32_t ascent = 0, descent = 0;
    };
    virtual Metrics FontMetrics(const RRichStyle& style) = 0;
    // How far the pen moves after the character.
    virtual int32_t Advance(const RRichStyle& style, char32_t c) = 0;
};

// Lays the document out into a width in pixels (at least 1): words wrap at spaces and tabs, a word
// wider than the line breaks where it must, '\n' breaks the line, tabs go to the next tab stop.
RRichLayout RichText_Layout(const RRichDocument& doc, int32_t width);
RRichLayout RichText_Layout(const RRichDocument& doc, int32_t width, IRichMeasure& measure);

// Viewport and projection for drawing into the rectangle (x, y, w, h) of the drawing area in
// pixels, with (0, 0) at the rectangle's top-left corner; drawing outside the rectangle is cut off.
void RichText_SetPixelArea(int32_t x, int32_t y, int32_t w, int32_t h);

// Draws the layout with its top-left corner at (x, y - scrollY); only the lines that reach into the
// band clipTop .. clipTop + clipHeight are drawn. Text whose colour the document leaves to the window
// takes autoColor (0x00BBGGRR).
void RichText_Draw(const RRichLayout& layout, int32_t x, int32_t y, int32_t clipTop, int32_t clipHeight,
                   int32_t scrollY, int32_t autoColor = 0);

// Frees the fonts that layout and drawing made, with their textures (window closed, game end).
void RichText_FreeFonts();
