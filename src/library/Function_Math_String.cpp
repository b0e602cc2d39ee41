// Conversions between numbers and text, and string manipulation. Positions count characters of the
// UTF-8 text, never bytes, unless a function is named for bytes.
#include "library/Library_Texts.h"
#include "platform/Platform_Utf8.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"
#include "script/Script_Texts.h"

#include <charconv>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>

namespace {

// Byte offset of character position pos (0-based) in s, or s.size() past the end.
size_t ByteOffset(std::string_view s, int64_t pos) {
    size_t i = 0;
    // Each step passes one lead byte and then any continuation bytes after it. A pos past the end
    // stops at s.size().
    for (int64_t c = 0; c < pos && i < s.size(); ++c) {
        // For "aéb" (61 C3 A9 62), pos 2 ends at byte 3, just past the two bytes of é.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int64_t CharCount(std::string_view s) {
    // Characters are the bytes that do not continue one (10xxxxxx), counted eight at a time: a byte
    // continues when its top bit is set and the next one down is clear.
    const char* p = s.data();
    size_t left = s.size();
    int64_t continuing = 0;
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // Shifting left by one moves each byte's bit 6 into its bit 7, so the mask keeps bit 7
        // only where bit 7 is set and bit 6 is clear. Bits carried in from the neighbouring byte
        // land in bit 0 and are masked away, so byte order does not matter.
        uint64_t marks = (w & ~(w << 1)) & 0x8080808080808080ull;
        // Shifting by 7 leaves 0 or 1 per byte. The multiply sums all eight bytes into the top
        // byte, where the count (at most 8) fits.
        continuing += int64_t(((marks >> 7) * 0x0101010101010101ull) >> 56);
    }
    for (; left > 0; ++p, --left)
        if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++continuing;
    // For example, "héllo" has 6 bytes, 1 of them continuing, giving 5 characters.
    return int64_t(s.size()) - continuing;
}

// The byte range of count characters from the 1-based position index, clipped to the text.
void CharRange(std::string_view s, int64_t index, int64_t count, size_t& from, size_t& to) {
    // Indexes below 1 count as 1.
    if (index < 1) index = 1;
    from = ByteOffset(s, index - 1);
    // A count of zero or less gives an empty range at from. For "héllo" with index 2 and count 2,
    // from is 1 and to is 4, covering "él".
    to = count <= 0 ? from : ByteOffset(s.substr(from), count) + from;
}

// Decodes one character at i; a byte that starts no valid sequence stands for itself.
uint32_t NextChar(std::string_view s, size_t& i, bool& valid) {
    unsigned char c = s[i];
    // The sequence length comes from the lead byte's high bits: 0xxxxxxx is 1, 110xxxxx is 2,
    // 1110xxxx is 3 and 11110xxx is 4. A continuation byte or 0xF8 and above gives 0, which is
    // invalid.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The sequence must fit inside the text, and every trailing byte must be 10xxxxxx.
    valid = len > 0 && i + len <= s.size();
    for (int k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
        ++i;
        return c;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4. C3
    // A9 gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

std::string ChangeCase(std::string_view s, bool upper) {
    // The locale is created once, on the first call, and reused. If it is unavailable, only ASCII
    // letters change case.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t start = i;
        bool valid;
        uint32_t cp = NextChar(s, i, valid);
        if (!valid) {
            // Bytes that start no valid sequence are copied through unchanged rather than
            // re-encoded.
            out.append(s.substr(start, i - start));
            continue;
        }
        wint_t m = cp;
        if (loc)
            m = upper ? towupper_l(wint_t(cp), loc) : towlower_l(wint_t(cp), loc);
        else if (cp < 0x80)
            m = upper ? std::toupper(int(cp)) : std::tolower(int(cp));
        Utf8_Append(out, uint32_t(m));
    }
    return out;
}

// The characters 0x80 .. 0x9F of the Windows Western code page, the default for chr().
const uint16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

bool ParseDecimal(std::string_view s, double& out) {
    // sign, digits with an optional point, an optional exponent; nothing else (no hex, inf or nan).
    size_t i = 0, n = s.size();
    // Accepted forms include "-.5e3", ".5" and "5.". Forms such as "e5", "1e", "0x10" and "1 2"
    // are rejected.
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
        if (exp == 0) return false;
    }
    if (i != n) return false;
    // strtod needs NUL-terminated text, and a string_view need not end in one.
    std::string copy(s);
    out = std::strtod(copy.c_str(), nullptr); // the runner never changes LC_NUMERIC, so "." is the point
    return true;
}

std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    return std::string(s.substr(a, b - a));
}

ZV_FUNCTION(f_real) {
    CArgs a{args, argc};
    if (!a.IsString(0)) {
        result.SetReal(a.Real(0));
        return;
    }
    std::string t = Trim(a.Str(0));
    double v = 0;
    // Blank text gives 0 silently. Text that is not a number gives 0 after the error is shown.
    if (!t.empty() && !ParseDecimal(t, v)) ShowErrorInContext(LibraryText::Real, false);
    result.SetReal(v);
}

ZV_FUNCTION(f_string) {
    result.SetString(CArgs{args, argc}.Text(0));
}

