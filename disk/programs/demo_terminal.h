// Screen and keyboard for the disk's demo programs: raw keys on a terminal,
// one byte from a pipe or file, and the terminal always handed back as found.
#pragma once

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace demo {

inline termios saved_modes{};
inline bool raw_keyboard = false;

// Default colours, a clear screen and the cursor back, for whatever runs next.
inline constexpr std::string_view kTidyScreen = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h";

// Async-signal-safe: only tcsetattr and write.
inline void restore_terminal() noexcept {
  if (raw_keyboard) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
  // Nothing is left to tell if the screen is gone as well.
  [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, kTidyScreen.data(), kTidyScreen.size());
}

inline void end_on_signal(int signal_number) {
  restore_terminal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

inline std::system_error os_error(const char* what) {
  return std::system_error(errno, std::generic_category(), what);
}

// The demos' own plain colours, grey on black, as a DOS program set them:
// every cell is painted on this paper, so that a demo reads the same on a
// light terminal as on a dark one.
inline constexpr std::string_view kPaper = "\x1b[0;37;40m";

// 80 x 25 blanks on the paper, whether or not the terminal erases in the
// current colour.
inline std::string paper_screen() {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  return out + "\x1b[H";
}

class Terminal {
 public:
  Terminal() {
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
      struct sigaction current {};
      sigaction(signal_number, nullptr, &current);
      // A signal that the menu ignores while we run stays ignored.
      if (current.sa_handler != SIG_IGN) signal(signal_number, end_on_signal);
    }
    if (isatty(STDIN_FILENO)) {
      if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) throw os_error("tcgetattr");
      termios raw = saved_modes;
      raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      // Set first, so that a signal arriving in between still restores the modes.
      raw_keyboard = true;
      if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) throw os_error("tcsetattr");
    }
    try {
      show(std::string(kPaper) + "\x1b[2J\x1b[H\x1b[?25l" + paper_screen());
    } catch (...) {
      restore_terminal();  // no destructor runs for a half-built terminal
      throw;
    }
  }
  ~Terminal() { restore_terminal(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void show(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        throw os_error("write to the screen");
      }
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

  // True once a key (or the end of the input) has come within the wait.
  bool key_within(std::chrono::milliseconds wait) {
    if (!input_within(static_cast<int>(wait.count()))) return false;
    unsigned char first = 0;
    if (!read_byte(first)) return false;
    // The rest of an escape sequence or a UTF-8 character belongs to this key,
    // not to the menu that reads the keyboard after us.
    if (raw_keyboard && (first == 0x1b || first >= 0x80)) {
      unsigned char rest = 0;
      for (int bytes = 0; bytes < 16 && input_within(30); ++bytes) {
        if (!read_byte(rest)) break;
      }
    }
    return true;
  }

  void wait_for_key() {
    while (!key_within(std::chrono::hours(1))) {
    }
  }

 private:
  static bool input_within(int milliseconds) {
    pollfd keyboard{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&keyboard, 1, milliseconds);
    if (ready < 0 && errno != EINTR) throw os_error("poll the keyboard");
    return ready > 0;
  }

  // False only when interrupted; end of input counts as a key.
  static bool read_byte(unsigned char& byte) {
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) return false;
      throw os_error("read the keyboard");
    }
    return true;
  }
};

// Runs one demo on the terminal; a failure is told on stderr after the
// terminal has been restored.
template <typename Demo>
int run(Demo demo) {
  try {
    Terminal terminal;
    demo(terminal);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}

inline std::string at(int column, int row) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

// Colours 0 to 15 in ANSI order (1 red, 4 blue; 8 to 15 bright).
inline std::string ink(int colour) {
  return "\x1b[" + std::to_string(colour < 8 ? 30 + colour : 82 + colour) + 'm';
}

inline std::string paper(int colour) { return "\x1b[" + std::to_string(40 + colour % 8) + 'm'; }

// A double-line box; the inside is left as it was.
inline std::string box(int column, int row, int width, int height) {
  std::string rule;
  for (int i = 0; i < width - 2; ++i) rule += "\u2550";
  std::string out = at(column, row) + "\u2554" + rule + "\u2557";
  for (int r = row + 1; r < row + height - 1; ++r) {
    out += at(column, r) + "\u2551" + at(column + width - 1, r) + "\u2551";
  }
  return out + at(column, row + height - 1) + "\u255a" + rule + "\u255d";
}

}  // namespace demo
