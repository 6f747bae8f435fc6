#include "platform/engine/screen_renderer.h"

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
    case ColourDepth::kTrue:
      AppendRgb(38, colour, out);
      return;
    case ColourDepth::kSixteen:
      out.AppendNumber((colour < 8 ? 30 : 90) + kAnsiOfDos[colour & 7]);
      return;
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

// Cost of going right from the cursor to column by writing again the cells in
// between, or -1 when their colours differ from those in force.
long RewriteLength(const TerminalPicture& picture, int column, const RenderStyle& style) {
  long length = 0;
  for (int c = picture.column; c < column; ++c) {
    const Cell& cell = picture.cells[picture.row - 1][c - 1];
    if (cell.attribute != picture.attribute) return -1;
    length += static_cast<long>(GlyphLength(cell.code, style));
  }
  return length;
}

void MoveTo(int column, int row, TerminalPicture& picture, const RenderStyle& style,
            OutputBuffer& out) {
  if (picture.column == column && picture.row == row) return;
  const bool known = picture.row > 0 && picture.column > 0;
  std::size_t best = CursorPositionLength(column, row);
  enum { kPosition, kReturn, kNewLine, kRight, kRewrite, kBack } how = kPosition;
  if (known && column == 1 && row == picture.row && best > 1) {
    how = kReturn;
    best = 1;
  }
  if (known && column == 1 && row == picture.row + 1 && best > 2) {
    how = kNewLine;
    best = 2;
  }
  if (known && row == picture.row && picture.column <= kScreenColumns) {
    const int distance = column - picture.column;
    if (distance > 0) {
      const std::size_t right = distance == 1 ? 3 : 3 + DigitCount(distance);
      if (right < best) {
        how = kRight;
        best = right;
      }
      const long rewrite = picture.valid ? RewriteLength(picture, column, style) : -1;
      if (rewrite >= 0 && static_cast<std::size_t>(rewrite) <= best) {
        how = kRewrite;
        best = rewrite;
      }
    } else if (static_cast<std::size_t>(-distance) < best) {
      how = kBack;
    }
  }
  switch (how) {
    case kPosition:
      AppendCursorPosition(column, row, out);
      break;
    case kReturn:
      out.Append('\r');
      break;
    case kNewLine:
      out.Append("\r\n");
      break;
    case kRight:
      out.Append(kEscape);
      out.Append('[');
      if (column - picture.column > 1) out.AppendNumber(column - picture.column);
      out.Append('C');
      break;
    case kRewrite:
      for (int c = picture.column; c < column; ++c)
        AppendGlyph(picture.cells[row - 1][c - 1].code, style, out);
      break;
    case kBack:
      for (int c = column; c < picture.column; ++c) out.Append('\b');
      break;
  }
  picture.column = column;
  picture.row = row;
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
  if (!picture.valid) {
    // Whatever the terminal had (another program's colours, a hidden cursor)
    // is reset before every cell is painted.
    out.Append(kTerminalReset);
    out.Append("\x1b[H\x1b[2J");
    picture.column = 1;
    picture.row = 1;
    picture.attribute = -1;
  }
  const bool everyCell = !picture.valid;
  for (int row = 1; row <= kScreenRows; ++row) {
    const Cell* wanted = &model.At(1, row);
    Cell* shown = picture.cells[row - 1];
    if (!everyCell && std::memcmp(shown, wanted, sizeof picture.cells[0]) == 0) continue;
    for (int column = 1; column <= kScreenColumns;) {
      if (!everyCell && shown[column - 1] == wanted[column - 1]) {
        ++column;
        continue;
      }
      MoveTo(column, row, picture, style, out);
      // The cells that differ from here on follow the cursor without moves.
      do {
        const Cell& cell = wanted[column - 1];
        SelectAttribute(cell.attribute, picture, style, out);
        AppendGlyph(cell.code, style, out);
        shown[column - 1] = cell;
        ++picture.column;  // past column 80 the terminal holds a pending wrap
        ++column;
      } while (column <= kScreenColumns && (everyCell || shown[column - 1] != wanted[column - 1]));
    }
  }
  picture.valid = true;
  MoveTo(model.ScreenCursorColumn(), model.ScreenCursorRow(), picture, style, out);
}
