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

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/engine/console_model.h"
#include "platform/engine/screen_renderer.h"
#include "screen_mirror.h"

namespace {

constexpr RenderStyle kStyles[] = {
    {ColourDepth::kTrue, true},        {ColourDepth::kSixteen, true},    {ColourDepth::kEight, true},
    {ColourDepth::kSixteen, false},    {ColourDepth::kTrue, true, true}, {ColourDepth::kSixteen, true, true},
    {ColourDepth::kEight, true, true},
};
constexpr int kStyleCount = sizeof kStyles / sizeof kStyles[0];
constexpr int kOperationsPerRender = 64;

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

void RequireMirrors(const MirrorTerminal& emulator, const ConsoleModel& model, const RenderStyle& style) {
  const std::string mismatch = MirrorMismatch(emulator, model, style);
  Require(mismatch.empty(), mismatch.c_str());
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
// own: ESC [ ?25h, ESC [ 2J, ESC [ row;column H, ESC [ n C, the erases
// ESC [ n X and ESC [ K, and colours.
// Anything else, the repeat ESC [ n b among it, is a fault.
std::size_t ControlSequenceLength(std::string_view bytes, std::size_t at) {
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
      Require((count == 1 && parameters[0] == -1) || (parameters[0] >= 1 && parameters[0] <= kScreenRows),
              "a cursor row off the screen");
      Require(count < 2 || (parameters[1] >= 1 && parameters[1] <= kScreenColumns),
              "a cursor column off the screen");
      break;
    case 'J': Require(count == 1 && parameters[0] == 2, "an erase other than the whole screen"); break;
    case 'K': Require(count == 1 && parameters[0] == -1, "an erase other than to the end of the row"); break;
    case 'X':
      Require(count == 1 && (parameters[0] == -1 || (parameters[0] >= 2 && parameters[0] <= kScreenColumns)),
              "an erase of characters out of range");
      break;
    case 'C':
      Require(count == 1 && (parameters[0] == -1 || (parameters[0] >= 2 && parameters[0] < kScreenColumns)),
              "a cursor move right out of range");
      break;
    default: Require(false, "a control sequence the renderer does not send");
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
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : 0;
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
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1B) {
      at += ControlSequenceLength(bytes, at);
    } else if (byte < 0x20) {
      // Beeps are the terminal layer's, not the renderer's.
      Require(byte == '\r' || byte == '\n' || byte == '\b', "a control byte sent");
      ++at;
    } else {
      at += GlyphLength(bytes, at, style.utf8);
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
              model.WindowTop() <= model.ScreenCursorRow() && model.ScreenCursorRow() <= model.WindowBottom(),
          "the cursor leaves the window");
}

struct Terminal {
  MirrorTerminal emulator;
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
