#include "platform/posix/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "platform/posix/child_signals.h"
#include "platform/posix/interrupt_vectors.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/uninterrupted.h"

extern char** environ;

namespace {

// Only async-signal-safe calls here: the child of a fork has the parent's
// memory but not its other threads.
[[noreturn]] void BecomeChild(const ChildStart& start, const sigset_t& mask, int report, pid_t system) {
  if (start.endsWithSystem) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != system) _exit(127);  // the system died before the call
  }
  ApplySavedVectorsInChild(start.deafToKeyboard);
  if (start.deafToHangUp) {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignored, nullptr);
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (start.input >= 0) dup2(start.input, STDIN_FILENO);
  if (start.quiet) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    if (quiet > STDERR_FILENO) close(quiet);
  }
  if (start.output >= 0) dup2(start.output, STDOUT_FILENO);
  if (start.errors >= 0) dup2(start.errors, STDERR_FILENO);
  if (start.helper != nullptr) {
    close(report);
    _exit(start.helper(start.file));
  }
  char* const* environment = start.environment != nullptr ? start.environment : environ;
  if (start.searchPath)
    execvpe(start.file, start.arguments, environment);
  else
    execve(start.file, start.arguments, environment);
  const int error = errno;
  [[maybe_unused]] auto ignored = write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

pid_t StartChild(const ChildStart& start, int& error) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  const pid_t system = getpid();
  const pid_t child = fork();
  if (child == 0) BecomeChild(start, before, report[1], system);
  const int forkError = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    error = forkError;
    return -1;
  }

  int execError = 0;
  const ssize_t got = Uninterrupted([&] { return read(report[0], &execError, sizeof execError); });
  close(report[0]);
  if (got != sizeof execError) return child;
  int status = 0;
  WaitForChild(child, false, status);
  error = execError;
  return -1;
}

namespace {

void OnChildChange(int) { NoteChildChange(); }

// Waits with the signals in view: a child's end or stop wakes the wait as a
// signal does, and an ending signal meanwhile ends the program with the
// system. False when the child cannot be waited for.
bool WaitForProgram(pid_t child, int& status) {
  struct sigaction wake {};
  struct sigaction before {};
  wake.sa_handler = OnChildChange;
  sigemptyset(&wake.sa_mask);
  sigaction(SIGCHLD, &wake, &before);
  NoteRunningProgram(child);
  pid_t got = 0;
  for (;;) {
    got = waitpid(child, &status, WNOHANG | WUNTRACED);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (got == child && !WIFSTOPPED(status))) break;
    if (got == child) {
      StopAfterTheChild();
      kill(child, SIGCONT);
      continue;
    }
    // The second only bounds a wake lost where no wake pipe was opened.
    WaitReady(nullptr, 0, 1000);
  }
  NoteRunningProgram(0);
  sigaction(SIGCHLD, &before, nullptr);
  return got == child;
}

}  // namespace

bool WaitForChild(pid_t child, bool followStops, int& status) {
  if (followStops) return WaitForProgram(child, status);
  return Uninterrupted([&] { return waitpid(child, &status, 0); }) >= 0;
}
