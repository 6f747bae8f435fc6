#include "platform/posix/late_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kStandsReadyMs = 100;

// /proc/self/fd/N, without the C library's formatting (async-signal-safe).
void DescriptorPath(int fd, char (&path)[32]) {
  constexpr char kPrefix[] = "/proc/self/fd/";
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + fd % 10);
    fd /= 10;
  } while (fd > 0);
  std::size_t at = 0;
  for (const char c : kPrefix)
    if (c != '\0') path[at++] = c;
  while (count > 0) path[at++] = digits[--count];
  path[at] = '\0';
}

// A session of its own: none of the terminal's signals, no job control, so
// that the shell that takes the terminal next neither stops nor ends it. Its
// own opening of the terminal, blocking whatever flags the shell's has, so
// that the write waits in the kernel ahead of the shell's.
[[noreturn]] void BecomeWriter(int fd, const char* data, std::size_t size, int ready) {
  setsid();
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGTERM);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGTERM, &byDefault, nullptr);
  char path[32];
  DescriptorPath(fd, path);
  int out = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (out < 0) out = fd;
  fcntl(out, F_SETFL, fcntl(out, F_GETFL) & ~O_NONBLOCK);
  const char byte = 1;
  [[maybe_unused]] auto told = write(ready, &byte, 1);
  // Nothing of the system's but the terminal: a spooler's pipe held here
  // would keep its job from ending.
  if (out != STDOUT_FILENO) dup2(out, STDOUT_FILENO);
  out = STDOUT_FILENO;
  close(STDIN_FILENO);
  close_range(STDERR_FILENO, ~0U, 0);
  while (size > 0) {
    const ssize_t written = write(out, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd takes{out, POLLOUT, 0};
      poll(&takes, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      break;  // hung up
    }
  }
  _exit(0);
}

}  // namespace

void WriteWhenTheTerminalReads(int fd, const char* data, std::size_t size) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  const pid_t writer = _Fork();
  if (writer == 0) BecomeWriter(fd, data, size, ready[1]);
  close(ready[1]);
  if (writer > 0) {
    pollfd stands{ready[0], POLLIN, 0};
    poll(&stands, 1, kStandsReadyMs);
  }
  close(ready[0]);
}
