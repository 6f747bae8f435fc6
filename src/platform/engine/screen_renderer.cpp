#include "platform/engine/screen_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/engine/cp437.h"
#include "platform/engine/number_text.h"
#include "platform/engine/terminal_reset.h"

namespace {

constexpr char kEscape = '\x1b';

// DOS numbers colours blue-green-red from bit 0; ANSI numbers them red-green-blue.
constexpr unsigned kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint32_t kCgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

unsigned DigitCount(unsigned value) {
  unsigned digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The UTF-8 form of every code, worked out once rather than for each cell.
struct Utf8Glyph {
  char bytes[4];
  std::uint8_t length;
};

const std::array<Utf8Glyph, 256> kUtf8Glyphs = [] {
  std::array<Utf8Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    const std::size_t length = Cp437ToUtf8(static_cast<std::uint8_t>(code), glyphs[code].bytes);
    glyphs[code].length = static_cast<std::uint8_t>(length);
  }
  return glyphs;
}();

std::size_t GlyphLength(std::uint8_t code, const RenderStyle& style) {
  return style.utf8 ? kUtf8Glyphs[code].length : 1;
}

void AppendGlyph(std::uint8_t code, const RenderStyle& style, OutputBuffer& out) {
  if (!style.utf8) {
    out.Append(Cp437Ascii(code));
    return;
  }
  const Utf8Glyph& glyph = kUtf8Glyphs[code];
  out.AppendShort(glyph.bytes, glyph.length);
}

void AppendRgb(unsigned layer, int colour, OutputBuffer& out) {
  const std::uint32_t rgb = kCgaPalette[colour];
  out.AppendNumber(layer);
  out.Append(";2;");
  out.AppendNumber(rgb >> 16);
  out.Append(';');
  out.AppendNumber((rgb >> 8) & 0xFF);
  out.Append(';');
  out.AppendNumber(rgb & 0xFF);
}

void AppendForeground(int colour, int previous, const RenderStyle& style, OutputBuffer& out) {
  switch (style.depth) {
    case ColourDepth::kTrue: AppendRgb(38, colour, out); return;
    case ColourDepth::kSixteen: out.AppendNumber((colour < 8 ? 30 : 90) + kAnsiOfDos[colour & 7]); return;
    case ColourDepth::kEight:
      // Bright colours are bold here; bold is switched only when it changes.
      if (previous < 0 || (previous >= 8) != (colour >= 8)) out.Append(colour >= 8 ? "1;" : "22;");
      out.AppendNumber(30 + kAnsiOfDos[colour & 7]);
      return;
  }
}

void AppendBackground(int colour, const RenderStyle& style, OutputBuffer& out) {
  if (style.depth == ColourDepth::kTrue)
    AppendRgb(48, colour, out);
  else
    out.AppendNumber(40 + kAnsiOfDos[colour]);
}

void SelectAttribute(std::uint8_t attribute, TerminalPicture& picture, const RenderStyle& style,
                     OutputBuffer& out) {
  if (picture.attribute == attribute) return;
  const bool known = picture.attribute >= 0;
  const int oldForeground = known ? ForegroundOf(static_cast<std::uint8_t>(picture.attribute)) : -1;
  const int oldBackground = known ? BackgroundOf(static_cast<std::uint8_t>(picture.attribute)) : -1;
  const int foreground = ForegroundOf(attribute);
  const int background = BackgroundOf(attribute);
  picture.attribute = attribute;
  // Attributes that differ only in the blink bit, which is not shown, need
  // nothing: an empty ESC [ m would reset to the terminal's own colours.
  if (foreground == oldForeground && background == oldBackground) return;
  out.Append(kEscape);
  out.Append('[');
  if (foreground != oldForeground) {
    AppendForeground(foreground, oldForeground, style, out);
    if (background != oldBackground) out.Append(';');
  }
  if (background != oldBackground) AppendBackground(background, style, out);
  out.Append('m');
}

std::size_t CursorPositionLength(int column, int row) {
  if (column == 1) return row == 1 ? 3 : 3 + DigitCount(row);
  return 4 + DigitCount(row) + DigitCount(column);
}

void AppendCursorPosition(int column, int row, OutputBuffer& out) {
  out.Append(kEscape);
  out.Append('[');
  if (row != 1 || column != 1) out.AppendNumber(row);
  if (column != 1) {
    out.Append(';');
    out.AppendNumber(column);
  }
  out.Append('H');
}

// Cost of going right from column `from` of the cursor's row to column by
// writing again the cells in between, or -1 when their colours differ from
// those in force.
long RewriteLength(const TerminalPicture& picture, int from, int column, const RenderStyle& style) {
  long length = 0;
  for (int c = from; c < column; ++c) {
    const Cell& cell = picture.cells[picture.row - 1][c - 1];
    if (cell.attribute != picture.attribute) return -1;
    length += static_cast<long>(GlyphLength(cell.code, style));
  }
  return length;
}

enum class MoveKind { kNone, kPosition, kReturn, kNewLine, kRight, kRewrite, kBack };

struct Move {
  MoveKind kind;
  std::size_t length;
};

// The cheapest way from column `from` of the cursor's row to column, row.
Move CheapestMove(const TerminalPicture& picture, int from, int column, int row, const RenderStyle& style) {
  if (from == column && picture.row == row) return {MoveKind::kNone, 0};
  const bool known = picture.row > 0 && from > 0;
  Move best{MoveKind::kPosition, CursorPositionLength(column, row)};
  if (known && column == 1 && row == picture.row && best.length > 1) best = {MoveKind::kReturn, 1};
  if (known && column == 1 && row == picture.row + 1 && best.length > 2) best = {MoveKind::kNewLine, 2};
  if (known && row == picture.row && from <= kScreenColumns) {
    const int distance = column - from;
    if (distance > 0) {
      const std::size_t right = distance == 1 ? 3 : 3 + DigitCount(distance);
      if (right < best.length) best = {MoveKind::kRight, right};
      const long rewrite = picture.valid ? RewriteLength(picture, from, column, style) : -1;
      if (rewrite >= 0 && static_cast<std::size_t>(rewrite) <= best.length)
        best = {MoveKind::kRewrite, static_cast<std::size_t>(rewrite)};
    } else if (static_cast<std::size_t>(-distance) < best.length) {
      best = {MoveKind::kBack, static_cast<std::size_t>(-distance)};
    }
  }
  return best;
}

void MoveTo(int column, int row, TerminalPicture& picture, const RenderStyle& style, OutputBuffer& out) {
  switch (CheapestMove(picture, picture.column, column, row, style).kind) {
    case MoveKind::kNone: return;
    case MoveKind::kPosition: AppendCursorPosition(column, row, out); break;
    case MoveKind::kReturn: out.Append('\r'); break;
    case MoveKind::kNewLine: out.Append("\r\n"); break;
    case MoveKind::kRight:
      out.Append(kEscape);
      out.Append('[');
      if (column - picture.column > 1) out.AppendNumber(column - picture.column);
      out.Append('C');
      break;
    case MoveKind::kRewrite:
      for (int c = picture.column; c < column; ++c)
        AppendGlyph(picture.cells[row - 1][c - 1].code, style, out);
      break;
    case MoveKind::kBack:
      for (int c = column; c < picture.column; ++c) out.Append('\b');
      break;
  }
  picture.column = column;
  picture.row = row;
}

// Erasing leaves blanks in the colours in force on a terminal with
// background colour erase, but not in bold, which eight colours use for the
// bright foregrounds.
bool Erases(const RenderStyle& style) {
  return style.eraseInBackground && style.depth != ColourDepth::kEight;
}

// A run of blanks from the cursor on, in the colours already selected, is
// written as spaces, erased with ECH, or erased to the end of the row with
// EL: whichever costs the fewest bytes, counting the move to the next cell
// that differs, which after an erase starts from the run's first column.
// Cells past last are not looked at. Returns the column after the cells
// done, or 0 when spaces are cheaper.
int EraseBlanks(const Cell* wanted, Cell* shown, int last, TerminalPicture& picture, const RenderStyle& style,
                OutputBuffer& out) {
  const int first = picture.column;
  const Cell blank = wanted[first - 1];
  int end = first;  // the run is first .. end - 1
  int lastDiffering = first;
  while (end <= last && wanted[end - 1] == blank) {
    if (shown[end - 1] != blank) lastDiffering = end;
    ++end;
  }
  int next = end;  // the next cell to write on this row, if any
  while (next <= last && shown[next - 1] == wanted[next - 1]) ++next;
  const int count = lastDiffering - first + 1;
  const auto moveFrom = [&](int from) {
    return next > last ? 0 : CheapestMove(picture, from, next, picture.row, style).length;
  };
  const std::size_t spaces = static_cast<std::size_t>(count) + moveFrom(lastDiffering + 1);
  const std::size_t erase = (count == 1 ? 3 : 3 + DigitCount(count)) + moveFrom(first);
  const std::size_t toEnd = end > last ? 3 + moveFrom(first) : spaces + 1;
  if (spaces <= erase && spaces <= toEnd) return 0;
  out.Append(kEscape);
  out.Append('[');
  int done = lastDiffering + 1;
  if (toEnd < erase) {
    out.Append('K');
    done = kScreenColumns + 1;
  } else {
    if (count > 1) out.AppendNumber(static_cast<unsigned>(count));
    out.Append('X');
  }
  for (int c = first; c < done; ++c) shown[c - 1] = blank;
  return done;
}

// How many cells of a row are painted, of the first `painted` in reading
// order: all of a row before the one where they end, none of a row after.
int PaintedColumns(int row, int painted) {
  return std::clamp(painted - (row - 1) * kScreenColumns, 0, kScreenColumns);
}

// The attribute of most blanks among the painted cells of the model's screen,
// -1 when they have none.
int CommonestBlank(const ConsoleModel& model, int painted) {
  unsigned counts[256] = {};
  int commonest = -1;
  unsigned most = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= PaintedColumns(row, painted); ++column)
      if (const Cell& cell = model.At(column, row); cell.code == ' ' && ++counts[cell.attribute] > most) {
        most = counts[cell.attribute];
        commonest = cell.attribute;
      }
  return commonest;
}