ZV_FUNCTION(f_string_format) {
    CArgs a{args, argc};
    if (a.IsString(0)) {
        // A string argument is returned unchanged.
        result = a.Value(0);
        return;
    }
    double x = a.Real(0);
    if (!std::isfinite(x)) {
        result.SetString(ScriptText::NotANumber);
        return;
    }
    // The total width is clamped to 0..1000 and the decimals to 0..100.
    int64_t tot = std::clamp<int64_t>(a.Int(1), 0, 1000);
    int64_t dec = std::clamp<int64_t>(a.Int(2), 0, 100);
    std::string s(512, '\0');
    int len = std::snprintf(s.data(), s.size(), "%.*f", int(dec), x);
    s.resize(size_t(std::max(len, 0)));
    // Digits past the eighteenth significant one carry no information in a double: write them as 0.
    int significant = 0;
    for (char& c : s) {
        if (c < '0' || c > '9') continue;
        // Counting starts at the first nonzero digit, so the leading zeros of "0.000123" are not
        // counted.
        if (significant > 0 || c != '0') ++significant;
        // For example, formatting 123456789012345678901 leaves "123456789012345678" followed by
        // three zeros.
        if (significant > 18) c = '0';
    }
    // The text is padded on the left with spaces to the total width, so string_format(3.14159, 8,
    // 2) gives "    3.14".
    if (int64_t(s.size()) < tot) s.insert(0, size_t(tot) - s.size(), ' ');
    result.SetString(s);
}

ZV_FUNCTION(f_chr) {
    // Only the low byte is used. Codes 0x80 to 0x9F go through the table, and every other code
    // maps to the same code point, so chr(233) becomes the two UTF-8 bytes of U+00E9.
    uint32_t code = CArgs{args, argc}.Bits(0) & 0xFF;
    std::string s;
    Utf8_Append(s, code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : code);
    result.SetString(s);
}

ZV_FUNCTION(f_ansi_char) {
    char c = char(CArgs{args, argc}.Bits(0) & 0xFF);
    // The byte is stored as it is, without UTF-8 encoding.
    result.SetString(std::string_view(&c, 1));
}

ZV_FUNCTION(f_ord) {
    std::string_view s = CArgs{args, argc}.Str(0);
    // ord reads the first byte, not the first character, so ord("é") gives 0xC3, which is 195.
    result.SetReal(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

ZV_FUNCTION(f_string_length) {
    result.SetReal(double(CharCount(CArgs{args, argc}.Str(0))));
}
ZV_FUNCTION(f_string_byte_length) {
    result.SetReal(double(CArgs{args, argc}.Str(0).size()));
}

ZV_FUNCTION(f_string_byte_at) {
    CArgs a{args, argc};
    std::string_view s = a.Str(0);
    int64_t n = a.Int(1);
    // The position counts bytes from 1. Any position outside 1..size gives 0.
    result.SetReal(n >= 1 && n <= int64_t(s.size()) ? static_cast<unsigned char>(s[size_t(n - 1)]) : 0);
}

ZV_FUNCTION(f_string_pos) {
    CArgs a{args, argc};
    std::string_view sub = a.Str(0), s = a.Str(1);
    // An empty search text counts as not found and gives 0.
    size_t at = sub.empty() ? std::string_view::npos : s.find(sub);
    // The byte offset of the match becomes a 1-based character position, so string_pos("b", "éb")
    // gives 2.
    result.SetReal(at == std::string_view::npos ? 0 : double(CharCount(s.substr(0, at)) + 1));
}

ZV_FUNCTION(f_string_copy) {
    CArgs a{args, argc};
    std::string_view s = a.Str(0);
    size_t from, to;
    CharRange(s, a.Int(1), a.Int(2), from, to);
    result.SetString(s.substr(from, to - from));
}

ZV_FUNCTION(f_string_char_at) {
    CArgs a{args, argc};
    std::string_view s = a.Str(0);
    int64_t index = a.Int(1);
    // A non-string text or an index below 1 gives the empty string. An index past the end also
    // gives empty, through CharRange.
    if (!a.IsString(0) || index < 1) {
        result.SetString("");
        return;
    }
    size_t from, to;
    CharRange(s, index, 1, from, to);
    result.SetString(s.substr(from, to - from));
}

ZV_FUNCTION(f_string_delete) {
    CArgs a{args, argc};
    std::string_view s = a.Str(0);
    size_t from, to;
    CharRange(s, a.Int(1), a.Int(2), from, to);
    // The text before the range and the text after it are joined, leaving out the deleted
    // characters.
    std::string out(s.substr(0, from));
    out.append(s.substr(to));
    result.SetString(out);
}

ZV_FUNCTION(f_string_insert) {
    CArgs a{args, argc};
    std::string_view sub = a.Str(0), s = a.Str(1);
    // Indexes below 1 insert at the start. ByteOffset turns an index past the end into appending.
    int64_t index = std::max<int64_t>(a.Int(2), 1);
    size_t at = ByteOffset(s, index - 1);
    // When the combined length would exceed kMaxTextBytes, the second argument is returned
    // unchanged.
    if (s.size() + sub.size() > kMaxTextBytes) {
        result = a.Value(1);
        return;
    }
    std::string out(s.substr(0, at));
    out.append(sub).append(s.substr(at));
    result.SetString(out);
}

// Plain ASCII text changes case byte by byte, straight into the new text; anything else goes through
// the character tables.
void SetCase(std::string_view s, RValue& result, bool upper) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) {
            result.SetString(ChangeCase(s, upper));
            return;
        }
    RStringRep* rep = RStringRep::Alloc(s.size());
    const char from = upper ? 'a' : 'A';
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // uint8_t(c - from) is below 26 only for the 26 letters of the source case, because bytes
        // below from wrap to large values. XOR 0x20 then flips the case, so 'a' (0x61) becomes 'A'
        // (0x41).
        rep->chars[i] = uint8_t(c - from) < 26 ? char(c ^ 0x20) : c;
    }
    // The newly allocated rep is handed to result.
    result.AdoptString(rep);
}

