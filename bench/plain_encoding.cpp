#include "plain_encoding.h"

#include <vterm.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cga_palette.h"
#include "terminal/dos_colour.h"

namespace {

constexpr int kCells = Screen::kRows * Screen::kColumns;
constexpr long kNever = LONG_MAX / 4;

long Digits(long value) { return static_cast<long>(std::to_string(value).size()); }

// A CSI sequence with one parameter that defaults to 1.
long CountedControl(long count) { return 3 + (count == 1 ? 0 : Digits(count)); }

long GlyphBytes(char32_t glyph) { return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : glyph < 0x10000 ? 3 : 4; }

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
  if (to == 1) return 1;                     // CR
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
          session.Glyph({column, row}), session.Foreground({column, row}), session.Background({column, row})};
  screen.cursorColumn = session.CursorColumn();
  screen.cursorRow = session.CursorRow();
  return screen;
}

namespace {

// Where the painting starts from: the cells as the terminal shows them
// (null: unknown, every cell is painted), the cursor (row 0: unknown, the
// first move is absolute) and the colours in force, and the bytes already sent.
struct Start {
  const std::array<ScreenCell, kCells>* cells;
  int cursorRow, cursorColumn;
  Pen pen;
  long cost;
};

long EraseCharacters(int count) { return CountedControl(count); }
constexpr long kEraseToRowEnd = 3;  // ESC [ K

// Fewest bytes from the start to the screen after, in reading order. Each
// cell that differs is written as its glyph or, with erasing, lies in a run
// of equal blanks that an ECH or EL at the run's cell s erases, with the
// cursor left at s.
// readyAtRows: where given, the cost of standing at the first cell of each
// row, ready to erase from there (kNever where that cell is no blank).
long ShortestFrom(const Start& start, const Screen& after, ColourCodes colours, bool erasing,
                  std::vector<long>* readyAtRows = nullptr) {
  const auto& cells = after.cells;
  const auto cell = [&](int c) -> const ScreenCell& { return cells[static_cast<std::size_t>(c)]; };
  const auto changed = [&](int c) {
    return start.cells == nullptr || (*start.cells)[static_cast<std::size_t>(c)] != cell(c);
  };
  const auto blank = [&](int c) { return erasing && cell(c).glyph == U' '; };
  // The last cell of the run of equal blanks on the row from c on.
  std::vector<int> runEnd(kCells, -1);
  for (int c = kCells - 1; c >= 0; --c) {
    if (!blank(c)) continue;
    const bool continues = ColumnOf(c) < Screen::kColumns && cell(c + 1) == cell(c);
    runEnd[static_cast<std::size_t>(c)] = continues ? runEnd[static_cast<std::size_t>(c + 1)] : c;
  }
  const auto moveFromStart = [&](int row, int column, bool forGlyph) {
    return start.cursorRow == 0 ? CursorPosition(row, column)
                                : Move(start.cursorRow, start.cursorColumn, row, column, forGlyph);
  };
  // The erase at s that leaves every cell that differs before `to` right,
  // where last is the last such cell at or after s (-1: none).
  const auto eraseCost = [&](int s, int last) {
    if (last < 0 || runEnd[static_cast<std::size_t>(s)] < last) return kNever;
    const bool toRowEnd = ColumnOf(runEnd[static_cast<std::size_t>(s)]) == Screen::kColumns;
    return std::min(EraseCharacters(last - s + 1), toRowEnd ? kEraseToRowEnd : kNever);
  };

  // written[c]: the last command wrote the glyph of c. erasing[s]: the cursor
  // stands at s in its colours, ready to erase from there.
  std::vector<long> written(kCells, kNever), readyToErase(kCells, kNever);
  // Fewest bytes to stand at cell `to` (cursor there, its colours in force),
  // every differing cell before it right; moveFor: where the cursor ends.
  const auto reach = [&](int to, int lastChanged, int row, int column, bool forGlyph,
                         const ScreenCell* colour) {
    const auto pen = [&](const Pen& from) {
      return colour == nullptr ? 0 : PenChange(&from, *colour, colours);
    };
    long best = lastChanged < 0 ? start.cost + moveFromStart(row, column, forGlyph) + pen(start.pen) : kNever;
    for (int previous = std::max(lastChanged, 0); previous < to; ++previous) {
      if (written[static_cast<std::size_t>(previous)] >= kNever) continue;
      const auto [fromRow, fromColumn] = std::pair{RowOf(previous), ColumnOf(previous) + 1};
      const Pen last{cell(previous).foreground, cell(previous).background};
      best = std::min(best, written[static_cast<std::size_t>(previous)] +
                                Move(fromRow, fromColumn, row, column, forGlyph) + pen(last));
    }
    if (erasing) {
      const bool inRun = lastChanged >= 0 && runEnd[static_cast<std::size_t>(lastChanged)] >= 0;
      int first = lastChanged;
      while (inRun && first > 0 && ColumnOf(first) > 1 && cell(first - 1) == cell(lastChanged)) --first;
      for (int s = std::max(first, 0); s < to; ++s) {
        if (readyToErase[static_cast<std::size_t>(s)] >= kNever) continue;
        const long erase = eraseCost(s, lastChanged >= s ? lastChanged : -1);
        if (erase >= kNever) continue;
        const Pen last{cell(s).foreground, cell(s).background};
        best = std::min(best, readyToErase[static_cast<std::size_t>(s)] + erase +
                                  Move(RowOf(s), ColumnOf(s), row, column, forGlyph) + pen(last));
      }
    }
    return best;
  };

  int lastChanged = -1;  // before the cell being looked at
  for (int c = 0; c < kCells; ++c) {
    const long there = reach(c, lastChanged, RowOf(c), ColumnOf(c), true, &cell(c));
    if (there < kNever) {
      written[static_cast<std::size_t>(c)] = there + GlyphBytes(cell(c).glyph);
      if (blank(c)) readyToErase[static_cast<std::size_t>(c)] = there;
    }
    if (changed(c)) lastChanged = c;
  }
  if (readyAtRows != nullptr)
    for (int row = 0; row < Screen::kRows; ++row)
      readyAtRows->push_back(readyToErase[static_cast<std::size_t>(row * Screen::kColumns)]);
  return reach(kCells, lastChanged, after.cursorRow, after.cursorColumn, false, nullptr);
}

// The least of painting from the start, and of erasing the rest of the
// screen (ED) from the start of a row on, where that row's first cell is a
// blank, and painting on from there.
long ShortestWithEraseBelow(const Start& start, const Screen& after, ColourCodes colours) {
  std::vector<long> readyAtRows;
  long best = ShortestFrom(start, after, colours, true, &readyAtRows);
  for (int row = 0; row < Screen::kRows; ++row) {
    const long ready = readyAtRows[static_cast<std::size_t>(row)];
    if (ready >= kNever) continue;
    // The rows above as they are to be, the rest blanks in that cell's colours.
    const int first = row * Screen::kColumns;
    std::array<ScreenCell, kCells> erased = after.cells;
    std::fill(erased.begin() + first, erased.end(), after.cells[static_cast<std::size_t>(first)]);
    const ScreenCell& blank = after.cells[static_cast<std::size_t>(first)];
    const Start below{&erased, row + 1, 1, Pen{blank.foreground, blank.background}, ready + 3};  // ESC [ J
    best = std::min(best, ShortestFrom(below, after, colours, true));
  }
  return best;
}

}  // namespace