// Clears the whole screen in the colours of the model's commonest blank, so
// that only the other cells need painting.
void EraseScreen(std::uint8_t attribute, TerminalPicture& picture, const RenderStyle& style,
                 OutputBuffer& out) {
  SelectAttribute(attribute, picture, style, out);
  out.Append("\x1b[2J");
  for (auto& row : picture.cells)
    for (Cell& cell : row) cell = Cell{' ', attribute};
}

// Paints the first painted cells of the model, in reading order, that the
// picture does not show (every one when it shows nothing known), and puts
// the cursor where the model has it.
void PaintDifferences(const ConsoleModel& model, int painted, TerminalPicture& picture,
                      const RenderStyle& style, OutputBuffer& out) {
  const bool everyCell = !picture.valid;
  const bool erases = Erases(style);
  for (int row = 1; row <= kScreenRows; ++row) {
    const int last = PaintedColumns(row, painted);
    const Cell* wanted = &model.At(1, row);
    Cell* shown = picture.cells[row - 1];
    if (last == 0) break;
    if (!everyCell && std::memcmp(shown, wanted, sizeof(Cell) * static_cast<std::size_t>(last)) == 0)
      continue;
    for (int column = 1; column <= last;) {
      if (!everyCell && shown[column - 1] == wanted[column - 1]) {
        ++column;
        continue;
      }
      MoveTo(column, row, picture, style, out);
      // The cells that differ from here on follow the cursor without moves.
      do {
        const Cell& cell = wanted[column - 1];
        SelectAttribute(cell.attribute, picture, style, out);
        if (erases && cell.code == ' ') {
          if (const int done = EraseBlanks(wanted, shown, last, picture, style, out); done > 0) {
            column = done;
            break;
          }
        }
        AppendGlyph(cell.code, style, out);
        shown[column - 1] = cell;
        ++picture.column;  // past column 80 the terminal holds a pending wrap
        ++column;
      } while (column <= last && (everyCell || shown[column - 1] != wanted[column - 1]));
    }
  }
  picture.valid = true;
  MoveTo(model.ScreenCursorColumn(), model.ScreenCursorRow(), picture, style, out);
  if (model.CursorShown() != picture.cursorShown) {
    out.Append(model.CursorShown() ? "\x1b[?25h" : "\x1b[?25l");
    picture.cursorShown = model.CursorShown();
  }
}

