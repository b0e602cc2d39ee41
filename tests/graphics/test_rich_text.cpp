// Rich text: documents read from RTF and plain text into paragraphs of styled runs, laid out with a
// font-free measure whose numbers are easy to follow, and drawn with installed fonts into the headless
// device, read back pixel by pixel.
#include "Graphics_Test.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_Capture.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "graphics/Rich_Text.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "core/Run_State.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What a run looks like, as far as it differs from Arial 12 in the automatic colour.
std::string Show(const RRichStyle& s) {
    // Only what differs from the default look is printed, so a plain run adds nothing.
    std::string out;
    if (s.font != "Arial") out += " f=" + s.font;
    if (s.size != 12) {
        char size[32];
        std::snprintf(size, sizeof size, " %gpt", s.size);
        out += size;
    }
    if (s.bold) out += " b";
    if (s.italic) out += " i";
    if (s.underline) out += " u";
    if (s.strike) out += " s";
    char color[32];
    if (!s.autoColor) {
        // The colour keeps red in its low byte, then green, then blue, so red 255 prints as
        // #ff0000.
        std::snprintf(color, sizeof color, " #%02x%02x%02x", s.color & 0xFF, (s.color >> 8) & 0xFF,
                      (s.color >> 16) & 0xFF);
        out += color;
    }
    if (s.highlight >= 0) {
        // A highlight below zero means none. The value prints as stored with its low byte last, so
        // yellow, red 255 and green 255, shows as hl=00ffff.
        std::snprintf(color, sizeof color, " hl=%06x", s.highlight);
        out += color;
    }
    return out;
}

// A document in one line a paragraph: its alignment and lengths where set, then its runs.
std::string Show(const RRichDocument& doc) {
    std::string out;
    for (const RRichParagraph& p : doc.paragraphs) {
        out += "P";
        // The default alignment prints nothing, so an unset paragraph begins with "P:".
        out += p.align == RRichAlign::Center    ? " c"
               : p.align == RRichAlign::Right   ? " r"
               : p.align == RRichAlign::Justify ? " j"
                                                : "";
        auto length = [&](const char* name, int32_t v) {
            // Zero lengths are left out, so only set indents and spacings appear, as in "P li=720
            // fi=-360:".
            if (v != 0) out += std::string(" ") + name + "=" + std::to_string(v);
        };
        length("li", p.leftIndent);
        length("ri", p.rightIndent);
        length("fi", p.firstIndent);
        length("sb", p.spaceBefore);
        length("sa", p.spaceAfter);
        out += ":";
        for (size_t i = 0; i < p.runs.size(); ++i) {
            std::string text;
            // Tabs and line breaks print as \t and \n so each paragraph stays on one line, and
            // runs after the first are set off by " | ".
            for (char c : p.runs[i].text) text += c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
            out += (i ? " | \"" : " \"") + text + "\"" + Show(p.runs[i].style);
        }
        out += "\n";
    }
    return out;
}

struct ReadCase {
    const char* name;
    std::string in;
    const char* expected;
};

