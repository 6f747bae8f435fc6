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

long Digits(long value) {
  long digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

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

// The session's own terminal is given the same bytes, and the pen is not
// the screen's but the terminal's state.
Screen CaptureScreen(const TerminalSession& session) { return ScreenOf(session.Output()); }

Screen ScreenOf(std::string_view bytes) {
  Screen screen;
  const std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(Screen::kRows, Screen::kColumns),
                                                          vterm_free);
  vterm_set_utf8(terminal.get(), 1);
  VTermScreen* cells = vterm_obtain_screen(terminal.get());
  vterm_screen_reset(cells, 1);
  VTermState* state = vterm_obtain_state(terminal.get());
  vterm_input_write(terminal.get(), bytes.data(), bytes.size());
  VTermValue foreground, background;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
  screen.penForeground = DosColourOf(foreground.color);
  screen.penBackground = DosColourOf(background.color);
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int column = 1; column <= Screen::kColumns; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(cells, VTermPos{row - 1, column - 1}, &cell);
      screen.cells[static_cast<std::size_t>((row - 1) * Screen::kColumns + column - 1)] = {
          cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
          DosColourOf(cell.attrs.reverse ? cell.bg : cell.fg),
          DosColourOf(cell.attrs.reverse ? cell.fg : cell.bg)};
    }
  VTermPos cursor;
  vterm_state_get_cursorpos(state, &cursor);
  screen.cursorColumn = cursor.col + 1;
  screen.cursorRow = cursor.row + 1;
  return screen;
}

