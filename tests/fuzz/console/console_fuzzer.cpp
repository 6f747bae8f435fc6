// Drives the console model with any operations and renders it in every style
// after every few. The model must keep its window on the screen and its cursor
// in the window; the renderer's bytes must be only its own sequences, glyphs
// and cursor moves, and a real terminal emulator fed with them must show
// exactly the model.
//
// Input: a stream of operations. Upper-case letters are operations with raw
// argument bytes after them (small numbers are signed bytes, large ones see
// Input::Large); any other byte is written as a character.
//   W l t r b   SetWindow, small     X l t r b   SetWindow, large
//   M c r       MoveCursor, small    N c r       MoveCursor, large
//   F c         SetTextColour        K c         SetBackColour
//   A a         SetAttribute         C           ClearWindow
//   T n bytes   WriteText            Q byte      WriteChar of any byte
//   E           TakeBeeps            R           render now
//   I           the terminal forgets its picture, as after a child program
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/console_model.h"
#include "platform/cp437.h"
#include "platform/screen_renderer.h"

namespace {

constexpr RenderStyle kStyles[] = {
    {ColourDepth::kTrue, true, false},   {ColourDepth::kSixteen, true, false},
    {ColourDepth::kEight, true, false},  {ColourDepth::kSixteen, false, false},
    {ColourDepth::kTrue, true, true},    {ColourDepth::kEight, true, true},
    {ColourDepth::kSixteen, false, true},
};
constexpr int kStyleCount = sizeof kStyles / sizeof kStyles[0];
constexpr int kOperationsPerRender = 64;

constexpr std::uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return next_ == size_; }
  std::uint8_t Byte() { return next_ < size_ ? data_[next_++] : 0; }
  int Small() { return static_cast<std::int8_t>(Byte()); }
  // A form byte, then: four bytes of any number, one byte n for INT_MAX - n or
  // INT_MIN + n, or two bytes of a 16-bit number. Overflows hide near the ends.
  int Large() {
    switch (Byte() % 4) {
      case 0: {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return static_cast<std::int32_t>(value);
      }
      case 1: return std::numeric_limits<int>::max() - Byte();
      case 2: return std::numeric_limits<int>::min() + Byte();
      default: {
        const std::uint8_t low = Byte();
        return static_cast<std::int16_t>(low | (Byte() << 8));
      }
    }
  }
  std::string_view Bytes(std::size_t count) {
    const std::size_t length = count < size_ - next_ ? count : size_ - next_;
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + next_), length);
    next_ += length;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kScreenRows, kScreenColumns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
  }
  void Play(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }
  VTermScreenCell CellAt(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
    return position;
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
};

bool SameColour(const VTermColor& shown, int dos, bool foreground, const RenderStyle& style,
                bool bold) {
  if (style.depth == ColourDepth::kTrue) {
    if (!VTERM_COLOR_IS_RGB(&shown)) return false;
    const std::uint32_t rgb = (shown.rgb.red << 16) | (shown.rgb.green << 8) | shown.rgb.blue;
    return rgb == kCga[dos];
  }
  if (!VTERM_COLOR_IS_INDEXED(&shown)) return false;
  if (style.depth == ColourDepth::kEight && foreground)
    return shown.indexed.idx == kAnsiOfDos[dos & 7] && bold == (dos >= 8);
  return shown.indexed.idx == kAnsiOfDos[dos & 7] + (dos >= 8 ? 8 : 0);
}

void RequireMirrors(const Emulator& emulator, const ConsoleModel& model, const RenderStyle& style) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = model.At(column, row);
      const VTermScreenCell shown = emulator.CellAt(column, row);
      const char32_t glyph = style.utf8 ? kCp437Unicode[cell.code]
                                        : static_cast<unsigned char>(Cp437Ascii(cell.code));
      const char32_t seen = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      Require(seen == glyph, "the terminal shows another character");
      Require(shown.width == 1, "the terminal shows a cell not one column wide");
      Require(SameColour(shown.fg, ForegroundOf(cell.attribute), true, style, shown.attrs.bold),
              "the terminal shows another foreground");
      Require(SameColour(shown.bg, BackgroundOf(cell.attribute), false, style, false),
              "the terminal shows another background");
    }
  }
  Require(emulator.Cursor().col + 1 == model.ScreenCursorColumn() &&
              emulator.Cursor().row + 1 == model.ScreenCursorRow(),
          "the terminal's cursor is elsewhere");
}

