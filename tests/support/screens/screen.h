#pragma once
// The screens that the tests expect, cell by cell in DOS colours, and the
// glyphs of code page 437 that the cells show: one vocabulary for a screen
// read from a terminal and for the console model that the in-process tier
// records. Nothing here runs a process or a terminal.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cases/pages.h"
#include "cga_palette.h"
#include "place.h"
#include "system_texts.h"

struct Expected {
  char32_t glyph = U' ';
  int foreground = 15;
  int background = 1;
};
using Screen = std::array<std::array<Expected, 80>, 25>;

// From the cursor to the end of the screen, blanks in the terminal's default
// colours: what every stop leaves below its last text.
void CleanBelow(Screen& screen, Place cursor);

// Writes the text from the cell on to the right.
void Put(Screen& screen, Place from, std::u32string_view text, int foreground = 15, int background = 1);

// The double-lined frame around the shaded panel, as every menu screen has it.
Screen FrameScreen();

// The main menu in the frame, items and prompt included.
Screen MenuScreen();

// What the terminal can show: 24-bit colours, 16 colours, or 8 colours with
// bold for the bright foregrounds.
enum class Colours { kTrue, kSixteen, kEight };

// Every cell shows the glyph and the colours expected, on any screen that is
// read as TerminalSession reads it. ExpectScreen fails fatally, so that a
// caller can stop at HasFatalFailure(). An expected default colour (a text
// written after the stop) is the terminal's default in every depth. The
// foreground of a blank is not looked at.
template <class Shown>
::testing::AssertionResult ShowsScreen(const Shown& shown, const Screen& screen,
                                       Colours colours = Colours::kTrue) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Place place{column, row};
      const Expected& want = screen[row - 1][column - 1];
      const auto differs = [&](const char* what, auto seen, auto wanted) {
        return ::testing::AssertionFailure() << what << " " << seen << " where " << wanted << " was expected"
                                             << " at column " << column << ", row " << row << "\n"
                                             << shown.ScreenText();
      };
      if (shown.Glyph(place) != want.glyph)
        return differs("glyph", static_cast<std::uint32_t>(shown.Glyph(place)),
                       static_cast<std::uint32_t>(want.glyph));
      if (shown.Background(place) != want.background)
        return differs("background", shown.Background(place), want.background);
      // A blank shows no foreground, and terminals that erase in the colours
      // in force keep only the background in the cells erased (mosh).
      if (want.glyph == U' ') continue;
      // Eight colours show a bright foreground as its dark one in bold.
      const bool eight = colours == Colours::kEight && want.foreground != kDefaultColour;
      const int foreground = eight ? want.foreground & 7 : want.foreground;
      if (shown.Foreground(place) != foreground)
        return differs("foreground", shown.Foreground(place), foreground);
      if (eight && shown.Bold(place) != (want.foreground >= 8))
        return differs("bold", shown.Bold(place), want.foreground >= 8);
    }
  }
  return ::testing::AssertionSuccess();
}

template <class Shown>
void ExpectScreen(const Shown& shown, const Screen& screen, Colours colours = Colours::kTrue) {
  ASSERT_TRUE(ShowsScreen(shown, screen, colours));
}

template <class Shown>
void ExpectCursor(const Shown& shown, Place cursor) {
  EXPECT_EQ(shown.CursorColumn(), cursor.column);
  EXPECT_EQ(shown.CursorRow(), cursor.row);
}

// A notice: its lines from row 4 on the blanked panel of the frame.
Screen NoticeScreen(const std::vector<std::string>& lines);
const std::vector<std::string>& SupportNoticeLines();
const std::vector<std::string>& RegistrationNoticeLines();

// The question that a terminal without colours gets before a program runs.
Screen ColourWarningScreen();

// One screenful of a document, the prompt under it on row 24.
Screen PageScreen(const Page& page);

// Calls the function with each cell from the cursor to the end of the screen.
template <class Function>
void ForEachCellBelow(Place cursor, Function&& function) {
  for (int row = cursor.row; row <= 25; ++row)
    for (int column = row == cursor.row ? cursor.column : 1; column <= 80; ++column)
      function(Place{column, row});
}

// A cell that a stop's erase left: a blank in the terminal's own colours.
inline constexpr Expected kCleanCell{U' ', kDefaultColour, kDefaultColour};

// The glyph that a cell shows for a code of code page 437; code 0 is a blank.
char32_t GlyphOfCode(unsigned char code);

// The glyphs of a string of code page 437 codes.
std::u32string Glyphs(std::string_view bytes);

// The UTF-8 bytes of a glyph (none of the glyphs is beyond the 16-bit plane).
std::string Utf8(char32_t glyph);
