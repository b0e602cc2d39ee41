// Laying rich text out: each paragraph broken into lines that fit its width between the indents,
// lines placed by the paragraph's alignment and stacked with the paragraphs' spacing.
#include "graphics/Rich_Text.h"
#include "platform/Platform_Utf8.h"

#include <algorithm>
#include <climits>

namespace {

// Default tab stops, every half inch from the left edge.
constexpr int32_t kTabTwips = 720;

int32_t Saturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX));
}

struct RChar {
    char32_t c = 0;
    size_t run = 0;
    int32_t advance = 0;
};

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

class CParagraphLayout {
  public:
    CParagraphLayout(const RRichParagraph& p, int32_t width, IRichMeasure& measure, RRichLayout& out)
        : m_p(p), m_width(width), m_measure(measure), m_out(out) {
        for (const RRichRun& r : p.runs) m_metrics.push_back(measure.FontMetrics(r.style));
        for (size_t run = 0; run < p.runs.size(); ++run) {
            const std::string& t = p.runs[run].text;
            for (size_t i = 0; i < t.size();) {
                const char32_t c = Utf8_Next(t, i);
                const int32_t adv =
                    c == U'\t' || c == U'\n' ? 0 : std::max(measure.Advance(p.runs[run].style, c), 0);
                m_chars.push_back(RChar{c, run, adv});
            }
        }
    }

    // Appends the paragraph's lines from y on; gives the y below them.
    int64_t Lay(int64_t y) {
        const size_t n = m_chars.size();
        size_t start = 0;
        bool first = true, broken = false;
        do {
            const int32_t left = Left(first);
            const int32_t avail = std::max(m_width - left - RichText_TwipsToPixels(m_p.rightIndent), 1);
            size_t end = start, next = start, breakAt = SIZE_MAX;
            int64_t pen = 0;
            while (end < n) {
                const char32_t c = m_chars[end].c;
                if (c == U'\n') {
                    next = end + 1;
                    break;
                }
                const int64_t adv = c == U'\t' ? TabAdvance(left, pen) : m_chars[end].advance;
                // Blanks hang past the edge: a line breaks after them, never before.
                if (!IsBlank(c) && pen + adv > avail && end > start) {
                    if (breakAt != SIZE_MAX) end = breakAt;
                    next = end;
                    break;
                }
                pen += adv;
                ++end;
                next = end;
                if (IsBlank(c)) breakAt = end;
            }
            y = Line(start, end, next, left, avail, y);
            // A line break at the very end still opens an empty line.
            broken = next > end;
            start = next;
            first = false;
        } while (start < n || broken);
        return y;
    }

  private:
    int32_t Left(bool first) const {
        const int32_t li = RichText_TwipsToPixels(m_p.leftIndent);
        return std::clamp(first ? li + RichText_TwipsToPixels(m_p.firstIndent) : li, 0,
                          std::max(m_width - 1, 0));
    }

    int64_t TabAdvance(int32_t left, int64_t pen) const {
        const int64_t at = left + pen;
        for (int32_t twips : m_p.tabStops)
            if (const int64_t stop = RichText_TwipsToPixels(twips); stop > at) return stop - at;
        const int64_t every = RichText_TwipsToPixels(kTabTwips);
        return (at / every + 1) * every - at;
    }

    // Places chars [a, b) as one line; next is where the following line starts (past a line break).
    int64_t Line(size_t a, size_t b, size_t next, int32_t left, int32_t avail, int64_t y) {
        RRichLine line;
        int32_t ascent = 0, descent = 0;
        auto take = [&](const IRichMeasure::Metrics& m) {
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
        };
        for (size_t i = a; i < b; ++i) take(m_metrics[m_chars[i].run]);
        if (a == b) {
            // An empty line is as tall as the break that ends it, or the paragraph's end.
            take(next > b ? m_metrics[m_chars[b].run] : m_measure.FontMetrics(m_p.endStyle));
        }
        // The pieces: text of one run between tabs.
        int64_t pen = 0, contentEnd = 0;
        for (size_t i = a; i < b; ++i) {
            const RChar& ch = m_chars[i];
            if (ch.c == U'\t') {
                pen += TabAdvance(left, pen);
                continue;
            }
            const RRichRun& run = m_p.runs[ch.run];
            if (line.pieces.empty() || i == a || m_chars[i - 1].c == U'\t' || m_chars[i - 1].run != ch.run) {
                RRichPiece piece;
                piece.x = Saturate(pen);
                piece.style = run.style;
                piece.ascent = m_metrics[ch.run].ascent;
                piece.descent = m_metrics[ch.run].descent;
                line.pieces.push_back(std::move(piece));
            }
            RRichPiece& piece = line.pieces.back();
            Utf8_Append(piece.text, ch.c);
            pen += ch.advance;
            piece.width = Saturate(pen - piece.x);
            if (!IsBlank(ch.c)) contentEnd = pen;
        }
        int64_t shift = left;
        const int64_t room = avail - contentEnd;
        if (room > 0 && m_p.align == RRichAlign::Center) shift += room / 2;
        if (room > 0 && m_p.align == RRichAlign::Right) shift += room;
        for (RRichPiece& piece : line.pieces) piece.x = Saturate(piece.x + shift);
        line.y = Saturate(y);
        line.height = ascent + descent;
        line.baseline = ascent;
        m_out.lines.push_back(std::move(line));
        return y + ascent + descent;
    }

    const RRichParagraph& m_p;
    int32_t m_width;
    IRichMeasure& m_measure;
    RRichLayout& m_out;
    std::vector<IRichMeasure::Metrics> m_metrics; // of each run
    std::vector<RChar> m_chars;
};

} // namespace

RRichLayout RichText_Layout(const RRichDocument& doc, int32_t width, IRichMeasure& measure) {
    RRichLayout out;
    out.width = std::max(width, 1);
    int64_t y = 0;
    for (const RRichParagraph& p : doc.paragraphs) {
        y += RichText_TwipsToPixels(std::max(p.spaceBefore, 0));
        y = CParagraphLayout(p, out.width, measure, out).Lay(y);
        y += RichText_TwipsToPixels(std::max(p.spaceAfter, 0));
    }
    out.height = Saturate(y);
    return out;
}
