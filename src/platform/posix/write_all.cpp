#include "platform/posix/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      // A descriptor left non-blocking by another program: wait until it takes more.
      if (errno == EAGAIN) {
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, -1);
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}
