#pragma once
// The screens that the tests expect, cell by cell in DOS colours, the glyphs
// of code page 437 that the cells show, and the terminal as the user had it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "terminal_session.h"

struct Expected {
  char32_t glyph = U' ';
  int foreground = 15;
  int background = 1;
};
using Screen = std::array<std::array<Expected, 80>, 25>;

// Writes the text from the cell at column, row (1-based) on to the right.
void Put(Screen& screen, int column, int row, std::u32string_view text, int foreground = 15,
         int background = 1);

// The double-lined frame around the shaded panel, as every menu screen has it.
Screen FrameScreen();

// The main menu in the frame, items and prompt included.
Screen MenuScreen();

// What the terminal can show: 24-bit colours, 16 colours, or 8 colours with
// bold for the bright foregrounds.
enum class Colours { kTrue, kSixteen, kEight };

// Every cell shows the glyph and the colours expected. ExpectScreen fails
// fatally, so that a caller can stop at HasFatalFailure().
::testing::AssertionResult ShowsScreen(const TerminalSession& session, const Screen& screen,
                                       Colours colours = Colours::kTrue);
void ExpectScreen(const TerminalSession& session, const Screen& screen, Colours colours = Colours::kTrue);

void ExpectCursor(const TerminalSession& session, int column, int row);

// The keyboard modes that the system sets while it owns the terminal, as
// the program's output left them: xterm's meta-sends-escape (Alt as an ESC
// prefix) and the keypad's transmit mode in the form of the smkx and rmkx of
// xterm-256color and st-256color, which libvterm does not report.
struct KeyModes {
  bool metaSendsEscape = false;
  bool keypadTransmit = false;
  bool operator==(const KeyModes&) const = default;
};
KeyModes KeyModesAfter(std::string_view output);
inline constexpr KeyModes kOwnKeyModes{true, true};

// What the program wrote after it last gave the terminal back (colours reset,
// cursor shown, key modes off, in the form of the tests' TERM); nullopt when
// it never did.
std::optional<std::string> WrittenAfterGivingBack(const TerminalSession& session);

// The terminal is as the user had it and nothing came after giving it back:
// modes, key modes off, cursor shown, colours reset.
void ExpectTerminalRestored(const TerminalSession& session);

// The glyph that a cell shows for a code of code page 437; code 0 is a blank.
char32_t GlyphOfCode(unsigned char code);

// The glyphs of a string of code page 437 codes.
std::u32string Glyphs(std::string_view bytes);

// The UTF-8 bytes of a glyph (none of the glyphs is beyond the 16-bit plane).
std::string Utf8(char32_t glyph);