// Reads a number of up to three digits at `at`; -1 when there is none.
int Number(std::string_view bytes, std::size_t& at) {
  int value = -1;
  std::size_t digits = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    Require(++digits <= 3, "a parameter with more than three digits");
    value = (value < 0 ? 0 : value * 10) + (bytes[at++] - '0');
  }
  return value;
}

// Checks the control sequence at bytes[at] (its ESC) against the renderer's
// own: ESC [ ?25h, ESC [ 2J, ESC [ row;column H, ESC [ n C, colours and,
// right after a glyph and only when the style has it, the repeat ESC [ n b.
std::size_t ControlSequenceLength(std::string_view bytes, std::size_t at, bool after_glyph,
                                  const RenderStyle& style) {
  const std::size_t start = at;
  Require(++at < bytes.size() && bytes[at++] == '[', "ESC without [");
  if (at < bytes.size() && bytes[at] == '?') {
    Require(bytes.substr(at, 4) == "?25h", "a private sequence other than showing the cursor");
    return at + 4 - start;
  }
  int parameters[16];
  int count = 0;
  for (;;) {
    const int value = Number(bytes, at);
    Require(count < 16, "too many parameters");
    parameters[count++] = value;
    if (at < bytes.size() && bytes[at] == ';') {
      ++at;
      continue;
    }
    break;
  }
  Require(at < bytes.size(), "a sequence cut short");
  const char final_byte = bytes[at++];
  switch (final_byte) {
    case 'm':
      // An empty parameter would reset the colours to the terminal's own.
      for (int i = 0; i < count; ++i) Require(parameters[i] >= 0, "an empty colour parameter");
      for (int i = 0; i < count; ++i) Require(parameters[i] <= 255, "a colour parameter too large");
      break;
    case 'H':
      Require(count <= 2, "a cursor position with more than two parameters");
      Require((count == 1 && parameters[0] == -1) ||
                  (parameters[0] >= 1 && parameters[0] <= kScreenRows),
              "a cursor row off the screen");
      Require(count < 2 || (parameters[1] >= 1 && parameters[1] <= kScreenColumns),
              "a cursor column off the screen");
      break;
    case 'J':
      Require(count == 1 && parameters[0] == 2, "an erase other than the whole screen");
      break;
    case 'C':
      Require(count == 1 && (parameters[0] == -1 ||
                             (parameters[0] >= 2 && parameters[0] < kScreenColumns)),
              "a cursor move right out of range");
      break;
    case 'b':
      Require(style.repeat, "a repeat sent to a terminal without it");
      Require(after_glyph, "a repeat that follows no glyph");
      Require(count == 1 && parameters[0] >= 2 && parameters[0] < kScreenColumns,
              "a repeat count out of range");
      break;
    default:
      Require(false, "a control sequence the renderer does not send");
  }
  return at - start;
}

// Code page 437 glyphs come as one to three UTF-8 bytes and are never C1
// controls; without UTF-8 only printable ASCII goes out.
std::size_t GlyphLength(std::string_view bytes, std::size_t at, bool utf8) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  Require(lead != 0x7F, "DEL sent");
  if (lead < 0x80) return 1;
  Require(utf8, "a byte above 127 without UTF-8");
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                                                            : 0;
  Require(length != 0 && at + length <= bytes.size(), "a broken UTF-8 lead");
  char32_t code = lead & (length == 2 ? 0x1F : 0x0F);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    Require((next & 0xC0) == 0x80, "a broken UTF-8 continuation");
    code = (code << 6) | (next & 0x3F);
  }
  Require(code >= 0xA0 && (length == 2 ? code < 0x800 : code >= 0x800),
          "a C1 control or an overlong UTF-8 form");
  Require(code < 0xD800 || code > 0xDFFF, "a surrogate");
  return length;
}

