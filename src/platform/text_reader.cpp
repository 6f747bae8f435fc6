/*
 * Reads a file through POSIX calls and cuts it into lines. Fill loads a block, and the unread part
 * is block_ from next_ up to size_. PeekByte and ReadLine call Fill only when the two are equal,
 * so lines may cross blocks.
 */
#include "platform/text_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_error_codes.h"
#include "platform/dos_file_names.h"
#include "platform/program_stop.h"

namespace {

constexpr int kEndOfFile = 26;
constexpr int kNothing = -1;

}  // namespace

void TextReader::Open(const char* name) {
  char file[kDosNameCapacity];
  FindDosFile(name, file);
  next_ = size_ = 0;
  fd_ = open(file, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) PendingIoError = DosCodeOf(errno);
}

bool TextReader::Fill() {
  // Emptied before the read, so that after the end or a failure no old bytes are taken for new
  // ones.
  next_ = size_ = 0;
  for (;;) {
    const ssize_t got = read(fd_, block_, kBlockSize);
    if (got >= 0) {
      size_ = static_cast<std::size_t>(got);
      return got > 0;
    }
    // EINTR means a signal came before any byte was read, so the read is simply repeated.
    if (errno != EINTR) {
      PendingIoError = DosCodeOf(errno);
      return false;
    }
  }
}

int TextReader::PeekByte() {
  if (next_ == size_ && !Fill()) return kNothing;
  return static_cast<unsigned char>(block_[next_]);
}

bool TextReader::AtEnd() {
  const int next = PeekByte();
  // A failed read also counts as the end, which stops a caller's loop; PendingIoError tells the
  // two apart.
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
    const void* fileEnd = std::memchr(start, kEndOfFile, static_cast<std::size_t>(stop - start));
    if (fileEnd != nullptr) stop = static_cast<const char*>(fileEnd);
    // With limit 5 and a line of 8 characters, 5 are kept but next_ moves by 8.
    const std::size_t room = limit > line.Length() ? limit - line.Length() : 0;
    const std::size_t length = static_cast<std::size_t>(stop - start);
    line.Append(std::string_view(start, length < room ? length : room));
    next_ += length;
    if (stop == end) continue;
    if (*stop == kEndOfFile) return;
    ++next_;  // the carriage return
    break;
  }
  if (PeekByte() == '\n') ++next_;
}

void TextReader::Close() {
  // After a failed Open or an earlier Close there is no descriptor, and nothing is done.
  if (fd_ >= 0 && close(fd_) != 0) PendingIoError = DosCodeOf(errno);
  fd_ = -1;
}
