/*
 * Calls write until nothing is left, cutting from the front what each call took; an empty view
 * writes nothing.
 */
#include "write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

void WriteAll(int fd, std::string_view bytes, const char* what) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      // The result does not matter: after a timeout or a signal the write is simply tried again.
      poll(&wait, 1, 1000);
      continue;
    }
    if (written < 0) throw std::system_error(errno, std::generic_category(), what);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}
