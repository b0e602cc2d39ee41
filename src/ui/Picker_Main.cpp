// The texts of the pickers and pop-up menus: filters, menu captions and the answers of input scripts.
#include "ui/Picker_Main.h"

#include <charconv>

namespace {

// Drops spaces and tabs at both ends only; text of nothing but blanks gives an empty view, e.g. "
// a b\t" gives "a b".
std::string_view Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The parts of text between separators, every one kept (also empty ones).
std::vector<std::string_view> Parts(std::string_view text, char separator) {
    // For example "a||b" split at '|' gives "a", "" and "b"; empty text gives one empty part, and
    // a trailing separator gives an empty last part.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        // A count of npos takes the rest of the text for the last part.
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Only ASCII letters are folded, so other bytes, such as the ones in UTF-8 letters, must match
// exactly.
bool SameCaseless(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The whole text as a number of this base, nothing before or after it.
bool WholeNumber(std::string_view text, int base, int64_t& value) {
    // from_chars takes no leading spaces or '+', and the end check turns down trailing text: "12a"
    // fails, "12" gives 12.
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<PlatformFileFilter> Picker_ParseFilter(std::string_view filter) {
    std::vector<PlatformFileFilter> filters;
    if (filter.empty()) return filters;
    const std::vector<std::string_view> parts = Parts(filter, '|');
    // Descriptions and patterns are read in pairs; an odd last part is dropped, e.g.
    // "Text|*.txt|All" gives one filter.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        PlatformFileFilter f;
        for (std::string_view p : Parts(parts[i + 1], ';'))
            if (!Trimmed(p).empty()) f.patterns.emplace_back(Trimmed(p));
        if (f.patterns.empty()) continue;
        f.name = Trimmed(parts[i]);
        // The fallback is the whole pattern text, trimmed, so "|*.a;*.b" is named "*.a;*.b".
        if (f.name.empty()) f.name = Trimmed(parts[i + 1]);
        filters.push_back(std::move(f));
    }
    return filters;
}

std::vector<std::string> Picker_MenuCaptions(std::string_view text) {
    std::vector<std::string> captions;
    // Captions are kept untrimmed, and empty text gives one empty caption.
    for (std::string_view part : Parts(text, '|')) captions.emplace_back(part);
    return captions;
}

int32_t Picker_MenuItemOfAnswer(std::string_view answer, const std::vector<std::string>& captions) {
    answer = Trimmed(answer);
    int32_t items = 0;
    // Each caption that is exactly "-" is left out of the count; one with spaces around the dash
    // counts as an item.
    for (const std::string& c : captions) items += c != "-";
    int64_t number = 0;
    // A number always wins over a caption text. For example, with {"Open", "-", "Save"} there are
    // 2 items, "1" gives Save, and "2" or "-1" gives -1.
    if (WholeNumber(answer, 10, number)) return number >= 0 && number < items ? int32_t(number) : -1;
    if (answer.empty()) return -1;
    int32_t item = 0;
    for (const std::string& c : captions) {
        if (c == "-") continue;
        // Both sides are trimmed; a caption that is itself a number can only be chosen by its
        // place.
        if (SameCaseless(Trimmed(c), answer)) return item;
        ++item;
    }
    return -1;
}

int32_t Picker_ColorOfAnswer(std::string_view answer) {
    answer = Trimmed(answer);
    // No colour is negative; "-1" answers as a cancelled chooser does.
    if (answer.find('-') != std::string_view::npos) return -1;
    int64_t v = -1;
    // Bytes are swapped from RRGGBB to BBGGRR: "#FF8000" reads 0xFF8000 and gives 0x0080FF.
    if (answer.size() == 7 && answer[0] == '#') {
        if (!WholeNumber(answer.substr(1), 16, v)) return -1;
        return int32_t((v >> 16) & 0xFF) | int32_t(v & 0xFF00) | int32_t(v & 0xFF) << 16;
    }
    const bool hex = !answer.empty() && answer[0] == '$';
    // "$0000FF" and "255" both give 255, since "$" keeps the game's byte order; an empty answer,
    // or "$" alone, gives -1.
    if (!WholeNumber(hex ? answer.substr(1) : answer, hex ? 16 : 10, v)) return -1;
    return v <= 0xFFFFFF ? int32_t(v) : -1;
}
