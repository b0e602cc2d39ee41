// Windows code pages through iconv: game text is UTF-8, a font's glyphs are indexed by the bytes of
// its code page.
#include "platform/Platform_Font.h"
#include "platform/Platform_Utf8.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <string>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converters are opened once per code page and direction and kept until exit (opening one loads a
// table).
struct ConverterCache {
    std::map<std::pair<int32_t, bool>, iconv_t> open;
    ~ConverterCache() {
        for (auto& [key, cd] : open)
            if (cd != kNoConverter) iconv_close(cd);
    }
};

iconv_t Converter(int32_t codePage, bool toPage) {
    static ConverterCache cache;
    auto [it, fresh] = cache.open.try_emplace({codePage, toPage}, kNoConverter);
    if (fresh) {
        const std::string page = "CP" + std::to_string(codePage);
        it->second = toPage ? iconv_open(page.c_str(), "UTF-8") : iconv_open("UTF-32LE", page.c_str());
    }
    return it->second;
}

// The converter into the page, or into the default page when the named one is unknown.
iconv_t ToPage(int32_t codePage) {
    iconv_t cd = codePage > 0 ? Converter(codePage, true) : kNoConverter;
    return cd != kNoConverter ? cd : Converter(kPlatformDefaultCodePage, true);
}

// Length of the well-formed UTF-8 character at s, or 1 for a byte that does not start one (so a bad
// byte is replaced on its own and the text after it survives).
size_t Utf8Length(const unsigned char* s, size_t n) {
    const unsigned char b = s[0];
    const size_t len = b < 0x80             ? 1
                       : (b & 0xE0) == 0xC0 ? 2
                       : (b & 0xF0) == 0xE0 ? 3
                       : (b & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (len == 0 || len > n) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((s[k] & 0xC0) != 0x80) return 1;
    return len;
}

} // namespace

std::string Platform_ToCodePage(std::string_view utf8, int32_t codePage) {
    iconv_t cd = ToPage(codePage);
    if (cd == kNoConverter) {
        // No iconv table at all: keep plain ASCII, replace the rest.
        std::string out;
        for (size_t i = 0; i < utf8.size();) {
            const size_t len =
                Utf8Length(reinterpret_cast<const unsigned char*>(utf8.data() + i), utf8.size() - i);
            out += len == 1 && static_cast<unsigned char>(utf8[i]) < 0x80 ? utf8[i] : '?';
            i += len;
        }
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Two bytes per input byte hold every page's longest character; the loop grows it anyway.
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    auto grow = [&] {
        const size_t used = static_cast<size_t>(dst - out.data());
        out.resize(out.size() * 2);
        dst = out.data() + used;
        outLeft = out.size() - used;
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // A character the page lacks, or bytes that are not UTF-8: flush what the converter holds
        // back (pages that combine accents keep the last letter), then one '?' for it.
        while (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1) && errno == E2BIG)
            grow();
        if (outLeft == 0) grow();
        *dst++ = '?';
        --outLeft;
        const size_t len = Utf8Length(reinterpret_cast<const unsigned char*>(in), inLeft);
        in += len;
        inLeft -= len;
    }
    while (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1) && errno == E2BIG) grow();
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

std::string Platform_FromCodePage(std::string_view bytes, int32_t codePage) {
    iconv_t cd = codePage > 0 ? Converter(codePage, false) : kNoConverter;
    if (cd == kNoConverter) cd = Converter(kPlatformDefaultCodePage, false);
    std::string out;
    if (cd == kNoConverter) {
        for (char b : bytes)
            Utf8_Append(out, static_cast<unsigned char>(b) < 0x80 ? char32_t(b) : kUtf8Replacement);
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // Converted a piece at a time into UTF-32, then appended as UTF-8.
    unsigned char buf[256];
    while (inLeft > 0) {
        char* dst = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof buf;
        const bool stuck =
            iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) && errno != E2BIG;
        for (size_t k = 0; k + 4 <= sizeof buf - outLeft; k += 4)
            Utf8_Append(out, char32_t(buf[k]) | char32_t(buf[k + 1]) << 8 | char32_t(buf[k + 2]) << 16 |
                                 char32_t(buf[k + 3]) << 24);
        if (!stuck) continue;
        // A byte the page does not define, or a first byte with nothing after it: one U+FFFD for it.
        Utf8_Append(out, kUtf8Replacement);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

bool Platform_CodePageChar(uint8_t b, int32_t codePage, char32_t& out) {
    // Each page's 256 answers are worked out once.
    struct Page {
        std::array<char32_t, 256> chars{};
        std::array<bool, 256> valid{};
    };
    static std::map<int32_t, Page> pages;
    auto [it, fresh] = pages.try_emplace(codePage);
    if (fresh) {
        iconv_t cd = codePage > 0 ? Converter(codePage, false) : kNoConverter;
        if (cd == kNoConverter) cd = Converter(kPlatformDefaultCodePage, false);
        for (int v = 0; v < 256 && cd != kNoConverter; ++v) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char byte = static_cast<char>(v);
            char* in = &byte;
            size_t inLeft = 1;
            unsigned char buf[16];
            char* dst = reinterpret_cast<char*>(buf);
            size_t outLeft = sizeof buf;
            if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) continue;
            if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1)) continue;
            if (sizeof buf - outLeft != 4) continue; // nothing, or more than one character
            it->second.chars[v] =
                char32_t(buf[0]) | char32_t(buf[1]) << 8 | char32_t(buf[2]) << 16 | char32_t(buf[3]) << 24;
            it->second.valid[v] = true;
        }
    }
    out = it->second.chars[b];
    return it->second.valid[b];
}