// How many painted cells the picture shows otherwise than the model.
int DifferingCells(const ConsoleModel& model, int painted, const TerminalPicture& picture) {
  int differing = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= PaintedColumns(row, painted); ++column)
      differing += picture.cells[row - 1][column - 1] != model.At(column, row);
  return differing;
}

// The first painted cells of the model, in reading order, and the cursor.
void Render(const ConsoleModel& model, int painted, TerminalPicture& picture, const RenderStyle& style,
            OutputBuffer& out) {
  const int commonestBlank = Erases(style) ? CommonestBlank(model, painted) : -1;
  if (!picture.valid) {
    // Whatever the terminal had (another program's colours, a hidden cursor)
    // is reset before every cell is painted.
    out.Append(kTerminalReset);
    out.Append("\x1b[H");
    picture.cursorShown = true;
    picture.column = 1;
    picture.row = 1;
    picture.attribute = -1;
    if (commonestBlank >= 0) {
      EraseScreen(static_cast<std::uint8_t>(commonestBlank), picture, style, out);
      picture.valid = true;
    } else {
      out.Append("\x1b[2J");
    }
  } else if (commonestBlank >= 0 && DifferingCells(model, painted, picture) >= kScreenColumns) {
    // Most of the screen changes: painting it again over a clear screen may
    // take fewer bytes. Both are worked out, and the shorter is sent. The
    // copy (4 KB) is the caller's stack, so that two pictures can be rendered
    // at once.
    const TerminalPicture before = picture;
    const std::size_t start = out.Size();
    EraseScreen(static_cast<std::uint8_t>(commonestBlank), picture, style, out);
    PaintDifferences(model, painted, picture, style, out);
    const std::size_t clearing = out.Size() - start;
    out.Truncate(start);
    picture = before;
    PaintDifferences(model, painted, picture, style, out);
    if (out.Size() - start <= clearing) return;
    out.Truncate(start);
    picture = before;
    EraseScreen(static_cast<std::uint8_t>(commonestBlank), picture, style, out);
  }
  PaintDifferences(model, painted, picture, style, out);
}

}  // namespace

// Straight into the buffer where there is room: the renderer writes a number
// for nearly every move and colour.
void OutputBuffer::AppendNumber(unsigned value) {
  if (kCapacity - size_ >= kNumberTextCapacity) {
    size_ = static_cast<std::size_t>(FormatNumber(data_ + size_, value) - data_);
    return;
  }
  char text[kNumberTextCapacity];
  Append(std::string_view(text, static_cast<std::size_t>(FormatNumber(text, value) - text)));
}

void RenderChanges(const ConsoleModel& model, TerminalPicture& picture, const RenderStyle& style,
                   OutputBuffer& out) {
  Render(model, kScreenRows * kScreenColumns, picture, style, out);
}

void RenderLastScreen(const ConsoleModel& model, TerminalPicture& picture, const RenderStyle& style,
                      OutputBuffer& out) {
  const int beforeCursor = (model.ScreenCursorRow() - 1) * kScreenColumns + model.ScreenCursorColumn() - 1;
  Render(model, beforeCursor, picture, style, out);
  picture.valid = false;
}
