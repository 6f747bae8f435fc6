#include "output_grammar.h"

#include <algorithm>
#include <iterator>

#include <iconv.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "session/expected_screen.h"

namespace {

constexpr char kEscape = '\x1b';

// The glyphs that code page 437 gives the control codes 1 to 31.
constexpr std::u32string_view kControlGlyphs = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// The lower half is filled by hand because iconv turns 127 and the codes below 32 into control
// characters, not into glyphs. Code 1 takes element 0 of the string, ☺, and code 31 takes element
// 30, ▼.
std::array<char32_t, 256> BuildGlyphTable() {
  std::array<char32_t, 256> table{};
  table[0] = U' ';
  for (int code = 1; code < 32; ++code) table[code] = kControlGlyphs[code - 1];
  for (int code = 32; code < 127; ++code) table[code] = static_cast<char32_t>(code);
  table[127] = U'⌂';

  // Naming the byte order keeps iconv from writing a byte order mark first, which would fill the
  // four bytes of out before the character came.
  iconv_t convert = iconv_open("UTF-32LE", "IBM437");
  if (convert == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no IBM437");
  for (int code = 128; code < 256; ++code) {
    char in = static_cast<char>(code);
    unsigned char out[4];
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    if (iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
      throw std::runtime_error("iconv cannot convert a code of IBM437");
    table[code] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }
  iconv_close(convert);
  return table;
}

const std::array<char32_t, 256>& GlyphTable() {
  static const std::array<char32_t, 256> table = BuildGlyphTable();
  return table;
}

// Well-formed UTF-8 is not enough: U+009B, a C1 control, decodes without error but is not in this
// set, so it is refused.
bool IsGlyph(char32_t character) {
  static const std::unordered_set<char32_t> glyphs(GlyphTable().begin(), GlyphTable().end());
  return glyphs.contains(character);
}

// Length of one well-formed UTF-8 character at the start, 0 if there is none
// (overlong forms, surrogates and stray continuation bytes included).
std::size_t Utf8Length(std::string_view bytes, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  // These bounds narrow the second byte alone. After E0 it starts at A0 and after F0 at 90, which
  // rules out overlong forms; after ED it ends at 9F, before the surrogates, and after F4 at 8F,
  // the last below U+110000.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) {
    character = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (byte(i) < low || byte(i) > high) return 0;
    low = 0x80;
    high = 0xBF;
    // E2 98 BA, for example, starts as 2, becomes 0x98 and then 0x263A, the glyph ☺.
    character = (character << 6) | (byte(i) & 0x3F);
  }
  return length;
}

bool ParseNumbers(std::string_view parameters, std::vector<unsigned>& numbers) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = parameters.find(';', start);
    const std::string_view field = parameters.substr(start, end - start);
    // An empty field is refused, so a reset has to be written with its 0. The limit of five digits
    // keeps std::stoul in range, and the caller has let through nothing but digits and semicolons.
    if (field.empty() || field.size() > 5) return false;
    numbers.push_back(static_cast<unsigned>(std::stoul(std::string(field))));
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The colours the renderer selects: reset, bold on and off, the 8 and the 16
// colours, and exact 24-bit colours. Blink, reverse, hidden text and the
// rest are not among them.
bool IsOwnColourSelection(std::string_view parameters) {
  std::vector<unsigned> values;
  if (!ParseNumbers(parameters, values)) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const unsigned v = values[i];
    if (v == 0 || v == 1 || v == 22 || (v >= 30 && v <= 37) || (v >= 40 && v <= 47) || (v >= 90 && v <= 97))
      continue;
    if ((v == 38 || v == 48) && i + 4 < values.size() && values[i + 1] == 2 && values[i + 2] <= 255 &&
        values[i + 3] <= 255 && values[i + 4] <= 255) {
      // In 38;2;10;20;30 this lands on the 30 and the loop steps past it; without the jump that
      // blue value would be taken for a colour code of its own.
      i += 4;
      continue;
    }
    return false;
  }
  return true;
}

// The modes that the terminal layer sets, resets, asks for (DECRQM) and has
// xterm save and restore: CSI ? Pm h, l, s, r and CSI ? Pn $ p.
std::size_t OwnPrivateModeLength(std::string_view bytes) {
  constexpr int kOwnModes[] = {1, 66, 25, 7, 5, 1000, 1002, 1003, 1006, 1004, 2004, 1036};
  if (!bytes.starts_with("\x1b[?")) return 0;
  std::size_t end = 3;
  int number = -1;
  for (; end < bytes.size(); ++end) {
    const char c = bytes[end];
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number * 10) + (c - '0');
      if (number > 100000) return 0;
      continue;
    }
    if (number < 0 || std::find(std::begin(kOwnModes), std::end(kOwnModes), number) == std::end(kOwnModes))
      return 0;
    if (c != ';') break;
    number = -1;
  }
  if (end == bytes.size()) return 0;
  if (bytes.substr(end).starts_with("$p")) return end + 2;
  const char final = bytes[end];
  return final == 'h' || final == 'l' || final == 's' || final == 'r' ? end + 1 : 0;
}