long ShortestPlainEncoding(const Screen* before, const Screen& after, ColourCodes colours) {
  const Pen pen{before == nullptr ? kDefaultColour : before->penForeground,
                before == nullptr ? kDefaultColour : before->penBackground};
  const Start start{before == nullptr ? nullptr : &before->cells, before == nullptr ? 0 : before->cursorRow,
                    before == nullptr ? 0 : before->cursorColumn, pen, 0};
  return ShortestFrom(start, after, colours, false);
}

long ShortestErasingEncoding(const Screen* before, const Screen& after, ColourCodes colours) {
  const Pen pen{before == nullptr ? kDefaultColour : before->penForeground,
                before == nullptr ? kDefaultColour : before->penBackground};
  const Start start{before == nullptr ? nullptr : &before->cells, before == nullptr ? 0 : before->cursorRow,
                    before == nullptr ? 0 : before->cursorColumn, pen, 0};
  long best = ShortestWithEraseBelow(start, after, colours);
  // Or the whole screen erased first, in the colours of one of its blanks.
  std::vector<ScreenCell> tried;
  for (const ScreenCell& cell : after.cells) {
    if (cell.glyph != U' ' || std::find(tried.begin(), tried.end(), cell) != tried.end()) continue;
    tried.push_back(cell);
    std::array<ScreenCell, kCells> cleared;
    cleared.fill(cell);
    const long clearing = PenChange(&pen, cell, colours) + 4;  // ESC [ 2 J
    const Start afterClearing{&cleared, start.cursorRow, start.cursorColumn,
                              Pen{cell.foreground, cell.background}, clearing};
    best = std::min(best, ShortestWithEraseBelow(afterClearing, after, colours));
  }
  return best;
}
