#pragma once
// Works out the bytes that bring a terminal from what it shows to what the
// console model holds: only the cells that differ, with the cheapest cursor
// moves and colour changes. Pure: the terminal layer does the writing.
// Only controls that every terminal able to show the menu has: cursor moves,
// SGR and erase (ECH, EL and ED, where blanks erase in the colours in
// force). Never the repeat control (REP): many emulators given an
// xterm TERM lack it, whatever their description's rep says, and rows come
// out shifted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/engine/console_model.h"

enum class ColourDepth { kEight, kSixteen, kTrue };

struct RenderStyle {
  ColourDepth depth = ColourDepth::kSixteen;
  bool utf8 = true;
  // The terminal erases in the colours in force (terminfo's bce), and
  // nothing in between says otherwise: blanks may be erased, not written.
  bool eraseInBackground = false;
};

// What the terminal shows, as far as the renderer knows.
struct TerminalPicture {
  Cell cells[kScreenRows][kScreenColumns];
  bool valid = false;  // false: nothing is known, every cell is painted
  int column = 0;      // terminal cursor, 1-based; 0 unknown, 81 a pending wrap
  int row = 0;
  int attribute = -1;  // colours in force on the terminal; -1 unknown
  bool cursorShown = true;
};

class OutputBuffer {
 public:
  // More than twice the longest full paint, 76 KB (the renderer's test shows
  // it), so that the modes and beeps sent with a paint fit as well. The
  // checks below only keep a caller that ignores this inside the buffer.
  static constexpr std::size_t kCapacity = 160 * 1024;
  void Clear() { size_ = 0; }
  void Truncate(std::size_t size) {
    if (size < size_) size_ = size;
  }
  void Append(char c) {
    if (size_ < kCapacity) data_[size_++] = c;
  }
  void Append(std::string_view text) {
    for (char c : text) Append(c);
  }
  // The first count of four bytes; copying all four at once is the cheaper.
  void AppendShort(const char (&bytes)[4], std::size_t count) {
    if (kCapacity - size_ < 4) {
      for (std::size_t i = 0; i < count; ++i) Append(bytes[i]);
      return;
    }
    std::memcpy(data_ + size_, bytes, 4);
    size_ += count;
  }
  void AppendNumber(unsigned value);
  std::string_view View() const { return {data_, size_}; }
  std::size_t Size() const { return size_; }

 private:
  char data_[kCapacity];
  std::size_t size_ = 0;
};

// Appends what the terminal needs to show the model, cursor included, and
// updates the picture to match.
void RenderChanges(const ConsoleModel& model, TerminalPicture& picture, const RenderStyle& style,
                   OutputBuffer& out);

// The same for a stop's last screen, which the caller ends with the erase of
// the rest (kCleanBelow): only the cells before the model's cursor, and the
// cursor; what the erase covers is not painted first. The picture is left
// unknown.
void RenderLastScreen(const ConsoleModel& model, TerminalPicture& picture, const RenderStyle& style,
                      OutputBuffer& out);
