#pragma once

#include <sys/types.h>
#include <termios.h>

#include "terminal/terminal_session.h"
#include "terminal/unique_fd.h"

struct PtyChild {
  pid_t pid = -1;
  UniqueFd master;     // non-blocking
  UniqueFd stdinPipe;  // write end, non-blocking; none when stdin is the pty
  termios modesBefore{};
};

// Opens a pty of the options' size and runs the program on it as a session leader whose
// controlling terminal is the pty. Returns once the program has been exec'd; throws
// std::system_error naming the step that failed otherwise.
PtyChild StartOnPty(const SessionOptions& options);
