#pragma once
// What an emulator shows, read the way TerminalSession reads libvterm: cells
// in DOS colour numbers, the cursor, and the modes a program may leave set.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "terminal_session.h"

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
  bool insert = false;
  bool mouse = false;
  bool alternateScreen = false;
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