TEST(RichTextRead, DocumentsAsParagraphsOfRuns) {
    const std::string fonts = R"({\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fprq2 Times New Roman;}})";
    // Runs of equal style merge: neither \f7 nor \cf9, which name no table entry, changes the look
    // here, so their text joins the run before. Sizes count half points, so \fs20 is 10pt. A \par
    // ends a paragraph, and no empty one follows the last. Out-of-range numbers are clamped, as
    // the -31680 indent and 1638pt show. Input that is not RTF reads as plain text, split at line
    // ends.
    const ReadCase cases[] = {
        {"minimal", R"({\rtf1 Hello})", "P: \"Hello\"\n"},
        {"fonts and sizes", R"({\rtf1\ansi\deff0)" + fonts + R"(\f1\fs20 Hi\f0\fs24  there\f7 x})",
         "P: \"Hi\" f=Times New Roman 10pt | \" therex\"\n"},
        {"font table without groups", R"({\rtf1{\fonttbl\f0\fnil Courier New;\f1\fnil Verdana;}\f1 v})",
         "P: \"v\" f=Verdana\n"},
        {"colours with the automatic entry",
         R"({\rtf1{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}\cf1 red\cf2 blue\cf0 auto\cf9 none})",
         "P: \"red\" #ff0000 | \"blue\" #0000ff | \"autonone\"\n"},
        {"highlight", R"({\rtf1{\colortbl ;\red255\green255\blue0;}\highlight1 hi\highlight0 no})",
         "P: \"hi\" hl=00ffff | \"no\"\n"},
        {"character formatting and groups",
         R"({\rtf1 a{\b b\i c}d\ul e\ulnone f\uldb g\ul0 h\strike s\strike0\plain\fs30 i})",
         "P: \"a\" | \"b\" b | \"c\" b i | \"d\" | \"e\" u | \"f\" | \"g\" u | \"h\" | \"s\" s | \"i\" "
         "15pt\n"},
        {"paragraphs keep their format until pard",
         R"({\rtf1\pard\qc one\par\pard\qr two\par three\par\pard\qj four\par})",
         "P c: \"one\"\nP r: \"two\"\nP r: \"three\"\nP j: \"four\"\n"},
        {"empty paragraphs stay, no empty one after the last mark", R"({\rtf1 a\par\par b\par})",
         "P: \"a\"\nP:\nP: \"b\"\n"},
        {"indents and spacing", R"({\rtf1\li720\ri360\fi-360\sb120\sa240 x\par})",
         "P li=720 ri=360 fi=-360 sb=120 sa=240: \"x\"\n"},
        {"western bytes", R"({\rtf1\ansi caf\'e9 \'93q\'94})",
         "P: \"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D\"\n"},
        {"the font's character set", R"({\rtf1{\fonttbl{\f0\fcharset204 Arial;}}\f0 \'cf\'f0\'e8})",
         "P: \"\xD0\x9F\xD1\x80\xD0\xB8\"\n"},
        {"the document's code page", R"({\rtf1\ansi\ansicpg1251 \'cf})", "P: \"\xD0\x9F\"\n"},
        {"two-byte characters across escapes",
         R"({\rtf1{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \'82\'a0!})",
         "P: \"\xE3\x81\x82!\" f=MS Gothic\n"},
        {"unicode with stand-ins",
         R"({\rtf1 \u233?x\uc2\u8364\'80\'80y\uc0\u-10179\u-8694 z{\uc1\u20320 ?}\u55357 w})",
         "P: \"\xC3\xA9x\xE2\x82\xACy\xF0\x9F\x98\x8Az\xE4\xBD\xA0\xEF\xBF\xBDw\"\n"},
        {"symbols", R"({\rtf1\lquote\rquote\ldblquote\rdblquote\bullet\endash\emdash\~\-\_\{\}\\})",
         "P: "
         "\"\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94\xC2\xA0-{}"
         "\\\"\n"},
        {"tabs and line breaks", "{\\rtf1 a\\tab b\tc\\line d\r\ne}", "P: \"a\\tb\\tc\\nde\"\n"},
        {"skipped destinations",
         R"({\rtf1{\*\generator Riched20;}{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\header H}{\*\unknown U}shown{\pict\wmetafile8\picw10 0102ab}})",
         "P: \"shown[picture]\"\n"},
        {"binary data is skipped raw", "{\\rtf1{\\pict\\bin4 }}{x}after}", "P: \"[picture]after\"\n"},
        {"one picture of a shape and its alternative",
         R"({\rtf1{\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict 00}}.})", "P: \"[picture].\"\n"},
        {"field results and list bullets",
         R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fnil\fcharset2 Symbol;}}{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt{\pntxtb\'B7}}{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}{\v hidden}})",
         "P: \"\xE2\x80\xA2\\t\" f=Symbol | \"link\"\n"},
        {"table cells and rows", R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell b\cell\row c})",
         "P: \"a\\tb\\t\"\nP: \"c\"\n"},
        {"unbalanced groups end the document", R"({\rtf1 {\b bold)", "P: \"bold\" b\n"},
        {"cut off in the font table", R"({\rtf1{\fonttbl{\f0 Ari)", "P:\n"},
        {"text after the document is not part of it", R"({\rtf1 a}b}}{)", "P: \"a\"\n"},
        {"broken escapes and huge numbers",
         R"({\rtf1 \'zz\'4\li-99999999999\fs99999999999999 x\u99999999999 ?y\)",
         "P li=-31680: \"zz\" | \"x\xEF\xBF\xBFy\" 1638pt\n"},
        {"an over-long control word", "{\\rtf1 \\" + std::string(100, 'a') + " x}", "P: \"x\"\n"},
        {"plain text", "line one\r\nline\ttwo\n\nend",
         "P: \"line one\"\nP: \"line\\ttwo\"\nP:\nP: \"end\"\n"},
        {"plain western bytes", "caf\xE9", "P: \"caf\xC3\xA9\"\n"},
        {"plain UTF-8 with its mark", "\xEF\xBB\xBFna\xC3\xAFve", "P: \"na\xC3\xAFve\"\n"},
        {"nothing", "", "P:\n"},
    };
    // Each document is read and shown, and the case name marks which one failed.
    for (const ReadCase& c : cases) EXPECT_EQ(Show(RichText_Read(c.in)), c.expected) << c.name;
}

