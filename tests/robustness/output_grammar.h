#pragma once
// The only bytes the menu may send to a terminal: its own cursor, colour,
// clear and erase sequences, its key modes on and off (as xterm-256color has them), the
// reset of a child's modes, CR, LF, BS and
// BEL, and the glyphs of code page 437 (as UTF-8, or as printable ASCII
// under a locale without UTF-8). Anything else (an OSC, a DCS, a mode
// change, a C1 byte, a stray control) could retitle the window, write the
// clipboard or answer back into the keyboard.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ForeignBytes {
  std::size_t offset;
  std::string what;  // the offending bytes, escaped, with what was wrong
};

std::optional<ForeignBytes> FirstForeignBytes(std::string_view output, bool utf8);

// The UTF-8 of the glyph that a cell shows for a code page 437 code (code 0
// as a blank), from the C library's table of the code page, not the
// program's.
std::string Cp437Glyph(std::uint8_t code);

// The glyphs that text written through the console shows: BEL rings and
// takes no cell; every other byte is its glyph. Not for BS, LF or CR.
std::string ShownAs(std::string_view bytes);
// A name from outside (a directory's) as the screen shows it: every code as
// its glyph, 7 too.
std::string ShownAsName(std::string_view bytes);

// Bytes with everything outside printable ASCII as \xNN, for messages.
std::string Escaped(std::string_view bytes);
