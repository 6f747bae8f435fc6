#include "platform/posix/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "platform/posix/noted_signals.h"

namespace {

timespec stopDeadline{};
bool stopDeadlineSet = false;

}  // namespace

int MillisecondsUntil(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long left =
      (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1'000'000;
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno != EAGAIN && errno != EINTR) return false;
      // A reader that takes nothing now, a descriptor left non-blocking by
      // another program, or a signal: wait, and act on what it brought.
      pollfd ready{fd, POLLOUT, 0};
      if (!WaitReady(&ready, 1)) return false;
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    // A write cut short, by a signal too: the rest once the reader takes it.
    if (size > 0) {
      pollfd ready{fd, POLLOUT, 0};
      if (!WaitReady(&ready, 1)) return false;
    }
  }
  return true;
}

// Non-blocking for the while, so that no write waits past the deadline; the
// descriptor's flags as they were afterwards.
std::size_t WriteBefore(int fd, const char* data, std::size_t size, const timespec& deadline) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = write(fd, data + done, size - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) break;
    const int left = MillisecondsUntil(deadline);
    if (left == 0) break;
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, left) < 0 && errno != EINTR) break;
  }
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
  return done;
}

timespec DeadlineIn(int milliseconds) {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  at.tv_sec += milliseconds / 1000;
  at.tv_nsec += (milliseconds % 1000) * 1'000'000L;
  if (at.tv_nsec >= 1'000'000'000L) {
    at.tv_sec += 1;
    at.tv_nsec -= 1'000'000'000L;
  }
  return at;
}

const timespec& StopDeadline() {
  if (!stopDeadlineSet) {
    stopDeadline = DeadlineIn(1000);
    stopDeadlineSet = true;
  }
  return stopDeadline;
}