TEST(RichTextRead, DocumentDefaultsAndKind) {
    // Leading blanks before the group still count as RTF. \deff2, given after the table, makes
    // Georgia the default for the document and for its first run.
    const RRichDocument rtf = RichText_Read(R"(  {\rtf1{\fonttbl{\f2\froman Georgia;}}\deff2 x})");
    EXPECT_TRUE(rtf.rtf);
    EXPECT_EQ(rtf.defaults.font, "Georgia");
    EXPECT_EQ(rtf.paragraphs.at(0).runs.at(0).style.font, "Georgia");
    // "{\rt" is not the RTF opening, so the text is kept whole as one plain paragraph.
    const RRichDocument plain = RichText_Read("{\\rt not rtf}");
    EXPECT_FALSE(plain.rtf);
    EXPECT_EQ(Show(plain), "P: \"{\\rt not rtf}\"\n");
}

TEST(RichTextRead, HostileInputStaysBounded) {
    // Nesting far deeper than any editor writes, each level changing the look.
    std::string deep = "{\\rtf1 ";
    // Each of the 100000 groups is left open.
    for (int i = 0; i < 100000; ++i) deep += "{\\b ";
    deep += "x";
    RRichDocument doc = RichText_Read(deep);
    // Even at that depth the result is one bold run.
    EXPECT_EQ(Show(doc), "P: \"x\" b\n");
    // A \bin longer than the input, and a stand-in count left open at the end.
    EXPECT_EQ(Show(RichText_Read("{\\rtf1 a\\bin999999999 bc")), "P: \"a\"\n");
    EXPECT_EQ(Show(RichText_Read("{\\rtf1\\uc9\\u65")), "P: \"A\"\n");
}

// Every character 10 wide; fonts of size s have an ascent of s and a descent of s / 4.
class FixedMeasure : public IRichMeasure {
  public:
    // Size 12 gives an ascent of 12 and a descent of 3, so a line of plain text is 15 high with
    // its baseline at 12.
    Metrics FontMetrics(const RRichStyle& s) override {
        return Metrics{int32_t(s.size), int32_t(s.size) / 4};
    }
    int32_t Advance(const RRichStyle&, char32_t) override { return 10; }
};

// Lines as "y+height/baseline" and their pieces as x'text'.
std::string Show(const RRichLayout& lay) {
    // Each line prints as y, height and baseline, then each piece's x and text, and the total
    // height follows "=".
    std::string out;
    for (const RRichLine& l : lay.lines) {
        out += std::to_string(l.y) + "+" + std::to_string(l.height) + "/" + std::to_string(l.baseline) + ":";
        for (const RRichPiece& p : l.pieces) {
            out += ' ';
            out += std::to_string(p.x);
            out += '\'';
            out += p.text;
            out += '\'';
        }
        out += "\n";
    }
    return out + "=" + std::to_string(lay.height);
}

