#pragma once
// Code page 437 as the screen and the printer show it.
#include <cstddef>
#include <cstdint>

// The Unicode character of each code, the glyphs of the control codes
// included; code 0 shows as a blank.
extern const char16_t kCp437Unicode[256];

// A readable ASCII character for each code, for terminals without UTF-8.
char Cp437Ascii(std::uint8_t code);

// Writes the UTF-8 form of a code into out (room for 3 bytes); returns its length.
std::size_t Cp437ToUtf8(std::uint8_t code, char* out);

// The code of a Unicode character, or -1 when code page 437 has none.
int Cp437FromUnicode(char32_t character);
