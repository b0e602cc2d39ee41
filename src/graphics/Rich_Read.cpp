// Reading rich text: a tokenizer of groups, control words and text bytes, and a reader that keeps
// the formatting of each group and gathers paragraphs of styled runs.
#include "graphics/Font_Text.h"
#include "graphics/Rich_Text.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_Utf8.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <map>
#include <optional>

namespace {

// Groups nested deeper than this share the state of the deepest one kept, so hostile nesting costs
// no memory.
constexpr size_t kMaxDepth = 200;
// A control word longer than this is no word we know; the rest of its letters are read and dropped.
constexpr size_t kMaxWordLength = 32;
// Font sizes in half-points, and lengths in twips (22 inches either way), as far as they are taken.
constexpr int32_t kMinHalfPoints = 2, kMaxHalfPoints = 3276;
constexpr int32_t kMaxTwips = 31680;
// Tab stops one paragraph keeps; editors offer far fewer.
constexpr size_t kMaxTabStops = 64;
// A character read as whatever the document's alternative said.
constexpr const char* kPicturePlaceholder = "[picture]";

// Windows character sets that name a code page of their own; any other takes the document's.
std::optional<int32_t> CharsetPage(int32_t charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 255:
        return 437;
    case 0:
    case 128:
    case 129:
    case 130:
    case 134:
    case 136:
    case 161:
    case 162:
    case 163:
    case 177:
    case 178:
    case 186:
    case 204:
    case 222:
    case 238:
        return Font_CodePage(charset);
    default:
        return std::nullopt;
    }
}

constexpr int32_t kSymbolCharset = 2;

struct FontEntry {
    std::string name;
    int32_t charset = -1;
    int32_t codePage = 0; // \cpg, when given
};

struct ColorEntry {
    int32_t color = 0;
    bool set = false; // an entry without components is the automatic colour
};

enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable };

struct CharFormat {
    int32_t font = -1; // -1: the default font
    int32_t halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int32_t color = 0, highlight = 0; // indices into the colour table; 0 is automatic
};

struct ParaFormat {
    RRichAlign align = RRichAlign::Left;
    int32_t left = 0, right = 0, first = 0, before = 0, after = 0;
    std::vector<int32_t> tabs;
};

struct GroupState {
    Dest dest = Dest::Text;
    CharFormat chars;
    ParaFormat para;
    int32_t uc = 1; // characters that stand in for each \u
};

// Destinations whose content is not text of the document, each between spaces.
constexpr std::string_view kSkippedDestinations =
    " author buptim colorschememapping comment company creatim datastore docvar doccomm filetbl fldinst"
    " footer footerf footerl footerr footnote ftncn ftnsep ftnsepc generator header headerf headerl headerr"
    " info keywords latentstyles listoverridetable listtable nonshppict objclass objdata objname operator"
    " pgdsctbl printim private revtbl revtim rsidtbl rxe stylesheet subject tc themedata title txe"
    " userprops xe xmlnstbl ";

bool SkippedDestination(const std::string& w) {
    return kSkippedDestinations.find(" " + w + " ") != std::string_view::npos;
}

// Control words that stand for one character.
std::optional<char32_t> SymbolWord(std::string_view w) {
    static const std::pair<const char*, char32_t> kSymbols[] = {
        {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"bullet", 0x2022},  {"endash", 0x2013},  {"emdash", 0x2014},    {"enspace", 0x2002},
        {"emspace", 0x2003}, {"qmspace", 0x2005}, {"tab", U'\t'},        {"line", U'\n'},
        {"cell", U'\t'},     {"nestcell", U'\t'},
    };
    for (const auto& [name, c] : kSymbols)
        if (w == name) return c;
    return std::nullopt;
}

class CRichReader {
  public:
    explicit CRichReader(std::string_view in) : m_in(in) {}