struct LayoutCase {
    const char* name;
    const char* rtf;
    int32_t width;
    const char* expected;
};

TEST(RichTextLayout, LinesAndPieces) {
    // Twips convert at 15 to the pixel, and each character is 10 wide. Wrapping at 65, "aaa bbb"
    // would take 70, so "aaa " ends the line with its blank hanging. Indents li150, fi150 and
    // ri450 are 10, 10 and 30 pixels: the first line starts at 20 with 30 pixels, and the rest
    // start at 10 with 40. Centred "ab" is 20 wide in 100, so it starts at 40; right-aligned, it
    // starts at 80.
    const LayoutCase cases[] = {
        {"wrap at spaces, blanks hang", R"({\rtf1 aaa bbb  ccc})", 65,
         "0+15/12: 0'aaa '\n15+15/12: 0'bbb  '\n30+15/12: 0'ccc'\n=45"},
        {"a word wider than the line breaks", R"({\rtf1 abcdefghij})", 35,
         "0+15/12: 0'abc'\n15+15/12: 0'def'\n30+15/12: 0'ghi'\n45+15/12: 0'j'\n=60"},
        {"a word wider than the line after a shorter one", R"({\rtf1 ab cdefgh})", 45,
         "0+15/12: 0'ab '\n15+15/12: 0'cdef'\n30+15/12: 0'gh'\n=45"},
        {"centred and right, trailing blanks not counted", R"({\rtf1\qc ab  \par\qr ab  \par})", 100,
         "0+15/12: 40'ab  '\n15+15/12: 80'ab  '\n=30"},
        {"indents: first line, then the rest", R"({\rtf1\li150\fi150\ri450 aa bb cc})", 80,
         "0+15/12: 20'aa '\n15+15/12: 10'bb '\n30+15/12: 10'cc'\n=45"},
        {"tab stops every half inch", "{\\rtf1 a\\tab b\\tab\\tab c}", 400,
         "0+15/12: 0'a' 48'b' 144'c'\n=15"},
        {"tab stops set, then every half inch",
         R"({\rtf1\tx1500\tx300 a\tab b\tab c\tab d\par\pard e\tab f})", 400,
         "0+15/12: 0'a' 20'b' 100'c' 144'd'\n15+15/12: 0'e' 48'f'\n=30"},
        {"line breaks, one at the end too", R"({\rtf1 a\line b\line})", 100,
         "0+15/12: 0'a'\n15+15/12: 0'b'\n30+15/12:\n=45"},
        {"mixed sizes share a baseline", R"({\rtf1 a\fs48 b\fs16 c})", 100, "0+30/24: 0'a' 10'b' 20'c'\n=30"},
        {"empty paragraphs are as tall as their end", R"({\rtf1\fs40 a\par\fs20\par b})", 100,
         "0+25/20: 0'a'\n25+12/10:\n37+12/10: 0'b'\n=49"},
        {"spacing before and after", R"({\rtf1\sb150\sa300 a\par b})", 100,
         "10+15/12: 0'a'\n55+15/12: 0'b'\n=90"},
    };
    FixedMeasure measure;
    // Default tab stops fall every 720 twips, 48 pixels: a at 0, b at 48, and from 58 two tabs
    // reach 96 and then 144. Set stops 1500 and 300 sort to 20 and 100, then the half-inch stops
    // resume at 144, and \pard drops them. \fs48 and \fs16 share a line of ascent 24 and descent
    // 6, 30 high. sb150 and sa300 are 10 and 20 pixels: a sits at 10, b at 10+15+20+10 = 55, and
    // the total is 90.
    for (const LayoutCase& c : cases)
        EXPECT_EQ(Show(RichText_Layout(RichText_Read(c.rtf), c.width, measure)), c.expected) << c.name;
}

// Documents drawn with installed fonts into a headless device of W x H.
class RichTextDraw : public ::testing::Test {
  protected:
    // The width and height of the window, the device and every frame read back.
    static constexpr int32_t W = 240, H = 120;
    // As a member, the scope is built before SetUp and destroyed after TearDown, so it spans the
    // whole test.
    CRunStateScope scope;