// Length of one of the renderer's own escape sequences at the start, else 0.
std::size_t OwnSequenceLength(std::string_view bytes) {
  constexpr std::string_view kShowCursor = "\x1b[?25h";
  // What the terminal layer sends, all at once, when it takes the terminal
  // back from a child.
  constexpr std::string_view kUndoChildModes =
      "\x1b[?1049l\x1b[r\x1b[?6l\x1b[?7h\x1b[4l\x1b(B\x1b)B\x0f\x1b[?1l\x1b>\x1b[=0u\x1b[>4m"
      "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1004l\x1b[?2004l\x1b[?5l";
  // Alt as an ESC prefix, and terminfo's smkx and rmkx.
  constexpr std::string_view kKeyModes[] = {"\x1b[?1036s", "\x1b[?1036h", "\x1b[?1036r",
                                            "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"};
  // The window's title pushed and popped, the cursor's shape and the
  // palette as the user has them, the device attributes asked.
  constexpr std::string_view kWindowModes[] = {"\x1b[22;0t", "\x1b[23;0t", "\x1b[0 q", "\x1b]104\x1b\\",
                                               "\x1b[c",     "\x1b=",      "\x1b>"};
  for (std::string_view mode : kWindowModes)
    if (bytes.starts_with(mode)) return mode.size();
  if (const std::size_t length = OwnPrivateModeLength(bytes)) return length;
  if (bytes.starts_with(kShowCursor)) return kShowCursor.size();
  if (bytes.starts_with(kUndoChildModes)) return kUndoChildModes.size();
  for (std::string_view mode : kKeyModes)
    if (bytes.starts_with(mode)) return mode.size();
  if (bytes.size() < 3 || bytes[1] != '[') return 0;
  std::size_t end = 2;
  while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
  if (end == bytes.size()) return 0;
  const std::string_view parameters = bytes.substr(2, end - 2);
  switch (bytes[end]) {
    case 'H':  // cursor position
    case 'J':  // clear
    case 'C':  // cursor right
    case 'X':  // erase characters, in the colours in force
    case 'K':  // erase to the end of the row
      return end + 1;
    case 'm': return IsOwnColourSelection(parameters) ? end + 1 : 0;
    case 't': return parameters.starts_with("8;") ? end + 1 : 0;  // the window's size
    default: return 0;
  }
}

ForeignBytes Foreign(std::string_view output, std::size_t offset, const char* reason) {
  return {offset,
          "\"" + Escaped(output.substr(offset, 24)) + "\" at byte " + std::to_string(offset) + ": " + reason};
}

}  // namespace

std::optional<ForeignBytes> FirstForeignBytes(std::string_view output, bool utf8) {
  std::size_t i = 0;
  while (i < output.size()) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a') {
      ++i;
    } else if (byte == kEscape) {
      const std::size_t length = OwnSequenceLength(output.substr(i));
      if (length == 0) return Foreign(output, i, "not one of the renderer's sequences");
      i += length;
    } else if (!utf8) {
      if (byte < 0x20 || byte > 0x7E) return Foreign(output, i, "not printable ASCII");
      ++i;
    } else {
      char32_t character;
      const std::size_t length = Utf8Length(output.substr(i), character);
      if (length == 0) return Foreign(output, i, "not well-formed UTF-8");
      // A raw control byte such as 0x01 passes the length test as one-byte UTF-8 and is stopped
      // here, since the table holds its picture and not the code.
      if (!IsGlyph(character)) return Foreign(output, i, "not a glyph of code page 437");
      i += length;
    }
  }
  return std::nullopt;
}

std::string Cp437Glyph(std::uint8_t code) { return Utf8(GlyphTable()[code]); }

std::string ShownAs(std::string_view bytes) {
  std::string shown;
  for (char c : bytes)
    if (c != '\a') shown += Cp437Glyph(static_cast<std::uint8_t>(c));
  return shown;
}

std::string ShownAsName(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) shown += Cp437Glyph(static_cast<std::uint8_t>(c));
  return shown;
}

std::string Escaped(std::string_view bytes) {
  std::string escaped;
  for (char c : bytes) {
    // A plain char may be signed: 0x9B would then widen to FFFFFF9B in the format below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      escaped += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      escaped += hex;
    }
  }
  return escaped;
}
