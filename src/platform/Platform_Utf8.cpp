/*
 * Encodes and decodes UTF-8 by hand. Utf8_Append writes one character as one to four bytes, and
 * Utf8_Next reads one character and steps i past it. Utf8_Valid walks a whole text with Utf8_Next
 * and tells a real U+FFFD from one that marks bad bytes.
 */
#include "platform/Platform_Utf8.h"

void Utf8_Append(std::string& out, char32_t c) {
    // Values no character can have are replaced before encoding, so they take the three-byte
    // branch.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kUtf8Replacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t Utf8_Next(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5 and above only values
    // past U+10FFFF. They get length 0, as do stray continuation bytes 80 to BF.
    const size_t len = b < 0x80                ? 1
                       : b >= 0xC2 && b < 0xE0 ? 2
                       : b >= 0xE0 && b < 0xF0 ? 3
                       : b >= 0xF0 && b < 0xF5 ? 4
                                               : 0;
    // Also catches a sequence cut off by the end of the text. Comparing with s.size() - i avoids
    // overflowing i + len.
    if (len == 0 || len > s.size() - i) {
        ++i;
        return kUtf8Replacement;
    }
    char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return kUtf8Replacement;
        }
        c = c << 6 | (t & 0x3F);
    }
    // The shortest form only, and no surrogate: anything else is not a character.
    const char32_t least = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kUtf8Replacement;
    }
    i += len;
    return c;
}

bool Utf8_Valid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        // Utf8_Next returns U+FFFD both for bad bytes and for an encoded U+FFFD in the text. Only
        // the real one advanced i by three over the bytes EF BF BD, so only it counts as valid.
        if (Utf8_Next(s, i) == kUtf8Replacement && !(i - at == 3 && s.substr(at, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}