ZV_FUNCTION(f_string_lower) {
    SetCase(CArgs{args, argc}.Str(0), result, false);
}
ZV_FUNCTION(f_string_upper) {
    SetCase(CArgs{args, argc}.Str(0), result, true);
}

ZV_FUNCTION(f_string_repeat) {
    CArgs a{args, argc};
    std::string_view s = a.Str(0);
    int64_t n = a.Int(1);
    // Only hostile code asks for more text than memory can hold; it gets nothing.
    if (n <= 0 || s.empty() || uint64_t(n) * s.size() > kMaxTextBytes) {
        result.SetString("");
        return;
    }
    std::string out;
    out.reserve(size_t(n) * s.size());
    for (int64_t i = 0; i < n; ++i) out.append(s);
    result.SetString(out);
}

// Filtering works byte by byte, so every byte of a multi-byte character fails the ASCII tests and
// is dropped.
template <class Keep> void Filter(std::string_view s, RValue& result, Keep keep) {
    std::string out;
    for (char c : s)
        if (keep(c)) out += c;
    result.SetString(out);
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

ZV_FUNCTION(f_string_letters) {
    Filter(CArgs{args, argc}.Str(0), result, IsAsciiLetter);
}
ZV_FUNCTION(f_string_digits) {
    Filter(CArgs{args, argc}.Str(0), result, IsAsciiDigit);
}
ZV_FUNCTION(f_string_lettersdigits) {
    Filter(CArgs{args, argc}.Str(0), result, [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); });
}

void Replace(const CArgs& a, RValue& result, bool all) {
    std::string_view s = a.Str(0), sub = a.Str(1), with = a.Str(2);
    // An empty search text returns the text unchanged, or "" when the first argument is not a
    // string.
    if (sub.empty()) {
        result = a.IsString(0) ? a.Value(0) : RValue("");
        return;
    }
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t at = s.find(sub, pos);
        if (at == std::string_view::npos) break;
        out.append(s.substr(pos, at - pos)).append(with);
        // The limit is checked after each append, and exceeding it yields the empty string.
        if (out.size() > kMaxTextBytes) {
            result.SetString("");
            return;
        }
        // The search resumes after the match, so inserted text is never rescanned:
        // string_replace_all("aaa", "a", "aa") gives "aaaaaa".
        pos = at + sub.size();
        if (!all) break;
    }
    out.append(s.substr(pos));
    result.SetString(out);
}

ZV_FUNCTION(f_string_replace) {
    Replace({args, argc}, result, false);
}
ZV_FUNCTION(f_string_replace_all) {
    Replace({args, argc}, result, true);
}

ZV_FUNCTION(f_string_count) {
    CArgs a{args, argc};
    std::string_view sub = a.Str(0), s = a.Str(1);
    int64_t n = 0;
    if (!sub.empty())
        for (size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + sub.size())) ++n;
    result.SetReal(double(n));
}

const RFunctionEntry kStringFunctions[] = {
    {"real", 1, f_real},
    {"string", 1, f_string},
    {"string_format", 3, f_string_format},
    {"chr", 1, f_chr},
    {"ansi_char", 1, f_ansi_char},
    {"ord", 1, f_ord},
    {"string_length", 1, f_string_length},
    {"string_byte_length", 1, f_string_byte_length},
    {"string_byte_at", 2, f_string_byte_at},
    {"string_pos", 2, f_string_pos},
    {"string_copy", 3, f_string_copy},
    {"string_char_at", 2, f_string_char_at},
    {"string_delete", 3, f_string_delete},
    {"string_insert", 3, f_string_insert},
    {"string_lower", 1, f_string_lower},
    {"string_upper", 1, f_string_upper},
    {"string_repeat", 2, f_string_repeat},
    {"string_letters", 1, f_string_letters},
    {"string_digits", 1, f_string_digits},
    {"string_lettersdigits", 1, f_string_lettersdigits},
    {"string_replace", 3, f_string_replace},
    {"string_replace_all", 3, f_string_replace_all},
    {"string_count", 2, f_string_count},
};

} // namespace

ZV_FUNCTION_FAMILY(MathStrings, kStringFunctions);
