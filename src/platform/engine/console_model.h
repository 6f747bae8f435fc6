#pragma once
// The 80 x 25 text screen as a DOS program sees it: cells of a code page 437
// code and a colour attribute, a text window, a cursor and the selected
// colours. Pure: no I/O, so it can be tested on its own; the terminal layer
// mirrors it onto the real terminal.
#include <cstdint>
#include <string_view>

#include "platform/engine/pc_colours.h"

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// Foreground in the low four bits, background in the next three.
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}
constexpr int ForegroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
constexpr int BackgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = MakeAttribute(kLightGrey, kBlack);
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ConsoleModel {
 public:
  // Screen coordinates. A rectangle outside the screen or upside down is ignored.
  void SetWindow(int left, int top, int right, int bottom);
  void ClearWindow();
  // Window coordinates; a position outside the window is ignored.
  void MoveCursor(int column, int row);
  int CursorColumn() const { return cursorColumn_ - left_ + 1; }
  int CursorRow() const { return cursorRow_ - top_ + 1; }
  void SetTextColour(int colour);
  void SetBackColour(int colour);
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t Attribute() const { return attribute_; }

  // Only 7, 8, 10 and 13 are controls; every other code is a glyph.
  void WriteChar(std::uint8_t code);
  // Any code as its glyph, the controls' too.
  void WriteGlyph(std::uint8_t code);
  void WriteText(std::string_view text);

  // Screen coordinates, 1-based, outside the screen ignored: a cell as another
  // program's screen has it, without moving the cursor.
  void PutCell(int column, int row, Cell cell);
  // A DOS program may hide the cursor; the system's own screens never do.
  void ShowCursor(bool shown) { cursorShown_ = shown; }
  bool CursorShown() const { return cursorShown_; }

  // Screen coordinates, 1-based.
  const Cell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
  int ScreenCursorColumn() const { return cursorColumn_; }
  int ScreenCursorRow() const { return cursorRow_; }
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Beeps asked for since the last call.
  unsigned TakeBeeps();

 private:
  void LineFeed();

  Cell cells_[kScreenRows][kScreenColumns];
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int cursorColumn_ = 1, cursorRow_ = 1;  // screen coordinates
  std::uint8_t attribute_ = MakeAttribute(kLightGrey, kBlack);
  unsigned beeps_ = 0;
  bool cursorShown_ = true;
};
