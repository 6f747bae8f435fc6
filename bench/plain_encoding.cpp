#include "plain_encoding.h"

#include <vterm.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cga_palette.h"
#include "dos_colour.h"

namespace {

constexpr int kCells = Screen::kRows * Screen::kColumns;
constexpr long kNever = LONG_MAX / 4;

long Digits(long value) { return static_cast<long>(std::to_string(value).size()); }

// A CSI sequence with one parameter that defaults to 1.
long CountedControl(long count) { return 3 + (count == 1 ? 0 : Digits(count)); }

long GlyphBytes(char32_t glyph) {
  return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : glyph < 0x10000 ? 3 : 4;
}

// 30-37, 90-97 or 40-47; or 38;2;R;G;B or 48;2;R;G;B.
long ColourLength(int colour, ColourCodes codes) {
  if (codes == ColourCodes::kSixteen) return 2;
  const unsigned rgb = kCgaPalette[colour];
  return 5 + Digits(rgb >> 16) + 1 + Digits((rgb >> 8) & 0xFF) + 1 + Digits(rgb & 0xFF);
}

struct Pen {
  int foreground;
  int background;
};

long PenChange(const Pen* from, const ScreenCell& to, ColourCodes codes) {
  const bool foreground = from == nullptr || from->foreground != to.foreground;
  const bool background = from == nullptr || from->background != to.background;
  if (!foreground && !background) return 0;
  long length = 3;  // ESC [ ... m
  if (foreground) length += ColourLength(to.foreground, codes);
  if (background) length += ColourLength(to.background, codes);
  if (foreground && background) ++length;  // ;
  return length;
}

long CursorPosition(int row, int column) {
  if (row == 1 && column == 1) return 3;
  if (column == 1) return 3 + Digits(row);
  if (row == 1) return 4 + Digits(column);  // ESC [ ; column H
  return 4 + Digits(row) + Digits(column);
}

long Vertical(int from, int to) {
  if (from == to) return 0;
  const long absolute = CountedControl(to);  // VPA
  if (to < from) return std::min(absolute, CountedControl(from - to));
  return std::min({absolute, CountedControl(to - from), static_cast<long>(to - from)});  // LF
}

long Horizontal(int from, int to) {
  if (from == to) return 0;
  if (to == 1) return 1;  // CR
  const long absolute = CountedControl(to);  // CHA
  if (to > from) return std::min(absolute, CountedControl(to - from));
  return std::min({absolute, CountedControl(from - to), static_cast<long>(from - to)});  // BS
}

// Column 81 is the pending wrap after a glyph in column 80: the next glyph
// lands at the start of the next row, and only CR or an absolute move leave it.
long Move(int fromRow, int fromColumn, int toRow, int toColumn, bool forGlyph = true) {
  if (fromColumn == Screen::kColumns + 1) {
    if (forGlyph && toRow == fromRow + 1 && toColumn == 1) return 0;
    return std::min(CursorPosition(toRow, toColumn), 1 + Move(fromRow, 1, toRow, toColumn));
  }
  if (fromRow == toRow && fromColumn == toColumn) return 0;
  return std::min(CursorPosition(toRow, toColumn),
                  Vertical(fromRow, toRow) + Horizontal(fromColumn, toColumn));
}

int RowOf(int cell) { return cell / Screen::kColumns + 1; }
int ColumnOf(int cell) { return cell % Screen::kColumns + 1; }

}  // namespace

Screen CaptureScreen(const TerminalSession& session) {
  Screen screen;
  // The pen is the terminal's state, not the screen's: a terminal of our own
  // that is given the same bytes tells it.
  const std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(Screen::kRows, Screen::kColumns),
                                                         vterm_free);
  vterm_set_utf8(terminal.get(), 1);
  VTermState* state = vterm_obtain_state(terminal.get());
  vterm_state_reset(state, 1);
  vterm_input_write(terminal.get(), session.Output().data(), session.Output().size());
  VTermValue foreground, background;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
  screen.penForeground = DosColourOf(foreground.color);
  screen.penBackground = DosColourOf(background.color);
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int column = 1; column <= Screen::kColumns; ++column)
      screen.cells[static_cast<std::size_t>((row - 1) * Screen::kColumns + column - 1)] = {
          session.Glyph({column, row}), session.Foreground({column, row}),
          session.Background({column, row})};
  screen.cursorColumn = session.CursorColumn();
  screen.cursorRow = session.CursorRow();
  return screen;
}

long ShortestPlainEncoding(const Screen* before, const Screen& after, ColourCodes colours) {
  const auto& cells = after.cells;
  const auto changed = [&](int cell) {
    return before == nullptr || before->cells[static_cast<std::size_t>(cell)] != cells[static_cast<std::size_t>(cell)];
  };
  // From the start, before any cell is written.
  const auto startMove = [&](int row, int column) {
    return before == nullptr ? CursorPosition(row, column)
                             : Move(before->cursorRow, before->cursorColumn, row, column);
  };
  const Pen penInForce{before == nullptr ? kDefaultColour : before->penForeground,
                       before == nullptr ? kDefaultColour : before->penBackground};
  const auto startPen = [&](const ScreenCell& cell) { return PenChange(&penInForce, cell, colours); };
  const auto after_ = [](int cell) {  // where the cursor stands once the cell is written
    return std::pair<int, int>{RowOf(cell), ColumnOf(cell) + 1};
  };

  // written[c]: fewest bytes that write every changed cell before c and then c itself.
  std::vector<long> written(kCells, kNever);
  int lastChanged = -1;  // before the cell being looked at
  for (int c = 0; c < kCells; ++c) {
    const ScreenCell& cell = cells[static_cast<std::size_t>(c)];
    long best = lastChanged < 0 ? startMove(RowOf(c), ColumnOf(c)) + startPen(cell) : kNever;
    for (int previous = std::max(lastChanged, 0); previous < c; ++previous) {
      if (written[static_cast<std::size_t>(previous)] >= kNever) continue;
      const auto [row, column] = after_(previous);
      const ScreenCell& last = cells[static_cast<std::size_t>(previous)];
      const Pen pen{last.foreground, last.background};
      best = std::min(best, written[static_cast<std::size_t>(previous)] +
                                Move(row, column, RowOf(c), ColumnOf(c)) +
                                PenChange(&pen, cell, colours));
    }
    written[static_cast<std::size_t>(c)] = best + GlyphBytes(cell.glyph);
    if (changed(c)) lastChanged = c;
  }

  long total = lastChanged < 0 ? startMove(after.cursorRow, after.cursorColumn) : kNever;
  for (int previous = std::max(lastChanged, 0); previous < kCells && lastChanged >= 0; ++previous) {
    const auto [row, column] = after_(previous);
    total = std::min(total, written[static_cast<std::size_t>(previous)] +
                                Move(row, column, after.cursorRow, after.cursorColumn, false));
  }
  return total;
}