void RequireOwnBytes(std::string_view bytes, const RenderStyle& style) {
  bool after_glyph = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1B) {
      at += ControlSequenceLength(bytes, at, after_glyph, style);
      after_glyph = false;
    } else if (byte < 0x20) {
      // Beeps are the terminal layer's, not the renderer's.
      Require(byte == '\r' || byte == '\n' || byte == '\b', "a control byte sent");
      ++at;
      after_glyph = false;
    } else {
      at += GlyphLength(bytes, at, style.utf8);
      after_glyph = true;
    }
  }
}

void RequireWindowAndCursor(const ConsoleModel& model) {
  Require(1 <= model.WindowLeft() && model.WindowLeft() <= model.WindowRight() &&
              model.WindowRight() <= kScreenColumns,
          "the window's columns leave the screen");
  Require(1 <= model.WindowTop() && model.WindowTop() <= model.WindowBottom() &&
              model.WindowBottom() <= kScreenRows,
          "the window's rows leave the screen");
  Require(model.WindowLeft() <= model.ScreenCursorColumn() &&
              model.ScreenCursorColumn() <= model.WindowRight() &&
              model.WindowTop() <= model.ScreenCursorRow() &&
              model.ScreenCursorRow() <= model.WindowBottom(),
          "the cursor leaves the window");
}

struct Terminal {
  Emulator emulator;
  TerminalPicture picture;
};

void Render(const ConsoleModel& model, Terminal (&terminals)[kStyleCount]) {
  static OutputBuffer out;
  for (int i = 0; i < kStyleCount; ++i) {
    out.Clear();
    RenderChanges(model, terminals[i].picture, kStyles[i], out);
    Require(out.Size() < OutputBuffer::kCapacity, "the output buffer filled up");
    RequireOwnBytes(out.View(), kStyles[i]);
    terminals[i].emulator.Play(out.View());
    RequireMirrors(terminals[i].emulator, model, kStyles[i]);
    out.Clear();
    RenderChanges(model, terminals[i].picture, kStyles[i], out);
    Require(out.Size() == 0, "a second render without changes sent bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  ConsoleModel model;
  Terminal terminals[kStyleCount];
  unsigned beeps = 0;
  auto write = [&](std::string_view text) {
    for (const char c : text) beeps += c == 7;
    model.WriteText(text);
  };
  for (int operations = 1; !input.Empty(); ++operations) {
    const std::uint8_t operation = input.Byte();
    switch (operation) {
      case 'W': {
        const int left = input.Small(), top = input.Small(), right = input.Small();
        model.SetWindow(left, top, right, input.Small());
        break;
      }
      case 'X': {
        const int left = input.Large(), top = input.Large(), right = input.Large();
        model.SetWindow(left, top, right, input.Large());
        break;
      }
      case 'M': {
        const int column = input.Small();
        model.MoveCursor(column, input.Small());
        break;
      }
      case 'N': {
        const int column = input.Large();
        model.MoveCursor(column, input.Large());
        break;
      }
      case 'F': model.SetTextColour(input.Small()); break;
      case 'K': model.SetBackColour(input.Small()); break;
      case 'A': model.SetAttribute(input.Byte()); break;
      case 'C': model.ClearWindow(); break;
      case 'T': write(input.Bytes(input.Byte())); break;
      case 'Q': {
        const char code = static_cast<char>(input.Byte());
        write(std::string_view(&code, 1));
        break;
      }
      case 'E':
        Require(model.TakeBeeps() == beeps, "beeps miscounted");
        beeps = 0;
        break;
      case 'R': Render(model, terminals); break;
      case 'I':
        for (Terminal& terminal : terminals) terminal.picture.valid = false;
        break;
      default: {
        const char code = static_cast<char>(operation);
        write(std::string_view(&code, 1));
      }
    }
    RequireWindowAndCursor(model);
    if (operations % kOperationsPerRender == 0) Render(model, terminals);
  }
  Render(model, terminals);
  return 0;
}
