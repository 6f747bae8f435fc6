#pragma once
// The fewest bytes that bring a terminal from one screen to another without
// repeat controls, and without erase or with it: glyphs, colour changes (SGR) and cursor moves
// (CUP, CHA, VPA, CUU, CUD, CUF, CUB, CR, LF, BS, or writing cells again),
// cells in reading order. It is worked out from the screens alone, not from
// the program's output, as a yardstick for that output.
#include <array>
#include <string_view>

#include "terminal/terminal_session.h"

struct ScreenCell {
  char32_t glyph = U' ';
  int foreground = kDefaultColour;  // DOS colour numbers, as the harness reads them
  int background = kDefaultColour;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

struct Screen {
  static constexpr int kRows = 25, kColumns = 80;
  std::array<ScreenCell, kRows * kColumns> cells;  // reading order
  int cursorColumn = 1;                            // 1-based
  int cursorRow = 1;
  int penForeground = kDefaultColour;  // the colours in force for what comes next
  int penBackground = kDefaultColour;
};

// The screen that the session shows; output is every byte that the program
// has written, from which the colours in force are read.
Screen CaptureScreen(const TerminalSession& session);

// The screen that a terminal of 80 x 25 (libvterm) shows after the bytes.
Screen ScreenOf(std::string_view bytes);

enum class ColourCodes { kSixteen, kTrue };

// before null: nothing is known of the terminal (cursor, colours, cells), so
// every cell is painted.
long ShortestPlainEncoding(const Screen* before, const Screen& after, ColourCodes colours);

// What an erase (ECH, EL, ED) leaves: blanks in the colours in force (bce),
// or in the terminal's own, whatever the pen (GNU screen).
enum class EraseColours { kInForce, kDefault };

// The same with erasing as well: ECH and EL at any cell, ED 0 at any cell
// (at most once), and first ED 2 or ED 1 at the end of a run of blanks.
long ShortestErasingEncoding(const Screen* before, const Screen& after, ColourCodes colours,
                             EraseColours erase = EraseColours::kInForce);