    RRichDocument Read() {
        // The opening brace of the document.
        m_states.emplace_back();
        m_pos = 1;
        while (m_pos < m_in.size() && !m_done) Step();
        FlushBytes();
        EndSurrogate();
        // A document cut off inside a table or a skipped group still ends its last paragraph.
        State().dest = Dest::Text;
        if (!m_para.runs.empty() || m_doc.paragraphs.empty()) EndParagraph();
        m_doc.rtf = true;
        m_doc.defaults = StyleOf(CharFormat{});
        return std::move(m_doc);
    }

  private:
    GroupState& State() { return m_states.back(); }

    void Step() {
        const char ch = m_in[m_pos];
        if (ch == '{' || ch == '}') {
            ++m_pos;
            FlushBytes();
            m_skip = 0;
            if (ch == '{') {
                Open();
            } else {
                Close();
            }
            return;
        }
        if (ch == '\\') {
            ++m_pos;
            ControlWord();
            return;
        }
        ++m_pos;
        if (ch == '\r' || ch == '\n') return;
        m_groupStart = m_star = false;
        if (State().dest == Dest::Skip) return;
        if (TakeSkip()) return;
        if (ch == '\t') {
            Char(U'\t');
        } else if (uint8_t(ch) >= 0x20) {
            Byte(uint8_t(ch));
        }
    }

    void Open() {
        if (m_states.size() >= kMaxDepth) {
            ++m_overflow;
        } else {
            m_states.push_back(m_states.back());
        }
        m_groupStart = true;
    }

    void Close() {
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (State().dest == Dest::FontTable) CommitFontName();
        if (m_states.size() <= 1) {
            // The document's closing brace: whatever follows is not part of it.
            m_done = true;
            return;
        }
        m_states.pop_back();
    }

