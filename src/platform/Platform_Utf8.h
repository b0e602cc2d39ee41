// UTF-8, the runner's text encoding: one character appended, one read, and a check of a whole text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A character that stands for bytes or numbers no character can be made of.
constexpr char32_t kUtf8Replacement = 0xFFFD;

// Appends the character; one above U+10FFFF or a lone surrogate appends U+FFFD.
void Utf8_Append(std::string& out, char32_t c);
// The character at i, moving i past it. A byte that starts no well-formed character (a stray
// continuation, an overlong form, a surrogate, a cut sequence) gives U+FFFD and moves one byte on,
// so the text after it survives.
char32_t Utf8_Next(std::string_view s, size_t& i);
// True when the whole text is well-formed.
bool Utf8_Valid(std::string_view s);
