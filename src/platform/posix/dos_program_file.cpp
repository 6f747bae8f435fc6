#include "platform/seam/dos_program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>

#include "platform/dos/dos_program_image.h"
#include "platform/posix/uninterrupted.h"

// Only a regular file is read, and without blocking: a FIFO under the name is
// no DOS program and must not hold the menu.
bool IsDosProgramFile(const char* file) {
  const int fd = Uninterrupted([&] { return open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
  if (fd < 0) return false;
  bool dos = false;
  struct stat status;
  char start[kDosHeaderSize];
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const ssize_t got = Uninterrupted([&] { return pread(fd, start, sizeof start, 0); });
    const std::string_view header(start, got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::uint32_t at = NewHeaderOffset(header, static_cast<std::uint64_t>(status.st_size));
    char newHeader[kNewHeaderSize];
    ssize_t newGot = 0;
    if (at != 0) newGot = Uninterrupted([&] { return pread(fd, newHeader, sizeof newHeader, at); });
    dos =
        IsDosProgram(header, std::string_view(newHeader, newGot > 0 ? static_cast<std::size_t>(newGot) : 0));
  }
  close(fd);
  return dos;
}
