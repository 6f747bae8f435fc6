#pragma once
// The screens that the tests expect, cell by cell in DOS colours, the glyphs
// of code page 437 that the cells show, and the terminal as the user had it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// A notice in the frame: its lines from row 4, each over the panel's 65 columns.
Screen NoticeScreen(const std::vector<std::string>& lines);

// The lines of the technical support notice.
const std::vector<std::string>& SupportNotice();

// What the terminal can show: 24-bit colours, 16 colours, or 8 colours with
// bold for the bright foregrounds.
enum class Colours { kTrue, kSixteen, kEight };

// Every cell shows the glyph and the colours expected. ExpectScreen fails
// fatally, so that a caller can stop at HasFatalFailure().
::testing::AssertionResult ShowsScreen(const TerminalSession& session, const Screen& screen,
                                       Colours colours = Colours::kTrue);
void ExpectScreen(const TerminalSession& session, const Screen& screen, Colours colours = Colours::kTrue);

void ExpectCursor(const TerminalSession& session, int column, int row);

// The terminal is as the user had it: modes, cursor shown, colours reset.
void ExpectTerminalRestored(const TerminalSession& session);

// The glyph that a cell shows for a code of code page 437; code 0 is a blank.
char32_t GlyphOfCode(unsigned char code);

// The glyphs of a string of code page 437 codes.
std::u32string Glyphs(std::string_view bytes);

// The UTF-8 bytes of a glyph (none of the glyphs is beyond the 16-bit plane).
std::string Utf8(char32_t glyph);
