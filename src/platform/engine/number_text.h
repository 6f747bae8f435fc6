#pragma once
// Numbers as the system writes them, on the screen, to the terminal and in
// reports: decimal, or hexadecimal in capitals, with leading zeros up to a
// width. The one formatter of the system.
#include <charconv>
#include <cstddef>

// The longest text without a width: the 20 digits of a 64-bit number and a sign.
constexpr std::size_t kNumberTextCapacity = 21;

// Writes the number at out and returns the end. A decimal number without a
// width goes straight to out, which then has room for kNumberTextCapacity
// characters; otherwise out needs room for the text alone. A width is for
// numbers that are not negative.
template <typename Integer>
char* FormatNumber(char* out, Integer value, int base = 10, std::size_t width = 0) {
  if (base <= 10 && width == 0) return std::to_chars(out, out + kNumberTextCapacity, value, base).ptr;
  char digits[kNumberTextCapacity];
  const char* end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
  for (auto length = static_cast<std::size_t>(end - digits); length < width; ++length) *out++ = '0';
  for (const char* digit = digits; digit != end; ++digit)
    *out++ = *digit >= 'a' ? static_cast<char>(*digit - 'a' + 'A') : *digit;
  return out;
}
