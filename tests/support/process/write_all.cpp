/*
 * Repeats write until the view is empty, cutting off what each call took: if 4 of 10 bytes go, the
 * last 6 follow. A full non-blocking descriptor is waited for without a time limit.
 */
#include "process/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

void WriteAll(int fd, std::string_view bytes, const char* what) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno == EAGAIN) {
      // A descriptor without blocking: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR)
        throw std::system_error(errno, std::generic_category(), what);
    } else if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), what);
    }
  }
}
