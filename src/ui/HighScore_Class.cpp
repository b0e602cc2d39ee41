/*
 * Keeps a ten-rank score table in the current user's registry under a key per game, each rank
 * stored as one encoded string. HighScore_Get and HighScore_Set read and write a single rank;
 * HighScore_Insert reads all ten, shifts the lower rows down and writes the new entry.
 * HighScore_Show first inserts a blank-named entry, then holds a CScoreWindow overlay in which the
 * player can type a name for that rank, and finally writes the name back. The look comes from the
 * shared HighScoreOptions.
 */
#include "ui/HighScore_Class.h"

#include "core/Run_Global.h"
#include "core/Run_Overlay.h"
#include "core/Run_State.h"
#include "graphics/Background_Class.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Overlay.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Rich_Text.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Registry.h"

#include <algorithm>

namespace {

// The window: its size, the caption bar of a bordered one, the margins and the row height of the table.
constexpr int32_t kWidth = 360, kCaptionBar = 20, kMargin = 16, kRowGap = 6;
// Key codes that close the window.
constexpr int32_t kKeyEnter = 13, kKeyEscape = 27;
// Positions of an entry's bytes before the name: the score's four, then twelve of nothing.
constexpr int32_t kNameStart = 16;

// Each game ID gets its own key, so games do not share tables.
std::string Key() {
    return "\\Software\\Zorvane\\Scores\\" + std::to_string(Run_Global().GameId);
}

// One byte a character: a code point keeps its low 8 bits; the bytes read back as UTF-8 again.
std::string ToBytes(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = uint8_t(utf8[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
        uint32_t c = extra ? b & (0x3F >> extra) : b;
        size_t k = 1;
        for (; k <= size_t(extra) && i + k < utf8.size() && (uint8_t(utf8[i + k]) & 0xC0) == 0x80; ++k)
            c = c << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        out += char(c & 0xFF);
        i += k;
    }
    return out;
}
// The inverse for bytes 0x80 to 0xFF, which become two-byte UTF-8; E9 gives back C3 A9.
std::string FromBytes(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        const uint8_t b = uint8_t(ch);
        if (b < 0x80) {
            out += char(b);
        } else {
            out += char(0xC0 | b >> 6);
            out += char(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// One run of text in the table's font and style, in the given colour and alignment.
RRichDocument Line(const std::string& text, const HighScoreOptions& o, int32_t color, RRichAlign align) {
    RRichStyle s;
    s.font = o.font;
    s.size = o.size;
    s.bold = (o.style & 1) != 0;
    s.italic = (o.style & 2) != 0;
    s.color = color;
    s.autoColor = false;
    return RichText_OneRun(text, s, align);
}

// Modal table overlay; when rank_ is nonzero, that row's name is typed into name_.
class CScoreWindow : public IRunOverlay {
  public:
    explicit CScoreWindow(int32_t newRank) : o_(HighScore_Options()), rank_(newRank) {
        // Takes a snapshot of the ten rows after the insert, so the new row is shown in place.
        for (int32_t i = 0; i < kHighScoreRanks; ++i) rows_[i] = HighScore_Get(i + 1);
        if (const CBackground* b = Background_Table().Get(o_.background))
            backTex_ = GR_Texture_Create(b->i_bitmap);
    }
    ~CScoreWindow() override {
        GR_Texture_Free(backTex_);
        RichText_FreeFonts();
    }
    bool Open() const override { return open_; }
    const std::string& Name() const { return name_; }
    void OnKeyDown(int32_t key) override {
        if (key == kKeyEnter || key == kKeyEscape) open_ = false;
    }
    void OnChar(uint32_t c) override {
        // Typing is taken only when this show produced a new rank.
        if (!rank_) return;
        if (c == 8) {
            while (!name_.empty() && (uint8_t(name_.back()) & 0xC0) == 0x80) name_.pop_back();
            if (!name_.empty()) name_.pop_back();
        } else if (c >= 32 && c != 127) {
            // Keeps the low byte of the character and stores it as UTF-8, the same reduction the
            // registry encoding applies.
            name_ += FromBytes(std::string(1, char(c & 0xFF)));
        }
    }
    void OnCloseRequest() override { open_ = false; }
    void OnTurnInput() override {
        std::string answer;
        // A scripted answer becomes the new name and closes the window.
        if (rank_ && Platform_TakeAnswer(answer)) {
            name_ = answer;
            open_ = false;
        }
    }
    void Draw(int32_t w, int32_t h) override {
        CWindowPaint paint(w, h);
        last_.Paint(w, h);
        // The row height is one line of the table font, measured on "Ag", plus a gap.
        const int32_t rowH = RichText_Layout(Line("Ag", o_, 0, RRichAlign::Left), 100).height + kRowGap;
        const int32_t bar = o_.border ? kCaptionBar : 0;
        // The caption bar, three margins and eleven rows: ten ranks and the escape line. With
        // 20-pixel rows and a border: 20 + 16 + 200 + 16 + 20 + 16 = 288.
        const int32_t height = bar + kMargin + kHighScoreRanks * rowH + kMargin + rowH + kMargin;
        const int32_t left = (w - kWidth) / 2, top = (h - height) / 2;
        if (o_.border) {
            // A one-pixel outline drawn around the window.
            GR_FillRectangle(left - 1, top - 1, left + kWidth + 1, top + height + 1, 0x404040);
            GR_FillRectangle(left, top, left + kWidth, top + bar, 0x804020);
            // The caption uses default options, not the table's configured font.
            Text(Line(o_.caption, HighScoreOptions{}, 0xFFFFFF, RRichAlign::Left), left + 6, top + 2,
                 kWidth - 12, bar, w, h);
        }
        GR_FillRectangle(left, top + bar, left + kWidth, top + height, o_.backColor);
        // The background picture is painted over the fill colour and stretched to the area below
        // the bar.
        if (backTex_ >= 0) GR_PaintPicture(backTex_, left, top + bar, kWidth, height - bar);
        for (int32_t i = 0; i < kHighScoreRanks; ++i) {
            const bool isNew = rank_ == i + 1;
            const int32_t col = isNew ? o_.newColor : o_.otherColor;
            const int32_t y = top + bar + kMargin + i * rowH;
            // The new row shows the name being typed with a "|" caret.
            const std::string name = isNew ? name_ + "|" : rows_[i].name;
            // Columns are the rank right-aligned in the first 40 pixels, the name from 56 to 256,
            // and the score right-aligned from 250 to 340.
            Text(Line(std::to_string(i + 1) + ".", o_, col, RRichAlign::Right), left, y, 40, rowH, w, h);
            Text(Line(name, o_, col, RRichAlign::Left), left + 56, y, 200, rowH, w, h);
            Text(Line(std::to_string(rows_[i].score), o_, col, RRichAlign::Right), left + 250, y, 90, rowH, w,
                 h);
        }
        Text(Line(o_.escape, o_, o_.otherColor, RRichAlign::Center), left, top + height - kMargin - rowH,
             kWidth, rowH, w, h);
    }

  private:
    // Text cut to its box; the whole area is the drawing's again after it.
    static void Text(const RRichDocument& doc, int32_t x, int32_t y, int32_t bw, int32_t bh, int32_t w,
                     int32_t h) {
        // Clips the text to its box, clamping the origin as the dialog does. Afterwards it
        // restores the full viewport and projection for the following fills.
        const RRichLayout lay = RichText_Layout(doc, std::max(bw, 1));
        RichText_SetPixelArea(std::max(x, 0), std::max(y, 0), std::max(bw, 1), std::max(bh, 1));
        RichText_Draw(lay, std::min(x, 0), std::min(y, 0), 0, bh, 0);
        GR_SetViewport(0, 0, std::max(w, 1), std::max(h, 1));
        GR_SetProjection(0, std::max(w, 1), std::max(h, 1), 0, 0);
    }

    CLastPicture last_; // the game's last picture stays behind the table
    HighScoreOptions& o_;
    int32_t rank_;
    RHighScoreEntry rows_[kHighScoreRanks];
    std::string name_;
    int32_t backTex_ = -1;
    bool open_ = true;
};

} // namespace

HighScoreOptions& HighScore_Options() {
    // One option set per run, shared by the script functions and the window.
    return g_Run->Get<HighScoreOptions>();
}

// Builds 16 header bytes with the score little-endian in the first four, followed by the name's
// bytes. Each byte gets its 1-based position and the game ID added modulo 256, and is then written
// as two letters from A to P. With game ID 0, score 1000 starts with E8 + 1 = 233, giving "OJ".
std::string HighScore_Encode(const RHighScoreEntry& e, int32_t gameId) {
    const std::string name = ToBytes(e.name);
    std::string bytes(kNameStart, '\0');
    const uint32_t score = uint32_t(e.score);
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((score >> (8 * i)) & 0xFF);
    bytes += name;
    std::string out;
    for (size_t k = 0; k < bytes.size(); ++k) {
        const uint32_t v = (uint32_t(uint8_t(bytes[k])) + uint32_t(k + 1) + uint32_t(gameId)) & 0xFF;
        out += char('A' + v / 16);
        out += char('A' + v % 16);
    }
    return out;
}

bool HighScore_Decode(const std::string& text, int32_t gameId, RHighScoreEntry& out) {
    // Rejects text shorter than the header, of odd length, or containing a letter outside A to P.
    // On rejection out is left untouched.
    if (text.size() < 2 * kNameStart || text.size() % 2) return false;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = text[i] - 'A', lo = text[i + 1] - 'A';
        if (hi < 0 || hi > 15 || lo < 0 || lo > 15) return false;
        const size_t k = i / 2 + 1;
        // Undoes the offset; "OJ" at position 1 with game ID 0 gives 233 - 1 = 0xE8.
        bytes += char((uint32_t(hi * 16 + lo) - uint32_t(k) - uint32_t(gameId)) & 0xFF);
    }
    uint32_t score = 0;
    for (int i = 0; i < 4; ++i) score |= uint32_t(uint8_t(bytes[size_t(i)])) << (8 * i);
    // The four bytes are read back as a signed score.
    out.score = int32_t(score);
    out.name = FromBytes(bytes.substr(kNameStart));
    return true;
}

RHighScoreEntry HighScore_Get(int32_t rank) {
    // The result stays the nobody entry with 0 for a rank outside 1..10, a missing value, a value
    // that is not a string, or text that does not decode.
    RHighScoreEntry e{HighScore_Options().nobody, 0};
    RRegistryValue v;
    if (rank < 1 || rank > kHighScoreRanks) return e;
    // Ranks are stored under the value names "Rank1" to "Rank10".
    if (Platform_RegistryRead(kRegistryCurrentUser, Key(), "Rank" + std::to_string(rank), v) && v.isString)
        HighScore_Decode(v.text, Run_Global().GameId, e);
    return e;
}

void HighScore_Set(int32_t rank, const RHighScoreEntry& e) {
    // Ranks outside 1..10 are ignored.
    if (rank < 1 || rank > kHighScoreRanks) return;
    RRegistryValue v;
    v.isString = true;
    v.text = HighScore_Encode(e, Run_Global().GameId);
    Platform_RegistryWrite(kRegistryCurrentUser, Key(), "Rank" + std::to_string(rank), v);
}

int32_t HighScore_Insert(const RHighScoreEntry& e) {
    RHighScoreEntry rows[kHighScoreRanks];
    for (int32_t i = 0; i < kHighScoreRanks; ++i) rows[i] = HighScore_Get(i + 1);
    int32_t at = 0;
    while (at < kHighScoreRanks && rows[at].score >= e.score) ++at;
    // Returns 0 without writing anything when no row is lower.
    if (at == kHighScoreRanks) return 0;
    // Moves each row down by one from the snapshot, which drops the old tenth row.
    for (int32_t i = kHighScoreRanks - 1; i > at; --i) HighScore_Set(i + 1, rows[i - 1]);
    HighScore_Set(at + 1, e);
    return at + 1;
}

void HighScore_Show(int32_t numb) {
    // Inserts a blank name first so that the window shows the new row at its place.
    const int32_t rank = HighScore_Insert(RHighScoreEntry{"", numb});
    CScoreWindow window(rank);
    Runner_HoldOverlay(window);
    // Writes the typed name back at the same rank once the window has closed; a score that ranked
    // nowhere only shows the table.
    if (rank) HighScore_Set(rank, RHighScoreEntry{window.Name(), numb});
}