    // Reads what follows a backslash.
    void ControlWord() {
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (m_pos >= m_in.size()) return;
        const char ch = m_in[m_pos];
        if (!IsLetter(ch)) {
            ++m_pos;
            ControlSymbol(ch, groupStart);
            return;
        }
        std::string word;
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos])) {
            if (word.size() < kMaxWordLength + 1) word += m_in[m_pos];
            ++m_pos;
        }
        std::optional<int32_t> param;
        const bool negative = m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && IsDigit(m_in[m_pos + 1]);
        if (negative) ++m_pos;
        if (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
            int64_t v = 0;
            while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
                v = std::min<int64_t>(v * 10 + (m_in[m_pos] - '0'), INT32_MAX);
                ++m_pos;
            }
            param = int32_t(negative ? -v : v);
        }
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
        if (word == "bin") {
            // Raw bytes follow; in a picture or any skipped group they go unread.
            const size_t n = size_t(std::max(param.value_or(0), 0));
            m_pos += std::min(n, m_in.size() - m_pos);
            return;
        }
        if (State().dest == Dest::Skip) return;
        FlushBytes();
        // An optional destination: skipped whole, but for the picture whose stand-in we show.
        if (std::exchange(m_star, false) && word != "shppict") {
            State().dest = Dest::Skip;
            return;
        }
        if (TakeSkip()) return;
        Word(word, param);
    }

    void ControlSymbol(char ch, bool groupStart) {
        if (ch == '\'') {
            const int hi = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
            if (hi < 0) return;
            ++m_pos;
            const int lo = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
            if (lo >= 0) ++m_pos;
            if (State().dest == Dest::Skip || TakeSkip()) return;
            const uint8_t v = uint8_t(lo >= 0 ? hi * 16 + lo : hi);
            // Control bytes are no text; a tab stays one.
            if (v >= 0x20 || v == '\t') Byte(v);
            return;
        }
        if (State().dest == Dest::Skip) return;
        if (ch == '*') {
            m_star = groupStart;
            return;
        }
        FlushBytes();
        if (TakeSkip()) return;
        switch (ch) {
        case '{':
        case '}':
        case '\\':
            Char(char32_t(ch));
            break;
        case '~':
            Char(0xA0);
            break;
        case '_':
            Char(U'-');
            break;
        case '\t':
            Char(U'\t');
            break;
        case '\r':
        case '\n':
            EndParagraph();
            break;
        default: // \- (optional hyphen), \: and anything else
            break;
        }
    }

    void Word(const std::string& w, std::optional<int32_t> param) {
        GroupState& s = State();
        CharFormat& c = s.chars;
        ParaFormat& p = s.para;
        const int32_t n = param.value_or(1);
        const bool on = n != 0;
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
        } else if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            m_color = ColorEntry{};
        } else if (s.dest == Dest::FontTable) {
            FontTableWord(w, n);
        } else if (s.dest == Dest::ColorTable) {
            ColorWord(w, n);
        } else if (SkippedDestination(w)) {
            s.dest = Dest::Skip;
        } else if (w == "pict") {
            Text(kPicturePlaceholder);
            s.dest = Dest::Skip;
        } else if (w == "par" || w == "page" || w == "sect" || w == "row" || w == "nestrow") {
            EndParagraph();
        } else if (auto sym = SymbolWord(w)) {
            Char(*sym);
        } else if (w == "u") {
            Char(char32_t(n < 0 ? n + 65536 : n) & 0xFFFF);
            m_skip = s.uc;
        } else if (w == "uc") {
            s.uc = std::clamp(n, 0, 16);
        } else if (w == "ansicpg") {
            m_docPage = n > 0 ? n : kPlatformDefaultCodePage;
        } else if (w == "mac" || w == "pc" || w == "pca") {
            m_docPage = w == "mac" ? 10000 : w == "pc" ? 437 : 850;
        } else if (w == "deff") {
            m_deff = n;
        } else if (w == "plain") {
            c = CharFormat{};
        } else if (w == "f") {
            c.font = n;
        } else if (w == "fs") {
            c.halfPoints = param ? std::clamp(n, kMinHalfPoints, kMaxHalfPoints) : 24;
        } else if (w == "b") {
            c.bold = on;
        } else if (w == "i") {
            c.italic = on;
        } else if (w == "ulnone") {
            c.underline = false;
        } else if (w.starts_with("ul") && w != "ulc") {
            c.underline = on;
        } else if (w == "strike" || w == "striked") {
            c.strike = on;
        } else if (w == "v") {
            c.hidden = on;
        } else if (w == "cf") {
            c.color = n;
        } else if (w == "highlight" || w == "cb") {
            c.highlight = n;
        } else if (w == "pard") {
            p = ParaFormat{};
        } else if (w == "ql" || w == "qj" || w == "qd") {
            p.align = w == "qj" ? RRichAlign::Justify : RRichAlign::Left;
        } else if (w == "qc") {
            p.align = RRichAlign::Center;
        } else if (w == "qr") {
            p.align = RRichAlign::Right;
        } else if (w == "li") {
            p.left = std::clamp(n, -kMaxTwips, kMaxTwips);
        } else if (w == "ri") {
            p.right = std::clamp(n, -kMaxTwips, kMaxTwips);
        } else if (w == "fi") {
            p.first = std::clamp(n, -kMaxTwips, kMaxTwips);
        } else if (w == "sb") {
            p.before = std::clamp(n, 0, kMaxTwips);
        } else if (w == "sa") {
            p.after = std::clamp(n, 0, kMaxTwips);
        } else if (w == "tx" || w == "tb") {
            const int32_t at = std::clamp(n, 0, kMaxTwips);
            auto it = std::lower_bound(p.tabs.begin(), p.tabs.end(), at);
            if (p.tabs.size() < kMaxTabStops && (it == p.tabs.end() || *it != at)) p.tabs.insert(it, at);
        }
        // Any other word changes nothing we keep.
    }

    void FontTableWord(const std::string& w, int32_t n) {
        if (w == "f") {
            CommitFontName();
            m_fontIndex = n;
        } else if (w == "fcharset") {
            m_fonts[m_fontIndex].charset = n;
        } else if (w == "cpg") {
            m_fonts[m_fontIndex].codePage = n;
        }
    }

    void ColorWord(const std::string& w, int32_t n) {
        const int shift = w == "red" ? 0 : w == "green" ? 8 : w == "blue" ? 16 : -1;
        if (shift < 0) return;
        m_color.color = (m_color.color & ~(0xFF << shift)) | std::clamp(n, 0, 255) << shift;
        m_color.set = true;
    }

    // Takes one character of a \u's stand-in: true when it is to be dropped.
    bool TakeSkip() {
        if (m_skip == 0) return false;
        --m_skip;
        return true;
    }

    // Text bytes wait here until something other than text comes, then are read in the code page of
    // the font they were written in (a two-byte character may span two \'hh).
    void Byte(uint8_t b) {
        if (State().dest == Dest::ColorTable) {
            if (b == ';') {
                m_colors.push_back(m_color);
                m_color = ColorEntry{};
            }
            return;
        }
        if (State().dest == Dest::FontTable && b == ';') {
            FlushBytes();
            CommitFontName();
            return;
        }
        m_bytes += char(b);
    }

    void FlushBytes() {
        if (m_bytes.empty()) return;
        std::string bytes;
        bytes.swap(m_bytes);
        if (State().dest == Dest::FontTable) {
            const FontEntry& f = m_fonts[m_fontIndex];
            m_fontName += Decode(bytes, PageOf(f), f.charset == kSymbolCharset);
            return;
        }
        if (State().dest != Dest::Text) return;
        const FontEntry* f = Font(State().chars.font);
        Text(Decode(bytes, f ? PageOf(*f) : m_docPage, f && f->charset == kSymbolCharset));
    }

    static std::string Decode(const std::string& bytes, int32_t page, bool symbol) {
        if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return uint8_t(b) < 0x80; })) return bytes;
        if (!symbol) return Platform_FromCodePage(bytes, page);
        // A symbol font's bytes are its own pictures; its bullet is the one that matters in text.
        std::string out;
        for (char b : bytes)
            out += uint8_t(b) == 0xB7 ? "\u2022" : Platform_FromCodePage(std::string(1, b), 1252);
        return out;
    }

    int32_t PageOf(const FontEntry& f) const {
        if (f.codePage > 0) return f.codePage;
        return CharsetPage(f.charset).value_or(m_docPage);
    }

    const FontEntry* Font(int32_t index) const {
        auto it = m_fonts.find(index < 0 ? m_deff : index);
        if (it == m_fonts.end()) it = m_fonts.find(m_deff);
        return it == m_fonts.end() ? nullptr : &it->second;
    }

    void CommitFontName() {
        FlushBytes();
        std::string name = m_fontName;
        m_fontName.clear();
        const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
        if (a == std::string::npos) return;
        m_fonts[m_fontIndex].name = name.substr(a, b - a + 1);
    }

    RRichStyle StyleOf(const CharFormat& c) const {
        RRichStyle s;
        const FontEntry* f = Font(c.font);
        if (f && !f->name.empty()) s.font = f->name;
        s.size = c.halfPoints / 2.0;
        s.bold = c.bold;
        s.italic = c.italic;
        s.underline = c.underline;
        s.strike = c.strike;
        if (c.color > 0 && size_t(c.color) < m_colors.size() && m_colors[size_t(c.color)].set) {
            s.color = m_colors[size_t(c.color)].color;
            s.autoColor = false;
        }
        if (c.highlight > 0 && size_t(c.highlight) < m_colors.size() && m_colors[size_t(c.highlight)].set)
            s.highlight = m_colors[size_t(c.highlight)].color;
        return s;
    }

    // One character of the document; surrogate halves from \u pair up here.
    void Char(char32_t c) {
        if (State().dest != Dest::Text) return;
        FlushBytes();
        if (c >= 0xD800 && c <= 0xDBFF) {
            EndSurrogate();
            m_high = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            c = m_high ? 0x10000 + ((m_high - 0xD800) << 10) + (c - 0xDC00) : kUtf8Replacement;
            m_high = 0;
        }
        std::string s;
        Utf8_Append(s, c);
        Text(s);
    }

    // A first half with no second half after it.
    void EndSurrogate() {
        if (!m_high) return;
        m_high = 0;
        Text("\uFFFD");
    }

    void Text(std::string_view utf8) {
        if (State().dest != Dest::Text || utf8.empty()) return;
        if (m_high) EndSurrogate();
        const CharFormat& c = State().chars;
        if (c.hidden) return;
        RRichStyle style = StyleOf(c);
        if (m_para.runs.empty() || !(m_para.runs.back().style == style))
            m_para.runs.push_back(RRichRun{std::move(style), {}});
        m_para.runs.back().text += utf8;
    }

    void EndParagraph() {
        if (State().dest != Dest::Text) return;
        FlushBytes();
        EndSurrogate();
        const ParaFormat& p = State().para;
        m_para.align = p.align;
        m_para.leftIndent = p.left;
        m_para.rightIndent = p.right;
        m_para.firstIndent = p.first;
        m_para.spaceBefore = p.before;
        m_para.spaceAfter = p.after;
        m_para.tabStops = p.tabs;
        m_para.endStyle = StyleOf(State().chars);
        m_doc.paragraphs.push_back(std::move(m_para));
        m_para = RRichParagraph{};
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view m_in;
    size_t m_pos = 0;
    bool m_done = false;
    std::vector<GroupState> m_states;
    size_t m_overflow = 0;     // groups opened past the depth limit and not yet closed
    bool m_groupStart = false; // nothing read since the last '{'
    bool m_star = false;       // "\*" opened this group
    int32_t m_skip = 0;        // stand-in characters of the last \u still to drop
    char32_t m_high = 0;       // a first surrogate half waiting for its second
    std::string m_bytes;       // text bytes not yet decoded

    int32_t m_docPage = kPlatformDefaultCodePage;
    int32_t m_deff = 0;
    std::map<int32_t, FontEntry> m_fonts;
    int32_t m_fontIndex = 0;
    std::string m_fontName;
    std::vector<ColorEntry> m_colors;
    ColorEntry m_color;

    RRichDocument m_doc;
    RRichParagraph m_para;
};

