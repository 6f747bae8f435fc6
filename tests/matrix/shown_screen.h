#pragma once
// What an emulator shows, read the way TerminalSession reads libvterm: cells
// in DOS colour numbers, the cursor, and the modes a program may leave set.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal_session.h"

struct ShownCell {
  char32_t glyph = U' ';
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  bool bold = false;
};

// Modes that a program must not leave set for the shell that comes after it.
struct LeftModes {
  bool applicationCursor = false;
  bool applicationKeypad = false;
  std::optional<bool> insert = false;  // unknown where the emulator does not tell it
  bool mouse = false;
  bool alternateScreen = false;
  // xterm's, which the shell must get back as it had it; unknown elsewhere.
  std::optional<bool> metaSendsEscape{};
};

class ShownScreen {
 public:
  std::array<std::array<ShownCell, 80>, 25> cells{};
  int cursorColumn = 1;
  int cursorRow = 1;
  bool cursorVisible = true;
  // Unknown where the emulator shows the program through another terminal,
  // whose modes are the emulator's own.
  std::optional<LeftModes> modes = LeftModes{};
  // Columns and rows of the emulator's window, where the test holds its pty.
  std::optional<std::pair<int, int>> windowSize{};

  const ShownCell& At(Place place) const { return cells.at(place.row - 1).at(place.column - 1); }
  char32_t Glyph(Place place) const { return At(place).glyph; }
  int Foreground(Place place) const { return At(place).foreground; }
  int Background(Place place) const { return At(place).background; }
  bool Bold(Place place) const { return At(place).bold; }
  int CursorColumn() const { return cursorColumn; }
  int CursorRow() const { return cursorRow; }
  // UTF-8 of the cells.
  std::string Text(Place from, int length) const;
  // All rows, trailing blanks cut, for failure messages.
  std::string ScreenText() const;
};

// The rows of `tmux capture-pane -e -p`: UTF-8 text with SGR sequences, whose
// attributes carry on from one row to the next, as tmux writes them.
void ReadSgrRows(std::string_view capture, ShownScreen& screen);

// Extended colours written with colons (38:2::R:G:B, 38:2:R:G:B, 38:5:N), as
// xterm and kitty write them, in the semicolon form that ReadSgrRows reads.
std::string WithSemicolonColours(const std::string& sgr);

// The lines of a cell dump, from "cursor" to the rows, as the xterm.js script
// and the rxvt-unicode extension write them:
//   cursor COLUMN ROW VISIBLE               (1-based; VISIBLE 0 or 1)
//   modes APP_CURSOR APP_KEYPAD INSERT MOUSE ALTERNATE_SCREEN   (0 or 1; INSERT - when unknown)
//   row CELL ...                            (CODEPOINT,FOREGROUND,BACKGROUND,BOLD)
// FOREGROUND and BACKGROUND are d (the default colour), pN (palette index N) or rRRGGBB.
ShownScreen ReadCellDump(const std::vector<std::string>& lines);
