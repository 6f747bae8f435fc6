#pragma once
// The fewest bytes that bring a terminal from one screen to another without
// repeat controls, and without erase or with it: glyphs, colour changes (SGR) and cursor moves
// (CUP, CHA, VPA, CUU, CUD, CUF, CUB, CR, LF, BS, or writing cells again),
// cells in reading order. It is worked out from the screens alone, not from
// the program's output, as a yardstick for that output.
#include <array>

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

enum class ColourCodes { kSixteen, kTrue };

// before null: nothing is known of the terminal (cursor, colours, cells), so
// every cell is painted.
long ShortestPlainEncoding(const Screen* before, const Screen& after, ColourCodes colours);

// The same with erasing as well, on a terminal that erases in the colours in
// force: ECH and EL at any cell, ED of the whole screen before the rest, and
// ED of the rest of the screen from the start of a row.
long ShortestErasingEncoding(const Screen* before, const Screen& after, ColourCodes colours);
