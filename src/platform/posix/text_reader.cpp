#include "platform/text_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/error_to_dos_code.h"
#include "platform/dos_file_names.h"
#include "platform/posix/uninterrupted.h"
#include "platform/program_stop.h"

namespace {

int Descriptor(std::intptr_t file) { return static_cast<int>(file); }

}  // namespace

void TextReader::Open(const char* name) {
  char found[kDosNameCapacity];
  FindDosFile(name, found);
  next_ = size_ = 0;
  file_ = open(found, O_RDONLY | O_CLOEXEC);
  if (file_ < 0) PendingIoError = DosCodeOf(errno);
}

bool TextReader::Fill() {
  next_ = size_ = 0;
  const ssize_t got = Uninterrupted([&] { return read(Descriptor(file_), block_, kBlockSize); });
  if (got < 0) {
    PendingIoError = DosCodeOf(errno);
    return false;
  }
  size_ = static_cast<std::size_t>(got);
  return got > 0;
}

void TextReader::Close() {
  if (file_ >= 0 && close(Descriptor(file_)) != 0) PendingIoError = DosCodeOf(errno);
  file_ = -1;
}
