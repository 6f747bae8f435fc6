#include "platform/posix/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/uninterrupted.h"

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = Uninterrupted([&] { return write(fd, data, size); });
    if (written < 0) {
      if (errno != EAGAIN) return false;
      // A descriptor left non-blocking by another program: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}
