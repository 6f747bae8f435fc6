#include "platform/run_program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_error_codes.h"
#include "platform/dos_file_names.h"
#include "platform/interrupt_vectors.h"

extern char** environ;

int LastDosError = 0;

namespace {

// While a child runs the system ignores the terminal's stop (Ctrl-Z), which
// would stop it together with the child and then a second time when the
// child's stop is reported. Whatever stops the child stops the system once,
// as it was set to stop before, so that the user's shell gets the terminal;
// after fg both go on.
struct sigaction stopBefore;
struct sigaction stopIgnored;

void IgnoreTerminalStop() {
  stopIgnored.sa_handler = SIG_IGN;
  sigemptyset(&stopIgnored.sa_mask);
  stopIgnored.sa_flags = 0;
  sigaction(SIGTSTP, &stopIgnored, &stopBefore);
}

void RestoreTerminalStop() { sigaction(SIGTSTP, &stopBefore, nullptr); }

void StopAfterTheChild() {
  if (stopBefore.sa_handler == SIG_IGN) return;
  sigaction(SIGTSTP, &stopBefore, nullptr);
  raise(SIGTSTP);  // stops here until fg
  sigaction(SIGTSTP, &stopIgnored, nullptr);
}

[[noreturn]] void ExecInChild(const char* file, const char* tail, int reportFd) {
  RestoreTerminalStop();
  ApplySavedVectorsInChild();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  char* argv[] = {const_cast<char*>(file), const_cast<char*>(tail), nullptr};
  if (*tail == '\0') argv[1] = nullptr;
  char path[kDosNameCapacity + 2] = "./";
  std::strcat(path, file);
  execve(path, argv, environ);
  int error = errno;
  // The file is there but its interpreter or loader is not: a program that
  // cannot run here, not a missing one to pass over in silence.
  struct stat status;
  if (error == ENOENT && stat(path, &status) == 0) error = ENOEXEC;
  [[maybe_unused]] auto ignored = write(reportFd, &error, sizeof error);
  _exit(127);
}

void WaitForChild(pid_t child) {
  for (;;) {
    int status;
    if (waitpid(child, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!WIFSTOPPED(status)) return;
    StopAfterTheChild();
    kill(child, SIGCONT);
  }
}

}  // namespace

void RunProgram(std::string_view path, std::string_view commandTail) {
  char file[kDosNameCapacity];
  FindDosFile(path, file);
  char tail[127];
  const std::size_t tailLength = commandTail.size() < sizeof tail - 1 ? commandTail.size() : sizeof tail - 1;
  std::memcpy(tail, commandTail.data(), tailLength);
  tail[tailLength] = '\0';

  // The child reports a failed exec through a pipe that a successful exec closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    LastDosError = DosCodeOf(errno);
    return;
  }
  IgnoreTerminalStop();
  const pid_t child = fork();
  if (child < 0) {
    LastDosError = DosCodeOf(errno);
    RestoreTerminalStop();
    close(report[0]);
    close(report[1]);
    return;
  }
  if (child == 0) ExecInChild(file, tail, report[1]);
  close(report[1]);

  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  WaitForChild(child);
  RestoreTerminalStop();
  LastDosError = got == sizeof error ? DosCodeOf(error) : 0;
}
