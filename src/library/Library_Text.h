// Reading and writing the text that text files and INI files hold; pure functions over bytes, so the
// file functions and the fuzz targets share them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The form in which reals are written to text files: a blank, "-" when negative, the whole part, and
// "." with six digits when the fraction (times a million, rounded down) is not 0.
std::string Text_RealForm(double x);
// Reads a real at pos on the current line: blanks and tabs before it skipped, "-" before the digits,
// "." or "," starting the decimals; the character that ends the number is consumed, a line end is not.
double Text_ReadReal(std::string_view data, size_t& pos);
// The rest of the line from pos, without its end; pos stops at the line end.
std::string_view Text_ReadLineRest(std::string_view data, size_t& pos);
// Moves pos past the next line end ("\r\n", "\n" or "\r"), or to the end of the data.
void Text_SkipLine(std::string_view data, size_t& pos);
bool Text_AtLineEnd(std::string_view data, size_t pos);
