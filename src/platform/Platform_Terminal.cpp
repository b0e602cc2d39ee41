/*
 * Turns the carriage returns in a text into line feeds for a terminal. Platform_WriteLine converts
 * through Platform_TerminalText, adds one final line feed and flushes.
 */
#include "platform/Platform_Terminal.h"

std::string Platform_TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        // A carriage return followed by a line feed is consumed as one: "a\r\nb" gives "a\nb".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

void Platform_WriteLine(std::FILE* to, std::string_view text) {
    std::string line = Platform_TerminalText(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), to);
    std::fflush(to);
}
