/*
 * Splits the blocks into lines without any system call of its own. ReadLine gathers a line piece
 * by piece, and AtEnd looks one byte ahead without consuming it.
 */
#include "platform/text_reader.h"

#include <cstring>

// The DOS line rules over the blocks that Fill reads, the same on every system.

namespace {

constexpr int kEndOfFile = 26;
constexpr int kNothing = -1;

}  // namespace

int TextReader::PeekByte() {
  if (next_ == size_ && !Fill()) return kNothing;
  // Unsigned, so that byte 255 gives 255 and not kNothing.
  return static_cast<unsigned char>(block_[next_]);
}

bool TextReader::AtEnd() {
  const int next = PeekByte();
  return next == kNothing || next == kEndOfFile;
}

void TextReader::ReadLine(std::size_t limit, ShortString& line) {
  line.Assign("");
  for (;;) {
    if (next_ == size_ && !Fill()) return;
    const char* start = block_ + next_;
    const char* end = block_ + size_;
    const void* lineEnd = std::memchr(start, '\r', static_cast<std::size_t>(end - start));
    const char* stop = lineEnd != nullptr ? static_cast<const char*>(lineEnd) : end;
    // Searched only up to the carriage return, so a 26 in a later line does not cut this one.
    const void* fileEnd = std::memchr(start, kEndOfFile, static_cast<std::size_t>(stop - start));
    if (fileEnd != nullptr) stop = static_cast<const char*>(fileEnd);
    const std::size_t room = limit > line.Length() ? limit - line.Length() : 0;
    const std::size_t length = static_cast<std::size_t>(stop - start);
    line.Append(std::string_view(start, length < room ? length : room));
    next_ += length;
    // Neither mark is in this block, so the line goes on in the next.
    if (stop == end) continue;
    // The 26 stays unread: AtEnd remains true and further reads give empty texts.
    if (*stop == kEndOfFile) return;
    ++next_;  // the carriage return
    break;
  }
  // PeekByte loads the next block if the carriage return was the last byte of this one.
  if (PeekByte() == '\n') ++next_;
}
