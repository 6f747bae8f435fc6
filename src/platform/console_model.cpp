/*
 * Models a text screen in memory, with writing, wrapping and scrolling confined to a window. The
 * window's edges and the cursor are kept as screen positions counted from 1, hence the "- 1" at
 * each cell access. Text passes through WriteChar one code at a time, and a full row or a line
 * feed code leads on to LineFeed. Each cell keeps the attribute current when it was written, so a
 * colour change affects only later writes and clears.
 */
#include "platform/console_model.h"

void ConsoleModel::SetWindow(int left, int top, int right, int bottom) {
  // Bad bounds leave the old window and cursor as they were; otherwise the cells_ indexes could
  // leave the array.
  if (left < 1 || left > right || right > kScreenColumns) return;
  if (top < 1 || top > bottom || bottom > kScreenRows) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorColumn_ = left;
  cursorRow_ = top;
}

void ConsoleModel::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row)
    for (int column = left_; column <= right_; ++column)
      cells_[row - 1][column - 1] = Cell{' ', attribute_};
  cursorColumn_ = left_;
  cursorRow_ = top_;
}

void ConsoleModel::MoveCursor(int column, int row) {
  // Against the window's size, not as screen positions: any int may come,
  // and the sum with the window's corner could overflow.
  if (column < 1 || column > right_ - left_ + 1 || row < 1 || row > bottom_ - top_ + 1) return;
  // With the window's left edge at 11, column 1 is screen column 11.
  cursorColumn_ = left_ + column - 1;
  cursorRow_ = top_ + row - 1;
}

void ConsoleModel::SetTextColour(int colour) {
  attribute_ = MakeAttribute(colour, BackgroundOf(attribute_));
}

void ConsoleModel::SetBackColour(int colour) {
  attribute_ = MakeAttribute(ForegroundOf(attribute_), colour);
}

void ConsoleModel::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
    return;
  }
  // The row below row has index row in cells_, since indexes start at 0. Going downwards copies
  // each row before it is overwritten.
  for (int row = top_; row < bottom_; ++row)
    for (int column = left_; column <= right_; ++column)
      cells_[row - 1][column - 1] = cells_[row][column - 1];
  // The cursor stays on the bottom row, now blank in the current colours.
  for (int column = left_; column <= right_; ++column)
    cells_[bottom_ - 1][column - 1] = Cell{' ', attribute_};
}

void ConsoleModel::WriteChar(std::uint8_t code) {
  switch (code) {
    case 7:
      ++beeps_;
      return;
    case 8:
      // Moves without erasing, and stops at the window's left edge.
      if (cursorColumn_ > left_) --cursorColumn_;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      cursorColumn_ = left_;
      return;
    default:
      cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{code, attribute_};
      // The wrap comes at once, not with the next character: 80 characters from column 1 of row 22
      // in a full-width window leave the cursor on row 23, and a line end then takes it to row 24.
      if (++cursorColumn_ > right_) {
        cursorColumn_ = left_;
        LineFeed();
      }
  }
}

void ConsoleModel::WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

unsigned ConsoleModel::TakeBeeps() {
  // Reading resets the count, so each beep is handed out once.
  const unsigned beeps = beeps_;
  beeps_ = 0;
  return beeps;
}