namespace {

// Where the painting starts from: the cells as the terminal shows them
// (null: unknown, every cell is painted), the cursor (row 0: unknown, the
// first move is absolute) and the colours in force, and the bytes already
// sent; cells before first are right and never visited again.
struct Start {
  const std::array<ScreenCell, kCells>* cells;
  int cursorRow, cursorColumn;
  Pen pen;
  long cost;
  int first = 0;
};

// What an erase leaves and which blanks it can give.
struct Erasing {
  bool on = false;
  EraseColours colours = EraseColours::kInForce;
  // The blank that an erase leaves with the pen of that cell selected.
  bool Gives(const ScreenCell& cell) const {
    return on && cell.glyph == U' ' &&
           (colours == EraseColours::kInForce ||
            (cell.foreground == kDefaultColour && cell.background == kDefaultColour));
  }
};

long EraseCharacters(int count) { return CountedControl(count); }
constexpr long kEraseToRowEnd = 3;     // ESC [ K
constexpr long kEraseBelow = 3;        // ESC [ J
constexpr long kEraseAbove = 4;        // ESC [ 1 J
constexpr long kEraseWholeScreen = 4;  // ESC [ 2 J

// Fewest bytes from the start to the screen after, in reading order. Each
// cell that differs is written as its glyph or, with erasing, lies in a run
// of equal blanks that an ECH or EL at the run's cell s erases, with the
// cursor left at s.
// readyAt: where given, the cost of standing at each cell, ready to erase
// from there (kNever where that cell is no blank an erase gives).
long ShortestFrom(const Start& start, const Screen& after, ColourCodes colours, const Erasing& erasing,
                  std::vector<long>* readyAt = nullptr) {
  const auto& cells = after.cells;
  const auto cell = [&](int c) -> const ScreenCell& { return cells[static_cast<std::size_t>(c)]; };
  const auto changed = [&](int c) {
    return start.cells == nullptr || (*start.cells)[static_cast<std::size_t>(c)] != cell(c);
  };
  const auto blank = [&](int c) { return erasing.Gives(cell(c)); };
  // An erase gives the terminal's own colours whatever the pen: no pen
  // change before it.
  const bool penFree = erasing.colours == EraseColours::kDefault;
  // The last cell of the run of equal blanks on the row from c on.
  std::vector<int> runEnd(kCells, -1);
  for (int c = kCells - 1; c >= start.first; --c) {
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

  // written[c]: the last command wrote the glyph of c. readyToErase[s]: the
  // cursor stands at s in its colours, ready to erase from there.
  std::vector<long> written(kCells, kNever), readyToErase(kCells, kNever);
  // Fewest bytes to stand at cell `to` (cursor there, its colours in force),
  // every differing cell before it right; moveFor: where the cursor ends.
  const auto reach = [&](int to, int lastChanged, int row, int column, bool forGlyph,
                         const ScreenCell* colour) {
    const auto pen = [&](const Pen& from) {
      return colour == nullptr ? 0 : PenChange(&from, *colour, colours);
    };
    long best = lastChanged < 0 ? start.cost + moveFromStart(row, column, forGlyph) + pen(start.pen) : kNever;
    // The nearest first, which is mostly the cheapest: a write that costs as
    // much as the best found already cannot beat it, whatever the move.
    for (int previous = to - 1; previous >= std::max(lastChanged, start.first); --previous) {
      if (written[static_cast<std::size_t>(previous)] >= best) continue;
      const auto [fromRow, fromColumn] = std::pair{RowOf(previous), ColumnOf(previous) + 1};
      const Pen last{cell(previous).foreground, cell(previous).background};
      best = std::min(best, written[static_cast<std::size_t>(previous)] +
                                Move(fromRow, fromColumn, row, column, forGlyph) + pen(last));
    }
    if (erasing.on) {
      const bool inRun = lastChanged >= 0 && runEnd[static_cast<std::size_t>(lastChanged)] >= 0;
      int first = lastChanged;
      while (inRun && first > start.first && ColumnOf(first) > 1 && cell(first - 1) == cell(lastChanged))
        --first;
      for (int s = std::max(first, start.first); s < to && s <= lastChanged; ++s) {
        if (readyToErase[static_cast<std::size_t>(s)] >= kNever) continue;
        const long erase = eraseCost(s, lastChanged >= s ? lastChanged : -1);
        if (erase >= kNever) continue;
        // After an erase the pen is what it was before it; where the erase
        // needed none, that pen is not followed, and counts as the one
        // needed next, so that the figure stays a least one.
        const Pen last{cell(s).foreground, cell(s).background};
        const long penThen = penFree ? 0 : pen(last);
        best = std::min(best, readyToErase[static_cast<std::size_t>(s)] + erase +
                                  Move(RowOf(s), ColumnOf(s), row, column, forGlyph) + penThen);
      }
    }
    return best;
  };

  int lastChanged = -1;  // before the cell being looked at
  for (int c = start.first; c < kCells; ++c) {
    const long there = reach(c, lastChanged, RowOf(c), ColumnOf(c), true, &cell(c));
    if (there < kNever) written[static_cast<std::size_t>(c)] = there + GlyphBytes(cell(c).glyph);
    if (blank(c))
      readyToErase[static_cast<std::size_t>(c)] =
          penFree ? reach(c, lastChanged, RowOf(c), ColumnOf(c), true, nullptr) : there;
    if (changed(c)) lastChanged = c;
  }
  if (readyAt != nullptr) *readyAt = readyToErase;
  return reach(kCells, lastChanged, after.cursorRow, after.cursorColumn, false, nullptr);
}

// The blanks that an erase at cell s of `after` leaves from s to the end
// (below) or from the start to s (above); the rest as known.
std::array<ScreenCell, kCells> ErasedFrom(const std::array<ScreenCell, kCells>& known, const Screen& after,
                                          int s, bool below, const Erasing& erasing) {
  std::array<ScreenCell, kCells> cells = known;
  const ScreenCell& blank = after.cells[static_cast<std::size_t>(s)];
  const ScreenCell left = erasing.colours == EraseColours::kDefault ? ScreenCell{} : blank;
  if (below)
    std::fill(cells.begin() + s, cells.end(), left);
  else
    std::fill(cells.begin(), cells.begin() + s + 1, left);
  return cells;
}

// The pen after an erase in the colours of cell s, painting on from cell
// next: the blank's colours; where the erase takes none (default colours),
// the pen is not followed and counts as the colours of the next cell to
// paint, the least it can cost.
Pen PenAfterErase(const Screen& after, int s, int next, const Erasing& erasing) {
  const ScreenCell& blank = after.cells[static_cast<std::size_t>(s)];
  if (erasing.colours == EraseColours::kInForce) return {blank.foreground, blank.background};
  for (int c = next; c < kCells; ++c) {
    const ScreenCell& next = after.cells[static_cast<std::size_t>(c)];
    if (!(next == ScreenCell{})) return {next.foreground, next.background};
  }
  return {kDefaultColour, kDefaultColour};
}

// The glyph bytes that every encoding spends on the cells from `from` on:
// each that is no blank and not yet shown is written. A floor that lets the
// search skip what cannot beat the best found.
long GlyphsToWrite(const std::array<ScreenCell, kCells>* known, const Screen& after, int from) {
  long bytes = 0;
  for (int c = from; c < kCells; ++c) {
    const ScreenCell& cell = after.cells[static_cast<std::size_t>(c)];
    if (cell.glyph != U' ' && (known == nullptr || (*known)[static_cast<std::size_t>(c)] != cell))
      bytes += GlyphBytes(cell.glyph);
  }
  return bytes;
}

// The least of painting from the start, and of erasing the rest of the
// screen (ED 0) at any cell that is a blank an erase gives, and painting on
// from there: the cells before it are right by then. bound: the best found
// so far by other ways, which this need not beat.
long ShortestWithEraseBelow(const Start& start, const Screen& after, ColourCodes colours,
                            const Erasing& erasing, long bound) {
  if (start.cost + GlyphsToWrite(start.cells, after, start.first) >= bound) return bound;
  std::vector<long> readyAt;
  long best = std::min(bound, ShortestFrom(start, after, colours, erasing, &readyAt));
  std::vector<long> glyphsFrom(kCells + 1, 0);
  for (int c = kCells - 1; c >= 0; --c)
    glyphsFrom[static_cast<std::size_t>(c)] =
        glyphsFrom[static_cast<std::size_t>(c + 1)] +
        (after.cells[static_cast<std::size_t>(c)].glyph != U' '
             ? GlyphBytes(after.cells[static_cast<std::size_t>(c)].glyph)
             : 0);
  for (int s = start.first; s < kCells; ++s) {
    const long ready = readyAt[static_cast<std::size_t>(s)];
    if (ready + kEraseBelow + glyphsFrom[static_cast<std::size_t>(s)] >= best) continue;
    const std::array<ScreenCell, kCells> erased = ErasedFrom(after.cells, after, s, true, erasing);
    const Start below{
        &erased, RowOf(s), ColumnOf(s), PenAfterErase(after, s, s, erasing), ready + kEraseBelow, s};
    best = std::min(best, ShortestFrom(below, after, colours, erasing));
  }
  return best;
}

Start StartOf(const Screen* before) {
  const Pen pen{before == nullptr ? kDefaultColour : before->penForeground,
                before == nullptr ? kDefaultColour : before->penBackground};
  return {before == nullptr ? nullptr : &before->cells, before == nullptr ? 0 : before->cursorRow,
          before == nullptr ? 0 : before->cursorColumn, pen, 0};
}

// The pen change and the move to cell s for an erase that starts the paint.
long ToEraseAt(const Start& start, const Screen& after, int s, ColourCodes colours, const Erasing& erasing) {
  const ScreenCell& blank = after.cells[static_cast<std::size_t>(s)];
  const long pen = erasing.colours == EraseColours::kDefault ? 0 : PenChange(&start.pen, blank, colours);
  const long move = start.cursorRow == 0
                        ? CursorPosition(RowOf(s), ColumnOf(s))
                        : Move(start.cursorRow, start.cursorColumn, RowOf(s), ColumnOf(s), false);
  return pen + move;
}

}  // namespace

long ShortestPlainEncoding(const Screen* before, const Screen& after, ColourCodes colours) {
  return ShortestFrom(StartOf(before), after, colours, Erasing{});
}

long ShortestErasingEncoding(const Screen* before, const Screen& after, ColourCodes colours,
                             EraseColours eraseColours) {
  const Erasing erasing{true, eraseColours};
  const Start start = StartOf(before);
  long best = ShortestWithEraseBelow(start, after, colours, erasing, kNever);
  const std::array<ScreenCell, kCells> unknown{};
  const std::array<ScreenCell, kCells>& known = before == nullptr ? unknown : before->cells;
  // Or an erase first: of the whole screen (ED 2) in the colours of one of
  // its blanks, or of everything up to the end of a run of blanks (ED 1).
  // Where nothing is known, ED 1 leaves the cells after it unknown.
  std::vector<ScreenCell> tried;
  for (int s = 0; s < kCells; ++s) {
    const ScreenCell& cell = after.cells[static_cast<std::size_t>(s)];
    if (!erasing.Gives(cell)) continue;
    if (std::find(tried.begin(), tried.end(), cell) == tried.end()) {
      tried.push_back(cell);
      const long cost = (eraseColours == EraseColours::kDefault ? 0 : PenChange(&start.pen, cell, colours)) +
                        kEraseWholeScreen;
      std::array<ScreenCell, kCells> cleared;
      cleared.fill(eraseColours == EraseColours::kDefault ? ScreenCell{} : cell);
      const Start afterClearing{&cleared, start.cursorRow, start.cursorColumn,
                                PenAfterErase(after, s, 0, erasing), cost};
      best = ShortestWithEraseBelow(afterClearing, after, colours, erasing, best);
    }
    const bool runEnds = s + 1 == kCells || after.cells[static_cast<std::size_t>(s + 1)] != cell;
    if (!runEnds || before == nullptr) continue;
    const long cost = ToEraseAt(start, after, s, colours, erasing) + kEraseAbove;
    const std::array<ScreenCell, kCells> erased = ErasedFrom(known, after, s, false, erasing);
    const Start above{&erased, RowOf(s), ColumnOf(s), PenAfterErase(after, s, 0, erasing), cost};
    best = ShortestWithEraseBelow(above, after, colours, erasing, best);
  }
  return best;
}
