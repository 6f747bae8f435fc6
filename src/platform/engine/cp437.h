#pragma once
// Code page 437 as the screen and the printer show it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The Unicode character of each code, the glyphs of the control codes
// included; code 0 shows as a blank.
extern const char16_t kCp437Unicode[256];

// A readable ASCII character for each code, for terminals without UTF-8.
char Cp437Ascii(std::uint8_t code);

// Writes the UTF-8 form of a code into out (room for 3 bytes); returns its length.
std::size_t Cp437ToUtf8(std::uint8_t code, char* out);

// The code of a Unicode character, or -1 when code page 437 has none.
int Cp437FromUnicode(char32_t character);

// What the lead byte of a UTF-8 sequence says: how many bytes follow, the
// character's bits it carries, and the range of the first byte that follows
// (narrower after some leads, to refuse overlong forms, surrogates and code
// points past U+10FFFF). Nothing for a byte that cannot lead.
struct Utf8Lead {
  std::uint8_t following;
  char32_t bits;
  std::uint8_t low, high;
};
std::optional<Utf8Lead> ReadUtf8Lead(std::uint8_t lead);

// The code page 437 text of UTF-8 bytes, written into out (room for as many
// codes as there are bytes); returns the count. ASCII stays as it is. A
// character that code page 437 lacks, or has only as the glyph of a control
// code, is '?'; each byte of what is not UTF-8 is taken as a code of its own.
std::size_t Cp437FromUtf8(std::string_view utf8, char* out);
