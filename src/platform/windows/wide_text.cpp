#include "platform/windows/wide_text.h"

#include "platform/engine/cp437.h"

void WidenCp437(std::string_view text, wchar_t* out, std::size_t capacity) {
  std::size_t length = 0;
  for (char c : text) {
    if (length + 1 == capacity) break;
    const auto code = static_cast<unsigned char>(c);
    // ASCII is itself: the glyphs of the low codes are only the screen's.
    out[length++] = code < 0x80 ? static_cast<wchar_t>(code) : static_cast<wchar_t>(kCp437Unicode[code]);
  }
  out[length] = L'\0';
}

void AppendNarrowed(const wchar_t* text, DirectoryText& out) {
  for (; *text != L'\0'; ++text) {
    // A character beyond the 16 bits, in two halves, is one "?".
    if (*text >= 0xD800 && *text < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) ++text;
    const int code = *text < 0x80 ? *text : Cp437FromUnicode(static_cast<char32_t>(*text));
    const char narrow = code < 0 ? '?' : static_cast<char>(code);
    out.Append(std::string_view(&narrow, 1));
  }
}
