/*
 * Formats reals in the text-file form and reads reals, line rests and line ends back out of a byte
 * buffer. The readers advance a position that the caller holds, so successive reads walk the same
 * data.
 */
#include "library/Library_Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

std::string Text_RealForm(double x) {
    std::string out = " ";
    if (x < 0) out += '-';
    double a = std::fabs(x);
    double whole = std::trunc(a);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    out += buf;
    // The fraction is cut, not rounded: 2.5 gives " 2.500000", -0.25 gives " -0.250000", 3 gives "
    // 3", and 0.0000004 gives " 0". Negative zero fails x < 0 and so gets no "-".
    double frac = std::floor((a - whole) * 1000000.0);
    if (std::isfinite(frac) && frac != 0) {
        std::snprintf(buf, sizeof buf, ".%06d", int(frac));
        out += buf;
    }
    return out;
}

double Text_ReadReal(std::string_view data, size_t& pos) {
    // The digits are gathered and converted at once, so the value is the nearest real to the text
    // rather than a sum of rounded tenths.
    std::string digits;
    // " -1,5x" gives -1.5 and leaves pos past "x". ".5" gives 0.5 from the "0" inserted before the
    // point. A lone "-" gives 0, and a second point ends the number.
    bool negative = false, decimals = false, started = false;
    while (pos < data.size()) {
        char c = data[pos];
        if (c == '\r' || c == '\n') break;
        ++pos;
        if (!started && (c == ' ' || c == '\t')) continue;
        if (!started && c == '-') {
            negative = true;
            started = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            started = true;
        } else if ((c == '.' || c == ',') && !decimals) {
            if (digits.empty()) digits += '0';
            digits += '.';
            decimals = true;
            started = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return 0.0;
    double v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Digits too large for a double become infinity rather than 0.
    if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
    return negative ? -v : v;
}

std::string_view Text_ReadLineRest(std::string_view data, size_t& pos) {
    size_t start = std::min(pos, data.size());
    const size_t end = data.find_first_of("\r\n", start);
    // A pos already past the end stays where it is, and the returned view is then empty.
    pos = end == std::string_view::npos ? std::max(pos, data.size()) : end;
    return data.substr(start, pos - start);
}

void Text_SkipLine(std::string_view data, size_t& pos) {
    while (pos < data.size() && data[pos] != '\r' && data[pos] != '\n') ++pos;
    // "\r\n" counts as a single line end, and a lone "\r" or "\n" counts as one too.
    if (pos < data.size() && data[pos] == '\r') {
        ++pos;
        if (pos < data.size() && data[pos] == '\n') ++pos;
    } else if (pos < data.size()) {
        ++pos;
    }
}

bool Text_AtLineEnd(std::string_view data, size_t pos) {
    return pos >= data.size() || data[pos] == '\r' || data[pos] == '\n';
}