// Plain text: one paragraph a line, in the default look.
RRichDocument ReadPlain(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string text = Utf8_Valid(bytes) ? std::string(bytes) : Platform_FromCodePage(bytes, 1252);
    RRichDocument doc;
    RRichParagraph para;
    auto end = [&] {
        para.endStyle = doc.defaults;
        doc.paragraphs.push_back(std::move(para));
        para = RRichParagraph{};
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end();
            continue;
        }
        if (uint8_t(c) < 0x20 && c != '\t') continue;
        if (para.runs.empty()) para.runs.push_back(RRichRun{doc.defaults, {}});
        para.runs.back().text += c;
    }
    if (!para.runs.empty() || doc.paragraphs.empty()) end();
    return doc;
}

} // namespace

RRichDocument RichText_Read(std::string_view bytes) {
    size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    if (bytes.substr(start).starts_with("{\\rtf")) return CRichReader(bytes.substr(start)).Read();
    return ReadPlain(bytes);
}

RRichDocument RichText_OneRun(std::string text, const RRichStyle& style, RRichAlign align) {
    RRichDocument doc;
    doc.defaults = style;
    RRichParagraph para;
    para.align = align;
    para.endStyle = style;
    para.runs.push_back(RRichRun{style, std::move(text)});
    doc.paragraphs.push_back(std::move(para));
    return doc;
}

int32_t RichText_TwipsToPixels(int32_t twips) {
    return int32_t((int64_t(twips) * 96 + (twips >= 0 ? 720 : -720)) / 1440);
}
