/*
 * Copies ASCII bytes through and turns the others into UTF-8, advancing one end pointer that gives
 * the count.
 */
#include "platform/dos/printable_form.h"

#include <cstdint>

#include "platform/engine/cp437.h"

std::size_t PrintableForm(std::string_view text, char* out) {
  char* end = out;
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80)
      *end++ = c;
    else
      end += Cp437ToUtf8(code, end);
  }
  return static_cast<std::size_t>(end - out);
}
