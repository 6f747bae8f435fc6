#include "platform/engine/console_model.h"

#include <algorithm>

namespace {

// The only codes that are not glyphs: bell, backspace, line feed, return.
constexpr unsigned kControls = 1u << 7 | 1u << 8 | 1u << 10 | 1u << 13;
bool IsControl(std::uint8_t code) { return code <= 13 && (kControls >> code & 1u); }

}  // namespace

void ConsoleModel::SetWindow(int left, int top, int right, int bottom) {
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
  // One row of blanks, copied to the others.
  const int width = right_ - left_ + 1;
  Cell* const first = &cells_[top_ - 1][left_ - 1];
  std::fill_n(first, width, Cell{' ', attribute_});
  for (int row = top_ + 1; row <= bottom_; ++row) std::copy_n(first, width, &cells_[row - 1][left_ - 1]);
  cursorColumn_ = left_;
  cursorRow_ = top_;
}

void ConsoleModel::MoveCursor(int column, int row) {
  // Against the window's size, not as screen positions: any int may come,
  // and the sum with the window's corner could overflow.
  if (column < 1 || column > right_ - left_ + 1 || row < 1 || row > bottom_ - top_ + 1) return;
  cursorColumn_ = left_ + column - 1;
  cursorRow_ = top_ + row - 1;
}

void ConsoleModel::SetTextColour(int colour) { attribute_ = MakeAttribute(colour, BackgroundOf(attribute_)); }

void ConsoleModel::SetBackColour(int colour) { attribute_ = MakeAttribute(ForegroundOf(attribute_), colour); }

void ConsoleModel::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
    return;
  }
  const int width = right_ - left_ + 1;
  for (int row = top_; row < bottom_; ++row)
    std::copy_n(&cells_[row][left_ - 1], width, &cells_[row - 1][left_ - 1]);
  std::fill_n(&cells_[bottom_ - 1][left_ - 1], width, Cell{' ', attribute_});
}

void ConsoleModel::WriteChar(std::uint8_t code) {
  switch (code) {
    case 7: ++beeps_; return;
    case 8:
      if (cursorColumn_ > left_) --cursorColumn_;
      return;
    case 10: LineFeed(); return;
    case 13: cursorColumn_ = left_; return;
    default: WriteGlyph(code);
  }
}

void ConsoleModel::WriteGlyph(std::uint8_t code) {
  cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{code, attribute_};
  if (++cursorColumn_ > right_) {
    cursorColumn_ = left_;
    LineFeed();
  }
}

// A run of glyphs goes straight into the row, up to the window's edge;
// controls and the wrap take the path of a single character.
void ConsoleModel::WriteText(std::string_view text) {
  std::size_t next = 0;
  while (next < text.size()) {
    const auto code = static_cast<std::uint8_t>(text[next]);
    if (IsControl(code)) {
      WriteChar(code);
      ++next;
      continue;
    }
    Cell* cell = &cells_[cursorRow_ - 1][cursorColumn_ - 1];
    const std::size_t room =
        std::min(static_cast<std::size_t>(right_ - cursorColumn_ + 1), text.size() - next);
    std::size_t count = 0;
    for (; count < room; ++count) {
      const auto glyph = static_cast<std::uint8_t>(text[next + count]);
      if (IsControl(glyph)) break;
      cell[count] = Cell{glyph, attribute_};
    }
    next += count;
    cursorColumn_ += static_cast<int>(count);
    if (cursorColumn_ > right_) {
      cursorColumn_ = left_;
      LineFeed();
    }
  }
}

void ConsoleModel::PutCell(int column, int row, Cell cell) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  cells_[row - 1][column - 1] = cell;
}

unsigned ConsoleModel::TakeBeeps() {
  const unsigned beeps = beeps_;
  beeps_ = 0;
  return beeps;
}
