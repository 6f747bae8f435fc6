#include "platform/posix/child_signals.h"

#include <poll.h>
#include <sys/wait.h>
#include <csignal>

namespace {

constexpr int kEndWaitMs = 2000;
constexpr int kEndPollMs = 10;

volatile pid_t runningProgram = 0;

// True once the child is reaped, or cannot be waited for.
bool EndsWithin(pid_t child, int milliseconds) {
  for (int waited = 0;; waited += kEndPollMs) {
    int status = 0;
    const pid_t got = waitpid(child, &status, WNOHANG);
    if (got != 0) return true;
    if (waited >= milliseconds) return false;
    poll(nullptr, 0, kEndPollMs);
  }
}

}  // namespace

void NoteRunningProgram(pid_t child) { runningProgram = child; }

void EndRunningProgram(int signal) {
  const pid_t child = runningProgram;
  if (child <= 0) return;
  runningProgram = 0;
  kill(0, signal);
  // A program that the terminal's stop stopped takes the signal only once it goes on.
  kill(child, SIGCONT);
  if (EndsWithin(child, kEndWaitMs)) return;
  kill(child, SIGKILL);
  EndsWithin(child, kEndWaitMs);
}
