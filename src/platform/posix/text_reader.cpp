#include "platform/text_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_error_codes.h"
#include "platform/dos_file_names.h"
#include "platform/program_stop.h"

void TextReader::Open(const char* name) {
  char file[kDosNameCapacity];
  FindDosFile(name, file);
  next_ = size_ = 0;
  fd_ = open(file, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) PendingIoError = DosCodeOf(errno);
}

bool TextReader::Fill() {
  next_ = size_ = 0;
  for (;;) {
    const ssize_t got = read(fd_, block_, kBlockSize);
    if (got >= 0) {
      size_ = static_cast<std::size_t>(got);
      return got > 0;
    }
    if (errno != EINTR) {
      PendingIoError = DosCodeOf(errno);
      return false;
    }
  }
}

void TextReader::Close() {
  if (fd_ >= 0 && close(fd_) != 0) PendingIoError = DosCodeOf(errno);
  fd_ = -1;
}