    void SetUp() override {
        // The device comes up in order: video, then a W x H window, then a device of the same
        // size. The drawing state is reset and a frame begun before any test draws.
        Platform_PinGLDriver();
        ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError();
        ASSERT_TRUE(Platform_WindowCreate(W, H)) << Platform_LastError();
        ASSERT_TRUE(Platform_DeviceCreate(W, H, false)) << Platform_LastError();
        Draw_ResetState();
        Platform_DeviceBeginFrame();
    }
    void TearDown() override {
        // Fonts and textures are freed first, then the device and video, the reverse of SetUp.
        RichText_FreeFonts();
        GR_Texture_FreeAll();
        Platform_DeviceDestroy();
        Platform_VideoQuit();
    }

    // Lays the document out into the width and draws it on white into the columns x .. x + w.
    RRichLayout Draw(const std::string& rtf, int32_t width, int32_t x = 0, int32_t w = W) {
        // The layout here uses the installed fonts rather than a supplied measure.
        RRichLayout lay = RichText_Layout(RichText_Read(rtf), width);
        RichText_SetPixelArea(0, 0, W, H);
        // The whole frame is cleared white first, then the area is narrowed so the text can land
        // only in the columns asked for.
        GR_Clear(0xFFFFFF, 1);
        RichText_SetPixelArea(x, 0, w, H);
        RichText_Draw(lay, 0, 0, 0, H, 0);
        return lay;
    }
    // Pixels come back row by row as 0xRRGGBB, with white as 0xFFFFFF.
    std::vector<uint32_t> Frame() { return ReadFrame(W, H); }
    // The box of the pixels that are not white, and how many are exactly the colour (0xRRGGBB).
    struct Ink {
        // The start box is inverted, so a frame with no ink leaves right below left and bottom
        // above top.
        int32_t left = W, top = H, right = -1, bottom = -1, exact = 0;
    };
    Ink Inked(uint32_t color = 0) {
        Ink b;
        const std::vector<uint32_t> f = Frame();
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                // Row y starts at y * W.
                const uint32_t p = f[size_t(y) * W + size_t(x)];
                if (p == 0xFFFFFF) continue;
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                // Only exact matches count, since edge pixels blended with white are inked but not
                // the pure colour.
                b.exact += p == color;
            }
        return b;
    }
};

TEST_F(RichTextDraw, ColoursAlignmentWeightAndWrapping) {
    // Red text is drawn red; nothing is drawn in black.
    Draw(R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1\fs40 HHH})", W);
    Ink red = Inked(0xFF0000);
    // Antialiased edges are tinted, so the test asks for over 40 pure red pixels rather than all
    // of them.
    EXPECT_GT(red.exact, 40);
    EXPECT_EQ(Inked(0x000000).exact, 0);

    // A centred paragraph's ink sits around the middle.
    Draw(R"({\rtf1\qc\fs40 IIII})", W);
    Ink mid = Inked();
    ASSERT_GE(mid.right, mid.left);
    // The midpoint of the ink must be within 3 pixels of the centre column, 120.
    EXPECT_NEAR((mid.left + mid.right) / 2.0, W / 2.0, 3);
    Draw(R"({\rtf1\qr\fs40 IIII})", W);
    // Right-aligned ink must end within 6 pixels of the right edge.
    EXPECT_GE(Inked().right, W - 6);

    // Bold takes more room than regular, in the layout and in the ink.
    const RRichLayout regular = Draw(R"({\rtf1\fs40 Hello})", W);
    const Ink thin = Inked();
    const RRichLayout bold = Draw(R"({\rtf1\b\fs40 Hello})", W);
    const Ink wide = Inked();
    // The first piece's width comes from the font's measure, so bold must measure wider as well as
    // look wider.
    EXPECT_GT(bold.lines.at(0).pieces.at(0).width, regular.lines.at(0).pieces.at(0).width);
    EXPECT_GT(wide.right - wide.left, thin.right - thin.left);

    // Words wrap within the width; each line below the last.
    const RRichLayout wrapped = Draw(R"({\rtf1\fs24 one two three four five six})", 90);
    EXPECT_GE(wrapped.lines.size(), 3u);
    const Ink w = Inked();
    // With a layout width of 90, no ink goes past column 89.
    EXPECT_LT(w.right, 90);
    EXPECT_GT(w.bottom, wrapped.lines.at(1).y);
    // The layout height is the bottom of its last line.
    EXPECT_EQ(wrapped.height, wrapped.lines.back().y + wrapped.lines.back().height);
}

