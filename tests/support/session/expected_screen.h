#pragma once
// The screens that the tests expect, cell by cell in DOS colours, the glyphs
// of code page 437 that the cells show, and the terminal as the user had it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cases/pages.h"
#include "system_texts.h"
#include "terminal/terminal_session.h"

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

// The keyboard modes that the system sets while it owns the terminal, as
// the program's output left them: xterm's meta-sends-escape (Alt as an ESC
// prefix, saved and set, then put back as it was) and the keypad's transmit mode in the form of the smkx and
// rmkx of xterm-256color and st-256color, which libvterm does not report.
struct KeyModes {
  bool metaSendsEscape = false;
  bool keypadTransmit = false;
  bool operator==(const KeyModes&) const = default;
};
KeyModes KeyModesAfter(std::string_view output);
inline constexpr KeyModes kOwnKeyModes{true, true};

// What every stop ends with, after its last text: the rest of the screen
// erased in the terminal's own colours.
inline constexpr std::string_view kCleanBelow = "\x1b[0m\x1b[J";

// The last text that the program wrote after it last gave the terminal back
// (colours reset, cursor shown, key modes off where they were on, in the form of the tests'
// TERM): a report written on the restored terminal, else the last screen's
// paint, without the erase of the rest of the screen that ends it; nullopt
// when it never gave the terminal back so or the erase is missing.
std::optional<std::string> WrittenAfterGivingBack(const TerminalSession& session);

// The terminal's modes as the user had them, the system's key modes off and
// the cursor shown.
void ExpectModesGivenBack(const TerminalSession& session);

// ExpectModesGivenBack, and nothing after giving the terminal back changed a
// mode.
void ExpectTerminalRestored(const TerminalSession& session);

// The cells from the cursor to the end of the screen as CleanBelow has them:
// blanks in the terminal's own colours, so that the shell goes on on a clean
// area.
void ExpectCleanBelowCursor(const TerminalSession& session);

// The glyph that a cell shows for a code of code page 437; code 0 is a blank.
char32_t GlyphOfCode(unsigned char code);

// The glyphs of a string of code page 437 codes.
std::u32string Glyphs(std::string_view bytes);

// The UTF-8 bytes of a glyph (none of the glyphs is beyond the 16-bit plane).
std::string Utf8(char32_t glyph);
