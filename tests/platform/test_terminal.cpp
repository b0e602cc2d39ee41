// The runner's texts separate their parts with carriage returns; on a terminal each part must be a
// line of its own, or the last part is all that shows.
#include "platform/Platform_Terminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Terminal, CarriageReturnsBecomeLineFeeds) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"COMPILATION ERROR in code action\rError in code at line 1:\rat position 3: Unknown variable x",
         "COMPILATION ERROR in code action\nError in code at line 1:\nat position 3: Unknown variable x"},
        {"a\r\nb", "a\nb"},
        {"a\n\rb", "a\n\nb"},
        {"a\r\r", "a\n\n"},
        {"\r", "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform_TerminalText(c.in), c.out) << c.in;
}

TEST(Terminal, WriteLineEndsWithALineFeed) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    Platform_WriteLine(f, "one\rtwo");
    Platform_WriteLine(f, "");
    std::rewind(f);
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "one\ntwo\n\n");
}