TEST_F(RichTextDraw, UnderlineScrollAndClip) {
    // An underline is one unbroken rule below the baseline, under the spaces too.
    const RRichLayout lay = Draw(R"({\rtf1\ul\fs40 a b})", W);
    const RRichLine& line = lay.lines.at(0);
    const std::vector<uint32_t> f = Frame();
    int32_t ruled = -1;
    // The scan looks below the baseline, within the line, for the first row inked from column 1 to
    // the piece's width less 2. The gap between a and b lies in that span, so the rule must run
    // unbroken under the space.
    for (int32_t y = line.baseline + 1; y < line.height && ruled < 0; ++y) {
        bool whole = true;
        for (int32_t x = 1; x < line.pieces.at(0).width - 1; ++x)
            whole = whole && f[size_t(y) * W + size_t(x)] != 0xFFFFFF;
        if (whole) ruled = y;
    }
    EXPECT_GT(ruled, line.baseline);

    // Scrolled by a line, the second line is drawn where the first was; the drawing stays in its rectangle.
    const std::string two = R"({\rtf1\fs40 AAAA\par BBBB})";
    RRichLayout both = RichText_Layout(RichText_Read(two), W);
    RichText_SetPixelArea(0, 0, W, H);
    GR_Clear(0xFFFFFF, 1);
    RichText_SetPixelArea(50, 0, 60, H);
    RichText_Draw(both, 0, 0, 0, H, both.lines.at(1).y);
    const Ink clipped = Inked();
    EXPECT_GE(clipped.left, 50);
    EXPECT_LE(clipped.right, 109);
    // Ink stays within the second line's height, so the first line, scrolled above the top, leaves
    // nothing.
    EXPECT_LT(clipped.bottom, both.lines.at(1).height);
    // Only the band asked for is drawn.
    GR_Clear(0xFFFFFF, 1);
    RichText_Draw(both, 0, 0, both.lines.at(1).y, H, 0);
    EXPECT_GE(Inked().top, both.lines.at(1).y);
}

TEST_F(RichTextDraw, SampleDocument) {
    const char* sample =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}{\f2\fmodern Courier New;}}
{\colortbl ;\red200\green0\blue0;\red0\green90\blue200;\red255\green240\blue120;}
\pard\qc\b\fs32 Game \cf1 Information\cf0\b0\par
\pard\fs20 Move with the \i arrow keys\i0 , jump with \ul space\ulnone .\par
\f1\fs22 Collect \cf2\b every\b0\cf0  gem \highlight3 before\highlight0  time runs out \endash{} caf\'e9 \u8364?5.\par
\pard\qr\f2\fs18 Made with care\par})";
    // The layout width of W - 8 fits inside the area from column 4, so the text is not clipped at
    // the right.
    const RRichLayout lay = Draw(sample, W - 8, 4, W - 4);
    EXPECT_GE(lay.lines.size(), 5u);
    // All the wrapped lines fit within the 120-pixel height.
    EXPECT_LT(lay.height, H);
    // Set RICH_TEXT_PNG to a file name to look at the picture.
    if (const char* png = std::getenv("RICH_TEXT_PNG")) {
        TBitmap32 shot;
        ASSERT_TRUE(GR_ScreenCapture(0, 0, W, H, shot));
        EXPECT_TRUE(TBitmap32_SavePNG(shot, png));
    }
    // The red title, the blue word and the yellow highlight all reach the picture.
    EXPECT_GT(Inked(0xC80000).exact, 10);
    EXPECT_GT(Inked(0x005AC8).exact, 3);
    EXPECT_GT(Inked(0xFFF078).exact, 50);
}

} // namespace
