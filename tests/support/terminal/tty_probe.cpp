// A program for the harness's own tests. Writes "ready tty" or "ready pipe" (what its stdin is),
// then its argument if any (for example a query the terminal must answer), then every byte it
// reads as two hex digits and a blank, "winch ROWSxCOLUMNS " after each SIGWINCH, and "eof" at
// the end of its input. A terminal stdin is put in raw mode first, so keys arrive unchanged.

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Write(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(1, text.data() + done, text.size() - done);
    if (written < 0) _exit(3);
    done += static_cast<size_t>(written);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool tty = isatty(0) != 0;
  if (tty) {
    termios modes;
    if (tcgetattr(0, &modes) != 0) return 2;
    cfmakeraw(&modes);
    if (tcsetattr(0, TCSANOW, &modes) != 0) return 2;
  }
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  if (sigprocmask(SIG_BLOCK, &winch, nullptr) != 0) return 2;
  const int resizes = signalfd(-1, &winch, 0);
  if (resizes < 0) return 2;

  Write(tty ? "ready tty\r\n" : "ready pipe\r\n");
  if (argc > 1) Write(argv[1]);
  for (;;) {
    pollfd watched[2] = {{0, POLLIN, 0}, {resizes, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) return 1;
    if (watched[1].revents != 0) {
      signalfd_siginfo info;
      if (read(resizes, &info, sizeof info) != sizeof info) return 1;
      winsize size{};
      if (ioctl(1, TIOCGWINSZ, &size) != 0) return 1;
      Write("winch " + std::to_string(size.ws_row) + "x" + std::to_string(size.ws_col) + " ");
    }
    if (watched[0].revents != 0) {
      unsigned char bytes[256];
      const ssize_t got = read(0, bytes, sizeof bytes);
      if (got < 0) return 1;
      if (got == 0) {
        Write("eof");
        return 0;
      }
      std::string hex;
      for (ssize_t i = 0; i < got; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x ", bytes[i]);
        hex += digits;
      }
      Write(hex);
    }
  }
}
